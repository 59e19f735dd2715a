// The main window: a view of the editing session. The session owns the
// program's state and rules; the window shows what it reports (the rows and
// the selection through GridRows, the ports, the file, what was heard),
// asks the user what it asks, and hands each event to it. It keeps no copy
// of the selection: GridKeys turns the grid's clicks and keys into the
// session's verbs.
#pragma once

#include "session/editor_session.h"
#include "ui/about_box.h"
#include "ui/asking.h"
#include "ui/clipboard_text.h"
#include "ui/detail_pane.h"
#include "ui/frame_layout.h"
#include "ui/grid_keys.h"
#include "ui/grid_rows.h"
#include "ui/main_frame_base.h"
#include "ui/prompts.h"
#include "ui/recent_menu.h"
#include "ui/second_click_filter.h"
#include "ui/sheet_printing.h"
#include "ui/window_place.h"

#include <cstdint>
#include <memory>
#include <vector>

class Settings;

struct GuiTestAccess;
struct MidiTestAccess;

class noteloomFrame : public MainFrame, private SessionView {
 public:
  explicit noteloomFrame(wxWindow* parent);
  ~noteloomFrame() override = default;

  // Before the window is shown: its place and the recent files are taken
  // from settings, and kept there from now on. settings outlives the window.
  void KeepSettingsIn(Settings& settings);
  // Before the window is shown, when another window of the program is
  // open: this one stands offset from it (WindowPlaceKeeper::StandAside).
  void StandAside();
  // A file named on the command line: loaded as "Load" loads it.
  bool OpenFile(const wxString& path) { return session.OpenFile(path); }
  // A file named by bytes that are not UTF-8: its load error.
  void RefuseFileName(const std::string& name) { session.RefuseFileName(name); }

 protected:
  void OnActivate(wxActivateEvent& event) override { session.Activate(); event.Skip(); }
  void OnClose(wxCloseEvent& event) override;
  void OnNew(wxCommandEvent& event) override { session.New(); event.Skip(); }
  void OnLoad(wxCommandEvent& event) override;
  void OnSaveAs(wxCommandEvent& event) override { session.SaveFileAs(); event.Skip(); }
  void OnSave(wxCommandEvent& event) override { session.Save(); event.Skip(); }
  void OnRefreshMidi(wxCommandEvent& event) override { session.RefreshMidi(); event.Skip(); }
  void OnSimulateKey(wxCommandEvent& event) override;
  void OnAbout(wxCommandEvent& event) override { ShowAboutBox(this); event.Skip(); }
  void OnExit(wxCommandEvent& event) override { Close(false); event.Skip(); }
  void OnPortChoice(wxCommandEvent& event) override {
    session.ChoosePort(port_choice->GetSelection());
    event.Skip();
  }
  void OnGridCellLeftClick(wxGridEvent& event) override { keys.CellLeftClick(event); }
  void OnGridLabelLeftClick(wxGridEvent& event) override { keys.LabelLeftClick(event); }
  void OnGridRangeSelecting(wxGridRangeSelectEvent& event) override { keys.RangeSelecting(event); }
  void OnGridSelectCell(wxGridEvent& event) override { keys.SelectCell(event); }
  void OnGridCellLeftDClick(wxGridEvent& event) override { keys.CellLeftDClick(event); }
  void OnGridKeyDown(wxKeyEvent& event) override { keys.KeyDown(event); }
  void OnDeleteClick(wxCommandEvent& event) override;
  void OnSetActionClick(wxCommandEvent& event) override { ChooseActionOfSelectedRows(); event.Skip(); }
  void OnDetectModeChanged(wxCommandEvent& event) override;
  void OnTimer(wxTimerEvent& event) override;
  void OnUndo(wxCommandEvent& event) override { session.Undo(); event.Skip(); }
  void OnRedo(wxCommandEvent& event) override { session.Redo(); event.Skip(); }
  void OnOpenRecent(wxCommandEvent& event) override {
    session.OpenRecent(event.GetId() - RecentFileId(0));
    event.Skip();
  }
  void OnClearRecent(wxCommandEvent& event) override { session.ClearRecent(); event.Skip(); }
  void OnDropFiles(wxDropFilesEvent& event) override;
  void OnCut(wxCommandEvent& event) override;
  void OnCopy(wxCommandEvent& event) override { PutTextOnClipboard(session.CopySelectedRows()); event.Skip(); }
  void OnPaste(wxCommandEvent& event) override;
  void OnSelectAll(wxCommandEvent& event) override { session.SelectAll(); event.Skip(); }
  void OnSelectUnbound(wxCommandEvent& event) override { session.SelectUnbound(); event.Skip(); }
  void OnMakeEncoder(wxCommandEvent& event) override { session.MakeEncoder(); event.Skip(); }
  void OnMakeFader(wxCommandEvent& event) override { session.MakeFader(); event.Skip(); }
  void OnSelectDoubled(wxCommandEvent& event) override { session.SelectDoubled(); event.Skip(); }
  void OnLearnInSeries(wxCommandEvent& event) override {
    session.SetLearnInSeries(event.IsChecked());
    event.Skip();
  }
  void OnLearnNewControls(wxCommandEvent& event) override {
    session.SetLearnNewControls(event.IsChecked());
    event.Skip();
  }
  void OnImportProfile(wxCommandEvent& event) override;
  void OnPrint(wxCommandEvent& event) override { sheet->Print(); event.Skip(); }
  void OnPrintPreview(wxCommandEvent& event) override { sheet->Preview(); event.Skip(); }
  void OnExportSheet(wxCommandEvent& event) override { sheet->Export(); event.Skip(); }

 private:
  friend struct GuiTestAccess;
  friend struct MidiTestAccess;

  // What the session reports and asks.
  void TableReset() override { rows.Reset(); }
  void RowInserted(int index) override { rows.Inserted(index); }
  void RowRemoved(int index) override { rows.Removed(index); }
  void RowChanged(int index) override { rows.Changed(index); }
  void RowsRearranged(const std::vector<RowMove>& moves) override { rows.Rearranged(moves); }
  void SelectionChanged(int index) override;
  void PortsChanged(const PortList& ports, int32_t selection) override;
  void FileChanged(const wxString&) override { HistoryChanged(); }
  void HistoryChanged() override;
  void LearnLineChanged(const wxString& line) override { status_bar->SetStatusText(line, kHeardField); }
  void RecentFilesChanged() override;
  void ShowNotice(const Notice& notice) override { ShowNoticeBox(this, notice); }
  Answer Ask(const Question& question) override { return AskQuestionBox(this, question); }
  bool AskFileToOpen(wxString& path) override { return AskFileToOpenDialog(this, path); }
  bool AskFileToSave(wxString& path, const wxString& name) override {
    return AskFileToSaveDialog(this, path, name);
  }
  bool AskSaveUnbound(const wxString& counts, const wxString& doubles) override {
    return AskSaveUnboundDialog(this, counts, doubles);
  }

  // The program's steps under their own names; the session does them.
  void ResetTable() { session.ResetTable(); }
  bool LoadMappingFile(const wxString& path) { return session.LoadMappingFile(path); }
  bool SaveFileAs() { return session.SaveFileAs(); }
  bool SaveToCurrentFile() { return session.SaveToCurrentFile(); }
  bool SaveMappingFile(const SavePlan& plan) { return session.SaveMappingFile(plan); }
  void LearnMessage(const MidiMessage& message, double t) { session.LearnMessage(message, t); }
  void ApplyControl(int32_t channel, int32_t note, MessageMode mode) {
    EnterControl(this, session, channel, note, mode);
  }
  void SelectSlot(int index) { session.SelectSlot(index); }
  void RefreshPorts() { session.RefreshPorts(); }
  void OpenSelectedPort() { session.OpenSelectedPort(); }

  // The grid's rows shown anew: all of them, or one more at index.
  void RebuildGrid() { rows.Rebuild(); }
  void InsertGridRow(int index) { rows.Inserted(index); }
  // "Delete" and "SetAction" for the selected rows, from the buttons or the
  // grid's keys. The keyboard goes back to the grid, its cursor on the cursor
  // row: a stray Enter or space does not press the button again.
  void DeleteSelectedRows();
  void ChooseActionOfSelectedRows();
  void FocusGrid();
  // The grid, the menus and the status bar show the session's selection.
  void ShowSelection();

  EditorSession session;
  const DetailPane pane;
  GridKeys keys;
  FrameLayout layout;
  GridRows rows;
  // The second click of a double-click on "Delete" would delete the row
  // that moved up into the selection.
  SecondClickFilter delete_clicks;
  // Where the window's place is kept across starts; none without settings.
  Settings* settings = nullptr;
  std::unique_ptr<WindowPlaceKeeper> place;
  // "Print…", "Print Preview" and "Export Sheet…".
  std::unique_ptr<SheetPrinting> sheet;
};
