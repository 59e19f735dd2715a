// Reading mapping files: how elements and attributes become rows.

#include "file/input_limit.h"
#include "file_test_support.h"

#include <climits>

namespace {

using MM = std::vector<RowFields>;

// The rows are compared in table order, and the counters must add up to them: 2 buttons, 2 faders
// and 1 encoder make the five rows, with nothing dropped.
TEST(MappingFileRead, ExampleFileGivesItsFiveRows) {
  auto table = std::make_unique<MappingTable>();
  MappingReadStats stats;
  ASSERT_TRUE(LoadInto(FixturePath("example.vtmidi"), *table, &stats).ok);
  // The parentheses around the braced list are needed because the preprocessor would otherwise
  // split it at its commas into extra macro arguments.
  EXPECT_EQ(RowsOf(*table), (MM{
                                Button(0, 36, MessageMode::PressNote, "BUTTON_GO 1"),
                                Button(0, 40, MessageMode::ChangeNote, "BUTTON_FLASH 2"),
                                Fader(1, 7, 0, "FADER_MASTER"),
                                Fader(1, 8, 3, "FADER_PLAYBACK_3"),
                                Encoder(2, 10, "BUTTON_PAGEUP", true),
                            }));
  EXPECT_EQ(stats.buttons, 2);
  EXPECT_EQ(stats.faders, 2);
  EXPECT_EQ(stats.encoders, 1);
  EXPECT_EQ(stats.dropped, 0);
  EXPECT_EQ(stats.foreign_root, "");
}

// A root of another name is not a failure: its sections are still read, and its name is handed
// back in foreign_root. The comparison heeds case, so "midimap" is reported too, although its
// BUTTONS section is read as usual.
TEST(MappingFileRead, ARootOfAnotherNameIsReadAndNamed) {
  auto table = std::make_unique<MappingTable>();
  MappingReadStats stats;
  ASSERT_TRUE(LoadInto(FixturePath("messy.vtmidi"), *table, &stats).ok);
  EXPECT_EQ(table->UsedCount(), 5);
  EXPECT_EQ(stats.foreign_root, "MAP");

  ScratchFolder folder;
  WriteBytes(folder / "lower.vtmidi", "<midimap><BUTTONS><BUTTON/></BUTTONS></midimap>");
  ASSERT_TRUE(LoadInto(folder / "lower.vtmidi", *table, &stats).ok);
  // The same table and stats take this second load, so a count of 1 also means that no buttons
  // from the first file are left in the total.
  EXPECT_EQ(stats.buttons, 1);
  EXPECT_EQ(stats.foreign_root, "midimap");
}

// One document and the rows it must give. The xml is a std::string rather than a char pointer
// because the UTF-16 case contains zero bytes, which would end a C string early.
struct ReadCase {
  const char* name;
  std::string xml;
  MM rows;  // in table order
};

// GoogleTest finds this operator by argument-dependent lookup and prints the case's name in
// reports; without it, a failure would show the parameter as a raw byte dump.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

class ReadCases : public ::testing::TestWithParam<ReadCase> {};

// Runs for each case of the five suites instantiated below. The document goes through a file on
// disk as raw bytes, not through an in-memory string, so the encoding cases take the same path as
// the others.
TEST_P(ReadCases, GivesTheseRows) {
  ScratchFolder folder;
  const std::string path = folder / "case.vtmidi";
  WriteBytes(path, GetParam().xml);
  auto table = std::make_unique<MappingTable>();
  const MappingParse parse = LoadInto(path, *table);
  // An ASSERT, so that a failed parse ends the case here with its reason and offset instead of
  // adding a misleading row mismatch.
  ASSERT_TRUE(parse.ok) << parse.fault.reason << " at " << parse.fault.offset;
  EXPECT_EQ(RowsOf(*table), GetParam().rows);
}


// The mode expected of a button when none of change_mode, change_note and mode_value reads as
// true.
const MessageMode P = MessageMode::PressNote;

// Little-endian UTF-16 bytes with a byte-order mark.
std::string Utf16Le(const std::u16string& text) {
  std::string bytes = "\xff\xfe";
  // Goes by UTF-16 code units with the low byte first: U+65E5 becomes e5 65, and '<' becomes 3c
  // 00. The zero bytes are kept because the string carries its own length.
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xff);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// Integer attributes are read leniently and do not make the load fail. 0x0A gives 10 and 0X7f
// gives 127; -12abc stops at the letters and gives -12; text with no leading number gives 0.
// 99999999999 does not fit 32 bits and becomes INT32_MAX, but there is no narrower limit, so note
// 300 stays 300. A misspelt attribute name, even by case alone, counts as missing and leaves the
// default.
INSTANTIATE_TEST_SUITE_P(
    Integers, ReadCases,
    ::testing::Values(
        ReadCase{"hexadecimal", InButtons(R"(<BUTTON octave="0x0A" note="0X7f" action="A"/>)"),
                 {Button(10, 127, P, "A")}},
        ReadCase{"letters only read as zero",
                 InButtons(R"(<BUTTON octave="abc" note="x12" action="A"/>)"), {Button(0, 0, P, "A")}},
        ReadCase{"clamped to the 32-bit range",
                 InButtons(R"(<BUTTON octave="99999999999" note="-99999999999" action="A"/>)"),
                 {Button(INT32_MAX, INT32_MIN, P, "A")}},
        ReadCase{"sign, leading blanks and trailing text",
                 InButtons(R"(<BUTTON octave="  +3" note="-12abc" action="A"/>)"),
                 {Button(3, -12, P, "A")}},
        ReadCase{"no range check", InButtons(R"(<BUTTON octave="99" note="300" action="A"/>)"),
                 {Button(99, 300, P, "A")}},
        ReadCase{"missing attributes take the defaults", InButtons("<BUTTON/>"),
                 {Button(0, 0, P, "")}},
        ReadCase{"first of duplicate attributes counts",
                 InButtons(R"(<BUTTON octave="1" note="5" note="6" action="A" action="B"/>)"),
                 {Button(1, 5, P, "A")}},
        ReadCase{"attribute names are case-sensitive",
                 InButtons(R"(<BUTTON Octave="4" NOTE="5" Action="X"/>)"), {Button(0, 0, P, "")}}));

// Booleans are observed through the fader's master flag. Each case also sets playback_number to 4,
// so the outcome shows in two fields: a true flag gives number 0 and FADER_MASTER, a false one
// keeps 4 and gives FADER_PLAYBACK_4. An empty value counts as false.
INSTANTIATE_TEST_SUITE_P(
    Booleans, ReadCases,
    ::testing::Values(
        ReadCase{"master yes", InFaders(R"(<FADER note="1" master="yes" playback_number="4"/>)"),
                 {Fader(0, 1, 0, "FADER_MASTER")}},
        ReadCase{"master 1", InFaders(R"(<FADER note="1" master="1" playback_number="4"/>)"),
                 {Fader(0, 1, 0, "FADER_MASTER")}},
        ReadCase{"master t", InFaders(R"(<FADER note="1" master="t" playback_number="4"/>)"),
                 {Fader(0, 1, 0, "FADER_MASTER")}},
        ReadCase{"master False", InFaders(R"(<FADER note="1" master="False" playback_number="4"/>)"),
                 {Fader(0, 1, 4, "FADER_PLAYBACK_4")}},
        ReadCase{"master no", InFaders(R"(<FADER note="1" master="no" playback_number="4"/>)"),
                 {Fader(0, 1, 4, "FADER_PLAYBACK_4")}},
        ReadCase{"master empty", InFaders(R"(<FADER note="1" master="" playback_number="4"/>)"),
                 {Fader(0, 1, 4, "FADER_PLAYBACK_4")}},
        ReadCase{"master 0", InFaders(R"(<FADER note="1" master="0" playback_number="4"/>)"),
                 {Fader(0, 1, 4, "FADER_PLAYBACK_4")}}));

// For buttons the mode flags have a fixed precedence, whatever their order in the element:
// change_mode, then change_note, then mode_value. A flag that is present but reads false is the
// same as a missing one. Fader actions are built from master and playback_number, with 0 for a
// missing number, so an action attribute has no effect. Of the encoder's direction flags up_only
// alone decides. Elements with equal keys are not merged.
INSTANTIATE_TEST_SUITE_P(
    Elements, ReadCases,
    ::testing::Values(
        ReadCase{"mode_value", InButtons(R"(<BUTTON mode_value="True"/>)"),
                 {Button(0, 0, MessageMode::ValueNote, "")}},
        ReadCase{"change_note beats mode_value",
                 InButtons(R"(<BUTTON mode_value="True" change_note="True"/>)"),
                 {Button(0, 0, MessageMode::ChangeNote, "")}},
        ReadCase{"change_mode beats both",
                 InButtons(R"(<BUTTON change_mode="True" mode_value="True" change_note="True"/>)"),
                 {Button(0, 0, MessageMode::ChangeMode, "")}},
        ReadCase{"flags reading false",
                 InButtons(R"(<BUTTON change_mode="False" change_note="no" mode_value=""/>)"),
                 {Button(0, 0, P, "")}},
        ReadCase{"on_press, on_release and unknown attributes change nothing",
                 InButtons(R"(<BUTTON action="A" on_press="True" on_release="False" extra="1"/>)"),
                 {Button(0, 0, P, "A")}},
        ReadCase{"fader without master or playback_number", InFaders(R"(<FADER note="2"/>)"),
                 {Fader(0, 2, 0, "FADER_PLAYBACK_0")}},
        ReadCase{"fader master wins over playback_number",
                 InFaders(R"(<FADER master="True" playback_number="5"/>)"),
                 {Fader(0, 0, 0, "FADER_MASTER")}},
        ReadCase{"fader action attribute is ignored",
                 InFaders(R"(<FADER action="BUTTON_GO 1" playback_number="2"/>)"),
                 {Fader(0, 0, 2, "FADER_PLAYBACK_2")}},
        ReadCase{"encoder up_only",
                 InEncoders(R"(<ENCODER action="E" note="3" up_only="True" down_only="True"/>)"),
                 {Encoder(0, 3, "E", true)}},
        ReadCase{"encoder down_only is not read",
                 InEncoders(R"(<ENCODER action="E" note="3" down_only="False"/>)"),
                 {Encoder(0, 3, "E", false)}},
        ReadCase{"equal keys give two rows",
                 InButtons(R"(<BUTTON note="1" action="A"/><BUTTON note="1" action="A"/>)"),
                 {Button(0, 1, P, "A"), Button(0, 1, P, "A")}}));

// Sections count as direct children of the root, and elements as direct children of their own
// section; anything nested deeper or placed elsewhere is passed over without an error. Sections
// may repeat and come in any order, since the rows are sorted afterwards. In the last case the
// keys 0/60, 1/0, 0/61 and 0/60 end up as 0/60, 0/60, 0/61 and 1/0, with the mode deciding between
// the two at 0/60.
INSTANTIATE_TEST_SUITE_P(
    Structure, ReadCases,
    ::testing::Values(
        ReadCase{"only an empty root", "<MIDIMAP/>", {}},
        ReadCase{"root of another name",
                 R"(<OTHER><BUTTONS><BUTTON note="1" action="A"/></BUTTONS></OTHER>)",
                 {Button(0, 1, P, "A")}},
        ReadCase{"sections in another order",
                 InMap(R"(<ENCODERS><ENCODER note="3" action="E"/></ENCODERS>)"
                       R"(<FADERS><FADER note="2" playback_number="1"/></FADERS>)"
                       R"(<BUTTONS><BUTTON note="1" action="A"/></BUTTONS>)"),
                 {Button(0, 1, P, "A"), Fader(0, 2, 1, "FADER_PLAYBACK_1"), Encoder(0, 3, "E", false)}},
        ReadCase{"repeated sections are all read",
                 InMap(R"(<BUTTONS><BUTTON note="4" action="B"/></BUTTONS>)"
                       R"(<FADERS/>)"
                       R"(<BUTTONS><BUTTON note="1" action="A"/></BUTTONS>)"),
                 {Button(0, 1, P, "A"), Button(0, 4, P, "B")}},
        ReadCase{"elements outside their section are skipped",
                 InMap(R"(<BUTTON note="1" action="A"/><FADER note="2"/>)"
                       R"(<BUTTONS><FADER note="3"/><ENCODER note="4"/></BUTTONS>)"
                       R"(<INFO><BUTTON note="5"/></INFO>)"
                       R"(<BUTTONS><X><BUTTON note="6"/></X></BUTTONS>)"),
                 {}},
        ReadCase{"names are case-sensitive",
                 InMap(R"(<buttons><BUTTON note="1"/></buttons><BUTTONS><button note="2"/></BUTTONS>)"),
                 {}},
        ReadCase{"text, comments and CDATA between elements",
                 "<?xml version=\"1.0\"?>\n<!-- c -->\n<MIDIMAP>\n  text\n  <BUTTONS>"
                 "<![CDATA[x]]><!-- c --><BUTTON note=\"1\" action=\"A\"/>more</BUTTONS>\n"
                 "</MIDIMAP>\n",
                 {Button(0, 1, P, "A")}},
        ReadCase{"rows are sorted by channel, note and mode",
                 InMap(R"(<FADERS><FADER octave="0" note="60"/></FADERS>)"
                       R"(<BUTTONS><BUTTON octave="1" note="0"/><BUTTON octave="0" note="61"/>)"
                       R"(<BUTTON octave="0" note="60" change_mode="1"/></BUTTONS>)"),
                 {Button(0, 60, MessageMode::ChangeMode, ""), Fader(0, 60, 0, "FADER_PLAYBACK_0"),
                  Button(0, 61, P, ""), Button(1, 0, P, "")}}));

// Whatever the file's encoding, actions come out as UTF-8: the Latin-1 byte e9 becomes c3 a9, and
// U+65E5 from UTF-16 becomes e6 97 a5. When adding cases, mind that a C++ hex escape swallows any
// hex digits after it, so a literal such as "\xe9" followed directly by a letter from a to f has
// to be split.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadCases,
    ::testing::Values(
        ReadCase{"UTF-8 action", InButtons("<BUTTON action=\"GO \xc3\xbc \xe6\x97\xa5\"/>"),
                 {Button(0, 0, P, "GO \xc3\xbc \xe6\x97\xa5")}},
        ReadCase{"escaped action", InButtons(R"(<BUTTON action="a&amp;b &lt;&gt; &quot;&#65;"/>)"),
                 {Button(0, 0, P, "a&b <> \"A")}},
        ReadCase{"UTF-16 file with byte-order mark",
                 Utf16Le(u"<M><ENCODERS><ENCODER action=\"\u00e9\u65e5\"/></ENCODERS></M>"),
                 {Encoder(0, 0, "\xc3\xa9\xe6\x97\xa5", false)}},
        ReadCase{"Latin-1 file declared so",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                 "<M><BUTTONS><BUTTON action=\"\xe9\"/></BUTTONS></M>",
                 {Button(0, 0, P, "\xc3\xa9")}}));

TEST(MappingFileRead, KeepsTheFirst500ElementsInDocumentOrder) {
  // Keys fall from 599 to 0 in document order, so the 500 kept rows are
  // those with keys 599 down to 100, which sorting then turns around.
  std::string body;
  for (int i = 0; i < 600; ++i) {
    // Splitting the key by 128 makes channel and note sort in the same order as the key itself:
    // 599 becomes octave 4, note 87, and 100 becomes octave 0, note 100. No two elements share a
    // key, so the sorted order is fully determined.
    const int key = 599 - i;
    body += "<BUTTON octave=\"" + std::to_string(key / 128) + "\" note=\"" +
            std::to_string(key % 128) + "\" action=\"K" + std::to_string(key) + "\"/>";
  }
  ScratchFolder folder;
  WriteBytes(folder / "many.vtmidi", InButtons(body));

  auto table = std::make_unique<MappingTable>();
  MappingReadStats stats;
  ASSERT_TRUE(LoadInto(folder / "many.vtmidi", *table, &stats).ok);
  // The buttons counter holds the rows kept, not the elements seen; kept and dropped together give
  // the 600 in the file.
  EXPECT_EQ(stats.buttons, 500);
  EXPECT_EQ(stats.dropped, 100);
  EXPECT_EQ(table->UsedCount(), 500);
  // Row 0 must be K100 and row 499 K599. Had the limit been applied after sorting, the kept rows
  // would be K0 to K499 instead. ASSERT stops at the first wrong row rather than reporting
  // hundreds.
  for (int i = 0; i < 500; ++i) {
    const int key = 100 + i;
    ASSERT_EQ((*table)[i].action, wxString::Format("K%d", key)) << "row " << i;
    ASSERT_EQ((*table)[i].channel, key / 128);
    ASSERT_EQ((*table)[i].note, key % 128);
  }
}

// Reading a document puts the rows exactly where the table's own sort puts
// them, equal keys included (their order is the sort's, not document order).
TEST(MappingFileRead, RowsEndWhereTheTablesSortPutsThem) {
  // The expected order is not written out, because the order among equal keys is whatever
  // SortTable makes of them. Each document is therefore read in two ways and the results compared.
  const std::vector<std::string> files = {
      // distinct keys, sections out of order
      InMap(R"(<FADERS><FADER octave="1" note="2"/><FADER note="9"/></FADERS>)"
            R"(<BUTTONS><BUTTON note="5" action="a"/><BUTTON octave="2" note="0" action="b"/>)"
            R"(<BUTTON note="1" action="c"/></BUTTONS>)"),
      // equal keys with different actions, interleaved with other rows
      InMap(R"(<BUTTONS><BUTTON note="7" action="first"/><BUTTON note="3" action="x"/>)"
            R"(<BUTTON note="7" action="second"/><BUTTON note="1" action="y"/>)"
            R"(<BUTTON note="7" action="third"/></BUTTONS>)"
            R"(<ENCODERS><ENCODER note="7" action="e1"/><ENCODER note="0" action="e2"/>)"
            R"(<ENCODER note="7" action="e3"/></ENCODERS>)"),
      // already in order, with equal keys
      InButtons(R"(<BUTTON note="1" action="p"/><BUTTON note="1" action="q"/><BUTTON note="2"/>)"),
  };
  for (const std::string& xml : files) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    auto read = std::make_unique<MappingTable>();
    ReadMappingDocument(doc, *read);

    // The reference table: the section readers fill it in document order, and a single SortTable
    // call then orders it. Sorting after each section instead could leave equal keys in a
    // different order.
    auto by_sort = std::make_unique<MappingTable>();
    // Needed by the section readers' signature; the counts are not checked here.
    MappingReadStats stats;
    for (pugi::xml_node section : doc.document_element().children()) {
      const std::string name = section.name();
      if (name == "BUTTONS") ReadButtonsSection(section, *by_sort, stats);
      if (name == "FADERS") ReadFadersSection(section, *by_sort, stats);
      if (name == "ENCODERS") ReadEncodersSection(section, *by_sort, stats);
    }
    by_sort->SortTable();
    EXPECT_EQ(RowsOf(*read), RowsOf(*by_sort)) << xml;
  }
}

// The element readers work on one node and do not sort: the new row lands in slot 2, right behind
// the two added rows. They go by the attributes and not by the element's name, which is why the
// same BUTTON node can be given to the fader and encoder readers below.
TEST(MappingFileRead, ElementReadersFillTheFirstFreeSlot) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(R"(<BUTTON note="9" action="new"/>)"));
  auto table = std::make_unique<MappingTable>();
  AddRows(*table, {Button(0, 1, P, "a"), Button(0, 2, P, "b")});
  ASSERT_TRUE(ReadButtonElement(doc.document_element(), *table));
  EXPECT_EQ((*table)[2].action, "new");
  EXPECT_TRUE((*table)[2].in_use);

  // The start value is taken once, so the loop makes one call per free slot: with 3 rows used and
  // 500 slots, 497 calls, each of which must still find room.
  for (int i = table->UsedCount(); i < MappingTable::kCapacity; ++i) {
    ASSERT_TRUE(ReadFaderElement(doc.document_element(), *table));
  }
  EXPECT_FALSE(ReadEncoderElement(doc.document_element(), *table));  // full: dropped
  // The last slot still holds the fader, so the refused encoder has not overwritten it.
  EXPECT_EQ((*table)[499].kind, ControlKind::Fader);
}

// The capacity is shared by all sections, not allotted to each. 450 buttons leave 50 slots, so of
// the 60 faders 50 are kept and 10 dropped.
TEST(MappingFileRead, DroppedRowsAreCountedAcrossSections) {
  std::string buttons, faders;
  for (int i = 0; i < 450; ++i) buttons += "<BUTTON note=\"" + std::to_string(i) + "\"/>";
  for (int i = 0; i < 60; ++i) faders += "<FADER note=\"" + std::to_string(i) + "\"/>";
  ScratchFolder folder;
  WriteBytes(folder / "f.vtmidi",
             InMap("<BUTTONS>" + buttons + "</BUTTONS><FADERS>" + faders + "</FADERS>"));
  auto table = std::make_unique<MappingTable>();
  MappingReadStats stats;
  ASSERT_TRUE(LoadInto(folder / "f.vtmidi", *table, &stats).ok);
  EXPECT_EQ(stats.buttons, 450);
  EXPECT_EQ(stats.faders, 50);
  EXPECT_EQ(stats.dropped, 10);
}

// Files that must be rejected as a whole.
struct BadFile {
  // More than a label: the test body compares it with "missing file", "folder", "fifo" and
  // "device" to choose what to set up. Renaming one of these here alone would turn it into an
  // ordinary empty file.
  const char* name;
  std::string bytes;  // written to the file; unused for the special cases
};

std::ostream& operator<<(std::ostream& out, const BadFile& c) { return out << c.name; }

class BadFiles : public ::testing::TestWithParam<BadFile> {};

// Each case must fail with a stated reason, and the row put into the table beforehand must still
// be its sole content.
TEST_P(BadFiles, FailWithTheParsersWordsAndLeaveTheTableAlone) {
  ScratchFolder folder;
  std::string path = folder / "bad.vtmidi";
  const std::string name = GetParam().name;
  if (name == "missing file") {
    path = folder / "missing.vtmidi";
  } else if (name == "folder") {
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  } else if (name == "fifo") {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);  // would block a plain open
  } else if (name == "device") {
    path = "/dev/zero";  // would read for ever
  } else {
    WriteBytes(path, GetParam().bytes);
  }

  // What the editor does: parse first, and clear and read only on success.
  auto table = std::make_unique<MappingTable>();
  AddRows(*table, {Button(0, 1, P, "KEEP")});
  MappingReadStats stats;
  const MappingParse parse = LoadInto(path, *table, &stats);
  EXPECT_FALSE(parse.ok);
  EXPECT_FALSE(parse.fault.reason.empty());
  // "No error" is pugixml's description of a successful parse. It would appear here if a file that
  // pugixml itself accepts were rejected without a reason of its own.
  EXPECT_NE(parse.fault.reason, "No error");
  EXPECT_EQ(RowsOf(*table), (MM{Button(0, 1, P, "KEEP")}));
}

// The binary case passes its length explicitly, because a string built from the bare literal would
// end at the leading zero byte and merely repeat the empty file. The cases with a declaration or a
// comment alone contain no malformed markup; what they lack is a root element.
INSTANTIATE_TEST_SUITE_P(
    MappingFileRead, BadFiles,
    ::testing::Values(BadFile{"empty file", ""}, BadFile{"only blanks", " \n\t\n"},
                      BadFile{"plain text", "BUTTON 0 36 BUTTON_GO 1\n"},
                      BadFile{"declaration only", "<?xml version=\"1.0\"?>\n"},
                      BadFile{"comment only", "<!-- nothing -->"},
                      BadFile{"unclosed root", "<MIDIMAP><BUTTONS/>"},
                      BadFile{"mismatched tags", "<MIDIMAP></MIDIMAPX>"},
                      BadFile{"broken attribute", "<MIDIMAP><BUTTONS><BUTTON note=1/></BUTTONS></MIDIMAP>"},
                      BadFile{"binary", std::string("\x00\x01\x02\xff\xfe\x00", 6)},
                      BadFile{"missing file", ""}, BadFile{"folder", ""}, BadFile{"fifo", ""},
                      BadFile{"device", ""}));

// A file is refused before it is read past 16 MiB, the limit of all the
// editor reads as a mapping; 16 MiB itself reads. A 50 MB action once held
// the editor for minutes.
TEST(MappingFileRead, SizeLimitIsSixteenMebibytes) {
  ScratchFolder folder;
  std::string text = InButtons("<BUTTON note=\"1\" action=\"A\"/>");
  // Pads inside the action's value, so the document stays well-formed with one button. The
  // padding's length is worked out before the insertion changes the text, which brings the total
  // to exactly kMaxInputBytes.
  text.insert(text.find("A\""), std::string(kMaxInputBytes - text.size(), 'A'));
  ASSERT_EQ(text.size(), kMaxInputBytes);
  WriteBytes(folder / "exactly.vtmidi", text);
  auto table = std::make_unique<MappingTable>();
  const MappingParse exactly = LoadInto(folder / "exactly.vtmidi", *table);
  EXPECT_TRUE(exactly.ok) << exactly.fault.reason;
  EXPECT_EQ(table->UsedCount(), 1);

  AddRows(*table, {Button(0, 1, P, "KEEP")});
  // A snapshot of both rows, the long one and KEEP, to show that the refused load changes neither.
  const MM kept = RowsOf(*table);
  // One blank after the root leaves the XML valid, so the size, now 16777217 bytes, is the one
  // reason to refuse it.
  WriteBytes(folder / "over.vtmidi", text + " ");
  const MappingParse over = LoadInto(folder / "over.vtmidi", *table);
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.fault.reason, "The file is larger than 16 MiB (16777217 bytes)");
  EXPECT_EQ(RowsOf(*table), kept);

  // A sparse file of a gigabyte is refused as quickly.
  const std::string huge = folder / "huge.vtmidi";
  // The file has to exist first, since truncate does not create one; it then extends it to 2^30
  // bytes without writing any data.
  WriteBytes(huge, "<");
  ASSERT_EQ(::truncate(huge.c_str(), 1L << 30), 0);
  EXPECT_EQ(LoadInto(huge, *table).fault.reason, "The file is larger than 16 MiB (1073741824 bytes)");
}

TEST(MappingFileRead, ParseFailureGivesTheOffsetOfTheFault) {
  ScratchFolder folder;
  WriteBytes(folder / "bad.vtmidi", "<MIDIMAP>\n<BUTTONS>\n</MIDIMAP>");
  pugi::xml_document doc;
  const MappingParse parse = ParseMappingFile((folder / "bad.vtmidi"), doc);
  EXPECT_FALSE(parse.ok);
  EXPECT_EQ(parse.fault.reason, "Start-end tags mismatch");
  // Offsets count bytes from 0. The first two lines take 10 bytes each with their line breaks, so
  // the end tag's '<' is at 20, its '/' at 21 and the name at 22.
  EXPECT_EQ(parse.fault.offset, 22);  // at the stray end tag's name
}

// The attribute helpers on their own: exact names, first match, defaults.
TEST(AttributeHelpers, ExactNamesFirstMatchAndDefaults) {
  pugi::xml_document doc;
  // The attribute "a" appears twice to show that the first one wins, and "ab" shows that a shared
  // prefix is not taken for a match.
  ASSERT_TRUE(doc.load_string(R"(<E a="1" ab="2" a="3" t="yes" s="x&amp;y"/>)"));
  // A node is a light handle into the document's memory, so doc has to outlive it.
  const pugi::xml_node e = doc.document_element();

  EXPECT_TRUE(HasAttribute(e, "a"));
  EXPECT_FALSE(HasAttribute(e, "A"));
  EXPECT_FALSE(HasAttribute(e, "b"));
  EXPECT_FALSE(HasAttribute(e, ""));
  // pugixml returns the value as a char pointer, hence the comparison by text and not by address.
  EXPECT_STREQ(FindAttribute(e, "a").value(), "1");
  EXPECT_STREQ(FindAttribute(e, "ab").value(), "2");
  // A missing attribute comes back as an empty handle, which can be tested without a null pointer
  // check.
  EXPECT_TRUE(FindAttribute(e, "missing").empty());

  // The default stands in for a missing attribute, not for an unreadable one: "missing" gives 9,
  // while "yes" read as an integer gives 0. Booleans follow the same rule, so "x&y" reads false
  // even with a default of true.
  EXPECT_EQ(GetIntAttribute(e, "a", 9), 1);
  EXPECT_EQ(GetIntAttribute(e, "missing", 9), 9);
  EXPECT_EQ(GetIntAttribute(e, "t", 9), 0);  // present but not a number
  EXPECT_TRUE(GetBoolAttribute(e, "t", false));
  EXPECT_TRUE(GetBoolAttribute(e, "missing", true));
  EXPECT_FALSE(GetBoolAttribute(e, "s", true));  // present, reads false
  EXPECT_EQ(GetStringAttribute(e, "s"), "x&y");
  EXPECT_EQ(GetStringAttribute(e, "missing"), "");
}

}  // namespace
