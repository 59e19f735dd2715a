// Filling the main window's grid from the mapping table: grid row i shows
// slot i, with the kind's text, background and text colour.
#pragma once

#include "model/mapping_table.h"

#include <wx/grid.h>

// Makes the grid remember the measured size of each cell text, so that
// sizing rows and columns to their contents measures every distinct text
// once instead of every cell each time. Drawing is unchanged.
void RememberTextSizes(wxGrid& grid);

// Writes the four cells of grid row `row` from slot: texts and colours.
void FillGridRow(wxGrid& grid, int row, const MappingSlot& slot);

// Sizes columns and rows to their contents and the grid to the whole of
// them, with the same result as wxGrid::AutoSize for a grid of text cells
// with zero margins, in a fraction of its time for many rows.
void SizeToContents(wxGrid& grid);

// Replaces every grid row by the used slots of table, in one batch, and
// sizes rows and columns to their contents once.
void FillGrid(wxGrid& grid, const MappingTable& table);
