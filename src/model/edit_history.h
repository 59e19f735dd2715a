// The history of the edits of the table, behind "Undo" and "Redo". Each step
// holds the rows it changes: for each, its slot index and the whole row
// before and after. The history is strictly last in, first out, so the
// indices are exact and taking a step back or doing it again puts the rows
// back by index, without sorting again: a re-sort could reorder rows whose
// key a loaded file holds twice, and so change the saved file.
//
// It also knows which state of the table was last saved, loaded or made
// new, and it alone says whether the table differs from it: undoing back to
// that state leaves the table unchanged. Needs no display.
#pragma once

#include "model/mapping_table.h"


#include <cstdint>
#include <deque>
#include <vector>

// One row of a step: the row at index before the step and after it. A free
// slot (in_use false) on one side means no row there: a change from a free
// slot puts a row in at index, the rows from there on moving down; one to a
// free slot takes the row at index out, the rows after it moving up; one
// between two used slots changes the row in place.
struct RowChange {
  int32_t index = -1;
  MappingSlot before;
  MappingSlot after;
};

// What a change does to the rows, going from one side of it to the other.
enum class RowEdit { Insert, Erase, Replace, None };
RowEdit EditOf(const MappingSlot& from, const MappingSlot& to);

struct EditStep {
  enum Kind {
    Add,        // a row learned or entered with "Simulate Key"
    Delete,     // a row deleted
    SetAction,  // a row's action set with "SetAction"
    Paste,      // rows pasted from the clipboard
    Import,     // rows imported from a controller profile
    MakeEncoder,  // a fader row made an encoder's two rows
    MakeFader,    // an encoder's rows made one fader row
  };
  Kind kind = Add;
  // Import: what was imported ("Behringer BCR2000").
  std::string name;
  // Applied in this order and taken back in the reverse one; each index is
  // the row's place at the moment its change is applied.
  std::vector<RowChange> rows;
  // The selected row before the step, and after it.
  int32_t selected_before = -1;
  int32_t selected_after = -1;
  // The rows were learned from the controller: taking them back or doing
  // them again makes the learning forget those controls.
  bool learned = false;
  // The last action bound to a row of a kind, before the step and after it,
  // for each kind the step bound one of (the series learning continues
  // from it): an import may bind buttons and faders alike.
  struct Series {
    bool set = false;
    ControlKind kind = ControlKind::Button;
    std::string before;
    std::string after;
  };
  std::vector<Series> series;
};

// Today's edits, each a step of one row.
EditStep AddStep(int32_t index, const MappingSlot& row);
EditStep DeleteStep(int32_t index, const MappingSlot& row);
EditStep SetActionStep(int32_t index, const MappingSlot& before, const MappingSlot& after);

// The row a change is about: the one after it, or the one it took out.
const MappingSlot& ChangedRow(const RowChange& change);

// What a step does, for the menu: "Add 9/36", "Delete 0/36",
// "SetAction 1/07"; a step of several rows counts them ("Delete 8 rows");
// an import names what was imported ("Import Behringer BCR2000").
std::string StepLabel(const EditStep& step);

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

  // Every row the steps kept hold, before and after each change, for the
  // document to mark ("Save anyway" counts rows as bound everywhere the
  // history can bring them back).
  template <typename Visit>
  void ForEachKeptRow(Visit visit) {
    for (EditStep& step : steps_) {
      for (RowChange& change : step.rows) {
        visit(change.before);
        visit(change.after);
      }
    }
  }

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
