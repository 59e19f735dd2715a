// The keys every editor has, and no stray key that deletes a row: real
// mouse clicks and key presses on the real window, at a person's pace.
#include "ui/mapping_grid.h"
#include "gui_test_support.h"

#include "ui/clipboard_text.h"
#include "ui/grid_view.h"

#include <dlfcn.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A person's pause between two keys pressed by mistake, or between a click
// and the next key.
constexpr int kPauseMs = 300;

const char kThreeRows[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<MIDIMAP>\n"
    "\t<BUTTONS>\n"
    "\t\t<BUTTON action=\"BUTTON_GO 1\" note=\"36\" octave=\"0\" />\n"
    "\t\t<BUTTON action=\"BUTTON_FLASH 2\" note=\"37\" octave=\"0\" />\n"
    "\t</BUTTONS>\n\t<FADERS>\n"
    "\t\t<FADER note=\"7\" octave=\"1\" playback_number=\"3\" />\n"
    "\t</FADERS>\n</MIDIMAP>\n";

wxPoint Centre(wxWindow* window) {
  const wxSize size = window->GetClientSize();
  return window->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
}

// Whether the keyboard is in window or in a widget inside it, by GTK's
// own word: wxWidgets does not know when the port list's button has it.
// The two GTK functions come from the toolkit already loaded.
bool KeyboardIn(wxWindow* window) {
  using GetFocus = void* (*)(void* gtk_window);
  using IsAncestor = int (*)(void* widget, void* ancestor);
  static const auto get_focus = reinterpret_cast<GetFocus>(dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
  static const auto is_ancestor =
      reinterpret_cast<IsAncestor>(dlsym(RTLD_DEFAULT, "gtk_widget_is_ancestor"));
  if (!get_focus || !is_ancestor) {
    ADD_FAILURE() << "no GTK";
    return false;
  }
  void* focus = get_focus(wxGetTopLevelParent(window)->GetHandle());
  void* widget = window->GetHandle();
  return focus && (focus == widget || is_ancestor(focus, widget));
}

// Lets the toolkit work until the moment at, whatever the program does.
void PumpUntilTime(wxLongLong at) {
  while (wxGetLocalTimeMillis() < at) Pump(5);
}

// What the chooser showed and how it ended.
struct ChooserSeen {
  int opened = 0;
  wxString preselected;
  int ended = wxID_NONE;
};

// Shows dialog as a modal dialog shows it: on screen, with the rest of the
// program disabled and the focus in first. keys plays the user's keys while
// it is open. Returns the button they pressed, or Cancel when they pressed
// none within a second.
int ShowOnScreen(wxDialog* dialog, wxWindow* first, const std::function<void()>& keys) {
  int ended = wxID_NONE;
  dialog->Bind(wxEVT_BUTTON, [&ended](wxCommandEvent& event) {
    ended = event.GetId();
    event.Skip();
  });
  wxWindowDisabler modal(dialog);
  dialog->Show();
  first->SetFocus();
  // Centred over the main window, with the program's icon.
  const wxPoint centre = dialog->GetScreenRect().GetPosition() + dialog->GetSize() / 2;
  const wxRect main = dialog->GetParent()->GetScreenRect();
  const wxPoint main_centre = main.GetPosition() + main.GetSize() / 2;
  EXPECT_LE(std::abs(centre.x - main_centre.x), 2) << dialog->GetTitle();
  EXPECT_LE(std::abs(centre.y - main_centre.y), 2) << dialog->GetTitle();
  EXPECT_EQ(dialog->GetIcons().GetIconCount(), 1u) << dialog->GetTitle();
  keys();
  PumpUntil([dialog] { return !dialog->IsShown(); }, 1000);
  if (dialog->IsShown()) dialog->Hide();
  return ended == wxID_NONE ? wxID_CANCEL : ended;
}

// The chooser on screen, the focus in its list; keys plays the user's keys.
ExpectDialog<DialogActions> ChooserOnScreen(ChooserSeen& seen,
                                            std::function<void(DialogActions*)> keys) {
  return ExpectDialog<DialogActions>([&seen, keys](DialogActions* d) {
    ++seen.opened;
    d->InitDialog();
    seen.preselected = A::ActionList(*d)->GetStringSelection();
    seen.ended = ShowOnScreen(d, A::ActionList(*d), [&] { keys(d); });
    return seen.ended;
  });
}

// The chooser, closed at once without a choice.
ExpectDialog<DialogActions> ChooserCancelled(ChooserSeen& seen) {
  return ExpectDialog<DialogActions>([&seen](DialogActions* d) {
    ++seen.opened;
    d->InitDialog();
    seen.preselected = A::ActionList(*d)->GetStringSelection();
    seen.ended = wxID_CANCEL;
    return wxID_CANCEL;
  });
}

using Names = std::vector<wxString>;

class KeysTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame->Raise();
    Pump(50);
  }

  // The three rows of a file, loaded: BUTTON_GO 1 (0/36), BUTTON_FLASH 2
  // (0/37) and FADER_PLAYBACK_3 (1/07).
  void LoadThreeRows() {
    path = dir.File("three.vtmidi");
    WriteAll(path, kThreeRows);
    ASSERT_TRUE(A::LoadMappingFile(*frame, path));
    ASSERT_EQ(Rows(), 3);
    Pump(100);
  }

  void ClickOn(wxWindow* window, bool double_click = false) {
    sim.MouseMove(Centre(window));
    Pump(50);
    if (double_click) {
      sim.MouseDblClick();
    } else {
      sim.MouseClick();
    }
  }

  // Clicks a cell and lets the click select its row.
  void ClickCell(int row, int col = 1, bool double_click = false) {
    sim.MouseMove(CellCentre(A::Grid(*frame), row, col));
    Pump(50);
    if (double_click) {
      sim.MouseDblClick();
    } else {
      sim.MouseClick();
    }
    Pump(kPauseMs);
  }

  void Key(int key, int modifiers = wxMOD_NONE) { sim.Char(key, modifiers); }

  // The grid or one of its own windows (cells, labels) has the keyboard.
  bool GridHasFocus() {
    wxWindow* focus = wxWindow::FindFocus();
    wxGrid* grid = A::Grid(*frame);
    return focus && (focus == grid || focus->GetParent() == grid);
  }

  Names Actions() {
    Names actions;
    for (int i = 0; i < A::Table(*frame).UsedCount(); ++i) {
      actions.push_back(A::Table(*frame)[i].action);
    }
    return actions;
  }

  wxUIActionSimulator sim;
  wxString path;
};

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

// The width the grid's own sizing gives the column of cell (row, col):
// its text measured as the grid's text cells measure it.
int NeededWidth(wxGrid* grid, int row, int col) {
  wxClientDC dc(grid->GetGridWindow());
  dc.SetFont(grid->GetCellFont(row, col));
  wxArrayString lines;
  lines.Add(grid->GetCellValue(row, col));
  long width = 0;
  long height = 0;
  grid->GetTextBoxSize(dc, lines, &width, &height);
  return ColumnWidthForText(static_cast<int>(width));
}

// In the smallest window, an action longer than every one the grid held
// shows whole at once after "SetAction", and after Undo and Redo: the
// column widens, and the window with it (the name was cut until an Undo).
TEST_F(KeysTest, SetActionUndoAndRedoCutNoActionName) {
  Fill({Button(0, 1, MessageMode::PressNote, "BUTTON_GO 1"), Fader(1, 7)});
  frame->SetSize(wxSize(200, 100));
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
        sim.Text("pausemaster");
        Key(WXK_RETURN);
      }));
  ASSERT_EQ(Actions(), (Names{"BUTTON_PAUSEMASTER", "FADER_MASTER"}));
  wxGrid* grid = A::Grid(*frame);
  // The action column is as wide as its longest text needs, and shows
  // within the grid.
  const auto whole = [grid] {
    const int width = grid->GetColSize(kActionColumn);
    return width >= NeededWidth(grid, 0, kActionColumn) &&
           width >= NeededWidth(grid, 1, kActionColumn) &&
           grid->CellToRect(0, kActionColumn).GetRight() < grid->GetGridWindow()->GetClientSize().x;
  };
  EXPECT_TRUE(whole());
  Key('z', wxMOD_CONTROL);
  Pump(kPauseMs);
  ASSERT_EQ(Actions()[0], "BUTTON_GO 1");
  EXPECT_TRUE(whole());
  Key('y', wxMOD_CONTROL);
  Pump(kPauseMs);
  ASSERT_EQ(Actions()[0], "BUTTON_PAUSEMASTER");
  EXPECT_TRUE(whole());
}

TEST_F(KeysTest, EnterWithNoRowOpensNothing) {
  Fill({Encoder(0, 10), Button(0, 20)});
  Pump(100);
  // No row selected yet: the grid has the focus, and nothing opens.
  A::Grid(*frame)->SetFocus();
  Pump(50);
  Key(WXK_RETURN);
  Key(WXK_NUMPAD_ENTER);
  Pump(kPauseMs);
  // Any dialog above fails the test.
  EXPECT_EQ(A::SelectedRow(*frame), -1);
}

// Enter on an encoder's up row, "pageup" typed and Enter: the up row pages
// up and its down row pages down, in one step that Ctrl+Z takes back.
TEST_F(KeysTest, EnterOnAnEncoderRowBindsBothItsRows) {
  MappingTable rows;
  rows[0] = NewEncoderRow(2, 10, true);
  rows[0].action = "BUTTON_CLEAR";
  rows[0].bound = true;
  rows[1] = NewEncoderRow(2, 10, false);
  rows[1].action = "BUTTON_GO 1";
  rows[1].bound = true;
  A::TakeRows(*frame, rows);
  Pump(100);
  ClickCell(0);
  ASSERT_EQ(A::SelectedRow(*frame), 0);
  ChooserSeen chooser;
  wxTEST_DIALOG(
      {
        Key(WXK_RETURN);
        Pump(kPauseMs);
      },
      ChooserOnScreen(chooser, [this](DialogActions*) {
        Pump(kPauseMs);
        sim.Text("pageup");
        Key(WXK_RETURN);
      }));
  EXPECT_EQ(chooser.opened, 1);
  EXPECT_EQ(chooser.preselected, "BUTTON_CLEAR");
  EXPECT_EQ(chooser.ended, wxID_OK);
  EXPECT_EQ(Actions(), (Names{"BUTTON_PAGEUP", "BUTTON_PAGEDOWN"}));
  EXPECT_EQ(Cell(0, 2), "BUTTON_PAGEUP");
  EXPECT_EQ(Cell(1, 2), "BUTTON_PAGEDOWN");
  A::Grid(*frame)->SetFocus();
  Pump(50);
  Key('Z', wxMOD_CONTROL);
  PumpUntil([this] { return Actions() == Names{"BUTTON_CLEAR", "BUTTON_GO 1"}; }, 2000);
  EXPECT_EQ(Actions(), (Names{"BUTTON_CLEAR", "BUTTON_GO 1"}));
  EXPECT_EQ(Cell(1, 2), "BUTTON_GO 1");
}

// "Make Encoder" on a fader row gives its pair, "Make Fader" on either row
// of it the fader again; Ctrl+Z takes each back.
TEST_F(KeysTest, MakeEncoderAndMakeFaderFromTheEditMenu) {
  Fill({Fader(1, 8), Button(1, 9)});
  Pump(100);
  ClickCell(0);
  frame->ProcessCommand(A::EditMenu(*frame)->FindItem("Make Encoder"));
  Pump(kPauseMs);
  EXPECT_EQ(Actions(), (Names{"BUTTON_PAGEUP", "BUTTON_PAGEDOWN", "BUTTON_DBO"}));
  EXPECT_EQ(Cell(0, 0), "ENCODER");
  EXPECT_EQ(Cell(1, 0), "ENCODER");
  EXPECT_EQ(A::SelectedRow(*frame), 0);
  ClickCell(1);
  frame->ProcessCommand(A::EditMenu(*frame)->FindItem("Make Fader"));
  Pump(kPauseMs);
  EXPECT_EQ(Actions(), (Names{"FADER_MASTER", "BUTTON_DBO"}));
  EXPECT_EQ(Cell(0, 0), "FADER");
  A::Grid(*frame)->SetFocus();
  Pump(50);
  Key('Z', wxMOD_CONTROL);
  PumpUntil([this] { return Actions().size() == 3; }, 2000);
  EXPECT_EQ(Actions(), (Names{"BUTTON_PAGEUP", "BUTTON_PAGEDOWN", "BUTTON_DBO"}));
}

TEST_F(KeysTest, CtrlSSavesToTheFileAndCtrlOAsksForOne) {
  LoadThreeRows();
  ClickCell(0);
  Key(WXK_DELETE);
  Pump(kPauseMs);
  ASSERT_EQ(Rows(), 2);
  Key('s', wxMOD_CONTROL);
  Pump(kPauseMs);
  const std::string saved = ReadAll(path);
  EXPECT_EQ(saved.find("BUTTON_GO 1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("BUTTON_FLASH 2"), std::string::npos) << saved;
  EXPECT_FALSE(A::IsModified(*frame));

  wxTEST_DIALOG(
      {
        Key('o', wxMOD_CONTROL);
        Pump(kPauseMs);
      },
      ExpectFile(wxEmptyString, wxID_CANCEL));
  const wxString other = dir.File("other.vtmidi");
  wxTEST_DIALOG(
      {
        Key('s', wxMOD_CONTROL | wxMOD_SHIFT);
        Pump(kPauseMs);
      },
      ExpectFile(other));
  EXPECT_NE(ReadAll(other).find("BUTTON_FLASH 2"), std::string::npos);
  EXPECT_EQ(A::CurrentFile(*frame), other);
}

TEST_F(KeysTest, MenuShowsTheAccelerators) {
  struct Entry {
    const char* label;
    int flags;
    int key;
  };
  const Entry entries[] = {{"New", wxACCEL_CTRL, 'N'},
                           {"Load", wxACCEL_CTRL, 'O'},
                           {"Save as", wxACCEL_CTRL | wxACCEL_SHIFT, 'S'},
                           {"Save", wxACCEL_CTRL, 'S'},
                           {"Exit", wxACCEL_CTRL, 'Q'}};
  wxMenu* menu = A::Menu(*frame);
  for (const Entry& entry : entries) {
    wxMenuItem* item = menu->FindItem(menu->FindItem(entry.label));
    ASSERT_NE(item, nullptr) << entry.label;
    EXPECT_EQ(item->GetItemLabelText(), entry.label);
    wxAcceleratorEntry* accel = item->GetAccel();
    ASSERT_NE(accel, nullptr) << entry.label;
    EXPECT_EQ(accel->GetFlags(), entry.flags) << entry.label;
    EXPECT_EQ(accel->GetKeyCode(), entry.key) << entry.label;
    delete accel;
  }
  for (const char* label : {"Refresh Midi", "Simulate Key", "About"}) {
    wxMenuItem* item = menu->FindItem(menu->FindItem(label));
    ASSERT_NE(item, nullptr) << label;
    EXPECT_EQ(item->GetAccel(), nullptr) << label;
  }
}

// The access key of a menu label: the letter after its single ampersand,
// lower case; 0 for none.
wxChar AccessKey(const wxString& label) {
  for (size_t i = 0; i + 1 < label.length(); ++i) {
    if (label[i] != '&') continue;
    if (label[i + 1] == '&') {
      ++i;
      continue;
    }
    return wxTolower(label[i + 1]);
  }
  return 0;
}

// Every menu and every item of one has its letter, and no two items of one
// menu (nor two menus of the bar) share one.
TEST_F(KeysTest, EveryMenuAndItemHasALetterOfItsOwn) {
  wxMenuBar* bar = frame->GetMenuBar();
  std::vector<wxChar> titles;
  for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
    const wxChar key = AccessKey(bar->GetMenuLabel(m));
    EXPECT_NE(key, 0) << bar->GetMenuLabelText(m);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), key), 0) << bar->GetMenuLabelText(m);
    titles.push_back(key);
    std::vector<wxChar> keys;
    for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      const wxChar item_key = AccessKey(item->GetItemLabel());
      EXPECT_NE(item_key, 0) << item->GetItemLabelText();
      EXPECT_EQ(std::count(keys.begin(), keys.end(), item_key), 0) << item->GetItemLabelText();
      keys.push_back(item_key);
    }
  }
  // Undo and Redo keep theirs while they name a step.
  A::ApplyControl(*frame, 9, 36, MessageMode::PressNote);
  EXPECT_EQ(A::UndoItem(*frame)->GetItemLabel(), "&Undo Add 9/36\tCtrl+Z");
  EXPECT_EQ(AccessKey(A::RedoItem(*frame)->GetItemLabel()), 'r');
}

// Alt and a menu's letter open it while the grid has the keyboard, as from
// anywhere else in the window; Escape closes it again.
TEST_F(KeysTest, AltAndTheLetterOpenEachMenuFromTheGrid) {
  LoadThreeRows();
  ClickCell(0);
  ASSERT_TRUE(GridHasFocus());
  wxMenu* opened = nullptr;
  bool open = false;
  const auto on_open = [&](wxMenuEvent& event) {
    if (!opened) opened = event.GetMenu();
    open = true;
    event.Skip();
  };
  const auto on_close = [&](wxMenuEvent& event) {
    open = false;
    event.Skip();
  };
  frame->Bind(wxEVT_MENU_OPEN, on_open);
  frame->Bind(wxEVT_MENU_CLOSE, on_close);
  const std::pair<int, wxMenu*> menus[] = {
      {'m', A::Menu(*frame)}, {'e', A::EditMenu(*frame)}, {'c', A::ControllerMenu(*frame)}};
  for (const auto& [letter, menu] : menus) {
    opened = nullptr;
    Key(letter, wxMOD_ALT);
    EXPECT_TRUE(PumpUntil([&] { return opened != nullptr; }, 3000)) << char(letter);
    EXPECT_EQ(opened, menu) << char(letter);
    Pump(kPauseMs);
    Key(WXK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !open; }, 3000)) << char(letter);
    Pump(kPauseMs);
    // The keyboard is back in the grid, on the row it was on.
    EXPECT_TRUE(GridHasFocus()) << char(letter);
  }
  frame->Unbind(wxEVT_MENU_OPEN, on_open);
  frame->Unbind(wxEVT_MENU_CLOSE, on_close);
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(A::SelectedRow(*frame), 0);
}

// Enter on the grid and Enter at once in the chooser, as a person binds
// fader 8 to the master: a fader never bound takes FADER_MASTER, the entry
// shown, in one step. The same two Enters again on the bound fader, and on
// a button never bound, bind nothing: no stray BUTTON_DBO.
TEST_F(KeysTest, EnterEnterBindsAFaderNeverBoundToTheMasterAndNothingElse) {
  A::ApplyControl(*frame, 8, 41, MessageMode::PressNote);
  A::ApplyControl(*frame, 8, 13, MessageMode::Fader);
  Pump(kPauseMs);
  const MappingTable& table = A::Table(*frame);
  const int fader = table.FindSlot(8, 13, MessageMode::Fader);
  const int button = table.FindSlot(8, 41, MessageMode::PressNote);
  ASSERT_FALSE(table[fader].bound);
  const int steps = A::Session(*frame).History().Size();
  const auto enter_enter = [this](int row, ChooserSeen& chooser) {
    ClickCell(row);
    ASSERT_EQ(A::SelectedRow(*frame), row);
    // The second Enter as fast as a person repeats a key.
    wxLongLong first_enter;
    wxTEST_DIALOG(
        {
          first_enter = wxGetLocalTimeMillis();
          Key(WXK_RETURN);
          Pump(kPauseMs);
        },
        ChooserOnScreen(chooser, [&](DialogActions*) {
          PumpUntilTime(first_enter + kPauseMs);
          Key(WXK_RETURN);
        }));
    Pump(kPauseMs);
  };

  ChooserSeen first;
  enter_enter(fader, first);
  EXPECT_EQ(first.preselected, "FADER_MASTER");
  EXPECT_EQ(first.ended, wxID_OK);
  EXPECT_TRUE(table[fader].bound);
  EXPECT_EQ(table[fader].action, "FADER_MASTER");
  EXPECT_EQ(A::Session(*frame).History().Size(), steps + 1);

  ChooserSeen again;
  enter_enter(fader, again);
  EXPECT_EQ(again.ended, wxID_OK);
  EXPECT_EQ(A::Session(*frame).History().Size(), steps + 1) << "a bound row keeps its action";

  ChooserSeen stray;
  enter_enter(button, stray);
  EXPECT_EQ(stray.preselected, "BUTTON_DBO");
  EXPECT_EQ(stray.ended, wxID_OK);
  EXPECT_FALSE(table[button].bound);
  EXPECT_EQ(A::Session(*frame).History().Size(), steps + 1);
  EXPECT_TRUE(GridHasFocus());
}

// "Simulate Key" confirmed with Enter, and Enter pressed once more by
// mistake: the second Enter lands in the grid, on the new row, and opens
// its chooser; no row goes.
TEST_F(KeysTest, SecondEnterAfterSimulateKeyChangesNothing) {
  LoadThreeRows();
  ClickCell(0);
  ClickOn(A::DeleteButton(*frame));  // the button that used to keep the focus
  Pump(kPauseMs);
  ASSERT_EQ(Rows(), 2);
  ChooserSeen chooser;
  wxLongLong ok_enter;
  wxTEST_DIALOG(
      {
        Menu("Simulate Key");
        PumpUntilTime(ok_enter + kPauseMs);
        Key(WXK_RETURN);
        Pump(kPauseMs);
      },
      ExpectDialog<DialogSimulateKey>([&](DialogSimulateKey* d) {
        wxTextCtrl* note = A::NoteField(*d);
        return ShowOnScreen(d, note, [&] {
          note->SelectAll();
          EXPECT_TRUE(PumpUntil([note] { return wxWindow::FindFocus() == note; }));
          sim.Text("60");
          Pump(kPauseMs);
          ok_enter = wxGetLocalTimeMillis();
          Key(WXK_RETURN);
        });
      }),
      ChooserCancelled(chooser));
  EXPECT_EQ(chooser.opened, 1);
  EXPECT_EQ(chooser.preselected, "BUTTON_DBO");
  EXPECT_EQ(Actions(), (Names{"BUTTON_FLASH 2", "BUTTON_DBO", "FADER_PLAYBACK_3"}));
  EXPECT_EQ(A::Table(*frame)[1].note, 60);
  EXPECT_EQ(A::SelectedRow(*frame), 1);
}

}  // namespace

namespace {

// A channel out of range, confirmed by Enter: the error box comes while the
// dialog is still open, and the dialog stays with what was typed, the
// channel focused, so the user mends only that; the next Enter adds the row.
TEST_F(KeysTest, SimulateKeyKeepsWhatWasTypedOnAnError) {
  wxString channel_after_error, note_after_error;
  bool shown_after_error = false;
  bool channel_focused = false;
  wxTEST_DIALOG(
      Menu("Simulate Key"),
      ExpectDialog<DialogSimulateKey>([&](DialogSimulateKey* d) {
        wxTextCtrl* channel = A::ChannelField(*d);
        const int ended = ShowOnScreen(d, channel, [&] {
          channel->SelectAll();
          EXPECT_TRUE(PumpUntil([channel] { return wxWindow::FindFocus() == channel; }));
          sim.Text("16");
          sim.Char(WXK_TAB);
          sim.Text("7x");
          sim.Char(WXK_RETURN);
          Pump(kPauseMs);
          shown_after_error = d->IsShown();
          channel_after_error = channel->GetValue();
          note_after_error = A::NoteField(*d)->GetValue();
          channel_focused = wxWindow::FindFocus() == channel;
          // The channel's text is selected: typing replaces it.
          sim.Text("9");
          sim.Char(WXK_RETURN);
        });
        return ended == wxID_OK ? wxID_OK : wxID_CANCEL;
      }),
      ExpectMessage("ERROR", "Error midi channel must be between 0-15 "));
  EXPECT_TRUE(shown_after_error);
  EXPECT_EQ(channel_after_error, "16");
  EXPECT_EQ(note_after_error, "7x");
  EXPECT_TRUE(channel_focused);
  ASSERT_EQ(A::Table(*frame).UsedCount(), 1);
  EXPECT_EQ(A::Table(*frame)[0].channel, 9);
  EXPECT_EQ(A::Table(*frame)[0].note, 7);  // "7x" reads as 7
}

}  // namespace

namespace {

// ---- Undo and Redo ------------------------------------------------------------

// A chooser in which the user picks an entry by its text and confirms.
ExpectDialog<DialogActions> ChooserPicks(const wxString& pick) {
  return ExpectDialog<DialogActions>([pick](DialogActions* d) {
    d->InitDialog();
    EXPECT_TRUE(ChooseEntry(*A::ActionList(*d), pick)) << pick;
    return wxID_OK;
  });
}

class UndoTest : public KeysTest {
 protected:
  wxString UndoLabel() { return A::UndoItem(*frame)->GetItemLabelText(); }
  wxString RedoLabel() { return A::RedoItem(*frame)->GetItemLabelText(); }
};

// A row deleted by a click comes back with its action on Ctrl+Z and goes
// again on Ctrl+Y; back as loaded, Ctrl+S writes every row as loaded.
TEST_F(UndoTest, CtrlZBringsADeletedRowBackAndCtrlYDeletesItAgain) {
  LoadThreeRows();
  // The file as the editor writes the rows loaded.
  const wxString as_loaded = dir.File("as-loaded.vtmidi");
  ASSERT_TRUE(::SaveMappingFile(A::Session(*frame).Table(), as_loaded.utf8_string()).ok);
  ClickCell(1);
  ClickOn(A::DeleteButton(*frame));
  Pump(kPauseMs);
  ASSERT_EQ(Actions(), (Names{"BUTTON_GO 1", "FADER_PLAYBACK_3"}));
  EXPECT_EQ(Status(), path + " (changed)");
  Key('z', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_EQ(Actions(), (Names{"BUTTON_GO 1", "BUTTON_FLASH 2", "FADER_PLAYBACK_3"}));
  EXPECT_EQ(A::Session(*frame).SelectedRow(), 1);
  EXPECT_EQ(A::ActionValue(*frame)->GetLabel(), "BUTTON_FLASH 2");
  EXPECT_EQ(Status(), path);
  Key('y', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_EQ(Actions(), (Names{"BUTTON_GO 1", "FADER_PLAYBACK_3"}));
  Key('z', wxMOD_CONTROL | wxMOD_SHIFT);  // nothing more to do again
  Key('z', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_EQ(Rows(), 3);
  Key('z', wxMOD_CONTROL | wxMOD_SHIFT);
  Pump(kPauseMs);
  EXPECT_EQ(Rows(), 2);
  Key('z', wxMOD_CONTROL);
  Pump(kPauseMs);
  Key('s', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_EQ(ReadAll(path), ReadAll(as_loaded));
}

TEST_F(UndoTest, UndoingSetActionRestoresTheOldAction) {
  LoadThreeRows();
  ClickCell(0);
  wxTEST_DIALOG(
      {
        Key(WXK_RETURN);
        Pump(kPauseMs);
      },
      ChooserPicks("BUTTON_PAUSE 7"));
  ASSERT_EQ(Actions()[0], "BUTTON_PAUSE 7");
  EXPECT_EQ(UndoLabel(), "Undo SetAction 0/36");
  Key('z', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_EQ(Actions()[0], "BUTTON_GO 1");
  EXPECT_EQ(A::ActionValue(*frame)->GetLabel(), "BUTTON_GO 1");
  EXPECT_EQ(RedoLabel(), "Redo SetAction 0/36");
}

// Undoing every step after a load leaves nothing to save: the window
// closes without a question (any box here fails the test).
TEST_F(UndoTest, UndoingEveryStepAfterALoadClosesWithoutAQuestion) {
  LoadThreeRows();
  A::ApplyControl(*frame, 2, 40, MessageMode::PressNote);
  ClickCell(0);
  Key(WXK_DELETE);
  Pump(kPauseMs);
  for (int i = 0; i < 2; ++i) Key('z', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_EQ(Actions(), (Names{"BUTTON_GO 1", "BUTTON_FLASH 2", "FADER_PLAYBACK_3"}));
  EXPECT_TRUE(frame->Close(false));
  Pump();
  EXPECT_EQ(wxTopLevelWindows.Find(frame), nullptr);
}

// The Edit menu says what Undo and Redo would do, and is off when there is
// nothing to take back or to do again.
TEST_F(UndoTest, MenuLabelsAndStateFollowTheHistory) {
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 3u);
  EXPECT_EQ(bar->GetMenuLabelText(1), "Edit");
  EXPECT_EQ(UndoLabel(), "Undo");
  EXPECT_EQ(RedoLabel(), "Redo");
  EXPECT_FALSE(A::UndoItem(*frame)->IsEnabled());
  EXPECT_FALSE(A::RedoItem(*frame)->IsEnabled());
  A::ApplyControl(*frame, 9, 36, MessageMode::PressNote);
  EXPECT_EQ(UndoLabel(), "Undo Add 9/36");
  EXPECT_TRUE(A::UndoItem(*frame)->IsEnabled());
  EXPECT_EQ(Status(), "(changed)");
  frame->ProcessCommand(A::UndoItem(*frame)->GetId());
  EXPECT_EQ(UndoLabel(), "Undo");
  EXPECT_FALSE(A::UndoItem(*frame)->IsEnabled());
  EXPECT_EQ(RedoLabel(), "Redo Add 9/36");
  EXPECT_TRUE(A::RedoItem(*frame)->IsEnabled());
  EXPECT_EQ(Status(), "");
  // The keys stay with the items.
  wxAcceleratorEntry* undo_keys = A::UndoItem(*frame)->GetAccel();
  wxAcceleratorEntry* redo_keys = A::RedoItem(*frame)->GetAccel();
  ASSERT_NE(undo_keys, nullptr);
  ASSERT_NE(redo_keys, nullptr);
  EXPECT_EQ(undo_keys->GetKeyCode(), 'Z');
  EXPECT_EQ(redo_keys->GetKeyCode(), 'Y');
  EXPECT_EQ(redo_keys->GetFlags(), wxACCEL_CTRL);
  delete undo_keys;
  delete redo_keys;
}

}  // namespace

namespace {

// ---- Banks of rows ---------------------------------------------------------------

using RowList = std::vector<int>;

// Eight buttons of a controller's row, read from a file (bound), and
// anything after them.
MappingTable EightButtons() {
  MappingTable table;
  for (int32_t note = 1; note <= 8; ++note) {
    AddRow(table, 0, note, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO");
  }
  return table;
}

class BankTest : public UndoTest {
 protected:
  // The rows the grid shows selected, ascending.
  RowList GridSelection() {
    wxArrayInt selected = A::Grid(*frame)->GetSelectedRows();
    RowList rows(selected.begin(), selected.end());
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // The session's selection, which the grid must show and nothing else.
  RowList Selection() { return A::Session(*frame).SelectedRows(); }
  wxString SelectionStatus() { return A::StatusBar(*frame)->GetStatusText(2); }
  wxString HeardStatus() { return A::StatusBar(*frame)->GetStatusText(1); }
  // Presses key and lets the window take it, as a person's next key comes.
  void Press(int key, int modifiers = wxMOD_NONE) {
    Key(key, modifiers);
    Pump(100);
  }
  // Presses key, and lets a dialog it opens come and go.
  void Open(int key, int modifiers = wxMOD_NONE) {
    Key(key, modifiers);
    Pump(kPauseMs);
  }
};

// Seven Shift+Downs from the first row, Enter, "go 1" and Enter: the eight
// rows get BUTTON_GO 1 to 8 as one step, and Ctrl+Z takes them all back.
TEST_F(BankTest, ShiftDownEnterTypeToFindEnterBindsABankThatCtrlZTakesBack) {
  MappingTable rows = EightButtons();
  AddRow(rows, 0, 9, MessageMode::PressNote, ControlKind::Button, "BUTTON_CLEAR");
  A::TakeRows(*frame, rows);
  Pump(100);
  ClickCell(0);
  for (int i = 0; i < 7; ++i) Press(WXK_DOWN, wxMOD_SHIFT);
  PumpUntil([this] { return Selection().size() == 8; });
  ASSERT_EQ(Selection(), (RowList{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(GridSelection(), Selection());
  EXPECT_EQ(A::SelectedRow(*frame), 0) << "the cursor row stays where the bank started";
  EXPECT_EQ(A::NoteValue(*frame)->GetLabel(), "1");
  EXPECT_EQ(SelectionStatus(), "8 rows selected");
  // The third field shows all of its text.
  wxRect field;
  ASSERT_TRUE(A::StatusBar(*frame)->GetFieldRect(2, field));
  EXPECT_GE(field.width, A::StatusBar(*frame)->GetTextExtent(SelectionStatus()).x);

  ChooserSeen chooser;
  wxString title, title_while_typing;
  wxTEST_DIALOG(
      {
        Key(WXK_RETURN);
        Pump(kPauseMs);
      },
      ChooserOnScreen(chooser, [&](DialogActions* d) {
        title = d->GetTitle();
        Pump(kPauseMs);
        sim.Text("go 1");
        PumpUntil([d] { return d->GetTitle().EndsWith("go 1"); }, 1000);
        title_while_typing = d->GetTitle();
        Key(WXK_RETURN);
      }));
  EXPECT_EQ(title, "8 buttons from 0/01");
  EXPECT_EQ(title_while_typing, "8 buttons from 0/01: go 1");
  EXPECT_EQ(chooser.ended, wxID_OK);
  EXPECT_EQ(Actions(), (Names{"BUTTON_GO 1", "BUTTON_GO 2", "BUTTON_GO 3", "BUTTON_GO 4", "BUTTON_GO 5",
                              "BUTTON_GO 6", "BUTTON_GO 7", "BUTTON_GO 8", "BUTTON_CLEAR"}));
  for (int row = 0; row < 8; ++row) EXPECT_EQ(Cell(row, 2), wxString::Format("BUTTON_GO %d", row + 1));
  EXPECT_EQ(GridSelection(), Selection());
  EXPECT_EQ(Selection(), (RowList{0, 1, 2, 3, 4, 5, 6, 7})) << "the bank stays selected";
  EXPECT_TRUE(GridHasFocus());
  EXPECT_EQ(UndoLabel(), "Undo SetAction 8 rows");

  Press('z', wxMOD_CONTROL);
  Pump(kPauseMs);
  Names before(8, "BUTTON_DBO");
  before.push_back("BUTTON_CLEAR");
  EXPECT_EQ(Actions(), before);
  EXPECT_EQ(Cell(7, 2), "BUTTON_DBO");
  EXPECT_EQ(GridSelection(), Selection());
  EXPECT_FALSE(A::IsModified(*frame));
  EXPECT_EQ(RedoLabel(), "Redo SetAction 8 rows");
}

// Enter on a bank opens the chooser the session offers: titled by the rows
// of the cursor row's kind (or, for encoder rows, all of them), the cursor
// row's action preselected. Called off, nothing changes.
TEST_F(BankTest, TheBankChooserIsTitledByItsRows) {
  struct TitleCase {
    const char* name;
    MappingTable rows;
    const char* title;
    const char* preselected;
  };
  MappingTable faders;
  AddRow(faders, 2, 7, MessageMode::Fader, ControlKind::Fader, "FADER_PLAYBACK_3");
  AddRow(faders, 2, 8, MessageMode::Fader, ControlKind::Fader, "FADER_MASTER");
  AddRow(faders, 2, 9, MessageMode::PressNote, ControlKind::Button, "BUTTON_DBO");
  MappingTable encoders;
  encoders[0] = NewEncoderRow(2, 10, true);
  encoders[1] = NewEncoderRow(2, 10, false);
  encoders[2] = NewEncoderRow(2, 11, true);
  const TitleCase cases[] = {
      {"faders and a button", faders, "2 faders from 2/07", "FADER_PLAYBACK_3"},
      {"encoder rows", encoders, "Actions for 3 rows from 2/10", "BUTTON_PAGEUP"},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.name);
    A::TakeRows(*frame, c.rows);
    Pump(100);
    ClickCell(0);
    Press(WXK_DOWN, wxMOD_SHIFT);
    Press(WXK_DOWN, wxMOD_SHIFT);
    PumpUntil([this] { return Selection().size() == 3; });
    ASSERT_EQ(Selection(), (RowList{0, 1, 2}));
    const Names before = Actions();
    wxString title;
    ChooserSeen chooser;
    wxTEST_DIALOG(
        {
          Key(WXK_RETURN);
          Pump(kPauseMs);
        },
        ExpectDialog<DialogActions>([&](DialogActions* d) {
          ++chooser.opened;
          d->InitDialog();
          title = d->GetTitle();
          chooser.preselected = A::ActionList(*d)->GetStringSelection();
          return wxID_CANCEL;
        }));
    EXPECT_EQ(chooser.opened, 1);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(chooser.preselected, c.preselected);
    EXPECT_EQ(Actions(), before);
    EXPECT_EQ(Selection(), (RowList{0, 1, 2})) << "the bank stays selected";
    EXPECT_FALSE(A::IsModified(*frame));
  }
}

// Shift+click extends from the cursor row, Ctrl+click adds or removes one
// row, a plain click or arrow key goes back to one row; the grid shows
// exactly the session's rows each time, and the pane the cursor row.
TEST_F(BankTest, ClicksAndArrowsSelectAsTheSessionDoes) {
  A::TakeRows(*frame, EightButtons());
  Pump(100);
  struct Step {
    const char* what;
    std::function<void()> act;
    RowList selected;
    int cursor;
  };
  const auto click = [this](int row, int modifiers) {
    return [this, row, modifiers] {
      if (modifiers & wxMOD_SHIFT) sim.KeyDown(WXK_SHIFT);
      if (modifiers & wxMOD_CONTROL) sim.KeyDown(WXK_CONTROL);
      Pump(30);
      ClickCell(row);
      if (modifiers & wxMOD_SHIFT) sim.KeyUp(WXK_SHIFT);
      if (modifiers & wxMOD_CONTROL) sim.KeyUp(WXK_CONTROL);
      Pump(30);
    };
  };
  const auto key = [this](int code, int modifiers) { return [this, code, modifiers] { Press(code, modifiers); }; };
  const Step steps[] = {
      {"click 2", click(2, wxMOD_NONE), {2}, 2},
      {"shift+click 5", click(5, wxMOD_SHIFT), {2, 3, 4, 5}, 2},
      {"shift+click 0", click(0, wxMOD_SHIFT), {0, 1, 2}, 2},
      {"shift+down", key(WXK_DOWN, wxMOD_SHIFT), {1, 2}, 2},
      {"ctrl+click 6", click(6, wxMOD_CONTROL), {1, 2, 6}, 6},
      {"ctrl+click 1", click(1, wxMOD_CONTROL), {2, 6}, 6},
      {"ctrl+click 6 again", click(6, wxMOD_CONTROL), {2}, 2},
      {"shift+end", key(WXK_END, wxMOD_SHIFT), {2, 3, 4, 5, 6, 7}, 2},
      {"down", key(WXK_DOWN, wxMOD_NONE), {3}, 3},
      {"ctrl+a", key('a', wxMOD_CONTROL), {0, 1, 2, 3, 4, 5, 6, 7}, 3},
      {"up", key(WXK_UP, wxMOD_NONE), {2}, 2},
      {"shift+up twice", [&] { Press(WXK_UP, wxMOD_SHIFT); Press(WXK_UP, wxMOD_SHIFT); }, {0, 1, 2}, 2},
      {"shift+up at the top", key(WXK_UP, wxMOD_SHIFT), {0, 1, 2}, 2},
      {"left", key(WXK_LEFT, wxMOD_NONE), {2}, 2},
      {"click on the row's label", [&] {
         wxGrid* grid = A::Grid(*frame);
         const wxRect cell = grid->CellToRect(5, 0);
         const wxPoint at = grid->CalcScrolledPosition(cell.GetPosition());
         sim.MouseMove(grid->GetGridRowLabelWindow()->ClientToScreen(
             wxPoint(grid->GetRowLabelSize() / 2, at.y + cell.height / 2)));
         Pump(50);
         sim.MouseClick();
         Pump(kPauseMs);
       }, {5}, 5},
  };
  for (const Step& step : steps) {
    step.act();
    PumpUntil([&] { return Selection() == step.selected && GridSelection() == step.selected; }, 1000);
    EXPECT_EQ(Selection(), step.selected) << step.what;
    EXPECT_EQ(GridSelection(), Selection()) << step.what;
    EXPECT_EQ(A::SelectedRow(*frame), step.cursor) << step.what;
    EXPECT_EQ(A::NoteValue(*frame)->GetLabel(), wxString::Format("%d", step.cursor + 1)) << step.what;
    EXPECT_EQ(SelectionStatus(),
              step.selected.size() > 1 ? wxString::Format("%d rows selected", int(step.selected.size())) : "")
        << step.what;
  }
}

// A double-click binds the row clicked alone: its first click selected it.
TEST_F(BankTest, DoubleClickOnABankBindsTheRowClickedAlone) {
  A::TakeRows(*frame, EightButtons());
  Pump(100);
  ClickCell(0);
  for (int i = 0; i < 3; ++i) Press(WXK_DOWN, wxMOD_SHIFT);
  PumpUntil([this] { return Selection().size() == 4; });
  ASSERT_EQ(Selection(), (RowList{0, 1, 2, 3}));
  Pump(2 * kPauseMs);  // not one double-click with the click before
  wxString title;
  wxTEST_DIALOG(ClickCell(2, 2, /*double_click=*/true), ExpectDialog<DialogActions>([&](DialogActions* d) {
                  title = d->GetTitle();
                  return wxID_CANCEL;
                }));
  EXPECT_EQ(title, "Action for 0/03");
  EXPECT_EQ(Selection(), (RowList{2}));
  EXPECT_EQ(GridSelection(), (RowList{2}));
}

// Delete and the Delete button take a bank as one step; the button's
// double-click guard still holds.
TEST_F(BankTest, DeleteTakesTheBankAsOneStep) {
  A::TakeRows(*frame, EightButtons());
  Pump(100);
  ClickCell(1);
  for (int i = 0; i < 2; ++i) Press(WXK_DOWN, wxMOD_SHIFT);
  PumpUntil([this] { return Selection().size() == 3; });
  Press(WXK_DELETE);
  Pump(kPauseMs);
  EXPECT_EQ(Rows(), 5);
  EXPECT_EQ(UndoLabel(), "Undo Delete 3 rows");
  EXPECT_EQ(Selection(), (RowList{1}));
  EXPECT_EQ(A::NoteValue(*frame)->GetLabel(), "5");
  Press('z', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_EQ(Rows(), 8);
  EXPECT_EQ(Selection(), (RowList{1, 2, 3}));
  EXPECT_EQ(GridSelection(), Selection());

  // The button, double-clicked: one bank goes, not the row after it too.
  ClickOn(A::DeleteButton(*frame), /*double_click=*/true);
  Pump(2 * kPauseMs);
  EXPECT_EQ(Rows(), 5);
  EXPECT_EQ(Selection(), (RowList{1}));
  EXPECT_TRUE(GridHasFocus());
}

// Copy, New, Paste: the rows come back with their actions, as one step;
// Cut takes them and Paste puts them back.
TEST_F(BankTest, CopyNewPasteMovesABankAndCutTakesIt) {
  MappingTable rows = EightButtons();
  rows[0].action = "BUTTON_GO 1";
  rows[1].action = "BUTTON_FLASH 2";
  A::TakeRows(*frame, rows);
  Pump(100);
  ClickCell(0);
  Press(WXK_DOWN, wxMOD_SHIFT);
  Open('c', wxMOD_CONTROL);
  // The two rows' lines, as a save writes them.
  const wxString copied = TextOnClipboard();
  EXPECT_TRUE(copied.StartsWith("\t\t<BUTTON action=\"BUTTON_GO 1\" note=\"1\" octave=\"0\" ")) << copied;
  EXPECT_NE(copied.Find("/>\n\t\t<BUTTON action=\"BUTTON_FLASH 2\" note=\"2\" octave=\"0\" "), wxNOT_FOUND)
      << copied;
  EXPECT_TRUE(copied.EndsWith("/>\n")) << copied;
  EXPECT_EQ(copied.Freq('\n'), 2) << copied;
  Open('n', wxMOD_CONTROL);
  ASSERT_EQ(Rows(), 0);
  Press('v', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_EQ(Actions(), (Names{"BUTTON_GO 1", "BUTTON_FLASH 2"}));
  EXPECT_EQ(Cell(1, 2), "BUTTON_FLASH 2");
  EXPECT_EQ(HeardStatus(), "2 rows pasted");
  EXPECT_EQ(Selection(), (RowList{0, 1}));
  EXPECT_EQ(GridSelection(), Selection());
  EXPECT_EQ(UndoLabel(), "Undo Paste 2 rows");
  EXPECT_TRUE(A::IsModified(*frame));
  // Pasted rows count as bound: saving asks nothing about them.
  EXPECT_TRUE(A::Session(*frame).UnboundRows().empty());

  Press('x', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_EQ(Rows(), 0);
  EXPECT_NE(TextOnClipboard().Find("BUTTON_FLASH 2"), wxNOT_FOUND);
  Press('v', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_EQ(Actions(), (Names{"BUTTON_GO 1", "BUTTON_FLASH 2"}));
}

// Whatever the clipboard holds that is not rows pastes nothing: the status
// bar says why, with the line at fault, and the table stays as it was.
TEST_F(BankTest, AClipboardOfNoRowsChangesNothingAndSaysWhy) {
  A::TakeRows(*frame, EightButtons());
  Pump(100);
  ClickCell(3);
  struct Case {
    const char* text;
    const char* status;
  };
  for (const Case& c :
       {Case{"", "Nothing pasted: "}, Case{"Hello, world", "Nothing pasted: "},
        Case{"\t\t<BUTTON action=\"BUTTON_GO 1\" note=\"1\" octave=\"0\" />\n\t\t<BUTTON note=",
             "Nothing pasted: "},
        Case{"<BUTTON action=\"X\" note=\"1\" octave=\"0\" />\n<BUTTON action=\"Y\" note=\"200\" octave=\"0\" />",
             "Nothing pasted: line 2"},
        Case{"\xff\xfe<garbage>", "Nothing pasted: "}}) {
    if (*c.text == '\0') {
      wxClipboardLocker open;
      wxTheClipboard->Clear();
    } else {
      ASSERT_TRUE(PutTextOnClipboard(wxString::From8BitData(c.text)));
    }
    Press('v', wxMOD_CONTROL);
    Pump(kPauseMs);
    EXPECT_TRUE(HeardStatus().StartsWith(c.status)) << c.text << ": " << HeardStatus();
    EXPECT_GT(HeardStatus().length(), wxString("Nothing pasted: ").length()) << c.text;
    EXPECT_EQ(Actions(), Names(8, "BUTTON_DBO")) << c.text;
    EXPECT_FALSE(A::IsModified(*frame)) << c.text;
    EXPECT_EQ(UndoLabel(), "Undo") << c.text;
    EXPECT_EQ(Selection(), (RowList{3})) << c.text;
  }
}

// 100,000 nested sections on the clipboard (1.9 MB) once overflowed the
// stack at Ctrl+V: now the paste says why nothing came, and the rows stay.
TEST_F(BankTest, AClipboardNestedDeepPastesNothingAndTheRowsStay) {
  A::TakeRows(*frame, EightButtons());
  Pump(100);
  ClickCell(3);
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "<BUTTONS>";
  for (int i = 0; i < 100000; ++i) text += "</BUTTONS>";
  ASSERT_TRUE(PutTextOnClipboard(wxString::FromUTF8(text.data(), text.size())));
  Press('v', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_EQ(HeardStatus(), "Nothing pasted: the clipboard holds no row");
  EXPECT_EQ(Actions(), Names(8, "BUTTON_DBO"));
  EXPECT_EQ(UndoLabel(), "Undo");
  EXPECT_EQ(Selection(), (RowList{3}));
}

// Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V in the dialogs' fields and lists stay
// there: the frame's menu keys do not reach the rows.
TEST_F(BankTest, EditKeysInTheDialogsStayInTheirFields) {
  A::TakeRows(*frame, EightButtons());
  Pump(100);
  ClickCell(4);
  wxString note_after;
  wxTEST_DIALOG(Menu("Simulate Key"), ExpectDialog<DialogSimulateKey>([&](DialogSimulateKey* d) {
                  wxTextCtrl* note = A::NoteField(*d);
                  return ShowOnScreen(d, note, [&] {
                    EXPECT_TRUE(PumpUntil([note] { return wxWindow::FindFocus() == note; }));
                    Key('a', wxMOD_CONTROL);  // all of the field's text
                    Key('x', wxMOD_CONTROL);  // out of the field, onto the clipboard
                    Pump(kPauseMs);
                    Key('v', wxMOD_CONTROL);
                    Key('v', wxMOD_CONTROL);
                    Pump(kPauseMs);
                    note_after = note->GetValue();
                    Key(WXK_ESCAPE);
                  });
                }));
  EXPECT_EQ(note_after, "11");  // the field's own text, cut and pasted twice
  ChooserSeen chooser;
  wxTEST_DIALOG(Open(WXK_RETURN),
                ChooserOnScreen(chooser, [&](DialogActions*) {
                  Pump(kPauseMs);
                  Key('a', wxMOD_CONTROL);
                  Key('c', wxMOD_CONTROL);
                  Key('v', wxMOD_CONTROL);
                  Key('x', wxMOD_CONTROL);
                  Pump(kPauseMs);
                  Key(WXK_ESCAPE);
                }));
  EXPECT_EQ(Actions(), Names(8, "BUTTON_DBO"));
  EXPECT_EQ(Selection(), (RowList{4}));
  EXPECT_FALSE(A::IsModified(*frame));
  EXPECT_EQ(TextOnClipboard(), "1");
}

// ---- Rows never bound ----------------------------------------------------------------

// The question played with real keys: Escape, Enter and Alt+S answer
// "Select them", Alt+A "Save anyway".
struct UnboundKeyCase {
  const char* name;
  int key;
  int modifiers;
  bool saves;
};

class UnboundKeysTest : public BankTest, public ::testing::WithParamInterface<UnboundKeyCase> {};

ExpectDialog<UnboundRowsDialog> UnboundOnScreen(const UnboundKeyCase& c, wxUIActionSimulator& sim,
                                                wxString& text) {
  return ExpectDialog<UnboundRowsDialog>([&c, &sim, &text](UnboundRowsDialog* d) {
    text = A::Text(*d)->GetLabel();
    text.Replace("\n", " ");  // as read, whatever lines it was wrapped into
    const int ended = ShowOnScreen(d, A::SelectButton(*d), [&] {
      Pump(kPauseMs);
      // Centred over the main window.
      const wxRect shown = d->GetScreenRect();
      const wxRect main = d->GetParent()->GetScreenRect();
      EXPECT_LE(std::abs(shown.GetX() + shown.GetWidth() / 2 - (main.GetX() + main.GetWidth() / 2)), 2);
      EXPECT_LE(std::abs(shown.GetY() + shown.GetHeight() / 2 - (main.GetY() + main.GetHeight() / 2)), 2);
      sim.Char(c.key, c.modifiers);
    });
    return ended;
  });
}

// Ctrl+S with three buttons and two faders learned: "Select them" saves
// nothing, asks for no file and selects those rows; "Save anyway" goes on
// to the file prompt and counts them as bound.
TEST_P(UnboundKeysTest, CtrlSAsksFirst) {
  const UnboundKeyCase& c = GetParam();
  A::TakeRows(*frame, EightButtons());
  for (int32_t note = 20; note < 23; ++note) A::ApplyControl(*frame, 1, note, MessageMode::PressNote);
  for (int32_t note = 7; note < 9; ++note) A::ApplyControl(*frame, 2, note, MessageMode::Fader);
  Pump(100);
  ClickCell(0);
  wxString text;
  const wxString path = dir.File("show.vtmidi");
  if (c.saves) {
    wxTEST_DIALOG(Open('s', wxMOD_CONTROL), UnboundOnScreen(c, sim, text), ExpectFile(path));
    EXPECT_TRUE(wxFileExists(path)) << c.name;
    EXPECT_TRUE(A::Session(*frame).UnboundRows().empty()) << c.name;
    EXPECT_EQ(Cell(8, 2), "BUTTON_DBO");
    Open('s', wxMOD_CONTROL);  // asks nothing more: any dialog fails the test
  } else {
    wxTEST_DIALOG(Open('s', wxMOD_CONTROL), UnboundOnScreen(c, sim, text));
    EXPECT_FALSE(wxFileExists(path)) << c.name;
    EXPECT_EQ(Selection(), (RowList{8, 9, 10, 11, 12})) << c.name;
    EXPECT_EQ(GridSelection(), Selection()) << c.name;
    EXPECT_EQ(SelectionStatus(), "5 rows selected") << c.name;
    EXPECT_TRUE(A::IsModified(*frame)) << c.name;
  }
  EXPECT_NE(text.Find("2 faders on FADER_MASTER, 3 buttons on BUTTON_DBO"), wxNOT_FOUND) << text;
}

// What the screen shows of the grid's labels: its column headers and row
// numbers, as one picture each.
struct LabelPictures {
  wxImage columns, rows;
};

wxImage ScreenPicture(wxWindow* window) {
  const wxRect rect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
  wxBitmap bitmap(rect.GetSize());
  wxMemoryDC memory(bitmap);
  wxScreenDC screen;
  memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  memory.SelectObject(wxNullBitmap);
  return bitmap.ConvertToImage();
}

LabelPictures GridLabels(wxGrid* grid) {
  return {ScreenPicture(grid->GetGridColLabelWindow()), ScreenPicture(grid->GetGridRowLabelWindow())};
}

bool SamePicture(const wxImage& a, const wxImage& b) {
  return a.GetSize() == b.GetSize() &&
         std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

// "Rows not bound" answered "Save anyway", then the file dialog: the
// headers and row numbers, painted while the window was disabled under
// the question, are drawn as before once the window takes keys again,
// without a key or a click.
TEST_P(UnboundKeysTest, TheGridLooksEnabledAgainAfterTheQuestion) {
  const UnboundKeyCase& c = GetParam();
  for (int32_t note = 20; note < 23; ++note) A::ApplyControl(*frame, 1, note, MessageMode::PressNote);
  Pump(100);
  ClickCell(0);
  Pump(kPauseMs);
  const LabelPictures before = GridLabels(A::Grid(*frame));
  wxString text;
  if (c.saves) {
    wxTEST_DIALOG(Open('s', wxMOD_CONTROL), UnboundOnScreen(c, sim, text), ExpectFile(dir.File("show.vtmidi")));
  } else {
    wxTEST_DIALOG(Open('s', wxMOD_CONTROL), UnboundOnScreen(c, sim, text));
  }
  LabelPictures after;
  const bool same = PumpUntil(
      [&] {
        after = GridLabels(A::Grid(*frame));
        return SamePicture(before.columns, after.columns) && SamePicture(before.rows, after.rows);
      },
      3000);
  EXPECT_TRUE(same) << c.name;
  if (!same) {
    before.columns.SaveFile(dir.File("../labels-before.png"), wxBITMAP_TYPE_PNG);
    after.columns.SaveFile(dir.File("../labels-after.png"), wxBITMAP_TYPE_PNG);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, UnboundKeysTest,
                         ::testing::Values(UnboundKeyCase{"Escape", WXK_ESCAPE, wxMOD_NONE, false},
                                           UnboundKeyCase{"Enter", WXK_RETURN, wxMOD_NONE, false},
                                           UnboundKeyCase{"AltS", 's', wxMOD_ALT, false},
                                           UnboundKeyCase{"AltA", 'a', wxMOD_ALT, true}),
                         [](const ::testing::TestParamInfo<UnboundKeyCase>& info) {
                           return std::string(info.param.name);
                         });

// Exit with learned rows never bound: "Yes" to saving, then "Select them"
// calls the exit off, the rows selected for a bank.
TEST_F(BankTest, SelectThemCallsTheExitOff) {
  for (int32_t note = 1; note <= 4; ++note) A::ApplyControl(*frame, 0, note, MessageMode::PressNote);
  wxTEST_DIALOG(Open('q', wxMOD_CONTROL),
                ExpectMessage("Unsaved changes",
                              "The mapping table has changes that are not saved. Save them first?",
                              wxID_YES),
                ExpectUnbound("4 buttons on BUTTON_DBO", UnboundRowsDialog::kSelectThem));
  Pump(kPauseMs);
  ASSERT_NE(wxTopLevelWindows.Find(frame), nullptr);
  EXPECT_EQ(Selection(), (RowList{0, 1, 2, 3}));
  EXPECT_EQ(GridSelection(), Selection());
  // "New" too.
  wxTEST_DIALOG(Open('n', wxMOD_CONTROL),
                ExpectMessage("Unsaved changes",
                              "The mapping table has changes that are not saved. Save them first?",
                              wxID_YES),
                ExpectUnbound("4 buttons on BUTTON_DBO", UnboundRowsDialog::kSelectThem));
  EXPECT_EQ(Rows(), 4);
}

// "Select Unbound Rows" selects what was learned and never bound; a bank
// binds them; the grid shows their action muted until then, and says so
// in their tooltip.
TEST_F(BankTest, SelectUnboundRowsAndBindThemAsABank) {
  A::TakeRows(*frame, EightButtons());
  for (int32_t note = 7; note < 10; ++note) A::ApplyControl(*frame, 2, note, MessageMode::Fader);
  Pump(100);
  wxGrid* grid = A::Grid(*frame);
  EXPECT_EQ(grid->GetCellFont(8, 2).GetStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_NE(grid->GetCellTextColour(8, 2), grid->GetCellTextColour(0, 2));
  EXPECT_EQ(grid->GetCellFont(8, 1).GetStyle(), grid->GetCellFont(0, 1).GetStyle());
  EXPECT_NE(grid->GetCellFont(0, 2).GetStyle(), wxFONTSTYLE_ITALIC);
  frame->ProcessCommand(A::EditMenu(*frame)->FindItem("Select Unbound Rows"));
  EXPECT_EQ(Selection(), (RowList{8, 9, 10}));
  EXPECT_EQ(GridSelection(), Selection());
  wxTEST_DIALOG(Click(A::SetActionButton(*frame)), ChooserPicks("FADER_PLAYBACK_1"));
  EXPECT_EQ(Cell(10, 2), "FADER_PLAYBACK_3");
  EXPECT_NE(grid->GetCellFont(8, 2).GetStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_EQ(grid->GetCellTextColour(8, 2), grid->GetCellTextColour(0, 2));
  EXPECT_TRUE(A::Session(*frame).UnboundRows().empty());
  Open('z', wxMOD_CONTROL);
  EXPECT_EQ(grid->GetCellFont(8, 2).GetStyle(), wxFONTSTYLE_ITALIC);
}

// The walk-through the README counts: 34 rows of an 8-fader controller
// bound with banks, and the 17 controls left deleted, in 66 key presses and
// clicks.
TEST_F(BankTest, ThirtyFourRowsOfAnEightFaderControllerTakeSixtySixInputs) {
  MappingTable rows;
  const auto learned = [&rows](int32_t first, int32_t last, bool fader) {
    for (int32_t cc = first; cc <= last; ++cc) {
      AddRow(rows, 0, cc, fader ? MessageMode::Fader : MessageMode::ChangeNote,
             fader ? ControlKind::Fader : ControlKind::Button, fader ? "FADER_MASTER" : "BUTTON_DBO");
    }
  };
  learned(0, 7, true);     // faders, rows 0-7
  learned(16, 23, true);   // knobs, rows 8-15
  learned(32, 39, false);  // first row of buttons, 16-23
  learned(41, 46, false);  // play, stop, rewind, forward, record, cycle: 24-29
  learned(48, 55, false);  // second row, 30-37
  learned(58, 62, false);  // track and marker buttons, 38-42
  learned(64, 71, false);  // third row, 43-50
  for (int i = 0; i < rows.UsedCount(); ++i) rows[i].bound = false;
  ASSERT_EQ(rows.UsedCount(), 51);
  A::TakeRows(*frame, rows);
  // A tall window, all of it on the screen.
  frame->SetSize(wxSize(812, 1000));
  frame->Centre();
  Pump(200);

  int inputs = 0;
  const auto click = [&](int row, bool shift = false) {
    A::Grid(*frame)->MakeCellVisible(row, 0);  // a scroll where the window is not tall enough
    Pump(50);
    if (shift) sim.KeyDown(WXK_SHIFT);
    ClickCell(row);
    if (shift) sim.KeyUp(WXK_SHIFT);
    Pump(50);
    ++inputs;
  };
  // Enter opens the chooser; keys plays the user's keys in it, counted.
  const auto choose = [&](const std::function<void()>& keys) {
    ChooserSeen seen;
    ++inputs;
    wxTEST_DIALOG(Open(WXK_RETURN), ChooserOnScreen(seen, [&](DialogActions*) {
                    Pump(kPauseMs);
                    keys();
                  }));
    EXPECT_EQ(seen.ended, wxID_OK);
  };
  const auto key = [&](int code) {
    Key(code);
    ++inputs;
  };
  const auto type = [&](const char* text) {
    sim.Text(text);
    inputs += static_cast<int>(std::strlen(text));
  };

  click(7);  // fader 8, never bound, to FADER_MASTER: Enter takes what the chooser shows
  choose([&] { key(WXK_RETURN); });
  click(0, true);  // faders 1 to 7 from FADER_MASTER: Down chooses the first playback
  choose([&] { key(WXK_DOWN); key(WXK_RETURN); });
  EXPECT_EQ(HeardStatus(), "7 of 8 bound: FADER_PLAYBACK_1 to 7");
  EXPECT_EQ(inputs, 7);
  const struct {
    int first, last;
    const char* name;
  } banks[] = {{16, 23, "select 1"}, {24, 24, "gomaster"}, {25, 25, "pausemaster"},
               {30, 37, "flash 1"}, {43, 50, "go 1"}};
  for (const auto& bank : banks) {
    click(bank.first);
    if (bank.last != bank.first) click(bank.last, true);
    choose([&] { type(bank.name); key(WXK_RETURN); });
  }
  EXPECT_EQ(inputs, 63);
  // "Edit", "Select Unbound Rows", Delete.
  frame->ProcessCommand(A::EditMenu(*frame)->FindItem("Select Unbound Rows"));
  inputs += 2;
  EXPECT_EQ(Selection().size(), 17u);
  Open(WXK_DELETE);
  ++inputs;

  EXPECT_EQ(inputs, 66);
  Names expected;
  for (int n = 1; n <= 7; ++n) expected.push_back(wxString::Format("FADER_PLAYBACK_%d", n));
  expected.push_back("FADER_MASTER");
  for (int n = 1; n <= 8; ++n) expected.push_back(wxString::Format("BUTTON_SELECT %d", n));
  expected.push_back("BUTTON_GOMASTER");
  expected.push_back("BUTTON_PAUSEMASTER");
  for (int n = 1; n <= 8; ++n) expected.push_back(wxString::Format("BUTTON_FLASH %d", n));
  for (int n = 1; n <= 8; ++n) expected.push_back(wxString::Format("BUTTON_GO %d", n));
  EXPECT_EQ(Actions(), expected);
  EXPECT_TRUE(A::Session(*frame).UnboundRows().empty());
  EXPECT_EQ(UndoLabel(), "Undo Delete 17 rows");
}

// ---- The same walk-through in a window of the size it opens at --------------------------

// The 8-fader controller of the README, bound in a window of the size the
// editor opens at (14 rows in view of 51): every scroll a person needs is
// a real wheel notch, counted, and the file is saved under a typed name.
class DefaultSizeWalkTest : public BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    inputs = 0;
  }

  // The controls as learned: faders 0-7, knobs 16-23, the first row of
  // buttons 32-39, transport 41-46, the second row 48-55, track and marker
  // buttons 58-62, the third row 64-71, all on channel 0.
  static std::vector<std::pair<int32_t, bool>> Controls() {
    std::vector<std::pair<int32_t, bool>> controls;
    const auto add = [&controls](int32_t first, int32_t last, bool fader) {
      for (int32_t cc = first; cc <= last; ++cc) controls.emplace_back(cc, fader);
    };
    add(0, 7, true);
    add(16, 23, true);
    add(32, 39, false);
    add(41, 46, false);
    add(48, 55, false);
    add(58, 62, false);
    add(64, 71, false);
    return controls;
  }

  // The controller plays the control number cc: learned as a new row.
  void Play(int32_t cc, bool fader) {
    A::ApplyControl(*frame, 0, cc, fader ? MessageMode::Fader : MessageMode::ChangeNote);
    Pump(50);
  }
  void Play(int32_t first, int32_t last, bool fader) {
    for (int32_t cc = first; cc <= last; ++cc) Play(cc, fader);
  }

  int WhollyInView() {
    wxGrid* grid = A::Grid(*frame);
    int count = 0;
    for (int row = 0; row < grid->GetNumberRows(); ++row) count += grid->IsVisible(row, 1, true) ? 1 : 0;
    return count;
  }

  // One notch of the mouse wheel over the grid, as the X server gets it
  // from a mouse (button 5 down, 4 up).
  void WheelNotch(bool down) {
    using FakeButton = int (*)(void* display, unsigned button, int press, unsigned long delay);
    using GetDisplay = void* (*)();
    using Flush = int (*)(void* display);
    static const auto fake = reinterpret_cast<FakeButton>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    static const auto display = reinterpret_cast<GetDisplay>(dlsym(RTLD_DEFAULT, "gdk_x11_get_default_xdisplay"));
    static const auto flush = reinterpret_cast<Flush>(dlsym(RTLD_DEFAULT, "XFlush"));
    ASSERT_TRUE(fake && display && flush) << "no XTest";
    sim.MouseMove(Centre(A::Grid(*frame)->GetGridWindow()));
    Pump(50);
    fake(display(), down ? 5 : 4, 1, 0);
    fake(display(), down ? 5 : 4, 0, 0);
    flush(display());
    Pump(kPauseMs);
    ++inputs;
    ++notches;
  }

  // The wheel turned, notch by notch, until row is wholly in view.
  void Reach(int row) {
    wxGrid* grid = A::Grid(*frame);
    for (int turns = 0; !grid->IsVisible(row, 1, true); ++turns) {
      ASSERT_LT(turns, 30) << "the wheel does not bring row " << row << " into view";
      const int first = FirstRowInView(*grid);
      WheelNotch(row > first);
      PumpUntil([&] { return FirstRowInView(*grid) != first; }, 2000);  // a busy machine
      ASSERT_NE(FirstRowInView(*grid), first) << "a notch of the wheel did not scroll";
    }
  }

  // A click on row, scrolled to first where it is not in view.
  void ClickRow(int row, bool shift = false) {
    Reach(row);
    if (shift) sim.KeyDown(WXK_SHIFT);
    ClickCell(row);
    if (shift) sim.KeyUp(WXK_SHIFT);
    Pump(50);
    ++inputs;
  }

  // Enter opens the chooser; keys plays the user's keys in it, counted.
  void Choose(const std::function<void()>& keys) {
    ChooserSeen seen;
    ++inputs;
    wxTEST_DIALOG(Open(WXK_RETURN), ChooserOnScreen(seen, [&](DialogActions*) {
                    Pump(kPauseMs);
                    keys();
                  }));
    EXPECT_EQ(seen.ended, wxID_OK);
  }
  void Count(int code, int modifiers = wxMOD_NONE) {
    Key(code, modifiers);
    ++inputs;
  }
  void Type(const char* text) {
    sim.Text(text);
    inputs += static_cast<int>(std::strlen(text));
  }
  void Series() {
    Count('l', wxMOD_CONTROL);
    Pump(kPauseMs);
  }

  // The faders from the rows 0-7: fader 8 to the master with Enter, Enter;
  // a bank from fader 1 to the playbacks with Enter, Down, Enter.
  void BindFaders() {
    ClickRow(7);
    Choose([&] { Count(WXK_RETURN); });
    ClickRow(0, true);
    Choose([&] { Count(WXK_DOWN); Count(WXK_RETURN); });
  }
  // One row bound by typing name into the chooser.
  void BindByName(int row, const char* name) {
    ClickRow(row);
    Choose([&] { Type(name); Count(WXK_RETURN); });
  }

  // "Edit", "Select Unbound Rows", Delete; then Ctrl+Shift+S, the name
  // typed over the one proposed, and Enter.
  void DeleteTheRestAndSave() {
    frame->ProcessCommand(A::EditMenu(*frame)->FindItem("Select Unbound Rows"));
    inputs += 2;
    EXPECT_EQ(Selection().size(), 17u);
    Open(WXK_DELETE);
    ++inputs;
    wxString proposed;
    ++inputs;  // Ctrl+Shift+S
    wxTEST_DIALOG(Open('s', wxMOD_CONTROL | wxMOD_SHIFT),
                  ExpectFile(dir.File("studio"), wxID_OK, [&](wxFileDialog* d) { proposed = d->GetFilename(); }));
    inputs += static_cast<int>(std::strlen("studio")) + 1;  // the name typed, and Enter
    EXPECT_EQ(proposed, "mapping.vtmidi");
    EXPECT_EQ(A::CurrentFile(*frame), dir.File("studio.vtmidi"));
    EXPECT_TRUE(wxFileExists(dir.File("studio.vtmidi")));
  }

  // Every row on the action the user meant, and no other row left.
  void ExpectEveryRowAsMeant() {
    std::vector<std::pair<int32_t, wxString>> expected;
    for (int n = 1; n <= 7; ++n) expected.emplace_back(n - 1, wxString::Format("FADER_PLAYBACK_%d", n));
    expected.emplace_back(7, "FADER_MASTER");
    for (int n = 1; n <= 8; ++n) expected.emplace_back(31 + n, wxString::Format("BUTTON_SELECT %d", n));
    expected.emplace_back(41, "BUTTON_GOMASTER");
    expected.emplace_back(42, "BUTTON_PAUSEMASTER");
    for (int n = 1; n <= 8; ++n) expected.emplace_back(47 + n, wxString::Format("BUTTON_FLASH %d", n));
    for (int n = 1; n <= 8; ++n) expected.emplace_back(63 + n, wxString::Format("BUTTON_GO %d", n));
    std::vector<std::pair<int32_t, wxString>> rows;
    const MappingTable& table = A::Table(*frame);
    for (int i = 0; i < table.UsedCount(); ++i) rows.emplace_back(table[i].note, table[i].action);
    EXPECT_EQ(rows, expected);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(table[static_cast<int>(i)].channel, 0) << i;
    EXPECT_TRUE(A::Session(*frame).UnboundRows().empty());
    EXPECT_TRUE(A::Session(*frame).DoubledRows().empty());
  }

  int inputs = 0;
  int notches = 0;
};

// All 51 controls learned first, then bound with banks in the window as it
// opens, from the bottom where learning left the view up to the faders:
// the scrolls count, the clicks land where the rows stay.
TEST_F(DefaultSizeWalkTest, WithBanksTheControllerTakes87InputsOf13WheelNotches) {
  for (const auto& [cc, fader] : Controls()) Play(cc, fader);
  ASSERT_EQ(Rows(), 51);
  Pump(200);
  ASSERT_EQ(WhollyInView(), 14) << "the window as it opens";
  ASSERT_TRUE(A::Grid(*frame)->IsVisible(50, 1, true)) << "the row learned last is in view";

  // From the bottom, where learning left the view, up to the faders.
  const struct {
    int click, shift_click;  // the same row for a single one
    const char* name;
  } banks[] = {{43, 50, "go 1"}, {37, 30, "flash 1"}, {25, 25, "pausemaster"},
               {24, 24, "gomaster"}, {23, 16, "select 1"}};
  for (const auto& bank : banks) {
    ClickRow(bank.click);
    if (bank.shift_click != bank.click) ClickRow(bank.shift_click, true);
    Choose([&] { Type(bank.name); Count(WXK_RETURN); });
  }
  BindFaders();
  EXPECT_EQ(inputs, 63 + notches) << "the binds of the tall window, and the scrolls";
  DeleteTheRestAndSave();
  ExpectEveryRowAsMeant();
  // Three rows a notch, up from rows 37-50: 3 to the second row of buttons,
  // 1 + 1 to stop and play, 2 to the first row, 3 + 3 to faders 8 and 1.
  EXPECT_EQ(notches, 13);
  // 66 with every row in view, 13 notches, 8 to save under "studio".
  EXPECT_EQ(inputs, 87);
}

// Learned in the controller's order with "Learn in Series" (Ctrl+L): each
// row of buttons needs its first button bound by hand, the others are
// bound as they are played; learning brings each new row into view.
TEST_F(DefaultSizeWalkTest, LearnedInSeriesTheControllerTakes76InputsAndNoScroll) {
  ASSERT_EQ(WhollyInView(), 0);
  Play(0, 7, true);
  BindFaders();
  Play(16, 23, true);  // knobs, left unbound
  Play(32, false);
  BindByName(16, "select 1");
  Series();
  Play(33, 39, false);
  Series();
  Play(41, 46, false);
  BindByName(24, "gomaster");
  BindByName(25, "pausemaster");
  Play(48, false);
  BindByName(30, "flash 1");
  Series();
  Play(49, 55, false);
  Series();
  Play(58, 62, false);
  Play(64, false);
  BindByName(43, "go 1");
  Series();
  Play(65, 71, false);
  ASSERT_EQ(Rows(), 51);
  DeleteTheRestAndSave();
  ExpectEveryRowAsMeant();
  // Learning brought every row to be clicked into view: no scroll at all.
  EXPECT_EQ(notches, 0);
  // Faders 7, the first button of each row 11 + 10 + 7, the transport 25,
  // Ctrl+L five times, the rest deleted 3, saved under "studio" 8.
  EXPECT_EQ(inputs, 76);
}

// ---- Menus and learning in series -------------------------------------------------------

TEST_F(BankTest, EditAndControllerMenusHoldTheNewEntriesWithTheirKeys) {
  struct Entry {
    const char* label;  // "" for a separator
    int flags;
    int key;
  };
  const Entry edit[] = {{"Undo", wxACCEL_CTRL, 'Z'},     {"Redo", wxACCEL_CTRL, 'Y'},
                        {"", 0, 0},                       {"Cut", wxACCEL_CTRL, 'X'},
                        {"Copy", wxACCEL_CTRL, 'C'},      {"Paste", wxACCEL_CTRL, 'V'},
                        {"", 0, 0},                       {"Select All", wxACCEL_CTRL, 'A'},
                        {"Select Unbound Rows", 0, 0},    {"Select Doubled Rows", 0, 0},
                        {"", 0, 0},                       {"Make Encoder", 0, 0},
                        {"Make Fader", 0, 0}};
  wxMenu* menu = A::EditMenu(*frame);
  ASSERT_EQ(menu->GetMenuItemCount(), std::size(edit));
  for (size_t i = 0; i < std::size(edit); ++i) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (*edit[i].label == '\0') {
      EXPECT_TRUE(item->IsSeparator()) << i;
      continue;
    }
    EXPECT_EQ(item->GetItemLabelText(), edit[i].label) << i;
    std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    if (edit[i].key == 0) {
      EXPECT_EQ(accel, nullptr) << edit[i].label;
      continue;
    }
    ASSERT_NE(accel, nullptr) << edit[i].label;
    EXPECT_EQ(accel->GetFlags(), edit[i].flags) << edit[i].label;
    EXPECT_EQ(accel->GetKeyCode(), edit[i].key) << edit[i].label;
  }
  wxMenuBar* bar = frame->GetMenuBar();
  EXPECT_EQ(bar->GetMenuLabelText(2), "Controller");
  wxMenu* controller = A::ControllerMenu(*frame);
  ASSERT_EQ(controller->GetMenuItemCount(), 3u);
  wxMenuItem* series = controller->FindItemByPosition(0);
  EXPECT_EQ(series->GetItemLabelText(), "Learn in Series");
  EXPECT_TRUE(series->IsCheckable());
  EXPECT_FALSE(series->IsChecked());
  std::unique_ptr<wxAcceleratorEntry> accel(series->GetAccel());
  ASSERT_NE(accel, nullptr);
  EXPECT_EQ(accel->GetFlags(), wxACCEL_CTRL);
  EXPECT_EQ(accel->GetKeyCode(), 'L');
  wxMenuItem* import = controller->FindItemByPosition(1);
  EXPECT_EQ(import->GetItemLabelText(), wxString::FromUTF8("Import Profile…"));
  EXPECT_FALSE(import->IsCheckable());
  std::unique_ptr<wxAcceleratorEntry> import_keys(import->GetAccel());
  ASSERT_NE(import_keys, nullptr);
  EXPECT_EQ(import_keys->GetFlags(), wxACCEL_CTRL);
  EXPECT_EQ(import_keys->GetKeyCode(), 'I');
  // Learning new controls: on at the start, with no key of its own.
  wxMenuItem* learn_new = controller->FindItemByPosition(2);
  EXPECT_EQ(learn_new->GetItemLabelText(), "Learn New Controls");
  EXPECT_TRUE(learn_new->IsCheckable());
  EXPECT_TRUE(learn_new->IsChecked());
  EXPECT_EQ(std::unique_ptr<wxAcceleratorEntry>(learn_new->GetAccel()), nullptr);
  // Nothing selected: nothing to cut or copy.
  EXPECT_FALSE(menu->FindItemByPosition(3)->IsEnabled());
  EXPECT_FALSE(menu->FindItemByPosition(4)->IsEnabled());
}

// Ctrl+L switches learning in series on and off; the third field says what
// comes next, and a control entered with "Simulate Key" takes it.
TEST_F(BankTest, CtrlLLearnsInSeriesAlsoWhatSimulateKeyEnters) {
  A::TakeRows(*frame, EightButtons());
  Pump(100);
  ClickCell(0);
  wxTEST_DIALOG(Open(WXK_RETURN), ChooserPicks("BUTTON_FLASH 1"));
  Press('l', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_TRUE(A::Session(*frame).LearnInSeries());
  EXPECT_TRUE(A::ControllerMenu(*frame)->FindItemByPosition(0)->IsChecked());
  EXPECT_EQ(SelectionStatus(), "Series: BUTTON_FLASH 2 next");
  wxTEST_DIALOG(Menu("Simulate Key"), ExpectDialog<DialogSimulateKey>([](DialogSimulateKey* d) {
                  A::ChannelField(*d)->ChangeValue("0");
                  A::NoteField(*d)->ChangeValue("60");
                  return wxID_OK;
                }));
  const int row = A::Table(*frame).FindSlot(0, 60, MessageMode::PressNote);
  ASSERT_GE(row, 0);
  EXPECT_EQ(Cell(row, 2), "BUTTON_FLASH 2");
  EXPECT_NE(A::Grid(*frame)->GetCellFont(row, 2).GetStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_EQ(SelectionStatus(), "Series: BUTTON_FLASH 3 next");
  Press('l', wxMOD_CONTROL);
  Pump(kPauseMs);
  EXPECT_FALSE(A::Session(*frame).LearnInSeries());
  EXPECT_FALSE(A::ControllerMenu(*frame)->FindItemByPosition(0)->IsChecked());
  EXPECT_EQ(SelectionStatus(), "");
}

}  // namespace
