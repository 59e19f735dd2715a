// Banks of rows: selected with Shift and the mouse, bound, deleted, cut,
// copied and pasted as one step.
#include "keys_test_support.h"

namespace {

// ---- Banks of rows ---------------------------------------------------------------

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

}  // namespace
