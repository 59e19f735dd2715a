#include "session/editor_session.h"

#include "file/row_clipboard.h"
#include "platform/event_log.h"
#include "session/action_choice.h"
#include "session/bank.h"
#include "session/encoder_edit.h"
#include "session/flag_guard.h"
#include "file/profile_import.h"
#include "session/save_name.h"
#include "session/settings.h"
#include "session/slot_view.h"
#include "session/step_lines.h"
#include "session/texts.h"

#include <wx/filename.h>

#include <algorithm>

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
  if (!report.Empty()) view_.LearnLineChanged(Wx(report.Text()));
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
      EventLog::Error(Utf8(NotProcessableText(message)));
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
    view_.LearnLineChanged(Wx(LearnResultText(MidiMessage{}, full)));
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
    const std::string next = SeriesNext(row.kind);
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
  const std::vector<std::string>* list = ActionListForKind(catalogue_, choice.listed_kind);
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


// ---- Learning new controls ---------------------------------------------------------

void EditorSession::SetLearnNewControls(bool on) {
  learn_new_controls_ = on;
  view_.SelectionChanged(selection_.Cursor());
}
