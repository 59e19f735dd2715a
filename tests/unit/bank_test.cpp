// Binding a bank of rows: series, their ends, mixed kinds and encoders.
#include "session/bank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows 0..n-1: buttons on notes 0.., then faders, then encoders, as given
// by kinds ("b", "f", "e" per row); every row selected.
struct Bank {
  MappingTable table;
  std::vector<int> selected;
  explicit Bank(const std::string& kinds) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      // A letter other than "f" or "e" makes a button, so a mistyped kinds string still builds a
      // table.
      const MessageMode mode = kinds[i] == 'f'   ? MessageMode::Fader
                               : kinds[i] == 'e' ? MessageMode::Encoder
                                                 : MessageMode::PressNote;
      // Notes rise with i on channel 0, so each new row lands after the earlier ones and the
      // expected actions can be listed in the order of the kinds string.
      const int row = table.AddControl(0, static_cast<int32_t>(i), mode);
      if (kinds[i] == 'e') {
        // Kind and action are set by hand so that an encoder row is told apart from the buttons:
        // BUTTON_PAGEUP in an expected list shows that the row was passed over.
        table[row].kind = ControlKind::Encoder;
        table[row].action = "BUTTON_PAGEUP";
      }
      selected.push_back(row);
    }
  }
  // Lays the changed rows over a copy of the table, by index. Rows missing from the binding keep
  // their old action, and the bank's own table stays as it was built.
  std::vector<std::string> Actions(const BankBinding& b) const {
    MappingTable after = table;
    for (const auto& [index, row] : b.rows) after[index] = row;
    std::vector<std::string> actions;
    for (int i = 0; i < after.UsedCount(); ++i) actions.push_back(after[i].action);
    return actions;
  }
};

struct BankCase {
  const char* what;
  const char* kinds;
  ControlKind kind;
  const char* chosen;
  std::vector<std::string> actions;  // every row's action afterwards, in table order
  const char* note;
};

class BankTest : public ::testing::TestWithParam<BankCase> {};

TEST_P(BankTest, BindsTheSeriesAndSaysWhatItLeft) {
  const BankCase& c = GetParam();
  Bank bank(c.kinds);
  const BankBinding b = BindBank(bank.table, bank.selected, c.kind, c.chosen);
  EXPECT_EQ(bank.Actions(b), c.actions);
  EXPECT_EQ(BankBindingNote(b, c.kind), wxString(c.note));
}

const ControlKind kB = ControlKind::Button;
const ControlKind kF = ControlKind::Fader;

// With four buttons from BUTTON_EXECUTOR_LINE_15, the first two rows get 15 and 16; the series
// ends there, so the other two keep BUTTON_DBO and the note counts 2 rows. The executor grid
// instead rolls over, from 01_06 to 02_01. Rows of another kind take no number: in "bfbfe" the two
// faders get 6 and 7 although a button lies between them.
INSTANTIATE_TEST_SUITE_P(
    Banks, BankTest,
    ::testing::Values(
        BankCase{"eight go buttons", "bbbbbbbb", kB, "BUTTON_GO 1",
                 {"BUTTON_GO 1", "BUTTON_GO 2", "BUTTON_GO 3", "BUTTON_GO 4", "BUTTON_GO 5", "BUTTON_GO 6",
                  "BUTTON_GO 7", "BUTTON_GO 8"},
                 ""},
        BankCase{"past the end of the lines", "bbbb", kB, "BUTTON_EXECUTOR_LINE_15",
                 {"BUTTON_EXECUTOR_LINE_15", "BUTTON_EXECUTOR_LINE_16", "BUTTON_DBO", "BUTTON_DBO"},
                 "BUTTON_EXECUTOR_LINE ends at 16: 2 rows kept their action"},
        BankCase{"the executor grid, line by line", "bbb", kB, "BUTTON_EXECUTOR_01_05",
                 {"BUTTON_EXECUTOR_01_05", "BUTTON_EXECUTOR_01_06", "BUTTON_EXECUTOR_02_01"}, ""},
        BankCase{"no number: every row", "bbb", kB, "BUTTON_CLEAR",
                 {"BUTTON_CLEAR", "BUTTON_CLEAR", "BUTTON_CLEAR"}, ""},
        BankCase{"faders among buttons and an encoder", "bfbfe", kF, "FADER_PLAYBACK_6",
                 {"BUTTON_DBO", "FADER_PLAYBACK_6", "BUTTON_DBO", "FADER_PLAYBACK_7", "BUTTON_PAGEUP"},
                 "2 buttons and 1 encoder not changed"},
        BankCase{"the last fader, then the end", "fff", kF, "FADER_PLAYBACK_7",
                 {"FADER_PLAYBACK_7", "FADER_MASTER", "FADER_MASTER"},
                 "FADER_PLAYBACK ends at 7: 2 rows kept their action"},
        BankCase{"buttons with one fader", "bbf", kB, "BUTTON_SELECT 30",
                 {"BUTTON_SELECT 30", "BUTTON_DBO", "FADER_MASTER"},
                 "BUTTON_SELECT ends at 30: 1 row kept its action; 1 fader not changed"}),
    [](const ::testing::TestParamInfo<BankCase>& info) {
      // GoogleTest wants names of letters, digits and underscores that differ within the suite, so
      // two cases must not differ in punctuation alone: "no number: every row" becomes
      // "no_number__every_row".
      std::string name;
      for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(BankTest, FadersGetThePlaybackNumberOfTheirAction) {
  Bank bank("ff");
  const BankBinding b = BindBank(bank.table, bank.selected, ControlKind::Fader, "FADER_PLAYBACK_2");
  // Stops the test here on a wrong count, before the rows are read by index.
  ASSERT_EQ(b.rows.size(), 2u);
  EXPECT_EQ(b.rows[0].second.playback_number, 2);
  EXPECT_EQ(b.rows[1].second.playback_number, 3);
}

// A bound row that already holds its action does not change; an unbound
// one becomes bound.
TEST(BankTest, RowsAlreadyHoldingTheirActionChangeOnlyToBecomeBound) {
  // Both rows start on BUTTON_DBO, the action about to be chosen, so only the bound flag can set
  // them apart.
  Bank bank("bb");
  bank.table[0].bound = true;
  const BankBinding b = BindBank(bank.table, bank.selected, ControlKind::Button, "BUTTON_DBO");
  ASSERT_EQ(b.rows.size(), 1u);
  EXPECT_EQ(b.rows[0].first, 1);
  EXPECT_TRUE(b.rows[0].second.bound);
  // Counts both rows, though only row 1 is in the list of changes.
  EXPECT_EQ(b.bound, 2);
}

}  // namespace
