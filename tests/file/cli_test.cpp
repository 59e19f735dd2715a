// noteloom-cli as a user runs it: exit status, standard output and error.

#include "cli_test_support.h"
#include "file/profile_import.h"
#include "file_test_support.h"
#include "profile_test_support.h"
#include "session/texts.h"

#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#ifndef NOTELOOM_CLI
#error "NOTELOOM_CLI must name the noteloom-cli program"
#endif

namespace {


TEST(Cli, HelpAndVersion) {
  const CliResult help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  // The help opens with the same usage line that the usage errors show, so both are checked
  // against one constant.
  EXPECT_EQ(help.out.rfind(kUsageLine, 0), 0u) << help.out;
  EXPECT_NE(help.out.find("normalize IN OUT"), std::string::npos);
  EXPECT_EQ(help.err, "");

  EXPECT_EQ(RunCli({"-h"}).out, help.out);

  const CliResult version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  // The whole line is compared, so this text has to change together with the program's version.
  EXPECT_EQ(version.out, "noteloom-cli 2.0.1\n");
  EXPECT_EQ(version.err, "");
}

// The parameter is the argument list of one run. The suite is instantiated twice, for the general
// commands here and for import further down, and both go through the same checks.
class UsageErrors : public ::testing::TestWithParam<std::vector<std::string>> {};

// Standard output must stay empty, so that a script reading it never takes a complaint for a
// result.
TEST_P(UsageErrors, GoToStandardErrorWithStatus2) {
  const CliResult r = RunCli(GetParam());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("noteloom-cli: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(kUsageLine), std::string::npos) << r.err;
}

// The empty list is a run without arguments. The test creates none of the files named, and still
// expects 2 and not the 1 of a file that fails to load: the arguments are judged first. The option
// --drop-extra is known to normalize, but check must refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrors,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"frobnicate"},
                      std::vector<std::string>{"--frobnicate"}, std::vector<std::string>{"check"},
                      std::vector<std::string>{"check", "--quiet", "x.vtmidi"},
                      std::vector<std::string>{"list"}, std::vector<std::string>{"list", "a", "b"},
                      std::vector<std::string>{"normalize", "a"},
                      std::vector<std::string>{"normalize", "a", "b", "c"},
                      std::vector<std::string>{"check", "--drop-extra", "x.vtmidi"},
                      std::vector<std::string>{"--help", "extra"},
                      std::vector<std::string>{"--version", "extra"}));

TEST(Cli, CheckCountsRowsPerKindAndDroppedRows) {
  ScratchFolder folder;
  std::string body;
  // 520 rows are 20 more than the table holds. The notes start again at 0 after 127, so many rows
  // are alike, and they are still counted one by one.
  for (int i = 0; i < 520; ++i) body += "<BUTTON note=\"" + std::to_string(i % 128) + "\"/>";
  WriteBytes(folder / "many.vtmidi", "<MIDIMAP><BUTTONS>" + body + "</BUTTONS></MIDIMAP>");

  const CliResult r =
      RunCli({"check", FixturePath("example.vtmidi"), folder / "many.vtmidi",
              FixturePath("empty.vtmidi")});
  // Dropped rows are reported in the counts but do not make the check fail.
  EXPECT_EQ(r.status, 0);
  // The lines follow the order of the arguments, and a count of one takes the singular: "1
  // encoder" but "0 encoders".
  EXPECT_EQ(r.out, FixturePath("example.vtmidi") + ": 2 buttons, 2 faders, 1 encoder, 0 dropped\n" +
                       folder / "many.vtmidi" + ": 500 buttons, 0 faders, 0 encoders, 20 dropped\n" +
                       FixturePath("empty.vtmidi") + ": 0 buttons, 0 faders, 0 encoders, 0 dropped\n");
  EXPECT_EQ(r.err, "");
}

TEST(Cli, CheckReportsEveryBadFileAndGoesOn) {
  ScratchFolder folder;
  // The two opening lines take 10 bytes each, so the wrong end tag begins at offset 20 and its
  // name, after "</", at 22. That is the offset in the message below; changing this text moves it.
  WriteBytes(folder / "bad.vtmidi", "<MIDIMAP>\n<BUTTONS>\n</MIDIMAP>");
  const CliResult r = RunCli({"check", folder / "bad.vtmidi", FixturePath("example.vtmidi"),
                              folder / "missing.vtmidi"});
  // One bad file is enough for status 1, although the good file between the two bad ones is still
  // checked and reported.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, FixturePath("example.vtmidi") + ": 2 buttons, 2 faders, 1 encoder, 0 dropped\n");
  EXPECT_EQ(r.err, folder / "bad.vtmidi" + ": " + kLoadErrorText +
                       " (Start-end tags mismatch, at offset 22)\n" + folder / "missing.vtmidi" +
                       ": " + kLoadErrorText + " (No such file or directory)\n");
}

TEST(Cli, CheckNamesARootOtherThanMidimapButAcceptsTheFile) {
  ScratchFolder folder;
  WriteBytes(folder / "foo.vtmidi", "<FOO><BUTTONS/></FOO>");
  const CliResult r = RunCli({"check", folder / "foo.vtmidi", FixturePath("example.vtmidi")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, folder / "foo.vtmidi" + ": 0 buttons, 0 faders, 0 encoders, 0 dropped\n" +
                       FixturePath("example.vtmidi") + ": 2 buttons, 2 faders, 1 encoder, 0 dropped\n");
  // The remark about the root goes to standard error while the counts stay on standard output, and
  // the status remains 0: it is a warning and not a failure.
  EXPECT_EQ(r.err, folder / "foo.vtmidi" + ": The file's root element is FOO, not MIDIMAP.\n");
}

TEST(Cli, TextThatIsNotUnicodeFailsCheckAndNormalizeWritesNothing) {
  ScratchFolder folder;
  // Three files with character references and one with raw bytes. A new fixture of this sort has
  // to be added to this list by hand to be tested.
  const std::string refused[] = {"reference-past-10ffff.vtmidi", "reference-surrogate.vtmidi",
                                 "reference-nul.vtmidi", "bytes-e9.vtmidi"};
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    const std::string path = FixturePath("refused/" + name);
    const CliResult check = RunCli({"check", path});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "");
    EXPECT_EQ(check.err.rfind(path + ": " + kLoadErrorText + " (", 0), 0u) << check.err;
    // The message must name the attribute and a position; the number itself is left open, as it
    // differs with the fixture.
    EXPECT_NE(check.err.find(" in attribute action, at offset "), std::string::npos) << check.err;

    const CliResult normalize = RunCli({"normalize", path, folder / "out"});
    EXPECT_EQ(normalize.status, 1);
    // Both commands must refuse the file with the very same words.
    EXPECT_EQ(normalize.err, check.err);
    // An empty folder shows that neither the output nor a temporary file was left behind.
    EXPECT_TRUE(folder.Entries().empty());
  }
}

// A copy of noteloom-cli that any user may run, in a folder of its own.
class CliAsNobody : public ::testing::Test {
 protected:
  // A skip or a failed assertion here keeps the test body from running, so the tests may count on
  // cli_ being in place. Changing to another user takes root, hence the first check.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    if (!Exists("/usr/sbin/runuser") && !Exists("/sbin/runuser")) GTEST_SKIP() << "no runuser";
    // The user nobody has to pass through this folder to reach the program and the test's files.
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
    cli_ = folder_ / "noteloom-cli";
    // Only the bytes are copied, so the permission to execute is given separately afterwards.
    WriteBytes(cli_, ReadAll(NOTELOOM_CLI));
    ASSERT_EQ(::chmod(cli_.c_str(), 0755), 0);
  }

  // noteloom-cli run by the user nobody, straight from runuser: no shell.
  CliResult Run(const std::vector<std::string>& args) {
    // The "--" ends runuser's own options; what follows is the program and its arguments, even
    // where one begins with a dash.
    std::vector<std::string> all = {"-u", "nobody", "--", cli_};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(Exists("/usr/sbin/runuser") ? "/usr/sbin/runuser" : "/sbin/runuser", all);
  }

  ScratchFolder folder_;
  std::string cli_;
};

TEST_F(CliAsNobody, FilesTheUserMayNotReadAreReportedWithTheSystemsReason) {
  // Root's file that only root may read, and one in a folder only root may enter.
  const std::string secret = folder_ / "secret.vtmidi";
  WriteBytes(secret, ReadAll(FixturePath("example.vtmidi")));
  // Only the owner, root, may read it now. The mode is opened up again at the end of the test.
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((folder_ / "closed").c_str(), 0700), 0);
  // Here it is the folder that refuses: without the right to pass through it, the mode of the file
  // inside does not matter.
  const std::string hidden = folder_ / "closed/show.vtmidi";
  WriteBytes(hidden, ReadAll(FixturePath("example.vtmidi")));
  // Never created. It lies in a folder that nobody may enter, so the reason must be that it is
  // missing and not a lack of permission.
  const std::string missing = folder_ / "missing.vtmidi";

  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {{secret, "Permission denied"},
                        {hidden, "Permission denied"},
                        {missing, "No such file or directory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    for (const char* command : {"check", "list"}) {
      const CliResult r = Run({command, c.path});
      EXPECT_EQ(r.status, 1) << command;
      EXPECT_EQ(r.out, "") << command;
      // The whole of standard error is compared, so any additional message would fail the test as
      // well.
      EXPECT_EQ(r.err, c.path + ": " + kLoadErrorText + " (" + c.reason + ")\n") << command;
    }
  }
  // The same file, readable, is fine for that user: the reason was the
  // permission, nothing else.
  ASSERT_EQ(::chmod(secret.c_str(), 0644), 0);
  const CliResult readable = Run({"check", secret});
  EXPECT_EQ(readable.status, 0) << readable.err;
  EXPECT_EQ(readable.out, secret + ": 2 buttons, 2 faders, 1 encoder, 0 dropped\n");
}

TEST(Cli, CheckTakesFileNamesBehindDoubleDash) {
  ScratchFolder folder;
  WriteBytes(folder / "-dash.vtmidi", "<MIDIMAP/>");
  const CliResult r = RunCli({"check", "--", folder / "-dash.vtmidi"});
  // Status 0 also shows that "--" was not itself taken for a file to check, since a missing file
  // would give 1.
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Cli, ListShowsTheRowsAsTheGridDoes) {
  const CliResult r = RunCli({"list", FixturePath("messy.vtmidi")});
  EXPECT_EQ(r.status, 0) << r.err;
  // The whole output is compared, blanks included. Each column is as wide as its widest cell or
  // heading plus two blanks: "ENCODER" has 7 letters, so the second column starts after 9.
  EXPECT_EQ(r.out,
            "Type     Note  Action to execute  Control\n"
            "BUTTON   0/36  BUTTON_GO 1        Note 36\n"
            "BUTTON   0/40  BUTTON_FLASH 2     CC 40\n"
            "FADER    1/07  FADER_MASTER       CC 7\n"
            "FADER    1/08  FADER_PLAYBACK_3   CC 8\n"
            "ENCODER  2/10  BUTTON_PAGEUP      CC 10 \xE2\x86\x91\n");
  EXPECT_EQ(r.err, "");
}

TEST(Cli, ListAlignsWideKeysAndKeepsUtf8) {
  ScratchFolder folder;
  // The rows stand in the file with the higher key first and are listed the other way round. The
  // second button has no octave, which shows as 0, and an empty action, which leaves its column
  // blank.
  WriteBytes(folder / "w.vtmidi",
             "<M><BUTTONS><BUTTON octave=\"12\" note=\"127\" action=\"GO \xc3\xbc\"/>"
             "<BUTTON note=\"1\" action=\"\"/></BUTTONS></M>");
  const CliResult r = RunCli({"list", folder / "w.vtmidi"});
  EXPECT_EQ(r.status, 0);
  // Widths count characters and not bytes: the last letter of the action takes two bytes, but the
  // cell counts as 4 wide and gets 15 blanks to reach the 19 of its column.
  EXPECT_EQ(r.out,
            "Type    Note    Action to execute  Control\n"
            "BUTTON  0/01                       Note 1\n"
            "BUTTON  12/127  GO \xc3\xbc               Note 127\n");
}

TEST(Cli, ListOfABadFileFails) {
  ScratchFolder folder;
  // A file of no bytes at all, which is an error and not an empty table.
  WriteBytes(folder / "bad.vtmidi", "");
  const CliResult r = RunCli({"list", folder / "bad.vtmidi"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, folder / "bad.vtmidi" + ": " + kLoadErrorText +
                       " (No document element found)\n");
}

TEST(Cli, NormalizeWritesWhatSaveWritesUnderTheCompletedName) {
  ScratchFolder folder;
  const CliResult r = RunCli({"normalize", FixturePath("messy.vtmidi"), folder / "clean"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The name printed is the completed one, so a script can learn where the file went.
  EXPECT_EQ(r.out, folder / "clean.vtmidi" + "\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"clean.vtmidi"});
  // The messy fixture holds the same rows as the example one, so its normalized form must equal
  // that file byte for byte.
  EXPECT_EQ(ReadAll(folder / "clean.vtmidi"), ReadAll(FixturePath("example.vtmidi")));

  // A name with the extension is used as it is; the result is a fixed point.
  const CliResult again = RunCli({"normalize", folder / "clean.vtmidi", folder / "clean.vtmidi"});
  EXPECT_EQ(again.status, 0) << again.err;
  // Input and output were the same file in this run, so the contents must have been read in full
  // before the file was replaced.
  EXPECT_EQ(ReadAll(folder / "clean.vtmidi"), ReadAll(FixturePath("example.vtmidi")));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"clean.vtmidi"});
}

// A write past the user's file size limit (ulimit -f) once ended the
// program with SIGXFSZ: now it fails the save with its reason, and neither
// the target nor a temporary file is left changed.
TEST(Cli, ASavePastTheFileSizeLimitFailsWithItsReason) {
  ScratchFolder folder;
  std::string body;
  // The octave goes up after 128 notes, which keeps all 500 keys distinct. Row 300 has note 44,
  // octave 2 and BUTTON_GO 1.
  for (int i = 0; i < 500; ++i) {
    body += "<BUTTON action=\"BUTTON_GO " + std::to_string(i % 20 + 1) + "\" note=\"" +
            std::to_string(i % 128) + "\" octave=\"" + std::to_string(i / 128) + "\"/>";
  }
  const std::string big = folder / "big.vtmidi";
  const std::string text = "<MIDIMAP><BUTTONS>" + body + "</BUTTONS></MIDIMAP>";
  WriteBytes(big, text);
  constexpr rlim_t kLimit = 8 * 1024;  // ulimit -f 8; the normalized file is 45 KB
  // Guards the test itself: with a text below the limit, the save onto the same file would not
  // have to run into it.
  ASSERT_GT(text.size(), kLimit);
  // Once to a new name and once over the input itself, where a failed save could destroy the only
  // copy.
  for (const std::string& out : {folder / "new", big}) {
    SCOPED_TRACE(out);
    // The limit is handed to this run alone; the test wrote the large input without it.
    const CliResult r = RunCli({"normalize", big, out}, kLimit);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string(kSaveErrorText) + " ("), std::string::npos) << r.err;
    // The reason is taken from the system's own text for EFBIG, so its wording is not fixed here.
    EXPECT_NE(r.err.find(std::strerror(EFBIG)), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(big), text);
    // Neither new.vtmidi nor a temporary file may remain, even one written in part.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"big.vtmidi"});
  }
}

TEST(Cli, NormalizeRefusesToDropRowsUnlessAskedTo) {
  ScratchFolder folder;
  std::string body;
  // 600 rows with distinct keys, the last with note 87 in octave 4. They exceed the table by 100,
  // the number the refusal has to give.
  for (int i = 0; i < 600; ++i) {
    body += "<BUTTON note=\"" + std::to_string(i % 128) + "\" octave=\"" +
            std::to_string(i / 128) + "\"/>";
  }
  const std::string big = folder / "big.vtmidi";
  WriteBytes(big, "<MIDIMAP><BUTTONS>" + body + "</BUTTONS></MIDIMAP>");

  // Output onto the input is the case with most to lose: the 100 rows past the table would be gone
  // from the only file.
  const CliResult refused = RunCli({"normalize", big, big});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, big + ": the file holds 600 rows; the table keeps the first 500 and "
                               "would drop the other 100. Nothing was written (--drop-extra "
                               "writes the first 500).\n");
  EXPECT_EQ(ReadAll(big), "<MIDIMAP><BUTTONS>" + body + "</BUTTONS></MIDIMAP>");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"big.vtmidi"});

  const CliResult dropped = RunCli({"normalize", "--drop-extra", big, folder / "first"});
  EXPECT_EQ(dropped.status, 0) << dropped.err;
  // The written file is read back: it holds exactly the 500 kept rows, so nothing is dropped any
  // more.
  const CliResult check = RunCli({"check", folder / "first.vtmidi"});
  EXPECT_EQ(check.out, folder / "first.vtmidi" + ": 500 buttons, 0 faders, 0 encoders, 0 dropped\n");
}

TEST(Cli, NormalizeOfABadFileWritesNothing) {
  ScratchFolder folder;
  WriteBytes(folder / "bad.vtmidi", "not xml at all");
  // The output exists beforehand, so a program that opened it for writing before loading the input
  // would be found out by its lost contents.
  WriteBytes(folder / "out.vtmidi", "existing output\n");
  const CliResult r = RunCli({"normalize", folder / "bad.vtmidi", folder / "out.vtmidi"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(kLoadErrorText), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(folder / "out.vtmidi"), "existing output\n");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"bad.vtmidi", "out.vtmidi"}));
}

TEST(Cli, NormalizeIntoAMissingFolderFails) {
  ScratchFolder folder;
  const CliResult r = RunCli({"normalize", FixturePath("example.vtmidi"), folder / "no/out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // The message names the file with its extension completed, although the argument was given
  // without it.
  EXPECT_EQ(r.err.rfind(folder / "no/out.vtmidi: " + kSaveErrorText + " (", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
  // The missing folder is not created on the way.
  EXPECT_TRUE(folder.Entries().empty());
}

TEST(Cli, OutputThatCannotBeWrittenIsAFailure) {
  if (!Exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const pid_t pid = ::fork();
  // The child puts the device, on which every write fails for lack of space, in place of its
  // standard output and then becomes the program. Should execl fail, it leaves with 127, which the
  // check for 1 below tells apart.
  if (pid == 0) {
    const int full = ::open("/dev/full", O_WRONLY);
    ::dup2(full, 1);
    const std::string cli = NOTELOOM_CLI, file = FixturePath("example.vtmidi");
    ::execl(cli.c_str(), cli.c_str(), "list", file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // WEXITSTATUS means something only after a normal exit, so an end by a signal has to stop the
  // test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// ---- import ---------------------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    CliImport, UsageErrors,
    ::testing::Values(std::vector<std::string>{"import"}, std::vector<std::string>{"import", "a"},
                      std::vector<std::string>{"import", "a", "b", "c"},
                      std::vector<std::string>{"import", "--channel"},
                      std::vector<std::string>{"import", "--channel", "0", "a", "b"},
                      std::vector<std::string>{"import", "--channel", "17", "a", "b"},
                      std::vector<std::string>{"import", "--channel", "x", "a", "b"},
                      std::vector<std::string>{"import", "--channel=", "a", "b"},
                      std::vector<std::string>{"import", "--channel", "-1", "a", "b"},
                      std::vector<std::string>{"import", "--channel", "1", "--channel", "2", "a", "b"},
                      std::vector<std::string>{"import", "--drop-extra", "a", "b"},
                      std::vector<std::string>{"normalize", "--channel", "1", "a", "b"}));

// The rows of a written file, as keys, in table order.
std::vector<ExpectedRow> KeysOfFile(const std::string& path) {
  auto table = std::make_unique<MappingTable>();
  EXPECT_TRUE(LoadInto(path, *table).ok) << path;
  std::vector<ExpectedRow> keys;
  for (int i = 0; i < table->UsedCount(); ++i) {
    const MappingSlot& s = (*table)[i];
    // The mode is asked first: a slot in Fader mode must hold the fader default whatever its kind.
    // Of the rest, encoders have one default for up and one for down, and all others have the
    // button's.
    const char* defaults = s.mode == MessageMode::Fader ? kDefaultFaderAction
                              : s.kind == ControlKind::Encoder
                                  ? (s.up_only ? kDefaultEncoderUpAction : kDefaultEncoderDownAction)
                                  : kDefaultButtonAction;
    // An import gives keys but binds nothing, so any other action in the file is an error.
    EXPECT_EQ(s.action, defaults);
    // The name stays empty because expected rows have theirs cleared by SortedKeys; the two lists
    // can then be compared directly.
    keys.push_back({s.channel, s.note, s.mode, ""});
  }
  return keys;
}

// Takes a copy, so the caller's rows keep their names and order. Sorting goes by channel, then
// note, then mode: channel 0 note 12 comes before channel 1 note 7. The result must match the
// order in which KeysOfFile finds the rows in the table.
std::vector<ExpectedRow> SortedKeys(std::vector<ExpectedRow> rows) {
  for (ExpectedRow& r : rows) r.name.clear();
  std::sort(rows.begin(), rows.end(), [](const ExpectedRow& a, const ExpectedRow& b) {
    return std::tie(a.channel, a.note, a.mode) < std::tie(b.channel, b.note, b.mode);
  });
  return rows;
}

// Builds the counts as the program prints them, without the file name before or the line end
// after. Only the first has a singular: "1 row added" but "9 rows added". The text is compared
// whole, so it has to follow any change in the program's wording.
std::string CountsLine(const ExpectedImport& e) {
  return std::to_string(e.added) + (e.added == 1 ? " row" : " rows") + " added, " +
         std::to_string(e.already_there) + " already there, " + std::to_string(e.left_out) +
         " left out (not a note or control change), " + std::to_string(e.did_not_fit) + " did not fit";
}

// Every profile that QLC+ ships, with and without --channel: the file
// holds the rows the rules give (worked out by the test from the XML), and
// the counts are printed after its name.
TEST(CliImport, EveryShippedProfile) {
  const std::vector<std::string> files = QxiFiles(kShippedProfiles);
  // Without a lower bound, an empty or wrong folder would let the loop run zero times and the test
  // pass.
  ASSERT_GE(files.size(), 25u);
  ScratchFolder folder;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const PlainProfile plain = ReadPlainProfile(path);
    bool has_channels = false;
    // One control numbered 4096 or higher is enough to treat the profile as one that names its
    // channels itself; the expectations below branch on this.
    for (const PlainControl& c : plain.controls) has_channels = has_channels || c.number >= 4096;
    const std::string out = folder / "out";
    // One output is named without the extension and the other with it, so the two runs write
    // out.vtmidi and out2.vtmidi.
    const CliResult with = RunCli({"import", "--channel", "16", path, out});
    const CliResult without = RunCli({"import", path, out + "2.vtmidi"});
    if (plain.type != "MIDI") {
      const std::string err =
          path + ": " + kImportErrorText + " (The profile is for " + plain.type + ", not for MIDI)\n";
      // The kind of profile is judged before the missing channel: even the run without --channel
      // gives 1 and this reason, not the usage error 2.
      for (const CliResult& r : {with, without}) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, err);
      }
      // This holds in any round because a round that writes files removes both of them at its end.
      EXPECT_TRUE(folder.Entries().empty());
      continue;
    }
    // The 16 given on the command line is 15 here, since rows count channels from 0.
    const ExpectedImport expected = ExpectImport(plain, 15, MappingTable::kCapacity);
    EXPECT_EQ(with.status, 0) << with.err;
    EXPECT_EQ(with.out, out + ".vtmidi: " + CountsLine(expected) + "\n");
    // A profile over several channels that does not fit names them.
    const std::string too_big =
        has_channels && expected.did_not_fit > 0
            ? path + ": the controls do not all fit in the table; the first that fit are imported. "
                     "The profile's channels: "
            : "";
    // Three cases for the run with --channel. If all fits, a profile with channels of its own
    // draws the remark that the option is not used, and any other draws nothing. If too much is
    // left over, the warning is searched for in parts, because the list of channels between them
    // is not worked out here.
    if (too_big.empty()) {
      EXPECT_EQ(with.err, has_channels ? path + ": the profile names the channel of each control; "
                                                "--channel is not used\n"
                                         : "");
    } else {
      EXPECT_NE(with.err.find(too_big), std::string::npos) << with.err;
      EXPECT_NE(with.err.find("; --only-channel N imports one\n"), std::string::npos) << with.err;
    }
    EXPECT_EQ(KeysOfFile(out + ".vtmidi"), SortedKeys(expected.rows));
    if (has_channels) {
      EXPECT_EQ(without.status, 0) << without.err;
      // With an empty too_big this is true of any text, which is why the next check asks for
      // silence in that case.
      EXPECT_EQ(without.err.rfind(too_big, 0), 0u) << without.err;
      if (too_big.empty()) {
        EXPECT_EQ(without.err, "");
      }
      // Equal bytes show that --channel 16 had no effect on a profile that names its own channels.
      EXPECT_EQ(ReadAll(out + "2.vtmidi"), ReadAll(out + ".vtmidi"));
    } else {
      // Without a channel from either side there is nothing to write, and this counts as a usage
      // error: 2 and not 1.
      EXPECT_EQ(without.status, 2);
      EXPECT_EQ(without.out, "");
      EXPECT_EQ(without.err.rfind("noteloom-cli: " + path +
                                      " names no MIDI channel: give the controller's with --channel N "
                                      "(1 to 16)\n",
                                  0),
                0u)
          << without.err;
      EXPECT_FALSE(Exists(out + "2.vtmidi"));
    }
    ::unlink((out + ".vtmidi").c_str());
    ::unlink((out + "2.vtmidi").c_str());
  }
}

// The Launch Control XL's sixteen templates: --only-channel, counted as
// --channel counts, takes one of them, and all of its controls fit; the
// others are counted. Without it the first channels fill the table, and
// standard error names every channel.
TEST(CliImport, OnlyChannelTakesOneTemplateOfAProfileTooBigForTheTable) {
  const std::string profile = std::string(kShippedProfiles) + "/Novation-LaunchControlXL.qxi";
  // The profile comes with another program, so its absence skips the test and does not fail it.
  if (!Exists(profile)) GTEST_SKIP() << profile;
  ScratchFolder folder;
  const CliResult one = RunCli({"import", "--only-channel", "9", profile, folder / "nine"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.err, "");
  EXPECT_NE(one.out.find(" 0 did not fit, "), std::string::npos) << one.out;
  EXPECT_NE(one.out.find(" on other channels\n"), std::string::npos) << one.out;
  const std::vector<ExpectedRow> rows = KeysOfFile(folder / "nine.vtmidi");
  EXPECT_FALSE(rows.empty());
  // Channel 9 on the command line is 8 in the rows. The check for an empty list before this
  // matters, since the loop would pass with no rows at all.
  for (const ExpectedRow& row : rows) EXPECT_EQ(row.channel, 8);

  const CliResult all = RunCli({"import", profile, folder / "all"});
  ASSERT_EQ(all.status, 0) << all.err;
  // Only the first and the last channel are looked for, which shows that the list goes on past the
  // channels that fitted.
  EXPECT_NE(all.err.find("The profile's channels: 1 ("), std::string::npos) << all.err;
  EXPECT_NE(all.err.find(", 16 ("), std::string::npos) << all.err;
  // The table is filled to its last slot, and the run still ends with status 0.
  EXPECT_EQ(KeysOfFile(folder / "all.vtmidi").size(), static_cast<size_t>(MappingTable::kCapacity));

  // The values just below and just above the range of 1 to 16, and one that is no number.
  for (const char* wrong : {"0", "17", "x"}) {
    const CliResult r = RunCli({"import", "--only-channel", wrong, profile, folder / "bad"});
    EXPECT_EQ(r.status, 2) << wrong;
    EXPECT_FALSE(Exists(folder / "bad.vtmidi"));
  }
}

// The manual's channel 1 is the file's 0; OUT is named as normalize names
// it.
TEST(CliImport, ChannelCountsFromOneAndOutIsNamedAsNormalizeNamesIt) {
  ScratchFolder folder;
  const std::string profile = ProfileFixture("buttons-faders-pads.qxi");
  // Both ends of the range, and a leading zero, which must not change the number: "03" is channel
  // 3, stored as 2.
  for (const auto& [given, channel] : {std::pair<const char*, int32_t>{"1", 0}, {"16", 15}, {"03", 2}}) {
    const std::string out = folder / (std::string("ch") + given + ".vtmidi");
    // The form with an equals sign is used here, and the one with a separate argument further
    // down.
    const CliResult r = RunCli({"import", std::string("--channel=") + given, profile, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, out + ": 9 rows added, 0 already there, 0 left out (not a note or control change), "
                           "0 did not fit\n");
    for (const ExpectedRow& row : KeysOfFile(out)) EXPECT_EQ(row.channel, channel) << given;
  }
  // The "--" ends the options, so the two names after it are taken as the profile and the output.
  const CliResult r = RunCli({"import", "--channel", "2", "--", profile, folder / "-named"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Exists(folder / "-named.vtmidi"));
}

// A refused profile writes nothing and leaves OUT as it was.
class CliImportRefusedTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CliImportRefusedTest, ExitsOneWithTheReasonAndWritesNothing) {
  ScratchFolder folder;
  const std::string path = ProfileFixture("refused/" + GetParam());
  WriteBytes(folder / "out.vtmidi", "existing output\n");
  // The reason is fetched from the same reader, so the test checks that the program passes it on
  // and does not fix the words. The assertion stops a fixture that has become readable from being
  // compared with a reason it does not have.
  const ProfileRead read = ReadInputProfile(path);
  ASSERT_FALSE(read.ok);
  // The name is completed to out.vtmidi, the file written above, so an import that touched its
  // output would show in the last check.
  const CliResult r = RunCli({"import", "--channel", "1", path, folder / "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, path + ": " + kImportErrorText + " (" + ProfileRefusalReason(read) + ")\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.vtmidi"});
  EXPECT_EQ(ReadAll(folder / "out.vtmidi"), "existing output\n");
}

// The function is called on the spot, when the tests are registered, and lists the folder. A
// profile added there becomes a case without any change here.
INSTANTIATE_TEST_SUITE_P(Fixtures, CliImportRefusedTest, ::testing::ValuesIn([] {
                           std::vector<std::string> names;
                           for (const std::string& path : QxiFiles(ProfileFixture("refused"))) {
                             // Keeps what follows the last slash; the test puts the folder in
                             // front again.
                             names.push_back(path.substr(path.rfind('/') + 1));
                           }
                           return names;
                         }()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // GoogleTest takes only letters, digits and underscores in these names
                           // and wants them unique. The last four characters, ".qxi", are cut off
                           // and other signs left out: "no-root.qxi" becomes "noroot". Two files
                           // that differ only in such signs would clash.
                           std::string name;
                           for (const char c : info.param.substr(0, info.param.size() - 4)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

TEST(CliImport, OtherRefusalsWriteNothing) {
  ScratchFolder folder;
  // One byte over the limit is the smallest size that must be refused. The contents are blanks, so
  // the reason expected below shows that the size is judged before the text is parsed.
  WriteBytes(folder / "big.qxi", std::string(kMaxProfileBytes + 1, ' '));
  const struct {
    std::string path, reason;
  } cases[] = {{folder / "big.qxi", "The file is larger than 16 MiB"},
               {ProfileFixture("osc.qxi"), "The profile is for OSC, not for MIDI"},
               {folder / "missing.qxi", "No such file or directory"},
               {folder.path(), "Is a folder, not a file"}};
  // All four are given a valid channel, so that the profile itself is the only thing left to
  // refuse.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const CliResult r = RunCli({"import", "--channel", "1", c.path, folder / "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.path + ": " + kImportErrorText + " (" + c.reason + ")\n");
    EXPECT_FALSE(Exists(folder / "out.vtmidi"));
  }
}

TEST(CliImport, HelpNamesIt) {
  const CliResult help = RunCli({"--help"});
  EXPECT_NE(help.out.find("noteloom-cli import [--channel N] [--only-channel N] PROFILE OUT"),
            std::string::npos);
  EXPECT_NE(help.out.find("--channel N"), std::string::npos);
  // The help has to explain that a channel given as 1 appears as 0 in the rows.
  EXPECT_NE(help.out.find("The rows then show one less"), std::string::npos);
  EXPECT_NE(help.out.find("--only-channel N"), std::string::npos);
}

}  // namespace
