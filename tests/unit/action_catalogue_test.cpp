#include "model/action_catalogue.h"

#include <gtest/gtest.h>

namespace {

class ActionCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildActionCatalogue(catalogue); }
  ActionCatalogue catalogue;
};

TEST_F(ActionCatalogueTest, ButtonActionsInOfferedOrder) {
  const wxArrayString& b = catalogue.button_actions;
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
  const wxArrayString& f = catalogue.fader_actions;
  ASSERT_EQ(f.size(), 8u);
  EXPECT_EQ(f[0], "FADER_MASTER");
  EXPECT_EQ(f[1], "FADER_PLAYBACK_1");
  EXPECT_EQ(f[7], "FADER_PLAYBACK_7");
  EXPECT_EQ(f.Index("FADER_PLAYBACK_8"), wxNOT_FOUND);
}

TEST_F(ActionCatalogueTest, BuildingTwiceDoesNotDuplicate) {
  BuildActionCatalogue(catalogue);
  EXPECT_EQ(catalogue.button_actions.size(), 353u);
  EXPECT_EQ(catalogue.fader_actions.size(), 8u);
}

TEST(FaderPlaybackNumber, NumberAfterTheLastUnderscore) {
  const std::pair<const char*, int> cases[] = {
      {"FADER_PLAYBACK_5", 5}, {"FADER_PLAYBACK_7", 7}, {"FADER_MASTER", 0},
      {"FADER_PLAYBACK_", 0},  {"NOUNDERSCORE", 0},     {"X_12Y", 0},
      {"A_B_30", 30},          {"", 0},
  };
  for (const auto& [action, number] : cases) EXPECT_EQ(FaderPlaybackNumber(action), number) << action;
}

}  // namespace
