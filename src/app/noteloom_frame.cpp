#include "app/noteloom_frame.h"

#include "app/soak_leak.h"
#include "midi/midi_input.h"
#include "platform/event_log.h"
#include "platform/platform.h"
#include "platform/tick_log.h"
#include "ui/grid_view.h"
#include "ui/mapping_grid.h"
#include "ui/history_view.h"
#include "ui/port_choice.h"

#include <memory>

noteloomFrame::noteloomFrame(wxWindow* parent)
    : MainFrame(parent, wxID_ANY, "Midi Editor", wxDefaultPosition,
                wxSize(kMinWidth, kMinHeight), wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL),
      // The MIDI back end starts at the window's first activation, which
      // also lists the ports and opens one: the window shows sooner.
      session(*this, [](MidiFifo& fifo) { return std::make_unique<MidiInput>(fifo); }),
      pane{channel_value, note_value,        note_name_value,   action_value, blank_panel,
           detect_mode_panel, detect_mode_radio, set_action_button, delete_button, direction_value},
      keys(*this, *grid, *set_action_button, session,
           {[this] { DeleteSelectedRows(); }, [this] { ChooseActionOfSelectedRows(); }}),
      layout(*this, *grid, session.Catalogue()),
      rows(*grid, pane, *status_bar, kSelectionField, session, keys, layout) {
  EventLog::EnableFile();
  EventLog::SetFile(platform::DefaultLogPath());
  // The grid reads the session's table, and scrolls vertically only.
  ShowMappingTable(*grid, session.Table());
  ShowRowTooltips(*grid);
  grid->SetWindowStyle(grid->GetWindowStyle() & ~wxHSCROLL);
  grid->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
  layout.KeepDetailWidths(*action_value, *note_name_value);
  SetIcon(NoteloomIcon());
  session.SetDocumentsFolder(DocumentsFolder());
  place = std::make_unique<WindowPlaceKeeper>(*this);
  sheet = std::make_unique<SheetPrinting>(*this, session);
  ResetTable();
  layout.SizeForDefaultRows();
}

void noteloomFrame::StandAside() { place->StandAside(); }

void noteloomFrame::KeepSettingsIn(Settings& kept) {
  settings = &kept;
  WindowPlace saved;
  if (settings->ReadWindowPlace(saved)) place->Restore(saved);
  session.KeepSettingsIn(settings);
}

// ---- Events: each goes to the session -------------------------------------------

void noteloomFrame::OnClose(wxCloseEvent& event) {
  // Unsaved rows are asked about, unless the close cannot be refused (the
  // session is ending).
  if (event.CanVeto() && !session.MaySetDocumentAside()) return event.Veto();
  if (settings) settings->SetWindowPlace(place->Current());
  // Rows copied stay on the clipboard after the editor has gone.
  KeepClipboardAfterExit();
  Destroy();
}

void noteloomFrame::OnLoad(wxCommandEvent& event) {
  // The keyboard goes to the grid, where the first row is selected: Enter,
  // Delete and the arrow keys act on it.
  if (session.Open()) FocusGrid();
  event.Skip();
}

void noteloomFrame::OnTimer(wxTimerEvent& event) {
  TickLog::Tick tick;
  session.Tick();
  tick.End(session.DroppedMessages());
  KeepSoakLeakOfTick();
  // After the tick, never inside it: a port's error it found.
  session.ShowKeptNotices();
  event.Skip();
}

void noteloomFrame::OnCut(wxCommandEvent& event) {
  // The rows go only once they are on the clipboard.
  if (PutTextOnClipboard(session.CopySelectedRows())) session.DeleteSelectedRows();
  event.Skip();
}

void noteloomFrame::OnPaste(wxCommandEvent& event) {
  // A clipboard with no text pastes nothing, and the session says so.
  session.Paste(TextOnClipboard());
  event.Skip();
}

void noteloomFrame::OnImportProfile(wxCommandEvent& event) {
  ImportProfile(this, session);
  FocusGrid();
  event.Skip();
}

void noteloomFrame::OnDropFiles(wxDropFilesEvent& event) {
  // One document at a time: the first file dropped.
  if (event.GetNumberOfFiles() > 0) session.OpenFile(event.GetFiles()[0]);
  event.Skip();
}

void noteloomFrame::OnSimulateKey(wxCommandEvent& event) {
  SimulateKey(this, session);
  FocusGrid();
  event.Skip();
}

void noteloomFrame::OnDeleteClick(wxCommandEvent& event) {
  delete_clicks.IsSecondClick(this) ? FocusGrid() : DeleteSelectedRows();
  event.Skip();
}

void noteloomFrame::DeleteSelectedRows() {
  session.DeleteSelectedRows();
  FocusGrid();
}

void noteloomFrame::ChooseActionOfSelectedRows() {
  ChooseAction(this, session);
  FocusGrid();
}

void noteloomFrame::FocusGrid() {
  rows.MoveCursorTo(session.SelectedRow());
  ShowSelection();
  grid->SetFocus();
}

void noteloomFrame::OnDetectModeChanged(wxCommandEvent& event) {
  // The box only shows the selected row's mode: a click on another entry
  // is undone at once, so the dot never claims a mode the row does not have.
  SelectionChanged(session.SelectedRow());
  event.Skip();
}

// ---- What the session reports -------------------------------------------------

void noteloomFrame::SelectionChanged(int index) {
  rows.MoveCursorTo(index);
  ShowSelection();
  rows.SelectionChanged(index);
}

void noteloomFrame::ShowSelection() {
  rows.ShowSelected();
  const bool any = session.SelectedRow() >= 0;
  cut_item->Enable(any);
  copy_item->Enable(any);
  learn_in_series_item->Check(session.LearnInSeries());
  learn_new_controls_item->Check(session.LearnNewControls());
}

void noteloomFrame::PortsChanged(const PortList& ports, int32_t selection) {
  ShowPortList(*port_choice, ports, selection);
  layout.Relayout();
}

void noteloomFrame::HistoryChanged() {
  ShowHistoryInMenu(*undo_item, *redo_item, session.History());
  const MappingDocument& document = session.Document();
  status_bar->SetStatusText(FileStatusText(document.Path(), document.IsModified()), kFileField);
  const wxString title = WindowTitle(document.Path(), document.IsModified());
  if (title != GetTitle()) SetTitle(title);
}

void noteloomFrame::RecentFilesChanged() {
  ShowRecentFiles(*recent_menu, clear_recent_item, session.Recent().Paths());
}
