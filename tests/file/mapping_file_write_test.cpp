// Writing mapping files: the exact text, and what comes back when it is read.

#include "file_test_support.h"

#include <clocale>

namespace {

using MM = std::vector<RowFields>;
// Rows with this mode are written with no mode flag at all; the value note, change note and change
// mode cases below show the flags the other three modes add.
const MessageMode P = MessageMode::PressNote;

// The rows of the example file, in an order the table must sort.
const MM kExampleRows = {
    Encoder(2, 10, "BUTTON_PAGEUP", true),
    Fader(1, 8, 3, "FADER_PLAYBACK_3"),
    Button(0, 40, MessageMode::ChangeNote, "BUTTON_FLASH 2"),
    Fader(1, 7, 0, "FADER_MASTER"),
    Button(0, 36, P, "BUTTON_GO 1"),
};

// The rows go in out of order, so equality with the fixture checks the sorting as well as the
// spacing, the attributes and the line ends.
TEST(MappingFileWrite, ExampleTableIsWrittenByteForByte) {
  auto table = std::make_unique<MappingTable>();
  AddRows(*table, kExampleRows);
  ScratchFolder folder;
  const MappingSave save = SaveMappingFile(*table, folder / "example.vtmidi");
  // A failed save stops the test here, with the save's own message, before the files are compared.
  ASSERT_TRUE(save.ok) << save.error;
  EXPECT_EQ(ReadAll(folder / "example.vtmidi"), ReadAll(FixturePath("example.vtmidi")));
}

TEST(MappingFileWrite, EmptyTableIsEightLines) {
  auto table = std::make_unique<MappingTable>();
  ScratchFolder folder;
  ASSERT_TRUE(SaveMappingFile(*table, folder / "empty.vtmidi").ok);
  const std::string text = ReadAll(folder / "empty.vtmidi");
  EXPECT_EQ(text, ReadAll(FixturePath("empty.vtmidi")));
  // This counts line feeds, not lines, so the eighth line must end in one too.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

// One row, and the line its element is written as.
struct ElementCase {
  // Shown in the test output through the operator below; it plays no part in the check.
  const char* name;
  RowFields row;
  std::string line;  // without the two tabs and the line feed; empty: no element
};

// GoogleTest prints a parameter with this operator when it finds one in the type's namespace.
// Without it a failing case would be shown as a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const ElementCase& c) { return out << c.name; }

class ElementCases : public ::testing::TestWithParam<ElementCase> {};

// Writes a table holding just the case's row, gathers the lines at element depth and compares the
// whole list, so a missing element, a changed one and an extra one all fail.
TEST_P(ElementCases, AreWrittenAsThisLine) {
  auto table = std::make_unique<MappingTable>();
  AddRows(*table, {GetParam().row});
  const std::string text = TextOf(*table);
  std::vector<std::string> element_lines;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test. Section tags are indented less than two tabs and fall through. A line feed inside an
    // action does not split its line, because it is written as &#10;.
    if (line.rfind("\t\t", 0) == 0) element_lines.push_back(line.substr(2));
  }
  if (GetParam().line.empty()) {
    EXPECT_TRUE(element_lines.empty()) << text;
  } else {
    EXPECT_EQ(element_lines, std::vector<std::string>{GetParam().line}) << text;
  }
}

// Three things vary here: on_press, which is True for the DBO, executor and flash actions and
// False for the rest; the flag for the mode; and the escaping, where an apostrophe stays as it is.
// The UTF-8 case needs an ordinary literal, since a raw one would keep \xc3 as four characters.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ElementCases,
    ::testing::Values(
        ElementCase{"default action presses", Button(2, 1, P, "BUTTON_DBO"),
                    R"(<BUTTON action="BUTTON_DBO" note="1" octave="2" on_release="True" on_press="True" />)"},
        ElementCase{"go does not press", Button(0, 1, P, "BUTTON_GO 1"),
                    R"(<BUTTON action="BUTTON_GO 1" note="1" octave="0" on_release="True" on_press="False" />)"},
        ElementCase{"executor presses", Button(0, 1, P, "BUTTON_EXECUTOR_03_05"),
                    R"(<BUTTON action="BUTTON_EXECUTOR_03_05" note="1" octave="0" on_release="True" on_press="True" />)"},
        ElementCase{"flash presses", Button(0, 1, P, "BUTTON_FLASH 30"),
                    R"(<BUTTON action="BUTTON_FLASH 30" note="1" octave="0" on_release="True" on_press="True" />)"},
        ElementCase{"prefix test is case-sensitive", Button(0, 1, P, "button_dbo"),
                    R"(<BUTTON action="button_dbo" note="1" octave="0" on_release="True" on_press="False" />)"},
        ElementCase{"prefix must start the action", Button(0, 1, P, "X BUTTON_DBO"),
                    R"(<BUTTON action="X BUTTON_DBO" note="1" octave="0" on_release="True" on_press="False" />)"},
        ElementCase{"value note", Button(0, 1, MessageMode::ValueNote, "A"),
                    R"(<BUTTON action="A" note="1" octave="0" on_release="True" on_press="False" mode_value="True" />)"},
        ElementCase{"change note", Button(0, 1, MessageMode::ChangeNote, "A"),
                    R"(<BUTTON action="A" note="1" octave="0" on_release="True" on_press="False" change_note="True" />)"},
        ElementCase{"change mode", Button(0, 1, MessageMode::ChangeMode, "A"),
                    R"(<BUTTON action="A" note="1" octave="0" on_release="True" on_press="False" change_mode="True" />)"},
        ElementCase{"other modes add no flag", Button(0, 1, MessageMode::Fader, "A"),
                    R"(<BUTTON action="A" note="1" octave="0" on_release="True" on_press="False" />)"},
        ElementCase{"integers in decimal", Button(-5, 2147483647, P, "A"),
                    R"(<BUTTON action="A" note="2147483647" octave="-5" on_release="True" on_press="False" />)"},
        // (A control character is refused before it is written: tab, line
        // feed and carriage return are the ones XML allows.)
        ElementCase{"escaped action", Button(0, 1, P, "a&b<c>\"d'\t\n\r"),
                    R"(<BUTTON action="a&amp;b&lt;c>&quot;d'&#09;&#10;&#13;" note="1" octave="0" on_release="True" on_press="False" />)"},
        ElementCase{"UTF-8 action", Button(0, 1, P, "GO \xc3\xbc \xe6\x97\xa5"),
                    "<BUTTON action=\"GO \xc3\xbc \xe6\x97\xa5\" note=\"1\" octave=\"0\" "
                    "on_release=\"True\" on_press=\"False\" />"}));

// A fader's action is not written; it only decides whether the row is the master. So the master
// given playback 5 is written with 0, while "BUTTON_GO 1" on a fader leaves just its number, 6.
// The last case has an empty line, which makes the test expect no element.
INSTANTIATE_TEST_SUITE_P(
    FadersAndEncoders, ElementCases,
    ::testing::Values(
        ElementCase{"master writes playback 0", Fader(1, 7, 5, "FADER_MASTER"),
                    R"(<FADER note="7" octave="1" master="True" playback_number="0" />)"},
        ElementCase{"playback fader", Fader(1, 8, 2, "FADER_PLAYBACK_2"),
                    R"(<FADER note="8" octave="1" playback_number="2" />)"},
        ElementCase{"other fader action keeps its number", Fader(1, 8, 6, "BUTTON_GO 1"),
                    R"(<FADER note="8" octave="1" playback_number="6" />)"},
        ElementCase{"master test is exact", Fader(1, 8, 4, "fader_master"),
                    R"(<FADER note="8" octave="1" playback_number="4" />)"},
        ElementCase{"encoder up", Encoder(2, 10, "BUTTON_PAGEUP", true),
                    R"(<ENCODER action="BUTTON_PAGEUP" note="10" octave="2" up_only="True" down_only="False" />)"},
        ElementCase{"encoder down", Encoder(2, 10, "BUTTON_PAGEUP", false),
                    R"(<ENCODER action="BUTTON_PAGEUP" note="10" octave="2" up_only="False" down_only="True" />)"},
        ElementCase{"rows of an unknown kind are not written",
                    RowFields{0, 1, P, ControlKind{7}, 0, "A", false}, ""}));

// Notes 1 to 4 are a button, a fader, an encoder and a button again, so a writer that simply
// followed the notes would put C after the fader instead of next to B.
TEST(MappingFileWrite, EachRowGoesIntoTheSectionOfItsKind) {
  auto table = std::make_unique<MappingTable>();
  AddRows(*table, {Button(0, 1, P, "B"), Fader(0, 2, 1, "FADER_PLAYBACK_1"),
                   Encoder(0, 3, "E", true), Button(0, 4, P, "C")});
  const std::string text = TextOf(*table);
  // Gives the offset of the first match, so comparing two results compares places in the text.
  const auto at = [&](const std::string& s) { return text.find(s); };
  EXPECT_LT(at("<BUTTONS>"), at("action=\"B\""));
  EXPECT_LT(at("action=\"B\""), at("action=\"C\""));
  EXPECT_LT(at("action=\"C\""), at("</BUTTONS>"));
  EXPECT_LT(at("</BUTTONS>"), at("<FADERS>"));
  EXPECT_LT(at("<FADERS>"), at("playback_number=\"1\""));
  EXPECT_LT(at("playback_number=\"1\""), at("</FADERS>"));
  EXPECT_LT(at("<ENCODERS>"), at("action=\"E\""));
  EXPECT_LT(at("action=\"E\""), at("</ENCODERS>"));
}

// 500 distinct rows of every kind, with actions that read back unchanged.
MM FullTableRows() {
  MM rows;
  for (int i = 0; i < MappingTable::kCapacity; ++i) {
    // Gives each row its own channel and note: row 300 is channel 2, note 44, and the last, row
    // 499, is channel 3, note 115. A repeated pair could cost the table a row.
    const int32_t channel = i / 128, note = i % 128;
    switch (i % 5) {
      case 0:
        rows.push_back(Button(channel, note, P, "BUTTON_GO " + std::to_string(i % 30 + 1)));
        break;
      case 1:
        // Adding 10 keeps the first number at two digits, 10 to 16: row 6 gives
        // "BUTTON_EXECUTOR_16_01".
        rows.push_back(Button(channel, note, MessageMode::ChangeNote,
                              "BUTTON_EXECUTOR_" + std::to_string(10 + i % 7) + "_0" +
                                  std::to_string(i % 6 + 1)));
        break;
      case 2:
        // A fader's action is not in the file, so it can only come back from the master flag and
        // the number, and the two must agree here. Row 7 is the master with number 0; row 12 is
        // playback 6 with "FADER_PLAYBACK_6".
        rows.push_back(i % 2 ? Fader(channel, note, 0, "FADER_MASTER")
                             : Fader(channel, note, i % 7 + 1,
                                     "FADER_PLAYBACK_" + std::to_string(i % 7 + 1)));
        break;
      case 3:
        rows.push_back(Encoder(channel, note, "BUTTON_PAGEUP", i % 2 == 0));
        break;
      default:
        rows.push_back(Button(channel, note, i % 2 ? MessageMode::ValueNote : MessageMode::ChangeMode,
                              "BUTTON_DBO"));
        break;
    }
  }
  return rows;
}

// 500 rows whose every character takes the longest reference: a file of
// some 400 KB.
MM QuotedRows() {
  MM rows;
  for (int i = 0; i < MappingTable::kCapacity; ++i) {
    // Each quote is written as the six characters of &quot;, so 120 to 126 quotes become 720 to
    // 756 characters. The changing length keeps the elements from all being the same size.
    const std::string quotes(120 + i % 7, '"');
    // Buttons and encoders only, because a fader's element carries no action to fill.
    rows.push_back(i % 2 ? Button(i / 128, i % 128, P, quotes) : Encoder(i / 128, i % 128, quotes, true));
  }
  return rows;
}

// The text is laid out and escaped as pugixml prints the same document,
// for every kind of row and every character that takes a reference, in the
// full table, in a table with empty sections and in a file of long texts.
TEST(MappingFileWrite, TextIsAsTheXmlLibraryPrintsIt) {
  // Collects what pugixml prints. The library may hand over its output in several pieces, so each
  // call appends.
  struct PrintedAgain : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
  };
  // Mixes characters that need a reference with some that do not, up to a four-byte UTF-8 one. The
  // "&amp;" at the end is plain text here, so its ampersand must be escaped again, to &amp;amp;.
  const std::string escapes = "a&b<c>\"d'\t\n\r \x7f \xc3\xbc \xe6\x97\xa5 \xf0\x9d\x84\x9e &amp; &#10;";
  const std::vector<MM> tables = {
      FullTableRows(),
      {Button(0, 1, P, escapes), Button(-5, 2147483647, MessageMode::ValueNote, ""),
       Fader(1, 7, 5, "FADER_MASTER"), Fader(1, 8, 2, escapes), Encoder(2, 10, escapes, true),
       Encoder(2, 11, std::string(100, 'x') + "\xc3\xbc", false)},
      {Fader(0, 1, 3, "FADER_PLAYBACK_3")},
      {},
      QuotedRows(),
  };
  for (const MM& rows : tables) {
    auto table = std::make_unique<MappingTable>();
    AddRows(*table, rows);
    const std::string text = MappingFileText(*table);
    pugi::xml_document doc;
    // The default flags drop the XML declaration, and printing would then put in pugixml's own, so
    // parse_declaration keeps the one in the text. White space between elements is not kept, which
    // means the layout printed below is entirely the library's.
    ASSERT_TRUE(doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration,
                                pugi::encoding_utf8))
        << text;
    PrintedAgain printed;
    doc.print(printed, "\t", pugi::format_indent, pugi::encoding_utf8);
    EXPECT_EQ(text, printed.text);
  }
}

TEST(MappingFileWrite, FullTableRoundTripsThroughAFile) {
  auto table = std::make_unique<MappingTable>();
  AddRows(*table, FullTableRows());
  // Makes sure that no row was merged or refused on the way in; otherwise the round trip would
  // cover less than a full table.
  ASSERT_EQ(table->UsedCount(), 500);

  ScratchFolder folder;
  ASSERT_TRUE(SaveMappingFile(*table, folder / "full.vtmidi").ok);
  const std::string text = ReadAll(folder / "full.vtmidi");
  EXPECT_EQ(text, MappingFileText(*table));
  // The closing tag is ten characters and the line feed is the eleventh.
  EXPECT_EQ(text.substr(text.size() - 11), "</MIDIMAP>\n");

  auto back = std::make_unique<MappingTable>();
  MappingReadStats stats;
  ASSERT_TRUE(LoadInto(folder / "full.vtmidi", *back, &stats).ok);
  EXPECT_EQ(stats.dropped, 0);
  EXPECT_EQ(RowsOf(*back), RowsOf(*table));
}

// The second save meets a file that is already there and must replace it, not add to it.
TEST(MappingFileWrite, SavingTwiceLeavesOneCopy) {
  auto table = std::make_unique<MappingTable>();
  AddRows(*table, kExampleRows);
  ScratchFolder folder;
  ASSERT_TRUE(SaveMappingFile(*table, folder / "twice.vtmidi").ok);
  ASSERT_TRUE(SaveMappingFile(*table, folder / "twice.vtmidi").ok);
  EXPECT_EQ(ReadAll(folder / "twice.vtmidi"), ReadAll(FixturePath("example.vtmidi")));
  // The folder may hold nothing else, so a working file left behind by a save fails here.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"twice.vtmidi"});
}

TEST(MappingFileWrite, NonAsciiActionsRoundTripAsUtf8InAnyLocale) {
  const std::string action = "BUTTON_GO \xc3\xbc\xc3\x9f \xe6\x97\xa5\xe6\x9c\xac \xe2\x9c\x93";
  // Copied into a string because the next setlocale call may overwrite the text this pointer
  // refers to.
  const std::string saved_locale = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");  // a locale whose own encoding is ASCII

  auto table = std::make_unique<MappingTable>();
  AddRows(*table, {Button(0, 1, P, action), Encoder(0, 2, action, true)});
  ScratchFolder folder;
  const MappingSave save = SaveMappingFile(*table, folder / "utf8.vtmidi");
  auto back = std::make_unique<MappingTable>();
  const bool loaded = LoadInto(folder / "utf8.vtmidi", *back).ok;
  // The locale belongs to the whole process, and a failing ASSERT returns at once. It is therefore
  // put back before the first check, and the results wait in save and loaded until then.
  std::setlocale(LC_ALL, saved_locale.c_str());

  ASSERT_TRUE(save.ok) << save.error;
  ASSERT_TRUE(loaded);
  // The action's bytes must stand in the file as they are, not as numeric references, which would
  // also read back correctly.
  EXPECT_NE(ReadAll(folder / "utf8.vtmidi").find("action=\"" + action + "\""), std::string::npos);
  EXPECT_EQ(RowsOf(*back), RowsOf(*table));
}

struct ExtensionCase {
  const char* path;
  const char* expected;
};

class Extensions : public ::testing::TestWithParam<ExtensionCase> {};

// Only a lower-case ".vtmidi" at the very end counts as present. Anything else is kept and added
// to: "show.VTMIDI" becomes "show.VTMIDI.vtmidi", and "x.xml" keeps its own extension in front.
TEST_P(Extensions, AreCompletedCaseSensitively) {
  EXPECT_EQ(CompleteExtension(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    MappingFileWrite, Extensions,
    ::testing::Values(ExtensionCase{"show", "show.vtmidi"},
                      ExtensionCase{"/a/show.vtmidi", "/a/show.vtmidi"},
                      ExtensionCase{"show.VTMIDI", "show.VTMIDI.vtmidi"},
                      ExtensionCase{"x.xml", "x.xml.vtmidi"},
                      ExtensionCase{"show.vtmidi.bak", "show.vtmidi.bak.vtmidi"},
                      ExtensionCase{"sh\xc3\xb6w", "sh\xc3\xb6w.vtmidi"}));

}  // namespace
