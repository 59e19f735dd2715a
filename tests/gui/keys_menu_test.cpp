// The keys of the menus and of the edits they hold: a long action after
// SetAction, encoders, Ctrl+S and Ctrl+O, the accelerators and access
// keys, Enter pressed twice, and Simulate Key.
#include "keys_test_support.h"

namespace {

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
