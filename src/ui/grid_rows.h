// The grid and the detail pane showing the session's rows and its
// selection. An edit never moves the rows under the user's hand: the row
// first in view stays so as rows come and go above it. The status bar's
// third field follows the rows and the selection (the doubles, the
// selection, the series).
#pragma once

#include "session/editor_session.h"
#include "ui/detail_pane.h"
#include "ui/frame_layout.h"
#include "ui/grid_keys.h"

#include <wx/grid.h>
#include <wx/statusbr.h>

#include <vector>

class GridRows {
 public:
  // Everything given outlives this. status_field is the status bar's field
  // for the selection.
  GridRows(wxGrid& grid, const DetailPane& pane, wxStatusBar& status, int status_field,
           const EditorSession& session, GridKeys& keys, FrameLayout& layout);

  // Every row shown anew, the first in view.
  void Reset();
  // Every row shown anew, the row first in view moved with the rows.
  void Rearranged(const std::vector<RowMove>& moves);
  void Rebuild();
  void Inserted(int index);
  void Removed(int index);
  // The row shown anew, and in the detail pane when it is the cursor row.
  void Changed(int index);
  // The cursor row index (-1: none) shown in the grid, scrolled into view
  // at the selection's moving end, and in the detail pane.
  void SelectionChanged(int index);
  // The grid's cursor on row, so that keys act on it; none for -1.
  void MoveCursorTo(int row);
  // The grid and the status bar show the session's selected rows.
  void ShowSelected();
  // The detail pane shows the cursor row again.
  void ShowDetails();

 private:
  // After the rows changed: row first is the first in view, the row under
  // the mouse gets its own tooltip, and the status bar's third field counts
  // the doubles.
  void ShowFrom(int first);
  void ShowStatus();

  wxGrid& grid;
  const DetailPane& pane;
  wxStatusBar& status;
  const int status_field;
  const EditorSession& session;
  GridKeys& keys;
  FrameLayout& layout;
};
