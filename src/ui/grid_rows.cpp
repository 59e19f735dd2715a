/*
 * Carries changes of the session's rows and selection over to the grid, the detail pane and the
 * status bar. For an edit, the first row in view is worked out before the grid hears of it; then
 * the columns are sized, and only then is the view scrolled back. Rebuilds, insertions, removals
 * and cursor moves run inside keys.Quietly, so the events they raise are not taken for the user's
 * selection.
 */
#include "ui/grid_rows.h"

#include "ui/grid_view.h"
#include "ui/mapping_grid.h"

#include <algorithm>

GridRows::GridRows(wxGrid& grid, const DetailPane& pane, wxStatusBar& status, int status_field,
                   const EditorSession& session, GridKeys& keys, FrameLayout& layout)
    : grid(grid), pane(pane), status(status), status_field(status_field), session(session), keys(keys),
      layout(layout) {}

void GridRows::Reset() {
  Rebuild();
  ShowFrom(0);
}

void GridRows::Rearranged(const std::vector<RowMove>& moves) {
  // The moves count from the old rows, so this comes before Rebuild. With row 5 first, a row
  // inserted at 5 makes it 6; row 5 removed leaves it 5.
  const int first = FirstRowAfter(FirstRowInView(grid), moves);
  Rebuild();
  ShowFrom(first);
}

void GridRows::Rebuild() {
  keys.Quietly([&] { NotifyRowsReplaced(grid); });
  layout.ResizeGrid();
}

void GridRows::Inserted(int index) {
  const int first = FirstRowAfter(FirstRowInView(grid), {RowMove{index, true}});
  keys.Quietly([&] { NotifyRowsInserted(grid, index, 1); });
  layout.ResizeGrid();
  ShowFrom(first);
}

void GridRows::Removed(int index) {
  const int first = FirstRowAfter(FirstRowInView(grid), {RowMove{index, false}});
  keys.Quietly([&] { NotifyRowsDeleted(grid, index, 1); });
  layout.ResizeGrid();
  ShowFrom(first);
}

void GridRows::Changed(int index) {
  const int first = FirstRowInView(grid);
  RefreshGridRow(grid, index);
  // A new action may be longer than any before.
  layout.ResizeGrid();
  ShowFrom(first);
  if (index == session.SelectedRow()) ShowDetails();
}

void GridRows::SelectionChanged(int index) {
  if (index < 0) {
    ClearPane(pane);
    layout.Relayout();
    return;
  }
  // The end that moved last is shown: the row a Shift+Down reached.
  const int end = session.SelectionEnd();
  // Rows moved under the mouse only when the view scrolled; asking where
  // the mouse is costs round trips to the X server.
  if (BringRowIntoView(grid, end >= 0 && end < grid.GetNumberRows() ? end : index)) {
    RefreshRowTooltip(grid);
  }
  ShowDetails();
}

void GridRows::MoveCursorTo(int row) {
  // The cursor's column is -1 while the grid has no cursor; column 0 is used then.
  if (row >= 0) keys.Quietly([&] { grid.SetGridCursor(row, std::max(grid.GetGridCursorCol(), 0)); });
}

void GridRows::ShowSelected() {
  keys.Quietly([&] { ShowSelectedRows(grid, session.SelectedRows()); });
  ShowStatus();
}

void GridRows::ShowDetails() {
  // Needs a cursor row: SelectionChanged clears the pane for a negative index instead of coming
  // here.
  ShowSlotInPane(pane, session.Table()[session.SelectedRow()]);
  layout.Relayout();
}

void GridRows::ShowFrom(int first) {
  // Scrolled first, as the tooltip depends on which row ends up under the mouse.
  ShowFromRow(grid, first);
  RefreshRowTooltip(grid);
  ShowStatus();
}

void GridRows::ShowStatus() {
  layout.ShowSelectionStatus(status, status_field, session.SelectionStatus());
}
