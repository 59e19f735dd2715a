// The history of the edits of the table, behind "Undo" and "Redo". Each step
// is one change of one row: the slot index and the whole row, as they were
// when the step was applied. The history is strictly last in, first out, so
// the index is exact and taking a step back or doing it again puts the row
// back by index, without sorting again: a re-sort could reorder rows whose
// key a loaded file holds twice, and so change the saved file.
//
// It also knows which state of the table was last saved, loaded or made
// new, so the changed flag follows it: undoing back to that state leaves
// the table unchanged. Needs no display.
#pragma once

#include "model/mapping_table.h"

#include <wx/string.h>

#include <cstdint>
#include <deque>

struct EditStep {
  enum Kind {
    Add,        // a row learned or entered with "Simulate Key"
    Delete,     // a row deleted
    SetAction,  // a row's action set with "SetAction"
  };
  Kind kind = Add;
  // The slot the row went into, came from, or changed in.
  int32_t index = -1;
  // Add: the row added. Delete: the row deleted. SetAction: the row with
  // its new action.
  MappingSlot row;
  // SetAction: the row as it was before.
  MappingSlot before;
  // The selected row before the step, and after it.
  int32_t selected_before = -1;
  int32_t selected_after = -1;
  // The row was learned from the controller: taking it back or doing it
  // again makes the learning forget that control.
  bool learned = false;
};

// What a step does, for the menu: "Add 9/36", "Delete 0/36",
// "SetAction 1/07".
wxString StepLabel(const EditStep& step);

// Applies step to table (doing it, or doing it again).
void ApplyStep(MappingTable& table, const EditStep& step);
// Takes step back from table, which must be as step left it.
void RevertStep(MappingTable& table, const EditStep& step);

class EditHistory {
 public:
  // Steps kept; older ones fall off the end.
  static constexpr int kCapacity = 1000;

  explicit EditHistory(int capacity = kCapacity) : capacity_(capacity) {}

  // A new history: no steps, and the state now is the saved one (or, with
  // at_saved false, one that differs from what was last saved).
  void Clear(bool at_saved = true);
  // A step just applied. The steps that could be done again go; past the
  // capacity the oldest one falls off.
  void Push(const EditStep& step);

  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const { return position_ < static_cast<int>(steps_.size()); }
  // The step Undo would take back, or Redo do again; nullptr for none.
  const EditStep* NextUndo() const;
  const EditStep* NextRedo() const;
  // Moves one step back or forward and returns the step to take back or
  // to do again. Only when CanUndo() or CanRedo().
  const EditStep& Undo();
  const EditStep& Redo();

  // The state now is the one just saved.
  void MarkSaved() { saved_ = position_; }
  // Whether the table is in the state last saved, loaded or made new. Once
  // that state has fallen off the end, or gone with the steps that could
  // be done again, no state the history can reach is.
  bool AtSaved() const { return saved_ == position_; }

  int Size() const { return static_cast<int>(steps_.size()); }

 private:
  // No state the history can reach.
  static constexpr int kUnreachable = -1;

  int capacity_;
  std::deque<EditStep> steps_;
  // Steps applied: steps_[position_ - 1] is the next to take back.
  int position_ = 0;
  // The position of the saved state, or kUnreachable.
  int saved_ = 0;
};
