#include "ui/frame_layout.h"

#include "session/slot_view.h"
#include "ui/main_frame_base.h"
#include "ui/mapping_grid.h"

#include <wx/dcclient.h>
#include <wx/display.h>

#include <algorithm>

FrameLayout::FrameLayout(MainFrame& frame, wxGrid& grid, const ActionCatalogue& catalogue)
    : frame(frame), grid(grid), catalogue(catalogue) {
  // The frame around the client area changes when the window manager
  // tells the size of its decorations, after the window first shows: the
  // minimum size follows, so the client area keeps what the controls need.
  frame.Bind(wxEVT_SIZE, [&frame](wxSizeEvent& event) {
    frame.KeepControlsWhole();
    event.Skip();
  });
  grid.Bind(wxEVT_SIZE, [&grid](wxSizeEvent& event) {
    FitActionColumn(grid);
    event.Skip();
  });
  // On another screen, or on a screen changed, the area is asked anew.
  frame.Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
    screen_area.reset();
    event.Skip();
  });
  frame.Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    screen_area.reset();
    event.Skip();
  });
  frame.Bind(wxEVT_DISPLAY_CHANGED, [this](wxDisplayChangedEvent& event) {
    screen_area.reset();
    event.Skip();
  });
  frame.Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
    screen_area.reset();
    event.Skip();
  });
}

void FrameLayout::KeepDetailWidths(wxStaticText& action, wxStaticText& note_name) {
  action.SetMinSize(wxSize(WidestAction(action, action.GetFont()), -1));
  MappingSlot fader;
  fader.kind = ControlKind::Fader;
  fader.mode = MessageMode::Fader;
  const wxString shown = note_name.GetLabel();
  note_name.SetLabel(SlotNoteName(fader));
  note_name.SetMinSize(wxSize(note_name.GetBestSize().x, -1));
  note_name.SetLabel(shown);
}

wxRect FrameLayout::ScreenArea() const {
  if (!screen_area) {
    const int display = wxDisplay::GetFromWindow(&frame);
    screen_area = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
  }
  return *screen_area;
}

void FrameLayout::ResizeGrid() {
  SizeToContents(grid);
  Relayout();
}

void FrameLayout::Relayout() {
  grid.SetMinSize(GridMinimumSize(grid, kMinRows));
  KeepActionColumnOnScreen();
  // A longer action may need a wider window than the one shown, which then
  // stays on its screen.
  frame.GrowToMinSize();
  if (!frame.IsMaximized()) {
    const wxRect area = ScreenArea();
    const wxRect rect = frame.GetRect();
    if (rect.GetRight() > area.GetRight()) {
      frame.Move(std::max(area.x, area.GetRight() + 1 - rect.width), rect.y);
    }
  }
  frame.Layout();
  FitActionColumn(grid);
}

void FrameLayout::KeepActionColumnOnScreen() {
  // A text never makes the window wider than its screen: the action column
  // is as wide as the screen leaves it beside the other controls, and a
  // longer action is cut there (whole in the file and the tooltip).
  auto* table = dynamic_cast<MappingGridTable*>(grid.GetTable());
  const int screen = ScreenArea().width;
  const int over = frame.ControlsMinClientSize().x + (frame.GetSize().x - frame.GetClientSize().x) - screen;
  if (!table || over <= 0) return;
  table->SetContentWidth(kActionColumn,
                         std::max(ColumnWidthForText(0), table->ContentWidth(kActionColumn) - over));
  grid.SetMinSize(GridMinimumSize(grid, kMinRows));
}

int FrameLayout::WidestAction(wxWindow& window, const wxFont& font) const {
  // The detail pane and the grid show the lists in the same font: their
  // every text is measured once, not again for the other.
  const wxSize dpi = window.GetDPI();
  if (widest_action.width >= 0 && widest_action.font == font && widest_action.dpi == dpi) {
    return widest_action.width;
  }
  wxClientDC dc(&window);
  dc.SetFont(font);
  int widest = 0;
  for (const std::vector<std::string>* list : {&catalogue.button_actions, &catalogue.fader_actions}) {
    for (const std::string& action : *list) {
      widest = std::max(widest, dc.GetTextExtent(wxString::FromUTF8(action)).x);
    }
  }
  widest_action = {font, dpi, widest};
  return widest;
}

void FrameLayout::SizeForDefaultRows() {
  // What the controls need with the grid showing kDefaultRows rows and
  // every action of the lists whole, within the screen the window opens
  // on.
  wxSize grid_size = GridMinimumSize(grid, kDefaultRows);
  grid_size.x += std::max(0, ColumnWidthForText(WidestAction(grid, grid.GetDefaultCellFont())) -
                                 ContentWidth(grid, kActionColumn));
  grid.SetMinSize(grid_size);
  wxSize size = frame.ControlsMinClientSize() + (frame.GetSize() - frame.GetClientSize());
  grid.SetMinSize(GridMinimumSize(grid, kMinRows));
  frame.KeepControlsWhole();
  size.DecTo(ScreenArea().GetSize());
  size.IncTo(frame.GetMinSize());
  frame.SetSize(size);
  frame.Layout();
  FitActionColumn(grid);
  frame.Centre(wxBOTH);
}

void FrameLayout::ShowSelectionStatus(wxStatusBar& bar, int field, const wxString& text) {
  if (text == bar.GetStatusText(field)) return;
  const int width = text.empty() ? 0 : bar.GetTextExtent(text).x + frame.FromDIP(24);
  const int widths[] = {-1, -1, std::max(width, frame.FromDIP(MainFrame::kSelectionFieldMinWidth))};
  bar.SetStatusWidths(3, widths);
  bar.SetStatusText(text, field);
}
