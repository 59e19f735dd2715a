#include "app/noteloom_frame.h"

#include "app/event_log.h"
#include "file/mapping_reader.h"
#include "file/mapping_writer.h"
#include "midi/port_watch.h"
#include "noteloom_icon_png.h"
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
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/msgdlg.h>

#include <pugixml.hpp>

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

wxIcon ProgramIcon() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream png(kNoteloomIconPng, sizeof kNoteloomIconPng);
  const wxImage image(png, wxBITMAP_TYPE_PNG);
  wxIcon icon;
  if (image.IsOk()) icon.CopyFromBitmap(wxBitmap(image));
  return icon;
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
  current_file.clear();
  overwrite_confirmed = false;
  selected_row = -1;

  // The MIDI back end is started by the window's first activation, which
  // also lists the ports and opens one: trying the back ends takes a while
  // (a MIDI server that is not running is waited for), and the window shows
  // sooner without it. Without any working back end the window opens all the
  // same, and its port choice says "No midi".

  SetIcon(ProgramIcon());
  BuildActionCatalogue(catalogue);
  ResetTable();
  RebuildGrid();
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
  SetCurrentFile(wxEmptyString);
  overwrite_confirmed = true;
  selected_row = -1;
  table.Clear();
  learner.Reset();
  fifo.Clear();
}

void noteloomFrame::SetCurrentFile(const wxString& path) {
  current_file = path;
  status_bar->SetStatusText(current_file, 0);
}

void noteloomFrame::OnLoad(wxCommandEvent& event) {
  if (MaySetDocumentAside()) {
    wxFileDialog dialog(this, "Choose a file", wxGetCwd(), wxEmptyString, kFileWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR | wxFD_PREVIEW);
    if (dialog.ShowModal() == wxID_OK) LoadMappingFile(ChosenPath(dialog));
  }
  event.Skip();
}

bool noteloomFrame::LoadMappingFile(const wxString& path) {
  // A file that does not load leaves the table, the grid and the current
  // file (and so the status bar) as they were.
  pugi::xml_document doc;
  const MappingParse parse = ParseMappingFile(path, doc);
  if (!parse.ok) {
    wxMessageDialog box(nullptr, kLoadErrorText, kLoadErrorCaption, wxOK | wxICON_INFORMATION);
    box.SetExtendedMessage(LoadFailureReason(parse));
    box.ShowModal();
    return false;
  }
  ResetTable();
  SetCurrentFile(path);
  const MappingReadStats stats = ReadMappingDocument(doc, table);
  RebuildGrid();
  if (stats.dropped > 0) {
    // The file holds more than the table: saving over it would lose rows,
    // so the first save onto it asks first.
    overwrite_confirmed = false;
    wxMessageDialog box(this, RowsNotLoadedText(stats), kRowsNotLoadedCaption,
                        wxOK | wxICON_WARNING);
    box.ShowModal();
  }
  return true;
}

void noteloomFrame::OnSave(wxCommandEvent& event) {
  if (current_file.empty()) {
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
  SetCurrentFile(ChosenPath(dialog));
  // The dialog itself asked before accepting an existing file.
  overwrite_confirmed = true;
  return SaveToCurrentFile();
}

bool noteloomFrame::SaveToCurrentFile() {
  const wxString completed = CompleteExtension(current_file);
  if (completed != current_file) {
    // Nobody has agreed to overwrite a file of the lengthened name yet.
    SetCurrentFile(completed);
    overwrite_confirmed = false;
  }
  if (!overwrite_confirmed && wxFileExists(current_file)) {
    wxMessageDialog question(this, "File exists over write?", "File already exists",
                             wxYES_NO | wxICON_QUESTION);
    if (question.ShowModal() != wxID_YES) return false;
  }
  overwrite_confirmed = true;
  return SaveMappingFile();
}

bool noteloomFrame::SaveMappingFile() {
  const MappingSave save = ::SaveMappingFile(table, current_file);
  if (!save.ok) {
    wxMessageDialog box(nullptr, kSaveErrorText, kSaveErrorCaption, wxOK | wxICON_INFORMATION);
    box.SetExtendedMessage(SaveFailureReason(save));
    box.ShowModal();
    return false;
  }
  table.SetModified(false);
  return true;
}

bool noteloomFrame::MaySetDocumentAside() {
  if (!table.IsModified()) return true;
  wxMessageDialog question(this, kUnsavedText, kUnsavedCaption,
                           wxYES_NO | wxCANCEL | wxICON_QUESTION);
  switch (question.ShowModal()) {
    case wxID_YES:
      // Saved as "Save" does; the command goes on only when the file was
      // written.
      return current_file.empty() ? SaveFileAs() : SaveToCurrentFile();
    case wxID_NO:
      return true;
    default:
      return false;
  }
}

// ---- Controls entering the table ----------------------------------------------

void noteloomFrame::OnTimer(wxTimerEvent& event) {
  LearnPendingMessages();
  // About once a second: controllers plugged in or out.
  if (++ticks_since_port_check >= kPortCheckTicks) {
    ticks_since_port_check = 0;
    CheckPortList();
  }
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
    SelectSlot(table.FindSlot(touched.channel, touched.note, touched.mode));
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
  const int index = table.FindSlot(channel, note, mode);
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
  const int index = table.AddControl(channel, note, mode);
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
  event.Skip();
}

// ---- The grid and the detail pane ---------------------------------------------

void noteloomFrame::InsertGridRow(int index) {
  FlagGuard guard(updating_grid);
  grid->InsertRows(index, 1);
  FillGridRow(*grid, index, table[index]);
  SizeToContents(*grid);
  Layout();
}

void noteloomFrame::RebuildGrid() {
  FlagGuard guard(updating_grid);
  FillGrid(*grid, table);
  Layout();
}

void noteloomFrame::SelectSlot(int index) {
  if (index < 0 || index >= MappingTable::kCapacity || !table[index].in_use) return;
  grid->SelectRow(index, false);
  grid->MakeCellVisible(index, 0);
  selected_row = index;
  ShowSlotDetails();
}

void noteloomFrame::ShowSlotDetails() {
  if (selected_row < 0 || selected_row >= MappingTable::kCapacity) return;
  const MappingSlot& slot = table[selected_row];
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

void noteloomFrame::OnDeleteClick(wxCommandEvent& event) {
  // The last remaining row stays: it goes with "New" or another file.
  if (grid->GetNumberRows() >= 2 && selected_row != -1) {
    const int row = selected_row;
    {
      FlagGuard guard(updating_grid);
      grid->DeleteRows(row, 1);
    }
    table.RemoveSlot(row);
    selected_row = row;
    if (selected_row >= grid->GetNumberRows()) --selected_row;
    grid->SelectRow(selected_row, false);
    ShowSlotDetails();
  }
  event.Skip();
}

void noteloomFrame::OnSetActionClick(wxCommandEvent& event) {
  if (selected_row != -1) {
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
  }
  event.Skip();
}

void noteloomFrame::OnDetectModeChanged(wxCommandEvent& event) {
  // The box only shows the selected row's mode; a choice made here is kept
  // nowhere.
  event.Skip();
}
