// Reading QLC+ input profiles: every profile that QLC+'s package ships,
// held against the test's own reading of the XML; profiles written
// otherwise than QLC+ writes them; hostile files, each refused with its
// reason; and the list of MIDI profiles in QLC+'s folders.
#include "file/input_profile.h"
#include "file/input_profile_list.h"
#include "file/profile_import.h"
#include "platform/platform.h"
#include "profile_test_support.h"

#include "../case_name.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each control type the spelling the profile's XML uses, such as "Next Page" with its space,
// so that the program's enum can be held against the type text that the test's plain reading
// returns. Unknown comes out as "?". The switch has no default, so a compiler that warns about
// unhandled enumerators points here when a type is added.
std::string TypeText(ProfileControlType type) {
  switch (type) {
    case ProfileControlType::Button:
      return "Button";
    case ProfileControlType::Slider:
      return "Slider";
    case ProfileControlType::Knob:
      return "Knob";
    case ProfileControlType::Encoder:
      return "Encoder";
    case ProfileControlType::NextPage:
      return "Next Page";
    case ProfileControlType::PreviousPage:
      return "Previous Page";
    case ProfileControlType::PageSet:
      return "Page Set";
    case ProfileControlType::Unknown:
      break;
  }
  return "?";
}

ProfileRead Read(const std::string& path) { return ReadInputProfile(path); }


// ---- The profiles QLC+ ships ------------------------------------------------------------

TEST(ShippedProfiles, ThePackageIsInstalled) {
  // 31 profiles in qlcplus-data 4.12; the tests below read them all.
  EXPECT_GE(QxiFiles(kShippedProfiles).size(), 25u)
      << kShippedProfiles << " holds no profiles: install qlcplus-data (scripts/setup.sh does)";
}

// What the program reads is what the XML says, control by control.
TEST(ShippedProfiles, EachReadsAsTheXmlSays) {
  // With no profiles in the folder this loop runs zero times and the test passes;
  // ThePackageIsInstalled is what fails then.
  for (const std::string& path : QxiFiles(kShippedProfiles)) {
    SCOPED_TRACE(path);
    const PlainProfile plain = ReadPlainProfile(path);
    // An ASSERT ends the whole test, so the first profile that doesn't read hides the ones after
    // it, while a failed EXPECT lets the loop go on.
    ASSERT_TRUE(plain.ok);
    const ProfileRead read = Read(path);
    ASSERT_TRUE(read.ok) << read.fault.reason << " at " << read.fault.offset;
    const InputProfile& profile = read.profile;
    EXPECT_EQ(profile.manufacturer, plain.manufacturer);
    EXPECT_EQ(profile.model, plain.model);
    EXPECT_EQ(profile.type, plain.type);
    // Has to be an ASSERT: the loop below indexes both lists by the plain one's size and would run
    // past the end of a shorter profile.controls.
    ASSERT_EQ(profile.controls.size(), plain.controls.size());
    for (size_t i = 0; i < plain.controls.size(); ++i) {
      EXPECT_EQ(profile.controls[i].number, plain.controls[i].number) << "control " << i;
      EXPECT_EQ(profile.controls[i].name, plain.controls[i].name) << "control " << i;
      EXPECT_EQ(TypeText(profile.controls[i].type), plain.controls[i].type) << "control " << i;
    }
  }
}

// The import's counts, and its rows in order with their names, against the
// rules as the test works them out from the XML.
TEST(ShippedProfiles, ImportCountsFollowTheXml) {
  // Counts the profiles that get past the type check, for the total at the end.
  int midi = 0;
  for (const std::string& path : QxiFiles(kShippedProfiles)) {
    SCOPED_TRACE(path);
    const PlainProfile plain = ReadPlainProfile(path);
    const ProfileRead read = Read(path);
    ASSERT_TRUE(read.ok) << read.fault.reason;
    // A new table for each profile, so that no counts depend on the profiles read before it.
    auto table = std::make_unique<MappingTable>();
    // The 4 must be the same value that ExpectImport gets below, or the two sides work out
    // different rows.
    const ProfileImport plan = PlanProfileImport(read.profile, 4, *table);
    // A profile of another type is refused as a whole: the reason names its type, and no row is
    // planned. The continue comes before the count, so these files don't add to midi.
    if (plain.type != "MIDI") {
      EXPECT_EQ(plan.refusal, "The profile is for " + plain.type + ", not for MIDI");
      EXPECT_TRUE(plan.rows.empty());
      continue;
    }
    ++midi;
    ASSERT_EQ(plan.refusal, "");
    const ExpectedImport expected = ExpectImport(plain, 4, MappingTable::kCapacity);
    EXPECT_EQ(plan.counts.added, expected.added);
    EXPECT_EQ(plan.counts.already_there, expected.already_there);
    EXPECT_EQ(plan.counts.left_out, expected.left_out);
    EXPECT_EQ(plan.counts.did_not_fit, expected.did_not_fit);
    // The planned rows are turned into the test's own row type, so one comparison covers their
    // number, their order and their contents. Only channel, note, mode and name are compared;
    // whatever else a planned row holds is not checked here.
    std::vector<ExpectedRow> rows;
    for (const ImportedRow& r : plan.rows) {
      rows.push_back(ExpectedRow{r.row.channel, r.row.note, r.row.mode, r.name});
    }
    EXPECT_EQ(rows, expected.rows);
  }
  // An exact count, which also fails if the loop found no files. TheShippedMidiProfilesInOrder
  // expects the same 25, so a package with another number of MIDI profiles needs both changed.
  EXPECT_EQ(midi, 25);
}

// Figures the issue and the README quote.
TEST(ShippedProfiles, KnownFigures) {
  // The counts expected when a profile is imported into a new table. There is no field for rows
  // already there, because that count is 0 for each of these files.
  struct Figure {
    const char* file;
    int added, left_out, did_not_fit;
  };
  // The LaunchControl XL shows the table running full: of its 896 controls 500 are added and the
  // other 396 don't fit, which together make up the 896 checked below. The other three stay under
  // 500, so nothing of theirs is turned away for want of room.
  const Figure figures[] = {{"Behringer-BCR2000.qxi", 108, 0, 0},
                            {"Novation-LaunchControlXL.qxi", 500, 0, 396},
                            {"Behringer-BCF2000inMackieControlMode.qxi", 99, 8, 0},
                            {"Zoom-R16.qxi", 42, 9, 0}};
  for (const Figure& f : figures) {
    SCOPED_TRACE(f.file);
    const ProfileRead read = Read(kShippedProfiles + "/" + f.file);
    ASSERT_TRUE(read.ok) << read.fault.reason;
    auto table = std::make_unique<MappingTable>();
    const ProfileImport plan = PlanProfileImport(read.profile, 0, *table);
    EXPECT_EQ(plan.counts.added, f.added);
    EXPECT_EQ(plan.counts.already_there, 0);
    EXPECT_EQ(plan.counts.left_out, f.left_out);
    EXPECT_EQ(plan.counts.did_not_fit, f.did_not_fit);
  }
  // Read again outside the loop for its controls and channels; the loop has already asserted that
  // this file reads. The BCR2000 is the opposite case, a profile whose numbers carry no channels.
  const ProfileRead xl = Read(kShippedProfiles + "/Novation-LaunchControlXL.qxi");
  EXPECT_EQ(xl.profile.controls.size(), 896u);
  EXPECT_TRUE(xl.profile.HasChannels());
  EXPECT_FALSE(Read(kShippedProfiles + "/Behringer-BCR2000.qxi").profile.HasChannels());
}

// ---- Profiles written otherwise -----------------------------------------------------

TEST(ProfileReader, NamespacePrefixReferencesCdataAndForeignElements) {
  const ProfileRead read = Read(ProfileFixture("written-otherwise.qxi"));
  ASSERT_TRUE(read.ok) << read.fault.reason << " at " << read.fault.offset;
  const InputProfile& p = read.profile;
  // Names come back as plain text, with references already resolved: the & and the angle brackets
  // here are the characters themselves.
  EXPECT_EQ(p.manufacturer, "Fa&b <R>");
  EXPECT_EQ(p.model, "M<1> \u00e9t\u00e9");
  EXPECT_EQ(p.type, "MIDI");
  // The display name is the manufacturer, one space and the model.
  EXPECT_EQ(p.DisplayName(), "Fa&b <R> M<1> \u00e9t\u00e9");
  // The channel of another namespace is not the profile's.
  ASSERT_EQ(p.controls.size(), 3u);
  EXPECT_EQ(p.controls[0].number, 10u);
  EXPECT_EQ(p.controls[0].name, "Caf\u00e9 \u263a \"1\"");
  EXPECT_EQ(p.controls[0].type, ProfileControlType::Knob);
  EXPECT_EQ(p.controls[1].number, 11u);
  EXPECT_EQ(p.controls[1].name, "First");  // the first Name counts
  EXPECT_EQ(p.controls[2].number, 12u);
  // A control may have an empty name; that is no reason to refuse the profile.
  EXPECT_EQ(p.controls[2].name, "");
}

TEST(ProfileReader, OmniNumbersCarryTheirChannels) {
  const ProfileRead read = Read(ProfileFixture("omni.qxi"));
  ASSERT_TRUE(read.ok) << read.fault.reason;
  EXPECT_TRUE(read.profile.HasChannels());
  // What one control number decodes to: the kind of message, the channel counted from 0, and the
  // number within that kind.
  struct Decoded {
    MidiControl::Kind kind;
    int32_t channel, number;
  };
  // Channels 0 and 15 are the two ends of the MIDI range. The first two entries have the same
  // controller number, 7, and differ only by channel. The fourth is neither a note nor a
  // controller: it keeps its channel, 3, but its number is 0.
  const Decoded expected[] = {{MidiControl::ControlChange, 0, 7},
                              {MidiControl::ControlChange, 1, 7},
                              {MidiControl::Note, 2, 16},
                              {MidiControl::Other, 3, 0},
                              {MidiControl::ControlChange, 15, 127}};
  // The loop below indexes five controls, so a shorter list must stop the test here.
  ASSERT_EQ(read.profile.controls.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const MidiControl m = DecodeMidiNumber(read.profile.controls[i].number);
    EXPECT_EQ(m.kind, expected[i].kind) << i;
    EXPECT_EQ(m.channel, expected[i].channel) << i;
    EXPECT_EQ(m.number, expected[i].number) << i;
  }
}

// ---- Hostile and broken files ------------------------------------------------------------

struct RefusedCase {
  // The case in words.
  const char* what;
  const char* file;    // in fixtures/profiles/refused
  // Only the start is compared, so the reader may add details after it without the case having to
  // repeat them.
  const char* reason;  // the start of the reason
  // Says whether the fault has an offset of 0 or more. A negative offset means that no single byte
  // is to blame, as with the empty file, which has no byte to point at.
  bool at_a_byte;      // the reason names the byte
};

// GoogleTest finds this by argument-dependent lookup and prints the file's name for a failing
// case; without it the struct would be shown as raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.file; }

// One row for each file in the refused folder that is tested; a new case needs both the file and a
// row. Several cases sit right at a limit: 65536 is one past the largest Number, and U+D800 is the
// first surrogate. The root element has separate reasons for a foreign, a missing and an
// undeclared namespace, so each of these has its own row.
const RefusedCase kRefused[] = {
    {"cut off", "cut-off.qxi", "Start-end tags mismatch", true},
    {"foreign namespace", "foreign-namespace.qxi",
     "Not a QLC+ input profile: its root element is in the namespace "
     "http://www.qlcplus.org/FixtureDefinition, not in http://www.qlcplus.org/InputProfile",
     true},
    {"no namespace", "no-namespace.qxi", "Not a QLC+ input profile: its root element is in no namespace",
     true},
    {"undeclared prefix", "undeclared-prefix.qxi",
     "Not a QLC+ input profile: its root element is in an undeclared namespace", true},
    {"another root", "wrong-root.qxi", "Not an input profile: the root element is FixtureDefinition", true},
    {"internal DTD subset", "internal-subset.qxi", "A document type with an internal subset", true},
    {"unknown entity", "unknown-entity.qxi", "The entity &nbsp; is not known", true},
    {"bare ampersand", "bare-ampersand.qxi", "An & that starts no reference", true},
    {"reference to NUL", "reference-nul.qxi", "A character reference to U+0000", true},
    {"reference to a surrogate", "reference-surrogate.qxi",
     "A character reference to the surrogate U+D800", true},
    {"reference past Unicode", "reference-past-10ffff.qxi", "A character reference past U+10FFFF", true},
    {"reference to a control", "reference-control.qxi",
     "A character reference to the control character U+0001", true},
    {"reference to U+FFFE", "reference-fffe.qxi", "A character reference to the noncharacter U+FFFE", true},
    {"control byte", "bytes-control.qxi", "A control character U+001B", true},
    {"U+FFFF written out", "bytes-ffff.qxi", "A noncharacter U+FFFF", true},
    {"Latin-1 bytes", "bytes-latin1.qxi", "Text that is not UTF-8", true},
    {"UTF-16", "utf16.qxi", "Text that is not UTF-8", true},
    {"NUL byte", "nul-byte.qxi", "A NUL byte", true},
    {"declares Latin-1", "declares-latin1.qxi",
     "The file declares the encoding ISO-8859-1; a profile is UTF-8", true},
    {"Number too large", "number-too-large.qxi", "The Number \"65536\" is not a number from 0 to 65535",
     true},
    {"Number negative", "number-negative.qxi", "The Number \"-1\" is not a number from 0 to 65535", true},
    {"Number not a number", "number-not-a-number.qxi",
     "The Number \"7a\" is not a number from 0 to 65535", true},
    {"Number empty", "number-empty.qxi", "The Number \"\" is not a number from 0 to 65535", true},
    {"no Number", "no-number.qxi", "A Channel without a Number", true},
    {"two Numbers", "duplicate-attribute.qxi", "Two attributes Number in one element", true},
    {"two roots", "two-roots.qxi", "More than one root element", true},
    {"text after the root", "text-after-root.qxi", "Text outside the root element", true},
    {"declaration after a comment", "declaration-late.qxi", "The XML declaration does not come first",
     true},
    {"empty file", "empty.qxi", "No root element", false},
};

// Empty, since a case needs nothing set up. Each row runs as a test of its own, so one failing
// file doesn't hide the rest.
class RefusedProfileTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedProfileTest, IsRefusedWithItsReason) {
  const RefusedCase& c = GetParam();
  const ProfileRead read = Read(ProfileFixture(std::string("refused/") + c.file));
  EXPECT_FALSE(read.ok);
  // Searching backwards from position 0 can match only at the start, so this means "begins with":
  // any other result is npos and fails.
  EXPECT_EQ(read.fault.reason.rfind(c.reason, 0), 0u) << read.fault.reason;
  EXPECT_EQ(read.fault.offset >= 0, c.at_a_byte) << read.fault.offset;
  // A refused file hands out no controls, even where the fault comes after channels that could be
  // read.
  EXPECT_TRUE(read.profile.controls.empty());
}

// CaseName makes the readable test names; GoogleTest requires them to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Files, RefusedProfileTest, ::testing::ValuesIn(kRefused),
                         CaseName<RefusedCase>);

// A profile as QLC+ writes it, with body in place of its controls.
std::string ProfileText(const std::string& body) {
  // The document type here has no internal subset and is accepted, unlike the one in
  // internal-subset.qxi. The text must go on ending in "</InputProfile>" and a line break, because
  // the size test counts back from the end by just that length.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE InputProfile>\n"
         "<InputProfile xmlns=\"http://www.qlcplus.org/InputProfile\">\n"
         " <Manufacturer>Noteloom</Manufacturer>\n <Model>Big</Model>\n <Type>MIDI</Type>\n" +
         body + "</InputProfile>\n";
}

// The file is refused before it is read past 16 MiB, the limit of all the
// editor reads as a mapping; 16 MiB itself reads.
TEST(ProfileReader, SizeLimitIsSixteenMebibytes) {
  ScratchFolder folder;
  const std::string channel = " <Channel Number=\"1\"><Name>K</Name><Type>Knob</Type></Channel>\n";
  std::string text = ProfileText(channel);
  // The padding goes in front of the closing tag, 16 bytes from the end, as spaces between
  // elements, which change nothing in what is read. Its length is the limit less the text so far,
  // so the total comes to exactly 16 MiB, or 16777216 bytes.
  text.insert(text.size() - std::string("</InputProfile>\n").size(),
              std::string(kMaxProfileBytes - text.size(), ' '));
  ASSERT_EQ(text.size(), kMaxProfileBytes);
  WriteBytes(folder / "exactly.qxi", text);
  const ProfileRead exactly = Read(folder / "exactly.qxi");
  EXPECT_TRUE(exactly.ok) << exactly.fault.reason;
  EXPECT_EQ(exactly.profile.controls.size(), 1u);

  // One more space after the root is still well-formed XML, so size alone is the reason for the
  // refusal.
  WriteBytes(folder / "over.qxi", text + " ");
  const ProfileRead over = Read(folder / "over.qxi");
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.fault.reason, "The file is larger than 16 MiB");
  // Parsing from memory applies the same limit, but its reason also gives the size, 16777216 + 1.
  // The temporary string lives until the end of the whole expression, so the pointer stays valid
  // during the call.
  EXPECT_EQ(ParseInputProfile((text + " ").data(), text.size() + 1).fault.reason,
            "The file is larger than 16 MiB (16777217 bytes)");

  // A sparse file of a gigabyte is refused as quickly.
  const std::string huge = folder / "huge.qxi";
  // The truncate below stretches this one byte to 1 GiB, and the added part reads as NUL bytes.
  // The expected reason is the size and not a NUL byte or bad XML, so the size has to be judged
  // before the contents.
  WriteBytes(huge, "<");
  ASSERT_EQ(::truncate(huge.c_str(), 1L << 30), 0);
  EXPECT_EQ(Read(huge).fault.reason, "The file is larger than 16 MiB");
}

// 300 KiB of one element, three ways: a name that long, elements nested
// that deep (which no reader of the program may walk by recursion), and
// one element repeated until the table overflows. None trips the reader.
TEST(ProfileReader, ThreeHundredKibibytesOfOneElement) {
  // 307200 bytes, far below the 16 MiB limit, so the size check plays no part in these three
  // cases.
  const size_t kSize = 300 * 1024;
  const std::string long_name(kSize, 'x');
  std::string text =
      ProfileText(" <Channel Number=\"7\"><Name>" + long_name + "</Name><Type>Slider</Type></Channel>\n");
  ProfileRead read = ParseInputProfile(text.data(), text.size());
  ASSERT_TRUE(read.ok) << read.fault.reason;
  ASSERT_EQ(read.profile.controls.size(), 1u);
  // The name must come back whole, not cut to some fixed length.
  EXPECT_EQ(read.profile.controls[0].name, long_name);

  std::string nested;
  while (nested.size() < kSize) nested += "<Channel>";
  // "<Channel>" is 9 bytes long, so this is the number of elements opened: 34134, the first count
  // whose total reaches 307200. It must be taken before the closing tags make the string longer.
  const size_t depth = nested.size() / 9;
  for (size_t i = 0; i < depth; ++i) nested += "</Channel>";
  // The nested elements are called Channel and have no Number, which would refuse the file if they
  // stood directly under the root. Inside Creator they are passed over, and the one control found
  // is the channel after them, number 8.
  text = ProfileText(" <Creator>" + nested + "</Creator>\n <Channel Number=\"8\"><Type>Knob</Type></Channel>\n");
  read = ParseInputProfile(text.data(), text.size());
  ASSERT_TRUE(read.ok) << read.fault.reason;
  ASSERT_EQ(read.profile.controls.size(), 1u);
  EXPECT_EQ(read.profile.controls[0].number, 8u);

  std::string many;
  int controls = 0;
  while (many.size() < kSize) {
    // The modulo keeps Number within 0 to 65535 if kSize is ever raised. At this size about 5700
    // channels are written, so it doesn't come into play and the numbers are all different.
    many += " <Channel Number=\"" + std::to_string(controls % 65536) + "\"><Type>Button</Type></Channel>\n";
    ++controls;
  }
  text = ProfileText(many);
  read = ParseInputProfile(text.data(), text.size());
  ASSERT_TRUE(read.ok) << read.fault.reason;
  EXPECT_EQ(read.profile.controls.size(), static_cast<size_t>(controls));
  auto table = std::make_unique<MappingTable>();
  const ProfileImport plan = PlanProfileImport(read.profile, 0, *table);
  // As many as a new table takes, the same 500 as for the LaunchControl XL.
  EXPECT_EQ(plan.counts.added, 500);
  // Each control must land in exactly one of the four counts, so none is lost or counted twice
  // when the table runs full.
  EXPECT_EQ(plan.counts.added + plan.counts.already_there + plan.counts.left_out +
                plan.counts.did_not_fit,
            controls);
}

// The kind of file has to be settled before anything is read: /dev/zero has no end. If that order
// were lost, the test would be likely to hang instead of failing. The reason for the missing file
// is the system's own error text.
TEST(ProfileReader, FoldersAndOtherFilesAreRefusedUnread) {
  ScratchFolder folder;
  EXPECT_EQ(Read(folder.path()).fault.reason, "Is a folder, not a file");
  EXPECT_EQ(Read("/dev/null").fault.reason, "Not a regular file");
  EXPECT_EQ(Read("/dev/zero").fault.reason, "Not a regular file");
  // Opening a FIFO for reading would wait for a writer.
  ASSERT_EQ(::mkfifo((folder / "fifo.qxi").c_str(), 0600), 0);
  EXPECT_EQ(Read(folder / "fifo.qxi").fault.reason, "Not a regular file");
  EXPECT_EQ(Read(folder / "missing.qxi").fault.reason, "No such file or directory");
}

// ---- The list of profiles ---------------------------------------------------------------

std::string ProfileFile(const std::string& manufacturer, const std::string& model,
                        const std::string& type) {
  // The arguments go into the XML as they are, so they must not contain & or <. The single channel
  // makes it a complete profile with one control.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE InputProfile>\n"
         "<InputProfile xmlns=\"http://www.qlcplus.org/InputProfile\">\n <Manufacturer>" +
         manufacturer + "</Manufacturer>\n <Model>" + model + "</Model>\n <Type>" + type +
         "</Type>\n <Channel Number=\"1\"><Type>Button</Type></Channel>\n</InputProfile>\n";
}

// The two parts of a list entry that the tests compare. The stream operator below lets GoogleTest
// print them when a comparison fails.
struct Listed {
  std::string name, path;
  bool operator==(const Listed& o) const { return name == o.name && path == o.path; }
};
std::ostream& operator<<(std::ostream& out, const Listed& l) { return out << l.name << " = " << l.path; }

// Keeps the order ListMidiProfiles returns, so comparing the result checks the sorting too.
std::vector<Listed> List(const std::vector<std::string>& folders) {
  std::vector<Listed> listed;
  for (const ProfileEntry& e : ListMidiProfiles(folders)) listed.push_back({e.name, e.path});
  return listed;
}

// Both folders hold a file called Shadowed.qxi, and only the user's is listed. A file hides
// another by its file name, not by the manufacturer and model inside it.
TEST(ProfileList, UsersOwnShadowsTheSystemsNonMidiAndBrokenOnesAreNotListed) {
  ScratchFolder system, user;
  WriteBytes(system / "Akai-One.qxi", ProfileFile("Akai", "One", "MIDI"));
  WriteBytes(system / "Shadowed.qxi", ProfileFile("Old", "System", "MIDI"));
  WriteBytes(system / "Broken-By-User.qxi", ProfileFile("Fine", "In System", "MIDI"));
  WriteBytes(system / "Touch.qxi", ProfileFile("Touch", "OSC", "OSC"));
  // The first 120 bytes end inside the root's start tag, so this is not well-formed XML and the
  // file is left out.
  WriteBytes(system / "broken.qxi", ProfileFile("Broken", "One", "MIDI").substr(0, 120));
  // A good profile in all but its extension, which alone keeps it off the list.
  WriteBytes(system / "notes.txt", ProfileFile("Not", "A Profile File", "MIDI"));
  WriteBytes(system / "zeta.qxi", ProfileFile("zeta", "lower case", "MIDI"));
  // With neither manufacturer nor model, the entry is named after its file without the extension.
  WriteBytes(system / "nameless.qxi", ProfileFile("", "", "MIDI"));
  WriteBytes(user / "Shadowed.qxi", ProfileFile("New", "Own", "MIDI"));
  // The user's file can't be read, yet it still hides the system's good one of the same name:
  // "Fine In System" is missing from the expected list.
  WriteBytes(user / "Broken-By-User.qxi", "<InputProfile");
  WriteBytes(user / "Mine.qxi", ProfileFile("Behringer", "Mine", "MIDI"));
  // A folder is not listed, even when its name ends in .qxi.
  ASSERT_EQ(::mkdir((user / "folder.qxi").c_str(), 0755), 0);
  // Two files that read the same are told apart.
  WriteBytes(user / "Twin-A.qxi", ProfileFile("Twin", "Controller", "MIDI"));
  WriteBytes(user / "Twin-B.qxi", ProfileFile("Twin", "Controller", "MIDI"));

  // Sorted without regard to case: "nameless" stands before "New Own", where a comparison by bytes
  // would put it after the Twins. Each twin gets its file name in brackets, while names that occur
  // once stay as they are.
  const std::vector<Listed> expected = {
      {"Akai One", system / "Akai-One.qxi"},
      {"Behringer Mine", user / "Mine.qxi"},
      {"nameless", system / "nameless.qxi"},
      {"New Own", user / "Shadowed.qxi"},
      {"Twin Controller (Twin-A.qxi)", user / "Twin-A.qxi"},
      {"Twin Controller (Twin-B.qxi)", user / "Twin-B.qxi"},
      {"zeta lower case", system / "zeta.qxi"},
  };
  // The later folder wins over the earlier, so the system's comes first; a folder that doesn't
  // exist adds nothing and is no error. The system folder alone gives 5 of its 8 files, without
  // the OSC profile, the broken one and the text file.
  EXPECT_EQ(List({system.path(), user.path(), user / "missing"}), expected);
  // Without the user's folder, the system's own are there.
  EXPECT_EQ(List({system.path()}).size(), 5u);
}

TEST(ProfileList, TheShippedMidiProfilesInOrder) {
  const std::vector<Listed> listed = List({kShippedProfiles});
  ASSERT_EQ(listed.size(), 25u);
  EXPECT_EQ(listed.front().name, "Akai APC Mini");
  EXPECT_EQ(listed.back().name, "Zoom R16");
  // Compares neighbours, starting at the second entry. The comparison is strict, so two names that
  // differ only in case, or not at all, fail as well.
  for (size_t i = 1; i < listed.size(); ++i) {
    EXPECT_LT(wxString::FromUTF8(listed[i - 1].name.c_str()).CmpNoCase(wxString::FromUTF8(listed[i].name.c_str())),
              0);
  }
  for (const Listed& l : listed) EXPECT_EQ(l.name.find("OSC"), std::string::npos) << l.name;
}

// The system's folder comes first and the user's second, the order in which ListMidiProfiles lets
// the user's files win.
TEST(ProfileList, QlcFoldersOfThisSystem) {
  const std::vector<std::string> folders = platform::InputProfileFolders();
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0], "/usr/share/qlcplus/inputprofiles");
  const std::string end = "/.qlcplus/inputprofiles";
  // The length is checked first because the subtraction would wrap around for a path shorter than
  // the ending. It must be strictly longer, so the bare ending with no home folder in front of it
  // fails.
  EXPECT_TRUE(folders[1].size() > end.size() && folders[1].compare(folders[1].size() - end.size(), end.size(), end) == 0)
      << folders[1];
}

}  // namespace
