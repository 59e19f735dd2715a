// The editor as the desktop starts it: files named on the command line,
// "Open Recent", the recent files and the window's place across two starts
// (with HOME and XDG_CONFIG_HOME in the test's folder), a damaged settings
// file, and files dropped on the window.
#include "gui_test_support.h"

#include "../case_name.h"
#include "app/noteloom_app.h"
#include "session/texts.h"
#include "ui/recent_menu.h"

#include <wx/ffile.h>
#include <wx/stdpaths.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Plays whole runs of the editor: Start reads the settings and opens the window, the test acts on
// it, and Quit ends the run, so that the next Start knows only what reached the disk. The
// environment is redirected before the first start and put back after the last window is gone. The
// drop tests need no restart and use the ready-made window of FrameTest instead. This show has two
// rows, and a row count of two is the usual sign that a file has loaded.
const std::string kShow =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<MIDIMAP>\n"
    "\t<BUTTONS>\n"
    "\t\t<BUTTON action=\"BUTTON_GO 3\" note=\"36\" octave=\"0\" on_release=\"True\" "
    "on_press=\"False\" />\n"
    "\t\t<BUTTON action=\"BUTTON_GO 4\" note=\"37\" octave=\"0\" on_release=\"True\" "
    "on_press=\"False\" />\n"
    "\t</BUTTONS>\n"
    "</MIDIMAP>\n";

// The load error's box, naming the file of path.
ExpectMessage LoadError(const wxString& path) {
  return ExpectMessage(kLoadErrorCaption, LoadErrorText(path));
}

// The program's start, in a home folder of the test's own: the settings
// the user's configuration holds, the window, the files named.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      wxString value;
      // Braced values are evaluated left to right, so wxGetEnv has filled value before the last
      // member copies it. The flag keeps a variable that was unset apart from one that was empty.
      saved_env.push_back({name, wxGetEnv(name, &value), value});
    }
    wxSetEnv("HOME", dir.Path());
    wxSetEnv("XDG_CONFIG_HOME", dir.File("config"));
  }

  void TearDown() override {
    // Ends the run while the variables still point into the test's folder, and destroys the window
    // instead of closing it, so that unsaved rows raise no question here.
    Quit(/*close=*/false);
    for (const SavedEnv& env : saved_env) {
      env.set ? wxSetEnv(env.name, env.value) : wxUnsetEnv(env.name);
    }
  }

  // A start with these arguments, as main() gets them (UTF-8, relative to
  // the test's folder).
  void Start(const std::vector<std::string>& arguments = {}, bool another_running = false) {
    settings = Settings::ForUser("noteloom");
    frame = StartEditor(settings.get(), FileArguments(arguments, dir.Path()), another_running);
    EventLog::SetFile(dir.File("events.log").utf8_string());
    Pump(50);
  }

  // The end of a run: the window closed as the user closes it (with
  // nothing unsaved), or destroyed.
  void Quit(bool close = true) {
    // A test may have closed the window already, which leaves frame dangling; Find only compares
    // the pointer with the list of live windows. The casts give both branches the same type.
    if (frame && wxTopLevelWindows.Find(frame)) close ? (void)frame->Close() : (void)frame->Destroy();
    frame = nullptr;
    // wxWidgets deletes a top-level window later, from the event loop. Pumping lets that happen
    // before the settings it was given are freed.
    Pump();
    settings.reset();
  }

  wxString Show(const wxString& name) {
    const wxString path = dir.File(name);
    // Names may hold folders, as "shows/show.vtmidi" does, so the missing ones are made before the
    // file is written.
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
    WriteAll(path, kShow);
    return path;
  }

  wxString SettingsFile() const { return dir.File("config/noteloom/noteloom.conf"); }

  // The labels of "Open Recent", a separator as "-".
  std::vector<wxString> RecentLabels() {
    std::vector<wxString> labels;
    for (wxMenuItem* item : A::RecentMenu(*frame)->GetMenuItems()) {
      // GetItemLabelText strips mnemonics, so a label equals its path even for "b & c.vtmidi",
      // provided the menu escaped the ampersand.
      labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
    }
    return labels;
  }

  wxString Status() { return A::StatusBar(*frame)->GetStatusText(0); }
  int Rows() { return A::Grid(*frame)->GetNumberRows(); }

  struct SavedEnv {
    const char* name;
    bool set;
    wxString value;
  };
  std::vector<SavedEnv> saved_env;
  TempDir dir;
  std::unique_ptr<Settings> settings;
  // Not owned: wxWidgets deletes the window, and Quit sets this back to null.
  noteloomFrame* frame = nullptr;
};

// ---- The command line --------------------------------------------------------------

struct NameCase {
  const char* what;
  const char* argument;  // as the shell passes it, UTF-8
  const char* file;      // the file it names, in the test's folder
};

// DesktopTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CommandLineTest : public DesktopTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(CommandLineTest, TheFileNamedOpensAsLoadOpensIt) {
  const wxString path = Show(wxString::FromUTF8(GetParam().file));
  Start({GetParam().argument});
  // The file need not be loaded when Start returns, so the test waits for its two rows before
  // looking further.
  ASSERT_TRUE(PumpUntil([&] { return Rows() == 2; }));
  EXPECT_EQ(A::CurrentFile(*frame), path);
  EXPECT_EQ(Status(), path);
  EXPECT_FALSE(A::IsModified(*frame));
  EXPECT_TRUE(frame->IsShown());
}

// The argument is resolved against the test's folder, with spaces and UTF-8 intact, and the
// extension does not decide whether a file opens.
INSTANTIATE_TEST_SUITE_P(
    Names, CommandLineTest,
    ::testing::Values(NameCase{"relative", "show.vtmidi", "show.vtmidi"},
                      NameCase{"in a folder", "shows/show.vtmidi", "shows/show.vtmidi"},
                      NameCase{"spaces", "my shows/first show.vtmidi", "my shows/first show.vtmidi"},
                      NameCase{"outside ASCII", "Größe ö/Bühne ♪.vtmidi", "Größe ö/Bühne ♪.vtmidi"},
                      NameCase{"not vtmidi", "show.xml", "show.xml"}),
    CaseName<NameCase>);

TEST_F(DesktopTest, AnAbsoluteNameToo) {
  const wxString path = Show("absolute.vtmidi");
  Start({std::string(path.utf8_str())});
  ASSERT_TRUE(PumpUntil([&] { return Rows() == 2; }));
  EXPECT_EQ(A::CurrentFile(*frame), path);
}

TEST_F(DesktopTest, AMissingOrBrokenFileShowsItsErrorOverAnEmptyWindow) {
  WriteAll(dir.File("broken.vtmidi"), "<MIDIMAP><BUTTONS>");
  for (const char* name : {"missing.vtmidi", "broken.vtmidi"}) {
    bool shown_first = false;
    wxTEST_DIALOG(Start({name}); Pump(300),
                  ExpectMessage(kLoadErrorCaption, LoadErrorText(dir.File(name)), wxID_OK,
                                [&](wxMessageDialog*) { shown_first = frame->IsShown(); }));
    EXPECT_TRUE(shown_first) << name << ": the window is there behind the box";
    EXPECT_TRUE(frame->IsShown()) << name;
    EXPECT_EQ(Rows(), 0) << name;
    EXPECT_EQ(A::CurrentFile(*frame), "") << name;
    EXPECT_TRUE(A::Session(*frame).Recent().Empty()) << name;
    Quit();
  }
}

// A name that is not UTF-8 (noteloom $'bad\xff\xfe.vtmidi') was ignored
// without a word: now it gets the load error with its reason, over the
// empty window. A FIFO named is refused unread, as Load refuses it.
TEST_F(DesktopTest, ANameThatIsNotUtf8OrAFifoShowsItsErrorOverAnEmptyWindow) {
  const wxString fifo = dir.File("fifo.vtmidi");
  ASSERT_EQ(::mkfifo(fifo.utf8_str(), 0600), 0);
  // A name that cannot be shown as it is goes into the reason; a name that
  // can follows the sentence.
  const struct {
    std::string argument;
    wxString text;
    const char* reason;
  } cases[] = {{"bad\xff\xfe.vtmidi", kLoadErrorText, "The file name is not valid UTF-8: \"bad\\xFF\\xFE.vtmidi\"."},
               {"fifo.vtmidi", LoadErrorText(fifo), "Not a regular file."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    wxString reason;
    bool shown_first = false;
    wxTEST_DIALOG(Start({c.argument}); Pump(300),
                  ExpectMessage(kLoadErrorCaption, c.text, wxID_OK, [&](wxMessageDialog* box) {
                    shown_first = frame->IsShown();
                    reason = box->GetExtendedMessage();
                  }));
    EXPECT_TRUE(shown_first) << "the window is there behind the box";
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(A::CurrentFile(*frame), "");
    EXPECT_TRUE(A::Session(*frame).Recent().Empty());
    Quit();
  }
}

TEST_F(DesktopTest, NamesAfterTheFirstAreIgnored) {
  const wxString first = Show("first.vtmidi");
  Show("second.vtmidi");
  Start({"first.vtmidi", "second.vtmidi", "missing.vtmidi"});  // no box: only the first opens
  ASSERT_TRUE(PumpUntil([&] { return Rows() == 2; }));
  // Leaves time for a wrongly queued second or third file to load, or to raise a box, before the
  // checks.
  Pump(100);
  EXPECT_EQ(A::CurrentFile(*frame), first);
  EXPECT_EQ(A::Session(*frame).Recent().Paths(), std::vector<wxString>{first});
}

// ---- Two starts -------------------------------------------------------------------

TEST_F(DesktopTest, TheRecentFilesAndTheWindowsPlaceSurviveARestart) {
  const wxString a = Show("a.vtmidi");
  const wxString b = Show("shows/b & c.vtmidi");
  Start({"a.vtmidi"});
  ASSERT_TRUE(PumpUntil([&] { return Rows() == 2; }));
  // The settings' folder is the user's alone.
  struct stat info {};
  ASSERT_EQ(::stat(dir.File("config/noteloom").utf8_str(), &info), 0);
  // st_mode also carries the file type, so only the permission bits are compared; 0700 shuts out
  // group and others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_TRUE(A::LoadMappingFile(*frame, b));
  frame->SetSize(40, 60, 1000, 720);
  // The window manager may apply the new size later. Quitting before it has settled could save the
  // old place.
  ASSERT_TRUE(PumpUntil([&] { return frame->GetRect() == wxRect(40, 60, 1000, 720); }))
      << "at " << frame->GetRect().x << "," << frame->GetRect().y << " "
      << frame->GetRect().width << "x" << frame->GetRect().height;
  Quit();
  ASSERT_TRUE(wxFileExists(SettingsFile()));

  Start();
  // b was loaded after a, so it stands first.
  EXPECT_EQ(RecentLabels(), (std::vector<wxString>{b, a, "-", "Clear"}));
  EXPECT_TRUE(A::ClearRecentItem(*frame)->IsEnabled());
  EXPECT_TRUE(PumpUntil([&] { return frame->GetRect() == wxRect(40, 60, 1000, 720); }))
      << "at " << frame->GetRect().x << "," << frame->GetRect().y << " "
      << frame->GetRect().width << "x" << frame->GetRect().height;
  EXPECT_EQ(Rows(), 0) << "nothing opens by itself";

  // An entry opens its file.
  frame->ProcessCommand(RecentFileId(1));
  EXPECT_EQ(A::CurrentFile(*frame), a);
  // Entry 1 was a; opening it moves it to the top and does not list it twice.
  EXPECT_EQ(RecentLabels(), (std::vector<wxString>{a, b, "-", "Clear"}));

  // "Clear" empties the list, in this run and the next.
  frame->ProcessCommand(A::ClearRecentItem(*frame)->GetId());
  EXPECT_EQ(RecentLabels(), std::vector<wxString>{"Clear"});
  EXPECT_FALSE(A::ClearRecentItem(*frame)->IsEnabled());
  Quit();
  Start();
  EXPECT_EQ(RecentLabels(), std::vector<wxString>{"Clear"});
}

TEST_F(DesktopTest, AMaximisedWindowComesBackMaximisedWithItsNormalPlaceKept) {
  wxFileName::Mkdir(dir.File("config/noteloom"), 0700, wxPATH_MKDIR_FULL);
  WriteAll(SettingsFile(), "[Window]\nX=20\nY=30\nWidth=900\nHeight=650\nMaximised=1\n");
  Start();
  EXPECT_TRUE(frame->IsMaximized());
  Quit();
  // The run ended maximised, yet the file must still hold the 900 x 650 place, not the size of the
  // screen. The newline in each searched text keeps "X=20" from matching "X=200".
  const std::string kept = ReadAll(SettingsFile());
  for (const char* line : {"X=20\n", "Y=30\n", "Width=900\n", "Height=650\n", "Maximised=1\n"}) {
    EXPECT_NE(kept.find(line), std::string::npos) << line << " in\n" << kept;
  }
}

// With another window of the program open, a start opens its window offset
// by a title bar from the place kept; at the screen's edge, still on it.
TEST_F(DesktopTest, ASecondWindowOpensOffsetFromTheFirst) {
  wxFileName::Mkdir(dir.File("config/noteloom"), 0700, wxPATH_MKDIR_FULL);
  struct Case {
    int x, y;
    bool another_running;
    wxRect expected;
  };
  // No window manager here: the title bar's height is the one for a system
  // that does not tell it, 28 pixels.
  const Case cases[] = {{40, 60, false, wxRect(40, 60, 900, 650)},
                        {40, 60, true, wxRect(68, 88, 900, 650)},
                        {380, 374, true, wxRect(380, 374, 900, 650)}};
  for (const Case& c : cases) {
    WriteAll(SettingsFile(), wxString::Format("[Window]\nX=%d\nY=%d\nWidth=900\nHeight=650\n", c.x, c.y)
                                 .utf8_string());
    Start({}, c.another_running);
    EXPECT_TRUE(PumpUntil([&] { return frame->GetRect() == c.expected; }))
        << c.x << "," << c.y << ": at " << frame->GetRect().x << "," << frame->GetRect().y << " "
        << frame->GetRect().width << "x" << frame->GetRect().height;
    Quit();
  }
}

TEST_F(DesktopTest, AWindowLeftOnAScreenThatIsGoneComesBackOnThisOne) {
  wxFileName::Mkdir(dir.File("config/noteloom"), 0700, wxPATH_MKDIR_FULL);
  // The test's screen is 1280 x 1024.
  WriteAll(SettingsFile(), "[Window]\nX=3000\nY=-500\nWidth=900\nHeight=650\n");
  Start();
  const wxRect screen(0, 0, 1280, 1024);
  EXPECT_TRUE(PumpUntil([&] { return screen.Contains(frame->GetRect()); }))
      << "at " << frame->GetRect().x << "," << frame->GetRect().y;
  EXPECT_EQ(frame->GetSize(), wxSize(900, 650));
}

TEST_F(DesktopTest, ARecentFileThatWasDeletedShowsTheLoadErrorAndLeavesTheList) {
  const wxString kept = Show("kept.vtmidi");
  const wxString gone = Show("gone.vtmidi");
  Start({"kept.vtmidi"});
  ASSERT_TRUE(PumpUntil([&] { return Rows() == 2; }));
  ASSERT_TRUE(A::LoadMappingFile(*frame, gone));
  Quit();
  ASSERT_TRUE(wxRemoveFile(gone));

  Start();
  ASSERT_EQ(RecentLabels(), (std::vector<wxString>{gone, kept, "-", "Clear"}));
  wxTEST_DIALOG(frame->ProcessCommand(RecentFileId(0)), LoadError(gone));
  EXPECT_EQ(RecentLabels(), (std::vector<wxString>{kept, "-", "Clear"}));
  EXPECT_EQ(Rows(), 0);
  Quit();
  Start();
  EXPECT_EQ(RecentLabels(), (std::vector<wxString>{kept, "-", "Clear"})) << "gone for good";
}

TEST_F(DesktopTest, ADamagedSettingsFileIsIgnoredWithoutABox) {
  wxFileName::Mkdir(dir.File("config/noteloom"), 0700, wxPATH_MKDIR_FULL);
  // The length is passed because the text holds a zero byte, where a string built from the bare
  // literal would end.
  WriteAll(SettingsFile(), std::string("[RecentFiles]\n=\nFile1=relative\n\xff\x00[Window\n"
                                       "Width=-5\nHeight=zero\n", 52));
  // Any box, message or assertion fails the test.
  Start();
  EXPECT_TRUE(frame->IsShown());
  // The entry "File1=relative" does not reach the menu.
  EXPECT_EQ(RecentLabels(), std::vector<wxString>{"Clear"});
  const wxString a = Show("a.vtmidi");
  ASSERT_TRUE(A::LoadMappingFile(*frame, a));
  Quit();
  Start();
  EXPECT_EQ(RecentLabels(), (std::vector<wxString>{a, "-", "Clear"})) << "written anew";
}

// ---- The menu ------------------------------------------------------------------------

TEST_F(DesktopTest, OpenRecentComesDirectlyAfterSaveAndTheOtherEntriesKeepTheirOrder) {
  Start();
  std::vector<wxString> labels;
  for (wxMenuItem* item : A::Menu(*frame)->GetMenuItems()) {
    labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
  }
  EXPECT_EQ(labels, (std::vector<wxString>{"New", "Load", "Save as", "Save", "Open Recent",
                                           wxString::FromUTF8("Print\xE2\x80\xA6"), "Print Preview",
                                           wxString::FromUTF8("Export Sheet\xE2\x80\xA6"), "-",
                                           "Refresh Midi", "Simulate Key", "-", "About", "Exit"}));
  EXPECT_EQ(A::Menu(*frame)->FindItemByPosition(4)->GetSubMenu(), A::RecentMenu(*frame));

  // The eight newest, newest on top.
  std::vector<wxString> files;
  for (int i = 1; i <= 10; ++i) {
    files.push_back(Show(wxString::Format("show %d.vtmidi", i)));
    ASSERT_TRUE(A::LoadMappingFile(*frame, files.back()));
  }
  std::vector<wxString> expected(files.rbegin(), files.rbegin() + 8);
  expected.push_back("-");
  expected.push_back("Clear");
  EXPECT_EQ(RecentLabels(), expected);
}

// ---- Dropping a file ------------------------------------------------------------------

class DropTest : public FrameTest {
 protected:
  void Drop(const std::vector<wxString>& paths) {
    auto* files = new wxString[paths.size()];  // the event's to delete
    for (size_t i = 0; i < paths.size(); ++i) files[i] = paths[i];
    wxDropFilesEvent drop(wxEVT_DROP_FILES, static_cast<int>(paths.size()), files);
    drop.SetEventObject(frame);
    // ProcessEvent runs the handlers before it returns, so the tests can check the result at once
    // without pumping.
    frame->GetEventHandler()->ProcessEvent(drop);
  }
};

TEST_F(DropTest, AFileDroppedOnTheWindowLoads) {
  const wxString path = dir.File("dropped show.vtmidi");
  WriteAll(path, kShow);
  // The second file is never written, so trying to load it would raise a box and fail the test.
  Drop({path, dir.File("other.vtmidi")});  // no box: one file at a time
  EXPECT_EQ(A::CurrentFile(*frame), path);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(A::Session(*frame).Recent().Newest(), path);
}

TEST_F(DropTest, UnsavedRowsAreAskedAboutFirst) {
  const wxString path = dir.File("dropped.vtmidi");
  WriteAll(path, kShow);
  A::ApplyControl(*frame, 0, 50, MessageMode::PressNote);
  ASSERT_TRUE(A::IsModified(*frame));

  wxTEST_DIALOG(Drop({path}), ExpectMessage(kUnsavedCaption, kUnsavedText, wxID_CANCEL));
  EXPECT_EQ(A::CurrentFile(*frame), "");
  EXPECT_EQ(A::Table(*frame).UsedCount(), 1);

  wxTEST_DIALOG(Drop({path}), ExpectMessage(kUnsavedCaption, kUnsavedText, wxID_NO));
  EXPECT_EQ(A::CurrentFile(*frame), path);
  EXPECT_EQ(A::Table(*frame).UsedCount(), 2);
  EXPECT_FALSE(A::IsModified(*frame));

  // A dropped file that does not load leaves the rows.
  WriteAll(dir.File("bad.vtmidi"), "nothing");
  wxTEST_DIALOG(Drop({dir.File("bad.vtmidi")}), LoadError(dir.File("bad.vtmidi")));
  EXPECT_EQ(A::CurrentFile(*frame), path);
}

}  // namespace
