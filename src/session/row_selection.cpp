/*
 * Keeps one bit per table slot, plus the cursor and the other end as indices. With no bit set, the
 * cursor row alone counts as selected, so the queries fall back on it. Inserted and Removed shift
 * bits and indices together, so they have to be called for each row that comes or goes, in order.
 */
#include "session/row_selection.h"

#include <algorithm>

namespace {

// Where an index goes when a row comes in at at (insert) or the row at at
// goes: -1 when it was that row.
int32_t Followed(int32_t index, int32_t at, bool insert) {
  if (index < 0) return index;
  if (insert) return index >= at ? index + 1 : index;
  if (index == at) return -1;
  return index > at ? index - 1 : index;
}

}  // namespace

std::vector<int> RowSelection::Rows() const {
  if (rows_.none()) return cursor_ >= 0 ? std::vector<int>{cursor_} : std::vector<int>{};
  std::vector<int> rows;
  rows.reserve(rows_.count());
  for (int i = 0; i < MappingTable::kCapacity; ++i) {
    if (rows_[i]) rows.push_back(i);
  }
  return rows;
}

int RowSelection::Count() const { return std::max(static_cast<int>(rows_.count()), cursor_ >= 0 ? 1 : 0); }

bool RowSelection::Has(int index) const { return (Valid(index) && rows_[index]) || index == cursor_; }

void RowSelection::SelectOne(int index) {
  cursor_ = Valid(index) ? index : -1;
  end_ = cursor_;
  rows_.reset();
  Mark(cursor_);
}

void RowSelection::SelectRows(const std::vector<int>& rows) {
  rows_.reset();
  int first = -1;
  for (int index : rows) {
    if (!Valid(index)) continue;
    Mark(index);
    if (first < 0 || index < first) first = index;
  }
  cursor_ = first;
  end_ = first;
}

void RowSelection::Extend(int index) {
  end_ = index;
  rows_.reset();
  for (int i = std::min(cursor_, index); i <= std::max(cursor_, index); ++i) Mark(i);
}

bool RowSelection::Toggle(int index) {
  if (!Valid(index)) return false;
  // Until now the cursor row may be selected by fallback only; without a bit of its own it would
  // drop out once another is marked.
  if (rows_.none()) Mark(cursor_);
  if (rows_[index]) {
    if (rows_.count() == 1) return false;  // the last row stays
    Mark(index, false);
    // At least one bit is left here, so front() has an element: the topmost selected row becomes
    // the cursor.
    if (index == cursor_) cursor_ = Rows().front();
  } else {
    Mark(index);
    cursor_ = index;
  }
  end_ = cursor_;
  return true;
}

void RowSelection::All(int used) {
  rows_.reset();
  for (int i = 0; i < used; ++i) Mark(i);
  if (cursor_ < 0) cursor_ = 0;
  end_ = cursor_ == 0 ? used - 1 : cursor_;
}

void RowSelection::Inserted(int index) {
  if (!Valid(index)) return;
  // With rows 2 and 5 selected, an insert at 3 leaves 2 and 6.
  const Bits below = (rows_ >> index) << index;
  rows_ = (rows_ ^ below) | (below << 1);
  cursor_ = Followed(cursor_, index, true);
  end_ = Followed(end_, index, true);
}

void RowSelection::Removed(int index) {
  if (!Valid(index)) return;
  // Cleared first, or the row moving up into this slot would inherit the bit.
  rows_[index] = false;
  const Bits below = (rows_ >> (index + 1)) << (index + 1);
  rows_ = (rows_ ^ below) | (below >> 1);
  cursor_ = Followed(cursor_, index, false);
  end_ = Followed(end_, index, false);
  if (end_ < 0) end_ = cursor_;
}
