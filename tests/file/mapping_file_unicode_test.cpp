// Text that is not valid Unicode neither comes in nor goes out: the reader
// refuses it in the attributes it takes, with the place of the fault; the
// writer refuses a text it cannot write as UTF-8, and the old file stays.

#include "file/utf8.h"
#include "file_test_support.h"

namespace {

using MM = std::vector<RowFields>;
const MessageMode P = MessageMode::PressNote;

// True when bytes are well-formed UTF-8: no stray or overlong bytes, no
// surrogates, nothing past U+10FFFF.
bool IsUtf8(const std::string& bytes) {
  const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
  if (bytes.empty()) return true;
  if (text.empty()) return false;
  for (const wxUniChar c : text) {
    const wxUint32 code = c.GetValue();
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
  }
  return true;
}

// Files refused as a whole. Each is a fixture, so that it also seeds the
// fuzz corpus.
struct Refused {
  const char* fixture;      // in fixtures/refused
  const char* description;  // the reader's words
  const char* fault;        // the text the offset points at (its first match)
};

std::ostream& operator<<(std::ostream& out, const Refused& c) { return out << c.fixture; }

class RefusedFiles : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedFiles, FailWithTheReasonAndTheByteAndLeaveTheTableAlone) {
  const std::string path = FixturePath(std::string("refused/") + GetParam().fixture);
  const std::string bytes = ReadAll(path);
  ASSERT_FALSE(bytes.empty()) << path;

  auto table = std::make_unique<MappingTable>();
  AddRows(*table, {Button(0, 1, P, "KEEP")});
  const MappingParse parse = LoadInto(path, *table);
  EXPECT_FALSE(parse.ok);
  EXPECT_EQ(parse.fault.reason, GetParam().description);
  EXPECT_EQ(parse.fault.offset, static_cast<std::ptrdiff_t>(bytes.find(GetParam().fault)));
  EXPECT_EQ(RowsOf(*table), (MM{Button(0, 1, P, "KEEP")}));
}

INSTANTIATE_TEST_SUITE_P(
    MappingFileUnicode, RefusedFiles,
    ::testing::Values(
        Refused{"reference-surrogate.vtmidi",
                "Character reference to the surrogate U+D800 in attribute action", "&#xD800;"},
        Refused{"reference-past-10ffff.vtmidi", "Character reference past U+10FFFF in attribute action",
                "&#x11FFFF;"},
        Refused{"reference-nul.vtmidi", "Character reference to U+0000 in attribute action", "&#0;"},
        // 2^32 + 65: a reference whose digits wrap around to "A" in 32 bits.
        Refused{"reference-overflow.vtmidi", "Character reference past U+10FFFF in attribute action",
                "&#4294967361;"},
        Refused{"bytes-e9.vtmidi", "Text that is not UTF-8 in attribute action", "\xe9"},
        Refused{"bytes-undeclared.vtmidi", "Text that is not UTF-8 in attribute action", "\xe9"},
        // A surrogate written out as UTF-8 bytes is no more valid than its reference.
        Refused{"bytes-surrogate.vtmidi", "Text that is not UTF-8 in attribute action", "\xed\xa0\x80"},
        Refused{"bytes-in-note.vtmidi", "Text that is not UTF-8 in attribute note", "\xff"},
        // Characters XML 1.0 forbids, which other readers refuse the file for.
        Refused{"reference-control.vtmidi",
                "Character reference to the control character U+0001 in attribute action", "&#1;"},
        Refused{"reference-escape.vtmidi",
                "Character reference to the control character U+001B in attribute action", "&#x1b;"},
        Refused{"reference-fffe.vtmidi", "Character reference to the noncharacter U+FFFE in attribute action",
                "&#xFFFE;"},
        Refused{"reference-ffff.vtmidi", "Character reference to the noncharacter U+FFFF in attribute action",
                "&#65535;"},
        Refused{"reference-control-in-octave.vtmidi",
                "Character reference to the control character U+001F in attribute octave", "&#31;"},
        Refused{"bytes-control.vtmidi", "Control character U+0001 in attribute action", "\x01"},
        Refused{"bytes-escape-in-encoder.vtmidi", "Control character U+001B in attribute action", "\x1b"},
        Refused{"bytes-fffe.vtmidi", "Noncharacter U+FFFE in attribute action", "\xef\xbf\xbe"},
        Refused{"bytes-ffff.vtmidi", "Noncharacter U+FFFF in attribute action", "\xef\xbf\xbf"}));

// Texts that keep reading as they always did, and come back unchanged
// from a save.
struct Accepted {
  const char* name;
  std::string xml;
  MM rows;
};

std::ostream& operator<<(std::ostream& out, const Accepted& c) { return out << c.name; }

class AcceptedTexts : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedTexts, ReadAsBeforeAndSurviveASave) {
  ScratchFolder folder;
  WriteBytes(folder / "in.vtmidi", GetParam().xml);
  auto table = std::make_unique<MappingTable>();
  const MappingParse parse = LoadInto(folder / "in.vtmidi", *table);
  ASSERT_TRUE(parse.ok) << parse.fault.reason << " at " << parse.fault.offset;
  EXPECT_EQ(RowsOf(*table), GetParam().rows);
  // Exactly what pugixml's own decoding of references reads.
  pugi::xml_document plain;
  ASSERT_TRUE(plain.load_buffer(GetParam().xml.data(), GetParam().xml.size()));
  auto plain_table = std::make_unique<MappingTable>();
  ReadMappingDocument(plain, *plain_table);
  EXPECT_EQ(RowsOf(*table), RowsOf(*plain_table));

  const MappingSave save = SaveMappingFile(*table, folder / "out.vtmidi");
  ASSERT_TRUE(save.ok) << save.error;
  EXPECT_TRUE(IsUtf8(ReadAll(folder / "out.vtmidi")));
  auto back = std::make_unique<MappingTable>();
  ASSERT_TRUE(LoadInto(folder / "out.vtmidi", *back).ok);
  EXPECT_EQ(RowsOf(*back), RowsOf(*table));
}

std::string Action(const std::string& action) {
  return InButtons("<BUTTON note=\"1\" action=\"" + action + "\"/>");
}

INSTANTIATE_TEST_SUITE_P(
    MappingFileUnicode, AcceptedTexts,
    ::testing::Values(
        // The writer writes these controls as &#NN;: they must read back.
        Accepted{"tab, line feed and carriage return", Action("A&#9;B&#10;C&#13;"),
                 {Button(0, 1, P, "A\tB\nC\r")}},
        Accepted{"the ends of the ranges XML allows",
                 Action("&#x20;&#x7F;&#xD7FF;&#xE000;&#xFDD0;&#xFFFD;&#x10000;&#x10FFFF;&#x1F600;"),
                 {Button(0, 1, P,
                         " \x7f\xed\x9f\xbf\xee\x80\x80\xef\xb7\x90\xef\xbf\xbd\xf0\x90\x80\x80"
                         "\xf4\x8f\xbf\xbf\xf0\x9f\x98\x80")}},
        Accepted{"leading zeros and both cases of hexadecimal digits", Action("&#x0041;&#x6a;&#x6B;&#0065;"),
                 {Button(0, 1, P, "AjkA")}},
        Accepted{"entities", Action("&amp;&lt;&gt;&quot;&apos;"), {Button(0, 1, P, "&<>\"'")}},
        Accepted{"incomplete references stay as written",
                 Action("&#; &#x; &#65 &#X41; &#x4G; &am &amp &foo; &"),
                 {Button(0, 1, P, "&#; &#x; &#65 &#X41; &#x4G; &am &amp &foo; &")}},
        Accepted{"a reference after an incomplete one", Action("&#6&#65;&am&amp;"),
                 {Button(0, 1, P, "&#6A&am&")}},
        Accepted{"references in numbers and flags",
                 InButtons("<BUTTON note=\"&#x33;6\" octave=\"&#49;\" change_note=\"&#84;\"/>"),
                 {Button(1, 36, MessageMode::ChangeNote, "")}},
        Accepted{"blanks in values become spaces, references to them stay",
                 Action("a\tb\r\nc&#9;d"), {Button(0, 1, P, "a b c\td")}},
        Accepted{"UTF-8 of every length", Action("\x41\xc3\xa9\xe6\x97\xa5\xf0\x9f\x8e\xb9"),
                 {Button(0, 1, P, "A\xc3\xa9\xe6\x97\xa5\xf0\x9f\x8e\xb9")}},
        Accepted{"Latin-1 file declared so",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Action("\xe9&#0233;"),
                 {Button(0, 1, P, "\xc3\xa9\xc3\xa9")}},
        // Only what the readers take is checked: these are never read.
        Accepted{"bad text where nothing is read",
                 "<?xml version=\"1.0\"?><!-- \xe9 --><MIDIMAP>"
                 "<INFO filename=\"&#0;\" filedata=\"\xe9\"/><X a=\"&#xD800;\">\xff &#0;</X>"
                 "<BUTTONS><BUTTON note=\"1\" action=\"A\" action=\"&#0;\" other=\"\xe9\"/>"
                 "<OTHER action=\"&#0;\"/></BUTTONS>"
                 "<FADERS><FADER note=\"2\" action=\"&#xD800;\"/></FADERS>"
                 "</MIDIMAP>",
                 {Button(0, 1, P, "A"), Fader(0, 2, 0, "FADER_PLAYBACK_0")}}));

// A row whose text holds a code point no file can hold: the save fails,
// names the row, writes nothing and leaves the old file as it was.
struct Unwritable {
  const char* name;
  std::vector<wxUint32> action;  // code points
  ControlKind kind;
  const char* code;  // as the reason names it
};

std::ostream& operator<<(std::ostream& out, const Unwritable& c) { return out << c.name; }

class UnwritableTexts : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableTexts, FailTheSaveAndLeaveTheOldFile) {
  auto table = std::make_unique<MappingTable>();
  AddRows(*table, {Button(0, 36, P, "BUTTON_GO 1")});
  MappingSlot& slot = (*table)[table->FirstFreeSlot()];
  slot.channel = 2;
  slot.note = 7;
  slot.kind = GetParam().kind;
  slot.mode = GetParam().kind == ControlKind::Encoder ? MessageMode::Encoder : P;
  // In UTF-8's shape, whatever the code point, as a text that came by
  // another way than a file could hold it.
  for (const wxUint32 code : GetParam().action) AppendUtf8(slot.action, code);
  slot.in_use = true;
  table->SortTable();

  ScratchFolder folder;
  const std::string target = folder / "show.vtmidi";
  const std::string old_content = "the previous file\n";
  WriteBytes(target, old_content);
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
    ReplaceOptions options;
    options.unnamed_temporary = unnamed;
    const MappingSave save = SaveMappingFile(*table, target, options);
    EXPECT_FALSE(save.ok);
    EXPECT_EQ(save.error, std::string("cannot write the action of row 2/07: it holds ") +
                              GetParam().code + ", which is not a character a file can hold");
    EXPECT_EQ(ReadAll(target), old_content);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"show.vtmidi"});
  }

  // Built without being asked, the document still holds only UTF-8: the
  // value is left empty, never written as other bytes.
  const std::string text = TextOf(*table);
  EXPECT_TRUE(IsUtf8(text));
  EXPECT_NE(text.find("action=\"\" note=\"7\" octave=\"2\""), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    MappingFileUnicode, UnwritableTexts,
    ::testing::Values(Unwritable{"lone high surrogate", {'G', 'O', 0xD800}, ControlKind::Button, "U+D800"},
                      Unwritable{"lone low surrogate", {0xDFFF, 'X'}, ControlKind::Encoder, "U+DFFF"},
                      Unwritable{"past U+10FFFF", {'A', 0x11FFFF}, ControlKind::Button, "U+11FFFF"},
                      Unwritable{"embedded U+0000", {'A', 0, 'B'}, ControlKind::Encoder, "U+0000"},
                      Unwritable{"a control character", {'A', 0x01, 'B'}, ControlKind::Button, "U+0001"},
                      Unwritable{"escape", {0x1B, '[', 'm'}, ControlKind::Encoder, "U+001B"},
                      Unwritable{"U+FFFE", {'G', 'O', 0xFFFE}, ControlKind::Button, "U+FFFE"},
                      Unwritable{"U+FFFF", {0xFFFF}, ControlKind::Encoder, "U+FFFF"}));

TEST(MappingFileUnicode, EveryTextThatCanBeWrittenIsWrittenAsUtf8) {
  // The largest and smallest of each UTF-8 length, beside ASCII.
  // (U+FFFF, the largest of three bytes, is no character: U+FFFD is the
  // largest that may be written.)
  const std::string action = "A\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbd\xf0\x90\x80\x80\xf4\x8f\xbf\xbf";
  auto table = std::make_unique<MappingTable>();
  AddRows(*table, {Button(0, 1, P, action), Encoder(0, 2, action, false)});
  std::string failure = "stale";
  const std::string text = MappingFileText(*table, &failure);
  EXPECT_EQ(failure, "");
  EXPECT_NE(text.find("action=\"" + action + "\" note=\"1\""), std::string::npos);
  EXPECT_NE(text.find("action=\"" + action + "\" note=\"2\""), std::string::npos);
}

// Wherever in the file the one character to decode or refuse stands, after
// a plain ASCII stretch of any length, the reader finds it: an action's
// reference is decoded, a control character refused at its byte.
TEST(MappingFileUnicode, OneCharacterToLookAtIsFoundAtAnyPlace) {
  ScratchFolder folder;
  for (size_t pad = 0; pad < 24; ++pad) {
    const std::string plain(pad, 'A');
    struct Case {
      std::string action;
      bool ok;
      std::string read;  // the action read, when ok
    } cases[] = {
        {plain + "&amp;", true, plain + "&"},
        {plain + "&#66;", true, plain + "B"},
        {plain + "\xc3\xa9", true, plain + "\xc3\xa9"},
        {plain + "\x01", false, ""},
        {plain + "\xc3", false, ""},
    };
    for (const Case& c : cases) {
      const std::string xml = Action(c.action);
      WriteBytes(folder / "in.vtmidi", xml);
      auto table = std::make_unique<MappingTable>();
      const MappingParse parse = LoadInto(folder / "in.vtmidi", *table);
      ASSERT_EQ(parse.ok, c.ok) << pad << ": " << parse.fault.reason;
      if (c.ok) {
        EXPECT_EQ(RowsOf(*table), (MM{Button(0, 1, P, c.read)})) << pad;
      } else {
        EXPECT_EQ(parse.fault.offset, static_cast<std::ptrdiff_t>(xml.find(c.action) + pad)) << pad;
      }
    }
  }
}

}  // namespace
