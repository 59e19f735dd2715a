// Learning from hands, through the editing session: what people play on a
// controller (several controls at once, chords, a fader slammed end to end,
// a pad with its pressure, a 14-bit fader beside its solo buttons) reaches
// the queue as the MIDI library's callback hands it over, with the time of
// each message, while the window's timer ticks every 100 ms on its own. The
// rows that come of it, and the line that says what came in.
#include "session/editor_session.h"
#include "session_fakes.h"

#include "../case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace session_fakes;

// One message as the controller sends it, ms after the stream began.
struct Sent {
  double ms;
  std::vector<unsigned char> bytes;
};
using Stream = std::vector<Sent>;

// The stream of a fader moved from one value to another, a message every
// step_ms from start_ms.
Stream Move(unsigned char status, unsigned char number, int from, int to, int step, double start_ms,
            double step_ms) {
  Stream s;
  double at = start_ms;
  for (int v = from; from <= to ? v <= to : v >= to; v += from <= to ? step : -step) {
    s.push_back({at, {status, number, static_cast<unsigned char>(v)}});
    at += step_ms;
  }
  return s;
}

// Several streams played at once: the messages in the order of their times.
Stream Together(std::vector<Stream> parts) {
  Stream all;
  for (const Stream& part : parts) all.insert(all.end(), part.begin(), part.end());
  std::stable_sort(all.begin(), all.end(), [](const Sent& a, const Sent& b) { return a.ms < b.ms; });
  return all;
}

// A row's key.
using Key = RowKey;

class SessionLearningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.ResetTable();
    view.Take();
    view.lines.clear();
  }

  // Puts rows into the table, as a load would.
  void Have(const std::vector<Key>& keys) {
    MappingTable rows;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      rows[static_cast<int>(i)] = Row(keys[i].channel, keys[i].note, keys[i].mode, "X");
    }
    rows.SortTable();
    session.TakeRows(rows);
    view.Take();
    view.lines.clear();
  }

  // Each message reaches the queue at its time, with the time since the
  // one before, as the MIDI library's callback gives it. The timer ticks
  // every 100 ms of the stream's time, whatever the controller does, and
  // once more at the end.
  void Play(const Stream& stream) {
    double previous_ms = 0;
    for (const Sent& sent : stream) {
      while (sent.ms >= next_tick_ms) {
        session.Tick();
        next_tick_ms += 100;
      }
      session.Fifo().ReceiveMidiMessage(sent.bytes.data(), sent.bytes.size(),
                                        (sent.ms - previous_ms) / 1000.0);
      previous_ms = sent.ms;
    }
    session.Tick();
  }

  std::string LastLine() const { return view.lines.empty() ? std::string("(none)") : view.lines.back(); }

  RecordingView view;
  EditorSession session{view, [](MidiFifo& fifo) { return std::make_unique<FakeMidi>(fifo); }};
  double next_tick_ms = 100;
};

// ---------------------------------------------------------------------------
// Hands on a controller

struct HandsCase {
  const char* what;
  std::vector<Key> before;  // rows in the table when the stream begins
  Stream stream;
  std::vector<Key> after;
  const char* line;  // the last line told
};

void PrintTo(const HandsCase& c, std::ostream* os) { *os << c.what; }

class HandsTest : public SessionLearningTest, public ::testing::WithParamInterface<HandsCase> {};

TEST_P(HandsTest, EachControlGetsOneRowAndTheLineSaysWhatCameIn) {
  const HandsCase& c = GetParam();
  Have(c.before);
  Play(c.stream);
  std::vector<Key> expected = c.after;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Keys(session.Table()), expected);
  EXPECT_EQ(LastLine(), c.line);
  EXPECT_EQ(session.DroppedMessages(), 0u);
}

constexpr MessageMode kPress = MessageMode::PressNote;
constexpr MessageMode kValue = MessageMode::ValueNote;
constexpr MessageMode kChange = MessageMode::ChangeNote;
constexpr MessageMode kFader = MessageMode::Fader;

INSTANTIATE_TEST_SUITE_P(
    People, HandsTest,
    ::testing::Values(
        // CC8 and CC9 pushed together: 120 messages in 238 ms.
        HandsCase{"two faders moved together",
                  {},
                  Together({Move(0xB0, 8, 0, 118, 2, 0, 4), Move(0xB0, 9, 127, 9, 2, 2, 4)}),
                  {{0, 8, kFader}, {0, 9, kFader}},
                  "Control change 0/09 = 9: fader 0/09"},
        HandsCase{"three pad chord",
                  {},
                  {{0, {0x99, 36, 90}},
                   {1, {0x99, 40, 80}},
                   {2, {0x99, 43, 100}},
                   {250, {0x89, 40, 0}},
                   {251, {0x89, 36, 0}},
                   {253, {0x89, 43, 0}}},
                  {{9, 36, kPress}, {9, 40, kPress}, {9, 43, kPress}},
                  "Note off 9/43, velocity 0: button 9/43 added"},
        // Each pad pressed before the last is released.
        HandsCase{"legato run",
                  {},
                  {{0, {0x90, 36, 100}},
                   {120, {0x90, 38, 90}},
                   {150, {0x80, 36, 0}},
                   {260, {0x90, 40, 95}},
                   {290, {0x80, 38, 0}},
                   {420, {0x80, 40, 0}}},
                  {{0, 36, kPress}, {0, 38, kPress}, {0, 40, kPress}},
                  "Note off 0/40, velocity 0: button 0/40 added"},
        HandsCase{"legato run released by velocity 0",
                  {},
                  {{0, {0x90, 36, 127}},
                   {120, {0x90, 38, 127}},
                   {150, {0x90, 36, 0}},
                   {260, {0x90, 40, 127}},
                   {290, {0x90, 38, 0}},
                   {420, {0x90, 40, 0}}},
                  {{0, 36, kValue}, {0, 38, kValue}, {0, 40, kValue}},
                  "Note on 0/40, velocity 0: button 0/40 added"},
        HandsCase{"swept fader then slammed 127 to 0 to 127",
                  {},
                  Together({Move(0xB1, 7, 64, 127, 9, 0, 10),
                            {{200, {0xB1, 7, 0}}, {215, {0xB1, 7, 127}}, {230, {0xB1, 7, 0}}}}),
                  {{1, 7, kFader}},
                  "Control change 1/07 = 0: fader 1/07"},
        HandsCase{"known fader slammed end to end",
                  {{1, 7, kFader}},
                  {{0, {0xB1, 7, 127}}, {15, {0xB1, 7, 0}}, {30, {0xB1, 7, 127}}},
                  {{1, 7, kFader}},
                  "Control change 1/07 = 127: fader 1/07"},
        // Its first jump makes a button; moving it adds the fader, and the
        // user deletes the button.
        HandsCase{"new fader first jumping then moving",
                  {},
                  Together({{{0, {0xB1, 7, 0}}, {10, {0xB1, 7, 127}}}, Move(0xB1, 7, 120, 80, 10, 100, 10)}),
                  {{1, 7, kChange}, {1, 7, kFader}},
                  "Control change 1/07 = 80: fader 1/07"},
        HandsCase{"pad struck again at another velocity with its pressure",
                  {},
                  {{0, {0x99, 36, 87}},
                   {20, {0xA9, 36, 20}},
                   {40, {0xA9, 36, 45}},
                   {60, {0xA9, 36, 10}},
                   {150, {0x99, 36, 0}},
                   {400, {0x99, 36, 100}},
                   {420, {0xA9, 36, 30}},
                   {440, {0xA9, 36, 60}},
                   {460, {0xA9, 36, 127}},
                   {480, {0xA9, 36, 0}},
                   {550, {0x99, 36, 0}},
                   // Struck twice with no release between.
                   {800, {0x99, 36, 64}},
                   {900, {0x99, 36, 110}},
                   {1000, {0x99, 36, 0}}},
                  {{9, 36, kValue}},
                  "Note on 9/36, velocity 0: button 9/36"},
        HandsCase{"pad released by note-off then by velocity 0",
                  {},
                  {{0, {0x99, 36, 87}}, {150, {0x89, 36, 0}}, {400, {0x99, 36, 87}}, {550, {0x99, 36, 0}}},
                  {{9, 36, kPress}},
                  "Note on 9/36, velocity 0: button 9/36"},
        HandsCase{"pressure on a known pad",
                  {{9, 36, kPress}},
                  {{0, {0xA9, 36, 20}}, {20, {0xA9, 36, 40}}, {40, {0xA9, 36, 0}}, {60, {0xA9, 36, 127}}},
                  {{9, 36, kPress}},
                  "Polyphonic pressure 9/36 = 127: the pad's own pressure"},
        // Coarse CC7 then fine CC39 within a millisecond, and the fine value
        // alone when the coarse one stays.
        HandsCase{"14-bit fader",
                  {},
                  {{0, {0xB1, 7, 10}},
                   {0.3, {0xB1, 39, 5}},
                   {10, {0xB1, 7, 11}},
                   {10.3, {0xB1, 39, 90}},
                   {20, {0xB1, 39, 20}},
                   {30, {0xB1, 39, 70}},
                   {40, {0xB1, 7, 12}},
                   {40.2, {0xB1, 39, 0}},
                   {50, {0xB1, 39, 127}}},
                  {{1, 7, kFader}},
                  "Control change 1/39 = 127: fine value of 1/07; before it: fader 1/07"},
        HandsCase{"solo button on n plus 32 pressed after fader n moved",
                  {},
                  {{0, {0xB1, 7, 10}},
                   {10, {0xB1, 7, 11}},
                   {20, {0xB1, 7, 12}},
                   {200, {0xB1, 39, 127}},
                   {350, {0xB1, 39, 0}}},
                  {{1, 7, kFader}, {1, 39, kChange}},
                  "Control change 1/39 = 0: button 1/39 added"},
        HandsCase{"solo button on n plus 32 pressed before fader n moved",
                  {},
                  {{0, {0xB1, 39, 127}},
                   {150, {0xB1, 39, 0}},
                   {300, {0xB1, 7, 10}},
                   {310, {0xB1, 7, 11}},
                   {800, {0xB1, 39, 127}},
                   {950, {0xB1, 39, 0}}},
                  {{1, 7, kFader}, {1, 39, kChange}},
                  "Control change 1/39 = 0: button 1/39"},
        // Eight faders 0-7 and their solo buttons 32-39, played at once.
        HandsCase{"fader moved while its solo button is tapped",
                  {},
                  Together({Move(0xB0, 3, 10, 100, 3, 0, 10),
                            {{55, {0xB0, 35, 127}}, {145, {0xB0, 35, 0}}, {215, {0xB0, 35, 127}}}}),
                  {{0, 3, kFader}, {0, 35, kChange}},
                  "Control change 0/03 = 100: fader 0/03"},
        HandsCase{"coarse and fine on two channels stay apart",
                  {},
                  {{0, {0xB1, 7, 10}}, {0.3, {0xB2, 39, 5}}, {10, {0xB1, 7, 11}}, {10.3, {0xB2, 39, 90}}},
                  {{1, 7, kFader}, {2, 39, kFader}},
                  "Control change 2/39 = 90: fader 2/39 added"},
        HandsCase{"clock and program change inside a press",
                  {},
                  {{0, {0x90, 36, 127}},
                   {5, {0xF8}},
                   {10, {0xC0, 3}},
                   {20, {0xFE}},
                   {30, {0xF1, 0x12}},
                   {40, {0xD0, 64}},
                   {100, {0x80, 36, 0}}},
                  {{0, 36, kPress}},
                  "Note off 0/36, velocity 0: button 0/36 added"},
        HandsCase{"two messages differing in channel",
                  {},
                  {{0, {0x90, 36, 127}}, {100, {0x81, 36, 0}}},
                  {},
                  "Note off 1/36, velocity 0"},
        HandsCase{"pitch bend wheel moved once", {}, {{0, {0xE3, 0, 64}}}, {}, "Pitch bend 3/00 = 64"},
        HandsCase{"pitch bend wheel moved",
                  {},
                  {{0, {0xE3, 0, 64}}, {10, {0xE3, 0, 70}}},
                  {{3, 0, kFader}},
                  "Pitch bend 3/00 = 70: fader 3/00 added"},
        HandsCase{"pitch bend values sharing no first byte",
                  {},
                  {{0, {0xE3, 0, 64}}, {10, {0xE3, 12, 70}}, {20, {0xE3, 0, 80}}},
                  {},
                  "Pitch bend 3/00 = 80"},
        HandsCase{"program change", {}, {{0, {0xC0, 5}}}, {}, "Program change 5, channel 0: cannot be mapped"}),
    CaseName<HandsCase>);

// ---------------------------------------------------------------------------
// The line

// Once per tick that heard something, however much it heard; a quiet tick
// leaves the line as it was.
TEST_F(SessionLearningTest, TheLineIsToldOncePerTickThatHeardSomething) {
  Play(Together({Move(0xB0, 8, 10, 40, 1, 0, 3), Move(0xB0, 9, 40, 10, 1, 1, 3)}));
  EXPECT_EQ(view.lines.size(), 1u) << "all of it came within one tick";
  EXPECT_EQ(LastLine(), "Control change 0/09 = 10: fader 0/09");
  session.Tick();
  session.Tick();
  EXPECT_EQ(view.lines.size(), 1u);
}

// The last program change is told when it came after the tick's last
// message, never when something came after it.
TEST_F(SessionLearningTest, AProgramChangeIsToldWhenItCameLast) {
  Play({{0, {0xC2, 7}}, {30, {0x90, 36, 127}}});
  EXPECT_EQ(LastLine(), "Note on 0/36, velocity 127");
  Play({{130, {0x80, 36, 0}}, {160, {0xD2, 99}}});
  EXPECT_EQ(LastLine(), "Channel pressure 99, channel 2: cannot be mapped; before it: button 0/36 added");
}

TEST_F(SessionLearningTest, AFullTableSaysWhatWasNotAdded) {
  MappingTable full;
  for (int i = 0; i < MappingTable::kCapacity; ++i) full[i] = Row(i / 128, i % 128, MessageMode::PressNote, "X");
  session.TakeRows(full);
  view.Take();
  Play({{0, {0xBF, 7, 10}}, {10, {0xBF, 7, 11}}});
  EXPECT_EQ(LastLine(), "Table full (500 rows): 15/07 not added");
  EXPECT_EQ(session.Table().UsedCount(), MappingTable::kCapacity);
  // A known control is still selected.
  Play({{200, {0x93, 100, 127}}, {300, {0x83, 100, 0}}});
  EXPECT_EQ(LastLine(), "Note off 3/100, velocity 0: button 3/100");
  EXPECT_EQ(session.SelectedRow(), 484);
  // "Simulate Key" of a new control says so too.
  session.ApplyControl(15, 8, MessageMode::ChangeNote);  // "Simulate Key"
  EXPECT_EQ(LastLine(), "Table full (500 rows): 15/08 not added");
}

TEST_F(SessionLearningTest, MessagesTheQueueHadNoRoomForAreCounted) {
  Stream flood;
  for (uint32_t i = 0; i < MidiFifo::kCapacity + 7; ++i) {
    flood.push_back({i * 0.1, {0xB0, 7, static_cast<unsigned char>(1 + i % 100)}});
  }
  Play(flood);
  EXPECT_EQ(LastLine(), "Control change 0/07 = 56: fader 0/07 (7 messages lost)");
  EXPECT_EQ(session.DroppedMessages(), 7u);
}

// What was heard belonged to the rows set aside.
TEST_F(SessionLearningTest, NewAndALoadEmptyTheLine) {
  Play({{0, {0x90, 36, 127}}, {50, {0x80, 36, 0}}});
  ASSERT_EQ(LastLine(), "Note off 0/36, velocity 0: button 0/36 added");
  session.ResetTable();
  EXPECT_EQ(LastLine(), "");
  Play({{400, {0x90, 36, 127}}});
  EXPECT_EQ(LastLine(), "Note on 0/36, velocity 127") << "only remembered after New";
  session.TakeRows(MappingTable{});
  EXPECT_EQ(LastLine(), "");
}

// ---------------------------------------------------------------------------
// Learning paused: a programmer checks a finished mapping at the desk

// With "Learn New Controls" off, two hands on the controller: a known
// fader moved while a new pad is pressed and a new knob turned. The known
// control finds its row; the new ones add nothing and the line names the
// last of them. Back on, the same new control is learned as ever.
TEST_F(SessionLearningTest, LearningOffFindsKnownControlsAndAddsNoNewOnes) {
  Have({{8, 13, kFader}, {8, 41, kPress}, {8, 60, kPress}});
  session.SetLearnNewControls(false);
  EXPECT_FALSE(session.LearnNewControls());
  view.Take();
  Play(Together({Move(0xB8, 13, 20, 60, 2, 0, 5), {{10, {0x98, 40, 127}}, {60, {0x88, 40, 0}}}}));
  EXPECT_EQ(Keys(session.Table()), (std::vector<Key>{{8, 13, kFader}, {8, 41, kPress}, {8, 60, kPress}}));
  EXPECT_EQ(session.SelectedRow(), 0) << "the fader, the known control of the tick";
  EXPECT_EQ(session.History().NextUndo(), nullptr) << "nothing was added";

  // A press alone of a known button selects it; a knob not in the table is
  // named, as a control change.
  Play({{300, {0x98, 60, 127}}, {340, {0x88, 60, 0}}});
  EXPECT_EQ(session.SelectedRow(), 2);
  Play(Move(0xB8, 10, 30, 40, 1, 500, 10));
  EXPECT_EQ(LastLine(), "CC 8/10: not in the table; learning is off");
  Play({{800, {0x98, 40, 127}}, {850, {0x88, 40, 0}}});
  EXPECT_EQ(LastLine(), "Note 8/40: not in the table; learning is off");
  EXPECT_EQ(session.Table().UsedCount(), 3);
  EXPECT_EQ(session.SelectedRow(), 2) << "the selection stays where the last known control left it";

  // A control entered by hand is meant: "Simulate Key" adds it.
  session.ApplyControl(8, 90, MessageMode::PressNote);  // "Simulate Key"
  EXPECT_EQ(session.Table().UsedCount(), 4);

  session.SetLearnNewControls(true);
  Play({{1200, {0x98, 40, 127}}, {1250, {0x88, 40, 0}}});
  EXPECT_EQ(session.Table().UsedCount(), 5);
  EXPECT_EQ(LastLine(), "Note off 8/40, velocity 0: button 8/40");
}

// Every session starts learning: the setting is the session's alone, and
// the window's check item follows it.
TEST_F(SessionLearningTest, LearningNewControlsIsOnAtTheStartAndTurningItTellsTheView) {
  EXPECT_TRUE(session.LearnNewControls());
  session.SetLearnNewControls(false);
  EXPECT_EQ(view.Take(), (std::vector<std::string>{"select -1"}));
}

}  // namespace
