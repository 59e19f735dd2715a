#include "ui/mapping_grid.h"

#include "ui/slot_view.h"

void FillGridRow(wxGrid& grid, int row, const MappingSlot& slot) {
  const KindStyle style = SlotKindStyle(slot.kind);
  const wxColour background(style.red, style.green, style.blue);
  const auto texts = SlotRowTexts(slot);
  for (int col = 0; col < kGridColumns; ++col) {
    grid.SetCellValue(row, col, texts[col]);
    grid.SetCellBackgroundColour(row, col, background);
  }
}

void FillGrid(wxGrid& grid, const MappingTable& table) {
  // One batch: the grid neither redraws nor recomputes its scroll area for
  // each cell, only once when the batch ends.
  wxGridUpdateLocker batch(&grid);
  if (grid.GetNumberRows() > 0) grid.DeleteRows(0, grid.GetNumberRows());
  const int used = table.UsedCount();
  if (used > 0) grid.AppendRows(used);
  for (int i = 0; i < used; ++i) FillGridRow(grid, i, table[i]);
  grid.AutoSize();
}
