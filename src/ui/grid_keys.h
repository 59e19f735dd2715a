// The grid's mouse and keys, turned into the session's verbs. The grid
// keeps no selection of its own: its own ways of selecting (a drag, its
// keys) are refused, and it shows only what the session selected. Keys
// the grid would take for itself (Enter moves its cursor down, the arrows
// select, Ctrl+A selects every cell) do what the window's buttons and
// menus do instead.
#pragma once

#include "session/editor_session.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include <functional>

class GridKeys {
 public:
  // What the window does for the selected rows, as its buttons do it.
  struct Actions {
    std::function<void()> delete_rows;
    std::function<void()> choose_action;
  };
  // frame, grid, set_action and session outlive this. The Edit menu's keys
  // go to frame's menu; Enter and a double-click choose an action only
  // while set_action is enabled.
  GridKeys(wxFrame& frame, wxGrid& grid, const wxButton& set_action, EditorSession& session,
           Actions actions);

  void CellLeftClick(wxGridEvent& event);
  void LabelLeftClick(wxGridEvent& event);
  void RangeSelecting(wxGridRangeSelectEvent& event);
  void SelectCell(wxGridEvent& event);
  void CellLeftDClick(wxGridEvent& event);
  void KeyDown(wxKeyEvent& event);

  // Runs a change of the grid's rows or cursor made by the program: the
  // grid reports cursor moves as cell selections, which are no user's.
  template <typename Change>
  void Quietly(Change change) {
    const bool was_moving = moving;
    moving = true;
    change();
    moving = was_moving;
  }

 private:
  // A click on row: Shift extends the selection to it, Ctrl adds or
  // removes it, a plain click selects it alone.
  void ClickRow(int row, const wxKeyboardState& keys);
  // A key that moves through the rows: Shift extends the selection, others
  // select one row. False for any other key.
  bool MoveByKey(int key, int modifiers);

  wxFrame& frame;
  wxGrid& grid;
  const wxButton& set_action;
  EditorSession& session;
  Actions actions;
  bool moving = false;
};
