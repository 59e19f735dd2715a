// Undo and Redo with their keys, and the menus' entries for banks and
// learning in series with theirs.
#include "keys_test_support.h"

namespace {

// ---- Undo and Redo ------------------------------------------------------------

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
