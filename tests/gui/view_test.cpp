// The rows in view stay where the user's hand is: binds, banks, Delete and
// undo leave them in place, so that the next click lands on the row that
// was under the pointer. Real clicks and keys on the real window.
#include "gui_test_support.h"

#include "ui/dialog_actions.h"
#include "ui/grid_view.h"
#include "ui/unbound_rows_dialog.h"

#include <wx/tooltip.h>

#include <iostream>

#include <wx/uiaction.h>

namespace {

constexpr int kPauseMs = 300;

class ViewTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame->Raise();
    // A 52-control surface on channel 8: 8 faders and 24 knobs (rows 0-31),
    // 16 buttons and 4 navigation buttons (rows 32-51), none bound yet.
    MappingTable rows;
    for (int32_t cc = 0; cc < 32; ++cc) {
      AddRow(rows, 8, cc, MessageMode::Fader, ControlKind::Fader, "FADER_MASTER");
    }
    for (int32_t note = 40; note < 60; ++note) {
      AddRow(rows, 8, note, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO");
    }
    for (int i = 0; i < rows.UsedCount(); ++i) rows[i].bound = false;
    A::TakeRows(*frame, rows);
    Pump(100);
  }

  wxGrid* Grid() { return A::Grid(*frame); }
  int RowsInView() { return Grid()->GetGridWindow()->GetClientSize().y / Grid()->GetDefaultRowSize(); }

  // What the mouse wheel does: row first at the top of the view.
  void ScrollTo(int first) {
    int unit_x = 0;
    int unit_y = 0;
    Grid()->GetScrollPixelsPerUnit(&unit_x, &unit_y);
    Grid()->Scroll(-1, Grid()->CellToRect(first, 0).GetTop() / unit_y);
    Pump(100);
  }

  void ClickAt(const wxPoint& at, int modifiers = wxMOD_NONE) {
    sim.MouseMove(at);
    Pump(50);
    if (modifiers & wxMOD_SHIFT) sim.KeyDown(WXK_SHIFT);
    sim.MouseClick();
    if (modifiers & wxMOD_SHIFT) sim.KeyUp(WXK_SHIFT);
    Pump(kPauseMs);
  }

  // Enter in the grid, the chooser answered with pick.
  void BindWithEnter(const wxString& pick) {
    wxTEST_DIALOG(
        {
          sim.Char(WXK_RETURN);
          Pump(kPauseMs);
        },
        ExpectDialog<DialogActions>([pick](DialogActions* d) {
          d->InitDialog();
          EXPECT_TRUE(ChooseEntry(*A::ActionList(*d), pick)) << pick;
          return wxID_OK;
        }));
    Pump(100);
  }

  wxUIActionSimulator sim;
};

// Scrolled to rows 20-33: a bind of row 25, a bank of rows 26-33, Delete
// and undo each leave row 20 first in view, and a click after each lands
// on the row that was under the pointer.
TEST_F(ViewTest, BindsBanksDeleteAndUndoLeaveTheRowsInView) {
  ASSERT_GE(RowsInView(), 14);
  ScrollTo(20);
  ASSERT_EQ(FirstRowInView(*Grid()), 20);
  // Where the rows are on the screen now; they must stay there.
  std::vector<wxPoint> at(52);
  for (int row = 20; row < 34; ++row) at[row] = CellCentre(Grid(), row, 1);

  ClickAt(at[25]);
  ASSERT_EQ(A::SelectedRow(*frame), 25);
  BindWithEnter("FADER_PLAYBACK_1");
  EXPECT_EQ(A::Table(*frame)[25].action, "FADER_PLAYBACK_1");
  EXPECT_EQ(FirstRowInView(*Grid()), 20);

  ClickAt(at[26]);
  EXPECT_EQ(A::SelectedRow(*frame), 26);
  ClickAt(at[31], wxMOD_SHIFT);
  ASSERT_EQ(A::Session(*frame).SelectedCount(), 6);
  BindWithEnter("FADER_PLAYBACK_2");
  EXPECT_EQ(A::Table(*frame)[31].action, "FADER_PLAYBACK_7");
  EXPECT_EQ(FirstRowInView(*Grid()), 20);

  // A bank of two buttons, down to the last row in view.
  ClickAt(at[32]);
  ClickAt(at[33], wxMOD_SHIFT);
  BindWithEnter("BUTTON_GO 1");
  EXPECT_EQ(A::Table(*frame)[33].action, "BUTTON_GO 2");
  EXPECT_EQ(FirstRowInView(*Grid()), 20);

  ClickAt(at[28]);
  EXPECT_EQ(A::SelectedRow(*frame), 28);
  sim.Char(WXK_DELETE);
  Pump(kPauseMs);
  EXPECT_EQ(A::Table(*frame).UsedCount(), 51);
  EXPECT_EQ(FirstRowInView(*Grid()), 20);

  for (int step = 0; step < 4; ++step) {
    sim.Char('z', wxMOD_CONTROL);
    Pump(kPauseMs);
    EXPECT_EQ(FirstRowInView(*Grid()), 20) << "undo " << step + 1;
  }
  EXPECT_FALSE(A::Table(*frame)[25].bound);
  ClickAt(at[27]);
  EXPECT_EQ(A::SelectedRow(*frame), 27);
}

// Rows added or taken away above the view move it with them: the same
// rows stay in view. A control played while the chooser is open adds its
// row above; the click after the bind still lands on the row bound. A row
// played out of view is brought into it, by as little as needed.
TEST_F(ViewTest, RowsAboveTheViewMoveItWithThem) {
  ScrollTo(20);
  const wxPoint at_25 = CellCentre(Grid(), 25, 1);
  ClickAt(at_25);
  ASSERT_EQ(A::SelectedRow(*frame), 25);
  wxTEST_DIALOG(
      {
        sim.Char(WXK_RETURN);
        Pump(kPauseMs);
      },
      ExpectDialog<DialogActions>([this](DialogActions* d) {
        d->InitDialog();
        // The other hand touches a new control on channel 0: row 0.
        A::ApplyControl(*frame, 0, 1, MessageMode::PressNote);
        Pump(100);
        EXPECT_TRUE(ChooseEntry(*A::ActionList(*d), "FADER_PLAYBACK_4"));
        return wxID_OK;
      }));
  Pump(100);
  ASSERT_EQ(A::Table(*frame).UsedCount(), 53);
  EXPECT_EQ(A::Table(*frame)[26].action, "FADER_PLAYBACK_4");
  EXPECT_EQ(FirstRowInView(*Grid()), 21);
  ClickAt(at_25);
  EXPECT_EQ(A::SelectedRow(*frame), 26);
  // Both taken back: the added row goes from above the view.
  sim.Char('z', wxMOD_CONTROL);
  Pump(kPauseMs);
  sim.Char('z', wxMOD_CONTROL);
  Pump(kPauseMs);
  ASSERT_EQ(A::Table(*frame).UsedCount(), 52);
  EXPECT_EQ(FirstRowInView(*Grid()), 20);
  ClickAt(at_25);
  EXPECT_EQ(A::SelectedRow(*frame), 25);

  // A known control played below the view comes to its bottom edge.
  const int in_view = RowsInView();
  const int below = 20 + in_view + 1;
  A::ApplyControl(*frame, 8, 40 + below - 32, MessageMode::PressNote);
  Pump(100);
  EXPECT_EQ(A::SelectedRow(*frame), below);
  EXPECT_EQ(FirstRowInView(*Grid()), below - in_view + 1);
  // A new control learned above the view comes into view at its top.
  A::ApplyControl(*frame, 7, 1, MessageMode::PressNote);
  Pump(100);
  EXPECT_EQ(A::SelectedRow(*frame), 0);
  EXPECT_EQ(FirstRowInView(*Grid()), 0);
}

// The row under a mouse that stays still gets its own tooltip as it
// changes; a doubled action marks both its rows, names the other in each
// tooltip, is counted in the status bar and named before a save; each
// step says what it did.
TEST_F(ViewTest, TooltipsMarksAndStatusFollowEachStep) {
  ScrollTo(20);
  wxWindow* cells = Grid()->GetGridWindow();
  const auto tip = [cells]() { return cells->GetToolTip() ? cells->GetToolTip()->GetTip() : wxString(); };
  const wxStatusBar* status = A::StatusBar(*frame);
  // The mouse rests on row 25, and Enter binds it.
  ClickAt(CellCentre(Grid(), 25, 1));
  PumpUntil([&] { return !tip().empty(); }, 2000);
  EXPECT_EQ(tip(), "8/25: fader, not bound yet");
  BindWithEnter("FADER_PLAYBACK_1");
  EXPECT_EQ(tip(), "8/25: fader");
  EXPECT_EQ(status->GetStatusText(MainFrame::kHeardField), "8/25: FADER_PLAYBACK_1");
  EXPECT_EQ(status->GetStatusText(MainFrame::kSelectionField), "");
  const wxColour own = Grid()->GetCellBackgroundColour(25, 0);

  A::Session(*frame).SelectSlot(27);
  BindWithEnter("FADER_PLAYBACK_1");
  EXPECT_EQ(tip(), "8/25: fader\nFADER_PLAYBACK_1 is also on 8/27");
  EXPECT_EQ(status->GetStatusText(MainFrame::kSelectionField), "1 action doubled");
  for (int row : {25, 27}) {
    EXPECT_NE(Grid()->GetCellBackgroundColour(row, 0), own) << row;
    EXPECT_NE(Grid()->GetCellTextColour(row, 2), Grid()->GetCellTextColour(26, 2)) << row;
  }
  EXPECT_EQ(Grid()->GetCellBackgroundColour(26, 0), own);
  frame->ProcessCommand(A::EditMenu(*frame)->FindItem("Select Doubled Rows"));
  EXPECT_EQ(A::Session(*frame).SelectedRows(), (std::vector<int>{25, 27}));

  // Undone: the line of the step is gone, the mark with it.
  sim.Char('z', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_EQ(status->GetStatusText(MainFrame::kHeardField), "Undone: SetAction 8/27");
  EXPECT_EQ(status->GetStatusText(MainFrame::kSelectionField), "");
  EXPECT_EQ(Grid()->GetCellBackgroundColour(25, 0), own);
  EXPECT_EQ(tip(), "8/25: fader");
  sim.Char('y', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_EQ(status->GetStatusText(MainFrame::kHeardField), "Redone: SetAction 8/27");

  // Before a save, named next to the rows never bound; "Select them"
  // selects both.
  wxTEST_DIALOG(
      {
        sim.Char('s', wxMOD_CONTROL);
        Pump(kPauseMs);
      },
      ExpectUnbound("30 faders on FADER_MASTER, 20 buttons on BUTTON_DBO.  "
                    "These are bound to more than one control: FADER_PLAYBACK_1 on 2 controls.",
                    UnboundRowsDialog::kSelectThem));
  EXPECT_EQ(A::Session(*frame).SelectedCount(), 52);
}

// Each step's line fits the status bar's field at the window's opening
// size, for the longest actions of the lists; a longer one (a profile's
// long name, an action of a file's own) is cut with "…" by the bar itself,
// which shows it whole in the field's tooltip.
TEST_F(ViewTest, EachStepsLineFitsItsFieldAtTheOpeningSize) {
  wxStatusBar* status = A::StatusBar(*frame);
  EXPECT_TRUE(status->HasFlag(wxSTB_ELLIPSIZE_END));
  EXPECT_TRUE(status->HasFlag(wxSTB_SHOW_TIPS));
  wxRect field;
  ASSERT_TRUE(status->GetFieldRect(MainFrame::kHeardField, field));
  std::vector<wxString> lines;
  const auto seen = [&] {
    Pump(kPauseMs);
    lines.push_back(status->GetStatusText(MainFrame::kHeardField));
  };
  // A bank of the longest series of buttons, past its end, beside faders.
  A::Session(*frame).SelectSlot(28);
  for (int row = 29; row < 52; ++row) A::Session(*frame).ExtendSelection(row);
  A::Session(*frame).ToggleSelected(32);  // the cursor row: a button
  A::Session(*frame).ToggleSelected(32);
  BindWithEnter("BUTTON_EXECUTOR_LINE_01");
  seen();
  EXPECT_EQ(lines.back(), "16 of 24 bound: BUTTON_EXECUTOR_LINE_01 to 16");
  wxString longest;
  for (const std::string& action : A::Catalogue(*frame).button_actions) {
    if (action.size() > longest.length()) longest = wxString::FromUTF8(action);
  }
  A::Session(*frame).SelectSlot(40);
  BindWithEnter(longest);
  seen();
  sim.Char(WXK_DELETE);
  seen();
  sim.Char('z', wxMOD_CONTROL);
  seen();
  sim.Char('y', wxMOD_CONTROL);
  seen();
  for (const wxString& line : lines) {
    EXPECT_LE(status->GetTextExtent(line).x, field.width) << line;
  }
}

// The bank chooser's title counts the rows its list binds, those of the
// cursor row's kind, and fits in the chooser, a search typed after it too.
TEST_F(ViewTest, TheBankChoosersTitleCountsTheRowsOfItsKindAndFits) {
  ScrollTo(24);
  // From a button up to four faders: the list is the buttons'.
  ClickAt(CellCentre(Grid(), 37, 1));
  ClickAt(CellCentre(Grid(), 28, 1), wxMOD_SHIFT);
  ASSERT_EQ(A::Session(*frame).SelectedCount(), 10);
  wxString title;
  int width = 0;
  int needed = 0;
  wxTEST_DIALOG(
      {
        sim.Char(WXK_RETURN);
        Pump(kPauseMs);
      },
      ExpectDialog<DialogActions>([&](DialogActions* d) {
        title = d->GetTitle();
        width = d->GetSize().x;
        needed = d->GetTextExtent(title + ": executor line 1").x;
        return wxID_CANCEL;
      }));
  EXPECT_EQ(title, "6 buttons from 8/40");
  EXPECT_GE(width, needed);
}

}  // namespace
