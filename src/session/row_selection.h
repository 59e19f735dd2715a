// The rows selected beside the cursor row: a set of slot indices that moves
// with the rows when one is inserted or removed above them. Needs no
// display.
#pragma once

#include "model/mapping_table.h"

#include <bitset>
#include <vector>

class RowSelection {
 public:
  bool Has(int index) const { return Valid(index) && rows_[index]; }
  int Count() const { return static_cast<int>(rows_.count()); }
  void Clear() { rows_.reset(); }
  void Set(int index, bool on = true) {
    if (Valid(index)) rows_[index] = on;
  }
  // The selected indices, ascending (table order).
  std::vector<int> Rows() const {
    std::vector<int> rows;
    rows.reserve(rows_.count());
    for (int i = 0; i < MappingTable::kCapacity; ++i) {
      if (rows_[i]) rows.push_back(i);
    }
    return rows;
  }
  // A row came in at index: the rows from there on move down by one.
  void Inserted(int index) {
    if (!Valid(index)) return;
    const Bits below = (rows_ >> index) << index;
    rows_ = (rows_ ^ below) | (below << 1);
  }
  // The row at index went: it leaves the selection, the rows after it move
  // up by one.
  void Removed(int index) {
    if (!Valid(index)) return;
    rows_[index] = false;
    const Bits below = (rows_ >> (index + 1)) << (index + 1);
    rows_ = (rows_ ^ below) | (below >> 1);
  }

 private:
  using Bits = std::bitset<MappingTable::kCapacity>;
  static bool Valid(int index) { return index >= 0 && index < MappingTable::kCapacity; }
  Bits rows_;
};
