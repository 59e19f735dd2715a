// The keys every editor has, and no stray key that deletes a row: real
// mouse clicks and key presses on the real window, at a person's pace.
#include "ui/mapping_grid.h"
#include "gui_test_support.h"

#include <dlfcn.h>
#include <wx/dcclient.h>
#include <wx/uiaction.h>

#include <cstdlib>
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

// Typed in one go, as a person types: the whole match wins over the
// current entry, which only contains the text.
TEST_F(KeysTest, TypingGo1AndEnterOnAGo15RowSetsGo1) {
  Fill({Button(0, 1, MessageMode::PressNote, "BUTTON_GO 15")});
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
        sim.Text("go 1");
        Key(WXK_RETURN);
      }));
  EXPECT_EQ(chooser.preselected, "BUTTON_GO 15");
  EXPECT_EQ(chooser.ended, wxID_OK);
  EXPECT_EQ(Actions(), (Names{"BUTTON_GO 1"}));
}

// Fader names join their words with underscores: "playback 3", typed as
// a person types it and confirmed at once, binds FADER_PLAYBACK_3 (it
// bound FADER_PLAYBACK_1, which "p" had found).
TEST_F(KeysTest, TypingPlayback3AndEnterOnAFaderSetsPlayback3) {
  Fill({Fader(1, 7)});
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
        sim.Text("playback 3");
        Key(WXK_RETURN);
      }));
  EXPECT_EQ(chooser.preselected, "FADER_MASTER");
  EXPECT_EQ(chooser.ended, wxID_OK);
  EXPECT_EQ(Actions(), (Names{"FADER_PLAYBACK_3"}));
  EXPECT_EQ(A::Table(*frame)[0].playback_number, 3);
}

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
  const std::vector<wxWindow*> forward = {A::DeleteButton(*frame), A::SetActionButton(*frame),
                                          A::DetectModeRadio(*frame), A::PortChoice(*frame), grid};
  std::vector<wxWindow*> seen;
  for (size_t i = 0; i < forward.size(); ++i) seen.push_back(press(wxMOD_NONE));
  EXPECT_EQ(seen, forward);
  seen.clear();
  const std::vector<wxWindow*> backward = {A::PortChoice(*frame), A::DetectModeRadio(*frame),
                                           A::SetActionButton(*frame), A::DeleteButton(*frame), grid};
  for (size_t i = 0; i < backward.size(); ++i) seen.push_back(press(wxMOD_SHIFT));
  EXPECT_EQ(seen, backward);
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

TEST_F(KeysTest, EnterOnAnEncoderRowOrWithNoRowOpensNothing) {
  Fill({Encoder(0, 10), Button(0, 20)});
  Pump(100);
  // No row selected yet: the grid has the focus, and nothing opens.
  A::Grid(*frame)->SetFocus();
  Pump(50);
  Key(WXK_RETURN);
  Pump(kPauseMs);
  ClickCell(0);
  ASSERT_EQ(A::SelectedRow(*frame), 0);
  Key(WXK_RETURN);
  Key(WXK_NUMPAD_ENTER);
  Pump(kPauseMs);
  ClickCell(0, 1, /*double_click=*/true);
  // Any dialog above fails the test.
  EXPECT_EQ(A::SelectedRow(*frame), 0);
  EXPECT_EQ(A::Grid(*frame)->GetGridCursorRow(), 0);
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
    wxListBox* list = A::ActionList(*d);
    const int index = list->FindString(pick, /*caseSensitive=*/true);
    EXPECT_NE(index, wxNOT_FOUND) << pick;
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(index);
    list->GetEventHandler()->ProcessEvent(event);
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
  ASSERT_TRUE(::SaveMappingFile(A::Session(*frame).Table(), as_loaded).ok);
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
  ASSERT_EQ(bar->GetMenuCount(), 2u);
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
