// The main window: a view of the editing session. The session owns the
// program's state and rules; the window shows what it reports (rows through
// the grid's table, the selected rows in the grid and the cursor row in the
// detail pane, the ports in the port choice, the file, what was heard and
// the selection in the status bar), asks the user what it asks, and hands
// each event to it. It keeps no copy of the selection: the grid shows the
// session's, and the grid's own ways of selecting are turned into the
// session's verbs.
#pragma once

#include "session/editor_session.h"
#include "ui/detail_pane.h"
#include "ui/main_frame_base.h"
#include "ui/second_click_filter.h"

#include <cstdint>
#include <memory>
#include <vector>

class Settings;
class SheetPrinting;
class WindowPlaceKeeper;

struct GuiTestAccess;
struct MidiTestAccess;

class noteloomFrame : public MainFrame, private SessionView {
 public:
  explicit noteloomFrame(wxWindow* parent);
  ~noteloomFrame() override;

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

  // The window opens as large as its controls need with this many rows of
  // the grid in view (less on a screen too small for that); it can shrink
  // to show kMinRows, and no less than its controls need.
  static constexpr int kDefaultRows = 14;
  static constexpr int kMinRows = 3;

 protected:
  void OnActivate(wxActivateEvent& event) override;
  void OnClose(wxCloseEvent& event) override;
  void OnNew(wxCommandEvent& event) override;
  void OnLoad(wxCommandEvent& event) override;
  void OnSaveAs(wxCommandEvent& event) override;
  void OnSave(wxCommandEvent& event) override;
  void OnRefreshMidi(wxCommandEvent& event) override;
  void OnSimulateKey(wxCommandEvent& event) override;
  void OnAbout(wxCommandEvent& event) override;
  void OnExit(wxCommandEvent& event) override;
  void OnPortChoice(wxCommandEvent& event) override;
  void OnGridCellLeftClick(wxGridEvent& event) override;
  void OnGridLabelLeftClick(wxGridEvent& event) override;
  void OnGridRangeSelecting(wxGridRangeSelectEvent& event) override;
  void OnGridSelectCell(wxGridEvent& event) override;
  void OnGridCellLeftDClick(wxGridEvent& event) override;
  void OnGridKeyDown(wxKeyEvent& event) override;
  void OnDeleteClick(wxCommandEvent& event) override;
  void OnSetActionClick(wxCommandEvent& event) override;
  void OnDetectModeChanged(wxCommandEvent& event) override;
  void OnTimer(wxTimerEvent& event) override;
  void OnUndo(wxCommandEvent& event) override;
  void OnRedo(wxCommandEvent& event) override;
  void OnOpenRecent(wxCommandEvent& event) override;
  void OnClearRecent(wxCommandEvent& event) override;
  void OnDropFiles(wxDropFilesEvent& event) override;
  void OnCut(wxCommandEvent& event) override;
  void OnCopy(wxCommandEvent& event) override;
  void OnPaste(wxCommandEvent& event) override;
  void OnSelectAll(wxCommandEvent& event) override;
  void OnSelectUnbound(wxCommandEvent& event) override;
  void OnMakeEncoder(wxCommandEvent& event) override;
  void OnMakeFader(wxCommandEvent& event) override;
  void OnSelectDoubled(wxCommandEvent& event) override;
  void OnLearnInSeries(wxCommandEvent& event) override;
  void OnLearnNewControls(wxCommandEvent& event) override;
  void OnImportProfile(wxCommandEvent& event) override;
  void OnPrint(wxCommandEvent& event) override;
  void OnPrintPreview(wxCommandEvent& event) override;
  void OnExportSheet(wxCommandEvent& event) override;

 private:
  friend struct GuiTestAccess;
  friend struct MidiTestAccess;

  // What the session reports and asks.
  void TableReset() override;
  void RowInserted(int index) override;
  void RowRemoved(int index) override;
  void RowChanged(int index) override;
  void RowsRearranged(const std::vector<RowMove>& moves) override;
  void SelectionChanged(int index) override;
  void PortsChanged(const PortList& ports, int32_t selection) override;
  void FileChanged(const wxString& path) override;
  void HistoryChanged() override;
  void LearnLineChanged(const wxString& line) override;
  void RecentFilesChanged() override;
  void ShowNotice(const Notice& notice) override;
  Answer Ask(const Question& question) override;
  bool AskFileToOpen(wxString& path) override;
  bool AskFileToSave(wxString& path, const wxString& name) override;
  bool AskAction(const MappingSlot& row, ActionChoice& choice) override;
  bool AskBankAction(const MappingSlot& row, const wxString& title, ActionChoice& choice) override;
  bool AskSaveUnbound(const wxString& counts, const wxString& doubles) override;
  bool AskProfile(wxString& path) override;
  bool AskMidiChannel(int32_t& channel) override;
  bool AskProfileChannel(const std::vector<wxString>& entries, int& chosen) override;
  bool AskControl(int32_t& channel, int32_t& note, MessageMode& mode) override;

  // The program's steps under their own names; the session does them.
  void ResetTable() { session.ResetTable(); }
  bool LoadMappingFile(const wxString& path) { return session.LoadMappingFile(path); }
  bool SaveFileAs() { return session.SaveFileAs(); }
  bool SaveToCurrentFile() { return session.SaveToCurrentFile(); }
  bool SaveMappingFile(const SavePlan& plan) { return session.SaveMappingFile(plan); }
  void LearnMessage(const MidiMessage& message, double t) { session.LearnMessage(message, t); }
  void ApplyControl(int32_t channel, int32_t note, MessageMode mode) {
    session.ApplyControl(channel, note, mode);
  }
  void SelectSlot(int index) { session.SelectSlot(index); }
  void RefreshPorts() { session.RefreshPorts(); }
  void OpenSelectedPort() { session.OpenSelectedPort(); }

  // The grid and the detail pane.
  // The grid's columns sized to their contents again, and the window laid
  // out anew, its minimum size following what the controls need.
  void ResizeGrid();
  void Relayout();
  // Holds the action column to what the screen leaves beside the other
  // controls.
  void KeepActionColumnOnScreen();
  // The window's size on opening: kDefaultRows rows in view.
  void SizeForDefaultRows();
  // The width of the longest action of the lists in font, on window.
  int WidestAction(wxWindow& window, const wxFont& font) const;
  void RebuildGrid();
  void InsertGridRow(int index);
  void ShowSlotDetails();
  // No row selected: the detail pane as the window first shows it.
  void ClearSlotDetails();
  // "Delete" and "SetAction", from their buttons or the grid's keys, for
  // the selected rows. The keyboard goes back to the grid afterwards, its
  // cursor on the cursor row, so that a stray Enter or space does not press
  // the button again.
  void DeleteSelectedRows();
  void ChooseActionOfSelectedRows();
  void FocusGrid();
  // A click on row: Shift extends the selection to it, Ctrl adds or
  // removes it, a plain click selects it alone.
  void ClickRow(int row, const wxKeyboardState& keys);
  // A key that moves through the rows: Shift extends the selection, others
  // select one row. False for any other key.
  bool MoveByKey(int key, int modifiers);
  // The grid and the status bar show the session's selection.
  void ShowSelection();
  // The status bar's third field: the doubles, the selection, the series.
  void ShowSelectionStatus();
  // After the rows changed: row first is the first in view, the row under
  // the mouse gets its own tooltip, and the status bar's third field counts
  // the doubles.
  void ShowRowsFrom(int first);
  // Runs a change of the grid's rows or cursor made by the program: the
  // grid reports cursor moves as cell selections, which are no user's.
  template <typename Change>
  void MoveGrid(Change change);

  EditorSession session;
  const DetailPane pane;
  bool moving_grid = false;
  // The second click of a double-click on "Delete" would delete the row
  // that moved up into the selection.
  SecondClickFilter delete_clicks;
  // Where the window's place is kept across starts; none without settings.
  Settings* settings = nullptr;
  std::unique_ptr<WindowPlaceKeeper> place;
  // "Print…", "Print Preview" and "Export Sheet…".
  std::unique_ptr<SheetPrinting> sheet;
};
