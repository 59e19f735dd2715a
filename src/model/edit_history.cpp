#include "model/edit_history.h"

wxString StepLabel(const EditStep& step) {
  static const char* const kNames[] = {"Add", "Delete", "SetAction"};
  return wxString(kNames[step.kind]) + " " + FormatChannelNote(step.row.channel, step.row.note);
}

void ApplyStep(MappingTable& table, const EditStep& step) {
  switch (step.kind) {
    case EditStep::Add:
      table.InsertSlot(step.index, step.row);
      break;
    case EditStep::Delete:
      table.EraseSlot(step.index);
      break;
    case EditStep::SetAction:
      table[step.index] = step.row;
      break;
  }
}

void RevertStep(MappingTable& table, const EditStep& step) {
  switch (step.kind) {
    case EditStep::Add:
      table.EraseSlot(step.index);
      break;
    case EditStep::Delete:
      table.InsertSlot(step.index, step.row);
      break;
    case EditStep::SetAction:
      table[step.index] = step.before;
      break;
  }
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

const EditStep& EditHistory::Undo() { return steps_[--position_]; }

const EditStep& EditHistory::Redo() { return steps_[position_++]; }
