#include "model/incoming_rows.h"

IncomingRows::IncomingRows(const MappingTable& table, EditStep::Kind kind)
    : after_(std::make_unique<MappingTable>(table)), used_(table.UsedCount()) {
  step_.kind = kind;
}

IncomingRows::Took IncomingRows::Take(const MappingSlot& offered, bool replace) {
  MappingSlot row = offered;
  row.in_use = true;
  MappingTable& after = *after_;
  // Its control's row (SameRow), the first of them, as FindRow finds it.
  // The rows are in key order: found by halves, so that a profile's 500
  // rows are not each a walk over the table.
  int index = after.FirstNotBefore(row, used_);
  for (; index < used_ && !KeyLess(row, after[index]); ++index) {
    if (!SameRow(row, after[index])) continue;
    if (!replace) return Took::Known;
    step_.rows.push_back(RowChange{index, after[index], row});
    after[index] = row;
    return Took::Replaced;
  }
  // index is now past every row whose key does not sort after it: where
  // PlaceOf puts a new row, so that twins of a loaded file keep their order.
  if (used_ >= MappingTable::kCapacity || !after.InsertSlot(index, row)) return Took::NoRoom;
  ++used_;
  step_.rows.push_back(RowChange{index, MappingSlot{}, row});
  return Took::Added;
}
