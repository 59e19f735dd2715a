// The guard of the main window's "Delete" button against a double-click.
#pragma once

#include <wx/longlong.h>
#include <wx/window.h>

// Tells the second click of a double-click on a button from a click of its
// own: it comes within the system's double-click time of the one before.
class SecondClickFilter {
 public:
  // Whether this click, on window, is the second of a double-click.
  bool IsSecondClick(wxWindow* window);

 private:
  wxLongLong last_click_ = 0;
};
