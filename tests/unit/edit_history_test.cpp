// The history behind Undo and Redo: steps taken back and done again by
// index, and which state counts as saved.
#include "model/edit_history.h"

#include "file/mapping_document.h"

#include "../test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr MessageMode P = MessageMode::PressNote;

std::vector<wxString> Actions(const MappingTable& table) {
  std::vector<wxString> actions;
  for (int i = 0; i < table.UsedCount(); ++i) actions.push_back(table[i].action);
  return actions;
}

EditStep Added(int index, const MappingSlot& row) { return AddStep(index, row); }

MappingTable Rows(std::initializer_list<MappingSlot> rows) {
  MappingTable table;
  int i = 0;
  for (const MappingSlot& row : rows) table.InsertSlot(i++, row);
  return table;
}

TEST(EditHistory, StepsAreTakenBackAndDoneAgainByIndexWithoutSorting) {
  // A loaded file may hold a key twice: the two rows' order is the file's
  // and must survive any undo and redo.
  MappingDocument doc;
  doc.TakeRows(Rows({Row(0, 5, P, "low"), Row(5, 5, P, "first"), Row(5, 5, P, "second")}), false);
  const std::vector<wxString> loaded = Actions(doc.Table());

  EditHistory history;
  // A row added between the twins' neighbours, the first twin deleted, the
  // second twin given another action.
  const MappingSlot row = NewControlRow(2, 0, P);
  const int added = doc.Table().PlaceOf(row);
  ASSERT_EQ(added, 1);
  EditStep add = Added(added, row);
  ASSERT_TRUE(doc.Apply(add));
  history.Push(add);
  EditStep del = DeleteStep(2, doc.Table()[2]);
  ASSERT_TRUE(doc.Apply(del));
  history.Push(del);
  MappingSlot changed = doc.Table()[2];
  changed.action = "BUTTON_GO 1";
  EditStep set = SetActionStep(2, doc.Table()[2], changed);
  ASSERT_TRUE(doc.Apply(set));
  history.Push(set);
  const std::vector<wxString> edited = Actions(doc.Table());
  EXPECT_EQ(edited, (std::vector<wxString>{"low", "BUTTON_DBO", "BUTTON_GO 1"}));

  while (history.CanUndo()) doc.Revert(history.Undo());
  EXPECT_EQ(Actions(doc.Table()), loaded);
  EXPECT_TRUE(history.AtSaved());
  while (history.CanRedo()) doc.Apply(history.Redo());
  EXPECT_EQ(Actions(doc.Table()), edited);
  EXPECT_FALSE(history.AtSaved());
}

// A step of several rows: its changes are applied in order and taken back
// in the reverse order, each index being the row's place at that moment;
// a step that does not fit the table changes nothing.
TEST(EditHistory, AStepOfSeveralRowsIsDoneAndTakenBackWhole) {
  MappingDocument doc;
  doc.TakeRows(Rows({Row(0, 1, P, "a"), Row(0, 2, P, "b"), Row(0, 3, P, "c"), Row(0, 4, P, "d")}), false);
  const std::vector<wxString> before = Actions(doc.Table());
  // The second and third rows deleted (the third has become the second by
  // then), the last one changed, and a row put in at the front.
  EditStep step;
  step.kind = EditStep::Delete;
  MappingSlot changed = doc.Table()[3];
  changed.action = "D";
  step.rows = {RowChange{1, doc.Table()[1], MappingSlot{}},
               RowChange{1, doc.Table()[2], MappingSlot{}},
               RowChange{1, doc.Table()[3], changed},
               RowChange{0, MappingSlot{}, Row(0, 0, P, "new")}};
  EXPECT_EQ(StepLabel(step), "Delete 4 rows");
  ASSERT_TRUE(doc.Edit(step));
  const std::vector<wxString> after = Actions(doc.Table());
  EXPECT_EQ(after, (std::vector<wxString>{"new", "a", "D"}));
  EXPECT_TRUE(doc.IsModified());
  ASSERT_NE(doc.Undo(), nullptr);
  EXPECT_EQ(Actions(doc.Table()), before);
  EXPECT_FALSE(doc.IsModified());
  ASSERT_NE(doc.Redo(), nullptr);
  EXPECT_EQ(Actions(doc.Table()), after);

  // The last change finds no row at 7: the first ones are taken back too,
  // and the history keeps nothing.
  EditStep misfit;
  misfit.rows = {RowChange{0, doc.Table()[0], MappingSlot{}},
                 RowChange{7, doc.Table()[1], changed}};
  EXPECT_FALSE(doc.Edit(misfit));
  EXPECT_EQ(Actions(doc.Table()), after);
  EXPECT_EQ(doc.History().Size(), 1);
  EXPECT_FALSE(doc.Edit(EditStep{}));  // no rows at all
  EXPECT_EQ(doc.History().Size(), 1);
}

TEST(EditHistory, LabelsNameTheStepAndItsControl) {
  EXPECT_EQ(StepLabel(Added(0, Row(9, 36))), "Add 9/36");
  EXPECT_EQ(StepLabel(DeleteStep(0, Row(0, 36))), "Delete 0/36");
  EXPECT_EQ(StepLabel(SetActionStep(0, Row(1, 7), Row(1, 7, P, "BUTTON_GO 1"))), "SetAction 1/07");
}

TEST(EditHistory, NewStepDropsWhatCouldBeDoneAgain) {
  EditHistory history;
  EXPECT_EQ(history.NextUndo(), nullptr);
  EXPECT_EQ(history.NextRedo(), nullptr);
  history.Push(Added(0, Row(0, 1)));
  history.Push(Added(1, Row(0, 2)));
  history.Undo();
  ASSERT_NE(history.NextRedo(), nullptr);
  EXPECT_EQ(history.NextRedo()->rows[0].after.note, 2);
  history.Push(Added(1, Row(0, 3)));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.NextUndo()->rows[0].after.note, 3);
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
  ASSERT_TRUE(table.InsertSlot(0, Row(0, 9, P, "b")));
  ASSERT_TRUE(table.InsertSlot(0, Row(0, 9, P, "a")));  // same key, before it
  ASSERT_TRUE(table.InsertSlot(2, Row(0, 1, P, "c")));  // out of order: kept
  EXPECT_EQ(Actions(table), (std::vector<wxString>{"a", "b", "c"}));
  ASSERT_TRUE(table.EraseSlot(0));
  EXPECT_EQ(Actions(table), (std::vector<wxString>{"b", "c"}));
  EXPECT_FALSE(table[2].in_use);
  EXPECT_EQ(table[2].action, "BUTTON_DBO");
  for (int i = table.UsedCount(); i < MappingTable::kCapacity; ++i) {
    ASSERT_TRUE(table.InsertSlot(i, Row(1, i % 128)));
  }
  EXPECT_FALSE(table.InsertSlot(0, Row(2, 0)));  // full
  EXPECT_EQ(table.AddControl(2, 0, P), -1);
}

// A new control goes where sorting would put it, and rows whose key a
// loaded file holds twice keep their order around it.
TEST(MappingTable, AddingAControlKeepsEqualKeysInTheirOrder) {
  MappingTable table;
  ASSERT_TRUE(table.InsertSlot(0, Row(0, 5, P, "low")));
  ASSERT_TRUE(table.InsertSlot(1, Row(5, 5, P, "first")));
  ASSERT_TRUE(table.InsertSlot(2, Row(5, 5, P, "second")));
  ASSERT_TRUE(table.InsertSlot(3, Row(9, 0, P, "high")));
  EXPECT_EQ(table.AddControl(2, 0, MessageMode::Fader), 1);
  EXPECT_EQ(table[1].action, "FADER_MASTER");
  EXPECT_EQ(table[1].kind, ControlKind::Fader);
  EXPECT_EQ(Actions(table),
            (std::vector<wxString>{"low", "FADER_MASTER", "first", "second", "high"}));
  EXPECT_EQ(table.AddControl(15, 127, MessageMode::PressNote), 5);
  EXPECT_EQ(table.AddControl(0, 0, MessageMode::ValueNote), 0);
}

}  // namespace
