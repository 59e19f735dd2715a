#include "model/mapping_table.h"

#include "../test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr MessageMode P = MessageMode::PressNote;
constexpr MessageMode V = MessageMode::ValueNote;
constexpr MessageMode C = MessageMode::ChangeNote;
constexpr MessageMode M = MessageMode::ChangeMode;
constexpr MessageMode F = MessageMode::Fader;
constexpr MessageMode E = MessageMode::Encoder;

// Fills the first free slot the way loading does, without sorting.
int Put(MappingTable& table, RowKey key, const char* action = "BUTTON_DBO") {
  const int i = table.FirstFreeSlot();
  if (i < 0) return -1;
  table[i].channel = key.channel;
  table[i].note = key.note;
  table[i].mode = key.mode;
  table[i].action = action;
  table[i].in_use = true;
  return i;
}

void ExpectEmpty(const MappingSlot& s) {
  EXPECT_FALSE(s.in_use);
  EXPECT_EQ(s.action, "BUTTON_DBO");
  EXPECT_EQ(s.mode, P);
  EXPECT_EQ(s.channel, 0);
  EXPECT_EQ(s.note, 0);
  EXPECT_EQ(s.kind, ControlKind::Button);
  EXPECT_EQ(s.playback_number, 0);
  EXPECT_FALSE(s.up_only);
}

TEST(MappingTable, StartsEmpty) {
  MappingTable table;
  EXPECT_EQ(table.FirstFreeSlot(), 0);
  EXPECT_EQ(table.FindSlot(0, 0, P), -1);
  EXPECT_EQ(table.UsedCount(), 0);
  ExpectEmpty(table[0]);
  ExpectEmpty(table[499]);
}

TEST(MappingTable, SortOrdersByChannelThenNoteThenMode) {
  MappingTable table;
  Put(table, {1, 0, P});
  Put(table, {0, 61, P});
  Put(table, {0, 60, E});
  Put(table, {0, 60, F});
  Put(table, {-1, 127, P});  // signed comparison: files may hold negatives
  table.SortTable();
  const std::vector<RowKey> want = {{-1, 127, P}, {0, 60, F}, {0, 60, E}, {0, 61, P}, {1, 0, P}};
  EXPECT_EQ(Keys(table), want);
  EXPECT_EQ(table.FirstFreeSlot(), 5);
}

TEST(MappingTable, SortMovesWholeSlotsAndGathersFreeSlotsAtTheEnd) {
  MappingTable table;
  Put(table, {3, 0, P}, "A");
  Put(table, {2, 0, P}, "B");
  Put(table, {1, 0, F}, "C");
  table[2].kind = ControlKind::Fader;
  table[2].playback_number = 7;
  table[2].up_only = true;
  ResetSlot(table[1]);  // a hole in the middle
  table.SortTable();
  EXPECT_EQ(table[0].action, "C");
  EXPECT_EQ(table[0].kind, ControlKind::Fader);
  EXPECT_EQ(table[0].playback_number, 7);
  EXPECT_TRUE(table[0].up_only);
  EXPECT_EQ(table[1].action, "A");
  ExpectEmpty(table[2]);
  EXPECT_EQ(table.UsedCount(), 2);
}

// The selection sort is not stable; the order it leaves equal keys in is
// what files saved by the console rely on, so it is pinned down here.
TEST(MappingTable, SortKeepsTheSelectionSortOrderForEqualKeys) {
  MappingTable table;
  Put(table, {5, 5, P}, "first");
  Put(table, {5, 5, P}, "second");
  Put(table, {1, 1, P}, "low");
  table.SortTable();
  // i=0: minimum is "low" at 2, swapped with "first"; i=1: "second" stays
  // (equal key does not move m), so "first" ends up last.
  EXPECT_EQ(table[0].action, "low");
  EXPECT_EQ(table[1].action, "second");
  EXPECT_EQ(table[2].action, "first");
  // FindSlot answers the first of the duplicates.
  EXPECT_EQ(table.FindSlot(5, 5, P), 1);

  MappingTable stays;
  Put(stays, {5, 5, P}, "first");
  Put(stays, {5, 5, P}, "second");
  Put(stays, {9, 9, P}, "high");
  stays.SortTable();
  EXPECT_EQ(stays[0].action, "first");
  EXPECT_EQ(stays[1].action, "second");
}

TEST(MappingTable, FindSlotMatchesTheWholeKey) {
  MappingTable table;
  Put(table, {0, 60, P});
  Put(table, {0, 60, F});
  Put(table, {2, 7, C});
  table.SortTable();
  EXPECT_EQ(table.FindSlot(0, 60, P), 0);
  EXPECT_EQ(table.FindSlot(0, 60, F), 1);
  EXPECT_EQ(table.FindSlot(2, 7, C), 2);
  EXPECT_EQ(table.FindSlot(0, 60, V), -1);
  EXPECT_EQ(table.FindSlot(0, 61, P), -1);
  EXPECT_EQ(table.FindSlot(1, 60, P), -1);
  EXPECT_EQ(table.FindSlot(3, 0, P), -1);
}

TEST(MappingTable, FullTable) {
  MappingTable table;
  for (int i = 0; i < MappingTable::kCapacity; ++i) {
    ASSERT_EQ(Put(table, {i / 128, i % 128, P}), i);
  }
  EXPECT_EQ(table.FirstFreeSlot(), -1);
  EXPECT_EQ(table.UsedCount(), 500);
  EXPECT_EQ(Put(table, {15, 0, P}), -1);
  table.SortTable();
  EXPECT_EQ(table.FindSlot(3, 115, P), 499);
  EXPECT_EQ(table.FindSlot(15, 0, P), -1);
}

TEST(MappingTable, RemoveSlotClosesTheGap) {
  MappingTable table;
  Put(table, {0, 1, P}, "r0");
  Put(table, {0, 2, P}, "r1");
  Put(table, {0, 3, P}, "r2");
  table.RemoveSlot(0);
  EXPECT_EQ(table[0].action, "r1");
  EXPECT_EQ(table[1].action, "r2");
  ExpectEmpty(table[2]);
  EXPECT_EQ(table.UsedCount(), 2);

  table.RemoveSlot(1);  // the last row
  EXPECT_EQ(table[0].action, "r1");
  ExpectEmpty(table[1]);
}

TEST(MappingTable, ClearEmptiesEverySlot) {
  MappingTable table;
  Put(table, {1, 2, M}, "BUTTON_GO 1");
  table[0].kind = ControlKind::Encoder;
  table[0].up_only = true;
  table.Clear();
  for (int i = 0; i < MappingTable::kCapacity; ++i) ExpectEmpty(table[i]);
}

TEST(MappingTable, RemovingSaysWhetherARowWent) {
  MappingTable table;
  EXPECT_FALSE(table.RemoveSlot(0));  // a free slot
  EXPECT_FALSE(table.RemoveSlot(-1));
  EXPECT_FALSE(table.RemoveSlot(MappingTable::kCapacity));
  ASSERT_GE(table.AddControl(0, 60, MessageMode::PressNote), 0);
  EXPECT_TRUE(table.RemoveSlot(0));
  EXPECT_EQ(table.UsedCount(), 0);
}

TEST(LabelHelpers, ChannelNote) {
  EXPECT_EQ(FormatChannelNote(0, 60), "0/60");
  EXPECT_EQ(FormatChannelNote(15, 7), "15/07");
  EXPECT_EQ(FormatChannelNote(3, 127), "3/127");
  EXPECT_EQ(FormatChannelNote(3, 5), "3/05");
}

TEST(LabelHelpers, NoteName) {
  const std::pair<int, const char*> cases[] = {
      {60, "4/C"}, {0, "-1/C"}, {127, "9/G"}, {61, "4/C#"}, {11, "-1/B"}, {12, "0/C"}, {70, "4/A#"},
  };
  for (const auto& [note, text] : cases) EXPECT_EQ(FormatNoteName(note), text) << note;
  // Files can carry notes outside 0..127; the label must still be sane.
  EXPECT_EQ(FormatNoteName(-1), "-1/B");
}

// The words the grid's tooltip gives for a row's mode, so that two rows of
// one number can be told apart.
TEST(LabelHelpers, DetectionModeName) {
  const std::pair<MessageMode, const char*> cases[] = {
      {MessageMode::PressNote, "press/release"}, {MessageMode::ValueNote, "note value"},
      {MessageMode::ChangeNote, "change note"},  {MessageMode::ChangeMode, "change mode"},
      {MessageMode::Fader, "fader"},             {MessageMode::Encoder, "encoder"},
      {MessageMode{6}, "mode 6"},                {MessageMode{-1}, "mode -1"},
  };
  for (const auto& [mode, text] : cases) {
    EXPECT_EQ(DetectionModeName(mode), text) << static_cast<int32_t>(mode);
  }
}

}  // namespace
