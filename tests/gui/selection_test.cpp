// The selected row as the grid draws it: readable with the keyboard in the
// grid and without it.
#include "gui_test_support.h"

#include "session/contrast.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// The colour most of a cell's inside is drawn in, and the contrast of the
// most distinct pixel (the core of the text's strokes) with it.
struct DrawnCell {
  wxColour background;
  double text_contrast = 1;
};

DrawnCell LookAt(const wxImage& drawing, const wxRect& cell) {
  const wxRect inside =
      wxRect(cell).Deflate(3).Intersect(wxRect(0, 0, drawing.GetWidth(), drawing.GetHeight()));
  std::map<std::tuple<int, int, int>, int> counts;
  for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y) {
    for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x) {
      ++counts[{drawing.GetRed(x, y), drawing.GetGreen(x, y), drawing.GetBlue(x, y)}];
    }
  }
  DrawnCell drawn;
  if (counts.empty()) return drawn;
  const auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  const auto [r, g, b] = most->first;
  drawn.background = wxColour(r, g, b);
  const double background = RelativeLuminance(r, g, b);
  for (const auto& [pixel, count] : counts) {
    const auto [pr, pg, pb] = pixel;
    drawn.text_contrast =
        std::max(drawn.text_contrast, ContrastRatio(background, RelativeLuminance(pr, pg, pb)));
  }
  return drawn;
}

class SelectionDrawingTest : public FrameTest {
 protected:
  // The rows as the grid draws them now, selection included.
  wxImage Draw() {
    wxGrid* grid = A::Grid(*frame);
    all = grid->CellToRect(0, 0).Union(grid->CellToRect(Rows() - 1, 3));
    wxBitmap picture(all.GetWidth(), all.GetHeight(), 24);
    {
      wxMemoryDC dc(picture);
      dc.SetBackground(*wxBLACK_BRUSH);
      dc.Clear();
      grid->Render(dc, wxPoint(0, 0), wxDefaultSize, wxGridCellCoords(0, 0),
                   wxGridCellCoords(Rows() - 1, 3), wxGRID_DRAW_CELL_LINES | wxGRID_DRAW_SELECTION);
    }
    return picture.ConvertToImage();
  }
  wxRect Cell(int row, int col) {
    wxRect rect = A::Grid(*frame)->CellToRect(row, col);
    rect.Offset(-all.GetLeft(), -all.GetTop());
    return rect;
  }
  wxRect all;
};

TEST_F(SelectionDrawingTest, SelectedRowReadsWithAndWithoutFocus) {
  Fill({Button(0, 1, MessageMode::PressNote, "BUTTON_GO 1"), Fader(0, 2), Button(0, 3)});
  A::SelectSlot(*frame, 1);
  for (const bool focused : {true, false}) {
    wxGrid* grid = A::Grid(*frame);
    wxWindow* target = focused ? static_cast<wxWindow*>(grid) : A::DeleteButton(*frame);
    target->SetFocus();
    const auto in_grid = [grid] {
      const wxWindow* focus = wxWindow::FindFocus();
      return focus && (focus == grid || focus->GetParent() == grid);
    };
    ASSERT_TRUE(PumpUntil([&] { return in_grid() == focused; })) << focused;
    const wxImage drawing = Draw();
    for (int col = 0; col < 4; ++col) {
      const DrawnCell selected = LookAt(drawing, Cell(1, col));
      EXPECT_GE(selected.text_contrast, kReadableContrast)
          << (focused ? "focused" : "unfocused") << ", column " << col;
      // Drawn as selected: not in the row's own lavender.
      EXPECT_NE(selected.background, wxColour(224, 224, 255)) << col;
      // The rows around it keep their colours.
      EXPECT_EQ(LookAt(drawing, Cell(0, col)).background, *wxWHITE) << col;
    }
  }
}

// The action of a row never bound is drawn muted, on the row's own
// background, and still reads, selected or not, under every theme.
TEST_F(SelectionDrawingTest, ActionOfARowNeverBoundIsMutedAndReads) {
  MappingTable rows;
  AddRow(rows, 0, 1, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO");
  AddRow(rows, 0, 2, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO");
  AddRow(rows, 0, 3, MessageMode::Fader, ControlKind::Fader, "FADER_MASTER");
  AddRow(rows, 0, 4, MessageMode::Fader, ControlKind::Fader, "FADER_MASTER");
  rows[1].bound = false;
  rows[3].bound = false;
  A::TakeRows(*frame, rows);
  Pump(50);
  const wxImage drawing = Draw();
  for (const int bound_row : {0, 2}) {
    const DrawnCell bound = LookAt(drawing, Cell(bound_row, 2));
    const DrawnCell unbound = LookAt(drawing, Cell(bound_row + 1, 2));
    EXPECT_EQ(unbound.background, bound.background) << bound_row;
    EXPECT_GE(unbound.text_contrast, kReadableContrast) << bound_row;
    EXPECT_LT(unbound.text_contrast, bound.text_contrast - 1) << bound_row << ": muted";
    // The other columns are drawn as any row's.
    EXPECT_NEAR(LookAt(drawing, Cell(bound_row + 1, 1)).text_contrast,
                LookAt(drawing, Cell(bound_row, 1)).text_contrast, 0.5)
        << bound_row;
  }
  A::SelectSlot(*frame, 1);
  A::Grid(*frame)->SetFocus();
  Pump(50);
  EXPECT_GE(LookAt(Draw(), Cell(1, 2)).text_contrast, kReadableContrast);
}

}  // namespace
