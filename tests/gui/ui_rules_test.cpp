// The rules behind the windows, without a display.
#include "model/action_catalogue.h"
#include "ui/action_choice.h"
#include "ui/key_entry.h"
#include "ui/slot_view.h"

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
  EXPECT_EQ(SimulatedKeyMode(0), 0);
  EXPECT_EQ(SimulatedKeyMode(1), 1);
  EXPECT_EQ(SimulatedKeyMode(2), 2);
  EXPECT_EQ(SimulatedKeyMode(3), 4);
}

class ActionChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildActionCatalogue(catalogue); }
  ActionCatalogue catalogue;
};

TEST_F(ActionChoiceTest, PreselectionIgnoresCaseAndFallsBackToTheFirstEntry) {
  EXPECT_EQ(PreselectedActionIndex(catalogue.button_actions, "BUTTON_DBO"), 2);
  EXPECT_EQ(PreselectedActionIndex(catalogue.button_actions, "button_go 3"), 63);
  EXPECT_EQ(PreselectedActionIndex(catalogue.button_actions, "NO_SUCH_ACTION"), 0);
  EXPECT_EQ(PreselectedActionIndex(catalogue.fader_actions, "Fader_Playback_7"), 7);
  EXPECT_EQ(PreselectedActionIndex(wxArrayString(), "BUTTON_DBO"), -1);
}

TEST_F(ActionChoiceTest, ListsByKind) {
  EXPECT_EQ(ActionListForKind(catalogue, ControlKind::Button), &catalogue.button_actions);
  EXPECT_EQ(ActionListForKind(catalogue, ControlKind::Fader), &catalogue.fader_actions);
  EXPECT_EQ(ActionListForKind(catalogue, ControlKind::Encoder), nullptr);
  EXPECT_EQ(ActionListForKind(catalogue, 9), nullptr);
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
  // Index outside the list, a row of another kind, an encoder: no change.
  EXPECT_FALSE(ApplyChosenAction(fader, catalogue, ControlKind::Fader, 8));
  EXPECT_FALSE(ApplyChosenAction(fader, catalogue, ControlKind::Fader, -1));
  EXPECT_FALSE(ApplyChosenAction(fader, catalogue, ControlKind::Button, 3));
  EXPECT_EQ(fader.action, "FADER_MASTER");
  MappingSlot encoder;
  encoder.kind = ControlKind::Encoder;
  encoder.action = "ENC";
  EXPECT_FALSE(ApplyChosenAction(encoder, catalogue, ControlKind::Encoder, 0));
  EXPECT_EQ(encoder.action, "ENC");
  MappingSlot button;
  EXPECT_TRUE(ApplyChosenAction(button, catalogue, ControlKind::Button, 352));
  EXPECT_EQ(button.action, "BUTTON_EXECUTOR_16_06");
  EXPECT_EQ(button.playback_number, 0);
}

void Put(MappingTable& table, int32_t note, const wxString& action, int32_t kind = 0) {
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
  EXPECT_EQ(FindEditedRow(table, changed), table.FindSlot(0, 20, 0));
}

TEST(SlotView, KindTextsAndColours) {
  const KindStyle fader = SlotKindStyle(ControlKind::Fader);
  EXPECT_STREQ(fader.text, "FADER");
  EXPECT_EQ(fader.red, 224);
  EXPECT_EQ(fader.green, 224);
  EXPECT_EQ(fader.blue, 255);
  MappingSlot slot;
  slot.channel = 15;
  slot.note = 7;
  slot.kind = 42;
  slot.action = "X";
  const auto texts = SlotRowTexts(slot);
  EXPECT_EQ(texts[0], "DEV");
  EXPECT_EQ(texts[1], "15/07");
  EXPECT_EQ(texts[2], "X");
  EXPECT_EQ(texts[3], " Midi Editor");
}

}  // namespace
