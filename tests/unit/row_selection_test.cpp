#include "session/row_selection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rows 2 to 5 selected from the cursor row 2, extended to 5.
RowSelection Bank() {
  RowSelection selection;
  selection.SelectOne(2);
  selection.Extend(5);
  return selection;
}

// A row coming or going above, inside or below a bank: the cursor row, the
// other end and the rows all move with the rows.
TEST(RowSelection, FollowsRowsComingAndGoing) {
  struct Case {
    bool insert;
    int at;
    int cursor;
    int end;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {true, 0, 3, 6, {3, 4, 5, 6}},  {true, 4, 2, 6, {2, 3, 5, 6}},
      {true, 6, 2, 5, {2, 3, 4, 5}},  {false, 0, 1, 4, {1, 2, 3, 4}},
      {false, 3, 2, 4, {2, 3, 4}},    {false, 7, 2, 5, {2, 3, 4, 5}},
      // The other end went: the cursor row is the other end.
      {false, 5, 2, 2, {2, 3, 4}},
      // The cursor row went: none, the rest stays selected.
      {false, 2, -1, 4, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    RowSelection selection = Bank();
    if (c.insert) {
      selection.Inserted(c.at);
    } else {
      selection.Removed(c.at);
    }
    EXPECT_EQ(selection.Cursor(), c.cursor) << c.insert << " " << c.at;
    EXPECT_EQ(selection.End(), c.end) << c.insert << " " << c.at;
    EXPECT_EQ(selection.Rows(), c.rows) << c.insert << " " << c.at;
  }
}

TEST(RowSelection, ToggleKeepsTheLastRow) {
  RowSelection selection;
  selection.SelectOne(4);
  EXPECT_FALSE(selection.Toggle(4));
  EXPECT_EQ(selection.Rows(), std::vector<int>{4});
  EXPECT_TRUE(selection.Toggle(1));
  EXPECT_EQ(selection.Cursor(), 1);
  EXPECT_TRUE(selection.Toggle(1));
  EXPECT_EQ(selection.Cursor(), 4);
  EXPECT_EQ(selection.Count(), 1);
}

}  // namespace
