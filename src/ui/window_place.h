// The main window's place across starts: where it is and how large while
// not maximised, and whether it is maximised, followed while it moves and
// changes size, and put back on the screens that are there.
#pragma once

#include "session/settings.h"

#include <wx/toplevel.h>

class WindowPlaceKeeper {
 public:
  // Follows window from now on; window outlives the keeper.
  explicit WindowPlaceKeeper(wxTopLevelWindow& window);
  ~WindowPlaceKeeper();
  WindowPlaceKeeper(const WindowPlaceKeeper&) = delete;
  WindowPlaceKeeper& operator=(const WindowPlaceKeeper&) = delete;

  // The window's place now, its size and position as when last neither
  // maximised nor minimised.
  WindowPlace Current() const;
  // Puts the window (not shown yet) at place, on a screen that is there;
  // the window's minimum size still holds. The size is the one shown, frame
  // and all: a window manager that tells the frame's size only once the
  // window is up (openbox) made the window that much larger at each start,
  // so the size is put back once the frame is known.
  void Restore(const WindowPlace& place);
  // Another window of the program is open, most likely where this one would
  // open: this one (not shown yet) moves right and down by the height of a
  // title bar, staying on a screen that is there. A maximised one stays.
  void StandAside();

  // The work areas of the screens, the primary one first.
  static std::vector<ScreenRect> Screens();

 private:
  // A title bar's height where the system does not tell it, in pixels at
  // 100 %.
  static constexpr int kTitleBarHeight = 28;

  void Follow(wxEvent& event);

  // The size around the client area: menu bar, status bar and the window
  // manager's frame, once told.
  wxSize Frame() const;

  wxTopLevelWindow& window_;
  ScreenRect normal_;
  // The size Restore gave, kept until the user changes it: while the frame
  // around the client area changes (the window manager tells its frame,
  // GTK its menu bar), the window is given that size again.
  bool restoring_ = false;
  wxSize restored_size_;
  wxSize restored_frame_;
  // The one before, for a maximise reported after its new size.
  ScreenRect previous_;
};
