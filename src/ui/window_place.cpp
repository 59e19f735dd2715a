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

wxSize WindowPlaceKeeper::Frame() const { return window_.GetSize() - window_.GetClientSize(); }

void WindowPlaceKeeper::Follow(wxEvent& event) {
  event.Skip();
  const ScreenRect now = ToScreenRect(window_.GetRect());
  if (window_.IsMaximized() || window_.IsIconized() || window_.IsFullScreen()) {
    restoring_ = false;
    // Some systems tell the new size first and the maximise after it: the
    // size taken for a normal one was the maximised window's.
    if (normal_ == now) normal_ = previous_;
    return;
  }
  if (restoring_ && event.GetEventType() == wxEVT_SIZE) {
    const wxSize frame = Frame();
    const wxSize size(now.width, now.height);
    if (frame != restored_frame_ && size != restored_size_) {
      // The client area kept its size and the frame around it grew: the
      // window is given the size it was restored to, frame and all.
      restored_frame_ = frame;
      window_.CallAfter([this] {
        if (restoring_ && !window_.IsMaximized()) window_.SetSize(restored_size_);
      });
      return;
    }
    // Any other change is the user's (or the window's own growing for its
    // controls): from now on the size is theirs.
    if (size != restored_size_) restoring_ = false;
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
  restoring_ = !place.maximised;
  restored_size_ = wxSize(normal_.width, normal_.height);
  restored_frame_ = Frame();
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
