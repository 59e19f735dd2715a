// The main window's sizes: the grid's columns sized to their contents, the
// window's minimum size following what its controls need, its size on
// opening, and the status bar's field for the selection. It keeps the
// window on its screen: a long action is cut in the grid rather than
// widening the window past the screen's edge.
#pragma once

#include "model/action_catalogue.h"

#include <wx/grid.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>

#include <optional>

class MainFrame;

class FrameLayout {
 public:
  // The window opens as large as its controls need with this many rows of
  // the grid in view (less on a screen too small for that); it can shrink
  // to show kMinRows, and no less than its controls need.
  static constexpr int kDefaultRows = 14;
  static constexpr int kMinRows = 3;

  // frame, its grid and the catalogue outlive this. From now on the
  // window's minimum size follows the frame around its client area, and
  // the action column takes the grid's width beyond the other columns.
  FrameLayout(MainFrame& frame, wxGrid& grid, const ActionCatalogue& catalogue);

  // The detail pane keeps its width for every action of the lists and for
  // "Control change" in place of a note name: the grid beside it does not
  // jump as rows are selected.
  void KeepDetailWidths(wxStaticText& action, wxStaticText& note_name);
  // The grid's columns sized to their contents again, and the window laid
  // out anew.
  void ResizeGrid();
  // The window laid out anew, its minimum size following what the controls
  // need; a wider window stays on its screen.
  void Relayout();
  // The window's size on opening: kDefaultRows rows in view, centred.
  void SizeForDefaultRows();
  // text in the status bar's third field, the field as wide as its text;
  // the other two share the rest.
  void ShowSelectionStatus(wxStatusBar& bar, int field, const wxString& text);

 private:
  // Holds the action column to what the screen leaves beside the other
  // controls.
  void KeepActionColumnOnScreen();
  // The width of the longest action of the lists in font, on window.
  int WidestAction(wxWindow& window, const wxFont& font) const;
  // The client area of the screen the window is on. Asking the display
  // costs a round trip to the X server or two, so it is asked again only
  // after the window moved or the displays changed.
  wxRect ScreenArea() const;

  // What ScreenArea() last found; none until asked, or since the window
  // last moved or the displays changed.
  mutable std::optional<wxRect> screen_area;
  MainFrame& frame;
  wxGrid& grid;
  const ActionCatalogue& catalogue;
  // The last width WidestAction measured, with the font and resolution it
  // was measured in; width -1: none yet.
  mutable struct {
    wxFont font;
    wxSize dpi;
    int width = -1;
  } widest_action;
};
