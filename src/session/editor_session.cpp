#include "session/editor_session.h"

#include "platform/event_log.h"
#include "session/action_choice.h"
#include "session/settings.h"
#include "session/texts.h"

#include <wx/filename.h>

namespace {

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

EditorSession::EditorSession(SessionView& view, const MidiFactory& make_midi)
    : view_(view), midi_(make_midi(fifo_)), ports_(*midi_) {
  BuildActionCatalogue(catalogue_);
}

EditorSession::~EditorSession() {
  // The port closes and the library's input thread ends before anything
  // else goes: no message can arrive afterwards.
  midi_->ShutDown();
}

// ---- The timer -----------------------------------------------------------------

void EditorSession::Tick() {
  LearnPendingMessages();
  // About once a second: controllers plugged in or out.
  if (++ticks_since_port_check_ >= kPortCheckTicks) {
    ticks_since_port_check_ = 0;
    CheckPortList();
  }
}

void EditorSession::LearnPendingMessages() {
  if (learning_) return;
  FlagGuard guard(learning_);
  TickReport report;
  const uint64_t dropped = fifo_.TakeDropped();
  dropped_messages_ += dropped;
  report.Dropped(dropped);
  // Another port since the last tick: its first message is compared with
  // nothing.
  if (fifo_.TakeNewGeneration()) learner_.Reset();
  // Only what had come in when the tick began: messages arriving meanwhile
  // wait for the next tick, so a flood cannot hold the window.
  uint32_t count = fifo_.Count();
  MidiMessage message;
  double time = 0.0;
  bool learned_any = false;
  while (count > 0 && fifo_.Pop(message, time)) {
    --count;
    learned_any = true;
    report.Heard(message, LearnMessage(message, time));
  }
  // A program change or channel pressure is told when it came after the
  // last message learned; it never becomes a row.
  MidiMessage two_byte;
  uint32_t position = 0;
  if (fifo_.TakeTwoByteMessage(two_byte, position) &&
      (!learned_any || position >= fifo_.Position())) {
    report.Heard(two_byte, LearnResult{LearnResult::CannotBeMapped});
  }
  if (touched_.pending) {
    touched_.pending = false;
    SelectSlot(Table().FindSlot(touched_.channel, touched_.note, touched_.mode));
  }
  if (!report.Empty()) view_.LearnLineChanged(report.Text());
}

LearnResult EditorSession::LearnMessage(const MidiMessage& message, double time) {
  const LearnOutcome outcome = learner_.LearnMessage(message, time, Table());
  LearnResult result{LearnResult::Remembered, outcome.channel, outcome.note, outcome.mode};
  switch (outcome.kind) {
    case LearnOutcome::Apply: {
      FlagGuard learned(applying_learned_);
      result.kind = Apply(outcome.channel, outcome.note, outcome.mode);
      break;
    }
    case LearnOutcome::NotProcessable:
      EventLog::Error(NotProcessableText(message));
      result.kind = LearnResult::CannotBeMapped;
      break;
    case LearnOutcome::FineValue:
      result.kind = LearnResult::FineValue;
      break;
    case LearnOutcome::PadPressure:
      result.kind = LearnResult::PadPressure;
      break;
    case LearnOutcome::Nothing:
      break;
  }
  return result;
}

// ---- Controls entering the table ---------------------------------------------------

void EditorSession::ApplyControl(int32_t channel, int32_t note, MessageMode mode) {
  if (Apply(channel, note, mode) == LearnResult::TableFull) {
    const LearnResult full{LearnResult::TableFull, channel, note, mode};
    view_.LearnLineChanged(LearnResultText(MidiMessage{}, full));
  }
}

LearnResult::Kind EditorSession::Apply(int32_t channel, int32_t note, MessageMode mode) {
  if (!ValidateControl(channel, note, mode)) return LearnResult::OutOfRange;
  const int index = Table().FindSlot(channel, note, mode);
  if (index >= 0) {
    SelectControl(index, channel, note, mode);
    return LearnResult::Selected;
  }
  if (Table().FirstFreeSlot() < 0) return LearnResult::TableFull;
  AddSlot(channel, note, mode);
  return LearnResult::Added;
}

bool EditorSession::ValidateControl(int32_t channel, int32_t note, MessageMode mode) {
  const char* error = ControlRangeError(channel, note, mode);
  if (!error) return true;
  view_.ShowNotice(Notice{Notice::Error, kRangeErrorCaption, error, wxString()});
  return false;
}

void EditorSession::AddSlot(int32_t channel, int32_t note, MessageMode mode) {
  const MappingSlot row = NewControlRow(channel, note, mode);
  const int index = Table().PlaceOf(row);
  if (index < 0) return;  // table full
  EditStep step = AddStep(index, row);
  step.selected_before = selected_row_;
  step.selected_after = index;
  step.learned = applying_learned_;
  if (!document_.Edit(step)) return;
  // The rows from index on moved down by one; so did the selected one.
  if (selected_row_ >= index) ++selected_row_;
  view_.RowInserted(index);
  HistoryMoved();
  SelectControl(index, channel, note, mode);
}

void EditorSession::SelectControl(int index, int32_t channel, int32_t note, MessageMode mode) {
  // The selection stays on the row the open chooser edits.
  if (choosing_action_) return;
  if (learning_) {
    touched_ = TouchedControl{true, channel, note, mode};
    return;
  }
  SelectSlot(index);
}

void EditorSession::SimulateKey() {
  int32_t channel = 0;
  int32_t note = 0;
  MessageMode mode = MessageMode::PressNote;
  if (view_.AskControl(channel, note, mode)) ApplyControl(channel, note, mode);
}

// ---- The rows --------------------------------------------------------------------

void EditorSession::SelectSlot(int index) {
  if (index < 0 || index >= MappingTable::kCapacity || !Table()[index].in_use) return;
  selected_row_ = index;
  view_.SelectionChanged(index);
}

void EditorSession::DeleteSelectedRow() {
  const int row = selected_row_;
  if (row < 0 || row >= MappingTable::kCapacity || !Table()[row].in_use) return;
  // Its neighbour is selected after it: the row that moves up into its
  // place, or the one before it at the end of the table.
  const int used = Table().UsedCount() - 1;
  EditStep step = DeleteStep(row, Table()[row]);
  step.selected_before = row;
  step.selected_after = used == 0 ? -1 : (row < used ? row : row - 1);
  if (!document_.Edit(step)) return;
  view_.RowRemoved(row);
  selected_row_ = step.selected_after;
  HistoryMoved();
  view_.SelectionChanged(selected_row_);
}

void EditorSession::SetActionOfSelectedRow() {
  if (selected_row_ < 0) return;
  // The chooser runs its own event loop, in which learning may add rows
  // and re-sort the table.
  const EditedRow edited = RememberEditedRow(Table()[selected_row_]);
  ActionChoice choice;
  {
    FlagGuard choosing(choosing_action_);
    if (!view_.AskAction(Table()[selected_row_], choice)) return;
  }
  const int row = FindEditedRow(Table(), edited);
  if (row < 0) return;
  MappingSlot changed = Table()[row];
  if (ApplyChosenAction(changed, catalogue_, choice.listed_kind, choice.index)) {
    EditStep step = SetActionStep(row, Table()[row], changed);
    step.selected_before = selected_row_;
    step.selected_after = selected_row_;
    if (document_.Edit(step)) HistoryMoved();
  }
  view_.RowChanged(row);
}

// ---- Undo and Redo ------------------------------------------------------------------

void EditorSession::HistoryMoved() { view_.HistoryChanged(); }

void EditorSession::Undo() {
  const EditStep* step = document_.Undo();
  if (!step) return;
  ShowStep(*step, true);
  StepDone(*step, step->selected_before);
}

void EditorSession::Redo() {
  const EditStep* step = document_.Redo();
  if (!step) return;
  ShowStep(*step, false);
  StepDone(*step, step->selected_after);
}

void EditorSession::ShowStep(const EditStep& step, bool taken_back) {
  const size_t count = step.rows.size();
  for (size_t n = 0; n < count; ++n) {
    const RowChange& change = step.rows[taken_back ? count - 1 - n : n];
    const MappingSlot& from = taken_back ? change.after : change.before;
    const MappingSlot& to = taken_back ? change.before : change.after;
    switch (EditOf(from, to)) {
      case RowEdit::Insert:
        view_.RowInserted(change.index);
        break;
      case RowEdit::Erase:
        view_.RowRemoved(change.index);
        break;
      case RowEdit::Replace:
        view_.RowChanged(change.index);
        break;
      case RowEdit::None:
        break;
    }
  }
}

void EditorSession::StepDone(const EditStep& step, int32_t selected) {
  // Their next jitter message would learn the controls again, and wipe out
  // the steps that could be done again.
  if (step.learned) {
    for (const RowChange& change : step.rows) {
      const MappingSlot& row = ChangedRow(change);
      learner_.Forget(row.channel, row.note);
    }
  }
  const bool row_there =
      selected >= 0 && selected < MappingTable::kCapacity && Table()[selected].in_use;
  selected_row_ = row_there ? selected : -1;
  HistoryMoved();
  view_.SelectionChanged(selected_row_);
}

void EditorSession::TakeRows(const MappingTable& rows, bool changed) {
  document_.TakeRows(rows, changed);
  RowsReplaced();
}

// ---- The document ------------------------------------------------------------------

void EditorSession::RowsReplaced(int32_t selected) {
  selected_row_ = selected >= 0 && selected < MappingTable::kCapacity && Table()[selected].in_use
                      ? selected
                      : -1;
  learner_.Reset();
  fifo_.Clear();
  view_.TableReset();
  view_.SelectionChanged(selected_row_);
  view_.HistoryChanged();
  // What was heard belonged to the rows set aside.
  view_.LearnLineChanged(wxString());
}

void EditorSession::ResetTable() {
  document_.New();
  view_.FileChanged(document_.Path());
  RowsReplaced();
}

void EditorSession::New() {
  if (MaySetDocumentAside()) ResetTable();
}

bool EditorSession::Open() {
  if (!MaySetDocumentAside()) return false;
  wxString path = PromptFolder();
  return view_.AskFileToOpen(path) && LoadMappingFile(path);
}

bool EditorSession::OpenFile(const wxString& path) {
  return MaySetDocumentAside() && LoadMappingFile(path);
}

bool EditorSession::LoadMappingFile(const wxString& path) {
  // A file that does not load leaves the document and what shows it as
  // they were.
  const DocumentLoad load = document_.Load(path);
  if (!load.parse.ok) {
    view_.ShowNotice(
        Notice{Notice::Error, kLoadErrorCaption, kLoadErrorText, LoadFailureReason(load.parse)});
    // Offered again, a file that is gone would only fail again.
    if (!wxFileName::Exists(path) && recent_.Remove(path)) RecentChanged();
    return false;
  }
  if (recent_.Add(document_.Path())) RecentChanged();
  view_.FileChanged(document_.Path());
  RowsReplaced(0);
  if (load.stats.dropped > 0) {
    view_.ShowNotice(
        Notice{Notice::Warning, kRowsNotLoadedCaption, RowsNotLoadedText(load.stats), wxString()});
  }
  return true;
}

bool EditorSession::Save() {
  return document_.Path().empty() ? SaveFileAs() : SaveToCurrentFile();
}

bool EditorSession::SaveFileAs() {
  wxString path = PromptFolder();
  if (!view_.AskFileToSave(path)) return false;
  // The file prompt itself asked before accepting an existing file.
  return SaveTo(path, true);
}

bool EditorSession::SaveToCurrentFile() {
  return SaveTo(document_.Path(), document_.MayOverwrite());
}

bool EditorSession::SaveTo(const wxString& path, bool confirmed) {
  const SavePlan plan = document_.PlanSave(path, confirmed);
  if (plan.ask) {
    // "No" is the default: Enter keeps the file that is there.
    Question question{kOverwriteCaption, kOverwriteText, wxString(), false, true};
    if (plan.loss.Any()) question.detail = FileLossText(plan.loss.stats);
    if (view_.Ask(question) != Answer::Yes) return false;
  }
  return SaveMappingFile(plan);
}

bool EditorSession::SaveMappingFile(const SavePlan& plan) {
  const MappingSave save = document_.Save(plan);
  if (!save.ok) {
    view_.ShowNotice(
        Notice{Notice::Error, kSaveErrorCaption, kSaveErrorText, SaveFailureReason(save)});
    return false;
  }
  if (recent_.Add(document_.Path())) RecentChanged();
  view_.FileChanged(document_.Path());
  view_.HistoryChanged();
  return true;
}

bool EditorSession::MaySetDocumentAside() {
  if (!document_.NeedsAskingBeforeSettingAside()) return true;
  switch (view_.Ask(Question{kUnsavedCaption, kUnsavedText, wxString(), true, false})) {
    case Answer::Yes:
      // Saved as "Save" does; the command goes on only when the file was
      // written.
      return Save();
    case Answer::No:
      return true;
    case Answer::Cancel:
      break;
  }
  return false;
}

// ---- Recent files and the file prompts' folder -----------------------------------

void EditorSession::KeepSettingsIn(Settings* settings) {
  settings_ = settings;
  if (settings_) recent_.Assign(settings_->RecentFiles());
  view_.RecentFilesChanged();
}

void EditorSession::RecentChanged() {
  if (settings_) settings_->SetRecentFiles(recent_.Paths());
  view_.RecentFilesChanged();
}

void EditorSession::OpenRecent(int index) {
  if (index < 0 || static_cast<size_t>(index) >= recent_.Paths().size()) return;
  // Saving on "Yes" to the unsaved-changes question reorders the list.
  const wxString path = recent_.Paths()[index];
  OpenFile(path);
}

void EditorSession::ClearRecent() {
  if (recent_.Clear()) RecentChanged();
}

wxString EditorSession::PromptFolder() const {
  for (const wxString& file : {document_.Path(), recent_.Newest()}) {
    if (file.empty()) continue;
    const wxString folder = wxFileName(file).GetPath();
    if (!folder.empty() && wxFileName::DirExists(folder)) return folder;
  }
  return documents_folder_;
}

// ---- The MIDI ports --------------------------------------------------------------

void EditorSession::Activate() {
  if (ports_.Activate()) RefreshPorts();
}

void EditorSession::RefreshMidi() {
  // A server may have come up or gone away, and a JACK client whose server
  // has stopped goes on listing the old ports. The open port closes with
  // the old back end.
  ports_.Restart();
  RefreshPorts();
}

void EditorSession::RefreshPorts() {
  FlagGuard guard(changing_ports_);
  const int32_t count = ports_.Refresh();
  ShowPorts();
  if (count > 0) OpenSelectedPort();
}

void EditorSession::ChoosePort(int32_t item) {
  ports_.Choose(item);
  OpenSelectedPort();
}

void EditorSession::OpenSelectedPort() {
  FlagGuard guard(changing_ports_);
  const PortReport report = ports_.OpenSelected();
  if (report.selection_changed) ShowPorts();
  if (!report.failed) return;
  if (report.opening) {
    view_.ShowNotice(Notice{Notice::Error, kPortOpenErrorCaption,
                            PortOpenErrorText(report.port, report.reason), wxString()});
  } else {
    view_.ShowNotice(Notice{Notice::Error, kPortCloseErrorCaption,
                            PortCloseErrorText(report.port, report.reason), wxString()});
  }
}

void EditorSession::CheckPortList() {
  // Before the first activation there is no back end yet; without one there
  // is nothing to ask ("Refresh Midi" starts the back ends afresh).
  if (changing_ports_ || !ports_.CanCheck()) return;
  FlagGuard guard(changing_ports_);
  const PortListUpdate update = ports_.Check();
  if (!update.rebuild) return;
  ShowPorts();
  // With no item selected the open port closes; with the preselected one it
  // opens. A port that stays open is not touched.
  if (update.port != PortListUpdate::Untouched) OpenSelectedPort();
}

void EditorSession::ShowPorts() { view_.PortsChanged(ports_.Ports(), ports_.Selection()); }
