// The one builder of a step of rows that come into the table from outside:
// a paste, a profile's import in the editor, noteloom-cli's import. Each row
// is worked out on a copy of the table as it will be when its change is
// applied, so that each change's index is the row's place at that moment.
#pragma once

#include "model/edit_history.h"
#include "model/mapping_table.h"

#include <memory>

class IncomingRows {
 public:
  // What became of a row offered.
  enum class Took {
    Added,     // a new row, at its place in the order
    Replaced,  // the row of its control (SameRow) took its place
    Known,     // its control has a row, which stays
    NoRoom,    // the table is full
  };

  IncomingRows(const MappingTable& table, EditStep::Kind kind);

  // A row offered: made used; its control's row is replaced with it where
  // replace says so, else kept.
  Took Take(const MappingSlot& row, bool replace);

  // The step so far: the kind given, the rows taken in order.
  EditStep& Step() { return step_; }
  const EditStep& Step() const { return step_; }
  // The table as it is once the step is applied.
  const MappingTable& After() const { return *after_; }

 private:
  std::unique_ptr<MappingTable> after_;  // 500 rows: on the heap
  int used_ = 0;                         // after_'s rows
  EditStep step_;
};
