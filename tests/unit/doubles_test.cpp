/*
 * Checks how a control is written as text and which rows of a table are reported as doubled. Each
 * test lists its rows in a small literal form, TableOf turns them into a table, and Doubles::Find
 * sorts out the groups. Rows are grouped for one of two reasons: bound rows share a numbered
 * action, or rows answer to the same control. The expected row numbers are positions in the
 * literal list, so the order of that list matters.
 */
#include "model/doubles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Row {
  int channel;
  int note;
  MessageMode mode;
  const char* action;
  bool bound = true;
  bool up = false;
};

// Fills the slots directly from 0 up, without sorting, so row n of the list is row n of the table
// even when two rows hold the same control. The kind follows from the mode: Fader and Encoder map
// to their own kinds, everything else to Button.
MappingTable TableOf(const std::vector<Row>& rows) {
  MappingTable table;
  int i = 0;
  for (const Row& r : rows) {
    MappingSlot& s = table[i++];
    s.channel = r.channel;
    s.note = r.note;
    s.mode = r.mode;
    s.kind = r.mode == MessageMode::Fader     ? ControlKind::Fader
             : r.mode == MessageMode::Encoder ? ControlKind::Encoder
                                              : ControlKind::Button;
    s.action = r.action;
    s.bound = r.bound;
    s.up_only = r.up;
    s.in_use = true;
  }
  return table;
}

constexpr MessageMode P = MessageMode::PressNote;
constexpr MessageMode C = MessageMode::ChangeNote;
constexpr MessageMode F = MessageMode::Fader;
constexpr MessageMode E = MessageMode::Encoder;

TEST(ControlTextTest, NamesWhatTheConsoleAnswersTo) {
  // The up flag changes the text of encoders alone here, and a name, when there is one, goes in
  // front. The space after \xB7 must stay: a hex escape takes in every hex digit that follows, and
  // the C of "CC" is one.
  struct Case {
    MessageMode mode;
    const char* name;
    const char* expected;
    bool up = false;
  } cases[] = {
      {P, "", "Note 41"},
      {MessageMode::ValueNote, "", "Note 41"},
      {C, "", "CC 41"},
      {MessageMode::ChangeMode, "", "CC 41"},
      {F, "", "CC 41"},
      {E, "", "CC 41 \xE2\x86\x91", true},
      {E, "", "CC 41 \xE2\x86\x93", false},
      {E, "Encoder 1", "Encoder 1 \xC2\xB7 CC 41 \xE2\x86\x91", true},
      {F, "Knob A1", "Knob A1 \xC2\xB7 CC 41"},
  };
  for (const Case& c : cases) {
    MappingTable table = TableOf({{0, 41, c.mode, "X", true, c.up}});
    table[0].name = c.name;
    EXPECT_EQ(ControlText(table[0]), c.expected) << static_cast<int>(c.mode);
  }
}

// Rows 0 and 1 share BUTTON_GO 1 and form the first group; row 6 has the same action but is
// unbound, so it stays out. Rows 7 and 8 form the second.
TEST(DoublesTest, ANumberedActionOnTwoBoundRowsIsDoubled) {
  const MappingTable table = TableOf({
      {0, 1, P, "BUTTON_GO 1"},
      {0, 2, P, "BUTTON_GO 1"},
      {0, 3, P, "BUTTON_CLEAR"},      // unnumbered: wanted twice
      {0, 4, P, "BUTTON_CLEAR"},
      {0, 5, P, "BUTTON_DBO", false},  // defaults never bound
      {0, 6, P, "BUTTON_DBO", false},
      {0, 7, P, "BUTTON_GO 1", false},  // not bound yet: not counted
      {1, 7, F, "FADER_PLAYBACK_3"},
      {1, 8, F, "FADER_PLAYBACK_3"},
      {1, 9, F, "FADER_MASTER"},
      {1, 10, F, "FADER_MASTER"},
  });
  const Doubles doubles = Doubles::Find(table);
  ASSERT_EQ(doubles.Count(), 2);
  EXPECT_EQ(doubles.Groups()[0].action, "BUTTON_GO 1");
  EXPECT_EQ(doubles.Groups()[0].rows, (std::vector<int>{0, 1}));
  EXPECT_EQ(doubles.Groups()[1].rows, (std::vector<int>{7, 8}));
  EXPECT_EQ(doubles.OthersOf(1), std::vector<int>{0});
  for (int row : {2, 3, 4, 5, 6, 9, 10}) EXPECT_FALSE(doubles.IsDoubled(row)) << row;
}

// Rows 0 and 1 are doubled although their actions differ, because both answer to CC 7 on channel
// 2. Rows 3 and 4 share CC 10 but differ in direction, while rows 5 and 6 share CC 11 and the
// direction too.
TEST(DoublesTest, TwoRowsOfOneControlAreDoubledButAnEncodersTwoDirectionsAreNot) {
  const MappingTable table = TableOf({
      {2, 7, C, "BUTTON_CLEAR"},
      {2, 7, C, "BUTTON_PAGEUP"},  // a twin a file may hold
      {2, 7, P, "BUTTON_STOP"},    // a note of that number: another control
      {3, 10, E, "BUTTON_PAGEUP", true, true},
      {3, 10, E, "BUTTON_PAGEDOWN", true, false},
      {3, 11, E, "BUTTON_NEXTHEAD", true, true},
      {3, 11, E, "BUTTON_NEXTMASTER", true, true},
  });
  const Doubles doubles = Doubles::Find(table);
  ASSERT_EQ(doubles.Count(), 2);
  EXPECT_EQ(doubles.Groups()[0].why, DoubleGroup::Why::Control);
  EXPECT_EQ(doubles.Groups()[0].rows, (std::vector<int>{0, 1}));
  EXPECT_EQ(doubles.Groups()[1].rows, (std::vector<int>{5, 6}));
  for (int row : {2, 3, 4}) EXPECT_FALSE(doubles.IsDoubled(row)) << row;
}

// Rows 0 and 1 share a control, and all three rows share BUTTON_GO 2, which makes two groups. Row
// 0 meets row 1 in both, yet its others are 1 and 2, with no repeat and in rising order.
TEST(DoublesTest, ARowInTwoGroupsNamesEveryOtherRowOnce) {
  const MappingTable table = TableOf({
      {0, 1, P, "BUTTON_GO 2"},
      {0, 1, P, "BUTTON_GO 2"},
      {0, 9, P, "BUTTON_GO 2"},
  });
  const Doubles doubles = Doubles::Find(table);
  EXPECT_EQ(doubles.Count(), 2);
  EXPECT_EQ(doubles.OthersOf(0), (std::vector<int>{1, 2}));
  EXPECT_EQ(doubles.OthersOf(2), (std::vector<int>{0, 1}));
}

}  // namespace
