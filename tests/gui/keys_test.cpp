// The keys every editor has, and no stray key that deletes a row: real
// mouse clicks and key presses on the real window, at a person's pace.
#include "gui_test_support.h"

#include <wx/uiaction.h>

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
