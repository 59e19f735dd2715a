#include "session/editor_session.h"

#include "file/profile_import.h"
#include "file/row_clipboard.h"
#include "platform/event_log.h"
#include "session/action_choice.h"
#include "session/bank.h"
#include "session/encoder_edit.h"
#include "session/save_name.h"
#include "session/settings.h"
#include "session/slot_view.h"
#include "session/step_lines.h"
#include "session/texts.h"

#include <wx/filename.h>

#include <algorithm>

EditorSession::EditorSession(SessionView& view, const MidiFactory& make_midi)
    : view_(view),
      files_(view),
      midi_(view, make_midi, document_.Table(),
            [this](int32_t channel, int32_t note, MessageMode mode) { return ApplyLearned(channel, note, mode); }) {
  BuildActionCatalogue(catalogue_);
}

EditorSession::~EditorSession() = default;

// ---- The timer -----------------------------------------------------------------

void EditorSession::Tick() {
  LearnPendingMessages();
  if (midi_.PortCheckDue()) CheckPortList();
}

void EditorSession::LearnPendingMessages() {
  const TickReport report = midi_.LearnPending();
  SelectTouched();
  if (!report.Empty()) view_.LearnLineChanged(report.Text());
}

LearnResult EditorSession::LearnMessage(const MidiMessage& message, double time) {
  const LearnResult result = midi_.LearnOne(message, time);
  SelectTouched();
  return result;
}

void EditorSession::SelectTouched() {
  if (!touched_.pending) return;
  touched_.pending = false;
  SelectSlot(Table().FindSlot(touched_.channel, touched_.note, touched_.mode));
}

LearnResult EditorSession::ApplyLearned(int32_t channel, int32_t note, MessageMode mode) {
  encoder_was_fader_ = false;
  LearnResult result{LearnResult::Remembered, channel, note, mode};
  result.kind = Apply(channel, note, mode, true);
  result.was_fader = encoder_was_fader_;
  return result;
}

// ---- Controls entering the table ---------------------------------------------------

void EditorSession::ApplyControl(int32_t channel, int32_t note, MessageMode mode) {
  const LearnResult::Kind kind = Apply(channel, note, mode, false);
  SelectTouched();
  if (kind == LearnResult::TableFull) {
    const LearnResult full{LearnResult::TableFull, channel, note, mode};
    view_.LearnLineChanged(Wx(LearnResultText(MidiMessage{}, full)));
  }
}

LearnResult::Kind EditorSession::Apply(int32_t channel, int32_t note, MessageMode mode, bool learned) {
  if (!ValidateControl(channel, note, mode)) return LearnResult::OutOfRange;
  const int index = Table().FindSlot(channel, note, mode);
  if (index >= 0) {
    // A jittering control must not break a bank the user selected.
    if (selection_.Count() <= 1) SelectControl(channel, note, mode);
    return LearnResult::Selected;
  }
  if (learned && !learn_new_controls_) return LearnResult::NotLearned;
  if (Table().FirstFreeSlot() < 0) return LearnResult::TableFull;
  if (mode == MessageMode::Encoder) return AddEncoderPair(channel, note, learned) ? LearnResult::Added : LearnResult::TableFull;
  AddSlot(channel, note, mode, learned);
  return LearnResult::Added;
}

bool EditorSession::ValidateControl(int32_t channel, int32_t note, MessageMode mode) {
  // The window's "Simulate Key" says why; a message from the wire is in
  // range by its bytes.
  return ControlRangeError(channel, note, mode) == nullptr;
}

void EditorSession::AddSlot(int32_t channel, int32_t note, MessageMode mode, bool learned) {
  MappingSlot row = NewControlRow(channel, note, mode);
  const int index = Table().PlaceOf(row);
  if (index < 0) return;  // table full
  row.learned = learned;
  EditStep step = AddStep(index, row);
  if (learn_in_series_) {
    // Bound to the action after the last one bound to a row of its kind;
    // past the end of a series, or with none yet, the row keeps its kind's
    // default and waits to be bound.
    const std::string next = series_.Next(row.kind);
    if (!next.empty()) {
      SetRowAction(row, next);
      row.bound = true;
      step.rows.front().after = row;
      step.series = {series_.StepTo(row.kind, next)};
    }
  }
  step.selected_before = selection_.Cursor();
  step.selected_after = index;
  step.learned = learned;
  // The rows from index on move down by one; so do the selected ones.
  if (!Submit(step)) return;
  SelectControl(channel, note, mode);
}

void EditorSession::SelectControl(int32_t channel, int32_t note, MessageMode mode) {
  // The selection stays on the row the open chooser edits.
  if (selection_.Held()) return;
  touched_ = TouchedControl{true, channel, note, mode};
}

// ---- The rows --------------------------------------------------------------------

void EditorSession::SelectSlot(int index) {
  if (!Table().IsRow(index)) return;
  selection_.SelectOne(index);
  view_.SelectionChanged(index);
}

void EditorSession::DeleteSelectedRow() {
  const int row = selection_.Cursor();
  if (!Table().IsRow(row)) return;
  // Its neighbour is selected after it: the row that moves up into its
  // place, or the one before it at the end of the table.
  const int used = Table().UsedCount() - 1;
  EditStep step = DeleteStep(row, Table()[row]);
  step.selected_before = row;
  step.selected_after = used == 0 ? -1 : (row < used ? row : row - 1);
  if (!Submit(step)) return;
  SelectOne(step.selected_after);
  view_.LearnLineChanged(DeletedLine(step));
}

ActionOffer EditorSession::OfferAction() {
  ActionOffer offer;
  const int cursor = selection_.Cursor();
  if (!Table().IsRow(cursor)) return offer;
  offer.row = Table()[cursor];
  offer.edited = RememberEditedRow(offer.row);
  const std::vector<int> rows = SelectedRows();
  if (rows.size() <= 1) {
    offer.kind = ActionOffer::OneRow;
  } else if (offer.row.kind == ControlKind::Encoder) {
    offer.kind = ActionOffer::EncoderBank;
    const MappingSlot& first = Table()[rows.front()];
    offer.title = wxString::Format("Actions for %d rows from %s", static_cast<int>(rows.size()),
                                   FormatChannelNote(first.channel, first.note));
  } else {
    // The rows the chooser's list is for: those of the cursor row's kind.
    offer.kind = ActionOffer::Bank;
    int of_kind = 0;
    int first = -1;
    for (int index : rows) {
      if (Table()[index].kind != offer.row.kind) continue;
      ++of_kind;
      if (first < 0) first = index;
    }
    const bool faders = offer.row.kind == ControlKind::Fader;
    offer.title =
        wxString::Format("%d %s from %s", of_kind,
                         faders ? (of_kind == 1 ? "fader" : "faders") : (of_kind == 1 ? "button" : "buttons"),
                         FormatChannelNote(Table()[first].channel, Table()[first].note));
  }
  // Learning goes on while the chooser is open: new rows are added (the
  // selection moves with the rows), the cursor stays on the edited row.
  selection_.Hold();
  return offer;
}

void EditorSession::CallOffAction() { selection_.Release(); }

void EditorSession::SetAction(const ActionOffer& offer, const ActionChoice& choice) {
  selection_.Release();
  switch (offer.kind) {
    case ActionOffer::OneRow:
      return SetActionOfRow(offer.edited, choice);
    case ActionOffer::Bank:
      return SetActionOfBank(choice);
    case ActionOffer::EncoderBank:
      return SetActionOfEncoderRows(offer.row, choice);
    case ActionOffer::Nothing:
      return;
  }
}

void EditorSession::SetActionOfRow(const EditedRow& edited, const ActionChoice& choice) {
  // The choice goes to the row that was being edited, wherever learning
  // moved it meanwhile.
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
    if (!choice.untouched) step.series = {series_.StepTo(changed.kind, changed.action)};
    if (Submit(step) && partner) {
      // The two rows were shown afresh: the details of the cursor row too.
      view_.SelectionChanged(selection_.Cursor());
      line = EncoderBindingText(changed, opposite.front().after);
    }
  }
  view_.LearnLineChanged(line.empty() ? BoundLine(Table()[row]) : line);
}


// ---- Learning new controls ---------------------------------------------------------

void EditorSession::SetLearnNewControls(bool on) {
  learn_new_controls_ = on;
  view_.SelectionChanged(selection_.Cursor());
}
