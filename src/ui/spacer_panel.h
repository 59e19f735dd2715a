// An empty panel that only takes up room in a layout: it never takes the
// focus, neither from a click nor from Tab, so Tab goes on to the next
// control. GTK asks the widget itself (SetCanFocus); on Windows the toolkit
// walks the children and asks each whether it accepts the focus.
#pragma once

#include <wx/panel.h>

class SpacerPanel : public wxPanel {
 public:
  explicit SpacerPanel(wxWindow* parent)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL) {
    SetCanFocus(false);
  }

  bool AcceptsFocus() const override { return false; }
  bool AcceptsFocusRecursively() const override { return false; }
  bool AcceptsFocusFromKeyboard() const override { return false; }
};
