// Encoders in the editing session, without a display: an encoder learned as
// its two rows, in place of the fader learned of it before; the other row
// bound to the opposite in the same step; a bank of encoder rows; "Make
// Encoder" and "Make Fader"; paste and import of encoder rows; the rows never
// bound. Each edit one step of the history.
#include "file/row_clipboard.h"
#include "session/editor_session.h"
#include "session_fakes.h"

#include <gtest/gtest.h>
#include <wx/file.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace session_fakes;

// A row as the test looks at it: key, direction, action, bound.
struct Seen {
  int32_t channel;
  int32_t note;
  ControlKind kind;
  bool up;
  std::string action;
  bool bound;
  // Vectors of Seen are compared whole, so an expected list also fixes the number of rows and
  // their order in the table. The row's name is not part of it and has to be checked by itself.
  bool operator==(const Seen& o) const {
    return channel == o.channel && note == o.note && kind == o.kind && up == o.up && action == o.action &&
           bound == o.bound;
  }
};
// GoogleTest finds this by argument-dependent lookup and uses it for failed comparisons, so it
// must stay in the namespace of Seen.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << s.channel << "/" << s.note << " " << ControlKindName(s.kind) << (s.up ? " up " : " ") << s.action
      << (s.bound ? "" : " (not bound)");
}

constexpr ControlKind kEnc = ControlKind::Encoder;
constexpr ControlKind kFad = ControlKind::Fader;
constexpr ControlKind kBut = ControlKind::Button;

// A row as if its action had been chosen already. NewEncoderRow alone gives a row not bound, with
// BUTTON_PAGEUP for up and BUTTON_PAGEDOWN for down.
MappingSlot EncoderRow(int32_t channel, int32_t note, bool up, const std::string& action) {
  MappingSlot row = NewEncoderRow(channel, note, up);
  row.action = action;
  row.bound = true;
  return row;
}

// Drives a real session through a view that records what it is told and gives answers queued
// beforehand. Knob input goes in as timed MIDI bytes through the session's queue and is worked off
// by Tick(); the other edits are called directly. Tests then read the table, the view's lines and
// the length of the history.
class EncoderSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.ResetTable();
    // Calls recorded during the reset are drained, so a test sees only what it caused itself.
    view.Take();
    view.lines.clear();
  }

  // Rows as a load gives them, in this order.
  void Have(const std::vector<MappingSlot>& rows) {
    MappingTable table;
    // The position in the list becomes the slot number, so SelectSlot(n) in a test means rows[n].
    for (size_t i = 0; i < rows.size(); ++i) table[static_cast<int>(i)] = rows[i];
    session.TakeRows(table);
    view.Take();
    view.lines.clear();
  }

  std::vector<Seen> Rows() const {
    std::vector<Seen> rows;
    // Reads slots 0 to UsedCount() - 1, which counts on the used rows standing together at the
    // front of the table.
    for (int i = 0; i < session.Table().UsedCount(); ++i) {
      const MappingSlot& s = session.Table()[i];
      rows.push_back({s.channel, s.note, s.kind, s.up_only, s.action, s.bound});
    }
    return rows;
  }

  // Control changes of cc on channel 0 at these ms, each reaching the queue
  // with the time since the one before; the timer ticks every 100 ms.
  void Play(const std::vector<std::pair<double, std::vector<unsigned char>>>& stream) {
    // Both clocks live in the fixture and run on from one call to the next, so the times of a
    // later stream must lie after those of the earlier one.
    for (const auto& [ms, bytes] : stream) {
      // Ticks due by the time of a message run before it is queued. With the next tick at 100, a
      // message at 255 first gets the ticks of 100 and 200, and the next one is then due at 300.
      while (ms >= next_tick_ms) {
        session.Tick();
        next_tick_ms += 100;
      }
      // The queue takes seconds since the previous message, not a time of day: 15 ms apart is
      // passed as 0.015.
      session.Fifo().ReceiveMidiMessage(bytes.data(), bytes.size(), (ms - previous_ms) / 1000.0);
      previous_ms = ms;
    }
    // Works off the messages queued since the last timer tick; without it the end of the stream
    // would stay unread.
    session.Tick();
  }
  // The knob on CC cc turned fast up (a fader to today's learning), then
  // slowly a few detents each way.
  void TurnKnob(unsigned char cc, double from_ms) {
    std::vector<std::pair<double, std::vector<unsigned char>>> s;
    double t = from_ms;
    // Five messages 15 ms apart. Starting from 0 they fall at 15 to 75 ms, so the tick at 100
    // finds the whole fast run together, before any slow detent.
    for (unsigned char v : {1, 2, 3, 3, 2}) s.push_back({t += 15, {0xB0, cc, v}});
    // Slow detents, 180 ms apart: 1 is a step up here, and 127 below is a step down, which is -1
    // in seven bits.
    for (int i = 0; i < 4; ++i) s.push_back({t += 180, {0xB0, cc, 1}});
    t += 300;
    for (int i = 0; i < 4; ++i) s.push_back({t += 180, {0xB0, cc, 127}});
    Play(s);
  }

  // Encoder rows take their actions from the button list, so the choice is an index into
  // button_actions.
  int Index(const char* action) const { return IndexOf(session.Catalogue().button_actions, action); }
  // Chooses action for the selected row or rows.
  void Choose(const char* action) {
    // The answer must be queued before SetAction runs, since the view is asked during that call.
    view.choices.push_back(ActionChoice{kEnc, Index(action)});
    SetAction(session, view);
  }

  RecordingView view;
  // Declared after view because it is built with a reference to it: members are constructed in
  // this order and destroyed in reverse, so the view outlives the session.
  EditorSession session{view, [](MidiFifo& fifo) { return std::make_unique<FakeMidi>(fifo); }};
  double next_tick_ms = 100;
  double previous_ms = 0;
};

TEST_F(EncoderSessionTest, AKnobTurnedEachWayBecomesItsPairInPlaceOfTheFaderLearnedOfIt) {
  TurnKnob(10, 0);
  EXPECT_EQ(Rows(), (std::vector<Seen>{{0, 10, kEnc, true, "BUTTON_PAGEUP", false},
                                       {0, 10, kEnc, false, "BUTTON_PAGEDOWN", false}}));
  bool said = false;
  // Searches all lines, as the replacement need not be the last thing said.
  for (const std::string& line : view.lines) said = said || line == "CC 0/10: encoder, was a fader";
  EXPECT_TRUE(said);
  EXPECT_EQ(session.SelectedRow(), 0) << "the up row";
  // The pair and the fader it replaced are one step; the fader's own step
  // is the one before.
  session.Undo();
  EXPECT_EQ(Rows(), (std::vector<Seen>{{0, 10, kFad, false, "FADER_MASTER", false}}));
  session.Redo();
  EXPECT_EQ(Rows().size(), 2u);
  // Turned again, the knob finds its rows and adds nothing.
  TurnKnob(10, next_tick_ms + 1000);
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(EncoderSessionTest, AFaderFromAFileStaysBesideThePair) {
  MappingSlot fader = NewControlRow(0, 10, MessageMode::Fader);
  // Loaded through TakeRows, this fader was not learned in the session. The same turn that
  // replaces a learned fader must leave it alone and add the pair after it.
  fader.bound = true;
  Have({fader});
  TurnKnob(10, 0);
  EXPECT_EQ(Rows(), (std::vector<Seen>{{0, 10, kFad, false, "FADER_MASTER", true},
                                       {0, 10, kEnc, true, "BUTTON_PAGEUP", false},
                                       {0, 10, kEnc, false, "BUTTON_PAGEDOWN", false}}));
  EXPECT_EQ(view.lines.back().find("was a fader"), std::string::npos);
}

// Choosing an action with an opposite binds the other row to it in the same
// step, bound or not; an action without one leaves the other row.
struct OppositeCase {
  bool up;  // the row chosen for
  const char* chosen;
  // For an action without an opposite this is the action the other row started with.
  const char* other;  // the other row's action after it
  bool other_bound;
};

TEST_F(EncoderSessionTest, TheOtherRowTakesTheOppositeInTheSameStep) {
  const OppositeCase cases[] = {
      {true, "BUTTON_NEXTMASTER", "BUTTON_PREVMASTER", true},
      {false, "BUTTON_NEXTHEAD", "BUTTON_PREVHEAD", true},
      {true, "EXECUTOR_PAGE_DOWN", "EXECUTOR_PAGE_UP", true},
      {true, "BUTTON_NEXT 5", "BUTTON_PREV 5", true},
      {false, "BUTTON_PREV 30", "BUTTON_NEXT 30", true},
      {true, "BUTTON_PAGEUP", "BUTTON_PAGEDOWN", true},
      {true, "BUTTON_CLEAR", "BUTTON_GO 1", false},
  };
  for (const OppositeCase& c : cases) {
    SCOPED_TRACE(c.chosen);
    MappingSlot up = NewEncoderRow(2, 10, true);
    MappingSlot down = NewEncoderRow(2, 10, false);
    // Differs from the default, so a case that leaves the other row alone can be told from one
    // that sets it to BUTTON_PAGEDOWN.
    down.action = "BUTTON_GO 1";
    Have({up, down});
    session.SelectSlot(c.up ? 0 : 1);
    // Taken afresh in each round, because one session serves all cases and only the growth by one
    // matters.
    const size_t steps = session.History().Size();
    Choose(c.chosen);
    ASSERT_EQ(session.History().Size(), steps + 1) << "one step";
    const MappingSlot& chosen = session.Table()[c.up ? 0 : 1];
    const MappingSlot& other = session.Table()[c.up ? 1 : 0];
    EXPECT_EQ(chosen.action, c.chosen);
    EXPECT_TRUE(chosen.bound);
    EXPECT_EQ(other.action, c.other);
    EXPECT_EQ(other.bound, c.other_bound);
    if (c.other_bound) {
      // The line names the up row first, whichever row was chosen for. Choosing BUTTON_NEXTHEAD
      // for the down row gives BUTTON_PREVHEAD after the up arrow, then BUTTON_NEXTHEAD after the
      // down arrow.
      const wxString& up_action = c.up ? chosen.action : other.action;
      const wxString& down_action = c.up ? other.action : chosen.action;
      EXPECT_EQ(view.lines.back(),
                "2/10 \xE2\x86\x91 " + up_action.ToStdString() + ", 2/10 \xE2\x86\x93 " + down_action.ToStdString());
    }
    session.Undo();
    // One undo puts back both rows, their actions as well as their not being bound.
    EXPECT_EQ(session.Table()[0].action, "BUTTON_PAGEUP");
    EXPECT_EQ(session.Table()[1].action, "BUTTON_GO 1");
    EXPECT_FALSE(session.Table()[0].bound);
    EXPECT_FALSE(session.Table()[1].bound);
  }
}

TEST_F(EncoderSessionTest, ABankOfEncodersTakesTheSeriesAlongTheCursorsDirection) {
  std::vector<MappingSlot> rows;
  for (int32_t note : {20, 21, 22}) {
    rows.push_back(NewEncoderRow(0, note, true));
    rows.push_back(NewEncoderRow(0, note, false));
  }
  rows.push_back(NewControlRow(0, 30, MessageMode::ChangeNote));
  Have(rows);
  session.SelectSlot(1);  // a down row
  // Selects slots 1 to 6: the up row of note 20 is left out and the button row of note 30 is in.
  session.ExtendSelection(6);
  // The number counts up once per pair, not per row: 3, 4, 5 for notes 20, 21, 22. Down rows take
  // the chosen action and up rows its opposite, including slot 0 outside the selection. The
  // selected button row is left as it was.
  Choose("BUTTON_PREV 3");
  EXPECT_EQ(Rows(), (std::vector<Seen>{{0, 20, kEnc, true, "BUTTON_NEXT 3", true},
                                       {0, 20, kEnc, false, "BUTTON_PREV 3", true},
                                       {0, 21, kEnc, true, "BUTTON_NEXT 4", true},
                                       {0, 21, kEnc, false, "BUTTON_PREV 4", true},
                                       {0, 22, kEnc, true, "BUTTON_NEXT 5", true},
                                       {0, 22, kEnc, false, "BUTTON_PREV 5", true},
                                       {0, 30, kBut, false, "BUTTON_DBO", false}}));
  session.Undo();
  EXPECT_EQ(Rows()[0].action, "BUTTON_PAGEUP");
  EXPECT_EQ(Rows()[5].action, "BUTTON_PAGEDOWN");
}

TEST_F(EncoderSessionTest, MakeEncoderAndBackAreOneStepEach) {
  MappingSlot fader = NewControlRow(1, 8, MessageMode::Fader);
  fader.name = "Knob 8";
  Have({NewControlRow(0, 3, MessageMode::PressNote), fader, NewControlRow(1, 9, MessageMode::Fader)});
  session.SelectSlot(1);
  session.MakeEncoder();
  EXPECT_EQ(Rows(), (std::vector<Seen>{{0, 3, kBut, false, "BUTTON_DBO", false},
                                       {1, 8, kEnc, true, "BUTTON_PAGEUP", false},
                                       {1, 8, kEnc, false, "BUTTON_PAGEDOWN", false},
                                       {1, 9, kFad, false, "FADER_MASTER", false}}));
  // The fader's name passes to the up row.
  EXPECT_EQ(session.Table()[1].name, "Knob 8");
  EXPECT_EQ(session.SelectedRow(), 1);
  EXPECT_EQ(StepLabel(*session.History().NextUndo()), "Make Encoder 1/08");
  // Refused without a step in the history; the two undos at the end of the test count on that.
  session.MakeEncoder();  // an encoder already
  EXPECT_EQ(view.lines.back(), "Make Encoder: the row is no fader");
  session.SelectSlot(2);  // the down row
  // Started from the down row, it still folds the pair into one fader in the place of the up row,
  // and the selection moves there from slot 2 to slot 1.
  session.MakeFader();
  EXPECT_EQ(Rows(), (std::vector<Seen>{{0, 3, kBut, false, "BUTTON_DBO", false},
                                       {1, 8, kFad, false, "FADER_MASTER", false},
                                       {1, 9, kFad, false, "FADER_MASTER", false}}));
  EXPECT_EQ(session.SelectedRow(), 1);
  session.Undo();
  EXPECT_EQ(Rows().size(), 4u);
  session.Undo();
  EXPECT_EQ(Rows().size(), 3u);
  EXPECT_EQ(session.Table()[1].kind, kFad);
}

// What the view is told of a step's rows is the same when it is done and
// when it is done again: one notification, whoever made the step.
TEST_F(EncoderSessionTest, AStepDoneTellsTheViewWhatItsRedoTells) {
  const auto rows_told = [&] {
    std::vector<std::string> told;
    for (const std::string& call : view.Take()) {
      for (const char* rows : {"insert", "remove", "change", "reset"}) {
        // Keeps only calls that begin with one of the four words, so notifications about other
        // things do not enter the comparison.
        if (call.rfind(rows, 0) == 0) told.push_back(call);
      }
    }
    return told;
  };
  struct StepCase {
    const char* name;
    std::function<void()> edit;
  };
  const StepCase cases[] = {
      {"SetAction with its partner", [&] { Choose("BUTTON_NEXTMASTER"); }},
      {"a bank of encoder rows",
       [&] {
         session.ExtendSelection(1);
         Choose("BUTTON_NEXT 3");
       }},
      {"Make Fader", [&] { session.MakeFader(); }},
      {"Make Encoder",
       [&] {
         session.SelectSlot(2);
         session.MakeEncoder();
       }},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    Have({NewEncoderRow(2, 10, true), NewEncoderRow(2, 10, false), NewControlRow(2, 11, MessageMode::Fader)});
    session.SelectSlot(0);
    // Drops what loading and selecting told the view, leaving only the edit's own calls for
    // rows_told.
    view.Take();
    const size_t steps = session.History().Size();
    c.edit();
    ASSERT_EQ(session.History().Size(), steps + 1);
    const std::vector<std::string> done = rows_told();
    // Two empty lists would compare equal below and prove nothing.
    EXPECT_FALSE(done.empty());
    session.Undo();
    // The undo's notifications are thrown away, so that only the redo is compared with the first
    // doing.
    view.Take();
    session.Redo();
    EXPECT_EQ(rows_told(), done);
  }
}

TEST_F(EncoderSessionTest, MakeEncoderOnAFullTableIsRefusedWithAWord) {
  MappingTable table;
  // Gives each row its own channel and note: i = 130 becomes 1/2. The table is then full, with no
  // room for the second row a pair needs.
  for (int i = 0; i < MappingTable::kCapacity; ++i) table.AddControl(i / 128, i % 128, MessageMode::Fader);
  session.TakeRows(table);
  session.SelectSlot(0);
  const int steps = session.History().Size();
  session.MakeEncoder();
  EXPECT_EQ(session.History().Size(), steps);
  EXPECT_EQ(view.lines.back(), "Table full (500 rows): 0/00 not made an encoder");
}

TEST_F(EncoderSessionTest, PasteKeepsBothRowsOfAPair) {
  Have({EncoderRow(2, 10, true, "BUTTON_NEXTHEAD"), EncoderRow(2, 10, false, "BUTTON_PREVHEAD")});
  session.SelectAll();
  const wxString copied = session.CopySelectedRows();
  // Both rows have the same channel and note, so each must find its match by direction too.
  // Otherwise one would overwrite the other instead of two being replaced.
  session.Paste(copied);
  EXPECT_EQ(view.lines.back(), "2 rows pasted, 2 replaced");
  EXPECT_EQ(session.Table().UsedCount(), 2);
  // With the table empty, the rows can come only from the copied text, which therefore has to
  // carry direction, action and bound.
  session.ResetTable();
  session.Paste(copied);
  EXPECT_EQ(view.lines.back(), "2 rows pasted");
  EXPECT_EQ(Rows(), (std::vector<Seen>{{2, 10, kEnc, true, "BUTTON_NEXTHEAD", true},
                                       {2, 10, kEnc, false, "BUTTON_PREVHEAD", true}}));
  EXPECT_EQ(session.SelectedCount(), 2);
}

TEST_F(EncoderSessionTest, AnImportedEncoderIsItsPairInOneStep) {
  // A writable array, because mkdtemp replaces the X's in place with the name it made.
  char folder[] = "/tmp/noteloom-encoder-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const wxString file = wxString(folder) + "/knobs.qxi";
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE InputProfile>\n"
      "<InputProfile xmlns=\"http://www.qlcplus.org/InputProfile\">\n"
      " <Manufacturer>Acme</Manufacturer>\n <Model>Knobs</Model>\n <Type>MIDI</Type>\n"
      " <Channel Number=\"16\">\n  <Name>Jog</Name>\n  <Type>Encoder</Type>\n </Channel>\n"
      " <Channel Number=\"7\">\n  <Name>Volume</Name>\n  <Type>Slider</Type>\n </Channel>\n"
      "</InputProfile>\n";
  {
    // The inner scope closes the file before the import reads it.
    wxFile out(file, wxFile::write);
    out.Write(text.data(), text.size());
  }
  // The profile gives only channel numbers, which become the notes; the MIDI channel is this
  // queued answer. The file lists 16 before 7, yet the rows come in order of note.
  view.channels.push_back(3);
  ASSERT_TRUE(ImportProfileFile(session, view, file));
  EXPECT_EQ(Rows(), (std::vector<Seen>{{3, 7, kFad, false, "FADER_MASTER", false},
                                       {3, 16, kEnc, true, "BUTTON_PAGEUP", false},
                                       {3, 16, kEnc, false, "BUTTON_PAGEDOWN", false}}));
  // Counts rows, not controls: one slider and one encoder make three.
  EXPECT_EQ(view.lines.back(), "Imported 3 rows");
  EXPECT_EQ(session.SelectedCount(), 3);
  session.Undo();
  EXPECT_EQ(session.Table().UsedCount(), 0);
  // The file goes first, since rmdir removes only an empty folder.
  wxRemoveFile(file);
  rmdir(folder);
}

TEST_F(EncoderSessionTest, SimulateKeyEntersThePairAndRowsNotBoundCountIt) {
  session.ApplyControl(4, 12, MessageMode::Encoder);  // "Simulate Key"
  EXPECT_EQ(Rows(), (std::vector<Seen>{{4, 12, kEnc, true, "BUTTON_PAGEUP", false},
                                       {4, 12, kEnc, false, "BUTTON_PAGEDOWN", false}}));
  session.ApplyControl(4, 13, MessageMode::Fader);  // "Simulate Key"
  view.Take();
  session.Save();
  bool asked = false;
  for (const std::string& call : view.Take()) {
    // The pair counts as one encoder, not as two rows, and is named by both its actions.
    asked = asked || call == "ask rows not bound: 1 fader on FADER_MASTER, 1 encoder on BUTTON_PAGEUP/BUTTON_PAGEDOWN";
  }
  EXPECT_TRUE(asked);
}

}  // namespace
