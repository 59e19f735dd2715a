#include "app/noteloom_frame.h"

#include "app/soak_leak.h"
#include "file/input_profile_list.h"
#include "midi/midi_input.h"
#include "platform/event_log.h"
#include "platform/platform.h"
#include "platform/tick_log.h"
#include "session/slot_view.h"
#include "ui/about_box.h"
#include "ui/clipboard_text.h"
#include "ui/detail_pane.h"
#include "ui/dialog_midi_channel.h"
#include "ui/dialog_profiles.h"
#include "ui/grid_view.h"
#include "ui/history_view.h"
#include "ui/mapping_grid.h"
#include "ui/port_choice.h"
#include "ui/prompts.h"
#include "ui/recent_menu.h"
#include "ui/sheet_printing.h"
#include "ui/window_place.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <wx/dcclient.h>
#include <wx/display.h>

#include <wx/filefn.h>

#include <algorithm>
#include <memory>

namespace {

// The user's folder for documents; the home folder where there is none.
wxString DocumentsFolder() {
  const wxString documents = wxStandardPaths::Get().GetDocumentsDir();
  return wxFileName::DirExists(documents) ? documents : wxFileName::GetHomeDir();
}

}  // namespace

noteloomFrame::noteloomFrame(wxWindow* parent)
    : MainFrame(parent, wxID_ANY, "Midi Editor", wxDefaultPosition,
                wxSize(kMinWidth, kMinHeight), wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL),
      // The MIDI back end starts at the window's first activation, which
      // also lists the ports and opens one: the window shows sooner.
      session(*this, [](MidiFifo& fifo) { return std::make_unique<MidiInput>(fifo); }),
      pane{channel_value, note_value,        note_name_value,   action_value, blank_panel,
           detect_mode_panel, detect_mode_radio, set_action_button, delete_button, direction_value} {
  EventLog::EnableFile();
  EventLog::SetFile(platform::DefaultLogPath());
  // The grid reads the session's table, and scrolls vertically only.
  ShowMappingTable(*grid, session.Table());
  ShowRowTooltips(*grid);
  grid->SetWindowStyle(grid->GetWindowStyle() & ~wxHSCROLL);
  grid->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
  // The frame around the client area changes when the window manager
  // tells the size of its decorations, after the window first shows: the
  // minimum size follows, so the client area keeps what the controls need.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    KeepControlsWhole();
    event.Skip();
  });
  // The action column takes the grid's width beyond the other columns.
  grid->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    FitActionColumn(*grid);
    event.Skip();
  });
  // The detail pane keeps its width for every action of the lists: the
  // grid beside it does not jump as rows are selected.
  action_value->SetMinSize(wxSize(WidestAction(*action_value, action_value->GetFont()), -1));
  // Nor when "Control change" takes the place of a note name.
  MappingSlot fader;
  fader.kind = ControlKind::Fader;
  fader.mode = MessageMode::Fader;
  const wxString shown = note_name_value->GetLabel();
  note_name_value->SetLabel(SlotNoteName(fader));
  note_name_value->SetMinSize(wxSize(note_name_value->GetBestSize().x, -1));
  note_name_value->SetLabel(shown);
  SetIcon(NoteloomIcon());
  session.SetDocumentsFolder(DocumentsFolder());
  place = std::make_unique<WindowPlaceKeeper>(*this);
  sheet = std::make_unique<SheetPrinting>(*this, session);
  ResetTable();
  SizeForDefaultRows();
}

noteloomFrame::~noteloomFrame() = default;

void noteloomFrame::StandAside() { place->StandAside(); }

void noteloomFrame::KeepSettingsIn(Settings& kept) {
  settings = &kept;
  WindowPlace saved;
  if (settings->ReadWindowPlace(saved)) place->Restore(saved);
  session.KeepSettingsIn(settings);
}

// ---- Events: each goes to the session -------------------------------------------

void noteloomFrame::OnActivate(wxActivateEvent& event) { session.Activate(); event.Skip(); }

void noteloomFrame::OnClose(wxCloseEvent& event) {
  // Unsaved rows are asked about, unless the close cannot be refused (the
  // session is ending).
  if (event.CanVeto() && !session.MaySetDocumentAside()) return event.Veto();
  if (settings) settings->SetWindowPlace(place->Current());
  // Rows copied stay on the clipboard after the editor has gone.
  KeepClipboardAfterExit();
  Destroy();
}

void noteloomFrame::OnExit(wxCommandEvent& event) { Close(false); event.Skip(); }
void noteloomFrame::OnNew(wxCommandEvent& event) { session.New(); event.Skip(); }
void noteloomFrame::OnLoad(wxCommandEvent& event) {
  // The keyboard goes to the grid, where the first row is selected: Enter,
  // Delete and the arrow keys act on it.
  if (session.Open()) FocusGrid();
  event.Skip();
}
void noteloomFrame::OnSave(wxCommandEvent& event) { session.Save(); event.Skip(); }
void noteloomFrame::OnSaveAs(wxCommandEvent& event) { session.SaveFileAs(); event.Skip(); }
void noteloomFrame::OnAbout(wxCommandEvent& event) { ShowAboutBox(this); event.Skip(); }
void noteloomFrame::OnRefreshMidi(wxCommandEvent& event) { session.RefreshMidi(); event.Skip(); }

void noteloomFrame::OnPortChoice(wxCommandEvent& event) {
  session.ChoosePort(port_choice->GetSelection());
  event.Skip();
}

void noteloomFrame::OnTimer(wxTimerEvent& event) {
  TickLog::Tick tick;
  session.Tick();
  tick.End(session.DroppedMessages());
  KeepSoakLeakOfTick();
  event.Skip();
}
void noteloomFrame::OnUndo(wxCommandEvent& event) { session.Undo(); event.Skip(); }
void noteloomFrame::OnRedo(wxCommandEvent& event) { session.Redo(); event.Skip(); }
void noteloomFrame::OnCopy(wxCommandEvent& event) {
  PutTextOnClipboard(session.CopySelectedRows());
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
void noteloomFrame::OnSelectAll(wxCommandEvent& event) { session.SelectAll(); event.Skip(); }
void noteloomFrame::OnSelectUnbound(wxCommandEvent& event) { session.SelectUnbound(); event.Skip(); }
void noteloomFrame::OnMakeEncoder(wxCommandEvent& event) { session.MakeEncoder(); event.Skip(); }
void noteloomFrame::OnMakeFader(wxCommandEvent& event) { session.MakeFader(); event.Skip(); }
void noteloomFrame::OnSelectDoubled(wxCommandEvent& event) { session.SelectDoubled(); event.Skip(); }
void noteloomFrame::OnLearnInSeries(wxCommandEvent& event) {
  session.SetLearnInSeries(event.IsChecked());
  event.Skip();
}
void noteloomFrame::OnLearnNewControls(wxCommandEvent& event) {
  session.SetLearnNewControls(event.IsChecked());
  event.Skip();
}
void noteloomFrame::OnImportProfile(wxCommandEvent& event) {
  session.ImportProfile();
  FocusGrid();
  event.Skip();
}

void noteloomFrame::OnPrint(wxCommandEvent& event) { sheet->Print(); event.Skip(); }
void noteloomFrame::OnPrintPreview(wxCommandEvent& event) { sheet->Preview(); event.Skip(); }
void noteloomFrame::OnExportSheet(wxCommandEvent& event) { sheet->Export(); event.Skip(); }

void noteloomFrame::OnOpenRecent(wxCommandEvent& event) {
  session.OpenRecent(event.GetId() - RecentFileId(0));
  event.Skip();
}

void noteloomFrame::OnClearRecent(wxCommandEvent& event) { session.ClearRecent(); event.Skip(); }

void noteloomFrame::OnDropFiles(wxDropFilesEvent& event) {
  // One document at a time: the first file dropped.
  if (event.GetNumberOfFiles() > 0) session.OpenFile(event.GetFiles()[0]);
  event.Skip();
}

void noteloomFrame::OnSimulateKey(wxCommandEvent& event) {
  session.SimulateKey();
  FocusGrid();
  event.Skip();
}

void noteloomFrame::OnGridCellLeftClick(wxGridEvent& event) {
  if (moving_grid) return event.Skip();
  // Not skipped: the grid would move its cursor and select by itself.
  ClickRow(event.GetRow(), event);
}

void noteloomFrame::OnGridLabelLeftClick(wxGridEvent& event) {
  if (moving_grid || event.GetCol() >= 0) return event.Skip();  // a column's: moves it
  if (event.GetRow() >= 0) return ClickRow(event.GetRow(), event);
  session.SelectAll();  // the corner
}

void noteloomFrame::ClickRow(int row, const wxKeyboardState& keys) {
  if (keys.ShiftDown()) {
    session.ExtendSelection(row);
  } else if (keys.ControlDown()) {
    session.ToggleSelected(row);
  } else {
    SelectSlot(row);
  }
}

void noteloomFrame::OnGridRangeSelecting(wxGridRangeSelectEvent& event) {
  // Only what the session selected is shown selected: the grid's own ways
  // (a drag, its keys) are vetoed.
  if (moving_grid) return event.Skip();
  event.Veto();
}

void noteloomFrame::OnGridSelectCell(wxGridEvent& event) {
  if (!moving_grid) SelectSlot(event.GetRow());
  event.Skip();
}

void noteloomFrame::OnGridCellLeftDClick(wxGridEvent& event) {
  // The first click of the two has selected the row alone.
  if (!moving_grid && event.GetRow() == session.SelectedRow() && set_action_button->IsEnabled()) {
    ChooseActionOfSelectedRows();
  }
  event.Skip();
}

void noteloomFrame::OnGridKeyDown(wxKeyEvent& event) {
  // Keys the grid would otherwise take for itself (Enter moves its cursor
  // down, the arrows select by themselves) are handled here and go no
  // further.
  // Tab and Shift+Tab go on to the next control, or back to the one
  // before, from any column: the grid's cells are not edited, so moving
  // from cell to cell along the row means nothing. GTK counts the grid and
  // its cells as two stops; the keyboard leaves both.
  if (event.GetKeyCode() == WXK_TAB && (event.GetModifiers() & ~wxMOD_SHIFT) == wxMOD_NONE) {
    const int direction =
        event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward;
    const auto in_grid = [this](const wxWindow* w) { return w && (w == grid || w->GetParent() == grid); };
    for (int stop = 0; stop < 3 && in_grid(FindFocus()); ++stop) grid->Navigate(direction);
    return;
  }
  const int modifiers = event.GetModifiers();
  if (MoveByKey(event.GetKeyCode(), modifiers)) return;
  // The Edit menu's keys go to the menu: the grid would select all its
  // cells, or copy them as text, by itself.
  if (modifiers == wxMOD_CONTROL) {
    switch (event.GetKeyCode()) {
      case 'A': ProcessCommand(kMenuSelectAll); return;
      case 'C': ProcessCommand(kMenuCopy); return;
      case 'X': ProcessCommand(kMenuCut); return;
      case 'V': ProcessCommand(kMenuPaste); return;
      default: break;
    }
  }
  const int key = modifiers == wxMOD_NONE ? event.GetKeyCode() : 0;
  if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE) return DeleteSelectedRows();
  // As the button: nothing with no row.
  if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) return event.Skip();
  if (set_action_button->IsEnabled()) ChooseActionOfSelectedRows();
}

bool noteloomFrame::MoveByKey(int key, int modifiers) {
  if ((modifiers & ~(wxMOD_SHIFT | wxMOD_CONTROL)) != 0) return false;
  const bool extend = (modifiers & wxMOD_SHIFT) != 0;
  const bool to_end = (modifiers & wxMOD_CONTROL) != 0;
  const int last = session.Table().UsedCount() - 1;
  // Shift moves the selection's far end, the other keys the cursor row.
  const int from = extend ? session.SelectionEnd() : session.SelectedRow();
  const int page =
      std::max(1, grid->GetGridWindow()->GetClientSize().y / std::max(1, grid->GetDefaultRowSize()));
  int to = from;
  switch (key) {
    case WXK_UP:
    case WXK_NUMPAD_UP: to = to_end ? 0 : from - 1; break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: to = to_end ? last : from + 1; break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: to = from - page; break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: to = from + page; break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: to = 0; break;
    case WXK_END:
    case WXK_NUMPAD_END: to = last; break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: break;  // the row stays, alone unless extended
    default: return false;
  }
  if (last < 0) return true;
  to = std::clamp(to, 0, last);
  if (extend) {
    session.ExtendSelection(to);
  } else {
    SelectSlot(to);
  }
  return true;
}

void noteloomFrame::OnDeleteClick(wxCommandEvent& event) {
  delete_clicks.IsSecondClick(this) ? FocusGrid() : DeleteSelectedRows();
  event.Skip();
}

void noteloomFrame::OnSetActionClick(wxCommandEvent& event) {
  ChooseActionOfSelectedRows();
  event.Skip();
}

void noteloomFrame::DeleteSelectedRows() {
  session.DeleteSelectedRows();
  FocusGrid();
}

void noteloomFrame::ChooseActionOfSelectedRows() {
  session.SetActionOfSelectedRows();
  FocusGrid();
}

void noteloomFrame::FocusGrid() {
  const int row = session.SelectedRow();
  if (row >= 0) {
    MoveGrid([&] { grid->SetGridCursor(row, std::max(grid->GetGridCursorCol(), 0)); });
  }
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

template <typename Change>
void noteloomFrame::MoveGrid(Change change) {
  const bool was_moving = moving_grid;
  moving_grid = true;
  change();
  moving_grid = was_moving;
}

void noteloomFrame::TableReset() {
  RebuildGrid();
  ShowRowsFrom(0);
}

void noteloomFrame::RowsRearranged(const std::vector<RowMove>& moves) {
  const int first = FirstRowAfter(FirstRowInView(*grid), moves);
  RebuildGrid();
  ShowRowsFrom(first);
}

void noteloomFrame::ResizeGrid() {
  SizeToContents(*grid);
  Relayout();
}

void noteloomFrame::Relayout() {
  grid->SetMinSize(GridMinimumSize(*grid, kMinRows));
  KeepActionColumnOnScreen();
  // A longer action may need a wider window than the one shown, which then
  // stays on its screen.
  GrowToMinSize();
  if (!IsMaximized()) {
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
    const wxRect rect = GetRect();
    if (rect.GetRight() > area.GetRight()) Move(std::max(area.x, area.GetRight() + 1 - rect.width), rect.y);
  }
  Layout();
  FitActionColumn(*grid);
}

void noteloomFrame::KeepActionColumnOnScreen() {
  // A text never makes the window wider than its screen: the action column
  // is as wide as the screen leaves it beside the other controls, and a
  // longer action is cut there (whole in the file and the tooltip).
  auto* table = dynamic_cast<MappingGridTable*>(grid->GetTable());
  const int display = wxDisplay::GetFromWindow(this);
  const int screen = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea().width;
  const int over = ControlsMinClientSize().x + (GetSize().x - GetClientSize().x) - screen;
  if (!table || over <= 0) return;
  table->SetContentWidth(kActionColumn,
                         std::max(ColumnWidthForText(0), table->ContentWidth(kActionColumn) - over));
  grid->SetMinSize(GridMinimumSize(*grid, kMinRows));
}

int noteloomFrame::WidestAction(wxWindow& window, const wxFont& font) const {
  wxClientDC dc(&window);
  dc.SetFont(font);
  int widest = 0;
  const ActionCatalogue& catalogue = session.Catalogue();
  for (const wxArrayString* list : {&catalogue.button_actions, &catalogue.fader_actions}) {
    for (const wxString& action : *list) widest = std::max(widest, dc.GetTextExtent(action).x);
  }
  return widest;
}

void noteloomFrame::SizeForDefaultRows() {
  // What the controls need with the grid showing kDefaultRows rows and
  // every action of the lists whole, within the screen the window opens
  // on.
  wxSize grid_size = GridMinimumSize(*grid, kDefaultRows);
  grid_size.x += std::max(0, ColumnWidthForText(WidestAction(*grid, grid->GetDefaultCellFont())) -
                                 ContentWidth(*grid, kActionColumn));
  grid->SetMinSize(grid_size);
  wxSize size = ControlsMinClientSize() + (GetSize() - GetClientSize());
  grid->SetMinSize(GridMinimumSize(*grid, kMinRows));
  KeepControlsWhole();
  const int display = wxDisplay::GetFromWindow(this);
  const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
  size.DecTo(screen.GetSize());
  size.IncTo(GetMinSize());
  SetSize(size);
  Layout();
  FitActionColumn(*grid);
  Centre(wxBOTH);
}

void noteloomFrame::RebuildGrid() {
  MoveGrid([&] { NotifyRowsReplaced(*grid); });
  ResizeGrid();
}

void noteloomFrame::RowInserted(int index) { InsertGridRow(index); }

void noteloomFrame::InsertGridRow(int index) {
  const int first = FirstRowAfter(FirstRowInView(*grid), {RowMove{index, true}});
  MoveGrid([&] { NotifyRowsInserted(*grid, index, 1); });
  ResizeGrid();
  ShowRowsFrom(first);
}

void noteloomFrame::RowRemoved(int index) {
  const int first = FirstRowAfter(FirstRowInView(*grid), {RowMove{index, false}});
  MoveGrid([&] { NotifyRowsDeleted(*grid, index, 1); });
  ResizeGrid();
  ShowRowsFrom(first);
}

void noteloomFrame::RowChanged(int index) {
  const int first = FirstRowInView(*grid);
  RefreshGridRow(*grid, index);
  // A new action may be longer than any before.
  ResizeGrid();
  ShowRowsFrom(first);
  if (index == session.SelectedRow()) ShowSlotDetails();
}

void noteloomFrame::SelectionChanged(int index) {
  if (index >= 0) {
    // The cursor goes along, so that keys act on the cursor row.
    MoveGrid([&] { grid->SetGridCursor(index, std::max(grid->GetGridCursorCol(), 0)); });
  }
  ShowSelection();
  if (index < 0) {
    ClearSlotDetails();
    return;
  }
  // The end that moved last is shown: the row a Shift+Down reached.
  const int end = session.SelectionEnd();
  BringRowIntoView(*grid, end >= 0 && end < grid->GetNumberRows() ? end : index);
  RefreshRowTooltip(*grid);  // the view may have moved under the mouse
  ShowSlotDetails();
}

void noteloomFrame::ShowRowsFrom(int first) {
  ShowFromRow(*grid, first);
  RefreshRowTooltip(*grid);
  ShowSelectionStatus();
}

void noteloomFrame::ShowSelection() {
  MoveGrid([&] { ShowSelectedRows(*grid, session.SelectedRows()); });
  const bool any = session.SelectedRow() >= 0;
  cut_item->Enable(any);
  copy_item->Enable(any);
  learn_in_series_item->Check(session.LearnInSeries());
  learn_new_controls_item->Check(session.LearnNewControls());
  ShowSelectionStatus();
}

void noteloomFrame::ShowSelectionStatus() {
  // The third field as wide as its text; the other two share the rest.
  const wxString text = session.SelectionStatus();
  if (text != status_bar->GetStatusText(kSelectionField)) {
    const int width = text.empty() ? 0 : status_bar->GetTextExtent(text).x + FromDIP(24);
    const int widths[] = {-1, -1, std::max(width, FromDIP(kSelectionFieldMinWidth))};
    status_bar->SetStatusWidths(3, widths);
    status_bar->SetStatusText(text, kSelectionField);
  }
}

void noteloomFrame::ShowSlotDetails() {
  ShowSlotInPane(pane, session.Table()[session.SelectedRow()]);
  Relayout();
}

void noteloomFrame::ClearSlotDetails() {
  ClearPane(pane);
  Relayout();
}

void noteloomFrame::PortsChanged(const PortList& ports, int32_t selection) {
  ShowPortList(*port_choice, ports, selection);
  Relayout();
}

void noteloomFrame::FileChanged(const wxString&) { HistoryChanged(); }

void noteloomFrame::HistoryChanged() {
  ShowHistoryInMenu(*undo_item, *redo_item, session.History());
  const MappingDocument& document = session.Document();
  status_bar->SetStatusText(FileStatusText(document.Path(), document.IsModified()), kFileField);
  const wxString title = WindowTitle(document.Path(), document.IsModified());
  if (title != GetTitle()) SetTitle(title);
}

void noteloomFrame::LearnLineChanged(const wxString& line) {
  status_bar->SetStatusText(line, kHeardField);
}

void noteloomFrame::RecentFilesChanged() {
  ShowRecentFiles(*recent_menu, clear_recent_item, session.Recent().Paths());
}

// ---- What the session asks ------------------------------------------------------

void noteloomFrame::ShowNotice(const Notice& notice) { ShowNoticeBox(this, notice); }

Answer noteloomFrame::Ask(const Question& question) { return AskQuestionBox(this, question); }

bool noteloomFrame::AskFileToOpen(wxString& path) { return AskFileToOpenDialog(this, path); }

bool noteloomFrame::AskFileToSave(wxString& path, const wxString& name) {
  return AskFileToSaveDialog(this, path, name);
}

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

bool noteloomFrame::AskSaveUnbound(const wxString& counts, const wxString& doubles) {
  return AskSaveUnboundDialog(this, counts, doubles);
}

bool noteloomFrame::AskProfileChannel(const std::vector<wxString>& entries, int& chosen) {
  return AskProfileChannelDialog(this, entries, chosen);
}

bool noteloomFrame::AskControl(int32_t& channel, int32_t& note, MessageMode& mode) {
  return AskControlDialog(this, channel, note, mode);
}
