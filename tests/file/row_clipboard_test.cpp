// Rows on the clipboard: copied as the lines a save writes, read back with
// the file's own reader, and refused as a whole when any of it is not a row.
#include "file/row_clipboard.h"

#include "file/input_limit.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

namespace {

// Puts the slots into a fresh table at indexes 0, 1, 2 and so on, so that rows read from the
// clipboard can be compared as the same RowFields that a table yields. The leading :: picks the
// global overload that takes a table. The number of slots is not checked here, so callers pass
// short lists.
std::vector<RowFields> RowsOf(const std::vector<MappingSlot>& slots) {
  MappingTable table;
  for (std::size_t i = 0; i < slots.size(); ++i) table[static_cast<int>(i)] = slots[i];
  return ::RowsOf(table);
}

// Holds button, fader and encoder rows in several message modes. The third row mixes a letter
// outside ASCII with <, &, > and quotes, so a copy that escapes them wrongly does not read back
// the same. OnlyTheRowsAskedFor needs at least six rows, because it picks index 5.
const std::vector<RowFields> kMixed{
    Button(0, 36, MessageMode::PressNote, "BUTTON_GO 1"),
    Button(0, 37, MessageMode::ValueNote, "BUTTON_FLASH 2"),
    Button(1, 40, MessageMode::ChangeNote, "Mön <&> \"x\""),
    Button(2, 41, MessageMode::ChangeMode, "BUTTON_CLEAR"),
    Fader(1, 7, 0, "FADER_MASTER"),
    Fader(1, 8, 3, "FADER_PLAYBACK_3"),
    Encoder(2, 10, "BUTTON_PAGEUP", true),
};

TEST(RowClipboardTest, CopiedRowsAreTheSavedLinesAndReadBackTheSame) {
  MappingTable table;
  AddRows(table, kMixed);
  std::vector<int> all;
  // Counting up to UsedCount() selects every row only because the used slots stand together from
  // index 0.
  for (int i = 0; i < table.UsedCount(); ++i) all.push_back(i);
  const std::string text = RowsToClipboardText(table, all);

  // Exactly the row lines of the saved file.
  std::string saved_rows;
  std::istringstream saved(TextOf(table));
  for (std::string line; std::getline(saved, line);) {
    // rfind with position 0 can match only at the start, so this is a prefix test. Rows sit two
    // tabs deep, while section tags have one tab and the root none. getline drops the newline, so
    // it is put back for the exact comparison.
    if (line.rfind("\t\t<", 0) == 0) saved_rows += line + "\n";
  }
  EXPECT_EQ(text, saved_rows);

  const ClipboardRows read = ReadClipboardText(text);
  ASSERT_TRUE(read.ok) << read.fault.reason;
  MappingTable back;
  // The rows read go into a second table, so both sides of the comparison have passed through
  // AddRows and the global RowsOf.
  AddRows(back, RowsOf(read.rows));
  EXPECT_EQ(::RowsOf(back), ::RowsOf(table));
}

TEST(RowClipboardTest, OnlyTheRowsAskedFor) {
  MappingTable table;
  AddRows(table, kMixed);
  // Only seven rows were added, so 499 names no used row and -1 no slot at all. Both must be
  // skipped without spoiling the copy of rows 1 and 5.
  const ClipboardRows read = ReadClipboardText(RowsToClipboardText(table, {1, 5, 499, -1}));
  ASSERT_TRUE(read.ok) << read.fault.reason;
  ASSERT_EQ(read.rows.size(), 2u);
  EXPECT_EQ(RowsOf(read.rows)[0], ::RowsOf(table)[1]);
  EXPECT_EQ(RowsOf(read.rows)[1], ::RowsOf(table)[5]);
  EXPECT_EQ(RowsToClipboardText(table, {}), "");
}

// The text in what also becomes the test's name, so it must stay unique once punctuation and
// blanks have turned into underscores.
struct PasteCase {
  const char* what;
  std::string text;
  const char* error;  // nullptr: read, with rows rows
  std::size_t rows;
};

class ClipboardTextTest : public ::testing::TestWithParam<PasteCase> {};

// A refusal must leave rows empty even when good rows come before the fault, so a caller can never
// paste half a text.
TEST_P(ClipboardTextTest, ReadsRowsOrSaysWhy) {
  const PasteCase& c = GetParam();
  const ClipboardRows read = ReadClipboardText(c.text);
  if (c.error == nullptr) {
    EXPECT_TRUE(read.ok) << read.fault.reason;
    EXPECT_EQ(read.rows.size(), c.rows);
  } else {
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(FaultAtLine(read.fault), c.error);
    EXPECT_TRUE(read.rows.empty());
  }
}

// The note runs through 0 to 127 before the channel goes up by one: row 599 gets note 87 on
// channel 4. Both stay within range for any n, and rows repeat only after 2048.
std::string Many(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += "<BUTTON action=\"BUTTON_GO 1\" note=\"" + std::to_string(i % 128) + "\" octave=\"" +
            std::to_string(i / 128 % 16) + "\" />\n";
  }
  return text;
}

// A row inside sections nested depth deep.
std::string Nested(int depth, const std::string& row) {
  std::string text;
  // A level takes 19 bytes, 9 to open and 10 to close, so 21 leaves a little room and the text
  // grows without reallocating.
  text.reserve(static_cast<size_t>(depth) * 21 + row.size());
  // The opening tags alone fill depth * 9 bytes. The case with no section closed relies on this,
  // cutting at 900000 to keep exactly 100000 of them.
  for (int i = 0; i < depth; ++i) text += "<BUTTONS>";
  text += row;
  for (int i = 0; i < depth; ++i) text += "</BUTTONS>";
  return text;
}

// Line numbers in the expected errors count from 1 and include blank lines. The last two cases
// stand on either side of the size limit: one byte more is refused, while a row padded with blanks
// to exactly kMaxInputBytes is read.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClipboardTextTest,
    ::testing::Values(
        PasteCase{"one row, no indentation", "<FADER note=\"7\" octave=\"1\" master=\"True\" />", nullptr, 1},
        PasteCase{"a whole file", "<?xml version=\"1.0\"?>\n<MIDIMAP>\n\t<INFO filename=\"\" />\n\t<BUTTONS>\n"
                                  "\t\t<BUTTON action=\"BUTTON_GO 1\" note=\"36\" octave=\"0\" />\n\t</BUTTONS>\n"
                                  "\t<FADERS>\n\t\t<FADER note=\"7\" octave=\"1\" />\n\t</FADERS>\n</MIDIMAP>\n",
                  nullptr, 2},
        PasteCase{"a reference in the action", "<BUTTON action=\"M&#246;n &amp; co\" note=\"1\" />", nullptr, 1},
        PasteCase{"more rows than the table holds", Many(600), nullptr, 600},
        PasteCase{"empty", "", "the clipboard holds no row", 0},
        PasteCase{"only blanks", " \n\t\n", "the clipboard holds no row", 0},
        PasteCase{"plain words", "hello\nworld", "line 1: text that is not a row", 0},
        PasteCase{"words after a row", "<BUTTON note=\"1\" />\n\nnot a row", "line 3: text that is not a row", 0},
        PasteCase{"another element", "<BUTTON note=\"1\" />\n<PLAYBACK note=\"2\" />",
                  "line 2: <PLAYBACK> is not a row", 0},
        PasteCase{"cut off", "<BUTTON note=\"1\" />\n<BUTTON note=\"2\"", "line 2: Error parsing start element tag", 0},
        PasteCase{"channel 16", "<BUTTON note=\"1\" />\n<BUTTON note=\"2\" octave=\"16\" />",
                  "line 2: channel 16 is not 0 to 15", 0},
        PasteCase{"negative channel", "<FADER note=\"2\" octave=\"-1\" />", "line 1: channel -1 is not 0 to 15", 0},
        PasteCase{"note 128", "<ENCODER note=\"128\" />", "line 1: note 128 is not 0 to 127", 0},
        PasteCase{"a reference to U+0000", "<BUTTON action=\"a&#0;b\" note=\"1\" />",
                  "line 1: Character reference to U+0000 in attribute action", 0},
        PasteCase{"bytes that are not UTF-8", "<BUTTON action=\"\xff\xfe\" note=\"1\" />",
                  "line 1: Text that is not UTF-8 in attribute action", 0},
        PasteCase{"an entity it does not know", "<BUTTON action=\"&bogus;\" note=\"1\" />", nullptr, 1},
        // Nesting costs no stack: 100,000 sections deep (1.9 MB) is read
        // as a row at the top is, references and all.
        PasteCase{"a row 100000 sections deep", Nested(100000, "<BUTTON note=\"1\" />"), nullptr, 1},
        PasteCase{"a reference to U+0000 deep in sections", Nested(1000, "<BUTTON action=\"&#0;\" note=\"1\" />"),
                  "line 1: Character reference to U+0000 in attribute action", 0},
        PasteCase{"100000 sections deep and a stranger", Nested(100000, "<BUTTON note=\"1\" /><X/>"),
                  "line 1: <X> is not a row", 0},
        PasteCase{"100000 sections opened, none closed", Nested(100000, "").substr(0, 900000),
                  "line 1: Start-end tags mismatch", 0},
        PasteCase{"a reference to a control", "<BUTTON action=\"a&#1;b\" note=\"1\" />",
                  "line 1: Character reference to the control character U+0001 in attribute action", 0},
        PasteCase{"a reference to U+FFFE", "<BUTTON note=\"1\" />\n<ENCODER action=\"&#xFFFE;\" note=\"1\" />",
                  "line 2: Character reference to the noncharacter U+FFFE in attribute action", 0},
        PasteCase{"a control byte", "<BUTTON action=\"a\x1b[0m\" note=\"1\" />",
                  "line 1: Control character U+001B in attribute action", 0},
        PasteCase{"larger than the limit", std::string(kMaxInputBytes + 1, ' '),
                  "the clipboard's text is larger than 16 MiB (16777217 bytes)", 0},
        PasteCase{"rows up to the limit", Many(1) + std::string(kMaxInputBytes - Many(1).size(), ' '), nullptr, 1}),
    [](const ::testing::TestParamInfo<PasteCase>& info) {
      std::string name;
      // GoogleTest takes only letters, digits and underscores here, so "one row, no indentation"
      // becomes one_row__no_indentation. The cast matters because isalnum is undefined for
      // negative char values.
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
