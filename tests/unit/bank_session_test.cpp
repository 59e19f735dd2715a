// Banks of rows in the editing session, without a display: selecting
// several rows, binding a series to them, deleting, copying and pasting
// them, learning in series, and the rows never bound; each edit one step
// of the history.
#include "file/input_limit.h"
#include "file/input_profile.h"
#include "session/editor_session.h"
#include "session_fakes.h"

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filename.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using namespace session_fakes;

// The mode a tapped note is learned with; FindSlot needs it beside channel and note, as the mode
// is part of a row's key.
constexpr MessageMode kPress = MessageMode::PressNote;
constexpr MessageMode kFaderMode = MessageMode::Fader;

// Drives an EditorSession with a recording view in place of windows. Tests put raw MIDI bytes into
// the session's fifo and call Tick, which learns rows from them; answers to the questions the
// session will ask are queued in the view beforehand. The view's recorded calls and lines then
// show what was asked and said.
class BankSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.ResetTable();
    // Throws away the calls recorded during setup, so that a later Take shows just what the test
    // itself caused.
    view.Take();
  }

  // Puts one three-byte message in the fifo, where the MIDI input would put it. The table does not
  // change before the next Tick.
  void Send(unsigned char status, unsigned char data1, unsigned char data2) {
    const unsigned char bytes[] = {status, data1, data2};
    session.Fifo().ReceiveMidiMessage(bytes, 3);
  }
  // A button tapped on channel 0, learned at the next tick.
  void Tap(unsigned char note) {
    // 0x90 and 0x80 are note on and note off with channel 0 in the low four bits. The pair makes
    // one tap, taken in by a single Tick.
    Send(0x90, note, 100);
    Send(0x80, note, 0);
    session.Tick();
  }
  // A fader moved on channel 1.
  void Move(unsigned char cc) {
    // 0xB1 is a control change on channel 1. Two neighbouring values look like a movement, unlike
    // the 127 and 0 of a button, so the row is learned as a fader.
    Send(0xB1, cc, 10);
    Send(0xB1, cc, 11);
    session.Tick();
  }

  // The actions in table order, which is the order of channel and note and not that of learning.
  std::vector<std::string> Actions() const {
    std::vector<std::string> actions;
    for (int i = 0; i < session.Table().UsedCount(); ++i) actions.push_back(session.Table()[i].action);
    return actions;
  }
  // Tells, row by row, whether an action was given to the row or is just the default it was
  // learned with.
  std::vector<bool> Bound() const {
    std::vector<bool> bound;
    for (int i = 0; i < session.Table().UsedCount(); ++i) bound.push_back(session.Table()[i].bound);
    return bound;
  }
  // Selects rows first..last as Shift+Down from first does.
  void SelectRange(int first, int last) {
    // The first row becomes the fixed end and the cursor; each extension moves the other end by
    // one. With first equal to last the loop does nothing and one row stays selected.
    session.SelectSlot(first);
    for (int i = first + 1; i <= last; ++i) session.ExtendSelection(i);
  }

  // Declared before the session, which takes it by reference at construction; members are built in
  // order of declaration and destroyed in reverse, so the view outlives the session.
  RecordingView view;
  // The factory gives the session a FakeMidi on the session's own fifo, so no MIDI system is
  // needed.
  EditorSession session{view, [](MidiFifo& fifo) { return std::make_unique<FakeMidi>(fifo); }};
};

TEST_F(BankSessionTest, ShiftCtrlAndSelectAllChooseRowsInUseAndThePlainSelectionGoesBackToOne) {
  // Six rows, at 0 to 5, so that extending to 200 further down has a last used row to stop at.
  for (unsigned char n = 40; n < 46; ++n) Tap(n);
  SelectRange(1, 3);
  EXPECT_EQ(session.SelectedRows(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(session.SelectedRow(), 1) << "the cursor row stays where the selection started";
  // Extending replaces the range and does not add to it: from the fixed end 1 up to 0, rows 2 and
  // 3 drop out.
  session.ExtendSelection(0);
  EXPECT_EQ(session.SelectedRows(), (std::vector<int>{0, 1}));
  session.ToggleSelected(4);
  EXPECT_EQ(session.SelectedRows(), (std::vector<int>{0, 1, 4}));
  EXPECT_EQ(session.SelectedRow(), 4);
  session.ToggleSelected(0);
  EXPECT_EQ(session.SelectedRows(), (std::vector<int>{1, 4}));
  EXPECT_EQ(session.SelectionStatus(), "2 rows selected");
  // The range starts at 4, the row toggled on last; toggling row 0 off did not move that end. Row
  // 1 lies outside the new range and is dropped.
  session.ExtendSelection(200);
  EXPECT_EQ(session.SelectedRows(), (std::vector<int>{4, 5})) << "only rows in use";
  session.SelectAll();
  EXPECT_EQ(session.SelectedCount(), 6);
  session.SelectSlot(2);
  EXPECT_EQ(session.SelectedRows(), (std::vector<int>{2}));
  EXPECT_EQ(session.SelectionStatus(), "");
}

TEST_F(BankSessionTest, ABankTakesTheSeriesAsOneStepAndUndoTakesItAllBack) {
  for (unsigned char n = 40; n < 48; ++n) Tap(n);
  Move(7);  // a fader on channel 1, after the buttons
  SelectRange(0, 8);
  view.Take();
  // Queued before SetAction, which asks the view while it runs. The kind of the choice decides
  // which of the selected rows take the action: the eight buttons, not the fader.
  view.choices.push_back(ActionChoice{ControlKind::Button, IndexOf(session.Catalogue().button_actions, "BUTTON_GO 1")});
  SetAction(session, view);
  // The question counts only the eight rows of the first row's kind, and 0/40 names that row by
  // channel and note.
  EXPECT_EQ(view.Take().front(), "choose bank action BUTTON_DBO: 8 buttons from 0/40");
  EXPECT_EQ(Actions(), (std::vector<std::string>{"BUTTON_GO 1", "BUTTON_GO 2", "BUTTON_GO 3", "BUTTON_GO 4",
                                                 "BUTTON_GO 5", "BUTTON_GO 6", "BUTTON_GO 7", "BUTTON_GO 8",
                                                 "FADER_MASTER"}));
  EXPECT_EQ(view.lines.back(), "8 of 9 bound: BUTTON_GO 1 to 8");
  EXPECT_EQ(StepLabel(*session.History().NextUndo()), "SetAction 8 rows");
  EXPECT_EQ(session.SelectedCount(), 9) << "the bank stays selected";
  session.Undo();
  // One Undo must bring back the actions and the bound flags of all eight rows together; the rows
  // count as never bound again.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(session.Table()[i].action, "BUTTON_DBO");
  EXPECT_FALSE(session.Table()[0].bound);
  session.Redo();
  EXPECT_EQ(session.Table()[7].action, "BUTTON_GO 8");
  EXPECT_TRUE(session.Table()[7].bound);

  // Nothing chosen: nothing changes.
  view.choices.clear();
  SetAction(session, view);
  EXPECT_EQ(session.Table()[0].action, "BUTTON_GO 1");
  // The same step is still on top, so a choice called off leaves no empty step behind.
  EXPECT_EQ(StepLabel(*session.History().NextUndo()), "SetAction 8 rows");
}

TEST_F(BankSessionTest, AJitteringKnownControlLeavesTheBankButANewOneIsSelected) {
  for (unsigned char n = 40; n < 44; ++n) Tap(n);
  Move(7);
  SelectRange(0, 3);
  // The fader is in the table already, so neither this pair of messages nor the lone one after it
  // may select its row and lose the bank.
  Move(7);
  Send(0xB1, 7, 12);
  session.Tick();
  EXPECT_EQ(session.SelectedCount(), 4);
  Tap(50);
  // Rows are kept by channel first: note 50 on channel 0 goes in at 4, before the fader on channel
  // 1, which moves on to 5.
  EXPECT_EQ(session.SelectedRows(), (std::vector<int>{4}));
}

TEST_F(BankSessionTest, DeletingABankIsOneStep) {
  for (unsigned char n = 40; n < 46; ++n) Tap(n);
  SelectRange(1, 4);
  session.DeleteSelectedRows();
  EXPECT_EQ(session.Table().UsedCount(), 2);
  // Notes 40 and 45 are left. The cursor lands on the row that moved up into the place of the
  // first one deleted.
  EXPECT_EQ(session.SelectedRow(), 1);
  EXPECT_EQ(StepLabel(*session.History().NextUndo()), "Delete 4 rows");
  session.Undo();
  EXPECT_EQ(session.Table().UsedCount(), 6);
  // Undo restores the selection too, so the bank can be worked on again at once.
  EXPECT_EQ(session.SelectedRows(), (std::vector<int>{1, 2, 3, 4}));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(session.Table()[i].note, 40 + i);
}

TEST_F(BankSessionTest, CopyNewPasteMovesABankAndPasteReplacesKnownControls) {
  for (unsigned char n = 40; n < 44; ++n) Tap(n);
  SelectRange(0, 3);
  // Gives the four rows BUTTON_FLASH 5 to 8, so each copied row can be told apart by its action.
  view.choices.push_back(ActionChoice{ControlKind::Button, IndexOf(session.Catalogue().button_actions, "BUTTON_FLASH 5")});
  SetAction(session, view);
  SelectRange(1, 2);
  const wxString copied = session.CopySelectedRows();
  // The copied text is the rows' own XML elements without any enclosing section; Paste must take
  // such a fragment back.
  EXPECT_EQ(copied.ToStdString(),
            "\t\t<BUTTON action=\"BUTTON_FLASH 6\" note=\"41\" octave=\"0\" on_release=\"True\" on_press=\"True\" />\n"
            "\t\t<BUTTON action=\"BUTTON_FLASH 7\" note=\"42\" octave=\"0\" on_release=\"True\" on_press=\"True\" />\n");
  session.New();
  // No lets New go on without saving, so the table is empty when the next rows are tapped.
  view.answers.push_back(Answer::No);
  session.New();
  Tap(42);  // known to the pasted rows: replaced
  Tap(60);
  session.Paste(copied);
  // Note 41 is new, note 42 takes over the row tapped a moment ago, and note 60 is not in the
  // clipboard and keeps its default. Hence two rows pasted, one of them replaced.
  EXPECT_EQ(Actions(), (std::vector<std::string>{"BUTTON_FLASH 6", "BUTTON_FLASH 7", "BUTTON_DBO"}));
  EXPECT_EQ(view.lines.back(), "2 rows pasted, 1 replaced");
  EXPECT_EQ(session.SelectedRows(), (std::vector<int>{0, 1}));
  EXPECT_EQ(Bound(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(StepLabel(*session.History().NextUndo()), "Paste 2 rows");
  session.Undo();
  // Notes 42 and 60 again: the replaced row gets its former action back, and the row that came
  // with the paste is gone.
  EXPECT_EQ(Actions(), (std::vector<std::string>{"BUTTON_DBO", "BUTTON_DBO"}));
}

TEST_F(BankSessionTest, ABadClipboardChangesNothingAndSaysWhy) {
  Tap(40);
  // Taken after the tap, so the comparison shows that a refused paste adds no step of its own.
  const int history = session.History().Size();
  for (const char* text : {"", "garbage", "\t\t<BUTTON note=\"3\" octave=\"16\" />", "<BUTTON note=\"3\"",
                           "\xff\xfe\x00\x01"}) {
    session.Paste(wxString::FromUTF8(text));
    EXPECT_EQ(session.Table().UsedCount(), 1) << text;
    EXPECT_EQ(session.History().Size(), history) << text;
    // rfind with start 0 matches only at the beginning of the line, so this tests the prefix; the
    // reason after it differs from case to case.
    EXPECT_EQ(view.lines.back().rfind("Nothing pasted: ", 0), 0u) << view.lines.back();
  }
  EXPECT_EQ(view.lines.back(), "Nothing pasted: the clipboard holds no row");
}

// A paste of any depth or size is pasted whole or refused with its reason,
// and the table stays: 100,000 nested sections overflowed the stack.
TEST_F(BankSessionTest, APasteOfAnyDepthOrSizeIsPastedOrRefusedWithItsReason) {
  Tap(40);
  // Wraps the inner text in depth pairs of tags. At 19 bytes a pair, 100,000 levels make 1.9
  // million bytes, well under the size limit, so these cases test the depth alone.
  const auto nested = [](int depth, const std::string& inside) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<BUTTONS>";
    text += inside;
    for (int i = 0; i < depth; ++i) text += "</BUTTONS>";
    return text;
  };
  // The cases share one table and their order counts: rows is the total after the case, so the 2
  // from the second case must still stand after the two refusals that follow it.
  const struct {
    std::string text;
    const char* line;
    int rows;
  } cases[] = {
      {nested(100000, ""), "Nothing pasted: the clipboard holds no row", 1},
      {nested(100000, "<BUTTON note=\"41\" action=\"BUTTON_GO 2\" />"), "1 row pasted", 2},
      {nested(100000, "<BUTTON note=\"42\" action=\"A&#1;\" />"),
       "Nothing pasted: line 1: Character reference to the control character U+0001 in attribute action", 2},
      {std::string(kMaxInputBytes + 1, ' '),
       "Nothing pasted: the clipboard's text is larger than 16 MiB (16777217 bytes)", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    session.Paste(wxString::FromUTF8(c.text.data(), c.text.size()));
    EXPECT_EQ(view.lines.back(), c.line);
    EXPECT_EQ(session.Table().UsedCount(), c.rows);
  }
  EXPECT_EQ(Actions(), (std::vector<std::string>{"BUTTON_DBO", "BUTTON_GO 2"}));
}

TEST_F(BankSessionTest, PastePastFiveHundredRowsLeavesTheRestOut) {
  std::string text;
  for (int i = 0; i < 510; ++i) {
    // Gives 510 different keys: the note runs from 0 to 127 and the octave goes up by one every
    // 128 rows, reaching 3 at i = 384.
    text += "<BUTTON action=\"BUTTON_GO 1\" note=\"" + std::to_string(i % 128) + "\" octave=\"" +
            std::to_string(i / 128) + "\" />\n";
  }
  Tap(1);
  session.Paste(text);
  EXPECT_EQ(session.Table().UsedCount(), 500);
  // The tapped note 1 is replaced in place, so 499 new rows and that one make the 500 pasted; 510
  // - 500 = 10 find no room.
  EXPECT_EQ(view.lines.back(), "500 rows pasted, 1 replaced, 10 left out (table full)");
  session.Undo();
  EXPECT_EQ(session.Table().UsedCount(), 1);
}

TEST_F(BankSessionTest, LearningInSeriesContinuesFromTheLastActionBound) {
  session.SetLearnInSeries(true);
  // Turning the mode on does not start a series by itself: with no action bound yet there is
  // nothing to continue, and the next tap gets the default, unbound.
  EXPECT_EQ(session.SelectionStatus(), "Series: bind a row to start");
  Tap(40);
  EXPECT_EQ(Actions(), (std::vector<std::string>{"BUTTON_DBO"}));
  EXPECT_EQ(Bound(), (std::vector<bool>{false}));
  view.choices.push_back(ActionChoice{ControlKind::Button, IndexOf(session.Catalogue().button_actions, "BUTTON_FLASH 10")});
  SetAction(session, view);
  EXPECT_EQ(session.SelectionStatus(), "Series: BUTTON_FLASH 11 next");
  Tap(41);
  // Were the series moved on by each tap and not by each new row, the tap of note 42 would get
  // BUTTON_FLASH 13.
  Tap(41);  // known: changes nothing, moves the series by nothing
  Tap(42);
  EXPECT_EQ(Actions(), (std::vector<std::string>{"BUTTON_FLASH 10", "BUTTON_FLASH 11", "BUTTON_FLASH 12"}));
  EXPECT_EQ(Bound(), (std::vector<bool>{true, true, true}));
  session.Undo();  // the row learned last: its action goes back into the series
  EXPECT_EQ(session.SelectionStatus(), "Series: BUTTON_FLASH 12 next");
  Tap(43);
  // Index 2 because the Undo took away the row of note 42, and note 43 comes into its place with
  // the number given back.
  EXPECT_EQ(session.Table()[2].action, "BUTTON_FLASH 12");

  // Faders have their own series; one with no number repeats; past the end
  // new rows keep the default.
  Move(1);
  // Looked up by key, since a fader's index depends on how many button rows come before it.
  session.SelectSlot(session.Table().FindSlot(1, 1, kFaderMode));
  view.choices.push_back(ActionChoice{ControlKind::Fader, 6});  // FADER_PLAYBACK_6
  SetAction(session, view);
  Move(2);
  // The second fader took number 7, the last one, so the status tells of the end and names no next
  // action.
  EXPECT_EQ(session.SelectionStatus(), "Series: FADER_PLAYBACK ends at 7");
  Move(3);
  EXPECT_EQ(session.Table()[session.Table().FindSlot(1, 2, kFaderMode)].action, "FADER_PLAYBACK_7");
  EXPECT_EQ(session.Table()[session.Table().FindSlot(1, 3, kFaderMode)].action, "FADER_MASTER");
  EXPECT_FALSE(session.Table()[session.Table().FindSlot(1, 3, kFaderMode)].bound);
  session.SelectSlot(session.Table().FindSlot(1, 3, kFaderMode));
  // The action is the same as the default the row already has, yet choosing it marks the row as
  // bound and starts a series that repeats.
  view.choices.push_back(ActionChoice{ControlKind::Fader, 0});  // FADER_MASTER, bound on purpose
  SetAction(session, view);
  EXPECT_TRUE(session.Table()[session.Table().FindSlot(1, 3, kFaderMode)].bound);
  Move(4);
  EXPECT_EQ(session.Table()[session.Table().FindSlot(1, 4, kFaderMode)].action, "FADER_MASTER");
  // The action alone cannot tell this row from one with the untouched default; the flag can.
  EXPECT_TRUE(session.Table()[session.Table().FindSlot(1, 4, kFaderMode)].bound);

  // Off again: new rows keep their default.
  session.SetLearnInSeries(false);
  Tap(44);
  EXPECT_EQ(session.Table()[session.Table().FindSlot(0, 44, kPress)].action, "BUTTON_DBO");
}

// Adds a new folder in /tmp for each test, so that saving and loading go through real files
// without tests meeting each other's.
class UnboundSaveTest : public BankSessionTest {
 protected:
  void SetUp() override {
    BankSessionTest::SetUp();
    // An array and not a pointer to a literal, as mkdtemp writes the folder's real name over the
    // six X characters.
    char pattern[] = "/tmp/noteloom-unbound-XXXXXX";
    dir = ::mkdtemp(pattern);
    path = dir + "/show.vtmidi";
  }
  // Removes the folder with whatever the test saved in it.
  void TearDown() override { wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE); }
  wxString dir;
  wxString path;
};

TEST_F(UnboundSaveTest, SaveAsksBeforeAnyPromptAndSelectThemCallsTheSaveOff) {
  Tap(40);
  Tap(41);
  Move(7);
  view.Take();
  // No answer is queued for the question about unbound rows, which the view takes as "Select
  // them": Save returns false and those rows become the selection.
  EXPECT_FALSE(session.Save());
  EXPECT_EQ(view.Take().front(), "ask rows not bound: 1 fader on FADER_MASTER, 2 buttons on BUTTON_DBO");
  EXPECT_EQ(session.SelectedRows(), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(wxFileName::Exists(path));

  // Bound in a bank, deleted: asked no more.
  SelectRange(0, 1);
  // Any choice will do: what counts is that the two buttons get bound. The fader is dealt with the
  // other way, by deleting its row.
  view.choices.push_back(ActionChoice{ControlKind::Button, 0});
  SetAction(session, view);
  session.SelectSlot(2);
  session.DeleteSelectedRows();
  view.paths.push_back(path);
  view.Take();
  EXPECT_TRUE(session.Save());
  // The file prompt being the very first call shows that the question about unbound rows was not
  // asked.
  EXPECT_EQ(view.Take().front(), "prompt save");
}

TEST_F(UnboundSaveTest, SaveAnywayCountsThemAsBoundAndTheUnsavedQuestionAsksToo) {
  Tap(40);
  view.Take();
  // "New" with unsaved rows: Yes saves, but "Select them" calls "New" off.
  view.answers.push_back(Answer::Yes);
  session.New();
  EXPECT_EQ(session.Table().UsedCount(), 1);
  // The order shows how the questions nest: Yes starts a save, the save asks about the unbound
  // row, and selecting it ends both. No file prompt comes in between, and the table is kept.
  EXPECT_EQ(view.Take(), (std::vector<std::string>{"ask Unsaved changes", "ask rows not bound: 1 button on BUTTON_DBO",
                                                   "select 0"}));
  view.save_unbound.push_back(true);
  view.paths.push_back(path);
  EXPECT_TRUE(session.Save());
  EXPECT_TRUE(session.Table()[0].bound);
  EXPECT_TRUE(wxFileName::Exists(path));
  // Read back from the file: bound.
  Tap(41);
  // The tap has left an unsaved row, so loading asks first; No drops that row and lets the file
  // replace the table.
  view.answers.push_back(Answer::No);
  ASSERT_TRUE(session.LoadMappingFile(path));
  EXPECT_TRUE(session.UnboundRows().empty());
}

// "Save anyway" saved the row as it was: Undo and Redo back to that state
// bring it back bound, as the file holds it, and a save asks nothing.
TEST_F(UnboundSaveTest, UndoAndRedoBackToASaveAnywayBringTheRowBackBound) {
  Tap(40);
  view.save_unbound.push_back(true);
  view.paths.push_back(path);
  ASSERT_TRUE(session.Save());
  session.Undo();
  // Undo goes back past the save to the state before the tap, so the row that Redo brings back
  // comes from the history and not from the file.
  EXPECT_EQ(session.Table().UsedCount(), 0);
  session.Redo();
  ASSERT_EQ(session.Table().UsedCount(), 1);
  // Redo arrives at the saved state, so the document must count as unmodified; a row coming back
  // unbound would no longer match the file.
  EXPECT_FALSE(session.Document().IsModified());
  EXPECT_TRUE(session.Table()[0].bound);
  EXPECT_TRUE(session.UnboundRows().empty());
  view.Take();
  EXPECT_TRUE(session.Save());
  for (const std::string& call : view.Take()) EXPECT_EQ(call.find("ask rows not bound"), std::string::npos) << call;
  // A row that was not there when "Save anyway" was answered is asked
  // about as ever.
  session.Undo();
  // This row is learned after the answer was given, so the earlier "Save anyway" must not cover
  // it.
  Tap(41);
  EXPECT_EQ(session.UnboundRows().size(), 1u);
}


// ---- Importing a controller profile ----

class ImportSessionTest : public UnboundSaveTest {
 protected:
  // A profile without channels: two faders, a button on a control change,
  // two note buttons, a pitch bend.
  wxString WriteProfile(const std::string& type = "MIDI") {
    const wxString file = dir + "/pad.qxi";
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE InputProfile>\n"
        "<InputProfile xmlns=\"http://www.qlcplus.org/InputProfile\">\n"
        " <Manufacturer>Acme</Manufacturer>\n <Model>Pad &lt;8&gt;</Model>\n <Type>" + type + "</Type>\n";
    // Numbers below 128 are control changes and 128 + n is note n, so 33 is a button on a control
    // change and 128 + 36 is note 36. 512 is the pitch bend, which an import leaves out.
    const std::pair<int, const char*> controls[] = {{1, "Slider"}, {2, "Knob"}, {33, "Button"},
                                                    {128 + 36, "Button"}, {128 + 37, "Button"}, {512, "Slider"}};
    int n = 0;
    for (const auto& [number, kind] : controls) {
      text += " <Channel Number=\"" + std::to_string(number) + "\">\n  <Name>Control " + std::to_string(++n) +
              "</Name>\n  <Type>" + kind + "</Type>\n </Channel>\n";
    }
    text += "</InputProfile>\n";
    // The file is closed when this object goes out of scope at the return, so the caller reads
    // complete contents.
    wxFile out(file, wxFile::write);
    out.Write(text.data(), text.size());
    return file;
  }
};

TEST_F(ImportSessionTest, AProfileIsOneStepAskingForTheChannel) {
  Tap(36);  // already there on channel 0: keeps its row and action
  const wxString file = WriteProfile();
  {
    // Reads the profile directly first, so a mistake in the written text shows up here with its
    // reason and not as a failed import.
    const ProfileRead read = ReadInputProfile(file.utf8_string());
    ASSERT_TRUE(read.ok) << read.fault.reason;
  }
  view.Take();
  view.profiles.push_back(file);
  view.channels.push_back(0);
  ImportProfile(session, view);
  const std::vector<std::string> calls = view.Take();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "ask profile");
  for (const std::string& call : calls) EXPECT_EQ(call.rfind("notice", 0), std::string::npos) << call;
  // Six controls: note 36 is in the table on channel 0 already, the pitch bend is left out, and 6
  // - 1 - 1 = 4 are added. With the tapped row that makes 5.
  EXPECT_EQ(view.lines.back(), "Imported 4 rows; 1 already there; 1 left out");
  ASSERT_EQ(session.Table().UsedCount(), 5);
  EXPECT_EQ(StepLabel(*session.History().NextUndo()), "Import Acme Pad <8>");
  const int slider = session.Table().FindSlot(0, 1, kFaderMode);
  // Guards the index on the next line, as a row that is not found gives a negative slot.
  ASSERT_GE(slider, 0);
  EXPECT_EQ(session.Table()[slider].name, "Control 1");
  EXPECT_FALSE(session.Table()[slider].bound);
  EXPECT_GE(session.Table().FindSlot(0, 33, MessageMode::ChangeNote), 0);
  EXPECT_EQ(session.SelectedCount(), 4) << "the new rows, ready to be bound as a bank";
  session.Undo();
  EXPECT_EQ(session.Table().UsedCount(), 1);
  session.Redo();
  EXPECT_EQ(session.Table().UsedCount(), 5);

  // The channel question called off: nothing.
  view.profiles.push_back(file);
  // The profile is queued again but no channel is, which the view treats as the question called
  // off; the earlier import stays the top step.
  ImportProfile(session, view);
  EXPECT_EQ(session.Table().UsedCount(), 5);
  EXPECT_EQ(StepLabel(*session.History().NextUndo()), "Import Acme Pad <8>");
}

TEST_F(ImportSessionTest, AProfileNotForMidiIsRefusedWithItsReason) {
  const wxString file = WriteProfile("OSC");
  view.Take();
  EXPECT_FALSE(ImportProfileFile(session, view, file));
  const std::vector<std::string> calls = view.Take();
  // Exactly one call, the notice: the profile is refused before a channel is asked for.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("notice Error importing the profile", 0), 0u) << calls[0];
  EXPECT_FALSE(ImportProfileFile(session, view, dir + "/missing.qxi"));
  EXPECT_EQ(session.Table().UsedCount(), 0);
  EXPECT_FALSE(session.History().CanUndo());
}

TEST_F(ImportSessionTest, InSeriesImportedRowsTakeTheSeriesAndUndoGivesItBack) {
  Tap(60);
  view.choices.push_back(ActionChoice{ControlKind::Button, IndexOf(session.Catalogue().button_actions, "BUTTON_GO 1")});
  SetAction(session, view);
  // Turned on after the binding, and still the series goes on from BUTTON_GO 1: the last action
  // bound is remembered even while the mode is off.
  session.SetLearnInSeries(true);
  view.channels.push_back(3);
  ASSERT_TRUE(ImportProfileFile(session, view, WriteProfile()));
  const MappingTable& t = session.Table();
  // The numbers are handed out in the order of the rows: control change 33, then notes 36 and 37,
  // take 2, 3 and 4.
  EXPECT_EQ(t[t.FindSlot(3, 33, MessageMode::ChangeNote)].action, "BUTTON_GO 2");
  EXPECT_EQ(t[t.FindSlot(3, 36, kPress)].action, "BUTTON_GO 3");
  EXPECT_EQ(t[t.FindSlot(3, 37, kPress)].action, "BUTTON_GO 4");
  EXPECT_TRUE(t[t.FindSlot(3, 37, kPress)].bound);
  EXPECT_EQ(t[t.FindSlot(3, 1, kFaderMode)].action, "FADER_MASTER") << "no fader bound yet";
  // Five rows, as nothing on channel 3 was there before and only the pitch bend is left out. With
  // several rows selected the status shows the count ahead of the series.
  EXPECT_EQ(session.SelectionStatus(), "5 rows selected; Series: BUTTON_GO 5 next");
  session.Undo();
  // Brings the selection down to one row, so the status holds the series alone.
  session.SelectSlot(0);
  EXPECT_EQ(session.SelectionStatus(), "Series: BUTTON_GO 2 next");
}

// An import that binds along both series moves both on, and gives both
// back when taken back.
TEST_F(ImportSessionTest, AnImportInBothSeriesMovesBothOnAndUndoGivesBothBack) {
  Move(20);
  // Binds the fader just moved, which learning has selected; the button series is started in the
  // same way below.
  view.choices.push_back(
      ActionChoice{ControlKind::Fader, IndexOf(session.Catalogue().fader_actions, "FADER_PLAYBACK_1")});
  SetAction(session, view);
  Tap(60);
  view.choices.push_back(ActionChoice{ControlKind::Button, IndexOf(session.Catalogue().button_actions, "BUTTON_GO 1")});
  SetAction(session, view);
  session.SetLearnInSeries(true);
  view.channels.push_back(3);
  ASSERT_TRUE(ImportProfileFile(session, view, WriteProfile()));
  // A reference to the session's own table, so the checks after the undos see its current rows.
  // Each lookup is made afresh because indices shift as rows come and go.
  const MappingTable& t = session.Table();
  EXPECT_EQ(t[t.FindSlot(3, 1, kFaderMode)].action, "FADER_PLAYBACK_2");
  EXPECT_EQ(t[t.FindSlot(3, 37, kPress)].action, "BUTTON_GO 4");
  Tap(62);
  EXPECT_EQ(t[t.FindSlot(0, 62, kPress)].action, "BUTTON_GO 5") << "both series moved on";
  // The first Undo takes back the tap of note 62, the second the whole import. Both series must
  // then stand where they were before it: faders at 2 and buttons at 2.
  session.Undo();
  session.Undo();
  Move(21);
  EXPECT_EQ(t[t.FindSlot(1, 21, kFaderMode)].action, "FADER_PLAYBACK_2");
  Tap(61);
  EXPECT_EQ(t[t.FindSlot(0, 61, kPress)].action, "BUTTON_GO 2");
}

}  // namespace
