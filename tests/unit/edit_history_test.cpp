// The history behind Undo and Redo: steps taken back and done again by
// index, and which state counts as saved.
#include "model/edit_history.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

MappingSlot Row(int32_t channel, int32_t note, const char* action = "BUTTON_DBO") {
  MappingSlot row;
  row.channel = channel;
  row.note = note;
  row.action = action;
  row.in_use = true;
  return row;
}

std::vector<wxString> Actions(const MappingTable& table) {
  std::vector<wxString> actions;
  for (int i = 0; i < table.UsedCount(); ++i) actions.push_back(table[i].action);
  return actions;
}

EditStep Added(int index, const MappingSlot& row) {
  EditStep step;
  step.kind = EditStep::Add;
  step.index = index;
  step.row = row;
  return step;
}

TEST(EditHistory, StepsAreTakenBackAndDoneAgainByIndexWithoutSorting) {
  // A loaded file may hold a key twice: the two rows' order is the file's
  // and must survive any undo and redo.
  MappingTable table;
  ASSERT_TRUE(table.InsertSlot(0, Row(0, 5, "low")));
  ASSERT_TRUE(table.InsertSlot(1, Row(5, 5, "first")));
  ASSERT_TRUE(table.InsertSlot(2, Row(5, 5, "second")));
  const std::vector<wxString> loaded = Actions(table);

  EditHistory history;
  // A row added between the twins' neighbours, the first twin deleted, the
  // second twin given another action.
  const int added = table.AddControl(2, 0, 0);
  ASSERT_EQ(added, 1);
  EditStep add = Added(added, table[added]);
  history.Push(add);
  EditStep del;
  del.kind = EditStep::Delete;
  del.index = 2;
  del.row = table[2];
  ASSERT_TRUE(table.EraseSlot(2));
  history.Push(del);
  EditStep set;
  set.kind = EditStep::SetAction;
  set.index = 2;
  set.before = table[2];
  set.row = table[2];
  set.row.action = "BUTTON_GO 1";
  ApplyStep(table, set);
  history.Push(set);
  const std::vector<wxString> edited = Actions(table);
  EXPECT_EQ(edited, (std::vector<wxString>{"low", "BUTTON_DBO", "BUTTON_GO 1"}));

  while (history.CanUndo()) RevertStep(table, history.Undo());
  EXPECT_EQ(Actions(table), loaded);
  EXPECT_TRUE(history.AtSaved());
  while (history.CanRedo()) ApplyStep(table, history.Redo());
  EXPECT_EQ(Actions(table), edited);
  EXPECT_FALSE(history.AtSaved());
}

TEST(EditHistory, LabelsNameTheStepAndItsControl) {
  EditStep step = Added(0, Row(9, 36));
  EXPECT_EQ(StepLabel(step), "Add 9/36");
  step.kind = EditStep::Delete;
  step.row = Row(0, 36);
  EXPECT_EQ(StepLabel(step), "Delete 0/36");
  step.kind = EditStep::SetAction;
  step.row = Row(1, 7);
  EXPECT_EQ(StepLabel(step), "SetAction 1/07");
}

TEST(EditHistory, NewStepDropsWhatCouldBeDoneAgain) {
  EditHistory history;
  EXPECT_EQ(history.NextUndo(), nullptr);
  EXPECT_EQ(history.NextRedo(), nullptr);
  history.Push(Added(0, Row(0, 1)));
  history.Push(Added(1, Row(0, 2)));
  history.Undo();
  ASSERT_NE(history.NextRedo(), nullptr);
  EXPECT_EQ(history.NextRedo()->row.note, 2);
  history.Push(Added(1, Row(0, 3)));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.NextUndo()->row.note, 3);
  EXPECT_EQ(history.Size(), 2);
}

// Which states count as unchanged: the one last saved, loaded or made new,
// and no other.
TEST(EditHistory, SavedStateIsTheOnlyUnchangedOne) {
  EditHistory history;
  EXPECT_TRUE(history.AtSaved());
  history.Push(Added(0, Row(0, 1)));
  EXPECT_FALSE(history.AtSaved());
  history.Push(Added(1, Row(0, 2)));
  history.MarkSaved();  // saved with two rows
  EXPECT_TRUE(history.AtSaved());
  history.Undo();
  EXPECT_FALSE(history.AtSaved());
  history.Redo();
  EXPECT_TRUE(history.AtSaved());
  // Back before the save, then another edit: the saved state cannot be
  // reached any more.
  history.Undo();
  history.Undo();
  history.Push(Added(0, Row(0, 3)));
  EXPECT_FALSE(history.AtSaved());
  history.Undo();
  EXPECT_FALSE(history.AtSaved());
  // A new history starts unchanged.
  history.Clear();
  EXPECT_TRUE(history.AtSaved());
  EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistory, FullHistoryLetsTheOldestStepsAndTheSavedStateFallOff) {
  EditHistory history(3);
  history.Push(Added(0, Row(0, 1)));
  history.MarkSaved();  // one step in
  history.Push(Added(1, Row(0, 2)));
  history.Push(Added(2, Row(0, 3)));
  // Still within reach: three undos would come back to it, two do.
  history.Undo();
  history.Undo();
  EXPECT_TRUE(history.AtSaved());
  history.Redo();
  history.Redo();
  history.Push(Added(3, Row(0, 4)));  // the first step falls off
  EXPECT_EQ(history.Size(), 3);
  history.Undo();
  history.Undo();
  EXPECT_FALSE(history.AtSaved());
  history.Undo();
  EXPECT_TRUE(history.AtSaved());  // the saved state is the oldest one kept
  EXPECT_FALSE(history.CanUndo());
  history.Redo();
  history.Redo();
  history.Redo();
  history.Push(Added(4, Row(0, 5)));  // now the saved state falls off too
  int undone = 0;
  while (history.CanUndo()) {
    history.Undo();
    ++undone;
    EXPECT_FALSE(history.AtSaved()) << undone;
  }
  EXPECT_EQ(undone, 3);
  while (history.CanRedo()) {
    history.Redo();
    EXPECT_FALSE(history.AtSaved());
  }
}

TEST(MappingTable, InsertAndEraseShiftTheRowsWithoutSorting) {
  MappingTable table;
  EXPECT_FALSE(table.InsertSlot(1, Row(0, 1)));  // past the used rows
  EXPECT_FALSE(table.EraseSlot(0));             // no row
  ASSERT_TRUE(table.InsertSlot(0, Row(0, 9, "b")));
  ASSERT_TRUE(table.InsertSlot(0, Row(0, 9, "a")));  // same key, before it
  ASSERT_TRUE(table.InsertSlot(2, Row(0, 1, "c")));  // out of order: kept
  EXPECT_EQ(Actions(table), (std::vector<wxString>{"a", "b", "c"}));
  ASSERT_TRUE(table.EraseSlot(0));
  EXPECT_EQ(Actions(table), (std::vector<wxString>{"b", "c"}));
  EXPECT_FALSE(table[2].in_use);
  EXPECT_EQ(table[2].action, "BUTTON_DBO");
  for (int i = table.UsedCount(); i < MappingTable::kCapacity; ++i) {
    ASSERT_TRUE(table.InsertSlot(i, Row(1, i % 128)));
  }
  EXPECT_FALSE(table.InsertSlot(0, Row(2, 0)));  // full
  EXPECT_EQ(table.AddControl(2, 0, 0), -1);
}

// A new control goes where sorting would put it, and rows whose key a
// loaded file holds twice keep their order around it.
TEST(MappingTable, AddingAControlKeepsEqualKeysInTheirOrder) {
  MappingTable table;
  ASSERT_TRUE(table.InsertSlot(0, Row(0, 5, "low")));
  ASSERT_TRUE(table.InsertSlot(1, Row(5, 5, "first")));
  ASSERT_TRUE(table.InsertSlot(2, Row(5, 5, "second")));
  ASSERT_TRUE(table.InsertSlot(3, Row(9, 0, "high")));
  EXPECT_EQ(table.AddControl(2, 0, MessageMode::Fader), 1);
  EXPECT_EQ(table[1].action, "FADER_MASTER");
  EXPECT_EQ(table[1].kind, ControlKind::Fader);
  EXPECT_EQ(Actions(table),
            (std::vector<wxString>{"low", "FADER_MASTER", "first", "second", "high"}));
  EXPECT_EQ(table.AddControl(15, 127, MessageMode::PressNote), 5);
  EXPECT_EQ(table.AddControl(0, 0, MessageMode::ValueNote), 0);
}

}  // namespace
