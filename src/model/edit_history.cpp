/*
 * Builds and labels edit steps, and keeps them in a deque with a cursor, position_, between the
 * steps applied and those that can be done again. Undo and Redo only move the cursor and hand out
 * a step; changing the table's rows is left to the caller. The saved state is a cursor position
 * too, so whatever drops steps must also adjust saved_.
 */
#include "model/edit_history.h"

// Swapping the arguments gives the reverse edit: an added row is Insert from before to after, and
// Erase from after to before.
RowEdit EditOf(const MappingSlot& from, const MappingSlot& to) {
  if (from.in_use) return to.in_use ? RowEdit::Replace : RowEdit::Erase;
  return to.in_use ? RowEdit::Insert : RowEdit::None;
}

// The empty slot has in_use false, which is what makes EditOf see an insertion. Selection, learned
// and series stay at their defaults.
EditStep AddStep(int32_t index, const MappingSlot& row) {
  EditStep step;
  step.kind = EditStep::Add;
  step.rows.push_back(RowChange{index, MappingSlot{}, row});
  return step;
}

EditStep DeleteStep(int32_t index, const MappingSlot& row) {
  EditStep step;
  step.kind = EditStep::Delete;
  step.rows.push_back(RowChange{index, row, MappingSlot{}});
  return step;
}

EditStep SetActionStep(int32_t index, const MappingSlot& before, const MappingSlot& after) {
  EditStep step;
  step.kind = EditStep::SetAction;
  step.rows.push_back(RowChange{index, before, after});
  return step;
}

// The reference points into change and lives no longer than it does.
const MappingSlot& ChangedRow(const RowChange& change) {
  return change.after.in_use ? change.after : change.before;
}

std::string StepLabel(const EditStep& step) {
  // Indexed by EditStep::Kind, so the names must keep the order of that enum.
  static const char* const kNames[] = {"Add", "Delete", "SetAction", "Paste", "Import", "Make Encoder",
                                       "Make Fader"};
  const std::string name = kNames[step.kind];
  if (step.kind == EditStep::Import) return name + " " + step.name;
  if (step.kind == EditStep::MakeEncoder || step.kind == EditStep::MakeFader) {
    const MappingSlot& row = ChangedRow(step.rows.front());
    return name + " " + FormatChannelNote(row.channel, row.note);
  }
  // A step without rows also ends here, as "Paste 0 rows", so front() below has a row to return.
  if (step.rows.size() != 1) {
    return name + " " + std::to_string(step.rows.size()) + " rows";
  }
  const MappingSlot& row = ChangedRow(step.rows.front());
  return name + " " + FormatChannelNote(row.channel, row.note);
}

void EditHistory::Clear(bool at_saved) {
  steps_.clear();
  position_ = 0;
  saved_ = at_saved ? 0 : kUnreachable;
}

void EditHistory::Push(const EditStep& step) {
  // The steps that could be done again go; so does the saved state when
  // it was one of theirs.
  if (saved_ > position_) saved_ = kUnreachable;
  steps_.resize(position_);
  steps_.push_back(step);
  ++position_;
  if (static_cast<int>(steps_.size()) > capacity_) {
    steps_.pop_front();
    --position_;
    // The positions move down by one; a saved state at the start went with
    // the oldest step.
    saved_ = saved_ > 0 ? saved_ - 1 : kUnreachable;
  }
}

const EditStep* EditHistory::NextUndo() const {
  return CanUndo() ? &steps_[position_ - 1] : nullptr;
}

const EditStep* EditHistory::NextRedo() const { return CanRedo() ? &steps_[position_] : nullptr; }

// From position 3 this returns steps_[2] and leaves position 2, from where Redo returns the same
// step. The reference holds until Push or Clear drops that step.
const EditStep& EditHistory::Undo() { return steps_[--position_]; }

const EditStep& EditHistory::Redo() { return steps_[position_++]; }
