#include "app/noteloom_frame.h"

#include "app/event_log.h"
#include "app/tick_log.h"
#include "file/mapping_reader.h"
#include "file/mapping_writer.h"
#include "midi/port_watch.h"
#include "platform/platform.h"
#include "ui/about_box.h"
#include "ui/action_choice.h"
#include "ui/dialog_actions.h"
#include "ui/dialog_simulate_key.h"
#include "ui/document_messages.h"
#include "ui/key_entry.h"
#include "ui/mapping_grid.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/time.h>

namespace {

constexpr const char* kFileWildcard =
    "Vantorel Midi (*.vtmidi)|*.vtmidi|Xml File (*.xml)|*.xml|All files (*.*)|*.*";
// Timer ticks (100 ms each) between two looks at the MIDI back end's ports.
constexpr int kPortCheckTicks = 10;

// The file a file dialog was closed on. Some toolkit back ends leave the
// full path empty when the answer was given programmatically; the folder
// and the name are there all the same.
wxString ChosenPath(const wxFileDialog& dialog) {
  const wxString path = dialog.GetPath();
  if (!path.empty()) return path;
  return wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
}

// What saving over a loaded file would lose, for the overwrite question.
wxString FileLossText(const FileLoss& loss) {
  wxString text;
  if (loss.stats.dropped > 0) text = RowsNotLoadedText(loss.stats);
  const wxString root = ForeignRootText(loss.stats);
  if (!root.empty()) text += (text.empty() ? "" : "\n") + root;
  return text;
}

// Sets a flag for the lifetime of the guard; guards may nest.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag), was_set_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = was_set_; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
  bool was_set_;
};

}  // namespace

noteloomFrame::noteloomFrame(wxWindow* parent)
    : MainFrame(parent, wxID_ANY, "Midi Editor", wxDefaultPosition, wxSize(kWidth, kHeight),
                wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL) {
  // In this order: the event log's file; the grid's scroll bars; the
  // window's state; the MIDI input object; the icon; the action catalogue;
  // the empty document and its empty grid. The table's slots are empty from
  // their construction: each holds "BUTTON_DBO" and is not in use.
  EventLog::EnableFile();
  EventLog::SetFile(platform::DefaultLogPath());

  // The grid scrolls vertically only.
  grid->SetWindowStyle(grid->GetWindowStyle() & ~wxHSCROLL);
  grid->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
  RememberTextSizes(*grid);

  port_list_pending = true;
  selected_row = -1;

  // The MIDI back end is started by the window's first activation, which
  // also lists the ports and opens one: trying the back ends takes a while
  // (a MIDI server that is not running is waited for), and the window shows
  // sooner without it. Without any working back end the window opens all the
  // same, and its port choice says "No midi".

  SetIcon(NoteloomIcon());
  BuildActionCatalogue(catalogue);
  ResetTable();
  RebuildGrid();
  ClearSlotDetails();
}

noteloomFrame::~noteloomFrame() {
  // The port closes and the library's input thread ends before anything
  // else of the window goes: no message can arrive afterwards.
  midi_input.ShutDown();
}

// ---- Lifecycle ---------------------------------------------------------------

void noteloomFrame::OnActivate(wxActivateEvent& event) {
  // Once per run, at the first activation or deactivation of the window or
  // the application.
  if (port_list_pending) {
    port_list_pending = false;
    midi_input.CreateBackEnd();
    RefreshPorts();
  }
  event.Skip();
}

void noteloomFrame::OnClose(wxCloseEvent& event) {
  // Unsaved rows are asked about, unless the close cannot be refused (the
  // session is ending).
  if (event.CanVeto() && !MaySetDocumentAside()) {
    event.Veto();
    return;
  }
  Destroy();
}

void noteloomFrame::OnExit(wxCommandEvent& event) {
  Close(false);
  event.Skip();
}

void noteloomFrame::OnNew(wxCommandEvent& event) {
  if (MaySetDocumentAside()) {
    ResetTable();
    RebuildGrid();
    ClearSlotDetails();
  }
  event.Skip();
}

void noteloomFrame::OnAbout(wxCommandEvent& event) {
  ShowAboutBox();
  event.Skip();
}

// ---- The MIDI input port -------------------------------------------------------

void noteloomFrame::OnRefreshMidi(wxCommandEvent& event) {
  // The back end starts afresh: a server may have come up or gone away, and
  // a JACK client whose server has stopped goes on listing the old ports.
  // The open port closes with it.
  midi_input.RetryBackEnds();
  RefreshPorts();
  event.Skip();
}

void noteloomFrame::OnPortChoice(wxCommandEvent& event) {
  OpenSelectedPort();
  event.Skip();
}

void noteloomFrame::RefreshPorts() {
  FlagGuard guard(changing_ports);
  const int32_t count = midi_input.EnumeratePorts();
  ShowPorts(count == 0 ? wxNOT_FOUND : midi_input.PreselectedEntry());
  if (count > 0) OpenSelectedPort();
  Layout();
}

void noteloomFrame::ShowPorts(int32_t selection) {
  port_choice->Clear();
  const PortList& ports = midi_input.Ports();
  if (ports[0].number < 0) {
    port_choice->Append("No midi");
    port_choice->Disable();
    port_choice->SetSelection(0);
    return;
  }
  port_choice->Enable();
  for (int32_t i = 0; i < kPortListSize && ports[i].number >= 0; ++i) {
    port_choice->Append(ports[i].name);
  }
  port_choice->SetSelection(selection);
}

void noteloomFrame::CheckPortList() {
  // Before the first activation there is no back end yet; without one there
  // is nothing to ask ("Refresh Midi" starts the back ends afresh).
  if (port_list_pending || changing_ports || !midi_input.HasBackEnd()) return;
  FlagGuard guard(changing_ports);
  PortList present;
  midi_input.ReadPorts(present);
  const wxString open_name = midi_input.IsOpen() ? midi_input.OpenName() : wxString();
  const PortListUpdate update = PlanPortListUpdate(midi_input.Ports(), present, open_name);
  if (!update.rebuild) return;
  midi_input.UsePorts(present);
  ShowPorts(update.selection);
  // With no item selected the open port closes; with the preselected one it
  // opens. A port that stays open is not touched.
  if (update.port != PortListUpdate::Untouched) OpenSelectedPort();
  Layout();
}

void noteloomFrame::OpenSelectedPort() {
  FlagGuard guard(changing_ports);
  const PortList& ports = midi_input.Ports();
  const int selection = port_choice->GetSelection();
  const bool listed = selection >= 0 && selection < kPortListSize && ports[selection].number >= 0;
  if (!listed) {
    // Nothing to open; only the open port, if any, closes.
    const wxString open_name = midi_input.OpenName();
    if (!midi_input.Close()) {
      wxMessageBox(wxString::Format("The midi port \"%s\" could not be closed: %s", open_name,
                                    midi_input.ErrorText()),
                   "Error closing the midi port", wxOK | wxICON_INFORMATION, nullptr);
    }
    return;
  }
  // A copy: the box below runs an event loop in which the list may change.
  const wxString name = ports[selection].name;
  if (midi_input.Open(ports[selection])) return;
  const wxString reason = midi_input.ErrorText();
  // The port is closed now; nothing may look selected.
  port_choice->SetSelection(wxNOT_FOUND);
  wxMessageBox(wxString::Format("The midi port \"%s\" could not be opened: %s", name, reason),
               "Error opening the midi port", wxOK | wxICON_INFORMATION, nullptr);
}

// ---- The document ------------------------------------------------------------

void noteloomFrame::ResetTable() {
  document.New();
  ShowCurrentFile();
  selected_row = -1;
  learner.Reset();
  fifo.Clear();
}

void noteloomFrame::ShowCurrentFile() { status_bar->SetStatusText(document.Path(), 0); }

void noteloomFrame::OnLoad(wxCommandEvent& event) {
  if (MaySetDocumentAside()) {
    wxFileDialog dialog(this, "Choose a file", wxGetCwd(), wxEmptyString, kFileWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR | wxFD_PREVIEW);
    if (dialog.ShowModal() == wxID_OK) LoadMappingFile(ChosenPath(dialog));
  }
  event.Skip();
}

bool noteloomFrame::LoadMappingFile(const wxString& path) {
  // A file that does not load leaves the document, the grid and the status
  // bar as they were.
  const DocumentLoad load = document.Load(path);
  if (!load.parse.ok) {
    wxMessageDialog box(nullptr, kLoadErrorText, kLoadErrorCaption, wxOK | wxICON_INFORMATION);
    box.SetExtendedMessage(LoadFailureReason(load.parse));
    box.ShowModal();
    return false;
  }
  // What the window shows and hears of the document set aside goes too.
  selected_row = -1;
  learner.Reset();
  fifo.Clear();
  ShowCurrentFile();
  RebuildGrid();
  ClearSlotDetails();
  if (load.stats.dropped > 0) {
    wxMessageDialog box(this, RowsNotLoadedText(load.stats), kRowsNotLoadedCaption,
                        wxOK | wxICON_WARNING);
    box.ShowModal();
  }
  return true;
}

void noteloomFrame::OnSave(wxCommandEvent& event) {
  if (document.Path().empty()) {
    SaveFileAs();
  } else {
    SaveToCurrentFile();
  }
  event.Skip();
}

void noteloomFrame::OnSaveAs(wxCommandEvent& event) {
  SaveFileAs();
  event.Skip();
}

bool noteloomFrame::SaveFileAs() {
  wxFileDialog dialog(this, "Save file as ...", wxGetCwd(), wxEmptyString, kFileWildcard,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
  if (dialog.ShowModal() != wxID_OK) return false;
  // The dialog itself asked before accepting an existing file.
  return SaveTo(ChosenPath(dialog), true);
}

bool noteloomFrame::SaveToCurrentFile() {
  return SaveTo(document.Path(), document.MayOverwrite());
}

bool noteloomFrame::SaveTo(const wxString& path, bool confirmed) {
  const SavePlan plan = document.PlanSave(path, confirmed);
  if (plan.ask) {
    // "No" is the default: Enter keeps the file that is there.
    wxMessageDialog question(this, "File exists over write?", "File already exists",
                             wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    if (plan.loss.Any()) question.SetExtendedMessage(FileLossText(plan.loss));
    if (question.ShowModal() != wxID_YES) return false;
  }
  return SaveMappingFile(plan);
}

bool noteloomFrame::SaveMappingFile(const SavePlan& plan) {
  const MappingSave save = document.Save(plan);
  if (!save.ok) {
    wxMessageDialog box(nullptr, kSaveErrorText, kSaveErrorCaption, wxOK | wxICON_INFORMATION);
    box.SetExtendedMessage(SaveFailureReason(save));
    box.ShowModal();
    return false;
  }
  ShowCurrentFile();
  return true;
}

bool noteloomFrame::MaySetDocumentAside() {
  if (!document.NeedsAskingBeforeSettingAside()) return true;
  wxMessageDialog question(this, kUnsavedText, kUnsavedCaption,
                           wxYES_NO | wxCANCEL | wxICON_QUESTION);
  switch (question.ShowModal()) {
    case wxID_YES:
      // Saved as "Save" does; the command goes on only when the file was
      // written.
      return document.Path().empty() ? SaveFileAs() : SaveToCurrentFile();
    case wxID_NO:
      return true;
    default:
      return false;
  }
}

// ---- Controls entering the table ----------------------------------------------

void noteloomFrame::OnTimer(wxTimerEvent& event) {
  TickLog::Tick tick;
  LearnPendingMessages();
  // About once a second: controllers plugged in or out.
  if (++ticks_since_port_check >= kPortCheckTicks) {
    ticks_since_port_check = 0;
    CheckPortList();
  }
  tick.End(dropped_messages);
  event.Skip();
}

void noteloomFrame::LearnPendingMessages() {
  // An error box shown while learning runs its own event loop, in which the
  // timer keeps ticking: those ticks leave the queue to this one.
  if (learning) return;
  FlagGuard guard(learning);
  dropped_messages += fifo.TakeDropped();
  // Only what had come in when the tick began: messages arriving meanwhile
  // wait for the next tick, so a flood cannot hold the window.
  uint32_t count = fifo.Count();
  MidiMessage message;
  while (count > 0 && fifo.Pop(message)) {
    --count;
    if (fifo.Generation() != learned_generation) {
      // Another port: its first message is compared with nothing.
      learned_generation = fifo.Generation();
      learner.Reset();
    }
    LearnMessage(message);
  }
  if (touched.pending) {
    touched.pending = false;
    SelectSlot(document.Table().FindSlot(touched.channel, touched.note, touched.mode));
  }
}

void noteloomFrame::LearnMessage(const MidiMessage& message) {
  const LearnOutcome outcome = learner.LearnMessage(message);
  switch (outcome.kind) {
    case LearnOutcome::Apply:
      ApplyControl(outcome.channel, outcome.note, outcome.mode);
      break;
    case LearnOutcome::NotProcessable:
      EventLog::Error(NotProcessableText(message));
      break;
    case LearnOutcome::Nothing:
      break;
  }
}

void noteloomFrame::ApplyControl(int32_t channel, int32_t note, int32_t mode) {
  if (!ValidateControl(channel, note, mode)) return;
  const int index = document.Table().FindSlot(channel, note, mode);
  if (index >= 0) {
    SelectControl(index, channel, note, mode);
    return;
  }
  AddSlot(channel, note, mode);
}

void noteloomFrame::SelectControl(int index, int32_t channel, int32_t note, int32_t mode) {
  if (learning) {
    touched = TouchedControl{true, channel, note, mode};
    return;
  }
  SelectSlot(index);
}

bool noteloomFrame::ValidateControl(int32_t channel, int32_t note, int32_t mode) {
  const char* error = ControlRangeError(channel, note, mode);
  if (!error) return true;
  wxMessageBox(error, "ERROR", wxOK | wxICON_INFORMATION, nullptr);
  return false;
}

void noteloomFrame::AddSlot(int32_t channel, int32_t note, int32_t mode) {
  const int index = document.Table().AddControl(channel, note, mode);
  if (index < 0) return;  // table full
  InsertGridRow(index);
  SelectControl(index, channel, note, mode);
}

void noteloomFrame::OnSimulateKey(wxCommandEvent& event) {
  DialogSimulateKey dialog(this);
  if (dialog.ShowModal() == wxID_OK) {
    dialog.ReadValues();
    ApplyControl(dialog.channel, dialog.note, SimulatedKeyMode(dialog.message_type));
  }
  FocusGrid();
  event.Skip();
}

// ---- The grid and the detail pane ---------------------------------------------

void noteloomFrame::InsertGridRow(int index) {
  FlagGuard guard(updating_grid);
  grid->InsertRows(index, 1);
  FillGridRow(*grid, index, document.Table()[index]);
  SizeToContents(*grid);
  Layout();
}

void noteloomFrame::RebuildGrid() {
  FlagGuard guard(updating_grid);
  FillGrid(*grid, document.Table());
  Layout();
}

void noteloomFrame::SelectSlot(int index) {
  const MappingTable& table = document.Table();
  if (index < 0 || index >= MappingTable::kCapacity || !table[index].in_use) return;
  grid->SelectRow(index, false);
  grid->MakeCellVisible(index, 0);
  selected_row = index;
  ShowSlotDetails();
}

void noteloomFrame::ShowSlotDetails() {
  if (selected_row < 0 || selected_row >= MappingTable::kCapacity) return;
  const MappingSlot& slot = document.Table()[selected_row];
  channel_value->SetLabel(wxString::Format("%d", slot.channel));
  note_value->SetLabel(wxString::Format("%d", slot.note));
  note_name_value->SetLabel(FormatNoteName(slot.note));
  action_value->SetLabel(slot.action);
  if (slot.kind == ControlKind::Button) {
    blank_panel->Hide();
    if (slot.mode >= MessageMode::PressNote && slot.mode <= MessageMode::ChangeNote) {
      detect_mode_radio->Enable();
      detect_mode_radio->SetSelection(slot.mode);
    } else {
      detect_mode_radio->Disable();
      detect_mode_radio->SetSelection(0);
    }
    detect_mode_panel->Show();
  } else {
    detect_mode_panel->Hide();
    blank_panel->Show();
  }
  set_action_button->Enable(slot.kind != ControlKind::Encoder);
  delete_button->Enable();
  Layout();
}

void noteloomFrame::ClearSlotDetails() {
  channel_value->SetLabel(wxEmptyString);
  note_value->SetLabel(wxEmptyString);
  note_name_value->SetLabel("Note_name");
  action_value->SetLabel(wxEmptyString);
  blank_panel->Hide();
  detect_mode_radio->Enable();
  detect_mode_radio->SetSelection(0);
  detect_mode_panel->Show();
  // With no row they would do nothing.
  set_action_button->Disable();
  delete_button->Disable();
  Layout();
}

void noteloomFrame::OnGridCellLeftClick(wxGridEvent& event) {
  if (!updating_grid) SelectSlot(event.GetRow());
  event.Skip();
}

void noteloomFrame::OnGridSelectCell(wxGridEvent& event) {
  if (!updating_grid) SelectSlot(event.GetRow());
  event.Skip();
}

void noteloomFrame::OnGridCellLeftDClick(wxGridEvent& event) {
  // The first click of the two has selected the row.
  if (!updating_grid && event.GetRow() == selected_row && set_action_button->IsEnabled()) {
    ChooseActionOfSelectedRow();
  }
  event.Skip();
}

void noteloomFrame::OnGridKeyDown(wxKeyEvent& event) {
  // Keys the grid would otherwise take for itself (Enter moves its cursor
  // down) are handled here and go no further.
  switch (event.GetKeyCode()) {
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
      if (event.GetModifiers() == wxMOD_NONE) {
        DeleteSelectedRow();
        return;
      }
      break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      if (event.GetModifiers() == wxMOD_NONE) {
        // As the button: nothing on an encoder row or with no row.
        if (set_action_button->IsEnabled()) ChooseActionOfSelectedRow();
        return;
      }
      break;
    default:
      break;
  }
  event.Skip();
}

void noteloomFrame::OnDeleteClick(wxCommandEvent& event) {
  // The second click of a double-click comes within the system's
  // double-click time; it would delete the row that took the place of the
  // first one.
  const wxLongLong now = wxGetUTCTimeMillis();
  int double_click_ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, this);
  if (double_click_ms <= 0) double_click_ms = 500;
  const bool second_click = last_delete_click != 0 && now - last_delete_click < double_click_ms;
  last_delete_click = now;
  if (second_click) {
    FocusGrid();
  } else {
    DeleteSelectedRow();
  }
  event.Skip();
}

void noteloomFrame::DeleteSelectedRow() {
  if (selected_row != -1 && selected_row < grid->GetNumberRows()) {
    const int row = selected_row;
    {
      FlagGuard guard(updating_grid);
      grid->DeleteRows(row, 1);
    }
    document.Table().RemoveSlot(row);
    if (grid->GetNumberRows() == 0) {
      selected_row = -1;
      ClearSlotDetails();
    } else {
      selected_row = row < grid->GetNumberRows() ? row : row - 1;
      grid->SelectRow(selected_row, false);
      ShowSlotDetails();
    }
  }
  FocusGrid();
}

void noteloomFrame::OnSetActionClick(wxCommandEvent& event) {
  ChooseActionOfSelectedRow();
  event.Skip();
}

void noteloomFrame::ChooseActionOfSelectedRow() {
  if (selected_row == -1) return;
  MappingTable& table = document.Table();
  // The dialog runs its own event loop, in which learning may add rows and
  // re-sort the table: the choice goes to the row that was being edited,
  // wherever it is now.
  const EditedRow edited = RememberEditedRow(table[selected_row]);
  DialogActions dialog(this, catalogue, table[selected_row]);
  if (dialog.ShowModal() == wxID_OK && dialog.ChosenIndex() != -1) {
    const int row = FindEditedRow(table, edited);
    if (row >= 0) {
      if (ApplyChosenAction(table[row], catalogue, dialog.ListedKind(), dialog.ChosenIndex())) {
        table.SetModified(true);
      }
      grid->SetCellValue(row, 2, table[row].action);
      if (row == selected_row) ShowSlotDetails();
    }
  }
  FocusGrid();
}

void noteloomFrame::FocusGrid() {
  if (selected_row >= 0 && selected_row < grid->GetNumberRows()) {
    FlagGuard guard(updating_grid);
    grid->SetGridCursor(selected_row, grid->GetGridCursorCol() < 0 ? 0 : grid->GetGridCursorCol());
    grid->SelectRow(selected_row, false);
  }
  grid->SetFocus();
}

void noteloomFrame::OnDetectModeChanged(wxCommandEvent& event) {
  // The box only shows the selected row's mode: a click on another entry
  // is undone at once, so the dot never claims a mode the row does not have.
  if (selected_row >= 0) {
    ShowSlotDetails();
  } else {
    detect_mode_radio->SetSelection(0);
  }
  event.Skip();
}
