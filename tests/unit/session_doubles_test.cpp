// Doubled actions and controls in the editing session, without a display:
// what the status line counts, "Select Doubled Rows", and the question
// before a save, which names them next to the rows never bound.
#include "session/editor_session.h"
#include "session_fakes.h"

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filename.h>

#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace session_fakes;

constexpr MessageMode kPress = MessageMode::PressNote;

class DoublesSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/noteloom-doubles-XXXXXX";
    dir = ::mkdtemp(pattern);
    path = dir + "/show.vtmidi";
    session.ResetTable();
    view.Take();
  }
  void TearDown() override { wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE); }

  // A button tapped on channel 8, learned at the next tick.
  void Tap(unsigned char note) {
    const unsigned char on[] = {0x98, note, 100};
    const unsigned char off[] = {0x88, note, 0};
    session.Fifo().ReceiveMidiMessage(on, 3);
    session.Fifo().ReceiveMidiMessage(off, 3);
    session.Tick();
  }
  // Row bound with SetAction to a button action.
  void Bind(int row, const std::string& action) {
    session.SelectSlot(row);
    view.choices.push_back(ActionChoice{ControlKind::Button, IndexOf(session.Catalogue().button_actions, action)});
    SetAction(session, view);
  }
  // "Save", the file prompt answered with path where it comes; the
  // question answered with save_anyway where it comes. What was asked.
  std::vector<std::string> Save(bool save_anyway) {
    view.Take();
    view.save_unbound.push_back(save_anyway);
    view.paths.push_back(path);
    session.Save();
    view.save_unbound.clear();
    view.paths.clear();
    std::vector<std::string> asked;
    for (const std::string& call : view.Take()) {
      if (call.rfind("ask rows not bound", 0) == 0) asked.push_back(call);
    }
    return asked;
  }
  void Write(const std::string& text) {
    wxFile out(path, wxFile::write);
    out.Write(text.data(), text.size());
  }

  RecordingView view;
  EditorSession session{view, [](MidiFifo& fifo) { return std::make_unique<FakeMidi>(fifo); }};
  wxString dir;
  wxString path;
};

// BUTTON_GO 1 on two buttons is a double; BUTTON_CLEAR on two is not; the
// rows never bound count for nothing, whatever default they hold.
TEST_F(DoublesSessionTest, NumberedActionsOnTwoRowsAreDoubledUnnumberedAndUnboundOnesAreNot) {
  for (unsigned char note = 40; note < 46; ++note) Tap(note);
  EXPECT_EQ(session.SelectionStatus(), "");
  Bind(0, "BUTTON_CLEAR");
  Bind(1, "BUTTON_CLEAR");
  EXPECT_TRUE(session.DoubledRows().empty());
  Bind(2, "BUTTON_GO 1");
  Bind(4, "BUTTON_GO 1");
  EXPECT_EQ(session.DoubledRows(), (std::vector<int>{2, 4}));
  EXPECT_EQ(session.SelectionStatus(), "1 action doubled");
  session.SelectDoubled();
  EXPECT_EQ(session.SelectedRows(), (std::vector<int>{2, 4}));
  EXPECT_EQ(session.SelectionStatus(), "1 action doubled; 2 rows selected");
  Bind(3, "BUTTON_FLASH 2");
  Bind(5, "BUTTON_FLASH 2");
  EXPECT_EQ(session.SelectionStatus(), "2 actions doubled");
  // Undone, the second is single again.
  session.Undo();
  EXPECT_EQ(session.SelectionStatus(), "1 action doubled");
}

// The question names the doubles next to the rows never bound, and "Select
// them" selects both kinds; with only doubles left it asks them alone.
// "Save anyway" saves, and those doubles are not asked about again until
// one of their rows changes.
TEST_F(DoublesSessionTest, TheSaveQuestionNamesDoublesUntilSavedAnywayAndAgainOnceTheyChange) {
  for (unsigned char note = 40; note < 44; ++note) Tap(note);
  Bind(0, "BUTTON_GO 1");
  Bind(2, "BUTTON_GO 1");
  EXPECT_EQ(Save(false), (std::vector<std::string>{
                             "ask rows not bound: 2 buttons on BUTTON_DBO; doubled: BUTTON_GO 1 on 2 controls"}));
  EXPECT_EQ(session.SelectedRows(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(wxFileName::Exists(path));
  Bind(1, "BUTTON_GO 2");
  Bind(3, "BUTTON_GO 3");
  EXPECT_EQ(Save(false), (std::vector<std::string>{"ask rows not bound: ; doubled: BUTTON_GO 1 on 2 controls"}));
  EXPECT_EQ(session.SelectedRows(), (std::vector<int>{0, 2}));
  EXPECT_EQ(Save(true), (std::vector<std::string>{"ask rows not bound: ; doubled: BUTTON_GO 1 on 2 controls"}));
  EXPECT_TRUE(wxFileName::Exists(path));
  // Saved as they are: not asked again.
  EXPECT_TRUE(Save(true).empty());
  // A row of another double changes nothing for this one.
  Bind(3, "BUTTON_GO 2");
  EXPECT_EQ(Save(true), (std::vector<std::string>{"ask rows not bound: ; doubled: BUTTON_GO 2 on 2 controls"}));
  EXPECT_TRUE(Save(true).empty());
  // One of its rows changes, and back: asked again.
  Bind(2, "BUTTON_GO 4");
  Bind(2, "BUTTON_GO 1");
  EXPECT_EQ(session.SelectionStatus(), "2 actions doubled");
  EXPECT_EQ(Save(true), (std::vector<std::string>{"ask rows not bound: ; doubled: BUTTON_GO 1 on 2 controls"}));
  // A new document forgets what was saved anyway.
  session.LoadMappingFile(path);
  EXPECT_EQ(Save(true).size(), 1u);
}

// A file may hold two rows for one control: they are a double whatever
// their actions, numbered or not.
TEST_F(DoublesSessionTest, TwoRowsOfOneControlFromAFileAreDoubled) {
  Write("<MIDIMAP><BUTTONS>"
        "<BUTTON action=\"BUTTON_CLEAR\" note=\"36\" octave=\"0\" />"
        "<BUTTON action=\"BUTTON_PAGEUP\" note=\"36\" octave=\"0\" />"
        "<BUTTON action=\"BUTTON_GO 1\" note=\"37\" octave=\"0\" />"
        "</BUTTONS></MIDIMAP>");
  ASSERT_TRUE(session.LoadMappingFile(path));
  ASSERT_EQ(session.Table().UsedCount(), 3);
  EXPECT_EQ(session.DoubledRows(), (std::vector<int>{0, 1}));
  EXPECT_EQ(session.SelectionStatus(), "1 control on two rows");
  EXPECT_EQ(Save(true), (std::vector<std::string>{"ask rows not bound: ; doubled: 0/36 on 2 rows"}));
}

}  // namespace
