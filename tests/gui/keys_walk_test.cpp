// The README's 8-fader controller bound in a window of the size the editor
// opens at, every input and wheel notch counted.
#include "keys_test_support.h"

namespace {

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

}  // namespace
