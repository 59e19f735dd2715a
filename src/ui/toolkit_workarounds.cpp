#include "ui/toolkit_workarounds.h"

#ifdef __WXMSW__
#include <wx/msw/wrapwin.h>

#include <memory>
#endif

void ShowAtOnce(wxTopLevelWindow& window) {
#ifdef __WXGTK__
  // wxGTK holds the first show back until the window manager has told the
  // size of its decorations; meanwhile the window keeps a stand-in size of
  // 2 x 1 pixels, and the show lays the menu bar out in that: less than
  // its items need (GTK says "gtk_distribute_natural_allocation: assertion
  // 'extra_space >= 0' failed"). Shown at once, the window is laid out at
  // its own size from the start; the toolkit still takes the decorations
  // into account when the window manager tells them, keeping the client
  // area as it is. Without a window manager nothing changes.
  // The flag is a protected member of the toolkit's window: a class derived
  // from it may name it, and so hands it out.
  struct DeferShow : wxTopLevelWindow {
    static auto Flag() { return &DeferShow::m_deferShow; }
  };
  window.*DeferShow::Flag() = false;
#else
  (void)window;
#endif
}

void LetGridOpenMenuBar(wxFrame& frame, wxGrid& grid) {
#ifdef __WXMSW__
  // The grid keeps the release of every key to itself, so Windows never
  // sees F10 or Alt let go and does not open the menu bar while the grid
  // has the focus. The grid opens it as Windows would: on F10, or Alt
  // pressed and let go alone. alt_alone: Alt was pressed in the grid with
  // no other key since.
  auto alt_alone = std::make_shared<bool>(false);
  grid.GetGridWindow()->Bind(wxEVT_KEY_DOWN, [alt_alone](wxKeyEvent& event) {
    *alt_alone = event.GetKeyCode() == WXK_ALT;
    event.Skip();
  });
  grid.GetGridWindow()->Bind(wxEVT_KEY_UP, [&frame, alt_alone](wxKeyEvent& event) {
    const bool menu_key = (event.GetKeyCode() == WXK_F10 && !event.HasAnyModifiers()) ||
                          (event.GetKeyCode() == WXK_ALT && *alt_alone);
    *alt_alone = false;
    if (!menu_key) {
      event.Skip();
      return;
    }
    ::SendMessageW(static_cast<HWND>(frame.GetHWND()), WM_SYSCOMMAND, SC_KEYMENU, 0);
  });
#else
  (void)frame;
  (void)grid;
#endif
}

void RedrawGridAfterDialogs(wxFrame& frame, wxGrid& grid) {
  frame.Bind(wxEVT_ACTIVATE, [&frame, &grid](wxActivateEvent& event) {
    if (event.GetActive() && !frame.IsBeingDeleted()) grid.Refresh(false);
    event.Skip();
  });
}

void WindowEnabled(wxGrid& grid, bool enabled) {
  if (enabled) grid.Refresh(false);
}

namespace {

#ifdef __WXGTK__
// The toolkit's own status bar on GTK repaints the whole window, and waits
// for the display to finish, every time it is given a text; showing a
// loaded file's name cost more than filling the grid. This one marks its
// field for the next repaint, which follows as soon as the handler that
// set the text returns.
class DeferredStatusBar : public wxStatusBar {
 public:
  using wxStatusBar::wxStatusBar;

 protected:
  void DoUpdateStatusText(int number) override {
    wxRect rect;
    if (GetFieldRect(number, rect)) Refresh(true, &rect);
  }
};
#else
using DeferredStatusBar = wxStatusBar;  // native status bars draw their own text
#endif

}  // namespace

wxStatusBar* NewStatusBar(wxFrame* frame, int number, long style, wxWindowID id,
                          const wxString& name) {
  auto* bar = new DeferredStatusBar(frame, id, style, name);
  bar->SetFieldsCount(number);
  return bar;
}
