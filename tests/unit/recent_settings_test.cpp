// The recent files' list, the window's place on the screens that are there,
// and the settings file: what it keeps, and what a damaged one gives (nothing
// it cannot vouch for, without a message or an assertion).
#include "session/recent_files.h"
#include "session/settings.h"

#include "../case_name.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Paths = std::vector<wxString>;

// ---- The list -------------------------------------------------------------------

TEST(RecentFilesTest, NewestFirstEachOnceAtMostEight) {
  // The results of Add, Remove and Clear tell whether the list changed: an empty name, a name that
  // is already the newest, an absent name and a list already empty each give false.
  RecentFiles recent;
  EXPECT_FALSE(recent.Add(""));
  // Ten names go in and the cap is eight, so the two oldest, 1 and 2, fall off the end.
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(recent.Add(wxString::Format("/f/%d.vtmidi", i)));
  EXPECT_EQ(recent.Paths(), (Paths{"/f/10.vtmidi", "/f/9.vtmidi", "/f/8.vtmidi", "/f/7.vtmidi",
                                   "/f/6.vtmidi", "/f/5.vtmidi", "/f/4.vtmidi", "/f/3.vtmidi"}));
  // One already there goes to the top, once.
  EXPECT_TRUE(recent.Add("/f/5.vtmidi"));
  EXPECT_EQ(recent.Paths().size(), 8u);
  EXPECT_EQ(recent.Newest(), "/f/5.vtmidi");
  // Moving 5 to the top gives 5, 10, 9, 8, 7, 6, 4, 3, so index 5 holds 6; the names that stood
  // below 5 keep their places.
  EXPECT_EQ(recent.Paths()[5], "/f/6.vtmidi");
  EXPECT_FALSE(recent.Add("/f/5.vtmidi")) << "already the newest";

  EXPECT_TRUE(recent.Remove("/f/7.vtmidi"));
  EXPECT_FALSE(recent.Remove("/f/7.vtmidi"));
  EXPECT_EQ(recent.Paths().size(), 7u);
  EXPECT_TRUE(recent.Clear());
  EXPECT_FALSE(recent.Clear());
  EXPECT_TRUE(recent.Empty());
  EXPECT_EQ(recent.Newest(), "");
}

TEST(RecentFilesTest, AssignKeepsTheNewestEightOnceEach) {
  RecentFiles recent;
  // Ten names with /a twice make nine different ones, and the ninth, /i, is dropped. Repeats must
  // go before the cap is applied: cutting to eight entries first would leave only seven names and
  // lose /h.
  recent.Assign({"/a", "/b", "/a", "/c", "/d", "/e", "/f", "/g", "/h", "/i"});
  EXPECT_EQ(recent.Paths(), (Paths{"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h"}));
}

// ---- The window's place -------------------------------------------------------------

struct PlaceCase {
  const char* what;
  ScreenRect saved;
  std::vector<ScreenRect> screens;
  ScreenRect placed;
};

class PlaceOnScreensTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceOnScreensTest, TheWindowLiesWhollyOnAScreenThatIsThere) {
  EXPECT_EQ(PlaceOnScreens(GetParam().saved, GetParam().screens), GetParam().placed);
}

const ScreenRect kLeft{0, 0, 1280, 1024};
// Starts at x 1280, where kLeft ends, so a window can lie across both without a gap.
const ScreenRect kRight{1280, 0, 1920, 1080};

// Rectangles are x, y, width, height. A window is moved only as far as needed: at x 1500 and 900
// wide, on a screen 1280 wide, it comes to 1280 - 900 = 380, while y 100 stays because 100 + 700
// fits in 1024. The one astride covers x 1000 to 1900, 280 on the left screen and 620 on the
// right, so it goes to the right one's edge at 1280. Size changes only when the window is larger
// than the screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceOnScreensTest,
    ::testing::Values(
        PlaceCase{"on the screen stays", {100, 80, 900, 700}, {kLeft}, {100, 80, 900, 700}},
        PlaceCase{"on the second screen stays", {1500, 100, 900, 700}, {kLeft, kRight},
                  {1500, 100, 900, 700}},
        PlaceCase{"on a screen that is gone comes to the first",
                  {1500, 100, 900, 700}, {kLeft}, {380, 100, 900, 700}},
        PlaceCase{"far off every screen comes to the first", {-9000, -9000, 900, 700}, {kLeft},
                  {0, 0, 900, 700}},
        PlaceCase{"astride two screens goes to the one it overlaps most",
                  {1000, 100, 900, 700}, {kLeft, kRight}, {1280, 100, 900, 700}},
        PlaceCase{"larger than the screen is made as large as it", {-50, -50, 3000, 2000},
                  {kLeft}, {0, 0, 1280, 1024}},
        PlaceCase{"above the top comes down", {100, -300, 900, 700}, {kLeft}, {100, 0, 900, 700}},
        PlaceCase{"with no screen known stays", {100, 80, 900, 700}, {}, {100, 80, 900, 700}}),
    CaseName<PlaceCase>);

// ---- The settings file ------------------------------------------------------------

// Fails the test on any message the toolkit would show or print.
class FailingLog : public wxLog {
 protected:
  // The level is ignored, so even an informational message counts as a failure. ADD_FAILURE
  // doesn't stop the test, and the checks after it still run.
  void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override {
    ADD_FAILURE() << "toolkit message: " << message.utf8_str();
  }
};

// Takes the place of the toolkit's own handler and returns, so the code that asserted runs on and
// the test reports the failure.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE() << "toolkit assertion at " << file.utf8_str() << ":" << line << " in "
                << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}

class SettingsFileTest : public ::testing::Test {
 protected:
  // mkdtemp writes the folder's name over the X's, so pattern has to be a writable array. The
  // folder is new for each test and path names a file not yet there, which lets a test put a file,
  // a folder, a link or a FIFO in its place.
  void SetUp() override {
    char pattern[] = "/tmp/noteloom-settings-XXXXXX";
    dir = ::mkdtemp(pattern);
    path = dir + "/noteloom.conf";
    previous_log = wxLog::SetActiveTarget(&log);
    previous_assert = wxSetAssertHandler(FailOnAssert);
  }
  // The former log target must come back before the fixture goes, since log is a member and the
  // toolkit would keep a pointer to a destroyed object.
  void TearDown() override {
    wxLog::SetActiveTarget(previous_log);
    wxSetAssertHandler(previous_assert);
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
  }
  // Writes by length in binary mode, so NUL bytes reach the file unchanged. The ASSERT leaves only
  // this function, not the test that called it.
  void Write(const std::string& bytes) {
    FILE* f = std::fopen(path.utf8_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  wxString dir;
  wxString path;
  FailingLog log;
  wxLog* previous_log = nullptr;
  wxAssertHandler_t previous_assert = nullptr;
};

TEST_F(SettingsFileTest, KeepsTheRecentFilesAndThePlaceAcrossOpenings) {
  // Names with what a text file of keys and values could spoil: letters outside ASCII, spaces,
  // quotes, an ampersand and an equals sign.
  const Paths files{wxString::FromUTF8("/home/u/Größe ö.vtmidi"), "/home/u/a b/c \"d\" & e.vtmidi", "/tmp/x=y.vtmidi"};
  // The negative x has to come back as it was: fitting the place to the screens is PlaceOnScreens'
  // work, not the file's.
  const WindowPlace place{ScreenRect{-20, 40, 1024, 768}, true};
  {
    // The block ends before the file is opened again, so the second settings have to get their
    // values from what the first wrote.
    auto settings = Settings::InFile(path);
    WindowPlace none;
    EXPECT_FALSE(settings->ReadWindowPlace(none));
    EXPECT_TRUE(settings->RecentFiles().empty());
    settings->SetRecentFiles(files);
    settings->SetWindowPlace(place);
  }
  // Private to the user.
  struct stat info {};
  ASSERT_EQ(::stat(path.utf8_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  auto settings = Settings::InFile(path);
  EXPECT_EQ(settings->RecentFiles(), files);
  WindowPlace read;
  ASSERT_TRUE(settings->ReadWindowPlace(read));
  EXPECT_EQ(read.rect, place.rect);
  EXPECT_TRUE(read.maximised);

  // A shorter list leaves nothing of the longer one behind.
  settings->SetRecentFiles({"/one.vtmidi"});
  // The first settings are still alive here, so the change has to be in the file by the time
  // SetRecentFiles returns.
  EXPECT_EQ(Settings::InFile(path)->RecentFiles(), Paths{"/one.vtmidi"});
}

struct DamagedCase {
  const char* what;
  std::string content;
  Paths recent;
  // Whether a place is given at all; its numbers are not compared.
  bool place;
};

// SettingsFileTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedSettingsTest : public SettingsFileTest,
                            public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettingsTest, GiveOnlyWhatTheyHoldWhole) {
  Write(GetParam().content);
  auto settings = Settings::InFile(path);
  EXPECT_EQ(settings->RecentFiles(), GetParam().recent);
  WindowPlace place;
  EXPECT_EQ(settings->ReadWindowPlace(place), GetParam().place);
  // Still written over as the program goes on.
  settings->SetRecentFiles({"/new.vtmidi"});
  EXPECT_EQ(Settings::InFile(path)->RecentFiles(), Paths{"/new.vtmidi"});
}

// A whole section put after damaged lines, to show that the damage doesn't cost what follows it.
const std::string kWindow = "[Window]\nX=10\nY=20\nWidth=900\nHeight=700\nMaximised=0\n";

// The binary case gives its length because its first byte is NUL, where a plain C string would
// end. The stray byte e9 is expected to read as é, as in Latin-1. File12 is left out though its
// name is absolute and the list has room. A place is refused whole when a size is missing,
// negative, not a number or too large, as 99999999999 is for a 32-bit int; a senseless Maximised
// value doesn't cost the place.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettingsTest,
    ::testing::Values(
        DamagedCase{"empty", "", {}, false},
        DamagedCase{"binary bytes", std::string("\x00\xff\xfe[\x01\x80\n=\x00\xc3(", 12), {}, false},
        DamagedCase{"not UTF-8", "[RecentFiles]\nFile1=/caf\xe9.vtmidi\n\xff\xfe\n" + kWindow,
                    {wxString::FromUTF8("/caf\u00e9.vtmidi")}, true},
        DamagedCase{"lines without sense", "[RecentFiles\nFile1\n=/a\n[[x]]\n" + kWindow, {}, true},
        DamagedCase{"relative, empty and repeated names",
                    "[RecentFiles]\nFile1=a.vtmidi\nFile2=\nFile3=/b.vtmidi\nFile4=/b.vtmidi\n"
                    "File5=/c.vtmidi\nFile12=/d.vtmidi\n",
                    {"/b.vtmidi", "/c.vtmidi"}, false},
        DamagedCase{"a size that is no number", "[Window]\nX=10\nY=20\nWidth=wide\nHeight=700\n",
                    {}, false},
        DamagedCase{"a negative size", "[Window]\nX=10\nY=20\nWidth=-900\nHeight=700\n", {},
                    false},
        DamagedCase{"a huge size", "[Window]\nX=10\nY=20\nWidth=900\nHeight=99999999999\n", {},
                    false},
        DamagedCase{"a place without its height", "[Window]\nX=10\nY=20\nWidth=900\n", {}, false},
        DamagedCase{"a maximised flag that is no flag",
                    "[Window]\nX=10\nY=20\nWidth=900\nHeight=700\nMaximised=7\n", {}, true}),
    CaseName<DamagedCase>);

TEST_F(SettingsFileTest, AFolderInPlaceOfTheFileIsNoSettings) {
  ASSERT_TRUE(wxFileName::Mkdir(path));
  auto settings = Settings::InFile(path);
  EXPECT_TRUE(settings->RecentFiles().empty());
  settings->SetRecentFiles({"/new.vtmidi"});  // cannot be written; nothing said
  settings->SetWindowPlace(WindowPlace{ScreenRect{1, 2, 300, 400}, false});
  // Asked of the same object, as nothing could reach the disk for another to read.
  EXPECT_TRUE(settings->RecentFiles() == Paths{"/new.vtmidi"}) << "kept for this run";
}

// A settings file that is a link stays a link: the file it names gets the
// new settings, as a saved mapping file does (the first write used to put a
// plain file in the link's place, and the file it named was never updated).
TEST_F(SettingsFileTest, ALinkIsWrittenThroughToTheFileItNames) {
  ASSERT_TRUE(wxFileName::Mkdir(dir + "/dotfiles"));
  const wxString target = dir + "/dotfiles/noteloom.conf";
  {
    FILE* f = std::fopen(target.utf8_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("[RecentFiles]\nFile1=/old.vtmidi\n", f);
    std::fclose(f);
  }
  // The link's text is relative, so it is resolved from the link's own folder and not from the
  // working directory.
  ASSERT_EQ(::symlink("dotfiles/noteloom.conf", path.utf8_str()), 0);
  auto settings = Settings::InFile(path);
  EXPECT_EQ(settings->RecentFiles(), Paths{"/old.vtmidi"});
  settings->SetRecentFiles({"/new.vtmidi", "/old.vtmidi"});
  settings->SetWindowPlace(WindowPlace{ScreenRect{1, 2, 900, 500}, false});

  struct stat info {};
  // lstat looks at the link itself, while the stat below is given the target.
  ASSERT_EQ(::lstat(path.utf8_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a plain file";
  ASSERT_EQ(::stat(target.utf8_str(), &info), 0);
  // fopen made this file with what the umask allows, 0644 under a umask of 022, so the settings'
  // write has to narrow it.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  auto through_target = Settings::InFile(target);
  EXPECT_EQ(through_target->RecentFiles(), (Paths{"/new.vtmidi", "/old.vtmidi"}));
  WindowPlace place;
  ASSERT_TRUE(through_target->ReadWindowPlace(place));
  EXPECT_EQ(place.rect, (ScreenRect{1, 2, 900, 500}));
  // The link and its file, and no temporary file beside either.
  wxArrayString left;
  // The flags take in hidden files and go down into dotfiles, so a leftover in either folder would
  // raise the count above two.
  EXPECT_EQ(wxDir::GetAllFiles(dir, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN | wxDIR_DIRS), 2u)
      << wxJoin(left, ' ');
}

// A FIFO or a device in the settings' place is not read, and holds nothing
// up: opening either for reading would wait for a writer or read for ever.
TEST_F(SettingsFileTest, AFifoOrADeviceInPlaceOfTheFileIsNoSettingsAndBlocksNothing) {
  ASSERT_EQ(::mkfifo(path.utf8_str(), 0600), 0);
  // Only reading is tried on the device; the write below goes to the FIFO in the test's own
  // folder. Blocking would show as a test that hangs, not as a failed check.
  for (const wxString& place : {path, wxString("/dev/zero")}) {
    SCOPED_TRACE(place.ToStdString());
    auto settings = Settings::InFile(place);
    EXPECT_TRUE(settings->RecentFiles().empty());
    WindowPlace none;
    EXPECT_FALSE(settings->ReadWindowPlace(none));
  }
  // Not written either: what is there is no regular file.
  Settings::InFile(path)->SetRecentFiles({"/new.vtmidi"});
  struct stat info {};
  // Still a FIFO, so the write neither put a new file in its place nor waited for a reader.
  ASSERT_EQ(::lstat(path.utf8_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
