// Files opened from outside "Load" (the command line, a drop, "Open
// Recent"), the recent files the session keeps, and the folder the file
// prompts start in.
#include "session/editor_session.h"
#include "session/settings.h"
#include "session/texts.h"
#include "session_fakes.h"

#include "file/mapping_writer.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace session_fakes;

using Calls = std::vector<std::string>;
using Paths = std::vector<wxString>;

class SessionOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/noteloom-open-XXXXXX";
    dir = ::mkdtemp(pattern);
    ASSERT_TRUE(wxFileName::Mkdir(dir + "/shows"));
    ASSERT_TRUE(wxFileName::Mkdir(dir + "/Documents"));
    session.SetDocumentsFolder(dir + "/Documents");
    session.ResetTable();
    view.Take();
  }
  void TearDown() override { wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE); }

  // A file of one button, written as "Save" writes it.
  wxString Saved(const char* name) {
    MappingTable table;
    table[0] = Row(0, 36, MessageMode::PressNote, "BUTTON_GO 1");
    const wxString path = dir + "/" + name;
    EXPECT_TRUE(SaveMappingFile(table, path.utf8_string()).ok);
    return path;
  }

  wxString dir;
  RecordingView view;
  EditorSession session{view, [](MidiFifo& fifo) { return std::make_unique<FakeMidi>(fifo); }};
};

std::string LoadError(const wxString& path) {
  return "notice Error loading the file: " + LoadErrorText(path).ToStdString();
}

TEST_F(SessionOpenTest, OpenFileAsksAboutUnsavedChangesThenLoadsAsLoadDoes) {
  const wxString show = Saved("shows/show.vtmidi");
  session.ApplyControl(0, 40, MessageMode::PressNote);
  session.ApplyControl(0, 41, MessageMode::PressNote);
  view.Take();

  EXPECT_FALSE(session.OpenFile(show));  // Cancel
  EXPECT_EQ(view.Take(), Calls{"ask Unsaved changes"});
  EXPECT_EQ(session.Table().UsedCount(), 2);

  view.answers.push_back(Answer::No);
  EXPECT_TRUE(session.OpenFile(show));
  EXPECT_EQ(view.Take(), (Calls{"ask Unsaved changes", "file show.vtmidi", "reset", "select 0"}));
  EXPECT_EQ(session.Table().UsedCount(), 1);
  EXPECT_EQ(session.Document().Path(), show);
  EXPECT_EQ(session.Recent().Paths(), Paths{show});

  // Unchanged: nothing asked; a broken file shows the load error and
  // leaves the document as it was.
  const wxString broken = dir + "/broken.vtmidi";
  FILE* f = std::fopen(broken.utf8_str(), "wb");
  std::fputs("<MIDIMAP><BUTTONS>", f);
  std::fclose(f);
  EXPECT_FALSE(session.OpenFile(broken));
  EXPECT_EQ(view.Take(), Calls{LoadError(broken)});
  EXPECT_EQ(session.Document().Path(), show);
  EXPECT_EQ(session.Recent().Paths(), Paths{show});
}

TEST_F(SessionOpenTest, FilesLoadedOrSavedBecomeTheNewestRecentFiles) {
  const wxString a = Saved("a.vtmidi");
  const wxString b = Saved("shows/b.vtmidi");
  ASSERT_TRUE(session.OpenFile(a));
  ASSERT_TRUE(session.OpenFile(b));
  EXPECT_EQ(session.Recent().Paths(), (Paths{b, a}));
  ASSERT_TRUE(session.OpenFile(a));
  EXPECT_EQ(session.Recent().Paths(), (Paths{a, b}));

  view.paths.push_back(dir + "/c");
  ASSERT_TRUE(session.SaveFileAs());
  const wxString c = dir + "/c.vtmidi";
  EXPECT_EQ(session.Recent().Paths(), (Paths{c, a, b}));
  const int told = view.recent_changes;
  ASSERT_TRUE(session.Save());  // the same file: the list stays
  EXPECT_EQ(view.recent_changes, told);

  session.ClearRecent();
  EXPECT_TRUE(session.Recent().Empty());
  EXPECT_EQ(view.recent_changes, told + 1);
}

TEST_F(SessionOpenTest, ARecentFileThatIsGoneShowsTheLoadErrorAndLeavesTheList) {
  const wxString kept = Saved("kept.vtmidi");
  const wxString gone = Saved("gone.vtmidi");
  ASSERT_TRUE(session.OpenFile(kept));
  ASSERT_TRUE(session.OpenFile(gone));
  ASSERT_TRUE(wxRemoveFile(gone));
  session.ApplyControl(0, 50, MessageMode::PressNote);
  view.Take();

  // The unsaved-changes question first, as "Load" asks it.
  view.answers.push_back(Answer::No);
  session.OpenRecent(0);
  EXPECT_EQ(view.Take(), (Calls{"ask Unsaved changes", LoadError(gone)}));
  EXPECT_EQ(session.Recent().Paths(), Paths{kept});
  EXPECT_EQ(session.Table().UsedCount(), 2) << "the rows stay";

  view.answers.push_back(Answer::No);
  session.OpenRecent(0);
  EXPECT_EQ(session.Document().Path(), kept);
  session.OpenRecent(5);  // no such entry: nothing
  EXPECT_EQ(view.Take(), (Calls{"ask Unsaved changes", "file kept.vtmidi", "reset", "select 0"}));
}

// "Yes" saves the rows to the current file, which becomes the newest
// recent file: the entry chosen is still the one opened.
TEST_F(SessionOpenTest, SavingOnYesDoesNotChangeWhichEntryOpens) {
  const wxString first = Saved("first.vtmidi");
  const wxString second = Saved("second.vtmidi");
  ASSERT_TRUE(session.OpenFile(first));
  ASSERT_TRUE(session.OpenFile(second));
  session.ApplyControl(0, 50, MessageMode::PressNote);
  view.Take();
  view.answers.push_back(Answer::Yes);
  view.save_unbound.push_back(true);  // "Save anyway"
  session.OpenRecent(1);  // first; saving second puts it on top
  EXPECT_EQ(session.Document().Path(), first);
  EXPECT_EQ(session.Recent().Paths(), (Paths{first, second}));
}

TEST_F(SessionOpenTest, PromptsStartInTheFilesFolderElseTheNewestRecentElseDocuments) {
  view.paths.push_back(wxString());  // none chosen
  session.Open();
  const wxString show = Saved("shows/show.vtmidi");
  ASSERT_TRUE(session.OpenFile(show));
  session.Open();
  session.New();  // no file now: the newest recent file's folder
  session.Open();
  ASSERT_TRUE(wxFileName::Rmdir(dir + "/shows", wxPATH_RMDIR_RECURSIVE));
  session.Open();  // that folder is gone: Documents
  session.ApplyControl(0, 36, MessageMode::PressNote);
  view.save_unbound.push_back(true);  // "Save anyway"
  session.SaveFileAs();
  EXPECT_EQ(view.prompt_folders, (Paths{dir + "/Documents", dir + "/shows", dir + "/shows",
                                        dir + "/Documents", dir + "/Documents"}));
}

TEST_F(SessionOpenTest, TheRecentFilesComeFromTheSettingsAndGoBackAtEveryChange) {
  const wxString settings_file = dir + "/noteloom.conf";
  const wxString a = Saved("a.vtmidi");
  {
    auto settings = Settings::InFile(settings_file);
    settings->SetRecentFiles({"/old/one.vtmidi", "/old/two.vtmidi"});
  }
  auto settings = Settings::InFile(settings_file);
  session.KeepSettingsIn(settings.get());
  EXPECT_EQ(session.Recent().Paths(), (Paths{"/old/one.vtmidi", "/old/two.vtmidi"}));
  EXPECT_EQ(session.PromptFolder(), dir + "/Documents") << "/old is not there";
  ASSERT_TRUE(session.OpenFile(a));
  EXPECT_EQ(Settings::InFile(settings_file)->RecentFiles(),
            (Paths{a, "/old/one.vtmidi", "/old/two.vtmidi"}));
  session.ClearRecent();
  EXPECT_TRUE(Settings::InFile(settings_file)->RecentFiles().empty());
}

// Each box says which file it is about, and its icon says what is at
// stake: the unsaved changes may be lost, a load or a save failed.
TEST_F(SessionOpenTest, BoxesNameTheirFileAndWarnOrReportAFailure) {
  const wxString show = Saved("shows/show.vtmidi");
  ASSERT_TRUE(session.OpenFile(show));
  session.ApplyControl(0, 40, MessageMode::PressNote);
  view.answers.push_back(Answer::Cancel);
  EXPECT_FALSE(session.OpenFile(dir + "/other.vtmidi"));
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_EQ(view.questions[0].caption, "Unsaved changes");
  EXPECT_EQ(view.questions[0].text,
            "show.vtmidi has unsaved changes.\n\n"
            "The mapping table has changes that are not saved. Save them first?");
  EXPECT_TRUE(view.questions[0].warning);

  view.answers.push_back(Answer::No);
  EXPECT_FALSE(session.OpenFile(dir + "/gone.vtmidi"));
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.notices[0].kind, Notice::Error);
  EXPECT_EQ(view.notices[0].caption, "Error loading the file");
  EXPECT_EQ(view.notices[0].text,
            "The file is not a valid vtmidi file, or there are some problems accessing it.\n\n" +
                dir + "/gone.vtmidi");
  EXPECT_FALSE(view.notices[0].detail.empty()) << "the system's reason";

  view.save_unbound.push_back(true);  // "Save anyway"
  view.paths.push_back(dir + "/no such folder/new");
  EXPECT_FALSE(session.SaveFileAs());
  ASSERT_EQ(view.notices.size(), 2u);
  EXPECT_EQ(view.notices[1].kind, Notice::Error);
  EXPECT_EQ(view.notices[1].caption, "Error writing the file");
  EXPECT_EQ(view.notices[1].text,
            "The filename is not a valid one, or there are some problems accessing the hard disk.\n\n" +
                dir + "/no such folder/new.vtmidi");

  // A table that has no file yet: the question alone.
  view.answers.push_back(Answer::No);
  session.New();
  session.ApplyControl(0, 41, MessageMode::PressNote);
  session.New();
  ASSERT_EQ(view.questions.size(), 4u);
  EXPECT_EQ(view.questions[3].text, "The mapping table has changes that are not saved. Save them first?");
}

}  // namespace
