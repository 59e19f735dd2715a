#include "ui/grid_view.h"

#include "session/slot_view.h"
#include "ui/mapping_grid.h"

#include <wx/tooltip.h>

#include <algorithm>

namespace {

int ScrollUnitY(wxGrid& grid) {
  int unit_x = 0;
  int unit_y = 0;
  grid.GetScrollPixelsPerUnit(&unit_x, &unit_y);
  return std::max(1, unit_y);
}

// The grid's cells area: the part that scrolls.
int ViewHeight(wxGrid& grid) { return grid.GetGridWindow()->GetClientSize().y; }

int ViewTop(wxGrid& grid) { return grid.GetViewStart().y * ScrollUnitY(grid); }

// A row's top and bottom edge in the whole of the rows.
int RowTop(wxGrid& grid, int row) { return grid.CellToRect(row, 0).GetTop(); }
int RowBottom(wxGrid& grid, int row) { return grid.CellToRect(row, 0).GetBottom() + 1; }

}  // namespace

int FirstRowInView(wxGrid& grid) {
  if (grid.GetNumberRows() == 0) return 0;
  const int row = grid.YToRow(ViewTop(grid), true);
  return std::clamp(row, 0, grid.GetNumberRows() - 1);
}

void ShowFromRow(wxGrid& grid, int row) {
  if (grid.GetNumberRows() == 0) return;
  row = std::clamp(row, 0, grid.GetNumberRows() - 1);
  const int unit = ScrollUnitY(grid);
  // Rounded up: the row shows whole at the top.
  const int position = (RowTop(grid, row) + unit - 1) / unit;
  if (position != grid.GetViewStart().y) grid.Scroll(-1, position);
}

int FirstRowAfter(int first, const std::vector<RowMove>& moves) {
  for (const RowMove& move : moves) {
    if (move.inserted && move.index <= first) ++first;
    if (!move.inserted && move.index < first) --first;
  }
  return std::max(first, 0);
}

bool BringRowIntoView(wxGrid& grid, int row) {
  if (row < 0 || row >= grid.GetNumberRows()) return false;
  const int unit = ScrollUnitY(grid);
  const int top = ViewTop(grid);
  const int height = ViewHeight(grid);
  const int row_top = RowTop(grid, row);
  const int row_bottom = RowBottom(grid, row);
  if (height <= 0) return false;
  const int start = grid.GetViewStart().y;
  if (row_top < top) {
    grid.Scroll(-1, row_top / unit);
  } else if (row_bottom > top + height) {
    // Its bottom edge at the view's bottom edge, rounded so that it shows
    // whole.
    grid.Scroll(-1, (row_bottom - height + unit - 1) / unit);
  }
  return grid.GetViewStart().y != start;
}

namespace {

// The tooltip for the point at of the grid's cells window.
void ShowTooltipAt(wxGrid& grid, const wxPoint& at) {
  wxWindow* cells = grid.GetGridWindow();
  const auto* table = dynamic_cast<const MappingGridTable*>(grid.GetTable());
  const wxSize size = cells->GetClientSize();
  const bool inside = at.x >= 0 && at.y >= 0 && at.x < size.x && at.y < size.y;
  const int row = inside ? grid.YToRow(grid.CalcUnscrolledPosition(at).y) : -1;
  const wxString tip = table && row >= 0 ? RowTooltip(table->Table(), table->Doubled(), row) : wxString();
  const wxToolTip* shown = cells->GetToolTip();
  if (shown != nullptr && shown->GetTip() == tip) return;
  if (tip.empty()) {
    cells->UnsetToolTip();
  } else {
    cells->SetToolTip(tip);
  }
}

}  // namespace

void ShowRowTooltips(wxGrid& grid) {
  grid.GetGridWindow()->Bind(wxEVT_MOTION, [&grid](wxMouseEvent& event) {
    event.Skip();
    ShowTooltipAt(grid, event.GetPosition());
  });
  // The wheel moves other rows under a mouse that stays still.
  grid.Bind(wxEVT_SCROLLWIN_THUMBTRACK, [&grid](wxScrollWinEvent& event) {
    event.Skip();
    grid.CallAfter([&grid] { RefreshRowTooltip(grid); });
  });
  grid.GetGridWindow()->Bind(wxEVT_MOUSEWHEEL, [&grid](wxMouseEvent& event) {
    event.Skip();
    grid.CallAfter([&grid] { RefreshRowTooltip(grid); });
  });
}

void RefreshRowTooltip(wxGrid& grid) {
  wxWindow* cells = grid.GetGridWindow();
  ShowTooltipAt(grid, cells->ScreenToClient(wxGetMousePosition()));
}
