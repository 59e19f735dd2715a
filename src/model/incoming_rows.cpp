#include "model/incoming_rows.h"

IncomingRows::IncomingRows(const MappingTable& table, EditStep::Kind kind)
    : after_(std::make_unique<MappingTable>(table)) {
  step_.kind = kind;
}

IncomingRows::Took IncomingRows::Take(const MappingSlot& offered, bool replace) {
  MappingSlot row = offered;
  row.in_use = true;
  MappingTable& after = *after_;
  const int known = after.FindRow(row);
  if (known >= 0) {
    if (!replace) return Took::Known;
    step_.rows.push_back(RowChange{known, after[known], row});
    after[known] = row;
    return Took::Replaced;
  }
  const int index = after.PlaceOf(row);
  if (index < 0 || !after.InsertSlot(index, row)) return Took::NoRoom;
  step_.rows.push_back(RowChange{index, MappingSlot{}, row});
  return Took::Added;
}
