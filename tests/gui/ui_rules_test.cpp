// The rules behind the windows, without a display.
#include "model/action_catalogue.h"
#include "session/action_choice.h"
#include "session/contrast.h"
#include "session/key_entry.h"
#include "session/slot_view.h"
#include "session/type_to_find.h"

#include "../test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct IntegerCase {
  const char* text;
  bool read;
  int32_t value;
};

class LeadingIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(LeadingIntegerTest, ReadsLikeTheCLibrary) {
  int32_t value = -777;
  EXPECT_EQ(ReadLeadingInteger(GetParam().text, value), GetParam().read) << GetParam().text;
  EXPECT_EQ(value, GetParam().read ? GetParam().value : -777) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingIntegerTest,
    ::testing::Values(IntegerCase{"0", true, 0}, IntegerCase{"15", true, 15},
                      IntegerCase{"-1", true, -1}, IntegerCase{"+7", true, 7},
                      IntegerCase{"  42", true, 42}, IntegerCase{"\t3x", true, 3},
                      IntegerCase{"7a", true, 7}, IntegerCase{"", false, 0},
                      IntegerCase{"a7", false, 0}, IntegerCase{"-", false, 0},
                      IntegerCase{"+ 1", false, 0}, IntegerCase{" ", false, 0},
                      IntegerCase{"99999999999", true, std::numeric_limits<int32_t>::max()},
                      IntegerCase{"-99999999999", true, std::numeric_limits<int32_t>::min()},
                      IntegerCase{"-2147483648", true, std::numeric_limits<int32_t>::min()}));

TEST(SimulatedKeyMode, FaderPositionGivesTheFaderMode) {
  EXPECT_EQ(SimulatedKeyMode(0), MessageMode::PressNote);
  EXPECT_EQ(SimulatedKeyMode(1), MessageMode::ValueNote);
  EXPECT_EQ(SimulatedKeyMode(2), MessageMode::ChangeNote);
  EXPECT_EQ(SimulatedKeyMode(3), MessageMode::Fader);
  EXPECT_EQ(SimulatedKeyMode(4), MessageMode::Encoder);
}

class ActionChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildActionCatalogue(catalogue);
    for (const std::string& action : catalogue.button_actions) shown_buttons.Add(wxString::FromUTF8(action));
    for (const std::string& action : catalogue.fader_actions) shown_faders.Add(wxString::FromUTF8(action));
  }
  ActionCatalogue catalogue;
  // The lists as the chooser shows them.
  wxArrayString shown_buttons;
  wxArrayString shown_faders;
};

TEST_F(ActionChoiceTest, PreselectionIgnoresCaseAndFallsBackToTheFirstEntry) {
  EXPECT_EQ(PreselectedActionIndex(catalogue.button_actions, "BUTTON_DBO"), 2);
  EXPECT_EQ(PreselectedActionIndex(catalogue.button_actions, "button_go 3"), 63);
  EXPECT_EQ(PreselectedActionIndex(catalogue.button_actions, "NO_SUCH_ACTION"), 0);
  EXPECT_EQ(PreselectedActionIndex(catalogue.fader_actions, "Fader_Playback_7"), 7);
  EXPECT_EQ(PreselectedActionIndex(std::vector<std::string>(), "BUTTON_DBO"), -1);
}

TEST_F(ActionChoiceTest, ListsByKind) {
  EXPECT_EQ(ActionListForKind(catalogue, ControlKind::Button), &catalogue.button_actions);
  EXPECT_EQ(ActionListForKind(catalogue, ControlKind::Fader), &catalogue.fader_actions);
  // An encoder's rows, each direction, do what a button does.
  EXPECT_EQ(ActionListForKind(catalogue, ControlKind::Encoder), &catalogue.button_actions);
  EXPECT_EQ(ActionListForKind(catalogue, ControlKind{9}), nullptr);
}

TEST_F(ActionChoiceTest, ChoiceAppliesOnlyToTheListedKindAndAValidIndex) {
  MappingSlot fader;
  fader.kind = ControlKind::Fader;
  fader.action = "FADER_MASTER";
  fader.playback_number = 0;
  EXPECT_TRUE(ApplyChosenAction(fader, catalogue, ControlKind::Fader, 5));
  EXPECT_EQ(fader.action, "FADER_PLAYBACK_5");
  EXPECT_EQ(fader.playback_number, 5);
  EXPECT_TRUE(ApplyChosenAction(fader, catalogue, ControlKind::Fader, 0));
  EXPECT_EQ(fader.playback_number, 0);
  // The action the row already holds changes nothing.
  EXPECT_FALSE(ApplyChosenAction(fader, catalogue, ControlKind::Fader, 0));
  // Index outside the list, a row of another kind: no change.
  EXPECT_FALSE(ApplyChosenAction(fader, catalogue, ControlKind::Fader, 8));
  EXPECT_FALSE(ApplyChosenAction(fader, catalogue, ControlKind::Fader, -1));
  EXPECT_FALSE(ApplyChosenAction(fader, catalogue, ControlKind::Button, 3));
  EXPECT_EQ(fader.action, "FADER_MASTER");
  MappingSlot encoder;
  encoder.kind = ControlKind::Encoder;
  encoder.action = "ENC";
  EXPECT_FALSE(ApplyChosenAction(encoder, catalogue, ControlKind::Button, 0));
  EXPECT_EQ(encoder.action, "ENC");
  EXPECT_TRUE(ApplyChosenAction(encoder, catalogue, ControlKind::Encoder, 1));
  EXPECT_EQ(encoder.action, "BUTTON_PAGEUP");
  MappingSlot button;
  EXPECT_TRUE(ApplyChosenAction(button, catalogue, ControlKind::Button, 352));
  EXPECT_EQ(button.action, "BUTTON_EXECUTOR_16_06");
  EXPECT_EQ(button.playback_number, 0);
}

void Put(MappingTable& table, int32_t note, const std::string& action,
         ControlKind kind = ControlKind::Button) {
  MappingSlot& slot = table[table.FirstFreeSlot()];
  slot.note = note;
  slot.kind = kind;
  slot.action = action;
  slot.in_use = true;
  table.SortTable();
}

TEST(EditedRow, IsFoundByKeyAfterTheTableChanged) {
  MappingTable table;
  Put(table, 20, "A");
  Put(table, 30, "B");
  const EditedRow edited = RememberEditedRow(table[0]);
  Put(table, 5, "C");
  EXPECT_EQ(FindEditedRow(table, edited), 1);
  table.RemoveSlot(1);
  EXPECT_EQ(FindEditedRow(table, edited), -1);
}

TEST(EditedRow, TellsDuplicateKeysApartByActionAndKind) {
  MappingTable table;
  Put(table, 20, "FIRST");
  Put(table, 20, "SECOND");
  const int second = table[0].action == "SECOND" ? 0 : 1;
  const EditedRow edited = RememberEditedRow(table[second]);
  Put(table, 1, "OTHER");
  EXPECT_EQ(table[FindEditedRow(table, edited)].action, "SECOND");
  // A duplicate that matches in nothing but the key: the first one.
  EditedRow changed = edited;
  changed.action = "GONE";
  EXPECT_EQ(FindEditedRow(table, changed), table.FindSlot(0, 20, MessageMode::PressNote));
}

struct KindColourCase {
  ControlKind kind;
  const char* text;
  int red, green, blue;  // background
};

class KindColourTest : public ::testing::TestWithParam<KindColourCase> {};

// Each kind keeps its background, and its text reads on it: the theme's
// own text colour (white under a dark theme) would not.
TEST_P(KindColourTest, BackgroundStaysAndTextReadsOnIt) {
  const KindColourCase& c = GetParam();
  const KindStyle style = SlotKindStyle(c.kind);
  EXPECT_STREQ(style.text, c.text);
  EXPECT_EQ(style.red, c.red);
  EXPECT_EQ(style.green, c.green);
  EXPECT_EQ(style.blue, c.blue);
  const double background = RelativeLuminance(style.red, style.green, style.blue);
  const double text = RelativeLuminance(style.text_red, style.text_green, style.text_blue);
  EXPECT_GE(ContrastRatio(background, text), kReadableContrast) << c.text;
  EXPECT_LT(text, background) << c.text << ": dark text on a light row";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindColourTest,
    ::testing::Values(KindColourCase{ControlKind::Button, "BUTTON", 255, 255, 255},
                      KindColourCase{ControlKind::Fader, "FADER", 224, 224, 255},
                      KindColourCase{ControlKind::Encoder, "ENCODER", 255, 192, 192},
                      KindColourCase{ControlKind{3}, "DEV", 255, 255, 128},
                      KindColourCase{ControlKind{-1}, "DEV", 255, 255, 128}));

// The measure itself, on pairs with known ratios.
TEST(Contrast, FollowsTheWcagFormula) {
  const double black = RelativeLuminance(0, 0, 0);
  const double white = RelativeLuminance(255, 255, 255);
  EXPECT_DOUBLE_EQ(ContrastRatio(black, white), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(RelativeLuminance(9, 9, 9), RelativeLuminance(9, 9, 9)), 1.0);
  // White on the fader rows' lavender: what a dark theme showed.
  EXPECT_NEAR(ContrastRatio(white, RelativeLuminance(224, 224, 255)), 1.30, 0.01);
  // #767676 on white is the classic pair just above 4.5.
  EXPECT_NEAR(ContrastRatio(RelativeLuminance(0x76, 0x76, 0x76), white), 4.54, 0.01);
}

// ---- Type-to-find in the action chooser ----------------------------------------------

// What the chooser does with each key ('\b' for Backspace): the search from
// the entry selected so far (or, with none shown, from the entry found
// last), which then moves to the entry found; a text that finds nothing
// leaves no entry selected. Returns the entry selected, -1 for none.
int TypeInto(const wxArrayString& list, int selected, const wxString& keys, TypeToFind& search,
             int64_t& now_ms, int64_t pause_ms = 100) {
  int found_last = selected;
  for (wxUniChar key : keys) {
    now_ms += pause_ms;
    const wxString& text = key == '\b' ? search.RemoveLastKey(now_ms) : search.AddKey(key, now_ms);
    if (text.empty()) continue;  // the search ended; the selection stays
    const int found = search.Find(list, selected >= 0 ? selected : found_last);
    selected = found;
    if (found >= 0) found_last = found;
  }
  return selected;
}

TEST_F(ActionChoiceTest, TypingFindsTheEntryKeyByKeyFromThePreselection) {
  const wxArrayString& list = shown_buttons;
  const int dbo = PreselectedActionIndex(catalogue.button_actions, "BUTTON_DBO");
  struct Case {
    const char* keys;
    const char* found;
    const char* text;  // the search text afterwards
  };
  for (const Case& c : {Case{"flash 2", "BUTTON_FLASH 2", "flash 2"},
                        Case{"FLASH 2", "BUTTON_FLASH 2", "FLASH 2"},
                        Case{"go 1", "BUTTON_GO 1", "go 1"}, Case{"go 12", "BUTTON_GO 12", "go 12"},
                        Case{"pause 30", "BUTTON_PAUSE 30", "pause 30"},
                        Case{"dbo", "BUTTON_DBO", "dbo"},
                        Case{"16_06", "BUTTON_EXECUTOR_16_06", "16_06"},
                        // A typing error taken back.
                        Case{"flahs\b\bsh 2", "BUTTON_FLASH 2", "flash 2"},
                        Case{"go 13\b2", "BUTTON_GO 12", "go 12"},
                        // Back to nothing, then a new text.
                        Case{"x\bdbo", "BUTTON_DBO", "dbo"}}) {
    TypeToFind search;
    int64_t now = 5000;
    const int found = TypeInto(list, dbo, c.keys, search, now);
    ASSERT_GE(found, 0) << c.keys;
    EXPECT_EQ(list[found], c.found) << c.keys;
    EXPECT_EQ(search.Text(), c.text) << c.keys;
  }
}

TEST(TypeToFind, SearchStartsAtTheCurrentEntryAndWraps) {
  const wxArrayString list = [] {
    wxArrayString l;
    for (const char* s : {"Alpha", "beta", "ALPHABETS", "gamma", "alpine"}) l.Add(s);
    return l;
  }();
  EXPECT_EQ(FindEntryContaining(list, "alp", 0), 0);  // the current entry itself
  EXPECT_EQ(FindEntryContaining(list, "alp", 1), 2);
  EXPECT_EQ(FindEntryContaining(list, "alp", 3), 4);
  EXPECT_EQ(FindEntryContaining(list, "bet", 3), 1);  // wrapped around
  EXPECT_EQ(FindEntryContaining(list, "MM", 4), 3);
  EXPECT_EQ(FindEntryContaining(list, "x", 0), -1);
  EXPECT_EQ(FindEntryContaining(list, "", 0), -1);
  EXPECT_EQ(FindEntryContaining(list, "beta", -1), 1);  // no current entry
  EXPECT_EQ(FindEntryContaining(list, "beta", 99), 1);
  EXPECT_EQ(FindEntryContaining(wxArrayString(), "a", 0), -1);
}

// The text followed by the name's end or a space comes before a name that
// only contains it, wherever the search starts.
TEST(TypeToFind, WholeMatchComesFirst) {
  const wxArrayString list = [] {
    wxArrayString l;
    for (const char* s : {"BUTTON_GO 15", "BUTTON_GO 1", "BUTTON_GO 10", "BUTTON_GO 1 FAST"}) {
      l.Add(s);
    }
    return l;
  }();
  struct Case {
    const char* text;
    int start;
    int found;
  };
  for (const Case& c : {Case{"go 1", 0, 1},    // not the current entry, which only contains it
                        Case{"GO 1", 2, 3},    // followed by a space
                        Case{"go 1", 3, 3},    // the current entry itself
                        Case{"go", 0, 0},      // every entry holds it whole
                        Case{"go 10", 0, 2},   //
                        Case{"go 15", 1, 0},   // wrapped around
                        Case{"o 1", 0, 1},     // whole at its end, not at its start
                        Case{"go 16", 0, -1}}) {
    EXPECT_EQ(FindEntryContaining(list, c.text, c.start), c.found) << c.text << " from " << c.start;
  }
}

// Action names join their words with underscores ("FADER_PLAYBACK_3") or
// spaces ("BUTTON_GO 3"): a space typed matches an underscore, and an
// underscore typed matches a space, under the same whole-match rule.
TEST_F(ActionChoiceTest, SpaceAndUnderscoreMatchEachOther) {
  struct Case {
    const wxArrayString* list;
    const char* current;  // the entry selected when typing starts
    const char* text;
    const char* found;
  };
  const wxArrayString* faders = &shown_faders;
  const wxArrayString* buttons = &shown_buttons;
  for (const Case& c : {Case{faders, "FADER_MASTER", "playback 3", "FADER_PLAYBACK_3"},
                        Case{faders, "FADER_PLAYBACK_6", "PLAYBACK 3", "FADER_PLAYBACK_3"},
                        Case{faders, "FADER_MASTER", "playback_3", "FADER_PLAYBACK_3"},
                        Case{faders, "FADER_PLAYBACK_1", "fader master", "FADER_MASTER"},
                        Case{buttons, "BUTTON_DBO", "go_1", "BUTTON_GO 1"},
                        // Whole first: not BUTTON_GO 15, the current entry.
                        Case{buttons, "BUTTON_GO 15", "go_1", "BUTTON_GO 1"},
                        Case{buttons, "BUTTON_DBO", "executor 16 06", "BUTTON_EXECUTOR_16_06"},
                        Case{buttons, "BUTTON_DBO", "16_06", "BUTTON_EXECUTOR_16_06"},
                        Case{buttons, "BUTTON_DBO", "page up", "EXECUTOR_PAGE_UP"},
                        // Held whole up to an underscore: "pause" is a word
                        // of BUTTON_PAUSE 1, only a part of
                        // BUTTON_PAUSEMASTER.
                        Case{buttons, "BUTTON_DBO", "pause", "BUTTON_PAUSE 1"}}) {
    const int current = c.list->Index(c.current);
    ASSERT_NE(current, wxNOT_FOUND) << c.current;
    const int found = FindEntryContaining(*c.list, c.text, current);
    ASSERT_GE(found, 0) << c.text;
    EXPECT_EQ((*c.list)[found], c.found) << c.text << " from " << c.current;
  }
  EXPECT_EQ(FindEntryContaining(*faders, "playback 9", 0), -1);
  EXPECT_EQ(FindEntryContaining(*faders, "playback__3", 0), -1);
}

// Typed key by key as in the chooser: "playback 3" from the fader row's
// FADER_MASTER. "p" first finds FADER_PLAYBACK_1; the rest of the text
// must lead on to _3, not leave the search on _1.
TEST_F(ActionChoiceTest, PlaybackThreeTypedKeyByKeyFindsThirdPlayback) {
  const wxArrayString& list = shown_faders;
  TypeToFind search;
  int64_t now = 5000;
  const int found = TypeInto(list, 0, "playback 3", search, now);
  ASSERT_GE(found, 0);
  EXPECT_EQ(list[found], "FADER_PLAYBACK_3");
  EXPECT_FALSE(search.Missed());
}

// A text that finds nothing selects nothing and says so (Missed), however
// long the user takes to see it; Backspace back to a text that finds an
// entry finds it again; a new key after a pause starts a new search.
TEST_F(ActionChoiceTest, TextThatFindsNothingStaysUntilMended) {
  const wxArrayString& list = shown_faders;
  TypeToFind search;
  int64_t now = 5000;
  EXPECT_EQ(TypeInto(list, 0, "playback 9", search, now), -1);
  EXPECT_TRUE(search.Missed());
  EXPECT_EQ(search.Text(), "playback 9");
  // Five seconds later, the text is still there to mend.
  now += 5000;
  EXPECT_EQ(search.RemoveLastKey(now), "playback ");
  const int found = search.Find(list, 1);  // from FADER_PLAYBACK_1, found last
  ASSERT_GE(found, 0);
  EXPECT_EQ(list[found], "FADER_PLAYBACK_1");
  EXPECT_FALSE(search.Missed());
  EXPECT_EQ(list[TypeInto(list, found, "3", search, now)], "FADER_PLAYBACK_3");
  EXPECT_EQ(search.Text(), "playback 3");

  // Missed again; a key two seconds later is a new search.
  EXPECT_EQ(TypeInto(list, 3, "x", search, now), -1);
  EXPECT_TRUE(search.Missed());
  const int master = TypeInto(list, -1, "m", search, now, 2000);
  ASSERT_GE(master, 0);
  EXPECT_EQ(list[master], "FADER_MASTER");
  EXPECT_EQ(search.Text(), "m");
  EXPECT_FALSE(search.Missed());

  // Mended back to nothing: no search, nothing missed.
  search.Reset();
  EXPECT_EQ(TypeInto(list, 0, "zz\b\b", search, now), -1);
  EXPECT_EQ(search.Text(), "");
  EXPECT_FALSE(search.Missed());
  // An empty text finds nothing, and is no miss.
  EXPECT_EQ(search.Find(list, 0), -1);
  EXPECT_FALSE(search.Missed());
}

TEST(ChooserTitle, NamesTheRowAndWhatIsTyped) {
  MappingSlot row;
  row.channel = 0;
  row.note = 65;
  struct Case {
    const char* search;
    bool missed;
    const char* title;
  };
  for (const Case& c : {Case{"", false, "Action for 0/65"},
                        Case{"go 1", false, "Action for 0/65: go 1"},
                        Case{"playback 9", true, "Action for 0/65: no action holds 'playback 9'"}}) {
    EXPECT_EQ(ChooserTitle(row, c.search, c.missed), c.title) << c.search;
  }
  row.channel = 9;
  row.note = 6;
  EXPECT_EQ(ChooserTitle(row, "", false), "Action for 9/06");
}

TEST(TypeToFind, TextResetsAfterOneSecondWithoutAKey) {
  TypeToFind search;
  EXPECT_FALSE(search.Expired(0));
  EXPECT_EQ(search.AddKey('g', 10000), "g");
  EXPECT_EQ(search.AddKey('o', 10999), "go");  // 999 ms: the same search
  EXPECT_FALSE(search.Expired(11998));
  EXPECT_TRUE(search.Expired(11999));
  EXPECT_EQ(search.AddKey('p', 11999), "p");  // a full second: a new search
  search.Reset();
  EXPECT_EQ(search.Text(), "");
  EXPECT_FALSE(search.Expired(99999));
}

TEST(TypeToFind, BackspaceTakesBackTheLastKeyOfALiveSearch) {
  TypeToFind search;
  EXPECT_EQ(search.RemoveLastKey(1000), "");  // no search: nothing to take back
  search.AddKey('g', 10000);
  search.AddKey('x', 10500);
  EXPECT_EQ(search.RemoveLastKey(11400), "g");
  // Backspace is a key of the search: the text lives a second from it on.
  EXPECT_FALSE(search.Expired(12399));
  EXPECT_EQ(search.AddKey('o', 12399), "go");
  EXPECT_EQ(search.RemoveLastKey(12500), "g");
  EXPECT_EQ(search.RemoveLastKey(12600), "");
  EXPECT_EQ(search.RemoveLastKey(12700), "");
  EXPECT_EQ(search.AddKey('a', 12800), "a");
  // A text that has run out is gone, not shortened.
  EXPECT_EQ(search.RemoveLastKey(13800), "");
  EXPECT_EQ(search.AddKey('b', 13900), "b");
}

TEST(TypeToFind, PrintableCharactersAreSearchKeys) {
  for (int key : {int{'a'}, int{'Z'}, int{'0'}, int{' '}, int{'_'}, 0xE9 /* e acute */, 0x20AC}) {
    EXPECT_TRUE(TypeToFind::IsSearchKey(key)) << key;
  }
  for (int key : {0, 8 /* backspace */, 9 /* tab */, 13 /* enter */, 27 /* escape */, 0x7F, 0x85}) {
    EXPECT_FALSE(TypeToFind::IsSearchKey(key)) << key;
  }
}

}  // namespace

namespace {

// The selected row reads at 4.5:1 or better on whatever colour the theme
// gives a selection, with or without the keyboard in the grid.
TEST(SelectionColours, ReadOnEveryThemesSelection) {
  struct Case {
    const char* theme;
    unsigned char red, green, blue;
    bool white_text;
  };
  for (const Case& c : {Case{"default, focused", 0x35, 0x84, 0xE4, false},
                        Case{"default, unfocused", 0xCD, 0xC7, 0xC2, false},
                        Case{"dark, focused", 0x15, 0x53, 0x9E, true},
                        Case{"dark, unfocused", 0x1B, 0x1B, 0x1B, true},
                        Case{"high contrast", 0x00, 0x00, 0x00, true},
                        Case{"high contrast, light", 0xFF, 0xFF, 0xFF, false},
                        // Where black and white read about equally.
                        Case{"blue between", 0x28, 0x76, 0xD0, false},
                        Case{"blue a shade darker", 0x1E, 0x6F, 0xD0, true}}) {
    const SelectionColours s = ReadableSelection(c.red, c.green, c.blue);
    EXPECT_TRUE(s.red == c.red && s.green == c.green && s.blue == c.blue) << c.theme;
    const double contrast =
        ContrastRatio(RelativeLuminance(s.red, s.green, s.blue),
                      RelativeLuminance(s.text_red, s.text_green, s.text_blue));
    EXPECT_GE(contrast, kReadableContrast) << c.theme;
    EXPECT_EQ(s.text_red == 255, c.white_text) << c.theme;
  }
}

}  // namespace

namespace {

// ---- Rows never bound ----------------------------------------------------------------

TEST(SlotView, TooltipAndNoteNameSayWhatARowIs) {
  struct Case {
    bool bound;
    const char* name;
    const char* tooltip;
    const char* note_name;
  };
  // A fader answers to a control change: it has no note name.
  for (const Case& c : {Case{true, "", "1/07: fader", "Control change"},
                        Case{false, "", "1/07: fader, not bound yet", "Control change"},
                        Case{true, "Slider 1", "Slider 1\n1/07: fader", "Control change (Slider 1)"},
                        Case{false, "Slider 1", "Slider 1\n1/07: fader, not bound yet", "Control change (Slider 1)"}}) {
    MappingSlot slot;
    slot.channel = 1;
    slot.note = 7;
    slot.mode = MessageMode::Fader;
    slot.kind = ControlKind::Fader;
    slot.bound = c.bound;
    slot.name = c.name;
    EXPECT_EQ(SlotTooltip(slot), c.tooltip);
    EXPECT_EQ(SlotNoteName(slot), c.note_name);
  }
}

// A profile may name a control at any length: past 40 characters the name
// is cut, so that the detail pane cannot widen the window without end.
TEST(SlotView, ALongNameIsCutShort) {
  MappingSlot slot;
  slot.note = 7;
  slot.name = std::string(40, 'x');
  EXPECT_EQ(SlotNoteName(slot), "-1/G (" + wxString('x', 40) + ")");
  slot.name = std::string(300000, 'y');
  const wxString cut = wxString('y', 39) + wxString::FromUTF8("\u2026");
  EXPECT_EQ(SlotNoteName(slot), "-1/G (" + cut + ")");
  EXPECT_EQ(SlotTooltip(slot).BeforeFirst('\n'), cut);
  EXPECT_EQ(SlotCellText(slot, 3), cut + wxString::FromUTF8(" \xC2\xB7 Note 7"));
}

// The muted text of a row never bound reads on every row's background,
// whatever grey the theme gives text that is not in use; a grey that reads
// already is kept, one too light is darkened no further than it must be.
TEST(ReadableMutedText, ReadsOnEveryRowAndStaysMuted) {
  const TextColour themes[] = {
      {0x92, 0x95, 0x95},  // the default theme's grey: too light on white
      {0x91, 0x91, 0x90},  // a dark theme's grey
      {0xFF, 0xFF, 0xFF},  // white: a dark high-contrast theme
      {0x00, 0x00, 0x00},  // black: a light high-contrast theme
      {0x55, 0x55, 0x55},  // a grey that reads
  };
  for (const ControlKind kind : {ControlKind::Button, ControlKind::Fader, ControlKind::Encoder,
                                static_cast<ControlKind>(7)}) {
    const KindStyle style = SlotKindStyle(kind);
    const double background = RelativeLuminance(style.red, style.green, style.blue);
    for (const TextColour& theme : themes) {
      const TextColour muted = ReadableMutedText(theme, {style.red, style.green, style.blue});
      const double contrast =
          ContrastRatio(RelativeLuminance(muted.red, muted.green, muted.blue), background);
      EXPECT_GE(contrast, kReadableContrast) << style.text << " " << int(theme.red);
      if (ContrastRatio(RelativeLuminance(theme.red, theme.green, theme.blue), background) >=
          kReadableContrast) {
        EXPECT_TRUE(muted.red == theme.red && muted.green == theme.green && muted.blue == theme.blue)
            << style.text << " " << int(theme.red);
      } else {
        EXPECT_LT(contrast, 6.0) << style.text << " " << int(theme.red);
      }
    }
  }
}

}  // namespace

namespace {

// ---- Doubled rows, long actions, the Control column ------------------------------------

// A doubled row reads on its tint (dark red on amber) and differs from
// every kind's own background, so that it shows on any row.
TEST(DoubledKindStyle, ReadsAndStandsOutOnEveryKind) {
  for (const ControlKind kind : {ControlKind::Button, ControlKind::Fader, ControlKind::Encoder,
                                static_cast<ControlKind>(7)}) {
    const KindStyle own = SlotKindStyle(kind);
    const KindStyle doubled = DoubledKindStyle(kind);
    const double ground = RelativeLuminance(doubled.red, doubled.green, doubled.blue);
    EXPECT_GE(ContrastRatio(ground, RelativeLuminance(doubled.text_red, doubled.text_green, doubled.text_blue)),
              kReadableContrast)
        << own.text;
    EXPECT_FALSE(doubled.red == own.red && doubled.green == own.green && doubled.blue == own.blue) << own.text;
    EXPECT_FALSE(doubled.text_red == own.text_red && doubled.text_green == own.text_green &&
                 doubled.text_blue == own.text_blue)
        << own.text;
    EXPECT_STREQ(doubled.text, own.text);
  }
}

// The grid's columns: the fourth names what the row answers to; an action
// past 64 characters is cut with "…", and whole in the tooltip.
TEST(SlotView, CellsNameTheControlAndCutALongAction) {
  EXPECT_STREQ(GridColumnLabel(3), "Control");
  MappingSlot knob = Row(8, 13, MessageMode::Fader, "FADER_PLAYBACK_2");
  knob.name = "Knob A1";
  EXPECT_EQ(SlotCellText(knob, 3), wxString::FromUTF8("Knob A1 \xC2\xB7 CC 13"));
  EXPECT_EQ(SlotCellText(Row(8, 41, MessageMode::PressNote, "BUTTON_GO 1"), 3), "Note 41");
  EXPECT_EQ(SlotCellText(Row(8, 104, MessageMode::ChangeNote, "BUTTON_GO 1"), 3), "CC 104");
  EXPECT_EQ(SlotNoteName(Row(8, 104, MessageMode::ChangeNote, "BUTTON_GO 1")), "Control change");
  EXPECT_EQ(SlotNoteName(Row(0, 61, MessageMode::PressNote, "BUTTON_GO 1")), "4/C#");

  const wxString whole = wxString('A', 64);
  EXPECT_EQ(SlotCellText(Row(0, 1, MessageMode::PressNote, whole.utf8_string()), 2), whole);
  const wxString long_action = wxString('B', 2000);
  const wxString cut = SlotCellText(Row(0, 1, MessageMode::PressNote, long_action.utf8_string()), 2);
  EXPECT_EQ(cut, wxString('B', 63) + wxString::FromUTF8("\u2026"));
  MappingTable table;
  table[0] = Row(0, 1, MessageMode::PressNote, long_action.utf8_string());
  EXPECT_EQ(RowTooltip(table, Doubles::Find(table), 0), "0/01: press/release\n" + long_action);
}

// The tooltip names the rows a row is doubled with; the status line and
// the question before a save count them.
TEST(SlotView, DoublesAreNamedInTheTooltipTheStatusAndTheQuestion) {
  MappingTable table;
  table[0] = Row(8, 41, MessageMode::PressNote, "BUTTON_GO 1");
  table[1] = Row(8, 42, MessageMode::PressNote, "BUTTON_GO 1");
  table[2] = Row(8, 43, MessageMode::PressNote, "BUTTON_CLEAR");
  table[3] = Row(8, 43, MessageMode::PressNote, "BUTTON_PAGEUP");
  table[4] = Row(8, 44, MessageMode::PressNote, "BUTTON_GO 1");
  const Doubles doubles = Doubles::Find(table);
  EXPECT_EQ(RowTooltip(table, doubles, 0), "8/41: press/release\nBUTTON_GO 1 is also on 8/42, 8/44");
  EXPECT_EQ(RowTooltip(table, doubles, 2), "8/43: press/release\n8/43 is also row 4, on BUTTON_PAGEUP");
  EXPECT_EQ(DoublesStatusText(doubles), "1 action doubled, 1 control on two rows");
  EXPECT_EQ(DoublesQuestionText(table, doubles.Groups()), "BUTTON_GO 1 on 3 controls, 8/43 on 2 rows");
  EXPECT_EQ(DoublesStatusText(Doubles()), "");
}

}  // namespace
