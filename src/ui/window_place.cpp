#include "ui/window_place.h"

#include <wx/display.h>
#include <wx/settings.h>

namespace {

ScreenRect ToScreenRect(const wxRect& r) { return ScreenRect{r.x, r.y, r.width, r.height}; }

}  // namespace

WindowPlaceKeeper::WindowPlaceKeeper(wxTopLevelWindow& window)
    : window_(window), normal_(ToScreenRect(window.GetRect())), previous_(normal_) {
  window_.Bind(wxEVT_SIZE, &WindowPlaceKeeper::Follow, this);
  window_.Bind(wxEVT_MOVE, &WindowPlaceKeeper::Follow, this);
  window_.Bind(wxEVT_MAXIMIZE, &WindowPlaceKeeper::Follow, this);
}

WindowPlaceKeeper::~WindowPlaceKeeper() {
  window_.Unbind(wxEVT_SIZE, &WindowPlaceKeeper::Follow, this);
  window_.Unbind(wxEVT_MOVE, &WindowPlaceKeeper::Follow, this);
  window_.Unbind(wxEVT_MAXIMIZE, &WindowPlaceKeeper::Follow, this);
}

void WindowPlaceKeeper::Follow(wxEvent& event) {
  event.Skip();
  const ScreenRect now = ToScreenRect(window_.GetRect());
  if (window_.IsMaximized() || window_.IsIconized() || window_.IsFullScreen()) {
    // Some systems tell the new size first and the maximise after it: the
    // size taken for a normal one was the maximised window's.
    if (normal_ == now) normal_ = previous_;
    return;
  }
  if (now == normal_ || now.width <= 0 || now.height <= 0) return;
  previous_ = normal_;
  normal_ = now;
}

WindowPlace WindowPlaceKeeper::Current() const {
  WindowPlace place;
  place.rect = normal_;
  place.maximised = window_.IsMaximized();
  return place;
}

void WindowPlaceKeeper::Restore(const WindowPlace& place) {
  const ScreenRect rect = PlaceOnScreens(place.rect, Screens());
  window_.SetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_ALLOW_MINUS_ONE);
  normal_ = previous_ = ToScreenRect(window_.GetRect());
  if (place.maximised) window_.Maximize(true);
}

void WindowPlaceKeeper::StandAside() {
  if (window_.IsMaximized()) return;
  int step = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, &window_);
  // GTK knows the title bar only once a window manager has framed a window.
  if (step <= 0) step = window_.FromDIP(kTitleBarHeight);
  ScreenRect rect = normal_;
  rect.x += step;
  rect.y += step;
  rect = PlaceOnScreens(rect, Screens());
  window_.SetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_ALLOW_MINUS_ONE);
  normal_ = previous_ = ToScreenRect(window_.GetRect());
}

std::vector<ScreenRect> WindowPlaceKeeper::Screens() {
  std::vector<ScreenRect> screens;
  const unsigned count = wxDisplay::GetCount();
  for (unsigned i = 0; i < count; ++i) {
    const wxDisplay display(i);
    const ScreenRect area = ToScreenRect(display.GetClientArea());
    if (area.width <= 0 || area.height <= 0) continue;
    if (display.IsPrimary()) {
      screens.insert(screens.begin(), area);
    } else {
      screens.push_back(area);
    }
  }
  return screens;
}
