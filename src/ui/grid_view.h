// Which rows of the grid are in view, and keeping them there while rows
// come and go: an edit never moves the rows under the user's hand, and a
// row that must be shown is scrolled to only as far as needed.
#pragma once

#include "session/session_view.h"

#include <wx/grid.h>

#include <vector>

// The first row wholly or partly in view at the top of the grid; 0 for an
// empty grid.
int FirstRowInView(wxGrid& grid);
// Scrolls so that row is the first row in view (as far as the rows below
// it allow).
void ShowFromRow(wxGrid& grid, int row);
// The first row in view after the rows came and went, in order: the same
// row moves with the rows added or taken away above it. A row taken away
// at the top leaves the row that moves into its place there.
int FirstRowAfter(int first, const std::vector<RowMove>& moves);
// Scrolls row into view when it is outside the view, by as little as
// needed; a row wholly in view stays where it is. True when it scrolled.
bool BringRowIntoView(wxGrid& grid, int row);

// Each row of the grid gets its own tooltip (RowTooltip) while the mouse
// is over it. A table of the grid cannot give tooltips itself.
void ShowRowTooltips(wxGrid& grid);
// The tooltip made again for the row now under the mouse: after an edit or
// a scroll the row there may be another, or say something else.
void RefreshRowTooltip(wxGrid& grid);
