#include "session/editor_session.h"

#include "file/row_clipboard.h"
#include "session/bank.h"
#include "session/encoder_edit.h"
#include "session/profile_import.h"
#include "session/save_name.h"

#include <algorithm>

#include "platform/event_log.h"
#include "session/action_choice.h"
#include "session/settings.h"
#include "session/slot_view.h"
#include "session/step_lines.h"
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
  if (fifo_.TakeNewGeneration()) {
    learner_.Reset();
    last_heard_channel_ = -1;
  }
  // Only what had come in when the tick began: messages arriving meanwhile
  // wait for the next tick, so a flood cannot hold the window.
  uint32_t count = fifo_.Count();
  MidiMessage message;
  double time = 0.0;
  bool learned_any = false;
  while (count > 0 && fifo_.Pop(message, time)) {
    --count;
    if (malformed_.Take(message)) {
      report.Malformed();
      continue;
    }
    learned_any = true;
    // Channel messages only: a system message's low bits are no channel.
    if (message.type >= kNoteOff && message.type < kSystemMessage) last_heard_channel_ = message.channel;
    report.Heard(message, LearnMessage(message, time));
  }
  // A program change or channel pressure is told when it came after the
  // last message learned; it never becomes a row.
  MidiMessage two_byte;
  uint32_t position = 0;
  if (fifo_.TakeTwoByteMessage(two_byte, position) &&
      (!learned_any || position >= fifo_.Position())) {
    if (malformed_.Take(two_byte)) {
      report.Malformed();
    } else {
      report.Heard(two_byte, LearnResult{LearnResult::CannotBeMapped});
    }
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
      encoder_was_fader_ = false;
      result.kind = Apply(outcome.channel, outcome.note, outcome.mode);
      result.was_fader = encoder_was_fader_;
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
    // A jittering control must not break a bank the user selected.
    if (selection_.Count() <= 1) SelectControl(index, channel, note, mode);
    return LearnResult::Selected;
  }
  if (applying_learned_ && !learn_new_controls_) return LearnResult::NotLearned;
  if (Table().FirstFreeSlot() < 0) return LearnResult::TableFull;
  if (mode == MessageMode::Encoder) return AddEncoderPair(channel, note) ? LearnResult::Added : LearnResult::TableFull;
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
  MappingSlot row = NewControlRow(channel, note, mode);
  const int index = Table().PlaceOf(row);
  if (index < 0) return;  // table full
  row.learned = applying_learned_;
  EditStep step = AddStep(index, row);
  if (learn_in_series_) {
    // Bound to the action after the last one bound to a row of its kind;
    // past the end of a series, or with none yet, the row keeps its kind's
    // default and waits to be bound.
    const wxString next = SeriesNext(row.kind);
    if (!next.empty()) {
      SetRowAction(row, next);
      row.bound = true;
      step.rows.front().after = row;
      step.series = {true, row.kind, LastBound(row.kind), next};
    }
  }
  step.selected_before = selection_.Cursor();
  step.selected_after = index;
  step.learned = applying_learned_;
  // The rows from index on move down by one; so do the selected ones.
  if (!CommitShown(step)) return;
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
  selection_.SelectOne(index);
  view_.SelectionChanged(index);
}

void EditorSession::DeleteSelectedRow() {
  const int row = selection_.Cursor();
  if (row < 0 || row >= MappingTable::kCapacity || !Table()[row].in_use) return;
  // Its neighbour is selected after it: the row that moves up into its
  // place, or the one before it at the end of the table.
  const int used = Table().UsedCount() - 1;
  EditStep step = DeleteStep(row, Table()[row]);
  step.selected_before = row;
  step.selected_after = used == 0 ? -1 : (row < used ? row : row - 1);
  if (!CommitShown(step)) return;
  SelectOne(step.selected_after);
  view_.LearnLineChanged(DeletedLine(step));
}

void EditorSession::SetActionOfSelectedRow() {
  if (selection_.Cursor() < 0) return;
  // The chooser runs its own event loop, in which learning may add rows
  // and re-sort the table.
  const EditedRow edited = RememberEditedRow(Table()[selection_.Cursor()]);
  ActionChoice choice;
  {
    FlagGuard choosing(choosing_action_);
    if (!view_.AskAction(Table()[selection_.Cursor()], choice)) return;
  }
  const int row = FindEditedRow(Table(), edited);
  if (row < 0) return;
  MappingSlot changed = Table()[row];
  // The untouched chooser changes nothing, but on a fader never bound:
  // there it binds what it shows, FADER_MASTER, as the user's own choice
  // that is no step of a series. A stray Enter on a button must never bind
  // BUTTON_DBO, which acts live.
  if (choice.untouched && !(changed.kind == ControlKind::Fader && !changed.bound)) return;
  const bool new_action = ApplyChosenAction(changed, catalogue_, choice.listed_kind, choice.index);
  // An encoder's other row takes the opposite, bound or not.
  std::vector<RowChange> opposite;
  const wxArrayString* list = ActionListForKind(catalogue_, choice.listed_kind);
  const bool chosen = list && choice.index >= 0 && static_cast<size_t>(choice.index) < list->size();
  if (chosen && changed.kind == choice.listed_kind) AppendOpposite(Table(), row, changed, opposite);
  const bool partner = !opposite.empty() &&
                       (opposite.front().before.action != opposite.front().after.action || !opposite.front().before.bound);
  wxString line;
  if (changed.kind == choice.listed_kind && (new_action || !changed.bound || partner)) {
    changed.bound = true;
    EditStep step = SetActionStep(row, Table()[row], changed);
    if (partner) step.rows.push_back(opposite.front());
    step.selected_before = selection_.Cursor();
    step.selected_after = selection_.Cursor();
    if (!choice.untouched) step.series = {true, changed.kind, LastBound(changed.kind), changed.action};
    if (Commit(step)) {
      HistoryMoved();
      if (partner) {
        view_.RowChanged(opposite.front().index);
        line = EncoderBindingText(changed, opposite.front().after);
      }
    }
  }
  view_.RowChanged(row);
  view_.LearnLineChanged(line.empty() ? BoundLine(Table()[row]) : line);
}

// ---- Several rows -------------------------------------------------------------------

void EditorSession::SelectOne(int index) {
  const bool row_there = index >= 0 && index < MappingTable::kCapacity && Table()[index].in_use;
  selection_.SelectOne(row_there ? index : -1);
  view_.SelectionChanged(selection_.Cursor());
}

void EditorSession::SelectRows(const std::vector<int>& rows) {
  std::vector<int> there;
  for (int index : rows) {
    if (index >= 0 && index < MappingTable::kCapacity && Table()[index].in_use) there.push_back(index);
  }
  selection_.SelectRows(there);
  view_.SelectionChanged(selection_.Cursor());
}

std::vector<int> EditorSession::SelectedRows() const { return selection_.Rows(); }

int EditorSession::SelectedCount() const { return selection_.Count(); }

bool EditorSession::IsSelected(int index) const { return selection_.Has(index); }

void EditorSession::ExtendSelection(int index) {
  const int used = Table().UsedCount();
  if (used == 0) return;
  index = std::clamp(index, 0, used - 1);
  if (selection_.Cursor() < 0) {
    SelectSlot(index);
    return;
  }
  selection_.Extend(index);
  view_.SelectionChanged(selection_.Cursor());
}

void EditorSession::ToggleSelected(int index) {
  if (index < 0 || index >= MappingTable::kCapacity || !Table()[index].in_use) return;
  if (selection_.Cursor() < 0) {
    SelectSlot(index);
    return;
  }
  if (selection_.Toggle(index)) view_.SelectionChanged(selection_.Cursor());
}

void EditorSession::SelectAll() {
  const int used = Table().UsedCount();
  if (used == 0) return;
  selection_.All(used);
  view_.SelectionChanged(selection_.Cursor());
}

std::vector<int> EditorSession::UnboundRows() const {
  std::vector<int> rows;
  for (int i = 0; i < MappingTable::kCapacity && Table()[i].in_use; ++i) {
    if (!Table()[i].bound) rows.push_back(i);
  }
  return rows;
}

void EditorSession::SelectUnbound() {
  const std::vector<int> rows = UnboundRows();
  if (!rows.empty()) SelectRows(rows);
}

void EditorSession::SetActionOfSelectedRows() {
  if (SelectedCount() <= 1) {
    SetActionOfSelectedRow();
    return;
  }
  const MappingSlot& cursor = Table()[selection_.Cursor()];
  if (cursor.kind == ControlKind::Encoder) return SetActionOfEncoderRows();
  // The rows the chooser's list is for: those of the cursor row's kind.
  int of_kind = 0;
  int first = -1;
  for (int index : SelectedRows()) {
    if (Table()[index].kind != cursor.kind) continue;
    ++of_kind;
    if (first < 0) first = index;
  }
  ActionChoice choice;
  {
    // Learning goes on meanwhile: new rows are added (the selection moves
    // with the rows), the selection stays.
    FlagGuard choosing(choosing_action_);
    const bool faders = cursor.kind == ControlKind::Fader;
    const wxString title =
        wxString::Format("%d %s from %s", of_kind,
                         faders ? (of_kind == 1 ? "fader" : "faders") : (of_kind == 1 ? "button" : "buttons"),
                         FormatChannelNote(Table()[first].channel, Table()[first].note));
    // A bank keeps the rule: the untouched chooser changes nothing.
    if (!view_.AskBankAction(cursor, title, choice) || choice.untouched) return;
  }
  const wxArrayString* list = ActionListForKind(catalogue_, choice.listed_kind);
  if (!list || choice.index < 0 || static_cast<size_t>(choice.index) >= list->size()) return;
  const BankBinding binding = BindBank(Table(), SelectedRows(), choice.listed_kind, (*list)[choice.index]);
  if (!binding.rows.empty()) {
    EditStep step;
    step.kind = EditStep::SetAction;
    for (const auto& [index, row] : binding.rows) step.rows.push_back(RowChange{index, Table()[index], row});
    step.selected_before = step.selected_after = selection_.Cursor();
    if (!binding.last.empty()) {
      step.series = {true, choice.listed_kind, LastBound(choice.listed_kind), binding.last};
    }
    CommitShown(step);
  }
  view_.LearnLineChanged(BankLine(binding, choice.listed_kind));
  view_.SelectionChanged(selection_.Cursor());
}

void EditorSession::DeleteSelectedRows() {
  if (SelectedCount() <= 1) {
    DeleteSelectedRow();
    return;
  }
  const std::vector<int> rows = SelectedRows();
  EditStep step;
  step.kind = EditStep::Delete;
  // From the last row up, so that each index is still the row's own.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) step.rows.push_back(RowChange{*it, Table()[*it], MappingSlot{}});
  const int left = Table().UsedCount() - static_cast<int>(rows.size());
  step.selected_before = selection_.Cursor();
  step.selected_after = left == 0 ? -1 : std::min(rows.front(), left - 1);
  if (!CommitShown(step)) return;
  SelectOne(step.selected_after);
  view_.LearnLineChanged(DeletedLine(step));
}

wxString EditorSession::CopySelectedRows() const {
  const std::string text = RowsToClipboardText(Table(), SelectedRows());
  return wxString::FromUTF8(text.data(), text.size());
}

wxString EditorSession::CutSelectedRows() {
  const wxString text = CopySelectedRows();
  if (!text.empty()) DeleteSelectedRows();
  return text;
}

void EditorSession::Paste(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  const ClipboardRows read = ReadClipboardText(std::string(utf8.data(), utf8.length()));
  if (!read.ok) {
    view_.LearnLineChanged("Nothing pasted: " + wxString::FromUTF8(read.error.c_str()));
    return;
  }
  // Worked out on a copy: each change's index is the row's place at the
  // moment it is applied.
  MappingTable after = Table();
  EditStep step;
  step.kind = EditStep::Paste;
  int replaced = 0;
  int left_out = 0;
  for (const MappingSlot& pasted : read.rows) {
    MappingSlot row = pasted;
    row.in_use = true;
    row.bound = true;
    const int known = after.FindRow(row);
    if (known >= 0) {
      ++replaced;
      step.rows.push_back(RowChange{known, after[known], row});
      after[known] = row;
      continue;
    }
    const int index = after.PlaceOf(row);
    if (index < 0 || !after.InsertSlot(index, row)) {
      ++left_out;
      continue;
    }
    step.rows.push_back(RowChange{index, MappingSlot{}, row});
  }
  const int added = static_cast<int>(step.rows.size()) - replaced;
  wxString note = wxString::Format("%d %s pasted", added + replaced, added + replaced == 1 ? "row" : "rows");
  if (replaced > 0) note += wxString::Format(", %d replaced", replaced);
  if (left_out > 0) note += wxString::Format(", %d left out (table full)", left_out);
  if (!step.rows.empty()) {
    step.selected_before = selection_.Cursor();
    if (!CommitShown(step)) return;
    std::vector<int> rows;
    for (const MappingSlot& row : read.rows) {
      const int index = Table().FindRow(row);
      if (index >= 0) rows.push_back(index);
    }
    SelectRows(rows);
  }
  view_.LearnLineChanged(note);
}

// ---- Controller profiles ------------------------------------------------------------

void EditorSession::ImportProfile() {
  wxString path;
  if (view_.AskProfile(path)) ImportProfileFile(path);
}

bool EditorSession::ImportProfileFile(const wxString& path) {
  const ProfileRead read = ReadInputProfile(path);
  wxString refusal;
  if (!read.ok) {
    refusal = ProfileRefusalReason(read);
  } else if (!read.profile.IsMidi()) {
    refusal = wxString::FromUTF8(NotMidiReason(read.profile).c_str());
  }
  if (!refusal.empty()) {
    view_.ShowNotice(Notice{Notice::Error, kImportErrorCaption, kImportErrorText, refusal});
    return false;
  }
  // The series moves on with each row that takes an action from it.
  wxString last[2] = {last_bound_[0], last_bound_[1]};
  const auto next_action = [&](ControlKind kind) -> wxString {
    if (!learn_in_series_ || (kind != ControlKind::Button && kind != ControlKind::Fader)) return {};
    wxString& of_kind = last[kind == ControlKind::Fader ? 1 : 0];
    if (of_kind.empty()) return {};
    const wxString next = NextInSeries(of_kind);
    if (!next.empty()) of_kind = next;
    return next;
  };
  ProfileImport plan = PlanProfileImport(read.profile, -1, Table(), next_action);
  if (plan.needs_channel) {
    int32_t channel = 0;
    if (!view_.AskMidiChannel(channel)) return false;
    // Learning may have added rows while the question was open.
    last[0] = last_bound_[0];
    last[1] = last_bound_[1];
    plan = PlanProfileImport(read.profile, channel, Table(), next_action);
  }
  if (!plan.refusal.empty()) {
    view_.ShowNotice(
        Notice{Notice::Error, kImportErrorCaption, kImportErrorText, wxString::FromUTF8(plan.refusal.c_str())});
    return false;
  }
  // Too big for the table, over several channels: which one to take.
  const ProfileChannels channels = ChannelsOfProfile(read.profile);
  if (AsksForChannel(channels, plan)) {
    int chosen = PreselectedChannelEntry(channels, midi_->IsOpen() ? last_heard_channel_ : -1);
    if (!view_.AskProfileChannel(ChannelEntries(channels), chosen)) return false;
    if (chosen < 0 || chosen > static_cast<int>(channels.channels.size())) return false;
    if (chosen < static_cast<int>(channels.channels.size())) {
      last[0] = last_bound_[0];
      last[1] = last_bound_[1];
      plan = PlanProfileImport(read.profile, -1, Table(), next_action, channels.channels[chosen].channel);
    } else {
      // "All channels": what fits, planned again beside what learning may
      // have added meanwhile.
      last[0] = last_bound_[0];
      last[1] = last_bound_[1];
      plan = PlanProfileImport(read.profile, -1, Table(), next_action);
    }
  }
  // Worked out on a copy: each change's index is the row's place at the
  // moment it is applied.
  MappingTable after = Table();
  EditStep step;
  step.kind = EditStep::Import;
  step.name = read.profile.DisplayName();
  for (const ImportedRow& imported : plan.rows) {
    MappingSlot row = imported.row;
    row.in_use = true;
    row.bound = imported.from_series;
    row.name = wxString::FromUTF8(imported.name.c_str());
    const int index = after.PlaceOf(row);
    if (index < 0 || !after.InsertSlot(index, row)) continue;
    step.rows.push_back(RowChange{index, MappingSlot{}, row});
  }
  if (learn_in_series_) {
    for (ControlKind kind : {ControlKind::Button, ControlKind::Fader}) {
      const wxString& now = last[kind == ControlKind::Fader ? 1 : 0];
      if (now != LastBound(kind)) step.series = {true, kind, LastBound(kind), now};
    }
  }
  if (!step.rows.empty()) {
    step.selected_before = selection_.Cursor();
    if (!CommitShown(step)) return false;
    imported_profile_ = read.profile.DisplayName();
    std::vector<int> rows;
    for (const RowChange& change : step.rows) {
      const int index = Table().FindRow(change.after);
      if (index >= 0) rows.push_back(index);
    }
    SelectRows(rows);
  }
  view_.LearnLineChanged(ImportLine(plan.counts));
  return !step.rows.empty();
}

// ---- Learning new controls ---------------------------------------------------------

void EditorSession::SetLearnNewControls(bool on) {
  learn_new_controls_ = on;
  view_.SelectionChanged(selection_.Cursor());
}

// ---- Learning in series ------------------------------------------------------------

void EditorSession::SetLearnInSeries(bool on) {
  learn_in_series_ = on;
  view_.SelectionChanged(selection_.Cursor());
}

const wxString& EditorSession::LastBound(ControlKind kind) const {
  static const wxString kNone;
  return kind == ControlKind::Button ? last_bound_[0] : kind == ControlKind::Fader ? last_bound_[1] : kNone;
}

void EditorSession::SetLastBound(ControlKind kind, const wxString& action) {
  if (kind == ControlKind::Button) last_bound_[0] = action;
  if (kind == ControlKind::Fader) last_bound_[1] = action;
  if (kind == ControlKind::Button || kind == ControlKind::Fader) last_kind_ = kind;
}

wxString EditorSession::SeriesNext(ControlKind kind) const {
  const wxString& last = LastBound(kind);
  return last.empty() ? wxString() : NextInSeries(last);
}

wxString EditorSession::SelectionStatus() const {
  wxString status = DoublesStatusText(Doubles::Find(Table()));
  const int count = SelectedCount();
  if (count > 1) {
    if (!status.empty()) status += "; ";
    status += wxString::Format("%d rows selected", count);
  }
  if (learn_in_series_) {
    if (!status.empty()) status += "; ";
    const wxString& last = LastBound(last_kind_);
    const wxString next = SeriesNext(last_kind_);
    if (last.empty()) {
      status += "Series: bind a row to start";
    } else if (next.empty()) {
      const ActionSeries series = SeriesOf(last);
      status += wxString::Format("Series: %s ends at %s", series.name, series.last);
    } else {
      status += "Series: " + next + " next";
    }
  }
  return status;
}

// ---- Undo and Redo ------------------------------------------------------------------

void EditorSession::Undo() {
  const EditStep* step = document_.Undo();
  if (!step) return;
  ShowStep(*step, true);
  StepDone(*step, true);
  // In place of the step's own line, which is no longer true.
  view_.LearnLineChanged(UndoneLine(*step));
}

void EditorSession::Redo() {
  const EditStep* step = document_.Redo();
  if (!step) return;
  ShowStep(*step, false);
  StepDone(*step, false);
  view_.LearnLineChanged(RedoneLine(*step));
}

bool EditorSession::Commit(const EditStep& step) {
  if (!document_.Edit(step)) return false;
  if (step.series.set) SetLastBound(step.series.kind, step.series.after);
  return true;
}

bool EditorSession::CommitShown(const EditStep& step) {
  if (!Commit(step)) return false;
  ShowStep(step, false);
  HistoryMoved();
  return true;
}

void EditorSession::ShowStep(const EditStep& step, bool taken_back) {
  const size_t count = step.rows.size();
  if (count > 1) {
    // A bank: shown afresh at once; row by row, a row inserted early would
    // be shown with what a later change put at its place. The caller
    // selects afresh.
    std::vector<RowMove> moves;
    for (size_t n = 0; n < count; ++n) {
      const RowChange& change = step.rows[taken_back ? count - 1 - n : n];
      const RowEdit edit = taken_back ? EditOf(change.after, change.before) : EditOf(change.before, change.after);
      if (edit == RowEdit::Insert) moves.push_back(RowMove{change.index, true});
      if (edit == RowEdit::Erase) moves.push_back(RowMove{change.index, false});
    }
    view_.RowsRearranged(moves);
    return;
  }
  for (size_t n = 0; n < count; ++n) {
    const RowChange& change = step.rows[taken_back ? count - 1 - n : n];
    const MappingSlot& from = taken_back ? change.after : change.before;
    const MappingSlot& to = taken_back ? change.before : change.after;
    switch (EditOf(from, to)) {
      case RowEdit::Insert:
        selection_.Inserted(change.index);
        view_.RowInserted(change.index);
        break;
      case RowEdit::Erase:
        selection_.Removed(change.index);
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

void EditorSession::StepDone(const EditStep& step, bool taken_back) {
  const int32_t selected = taken_back ? step.selected_before : step.selected_after;
  if (step.series.set) SetLastBound(step.series.kind, taken_back ? step.series.before : step.series.after);
  // Their next jitter message would learn the controls again, and wipe out
  // the steps that could be done again.
  if (step.learned) {
    for (const RowChange& change : step.rows) {
      const MappingSlot& row = ChangedRow(change);
      learner_.Forget(row.channel, row.note);
    }
  }
  HistoryMoved();
  if (step.rows.size() <= 1) {
    SelectOne(selected);
    return;
  }
  // A bank: its rows that are there now, found by their keys.
  std::vector<int> rows;
  for (const RowChange& change : step.rows) {
    const MappingSlot& row = taken_back ? change.before : change.after;
    if (!row.in_use) continue;
    const int index = Table().FindRow(row);
    if (index >= 0) rows.push_back(index);
  }
  SelectRows(rows);
}

void EditorSession::TakeRows(const MappingTable& rows, bool changed) {
  document_.TakeRows(rows, changed);
  RowsReplaced();
}

// ---- The document ------------------------------------------------------------------

void EditorSession::RowsReplaced(int32_t selected) {
  selection_.SelectOne(selected >= 0 && selected < MappingTable::kCapacity && Table()[selected].in_use ? selected
                                                                                                    : -1);
  saved_doubles_.clear();
  learner_.Reset();
  fifo_.Clear();
  view_.TableReset();
  view_.SelectionChanged(selection_.Cursor());
  view_.HistoryChanged();
  // What was heard belonged to the rows set aside.
  view_.LearnLineChanged(wxString());
}

void EditorSession::ResetTable() {
  document_.New();
  imported_profile_.clear();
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

void EditorSession::RefuseFileName(const std::string& name) {
  view_.ShowNotice(Notice{Notice::Error, kLoadErrorCaption, kLoadErrorText, UnreadableNameReason(name)});
}

bool EditorSession::LoadMappingFile(const wxString& path) {
  // A file that does not load leaves the document and what shows it as
  // they were.
  const DocumentLoad load = document_.Load(path);
  if (!load.parse.ok) {
    view_.ShowNotice(
        Notice{Notice::Error, kLoadErrorCaption, LoadErrorText(path), LoadFailureReason(load.parse)});
    // Offered again, a file that is gone would only fail again.
    if (!wxFileName::Exists(path) && recent_.Remove(path)) RecentChanged();
    return false;
  }
  if (recent_.Add(document_.Path())) RecentChanged();
  imported_profile_.clear();
  view_.FileChanged(document_.Path());
  RowsReplaced(0);
  view_.LearnLineChanged(LoadedLine(document_.Path(), Table().UsedCount()));
  if (load.stats.dropped > 0) {
    view_.ShowNotice(
        Notice{Notice::Warning, kRowsNotLoadedCaption, RowsNotLoadedText(load.stats), wxString()});
  }
  return true;
}

bool EditorSession::Save() {
  if (!MaySaveUnbound()) return false;
  return document_.Path().empty() ? SaveFileAs() : SaveToCurrentFile();
}

bool EditorSession::SaveFileAs() {
  if (!MaySaveUnbound()) return false;
  wxString path = PromptFolder();
  if (!view_.AskFileToSave(path, ProposedFileName())) return false;
  // The file prompt itself asked before accepting an existing file.
  return SaveTo(path, true);
}

wxString EditorSession::ProposedFileName() const {
  return ProposedSaveName(imported_profile_, midi_->IsOpen() ? midi_->OpenName() : wxString());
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
        Notice{Notice::Error, kSaveErrorCaption, SaveErrorText(plan.path), SaveFailureReason(save)});
    return false;
  }
  if (recent_.Add(document_.Path())) RecentChanged();
  view_.FileChanged(document_.Path());
  view_.HistoryChanged();
  view_.LearnLineChanged(SavedLine(document_.Path()));
  return true;
}

bool EditorSession::MaySetDocumentAside() {
  if (!document_.NeedsAskingBeforeSettingAside()) return true;
  const Question question{kUnsavedCaption, UnsavedText(document_.Path()), wxString(), true, false, true};
  switch (view_.Ask(question)) {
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
