// Rows never bound: the question before a save answered with real keys,
// and the rows it selects bound as a bank.
#include "keys_test_support.h"

namespace {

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

}  // namespace
