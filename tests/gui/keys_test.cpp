// The keys every editor has, and no stray key that deletes a row: real
// mouse clicks and key presses on the real window, at a person's pace.
// Delete, Enter and the chooser, typing to find, Tab.
#include "keys_test_support.h"

namespace {

TEST_F(KeysTest, StrayEntersAfterADeleteClickDeleteNothingMore) {
  LoadThreeRows();
  ClickCell(0);
  ASSERT_EQ(A::SelectedRow(*frame), 0);
  ChooserSeen chooser;
  wxLongLong first_enter;
  wxTEST_DIALOG(
      {
        ClickOn(A::DeleteButton(*frame));
        Pump(kPauseMs);
        first_enter = wxGetLocalTimeMillis();
        Key(WXK_RETURN);
        Pump(3 * kPauseMs);
      },
      ChooserOnScreen(chooser, [&](DialogActions*) {
        PumpUntilTime(first_enter + kPauseMs);
        Key(WXK_RETURN);
      }));
  // The first Enter opened the chooser on the row now selected; the second
  // closed it with nothing chosen.
  EXPECT_EQ(chooser.opened, 1);
  EXPECT_EQ(chooser.preselected, "BUTTON_FLASH 2");
  EXPECT_EQ(chooser.ended, wxID_OK);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Actions(), (Names{"BUTTON_FLASH 2", "FADER_PLAYBACK_3"}));
  EXPECT_EQ(A::SelectedRow(*frame), 0);
  EXPECT_TRUE(GridHasFocus());
  EXPECT_EQ(A::Grid(*frame)->GetGridCursorRow(), 0);
}

TEST_F(KeysTest, DoubleClickOnDeleteDeletesOneRow) {
  LoadThreeRows();
  ClickCell(0);
  ClickOn(A::DeleteButton(*frame), /*double_click=*/true);
  Pump(2 * kPauseMs);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Actions(), (Names{"BUTTON_FLASH 2", "FADER_PLAYBACK_3"}));
  EXPECT_TRUE(GridHasFocus());
  // A click after the double-click time deletes again.
  ClickOn(A::DeleteButton(*frame));
  Pump(kPauseMs);
  EXPECT_EQ(Actions(), (Names{"FADER_PLAYBACK_3"}));
}

TEST_F(KeysTest, DeleteKeyDeletesTheSelectedRow) {
  LoadThreeRows();
  ClickCell(1);
  ASSERT_EQ(A::SelectedRow(*frame), 1);
  Key(WXK_DELETE);
  Pump(kPauseMs);
  EXPECT_EQ(Actions(), (Names{"BUTTON_GO 1", "FADER_PLAYBACK_3"}));
  EXPECT_EQ(A::SelectedRow(*frame), 1);
  EXPECT_EQ(A::ActionValue(*frame)->GetLabel(), "FADER_PLAYBACK_3");
  // Twice, as fast as a person repeats a key: each press deletes a row.
  Key(WXK_DELETE);
  Key(WXK_DELETE);
  Pump(kPauseMs);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(A::SelectedRow(*frame), -1);
  EXPECT_TRUE(A::IsModified(*frame));
}

// Enter, keypad Enter and a double-click on a row open "SetAction" for it.
TEST_F(KeysTest, EnterAndDoubleClickOpenTheChooserOfTheRow) {
  LoadThreeRows();
  for (const int key : {WXK_RETURN, WXK_NUMPAD_ENTER}) {
    ClickCell(1);
    ChooserSeen chooser;
    wxTEST_DIALOG(
        {
          Key(key);
          Pump(kPauseMs);
        },
        ChooserCancelled(chooser));
    EXPECT_EQ(chooser.opened, 1) << key;
    EXPECT_EQ(chooser.preselected, "BUTTON_FLASH 2") << key;
    // Enter moved no cursor: the row stays selected.
    EXPECT_EQ(A::SelectedRow(*frame), 1) << key;
    EXPECT_EQ(A::Grid(*frame)->GetGridCursorRow(), 1) << key;
  }
  ChooserSeen chooser;
  wxTEST_DIALOG(ClickCell(2, 2, /*double_click=*/true), ChooserCancelled(chooser));
  EXPECT_EQ(chooser.opened, 1);
  EXPECT_EQ(chooser.preselected, "FADER_PLAYBACK_3");
  EXPECT_EQ(Actions(), (Names{"BUTTON_GO 1", "BUTTON_FLASH 2", "FADER_PLAYBACK_3"}));
  EXPECT_FALSE(A::IsModified(*frame));
}

// A search typed in one go, as a person types, and confirmed at once.
struct TypedCase {
  const char* what;
  MappingSlot row;
  const char* typed;
  const char* preselected;
  const char* bound;
  int32_t playback_number;  // -1: not looked at
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.what; }

class TypedSearchTest : public KeysTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedSearchTest, EnterBindsWhatTheTextFinds) {
  const TypedCase& c = GetParam();
  Fill({c.row});
  Pump(100);
  ClickCell(0);
  ChooserSeen chooser;
  wxTEST_DIALOG(
      {
        Key(WXK_RETURN);
        Pump(kPauseMs);
      },
      ChooserOnScreen(chooser, [this, &c](DialogActions*) {
        Pump(kPauseMs);
        sim.Text(c.typed);
        Key(WXK_RETURN);
      }));
  EXPECT_EQ(chooser.preselected, c.preselected);
  EXPECT_EQ(chooser.ended, wxID_OK);
  EXPECT_EQ(Actions(), (Names{c.bound}));
  if (c.playback_number >= 0) {
    EXPECT_EQ(A::Table(*frame)[0].playback_number, c.playback_number);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedSearchTest,
    ::testing::Values(
        // The whole match wins over the current entry, which only contains
        // the text.
        TypedCase{"Go1OnAGo15Row", Button(0, 1, MessageMode::PressNote, "BUTTON_GO 15"), "go 1",
                  "BUTTON_GO 15", "BUTTON_GO 1", -1},
        // Fader names join their words with underscores: "playback 3" binds
        // FADER_PLAYBACK_3 (it bound FADER_PLAYBACK_1, which "p" had found).
        TypedCase{"Playback3OnAFader", Fader(1, 7), "playback 3", "FADER_MASTER", "FADER_PLAYBACK_3", 3}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.what); });

// A text that finds nothing, confirmed at once by Enter: nothing is bound
// and the chooser stays open, its title naming the row and the text that
// found nothing, no entry selected, for as long as the user takes to read
// it. Backspace back to "playback " finds an entry again; "3" and Enter
// bind FADER_PLAYBACK_3.
TEST_F(KeysTest, TextThatFindsNothingKeepsTheChooserOpenUntilMended) {
  Fill({Fader(1, 7)});
  Pump(100);
  ClickCell(0);
  ChooserSeen chooser;
  bool open_after_enter = false;
  wxString title_missed, title_mended, selected_mended;
  int selection_missed = -2;
  wxTEST_DIALOG(
      {
        Key(WXK_RETURN);
        Pump(kPauseMs);
      },
      ChooserOnScreen(chooser, [&](DialogActions* d) {
        Pump(kPauseMs);
        sim.Text("playback 9");
        Key(WXK_RETURN);
        // Reading the title takes longer than the search's second.
        Pump(1500);
        open_after_enter = d->IsShown();
        title_missed = d->GetTitle();
        selection_missed = A::ActionList(*d)->GetSelection();
        Key(WXK_BACK);
        PumpUntil([d] { return !d->SearchMissed(); }, 2000);
        title_mended = d->GetTitle();
        selected_mended = A::ActionList(*d)->GetStringSelection();
        sim.Text("3");
        Key(WXK_RETURN);
      }));
  EXPECT_TRUE(open_after_enter);
  EXPECT_EQ(title_missed, "Action for 1/07: no action holds 'playback 9'");
  EXPECT_EQ(selection_missed, wxNOT_FOUND);
  EXPECT_EQ(title_mended, "Action for 1/07: playback ");
  EXPECT_EQ(selected_mended, "FADER_PLAYBACK_1");
  EXPECT_EQ(chooser.ended, wxID_OK);
  EXPECT_EQ(Actions(), (Names{"FADER_PLAYBACK_3"}));
}

// A text that finds nothing, then Enter, then Escape: the row keeps its
// action, although "p" had found an entry on the way.
TEST_F(KeysTest, TextThatFindsNothingThenEnterAndEscapeBindsNothing) {
  Fill({Fader(1, 7, "FADER_PLAYBACK_6", 6)});
  Pump(100);
  ClickCell(0);
  ChooserSeen chooser;
  wxTEST_DIALOG(
      {
        Key(WXK_RETURN);
        Pump(kPauseMs);
      },
      ChooserOnScreen(chooser, [this](DialogActions*) {
        Pump(kPauseMs);
        sim.Text("playback 9");
        Key(WXK_RETURN);
        Pump(kPauseMs);
        Key(WXK_ESCAPE);
      }));
  EXPECT_EQ(chooser.ended, wxID_CANCEL);
  EXPECT_EQ(Actions(), (Names{"FADER_PLAYBACK_6"}));
  EXPECT_EQ(A::Table(*frame)[0].playback_number, 6);
  EXPECT_FALSE(A::IsModified(*frame));
}

// The title names the row while the user types, key by key.
TEST_F(KeysTest, ChooserTitleKeepsTheRowsNameWhileTyping) {
  Fill({Button(0, 65)});
  Pump(100);
  ClickCell(0);
  ChooserSeen chooser;
  std::vector<wxString> titles;
  wxTEST_DIALOG(
      {
        Key(WXK_RETURN);
        Pump(kPauseMs);
      },
      ChooserOnScreen(chooser, [&](DialogActions* d) {
        Pump(kPauseMs);
        titles.push_back(d->GetTitle());
        for (const char* key : {"g", "o", " ", "1"}) {
          sim.Text(key);
          Pump(100);
          titles.push_back(d->GetTitle());
        }
        Key(WXK_RETURN);
      }));
  EXPECT_EQ(titles, (std::vector<wxString>{"Action for 0/65", "Action for 0/65: g",
                                           "Action for 0/65: go", "Action for 0/65: go ",
                                           "Action for 0/65: go 1"}));
  EXPECT_EQ(Actions(), (Names{"BUTTON_GO 1"}));
}

// Tab goes round the window's controls in order: the port list, the grid,
// "Delete", "SetAction", the detection mode, and back to the port list;
// Shift+Tab the other way. The grid lets Tab go from any column, and its
// arrow keys still move between the rows.
TEST_F(KeysTest, TabAndShiftTabGoRoundTheControls) {
  LoadThreeRows();  // the first row, a button, is selected
  PortList ports;
  ports[0] = PortEntry{"Controller", 0};
  A::ShowPorts(*frame, ports, 0);
  ClickCell(0, 2);  // the cursor in the action column
  ASSERT_TRUE(GridHasFocus());
  wxGrid* grid = A::Grid(*frame);
  const std::vector<wxWindow*> controls = {A::PortChoice(*frame), grid, A::DeleteButton(*frame),
                                           A::SetActionButton(*frame), A::DetectModeRadio(*frame)};
  // The control with the keyboard, by GTK's word: wxWidgets does not know
  // when the port list's own button has it.
  const auto focused = [&]() -> wxWindow* {
    for (wxWindow* control : controls) {
      if (KeyboardIn(control)) return control;
    }
    return nullptr;
  };
  const auto press = [&](int modifiers) {
    wxWindow* before = focused();
    Key(WXK_TAB, modifiers);
    PumpUntil([&] { return focused() != before; }, 2000);
    return focused();
  };
  // Each way once round, from the grid back to the grid: where each press
  // of the key leads.
  const struct {
    const char* keys;
    int modifiers;
    std::vector<wxWindow*> order;
  } rounds[] = {
      {"Tab", wxMOD_NONE,
       {A::DeleteButton(*frame), A::SetActionButton(*frame), A::DetectModeRadio(*frame),
        A::PortChoice(*frame), grid}},
      {"Shift+Tab", wxMOD_SHIFT,
       {A::PortChoice(*frame), A::DetectModeRadio(*frame), A::SetActionButton(*frame),
        A::DeleteButton(*frame), grid}},
  };
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.keys);
    std::vector<wxWindow*> seen;
    for (size_t i = 0; i < round.order.size(); ++i) seen.push_back(press(round.modifiers));
    EXPECT_EQ(seen, round.order);
  }
  // Back in the grid, Down selects the next row.
  Key(WXK_DOWN);
  EXPECT_TRUE(PumpUntil([&] { return A::SelectedRow(*frame) == 1; }, 2000));
  EXPECT_EQ(A::SelectedRow(*frame), 1);
}

// Right after a load, Enter opens the chooser of the first row, where the
// cursor is, and Down goes on to the second row.
TEST_F(KeysTest, EnterRightAfterALoadOpensTheFirstRow) {
  path = dir.File("three.vtmidi");
  WriteAll(path, kThreeRows);
  ChooserSeen chooser;
  wxTEST_DIALOG(
      {
        Key('o', wxMOD_CONTROL);
        Key(WXK_RETURN);
        Pump(kPauseMs);
      },
      ExpectFile(path), ChooserCancelled(chooser));
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(chooser.opened, 1);
  EXPECT_EQ(chooser.preselected, "BUTTON_GO 1");
  EXPECT_TRUE(GridHasFocus());
  Key(WXK_DOWN);
  EXPECT_TRUE(PumpUntil([&] { return A::SelectedRow(*frame) == 1; }, 2000));
  EXPECT_EQ(A::Grid(*frame)->GetGridCursorRow(), 1);
  EXPECT_EQ(A::ActionValue(*frame)->GetLabel(), "BUTTON_FLASH 2");
}

}  // namespace
