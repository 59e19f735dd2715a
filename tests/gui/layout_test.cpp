// The main window's layout: its size on opening, its minimum size, the
// grid taking the room the other controls leave, and the action column
// showing every action whole.
#include "ui/mapping_grid.h"
#include "gui_test_support.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>

#include <vector>

namespace {

// Where window lies, in the frame's client coordinates.
wxRect InFrame(wxWindow* window, wxFrame* frame) {
  return wxRect(frame->ScreenToClient(window->GetScreenPosition()), window->GetSize());
}

class LayoutTest : public FrameTest {
 protected:
  // The controls a user works with or reads.
  std::vector<wxWindow*> Controls() {
    return {A::PortChoice(*frame),    A::Grid(*frame),          A::ChannelValue(*frame),
            A::NoteValue(*frame),     A::NoteNameValue(*frame), A::ActionValue(*frame),
            A::DeleteButton(*frame),  A::SetActionButton(*frame), A::DetectModeRadio(*frame)};
  }

  // Sizes the frame and waits until it has that size, or the nearest one
  // it takes.
  void Resize(const wxSize& size) {
    frame->SetSize(size);
    Pump(100);
  }

  // Every control that shows lies within the client area, at no less than
  // the size it asks for, and no two of them overlap; the status bar
  // shows below them.
  void ExpectEveryControlWhole(const std::string& where) {
    const wxRect client(wxPoint(0, 0), frame->GetClientSize());
    std::vector<std::pair<wxWindow*, wxRect>> shown;
    for (wxWindow* control : Controls()) {
      if (!control->IsShownOnScreen()) continue;
      const wxRect rect = InFrame(control, frame);
      EXPECT_TRUE(client.Contains(rect))
          << where << ": " << control->GetClassInfo()->GetClassName() << " \""
          << control->GetLabel() << "\" at " << rect.x << "," << rect.y << " " << rect.width
          << "x" << rect.height << " outside " << client.width << "x" << client.height;
      if (control != A::Grid(*frame)) {
        EXPECT_GE(rect.width, control->GetBestSize().x) << where << ": \"" << control->GetLabel() << "\"";
        EXPECT_GE(rect.height, control->GetBestSize().y) << where << ": \"" << control->GetLabel() << "\"";
      }
      for (const auto& [other, other_rect] : shown) {
        EXPECT_FALSE(rect.Intersects(other_rect))
            << where << ": \"" << control->GetLabel() << "\" overlaps \"" << other->GetLabel() << "\"";
      }
      shown.emplace_back(control, rect);
    }
    ExpectColumnsWhole(where);
    // Column labels and at least three rows.
    wxGrid* grid = A::Grid(*frame);
    EXPECT_GE(grid->GetGridWindow()->GetClientSize().y, 3 * OneLineRowHeight(*grid)) << where;
    wxStatusBar* status = A::StatusBar(*frame);
    EXPECT_TRUE(frame->GetScreenRect().Contains(status->GetScreenRect())) << where;
    EXPECT_GE(status->GetSize().y, status->GetBestSize().y) << where;
  }

  // Every column shows whole within the grid, and every action whole
  // within its column.
  void ExpectColumnsWhole(const std::string& where) {
    wxGrid* grid = A::Grid(*frame);
    int right = grid->GetRowLabelSize();
    for (int col = 0; col < grid->GetNumberCols(); ++col) right += grid->GetColSize(col);
    EXPECT_LE(right, grid->GetGridWindow()->GetClientSize().x + grid->GetRowLabelSize()) << where;
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetDefaultCellFont());
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
      const wxString action = grid->GetCellValue(row, kActionColumn);
      EXPECT_GE(grid->GetColSize(kActionColumn), ColumnWidthForText(dc.GetTextExtent(action).x))
          << where << ": " << action;
    }
  }
};

// On a 1280 x 1024 screen the window opens with at least twelve rows of
// the grid in view, within the screen.
TEST_F(LayoutTest, OpensWithTwelveRowsInView) {
  MappingTable rows;
  for (int i = 0; i < 30; ++i) AddRow(rows, 0, i, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO");
  A::TakeRows(*frame, rows);
  Pump(100);
  wxGrid* grid = A::Grid(*frame);
  const int row_height = grid->GetRowSize(0);
  ASSERT_GT(row_height, 0);
  EXPECT_GE(grid->GetGridWindow()->GetClientSize().y / row_height, 12)
      << "rows of " << row_height << " px in " << grid->GetGridWindow()->GetClientSize().y;
  const wxRect screen = wxDisplay(0u).GetClientArea();
  EXPECT_TRUE(screen.Contains(frame->GetScreenRect()));
  ExpectEveryControlWhole("opening size");
}

// At its minimum size every control shows whole: with no row, with a
// button row (the detection box shows), with a fader row (the blank panel
// in its place), and with an action longer than any of the lists, which
// raises the minimum and widens the window.
TEST_F(LayoutTest, MinimumSizeShowsEveryControlWhole) {
  Resize(wxSize(200, 100));
  EXPECT_EQ(frame->GetSize(), frame->GetMinSize());
  ExpectEveryControlWhole("no row");

  Fill({Button(9, 36), Fader(1, 7, "FADER_PLAYBACK_7", 7)});
  A::SelectSlot(*frame, 0);
  Resize(wxSize(200, 100));
  ExpectEveryControlWhole("button row");
  const wxSize least = frame->GetMinSize();
  A::SelectSlot(*frame, 1);
  Resize(wxSize(200, 100));
  ExpectEveryControlWhole("fader row");
  // The blank panel needs what the detection box needs.
  EXPECT_EQ(frame->GetMinSize(), least);

  const std::string long_action = "BUTTON_A_CUSTOM_ACTION_MUCH_LONGER_THAN_ANY_OF_THE_LISTS";
  Fill({Button(9, 36, MessageMode::PressNote, long_action)});
  A::SelectSlot(*frame, 0);
  Pump(100);
  EXPECT_GT(frame->GetMinSize().x, least.x);
  EXPECT_GE(frame->GetSize().x, frame->GetMinSize().x);
  ExpectEveryControlWhole("long action, as it came");
  Resize(wxSize(200, 100));
  ExpectEveryControlWhole("long action, smallest");
}

// An action of 2,000 characters from a file (a file's action may be any
// text) never makes the window wider than the screen: 200 characters made
// it 2,363 px wide on a 1,600 px screen, with Delete and SetAction off it.
TEST_F(LayoutTest, ALongActionFromAFileKeepsTheWindowOnTheScreen) {
  const wxRect screen = wxDisplay(0u).GetClientArea();
  std::string action;
  for (int i = 0; i < 200; ++i) action += "BUTTON_GO ";
  ASSERT_EQ(action.size(), 2000u);
  TempDir dir;
  const wxString path = dir.File("long.vtmidi");
  WriteAll(path, "<MIDIMAP><BUTTONS><BUTTON action=\"" + action +
                     "\" note=\"36\" octave=\"0\" /><BUTTON action=\"BUTTON_GO 1\" note=\"37\" "
                     "octave=\"0\" /></BUTTONS></MIDIMAP>");
  ASSERT_TRUE(A::LoadMappingFile(*frame, path));
  for (const int row : {0, 1, 0}) {
    A::SelectSlot(*frame, row);
    Pump(100);
    SCOPED_TRACE(row);
    EXPECT_LE(frame->GetSize().x, screen.width);
    EXPECT_LE(frame->GetMinSize().x, screen.width);
    for (wxWindow* button : {static_cast<wxWindow*>(A::DeleteButton(*frame)), static_cast<wxWindow*>(A::SetActionButton(*frame))}) {
      EXPECT_TRUE(screen.Contains(button->GetScreenRect()))
          << button->GetLabel() << " at " << button->GetScreenRect().x << ", window " << frame->GetSize().x;
    }
    // The grid's columns all show within it.
    wxGrid* grid = A::Grid(*frame);
    int right = grid->GetRowLabelSize();
    for (int col = 0; col < grid->GetNumberCols(); ++col) right += grid->GetColSize(col);
    EXPECT_LE(right, grid->GetGridWindow()->GetClientSize().x + grid->GetRowLabelSize());
  }
  // The table keeps the action whole.
  EXPECT_EQ(A::Table(*frame)[0].action.length(), 2000u);
}

// Maximised, the grid takes the width and the height the other controls
// leave, and the action column the grid's width beside the other columns;
// the detail pane and its buttons stay right beside the grid (they went to
// the far right, beside a grid that kept its width).
TEST_F(LayoutTest, GridTakesTheRoomWhenMaximised) {
  Fill({Button(0, 1), Fader(1, 7)});
  A::SelectSlot(*frame, 0);
  // Without a window manager there is no maximising: the window is given
  // the whole screen, as maximising gives it.
  frame->SetSize(wxDisplay(0u).GetClientArea());
  Pump(200);
  wxGrid* grid = A::Grid(*frame);
  const wxRect grid_rect = InFrame(grid, frame);
  const wxRect pane = InFrame(A::DetailPanel(*frame), frame);
  const wxRect ports = InFrame(A::PortChoice(*frame), frame);
  const wxSize client = frame->GetClientSize();
  // Right of the grid only the detail pane, at the width it needs; below
  // the port list only the grid, down to the window's bottom.
  EXPECT_LE(pane.x - grid_rect.GetRight(), 20);
  EXPECT_LE(pane.width, A::DetailPanel(*frame)->GetBestSize().x + 20);
  EXPECT_GE(grid_rect.width, client.x - pane.width - 40);
  EXPECT_LE(grid_rect.y - ports.GetBottom(), 20);
  EXPECT_GE(grid_rect.GetBottom(), client.y - 20);
  // The buttons stay in the pane, beside the grid.
  EXPECT_GE(InFrame(A::DeleteButton(*frame), frame).x, grid_rect.GetRight());
  EXPECT_LE(InFrame(A::DeleteButton(*frame), frame).GetRight(), pane.GetRight());
  EXPECT_LE(InFrame(A::SetActionButton(*frame), frame).GetRight(), pane.GetRight());
  // The columns fill the grid's width, but for the scroll bar's room.
  int columns = grid->GetRowLabelSize();
  for (int col = 0; col < grid->GetNumberCols(); ++col) columns += grid->GetColSize(col);
  EXPECT_GE(columns, grid->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid) - 2);
  ExpectEveryControlWhole("maximised");
}

}  // namespace
