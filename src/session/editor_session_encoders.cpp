// The editing session's verbs for encoders: the pair that learning and
// "Simulate Key" add, a bank of encoder rows, "Make Encoder" and "Make
// Fader". Each is one step of the history, worked out by encoder_edit.
#include "session/editor_session.h"

#include "session/action_choice.h"
#include "session/encoder_edit.h"

// The plan is worked out on a copy of the table, so nothing changes until Submit. It returns false
// when no place was found for both rows, or when the document refuses the step.
bool EditorSession::AddEncoderPair(int32_t channel, int32_t note, bool learned) {
  EncoderPairPlan plan = PlanEncoderPair(Table(), channel, note, learned);
  EditStep& step = plan.step;
  if (step.rows.empty()) return false;
  for (RowChange& change : step.rows) {
    // The step may begin with the erasure of a learned fader, whose "after" is an empty slot. Only
    // rows that come in carry the flag.
    if (change.after.in_use) change.after.learned = learned;
  }
  step.selected_before = selection_.Cursor();
  step.selected_after = plan.up_index;
  // StepDone reads this on Undo and Redo to make the MIDI side forget the step's controls.
  step.learned = learned;
  if (!Submit(step)) return false;
  encoder_was_fader_ = plan.was_fader;
  view_.SelectionChanged(selection_.Cursor());
  SelectControl(channel, note, MessageMode::Encoder);
  return true;
}

// The cursor row's direction picks which of the selected rows run along the series; their partners
// get the opposite actions.
void EditorSession::SetActionOfEncoderRows(const MappingSlot& cursor, const ActionChoice& choice) {
  const std::vector<std::string>* list = ActionListForKind(catalogue_, ControlKind::Encoder);
  if (!list || choice.listed_kind != ControlKind::Encoder || choice.index < 0 ||
      static_cast<size_t>(choice.index) >= list->size()) {
    return;
  }
  // Learning may have moved the rows meanwhile: the selection moved with
  // them.
  const EncoderBank bank = BindEncoderBank(Table(), SelectedRows(), cursor.up_only, (*list)[choice.index]);
  // With nothing to change no empty step enters the history, yet the line below still reports the
  // counts.
  if (!bank.rows.empty()) {
    EditStep step;
    step.kind = EditStep::SetAction;
    step.rows = bank.rows;
    step.selected_before = step.selected_after = selection_.Cursor();
    Submit(step);
  }
  view_.LearnLineChanged(wxString::Format("%d %s bound, %d %s the opposite", bank.bound,
                                          bank.bound == 1 ? "encoder row" : "encoder rows", bank.opposites,
                                          bank.opposites == 1 ? "partner given" : "partners given"));
  view_.SelectionChanged(selection_.Cursor());
}

// The planners know nothing of the cursor, so both selections are filled in here. SelectOne comes
// after Submit, because Publish itself shifts the selection as rows come and go.
void EditorSession::ApplyMakeStep(const EditStep& made, int selected) {
  EditStep step = made;
  step.selected_before = selection_.Cursor();
  step.selected_after = selected;
  if (!Submit(step)) return;
  SelectOne(selected);
}

void EditorSession::MakeEncoder() {
  if (selection_.Cursor() < 0) return;
  const MakeStep make = PlanMakeEncoder(Table(), selection_.Cursor());
  // A plan without rows is a refusal, and the table stays as it is.
  if (make.step.rows.empty()) {
    view_.LearnLineChanged(make.refusal);
    return;
  }
  ApplyMakeStep(make.step, make.selected);
}

void EditorSession::MakeFader() {
  if (selection_.Cursor() < 0) return;
  const MakeStep make = PlanMakeFader(Table(), selection_.Cursor());
  if (make.step.rows.empty()) {
    view_.LearnLineChanged(make.refusal);
    return;
  }
  ApplyMakeStep(make.step, make.selected);
}
