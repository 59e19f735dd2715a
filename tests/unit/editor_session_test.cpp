// The editing session without a display: learning from a queue fed as a
// controller feeds it, selection, delete, set action, the document's flows
// and the port follower, told to a view that records what it is told and
// answers what it is asked. The view may run a tick while a box or a prompt
// is open, as the window's nested event loops do.
#include "model/edit_history.h"
#include "session/editor_session.h"
#include "session/texts.h"
#include "session_fakes.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <array>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace session_fakes;

using Calls = std::vector<std::string>;

class SessionTest : public SessionFixture {
 protected:
  // A message as the controller's input thread queues it.
  void Send(unsigned char status, unsigned char data1, unsigned char data2) {
    const unsigned char bytes[] = {status, data1, data2};
    session.Fifo().ReceiveMidiMessage(bytes, 3);
  }
};

// ---- Learning ------------------------------------------------------------------

TEST_F(SessionTest, PressAndReleaseAtAPersonsPaceAddTheRowBetweenOthersAndSelectIt) {
  session.TakeRows(Rows({Row(0, 10, MessageMode::PressNote, "A"), Row(0, 50, MessageMode::PressNote, "B")}));
  view.Take();
  Send(0x90, 36, 127);
  session.Tick();
  EXPECT_EQ(view.Take(), Calls{}) << "the first message is only remembered";
  Send(0x80, 36, 0);
  session.Tick();
  EXPECT_EQ(view.Take(), (Calls{"insert 1", "select 1"}));
  EXPECT_EQ(session.Table()[1].note, 36);
  EXPECT_EQ(session.Table()[1].action, "BUTTON_DBO");
  EXPECT_EQ(session.SelectedRow(), 1);
  EXPECT_TRUE(session.Document().IsModified());
}

// Two hands before the timer looked: every message is learned in order, and
// the last control touched is selected once.
TEST_F(SessionTest, OneTickLearnsEveryWaitingMessageAndSelectsTheLastControlOnce) {
  for (unsigned char note = 40; note <= 43; ++note) {
    Send(0x90, note, 100);
    Send(0x80, note, 0);
  }
  session.Tick();
  EXPECT_EQ(view.Take(), (Calls{"insert 0", "insert 1", "insert 2", "insert 3", "select 3"}));

  // A known control touched last is selected again; nothing is added.
  Send(0x90, 41, 100);
  Send(0x80, 41, 0);
  session.Tick();
  EXPECT_EQ(view.Take(), Calls{"select 1"});
  EXPECT_EQ(session.Table().UsedCount(), 4);
  EXPECT_EQ(session.DroppedMessages(), 0u);
}

TEST_F(SessionTest, FullTableIgnoresANewControlButSelectsAKnownOne) {
  MappingTable full;
  for (int i = 0; i < MappingTable::kCapacity; ++i) full[i] = Row(i / 128, i % 128, MessageMode::PressNote, "X");
  session.TakeRows(full);
  view.Take();
  session.ApplyControl(15, 0, MessageMode::PressNote);
  EXPECT_EQ(view.Take(), Calls{});
  EXPECT_EQ(view.lines.back(), "Table full (500 rows): 15/00 not added");
  session.ApplyControl(3, 100, MessageMode::PressNote);
  EXPECT_EQ(view.Take(), Calls{"select 484"});
}

// What a wire sends with a byte out of range is passed over and counted in
// the status bar, never boxed (each box closed let the next such message
// raise another): the "ERROR" box is for what a person types in "Simulate
// Key". Learning goes on around them.
TEST_F(SessionTest, MalformedMessagesOpenNoBoxAreCountedAndTeachNothing) {
  const std::vector<std::array<unsigned char, 3>> malformed = {
      {0x90, 200, 127}, {0x80, 200, 0},  // a note past 127, pressed and released
      {0xB0, 7, 0xC8},  {0xB0, 7, 0x81},  // a control change's value
      {0xA3, 0x80, 1},  {0xE0, 0, 0x90},  // pressure, pitch bend
  };
  Send(0x90, 36, 127);
  for (const auto& m : malformed) Send(m[0], m[1], m[2]);
  Send(0x80, 36, 0);
  session.Tick();
  EXPECT_EQ(view.Take(), (Calls{"insert 0", "select 0"}));
  EXPECT_EQ(view.lines.back(), "Note off 0/36, velocity 0: button 0/36 added (6 malformed messages ignored)");
  EXPECT_EQ(session.Learning().LastMessage(), (MidiMessage{8, 0, 36, 0}));

  for (const auto& m : malformed) Send(m[0], m[1], m[2]);
  session.Tick();
  EXPECT_EQ(view.Take(), Calls{});
  EXPECT_EQ(view.lines.back(), "6 malformed messages ignored");
  Send(0x90, 0xC8, 0x40);  // 90 C8 40: one alone
  session.Tick();
  EXPECT_EQ(view.lines.back(), "1 malformed message ignored");
  EXPECT_EQ(session.Table().UsedCount(), 1);

  // A control out of range that reaches the session changes nothing; what
  // a person types out of range has its box in "Simulate Key" (the
  // window's SimulateKeyRangeTest).
  session.ApplyControl(0, 200, MessageMode::PressNote);
  EXPECT_EQ(view.Take(), Calls{});
  EXPECT_EQ(session.Table().UsedCount(), 1);
}

// Whatever the old port sent is never paired with the new port's messages.
TEST_F(SessionTest, ANewPortStartsLearningAfresh) {
  midi->present = {"Pad A", "Pad B"};
  session.Activate();
  ASSERT_TRUE(midi->IsOpen());
  Send(0x90, 36, 127);
  session.Tick();
  session.ChoosePort(1);
  ASSERT_EQ(midi->OpenName(), "Pad B");
  Send(0x80, 36, 0);
  session.Tick();
  EXPECT_EQ(session.Table().UsedCount(), 0);
  Send(0x90, 36, 127);
  session.Tick();
  EXPECT_EQ(session.Table().UsedCount(), 1);
}

struct RangeCase {
  int32_t channel, note;
  MessageMode mode;
  const char* text;
};

class SessionRangeTest : public SessionTest, public ::testing::WithParamInterface<RangeCase> {};

// The "ERROR" box with the text is the "Simulate Key" dialog's
// (SimulateKeyRangeTest of the window's tests); the session refuses the
// control quietly.
TEST_P(SessionRangeTest, SimulatedKeyOutOfRangeShowsTheErrorAndChangesNothing) {
  const RangeCase& c = GetParam();
  ASSERT_NE(ControlRangeError(c.channel, c.note, c.mode), nullptr);
  EXPECT_EQ(std::string(ControlRangeError(c.channel, c.note, c.mode)), c.text);
  session.ApplyControl(c.channel, c.note, c.mode);
  EXPECT_EQ(view.Take(), Calls{});
  EXPECT_EQ(session.Table().UsedCount(), 0);
  EXPECT_FALSE(session.Document().IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Values, SessionRangeTest,
    ::testing::Values(RangeCase{16, 0, MessageMode::PressNote, "Error midi channel must be between 0-15 "},
                      RangeCase{-1, 0, MessageMode::PressNote, "Error midi channel must be between 0-15 "},
                      RangeCase{16, 200, MessageMode::PressNote, "Error midi channel must be between 0-15 "},
                      RangeCase{0, 128, MessageMode::PressNote, "Error midi note must be between 0-127 "},
                      RangeCase{0, 0, MessageMode{6}, "Error data error "}));

TEST_F(SessionTest, SimulatedKeyAddsTheControlLikeALearnedOne) {
  // Called off, the dialog hands nothing over (SimulateKeyTest.CancelDoesNothing).
  session.ApplyControl(2, 7, MessageMode::Fader);
  EXPECT_EQ(view.Take(), (Calls{"insert 0", "select 0"}));
  EXPECT_EQ(session.Table()[0].action, "FADER_MASTER");
}

// ---- Selection and delete ---------------------------------------------------------

TEST_F(SessionTest, SelectingAFreeSlotDoesNothing) {
  session.TakeRows(Rows({Row(0, 1, MessageMode::PressNote, "A")}));
  session.SelectSlot(0);
  view.Take();
  for (int index : {1, -1, 500}) session.SelectSlot(index);
  EXPECT_EQ(view.Take(), Calls{});
  EXPECT_EQ(session.SelectedRow(), 0);
}

struct DeleteCase {
  int rows;
  int selected;
  int expect_selected;
};

class SessionDeleteTest : public SessionTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(SessionDeleteTest, RemovesTheSelectedRowAndSelectsItsNeighbour) {
  MappingTable rows;
  for (int i = 0; i < GetParam().rows; ++i) rows[i] = Row(0, 10 + i, MessageMode::PressNote, "BUTTON_DBO");
  session.TakeRows(rows);
  session.SelectSlot(GetParam().selected);
  view.Take();
  session.DeleteSelectedRow();
  EXPECT_EQ(view.Take(), (Calls{"remove " + std::to_string(GetParam().selected),
                                "select " + std::to_string(GetParam().expect_selected)}));
  EXPECT_EQ(session.Table().UsedCount(), GetParam().rows - 1);
  EXPECT_EQ(session.SelectedRow(), GetParam().expect_selected);
  EXPECT_TRUE(session.Document().IsModified());
}

INSTANTIATE_TEST_SUITE_P(Rows, SessionDeleteTest,
                         ::testing::Values(DeleteCase{5, 1, 1}, DeleteCase{5, 4, 3},
                                           DeleteCase{5, 0, 0}, DeleteCase{1, 0, -1}));

TEST_F(SessionTest, DeleteWithoutSelectionDoesNothing) {
  session.TakeRows(Rows({Row(0, 1, MessageMode::PressNote, "A"), Row(0, 2, MessageMode::PressNote, "B")}));
  view.Take();
  session.DeleteSelectedRow();
  EXPECT_EQ(view.Take(), Calls{});
  EXPECT_EQ(session.Table().UsedCount(), 2);
  EXPECT_FALSE(session.Document().IsModified());
}

// ---- Set action -----------------------------------------------------------------

// The chooser is open while a controller teaches a row that sorts before
// the edited one: the choice goes to the edited row where it is now, and
// the selection stays on it.
TEST_F(SessionTest, SetActionGoesToTheEditedRowAfterLearningMovedIt) {
  session.TakeRows(Rows({Row(0, 50, MessageMode::PressNote, "BUTTON_DBO")}));
  session.SelectSlot(0);
  view.Take();
  const int go_3 = IndexOf(session.Catalogue().button_actions, "BUTTON_GO 3");
  ASSERT_GE(go_3, 0);
  view.choices.push_back(ActionChoice{ControlKind::Button, go_3});
  view.inside = [&] {
    Send(0x90, 36, 127);
    Send(0x80, 36, 0);
    session.Tick();
  };
  SetAction(session, view);
  EXPECT_EQ(view.Take(), (Calls{"choose action BUTTON_DBO", "insert 0", "change 1"}));
  EXPECT_EQ(session.SelectedRow(), 1);
  EXPECT_EQ(session.Table()[1].note, 50);
  EXPECT_EQ(session.Table()[1].action, "BUTTON_GO 3");
  EXPECT_EQ(session.Table()[0].action, "BUTTON_DBO");
}

// While the chooser is open the cursor is held on the row being edited:
// controls learned or touched meanwhile do not take it, and it moves with
// the rows that come in. Once the choice lands, or the chooser is called
// off, a control touched selects its row again. The same answer handed
// over twice (a second Enter) makes no second step.
TEST_F(SessionTest, TheChooserHoldsTheCursorOnTheEditedRowUntilItCloses) {
  session.TakeRows(Rows({Row(0, 50, MessageMode::PressNote, "BUTTON_DBO")}));
  session.SelectSlot(0);
  const ActionOffer called_off = session.OfferAction();
  ASSERT_EQ(called_off.kind, ActionOffer::OneRow);
  Send(0x90, 36, 127);
  Send(0x80, 36, 0);
  session.Tick();
  ASSERT_EQ(session.Table().UsedCount(), 2);
  EXPECT_EQ(session.SelectedRow(), 1) << "held on 0/50, moved down";
  Send(0x90, 36, 127);
  Send(0x80, 36, 0);
  session.Tick();
  EXPECT_EQ(session.SelectedRow(), 1) << "a known control touched does not take it";
  session.CallOffAction();
  Send(0x90, 36, 127);
  Send(0x80, 36, 0);
  session.Tick();
  EXPECT_EQ(session.SelectedRow(), 0);

  session.SelectSlot(1);
  const ActionOffer offer = session.OfferAction();
  Send(0x90, 20, 127);
  Send(0x80, 20, 0);
  session.Tick();
  EXPECT_EQ(session.SelectedRow(), 2);
  const ActionChoice go_3{ControlKind::Button, IndexOf(session.Catalogue().button_actions, "BUTTON_GO 3")};
  session.SetAction(offer, go_3);
  EXPECT_EQ(session.Table()[2].note, 50);
  EXPECT_EQ(session.Table()[2].action, "BUTTON_GO 3");
  EXPECT_EQ(session.SelectedRow(), 2);
  const int steps = session.History().Size();
  session.SetAction(offer, go_3);
  EXPECT_EQ(session.History().Size(), steps);
  Send(0x90, 20, 127);
  Send(0x80, 20, 0);
  session.Tick();
  EXPECT_EQ(session.SelectedRow(), 0) << "released once the choice landed";
}

TEST_F(SessionTest, SetActionWithNothingChosenChangesNothing) {
  session.TakeRows(Rows({Row(1, 7, MessageMode::Fader, "FADER_MASTER")}));
  SetAction(session, view);  // no row selected
  EXPECT_EQ(view.Take(), (Calls{"reset", "select -1"}));
  session.SelectSlot(0);
  view.Take();
  SetAction(session, view);
  EXPECT_EQ(view.Take(), Calls{"choose action FADER_MASTER"});
  EXPECT_FALSE(session.Document().IsModified());

  // A fader's action brings its playback number.
  view.choices.push_back(ActionChoice{ControlKind::Fader, 2});
  SetAction(session, view);
  EXPECT_EQ(session.Table()[0].action, session.Catalogue().fader_actions[2]);
  EXPECT_EQ(session.Table()[0].playback_number, 2);
  EXPECT_TRUE(session.Document().IsModified());
}

// ---- The document ----------------------------------------------------------------

class SessionFileTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    char pattern[] = "/tmp/noteloom-session-XXXXXX";
    dir = ::mkdtemp(pattern);
  }
  void TearDown() override { wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE); }
  wxString File(const char* name) const { return dir + "/" + name; }
  wxString dir;
};

TEST_F(SessionFileTest, NewAsksAboutChangesAndCancelKeepsThem) {
  session.ApplyControl(0, 36, MessageMode::PressNote);
  view.Take();
  session.New();  // Cancel
  EXPECT_EQ(view.Take(), Calls{"ask Unsaved changes"});
  EXPECT_EQ(session.Table().UsedCount(), 1);

  view.answers.push_back(Answer::No);
  session.New();
  EXPECT_EQ(view.Take(), (Calls{"ask Unsaved changes", "file ", "reset", "select -1"}));
  EXPECT_EQ(session.Table().UsedCount(), 0);
  EXPECT_FALSE(session.Document().IsModified());
  session.New();  // unchanged: nothing asked
  EXPECT_EQ(view.Take(), (Calls{"file ", "reset", "select -1"}));
}

// "Yes" saves as "Save" does, through the save prompt for a new document;
// the command goes on only when the file was written.
TEST_F(SessionFileTest, YesSavesThroughThePromptAndGoesOnOnlyWhenWritten) {
  session.ApplyControl(0, 36, MessageMode::PressNote);
  view.Take();
  view.answers.push_back(Answer::Yes);
  view.save_unbound.push_back(true);
  session.New();  // the save prompt is called off
  EXPECT_EQ(view.Take(), (Calls{"ask Unsaved changes", "ask rows not bound: 1 button on BUTTON_DBO", "reset",
                                "select 0", "prompt save"}));
  EXPECT_EQ(session.Table().UsedCount(), 1);

  view.answers.push_back(Answer::Yes);
  view.paths.push_back(File("show"));
  EXPECT_FALSE(session.Open());  // saved, then the open prompt is called off
  EXPECT_EQ(view.Take(),
            (Calls{"ask Unsaved changes", "prompt save", "file show.vtmidi", "prompt open"}));
  EXPECT_FALSE(session.Document().IsModified());

  // Loading it back: its first row is selected.
  view.paths.push_back(File("show.vtmidi"));
  EXPECT_TRUE(session.Open());
  EXPECT_EQ(view.Take(), (Calls{"prompt open", "file show.vtmidi", "reset", "select 0"}));
  EXPECT_EQ(session.Table().UsedCount(), 1);
  EXPECT_EQ(session.SelectedRow(), 0);
}

// A load selects its first row, told to the view once; a file of no rows
// selects none, and rows taken in without a file none either.
TEST_F(SessionFileTest, ALoadSelectsItsFirstRow) {
  MappingTable rows;
  for (const int32_t note : {40, 36, 50}) {
    MappingSlot& slot = rows[rows.FirstFreeSlot()];
    slot.note = note;
    slot.in_use = true;
  }
  rows.SortTable();
  ASSERT_TRUE(SaveMappingFile(rows, File("three.vtmidi").utf8_string()).ok);
  ASSERT_TRUE(SaveMappingFile(MappingTable(), File("none.vtmidi").utf8_string()).ok);
  session.ApplyControl(0, 70, MessageMode::PressNote);
  session.SelectSlot(0);
  view.Take();
  EXPECT_TRUE(session.LoadMappingFile(File("three.vtmidi")));
  EXPECT_EQ(session.SelectedRow(), 0);
  EXPECT_EQ(session.Table()[0].note, 36);
  const Calls calls = view.Take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "select 0"), 1);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.rfind("select", 0) == 0; }),
            1);

  EXPECT_TRUE(session.LoadMappingFile(File("none.vtmidi")));
  EXPECT_EQ(session.SelectedRow(), -1);
  session.TakeRows(rows);
  EXPECT_EQ(session.SelectedRow(), -1);
}

TEST_F(SessionFileTest, AFileThatDoesNotLoadChangesNothing) {
  session.ApplyControl(0, 36, MessageMode::PressNote);
  view.Take();
  EXPECT_FALSE(session.LoadMappingFile(File("missing.vtmidi")));
  EXPECT_EQ(view.Take(), Calls{"notice Error loading the file: " + LoadErrorText(File("missing.vtmidi")).ToStdString()});
  EXPECT_EQ(session.Table().UsedCount(), 1);
  EXPECT_EQ(session.SelectedRow(), 0);
  EXPECT_TRUE(session.Document().IsModified());
}

// A name that "Save as" lengthens to an existing file is asked about; "No"
// writes nothing and leaves the document's file as it was.
TEST_F(SessionFileTest, LengthenedNameOfAnExistingFileIsAskedAbout) {
  ASSERT_TRUE(SaveMappingFile(MappingTable(), File("show.vtmidi").utf8_string()).ok);
  session.ApplyControl(0, 36, MessageMode::PressNote);
  view.Take();
  view.paths.push_back(File("show"));
  view.answers.push_back(Answer::No);
  view.save_unbound.push_back(true);
  EXPECT_FALSE(session.SaveFileAs());
  EXPECT_EQ(view.Take(), (Calls{"ask rows not bound: 1 button on BUTTON_DBO", "reset", "select 0", "prompt save",
                                "ask File already exists"}));
  EXPECT_TRUE(session.Document().IsModified());
  EXPECT_TRUE(session.Document().Path().empty());

  view.paths.push_back(File("show"));
  view.answers.push_back(Answer::Yes);
  EXPECT_TRUE(session.SaveFileAs());
  EXPECT_EQ(view.Take(), (Calls{"prompt save", "ask File already exists", "file show.vtmidi"}));
  EXPECT_TRUE(session.Save());  // to its own file, without asking
  EXPECT_EQ(view.Take(), Calls{"file show.vtmidi"});
}

// ---- The port follower --------------------------------------------------------------

TEST_F(SessionTest, FirstActivationListsThePortsAndOpensTheFirstController) {
  midi->present = {"Midi Through:Port-0", "Pad A"};
  EXPECT_TRUE(session.Ports().Pending());
  session.Activate();
  EXPECT_EQ(view.Take(), Calls{"ports Midi Through:Port-0 Pad A / 1"});
  EXPECT_EQ(midi->OpenName(), "Pad A");
  session.Activate();  // later activations do nothing
  EXPECT_EQ(view.Take(), Calls{});
  EXPECT_EQ(midi->opened, 1);
}

TEST_F(SessionTest, NoPortsShowNoMidiAndOpenNothing) {
  session.Activate();
  EXPECT_EQ(view.Take(), Calls{"ports / -1"});
  EXPECT_FALSE(midi->IsOpen());
}

TEST_F(SessionTest, APortThatCannotBeOpenedIsReportedAndNothingShowsSelected) {
  midi->present = {"Pad A", "Pad B"};
  midi->refusing = {"Pad B"};
  session.Activate();
  view.Take();
  session.ChoosePort(1);
  EXPECT_EQ(view.Take(),
            (Calls{"ports Pad A Pad B / -1",
                   "notice Error opening the midi port: The midi port \"Pad B\" could not be "
                   "opened: the port is busy"}));
  EXPECT_FALSE(midi->IsOpen());
  EXPECT_EQ(session.Ports().Selection(), -1);
}

// About once a second the ports are compared: a controller that appears
// while none is open is opened; the open one stays untouched while others
// come and go; when it goes, it closes and nothing shows selected.
TEST_F(SessionTest, PortsAreFollowedAsControllersComeAndGo) {
  auto second = [&] {
    for (int i = 0; i < EditorSession::kPortCheckTicks; ++i) session.Tick();
  };
  session.Activate();
  view.Take();
  second();
  EXPECT_EQ(view.Take(), Calls{});

  midi->present = {"Pad A"};
  second();
  EXPECT_EQ(view.Take(), Calls{"ports Pad A / 0"});
  EXPECT_EQ(midi->OpenName(), "Pad A");

  midi->present = {"Keys", "Pad A"};
  second();
  EXPECT_EQ(view.Take(), Calls{"ports Keys Pad A / 1"});
  EXPECT_EQ(midi->opened, 1) << "the open port was reopened";

  midi->present = {"Keys"};
  second();
  EXPECT_EQ(view.Take(), Calls{"ports Keys / -1"});
  EXPECT_FALSE(midi->IsOpen());
}

// While a port's error box is open, the once-a-second look changes nothing
// underneath it.
TEST_F(SessionTest, NoPortCheckInsideAPortsErrorBox) {
  midi->present = {"Pad A", "Pad B"};
  midi->refusing = {"Pad B"};
  session.Activate();
  view.Take();
  view.inside = [&] {
    midi->present = {"Pad A", "Pad B", "Keys"};
    for (int i = 0; i < EditorSession::kPortCheckTicks; ++i) session.Tick();
  };
  session.ChoosePort(1);
  const Calls calls = view.Take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "ports Pad A Pad B / -1");
  for (int i = 0; i < EditorSession::kPortCheckTicks; ++i) session.Tick();
  EXPECT_EQ(view.Take(), Calls{"ports Pad A Pad B Keys / 0"});
  EXPECT_EQ(midi->OpenName(), "Pad A");
}

// A port's error found by the once-a-second look opens no box inside the
// tick: it is shown once, after it, as the window's timer asks; ticks while
// the box is open show it no second time.
TEST_F(SessionTest, APortErrorFoundByATickIsShownOnceAfterIt) {
  session.Activate();
  view.Take();
  midi->present = {"Pad B"};
  midi->refusing = {"Pad B"};
  for (int i = 0; i < EditorSession::kPortCheckTicks; ++i) session.Tick();
  EXPECT_EQ(view.Take(), (Calls{"ports Pad B / 0", "ports Pad B / -1"})) << "no box inside the tick";
  view.inside = [&] {
    for (int i = 0; i < EditorSession::kPortCheckTicks; ++i) {
      session.Tick();
      session.ShowKeptNotices();
    }
  };
  session.ShowKeptNotices();
  EXPECT_EQ(view.Take(), Calls{"notice Error opening the midi port: The midi port \"Pad B\" could not be "
                               "opened: the port is busy"});
  session.ShowKeptNotices();
  EXPECT_EQ(view.Take(), Calls{});
}

TEST_F(SessionTest, RefreshMidiStartsAfreshAndOpensThePreselectedPort) {
  midi->present = {"Pad A"};
  session.Activate();
  view.Take();
  midi->present = {"Pad A", "Pad B"};
  session.RefreshMidi();
  EXPECT_EQ(view.Take(), Calls{"ports Pad A Pad B / 0"});
  EXPECT_EQ(midi->OpenName(), "Pad A");
  EXPECT_EQ(midi->opened, 2);
}

// ---- Undo and Redo -----------------------------------------------------------------

// Each kind of step taken back and done again: the row goes back by index,
// with the selection it had, and the window is told of the one row.
TEST_F(SessionFileTest, UndoAndRedoPutRowsAndSelectionBack) {
  session.TakeRows(Rows({Row(0, 10, MessageMode::PressNote, "BUTTON_GO 1"), Row(0, 50, MessageMode::PressNote, "BUTTON_GO 2")}));
  session.SelectSlot(1);
  Send(0x90, 36, 127);
  Send(0x80, 36, 0);
  session.Tick();  // 0/36 learned between them
  session.SelectSlot(0);
  session.DeleteSelectedRow();  // 0/10 goes
  view.choices.push_back(ActionChoice{ControlKind::Button, 5});
  SetAction(session, view);  // 0/36 gets another action
  const wxString chosen = session.Table()[0].action;
  ASSERT_NE(chosen, "BUTTON_DBO");
  view.Take();

  ASSERT_NE(session.History().NextUndo(), nullptr);
  EXPECT_EQ(StepLabel(*session.History().NextUndo()), "SetAction 0/36");
  session.Undo();
  EXPECT_EQ(view.Take(), (Calls{"change 0", "select 0"}));
  EXPECT_EQ(session.Table()[0].action, "BUTTON_DBO");
  session.Undo();
  EXPECT_EQ(view.Take(), (Calls{"insert 0", "select 0"}));
  EXPECT_EQ(session.Table()[0].action, "BUTTON_GO 1");
  session.Undo();
  EXPECT_EQ(view.Take(), (Calls{"remove 1", "select 1"}));  // 0/50 was selected before
  EXPECT_EQ(session.Table().UsedCount(), 2);
  EXPECT_FALSE(session.Document().IsModified());  // as the rows were taken in
  EXPECT_FALSE(session.History().CanUndo());
  session.Undo();  // nothing left: nothing happens
  EXPECT_EQ(view.Take(), Calls{});

  session.Redo();
  EXPECT_EQ(view.Take(), (Calls{"insert 1", "select 1"}));
  session.Redo();
  EXPECT_EQ(view.Take(), (Calls{"remove 0", "select 0"}));
  session.Redo();
  EXPECT_EQ(view.Take(), (Calls{"change 0", "select 0"}));
  EXPECT_EQ(session.Table()[0].action, chosen);
  EXPECT_TRUE(session.Document().IsModified());
  EXPECT_FALSE(session.History().CanRedo());
}

// A learned row taken back is forgotten by the learning too: the fader's
// next jitter message is only remembered, so the row does not come back
// and the step can still be done again.
TEST_F(SessionTest, UndoingALearnedRowForgetsTheControl) {
  Send(0xB0, 7, 60);
  Send(0xB0, 7, 61);
  session.Tick();
  ASSERT_EQ(session.Table().UsedCount(), 1);
  session.Undo();
  ASSERT_EQ(session.Table().UsedCount(), 0);
  Send(0xB0, 7, 62);
  session.Tick();
  EXPECT_EQ(session.Table().UsedCount(), 0);
  EXPECT_TRUE(session.History().CanRedo());
  session.Redo();
  Send(0xB0, 7, 63);
  session.Tick();
  EXPECT_EQ(session.Table().UsedCount(), 1);
  EXPECT_TRUE(session.History().CanUndo());
}

// The changed flag follows the history: back at the state last saved or
// loaded, nothing is asked before the document is set aside.
TEST_F(SessionFileTest, ChangedFlagFollowsTheHistory) {
  session.ApplyControl(0, 36, MessageMode::PressNote);
  session.ApplyControl(0, 37, MessageMode::PressNote);
  view.paths.push_back(File("show"));
  view.save_unbound.push_back(true);
  ASSERT_TRUE(session.SaveFileAs());
  session.ApplyControl(0, 38, MessageMode::PressNote);
  EXPECT_TRUE(session.Document().IsModified());
  session.Undo();
  EXPECT_FALSE(session.Document().IsModified());
  session.Undo();  // before the save: changed against the file
  EXPECT_TRUE(session.Document().IsModified());
  session.Redo();
  view.Take();
  session.New();  // unchanged: nothing asked
  EXPECT_EQ(view.Take(), (Calls{"file ", "reset", "select -1"}));
  EXPECT_FALSE(session.History().CanUndo());

  // A load starts a new history; a failed one keeps the old.
  session.ApplyControl(1, 1, MessageMode::PressNote);
  EXPECT_FALSE(session.LoadMappingFile(File("missing.vtmidi")));
  EXPECT_TRUE(session.History().CanUndo());
  view.answers.push_back(Answer::No);
  ASSERT_TRUE(session.LoadMappingFile(File("show.vtmidi")));
  EXPECT_FALSE(session.History().CanUndo());
  EXPECT_FALSE(session.Document().IsModified());
  session.SelectSlot(0);
  session.DeleteSelectedRow();
  session.Undo();
  EXPECT_FALSE(session.Document().IsModified());
}

// Many edits at random, from a fixed seed: after every step the view shows
// exactly what the table holds; undoing everything returns the table to its
// state at the last load or New; a save read back gives the same table.
class MirrorView : public RecordingView {
 public:
  const MappingTable* table = nullptr;
  std::vector<MappingSlot> rows;

  void TableReset() override {
    rows.clear();
    for (int i = 0; i < table->UsedCount(); ++i) rows.push_back((*table)[i]);
  }
  void RowInserted(int index) override { rows.insert(rows.begin() + index, (*table)[index]); }
  void RowRemoved(int index) override { rows.erase(rows.begin() + index); }
  void RowChanged(int index) override { rows[index] = (*table)[index]; }
  void SelectionChanged(int index) override { selected = index; }
  int selected = -1;
};

std::string Describe(const MappingSlot& s) {
  return std::to_string(s.channel) + "/" + std::to_string(s.note) + "/" +
         std::to_string(static_cast<int32_t>(s.mode)) + " " +
         std::to_string(static_cast<int32_t>(s.kind)) + " " +
         std::to_string(s.playback_number) + " " + s.action;
}

std::vector<std::string> Describe(const MappingTable& table) {
  std::vector<std::string> rows;
  for (int i = 0; i < table.UsedCount(); ++i) rows.push_back(Describe(table[i]));
  return rows;
}

std::vector<std::string> Describe(const std::vector<MappingSlot>& slots) {
  std::vector<std::string> rows;
  for (const MappingSlot& s : slots) rows.push_back(Describe(s));
  return rows;
}

TEST(SessionHistory, RandomEditsUndoRedoSaveAndReload) {
  const unsigned seed = 20261216;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

  char pattern[] = "/tmp/noteloom-history-XXXXXX";
  const wxString dir = ::mkdtemp(pattern);
  const wxString path = dir + "/random.vtmidi";
  MirrorView view;
  FakeMidi* midi = nullptr;
  EditorSession session{view, [&midi](MidiFifo& fifo) {
                          auto made = std::make_unique<FakeMidi>(fifo);
                          midi = made.get();
                          return made;
                        }};
  view.table = &session.Table();
  session.ResetTable();
  const auto send = [&session](unsigned char status, unsigned char data1, unsigned char data2) {
    const unsigned char bytes[] = {status, data1, data2};
    session.Fifo().ReceiveMidiMessage(bytes, 3);
  };

  std::vector<std::string> start = Describe(session.Table());  // at the last load or New
  std::vector<std::string> saved;                               // in the file
  bool saved_since_start = false;
  bool saved_with_nothing_to_undo = false;  // so the saved state is the start
  int steps = 0;
  for (; steps < 12000; ++steps) {
    const int used = session.Table().UsedCount();
    switch (pick(27)) {
      case 0: case 1: case 2: case 3: {  // a button pressed and released
        const unsigned char note = static_cast<unsigned char>(pick(40));
        const unsigned char channel = static_cast<unsigned char>(pick(2));
        send(0x90 | channel, note, 127);
        send(0x80 | channel, note, 0);
        session.Tick();
        break;
      }
      case 4: {  // a fader moved
        const unsigned char cc = static_cast<unsigned char>(pick(20));
        send(0xB0, cc, static_cast<unsigned char>(pick(100)));
        send(0xB0, cc, static_cast<unsigned char>(100 + pick(20)));
        session.Tick();
        break;
      }
      case 5: {  // "Simulate Key"
        const int32_t channel = pick(2);
        const int32_t note = pick(40);
        const int mode = pick(3);
        session.ApplyControl(channel, note, mode == 0 ? MessageMode::Fader : static_cast<MessageMode>(mode));
        break;
      }
      case 6: case 7:  // "SetAction"
        if (used == 0) break;
        session.SelectSlot(pick(used));
        if (session.Table()[session.SelectedRow()].kind == ControlKind::Fader) {
          view.choices.push_back(ActionChoice{ControlKind::Fader, pick(8)});
        } else {
          view.choices.push_back(ActionChoice{ControlKind::Button, pick(353)});
        }
        SetAction(session, view);
        break;
      case 8: case 9:  // "Delete"
        if (used == 0) break;
        session.SelectSlot(pick(used));
        session.DeleteSelectedRow();
        break;
      case 10: case 11: case 12: case 13:
        session.Undo();
        break;
      case 14: case 15: case 16:
        session.Redo();
        break;
      case 17: case 18:  // "Save as" onto the same file
        view.paths.push_back(path);
        view.answers.push_back(Answer::Yes);
        view.save_unbound.push_back(true);
        ASSERT_TRUE(session.SaveFileAs());
        view.save_unbound.clear();
        view.answers.clear();
        saved = Describe(session.Table());
        saved_since_start = true;
        saved_with_nothing_to_undo = !session.History().CanUndo();
        break;
      case 20: case 21:  // Shift+click, Ctrl+click
        if (used == 0) break;
        if (pick(2) == 0) {
          session.ExtendSelection(pick(used));
        } else {
          session.ToggleSelected(pick(used));
        }
        break;
      case 22:  // "SetAction" on the bank
        if (session.SelectedRow() < 0) break;
        if (session.Table()[session.SelectedRow()].kind == ControlKind::Fader) {
          view.choices.push_back(ActionChoice{ControlKind::Fader, pick(8)});
        } else {
          view.choices.push_back(ActionChoice{ControlKind::Button, pick(353)});
        }
        SetAction(session, view);
        view.choices.clear();
        break;
      case 23:  // "Delete" on the bank
        session.DeleteSelectedRows();
        break;
      case 24: {  // cut or copy, then paste
        const wxString text = pick(2) == 0 ? session.CutSelectedRows() : session.CopySelectedRows();
        if (pick(2) == 0) session.SelectAll();
        session.Paste(text);
        break;
      }
      case 25:  // "Learn in Series"
        session.SetLearnInSeries(!session.LearnInSeries());
        break;
      case 26:  // "Select Unbound Rows"
        session.SelectUnbound();
        break;
      case 19:  // the file read back
        if (saved.empty() && !saved_since_start) break;
        view.answers.push_back(Answer::No);
        ASSERT_TRUE(session.LoadMappingFile(path));
        view.answers.clear();
        ASSERT_EQ(Describe(session.Table()), saved) << "step " << steps;
        start = saved;
        saved_since_start = false;
        break;
    }
    view.Take();
    ASSERT_EQ(Describe(view.rows), Describe(session.Table())) << "step " << steps;
    ASSERT_EQ(view.selected, session.SelectedRow()) << "step " << steps;
    for (int row : session.SelectedRows()) ASSERT_TRUE(session.Table()[row].in_use) << "step " << steps;
    if (!session.Document().IsModified()) {
      ASSERT_EQ(Describe(session.Table()), saved_since_start ? saved : start) << "step " << steps;
    }
  }
  while (session.History().CanUndo()) session.Undo();
  EXPECT_EQ(Describe(session.Table()), start);
  EXPECT_EQ(session.Document().IsModified(), saved_since_start && !saved_with_nothing_to_undo);
  EXPECT_EQ(steps, 12000);
  wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

}  // namespace
