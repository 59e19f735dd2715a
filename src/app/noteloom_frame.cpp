#include "app/noteloom_frame.h"

#include "file/input_profile_list.h"
#include "midi/midi_input.h"
#include "platform/event_log.h"
#include "platform/platform.h"
#include "platform/tick_log.h"
#include "ui/about_box.h"
#include "ui/detail_pane.h"
#include "ui/dialog_midi_channel.h"
#include "ui/dialog_profiles.h"
#include "ui/history_view.h"
#include "ui/mapping_grid.h"
#include "ui/prompts.h"

#include <wx/filefn.h>

#include <algorithm>
#include <memory>

noteloomFrame::noteloomFrame(wxWindow* parent)
    : MainFrame(parent, wxID_ANY, "Midi Editor", wxDefaultPosition, wxSize(kWidth, kHeight),
                wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL),
      // The MIDI back end starts at the window's first activation, which
      // also lists the ports and opens one: the window shows sooner.
      session(*this, [](MidiFifo& fifo) { return std::make_unique<MidiInput>(fifo); }),
      pane{channel_value, note_value,        note_name_value,   action_value, blank_panel,
           detect_mode_panel, detect_mode_radio, set_action_button, delete_button} {
  EventLog::EnableFile();
  EventLog::SetFile(platform::DefaultLogPath());
  // The grid reads the session's table, and scrolls vertically only.
  ShowMappingTable(*grid, session.Table());
  ShowRowTooltips(*grid, session.Table());
  grid->SetWindowStyle(grid->GetWindowStyle() & ~wxHSCROLL);
  grid->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
  SetIcon(NoteloomIcon());
  ResetTable();
}

// ---- Events: each goes to the session -------------------------------------------

void noteloomFrame::OnActivate(wxActivateEvent& event) { session.Activate(); event.Skip(); }

void noteloomFrame::OnClose(wxCloseEvent& event) {
  // Unsaved rows are asked about, unless the close cannot be refused (the
  // session is ending).
  if (event.CanVeto() && !session.MaySetDocumentAside()) return event.Veto();
  Destroy();
}

void noteloomFrame::OnExit(wxCommandEvent& event) { Close(false); event.Skip(); }
void noteloomFrame::OnNew(wxCommandEvent& event) { session.New(); event.Skip(); }
void noteloomFrame::OnLoad(wxCommandEvent& event) { session.Open(); event.Skip(); }
void noteloomFrame::OnSave(wxCommandEvent& event) { session.Save(); event.Skip(); }
void noteloomFrame::OnSaveAs(wxCommandEvent& event) { session.SaveFileAs(); event.Skip(); }
void noteloomFrame::OnAbout(wxCommandEvent& event) { ShowAboutBox(); event.Skip(); }
void noteloomFrame::OnRefreshMidi(wxCommandEvent& event) { session.RefreshMidi(); event.Skip(); }

void noteloomFrame::OnPortChoice(wxCommandEvent& event) {
  session.ChoosePort(port_choice->GetSelection());
  event.Skip();
}

void noteloomFrame::OnTimer(wxTimerEvent& event) {
  TickLog::Tick tick;
  session.Tick();
  tick.End(session.DroppedMessages());
  event.Skip();
}
void noteloomFrame::OnUndo(wxCommandEvent& event) { session.Undo(); event.Skip(); }
void noteloomFrame::OnRedo(wxCommandEvent& event) { session.Redo(); event.Skip(); }

void noteloomFrame::OnSimulateKey(wxCommandEvent& event) {
  session.SimulateKey();
  FocusGrid();
  event.Skip();
}

void noteloomFrame::OnGridCellLeftClick(wxGridEvent& event) {
  if (!moving_grid) SelectSlot(event.GetRow());
  event.Skip();
}

void noteloomFrame::OnGridSelectCell(wxGridEvent& event) {
  if (!moving_grid) SelectSlot(event.GetRow());
  event.Skip();
}

void noteloomFrame::OnGridCellLeftDClick(wxGridEvent& event) {
  // The first click of the two has selected the row.
  if (!moving_grid && event.GetRow() == session.SelectedRow() && set_action_button->IsEnabled()) {
    ChooseActionOfSelectedRow();
  }
  event.Skip();
}

void noteloomFrame::OnGridKeyDown(wxKeyEvent& event) {
  // Keys the grid would otherwise take for itself (Enter moves its cursor
  // down) are handled here and go no further.
  const int key = event.GetModifiers() == wxMOD_NONE ? event.GetKeyCode() : 0;
  if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE) return DeleteSelectedRow();
  // As the button: nothing on an encoder row or with no row.
  if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) return event.Skip();
  if (set_action_button->IsEnabled()) ChooseActionOfSelectedRow();
}

void noteloomFrame::OnDeleteClick(wxCommandEvent& event) {
  delete_clicks.IsSecondClick(this) ? FocusGrid() : DeleteSelectedRow();
  event.Skip();
}

void noteloomFrame::OnSetActionClick(wxCommandEvent& event) {
  ChooseActionOfSelectedRow();
  event.Skip();
}

void noteloomFrame::DeleteSelectedRow() {
  session.DeleteSelectedRow();
  FocusGrid();
}

void noteloomFrame::ChooseActionOfSelectedRow() {
  session.SetActionOfSelectedRow();
  FocusGrid();
}

void noteloomFrame::FocusGrid() {
  const int row = session.SelectedRow();
  if (row >= 0) {
    MoveGrid([&] { grid->SetGridCursor(row, std::max(grid->GetGridCursorCol(), 0)); });
    grid->SelectRow(row, false);
  }
  grid->SetFocus();
}

void noteloomFrame::OnDetectModeChanged(wxCommandEvent& event) {
  // The box only shows the selected row's mode: a click on another entry
  // is undone at once, so the dot never claims a mode the row does not have.
  SelectionChanged(session.SelectedRow());
  event.Skip();
}

// ---- What the session reports -------------------------------------------------

template <typename Change>
void noteloomFrame::MoveGrid(Change change) {
  const bool was_moving = moving_grid;
  moving_grid = true;
  change();
  moving_grid = was_moving;
}

void noteloomFrame::TableReset() { RebuildGrid(); }

void noteloomFrame::RebuildGrid() {
  MoveGrid([&] { NotifyRowsReplaced(*grid); });
  SizeToContents(*grid);
  Layout();
}

void noteloomFrame::RowInserted(int index) { InsertGridRow(index); }

void noteloomFrame::InsertGridRow(int index) {
  MoveGrid([&] { NotifyRowsInserted(*grid, index, 1); });
  SizeToContents(*grid);
  Layout();
}

void noteloomFrame::RowRemoved(int index) {
  MoveGrid([&] { NotifyRowsDeleted(*grid, index, 1); });
}

void noteloomFrame::RowChanged(int index) {
  RefreshGridRow(*grid, index);
  if (index == session.SelectedRow()) ShowSlotDetails();
}

void noteloomFrame::SelectionChanged(int index) {
  if (index < 0) {
    grid->ClearSelection();
    ClearSlotDetails();
    return;
  }
  // The cursor goes along, so that keys act on the selected row.
  MoveGrid([&] { grid->SetGridCursor(index, std::max(grid->GetGridCursorCol(), 0)); });
  grid->SelectRow(index, false);
  grid->MakeCellVisible(index, 0);
  ShowSlotDetails();
}

void noteloomFrame::ShowSlotDetails() {
  ShowSlotInPane(pane, session.Table()[session.SelectedRow()]);
  Layout();
}

void noteloomFrame::ClearSlotDetails() {
  ClearPane(pane);
  Layout();
}

void noteloomFrame::PortsChanged(const PortList& ports, int32_t selection) {
  ShowPortList(*port_choice, ports, selection);
  Layout();
}

void noteloomFrame::FileChanged(const wxString&) { HistoryChanged(); }

void noteloomFrame::HistoryChanged() {
  ShowHistoryInMenu(*undo_item, *redo_item, session.History());
  const MappingDocument& document = session.Document();
  status_bar->SetStatusText(FileStatusText(document.Path(), document.IsModified()), 0);
}

void noteloomFrame::LearnLineChanged(const wxString& line) { status_bar->SetStatusText(line, 1); }

// ---- What the session asks ------------------------------------------------------

void noteloomFrame::ShowNotice(const Notice& notice) { ShowNoticeBox(this, notice); }

Answer noteloomFrame::Ask(const Question& question) { return AskQuestionBox(this, question); }

bool noteloomFrame::AskFileToOpen(wxString& path) { return AskFileToOpenDialog(this, path); }

bool noteloomFrame::AskFileToSave(wxString& path) { return AskFileToSaveDialog(this, path); }

bool noteloomFrame::AskAction(const MappingSlot& row, ActionChoice& choice) {
  return AskActionDialog(this, session.Catalogue(), row, choice);
}

bool noteloomFrame::AskBankAction(const MappingSlot& row, const wxString& title, ActionChoice& choice) {
  return AskActionDialog(this, session.Catalogue(), row, choice, title);
}

bool noteloomFrame::AskProfile(wxString& path) {
  const std::vector<wxString> folders = platform::InputProfileFolders();
  // "Other file…" starts in the user's own profile folder, where it exists.
  const wxString other = !folders.empty() && wxDirExists(folders.back()) ? folders.back() : wxString();
  return AskProfileDialog(this, ListMidiProfiles(folders), other, path);
}

bool noteloomFrame::AskMidiChannel(int32_t& channel) { return AskMidiChannelDialog(this, channel); }

bool noteloomFrame::AskSaveUnbound(const wxString& counts) { return AskSaveUnboundDialog(this, counts); }

bool noteloomFrame::AskControl(int32_t& channel, int32_t& note, int32_t& mode) {
  return AskControlDialog(this, channel, note, mode);
}
