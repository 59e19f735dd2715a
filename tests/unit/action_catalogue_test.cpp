/*
 * Pins the lists that BuildActionCatalogue fills and the functions that read an action's name: its
 * fader number, its next action and series, and its opposite. The fixture builds a catalogue
 * before each of its tests, so the walk along a series and the opposites can be held against the
 * real lists and not against a second copy of the names. The table-driven tests need no catalogue
 * object, since those functions take just the action's text. Positions matter as much as names
 * here: a change in the order of the lists fails the index checks.
 */
#include "model/action_catalogue.h"

#include "model/mapping_table.h"

#include "../test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Holds one catalogue per test; GoogleTest makes a new fixture object for each, so what one test
// does to the lists cannot reach the next.
class ActionCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildActionCatalogue(catalogue); }
  ActionCatalogue catalogue;
};

TEST_F(ActionCatalogueTest, ButtonActionsInOfferedOrder) {
  const std::vector<std::string>& b = catalogue.button_actions;
  // Counts up as 31 single actions, 7 x 30 numbered ones and 16 groups of 7: 31 + 210 + 112 = 353.
  // It is an ASSERT because the loop below reads up to index 352.
  ASSERT_EQ(b.size(), 353u);
  const std::pair<size_t, const char*> cases[] = {
      {0, "BUTTON_PAGEDOWN"},          {2, "BUTTON_DBO"},
      {15, "BUTTON_FIXTUREGROUP"},     {30, "EXECUTOR_PAGE_DOWN"},
      {31, "BUTTON_SELECT 1"},         {60, "BUTTON_SELECT 30"},
      {61, "BUTTON_GO 1"},             {72, "BUTTON_GO 12"},
      {240, "BUTTON_PAUSE 30"},        {241, "BUTTON_EXECUTOR_LINE_01"},
      {242, "BUTTON_EXECUTOR_01_01"},  {247, "BUTTON_EXECUTOR_01_06"},
      {248, "BUTTON_EXECUTOR_LINE_02"}, {260, "BUTTON_EXECUTOR_03_05"},
      {352, "BUTTON_EXECUTOR_16_06"},
  };
  for (const auto& [index, name] : cases) EXPECT_EQ(b[index], name) << index;
}

TEST_F(ActionCatalogueTest, FaderActions) {
  const std::vector<std::string>& f = catalogue.fader_actions;
  // Stops the test before f[7] is read from a shorter list. With FADER_MASTER at 0, a playback
  // fader's index equals its number.
  ASSERT_EQ(f.size(), 8u);
  EXPECT_EQ(f[0], "FADER_MASTER");
  EXPECT_EQ(f[1], "FADER_PLAYBACK_1");
  EXPECT_EQ(f[7], "FADER_PLAYBACK_7");
  EXPECT_EQ(IndexOf(f, "FADER_PLAYBACK_8"), -1);
}

TEST_F(ActionCatalogueTest, BuildingTwiceDoesNotDuplicate) {
  // SetUp has built the catalogue once already, so this second call must replace the lists and not
  // append to them.
  BuildActionCatalogue(catalogue);
  EXPECT_EQ(catalogue.button_actions.size(), 353u);
  EXPECT_EQ(catalogue.fader_actions.size(), 8u);
}

TEST(FaderPlaybackNumber, NumberAfterTheLastUnderscore) {
  // Only a suffix made wholly of digits counts: X_12Y gives 0 although digits follow the
  // underscore. 0 stands for no playback number.
  const std::pair<const char*, int> cases[] = {
      {"FADER_PLAYBACK_5", 5}, {"FADER_PLAYBACK_7", 7}, {"FADER_MASTER", 0},
      {"FADER_PLAYBACK_", 0},  {"NOUNDERSCORE", 0},     {"X_12Y", 0},
      {"A_B_30", 30},          {"", 0},
  };
  for (const auto& [action, number] : cases) EXPECT_EQ(FaderPlaybackNumber(action), number) << action;
}

// A fader's number always follows its action, from whatever number it had
// (a file may bring any); other kinds keep theirs.
TEST(SetRowAction, FaderNumberFollowsTheAction) {
  // One row before and after SetRowAction; number_before is put in by hand, to show whether the
  // old number survives.
  struct Case {
    ControlKind kind;
    int32_t number_before;
    const char* action;
    int32_t number_after;
  };
  // The second case is the one a stale number would break: a fader at 6 that takes FADER_MASTER
  // must fall back to 0. The button keeps 4 even though its new action ends in 5.
  const Case cases[] = {
      {ControlKind::Fader, 0, "FADER_PLAYBACK_3", 3},
      {ControlKind::Fader, 6, "FADER_MASTER", 0},
      {ControlKind::Fader, 2, "FADER_PLAYBACK_7", 7},
      {ControlKind::Button, 4, "BUTTON_GO 5", 4},
      {ControlKind::Encoder, 9, "BUTTON_PAGEUP", 9},
  };
  for (const Case& c : cases) {
    MappingSlot row;
    row.kind = c.kind;
    row.playback_number = c.number_before;
    SetRowAction(row, c.action);
    EXPECT_EQ(row.action, c.action);
    EXPECT_EQ(row.playback_number, c.number_after) << c.action;
  }
  // A new fader row must start out consistent as well, its default action and number agreeing
  // without a call to SetRowAction.
  const MappingSlot fader = NewControlRow(0, 1, MessageMode::Fader);
  EXPECT_EQ(fader.action, kDefaultFaderAction);
  EXPECT_EQ(fader.playback_number, 0);
}

}  // namespace

// ---- Series ----

struct SeriesCase {
  const char* action;
  const char* next;         // empty past the end
  const char* series;       // empty for none
  // Just the suffix of the last member, as the catalogue writes it: 30, 16 or, for the two-part
  // executors, 16_06.
  const char* last;
};

class SeriesTest : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(SeriesTest, NextAndSeries) {
  const SeriesCase& c = GetParam();
  EXPECT_EQ(NextInSeries(c.action), std::string(c.next));
  // An action outside any series gives empty name and last, while NextInSeries gives the action
  // itself back; so an empty next means the end of a series, not the lack of one.
  const ActionSeries series = SeriesOf(c.action);
  EXPECT_EQ(series.name, std::string(c.series));
  EXPECT_EQ(series.last, std::string(c.last));
}

// The executor cases carry from one part to the other: after 01_06 comes 02_01, as a line has six
// executors. A lower-case action is found too and answered in the catalogue's spelling.
INSTANTIATE_TEST_SUITE_P(
    Actions, SeriesTest,
    ::testing::Values(SeriesCase{"BUTTON_GO 1", "BUTTON_GO 2", "BUTTON_GO", "30"},
                      SeriesCase{"BUTTON_GO 9", "BUTTON_GO 10", "BUTTON_GO", "30"},
                      SeriesCase{"BUTTON_PAUSE 29", "BUTTON_PAUSE 30", "BUTTON_PAUSE", "30"},
                      SeriesCase{"BUTTON_SELECT 30", "", "BUTTON_SELECT", "30"},
                      SeriesCase{"button_flash 3", "BUTTON_FLASH 4", "BUTTON_FLASH", "30"},
                      SeriesCase{"BUTTON_EXECUTOR_LINE_09", "BUTTON_EXECUTOR_LINE_10", "BUTTON_EXECUTOR_LINE", "16"},
                      SeriesCase{"BUTTON_EXECUTOR_LINE_16", "", "BUTTON_EXECUTOR_LINE", "16"},
                      SeriesCase{"BUTTON_EXECUTOR_01_05", "BUTTON_EXECUTOR_01_06", "BUTTON_EXECUTOR", "16_06"},
                      SeriesCase{"BUTTON_EXECUTOR_01_06", "BUTTON_EXECUTOR_02_01", "BUTTON_EXECUTOR", "16_06"},
                      SeriesCase{"BUTTON_EXECUTOR_16_06", "", "BUTTON_EXECUTOR", "16_06"},
                      SeriesCase{"FADER_PLAYBACK_1", "FADER_PLAYBACK_2", "FADER_PLAYBACK", "7"},
                      SeriesCase{"FADER_PLAYBACK_7", "", "FADER_PLAYBACK", "7"},
                      // No number: the action repeats.
                      SeriesCase{"FADER_MASTER", "FADER_MASTER", "", ""},
                      SeriesCase{"BUTTON_CLEAR", "BUTTON_CLEAR", "", ""},
                      SeriesCase{"EXECUTOR_PAGE_UP", "EXECUTOR_PAGE_UP", "", ""},
                      // Not the catalogue's: no series, the name repeats as it is.
                      SeriesCase{"BUTTON_GO 31", "BUTTON_GO 31", "", ""},
                      SeriesCase{"BUTTON_GO 01", "BUTTON_GO 01", "", ""},
                      SeriesCase{"BUTTON_EXECUTOR_17_01", "BUTTON_EXECUTOR_17_01", "", ""},
                      SeriesCase{"FADER_PLAYBACK_8", "FADER_PLAYBACK_8", "", ""},
                      SeriesCase{"", "", "", ""}));

// Walking each series from its first member gives the catalogue's members
// of that series in the catalogue's order, and ends after the last.
TEST_F(ActionCatalogueTest, EverySeriesWalksTheCatalogueInOrder) {
  std::vector<std::string> all = catalogue.button_actions;
  for (const std::string& f : catalogue.fader_actions) all.push_back(f);
  int walked = 0;
  for (const char* first : {"BUTTON_SELECT 1", "BUTTON_GO 1", "BUTTON_FLASH 1", "BUTTON_REL 1", "BUTTON_PREV 1",
                            "BUTTON_NEXT 1", "BUTTON_PAUSE 1", "BUTTON_EXECUTOR_LINE_01", "BUTTON_EXECUTOR_01_01",
                            "FADER_PLAYBACK_1"}) {
    const std::string name = SeriesOf(first).name;
    std::vector<std::string> expected;
    for (const std::string& a : all) {
      // Filtering by series name is needed because lines and executors alternate in the catalogue;
      // FADER_MASTER drops out as its series name is empty.
      if (SeriesOf(a).name == name) expected.push_back(a);
    }
    std::vector<std::string> members;
    // Ends only because NextInSeries gives an empty string past the last member. An action without
    // a number would repeat for ever, so each start above must belong to a series.
    for (std::string a = first; !a.empty(); a = NextInSeries(a)) members.push_back(a);
    EXPECT_EQ(members, expected) << name;
    walked += static_cast<int>(members.size());
  }
  // 7 x 30 playback buttons, 16 lines, 16 x 6 executors, 7 faders.
  EXPECT_EQ(walked, 210 + 16 + 96 + 7);
}

// Each opposite is the other's, in the catalogue's spelling, whatever the
// letter case asked with; actions without one, and numbers the catalogue
// does not write, have none.
TEST_F(ActionCatalogueTest, OppositesAreEachOthersAndInTheCatalogue) {
  const struct {
    const char* action;
    const char* opposite;
  } cases[] = {
      {"BUTTON_PAGEUP", "BUTTON_PAGEDOWN"},       {"button_pagedown", "BUTTON_PAGEUP"},
      {"BUTTON_NEXTMASTER", "BUTTON_PREVMASTER"}, {"BUTTON_PREVHEAD", "BUTTON_NEXTHEAD"},
      {"EXECUTOR_PAGE_UP", "EXECUTOR_PAGE_DOWN"}, {"BUTTON_NEXT 1", "BUTTON_PREV 1"},
      {"button_prev 30", "BUTTON_NEXT 30"},       {"BUTTON_NEXT 31", ""},
      {"BUTTON_NEXT 05", ""},                     {"BUTTON_NEXT 0", ""},
      {"BUTTON_NEXT", ""},                        {"BUTTON_GO 1", ""},
      {"BUTTON_DBO", ""},                         {"FADER_MASTER", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    // The result is kept as a std::string, since the next checks ask the catalogue for it and then
    // turn it round again.
    const std::string opposite = OppositeAction(c.action);
    EXPECT_EQ(opposite, c.opposite);
    if (opposite.empty()) continue;
    EXPECT_NE(IndexOf(catalogue.button_actions, opposite), -1);
    // Compared without regard to case, as the way back gives the catalogue's spelling:
    // button_pagedown leads to BUTTON_PAGEUP and from there to BUTTON_PAGEDOWN.
    EXPECT_TRUE(wxString::FromUTF8(OppositeAction(opposite)).IsSameAs(c.action, false));
  }
}
