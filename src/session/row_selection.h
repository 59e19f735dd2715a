// The selection, in one object: the cursor row (where a selection of
// several rows started; the detail pane shows it), the other end of a
// selection extended from it, and the rows selected with it. It moves with
// the rows when one is inserted or removed. It knows slot indices only;
// which of them hold a row is the session's to check. Needs no display.
#pragma once

#include "model/mapping_table.h"

#include <bitset>
#include <vector>

class RowSelection {
 public:
  // The cursor row; -1 for none.
  int Cursor() const { return cursor_; }
  // The other end of a selection extended from the cursor row.
  int End() const { return end_; }
  // The rows selected, in table order; the cursor row alone when no other
  // is.
  std::vector<int> Rows() const;
  // How many rows are selected, the cursor row counted.
  int Count() const;
  bool Has(int index) const;

  // The row at index alone (-1: none).
  void SelectOne(int index);
  // These rows (each one of the table's), the first of them the cursor
  // row; none when rows is empty.
  void SelectRows(const std::vector<int>& rows);
  // The rows from the cursor row to index; the cursor row stays.
  void Extend(int index);
  // The row joins the selection and becomes the cursor row, or leaves it;
  // the last one stays (false: nothing changed). Needs a cursor row.
  bool Toggle(int index);
  // The first used rows, all of them; the cursor row stays where it is.
  void All(int used);

  // While a row is being edited (its action chooser open), the selection
  // is held on it: it still moves with the rows that come and go, but a
  // control learned meanwhile does not take the cursor. Released once the
  // choice lands or is called off.
  void Hold() { held_ = true; }
  void Release() { held_ = false; }
  bool Held() const { return held_; }

  // A row came in at index: the rows from there on move down by one.
  void Inserted(int index);
  // The row at index went: it leaves the selection, the rows after it move
  // up by one. When the other end went, the cursor row is the other end.
  void Removed(int index);

 private:
  using Bits = std::bitset<MappingTable::kCapacity>;
  static bool Valid(int index) { return index >= 0 && index < MappingTable::kCapacity; }
  void Mark(int index, bool on = true) {
    if (Valid(index)) rows_[index] = on;
  }
  int32_t cursor_ = -1;
  int32_t end_ = -1;
  Bits rows_;
  bool held_ = false;
};
