#include "ui/grid_keys.h"

#include "ui/main_frame_base.h"

#include <algorithm>
#include <utility>

GridKeys::GridKeys(wxFrame& frame, wxGrid& grid, const wxButton& set_action, EditorSession& session,
                   Actions actions)
    : frame(frame), grid(grid), set_action(set_action), session(session), actions(std::move(actions)) {}

void GridKeys::CellLeftClick(wxGridEvent& event) {
  if (moving) return event.Skip();
  // Not skipped: the grid would move its cursor and select by itself.
  ClickRow(event.GetRow(), event);
}

void GridKeys::LabelLeftClick(wxGridEvent& event) {
  if (moving || event.GetCol() >= 0) return event.Skip();  // a column's: moves it
  if (event.GetRow() >= 0) return ClickRow(event.GetRow(), event);
  session.SelectAll();  // the corner
}

void GridKeys::ClickRow(int row, const wxKeyboardState& keys) {
  if (keys.ShiftDown()) {
    session.ExtendSelection(row);
  } else if (keys.ControlDown()) {
    session.ToggleSelected(row);
  } else {
    session.SelectSlot(row);
  }
}

void GridKeys::RangeSelecting(wxGridRangeSelectEvent& event) {
  // Only what the session selected is shown selected: the grid's own ways
  // (a drag, its keys) are vetoed.
  if (moving) return event.Skip();
  event.Veto();
}

void GridKeys::SelectCell(wxGridEvent& event) {
  if (!moving) session.SelectSlot(event.GetRow());
  event.Skip();
}

void GridKeys::CellLeftDClick(wxGridEvent& event) {
  // The first click of the two has selected the row alone.
  if (!moving && event.GetRow() == session.SelectedRow() && set_action.IsEnabled()) {
    actions.choose_action();
  }
  event.Skip();
}

void GridKeys::KeyDown(wxKeyEvent& event) {
  // Keys the grid would otherwise take for itself (Enter moves its cursor
  // down, the arrows select by themselves) are handled here and go no
  // further.
  // Tab and Shift+Tab go on to the next control, or back to the one
  // before, from any column: the grid's cells are not edited, so moving
  // from cell to cell along the row means nothing. GTK counts the grid and
  // its cells as two stops; the keyboard leaves both.
  if (event.GetKeyCode() == WXK_TAB && (event.GetModifiers() & ~wxMOD_SHIFT) == wxMOD_NONE) {
    const int direction =
        event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward;
    const auto in_grid = [this](const wxWindow* w) { return w && (w == &grid || w->GetParent() == &grid); };
    for (int stop = 0; stop < 3 && in_grid(wxWindow::FindFocus()); ++stop) grid.Navigate(direction);
    return;
  }
  const int modifiers = event.GetModifiers();
  if (MoveByKey(event.GetKeyCode(), modifiers)) return;
  // The Edit menu's keys go to the menu: the grid would select all its
  // cells, or copy them as text, by itself.
  if (modifiers == wxMOD_CONTROL) {
    switch (event.GetKeyCode()) {
      case 'A': frame.ProcessCommand(MainFrame::kMenuSelectAll); return;
      case 'C': frame.ProcessCommand(MainFrame::kMenuCopy); return;
      case 'X': frame.ProcessCommand(MainFrame::kMenuCut); return;
      case 'V': frame.ProcessCommand(MainFrame::kMenuPaste); return;
      default: break;
    }
  }
  const int key = modifiers == wxMOD_NONE ? event.GetKeyCode() : 0;
  if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE) return actions.delete_rows();
  // As the button: nothing with no row.
  if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) return event.Skip();
  if (set_action.IsEnabled()) actions.choose_action();
}

bool GridKeys::MoveByKey(int key, int modifiers) {
  if ((modifiers & ~(wxMOD_SHIFT | wxMOD_CONTROL)) != 0) return false;
  const bool extend = (modifiers & wxMOD_SHIFT) != 0;
  const bool to_end = (modifiers & wxMOD_CONTROL) != 0;
  const int last = session.Table().UsedCount() - 1;
  // Shift moves the selection's far end, the other keys the cursor row.
  const int from = extend ? session.SelectionEnd() : session.SelectedRow();
  const int page =
      std::max(1, grid.GetGridWindow()->GetClientSize().y / std::max(1, grid.GetDefaultRowSize()));
  int to = from;
  switch (key) {
    case WXK_UP:
    case WXK_NUMPAD_UP: to = to_end ? 0 : from - 1; break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: to = to_end ? last : from + 1; break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: to = from - page; break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: to = from + page; break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: to = 0; break;
    case WXK_END:
    case WXK_NUMPAD_END: to = last; break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: break;  // the row stays, alone unless extended
    default: return false;
  }
  if (last < 0) return true;
  to = std::clamp(to, 0, last);
  if (extend) {
    session.ExtendSelection(to);
  } else {
    session.SelectSlot(to);
  }
  return true;
}
