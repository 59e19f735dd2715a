// Filling the main window's grid from the mapping table: grid row i shows
// slot i, with the kind's text and background colour.
#pragma once

#include "model/mapping_table.h"

#include <wx/grid.h>

// Writes the four cells of grid row `row` from slot: texts and background.
void FillGridRow(wxGrid& grid, int row, const MappingSlot& slot);

// Replaces every grid row by the used slots of table, in one batch, and
// sizes rows and columns to their contents once.
void FillGrid(wxGrid& grid, const MappingTable& table);
