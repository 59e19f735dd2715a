// Learning with no display: the 14-bit rule step by step, through the
// queue with the times the MIDI library gives; one control, one row; and
// the status line that says what came in. What people play on a controller
// goes through the editing session's tests (tests/unit).
#include "midi/learn_report.h"
#include "midi/learner.h"
#include "midi/midi_fifo.h"
#include "model/mapping_table.h"

#include "../case_name.h"
#include "../test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One message as the controller sends it, ms after the stream began.
struct Sent {
  double ms;
  std::vector<unsigned char> bytes;
};
using Stream = std::vector<Sent>;

// A row's key.
using Key = RowKey;

// Feeds the stream to a queue as the MIDI library's callback does (each
// message with the time since the one before), and learns what came in, in
// order, every 100 ms of the stream as the window's timer does, applying
// each control to table: its row when it has one, a new row otherwise.
// Returns the outcome of each message.
std::vector<LearnOutcome> Play(const Stream& stream, Learner& learner, MappingTable& table) {
  MidiFifo fifo;
  std::vector<LearnOutcome> outcomes;
  const auto learn = [&] {
    MidiMessage message;
    double time = 0;
    while (fifo.Pop(message, time)) {
      const LearnOutcome outcome = learner.LearnMessage(message, time, table);
      if (outcome.kind == LearnOutcome::Apply && table.FindSlot(outcome.channel, outcome.note, outcome.mode) < 0) {
        table.AddControl(outcome.channel, outcome.note, outcome.mode);
      }
      outcomes.push_back(outcome);
    }
  };
  double previous_ms = 0;
  double tick_ms = 100;
  for (const Sent& sent : stream) {
    if (sent.ms >= tick_ms) {
      learn();
      tick_ms = (std::floor(sent.ms / 100) + 1) * 100;
    }
    fifo.ReceiveMidiMessage(sent.bytes.data(), sent.bytes.size(), (sent.ms - previous_ms) / 1000.0);
    previous_ms = sent.ms;
  }
  learn();
  EXPECT_EQ(fifo.TakeDropped(), 0u);
  return outcomes;
}

constexpr MessageMode kPress = MessageMode::PressNote;
constexpr MessageMode kValue = MessageMode::ValueNote;
constexpr MessageMode kChange = MessageMode::ChangeNote;
constexpr MessageMode kFader = MessageMode::Fader;

// ---------------------------------------------------------------------------
// The 14-bit rule step by step

struct Step {
  double ms;
  std::vector<unsigned char> bytes;
  LearnOutcome::Kind kind;
  int32_t note;  // the row's note for Apply, the coarse control for FineValue
  MessageMode mode;  // for Apply
};

void ExpectSteps(const std::vector<Key>& before, const std::vector<Step>& steps) {
  MappingTable table;
  for (const Key& k : before) table.AddControl(k.channel, k.note, k.mode);
  Stream stream;
  for (const Step& s : steps) stream.push_back({s.ms, s.bytes});
  Learner learner;
  const std::vector<LearnOutcome> outcomes = Play(stream, learner, table);
  ASSERT_EQ(outcomes.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "message " << i << " at " << steps[i].ms << " ms");
    EXPECT_EQ(outcomes[i].kind, steps[i].kind);
    if (steps[i].kind == LearnOutcome::Apply || steps[i].kind == LearnOutcome::FineValue) {
      EXPECT_EQ(outcomes[i].note, steps[i].note);
    }
    if (steps[i].kind == LearnOutcome::Apply) {
      EXPECT_EQ(outcomes[i].mode, steps[i].mode);
    }
  }
}

using K = LearnOutcome;

TEST(FineValueTest, WithinTwoMillisecondsAfterTheCoarseControlAndFromThenOn) {
  ExpectSteps({}, {{0, {0xB0, 7, 10}, K::Nothing, 0, {}},
                   {1.9, {0xB0, 39, 5}, K::FineValue, 7, {}},
                   {300, {0xB0, 39, 6}, K::FineValue, 7, {}},
                   {600, {0xB0, 39, 127}, K::FineValue, 7, {}},
                   {610, {0xB0, 7, 11}, K::Apply, 7, kFader},
                   // Another coarse control of the channel is not a fine one.
                   {611, {0xB0, 8, 11}, K::Nothing, 0, {}},
                   {650, {0xB0, 40, 5}, K::Nothing, 0, {}},
                   {700, {0xB0, 40, 6}, K::Apply, 40, kFader}});
}

TEST(FineValueTest, LaterThanTwoMillisecondsIsAControlOfItsOwn) {
  ExpectSteps({}, {{0, {0xB0, 7, 10}, K::Nothing, 0, {}},
                   {2.5, {0xB0, 39, 127}, K::Nothing, 0, {}},
                   {150, {0xB0, 39, 0}, K::Apply, 39, kChange}});
}

// A solo button already in the table, pressed by chance just after its
// neighbour fader sent a value, stays a button.
TEST(FineValueTest, AKnownButtonPressedByChanceRightAfterTheFaderStaysAButton) {
  ExpectSteps({{0, 7, kFader}, {0, 39, kChange}},
              {{0, {0xB0, 7, 20}, K::Nothing, 0, {}},
               {0.5, {0xB0, 39, 127}, K::Nothing, 0, {}},
               {10, {0xB0, 7, 21}, K::Apply, 7, kFader},
               {150, {0xB0, 39, 0}, K::Apply, 39, kChange}});
}

TEST(FineValueTest, ResetForgetsWhichControlsAreFine) {
  MappingTable table;
  Learner learner;
  learner.LearnMessage(MidiMessage{kControlChange, 0, 7, 10}, 1.0, table);
  EXPECT_EQ(learner.LearnMessage(MidiMessage{kControlChange, 0, 39, 5}, 1.001, table).kind, K::FineValue);
  learner.Reset();
  EXPECT_EQ(learner.LearnMessage(MidiMessage{kControlChange, 0, 39, 127}, 2.0, table).kind, K::Nothing);
  const LearnOutcome outcome = learner.LearnMessage(MidiMessage{kControlChange, 0, 39, 0}, 2.2, table);
  EXPECT_EQ(outcome.kind, K::Apply);
  EXPECT_EQ(outcome.mode, kChange);
}

// ---------------------------------------------------------------------------
// A button on n + 32 beside fader n, and true 14-bit faders

// The rows of table, in order.
std::vector<std::tuple<int32_t, int32_t, MessageMode>> Rows(const MappingTable& table) {
  std::vector<std::tuple<int32_t, int32_t, MessageMode>> rows;
  for (int i = 0; i < table.UsedCount(); ++i) rows.emplace_back(table[i].channel, table[i].note, table[i].mode);
  return rows;
}

// A 7-bit fader's stream as a controller sends it through JACK: every
// message of one period (5.3 ms) carries the period's time.
constexpr double kJackPeriodMs = 1024.0 / 192.0;

// A fader on channel/number sweeping from 10 to 117 and back, a message
// every step_ms; with jack, each message at its period's start.
Stream FaderSweep(int channel, int number, double start_ms, double step_ms, bool jack, int steps) {
  Stream stream;
  for (int i = 0; i < steps; ++i) {
    double ms = start_ms + i * step_ms;
    if (jack) ms = std::floor(ms / kJackPeriodMs) * kJackPeriodMs;
    const int value = 10 + (i / 107 % 2 == 0 ? i % 107 : 106 - i % 107);
    stream.push_back({ms, {static_cast<unsigned char>(0xB0 | channel), static_cast<unsigned char>(number),
                           static_cast<unsigned char>(value)}});
  }
  return stream;
}

// Merges b into a by time; at equal times b's message goes straight after
// a's (a tap in the same millisecond right behind a fader message).
Stream Merge(Stream a, const Stream& b) {
  for (const Sent& s : b) {
    auto at = std::upper_bound(a.begin(), a.end(), s.ms, [](double ms, const Sent& x) { return ms < x.ms; });
    a.insert(at, s);
  }
  return a;
}

// Taps of a 0/127 button on channel/number at the given times (press, then
// release 80 ms later).
Stream Taps(int channel, int number, const std::vector<double>& times) {
  Stream stream;
  for (double ms : times) {
    stream.push_back({ms, {static_cast<unsigned char>(0xB0 | channel), static_cast<unsigned char>(number), 127}});
    stream.push_back({ms + 80, {static_cast<unsigned char>(0xB0 | channel), static_cast<unsigned char>(number), 0}});
  }
  return stream;
}

// Counts the button's messages that gave or selected its row, and those
// taken for something else.
struct ButtonCount {
  int applied = 0;
  int other = 0;
};
ButtonCount CountButton(const Stream& stream, const std::vector<LearnOutcome>& outcomes, int channel, int number) {
  ButtonCount count;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if ((stream[i].bytes[0] & 0x0F) != channel || stream[i].bytes[1] != number) continue;
    const LearnOutcome& o = outcomes[i];
    if (o.kind == K::Apply && o.note == number && o.mode == kChange) {
      ++count.applied;
    } else if (o.kind != K::Nothing) {
      ++count.other;
    }
  }
  return count;
}

struct TapCase {
  const char* what;
  bool jack;         // the fader's messages in JACK periods
  double step_ms;    // between two fader messages
  bool on_message;   // each tap at the very time of a fader message
};

class ButtonBesideFaderTest : public ::testing::TestWithParam<TapCase> {};

// Ride fader 1/01 while tapping the solo button above it, on 1/33: every
// tap learns or selects the button, and so does a tap alone afterwards.
TEST_P(ButtonBesideFaderTest, EveryTapLearnsTheButton) {
  const TapCase& c = GetParam();
  std::mt19937 random(20261216);
  const Stream fader = FaderSweep(1, 1, 0, c.step_ms, c.jack, 1500);
  std::vector<double> times;
  for (double at = 100; at < fader.back().ms - 200; at += 250 + random() % 200) {
    double ms = at + (random() % 1000) / 1000.0;
    if (c.on_message) {
      ms = std::lower_bound(fader.begin(), fader.end(), at, [](const Sent& x, double t) { return x.ms < t; })->ms;
    }
    times.push_back(ms);
  }
  Stream stream = Merge(fader, Taps(1, 33, times));
  const double end = stream.back().ms;
  stream.push_back({end + 3000, {0xB1, 33, 127}});
  stream.push_back({end + 3100, {0xB1, 33, 0}});

  MappingTable table;
  Learner learner;
  const std::vector<LearnOutcome> outcomes = Play(stream, learner, table);
  const ButtonCount count = CountButton(stream, outcomes, 1, 33);
  // Two messages a tap; the very first press is only remembered.
  EXPECT_EQ(count.applied, 2 * static_cast<int>(times.size()) + 1);
  EXPECT_EQ(count.other, 0);
  const std::vector<std::tuple<int32_t, int32_t, MessageMode>> expected{{1, 1, kFader}, {1, 33, kChange}};
  EXPECT_EQ(Rows(table), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, ButtonBesideFaderTest,
    ::testing::Values(TapCase{"usb fader, taps anywhere", false, 1.0, false},
                      TapCase{"usb fader, taps right behind a fader message", false, 1.0, true},
                      TapCase{"slow fader, taps right behind a fader message", false, 7.0, true},
                      TapCase{"jack periods, taps anywhere", true, 1.0, false},
                      TapCase{"jack periods, taps in a fader message's period", true, 0.7, true}),
    CaseName<TapCase>);

// A 14-bit fader: n, then at once n + 32, for each step; the fine values
// run through the whole range, 0 and 127 among them.
Stream FourteenBit(int channel, int n, double start_ms, int steps, int first_value = 300) {
  Stream stream;
  for (int i = 0; i < steps; ++i) {
    const int value = (first_value + 37 * i) % 16384;
    const double ms = start_ms + 3.0 * i;
    const auto status = static_cast<unsigned char>(0xB0 | channel);
    stream.push_back({ms, {status, static_cast<unsigned char>(n), static_cast<unsigned char>(value >> 7)}});
    stream.push_back({ms + 0.3, {status, static_cast<unsigned char>(n + 32), static_cast<unsigned char>(value & 127)}});
  }
  return stream;
}

TEST(FourteenBitTest, AFaderSendingBothHalvesIsOneRow) {
  const Stream stream = FourteenBit(2, 7, 0, 600);
  MappingTable table;
  Learner learner;
  const std::vector<LearnOutcome> outcomes = Play(stream, learner, table);
  for (std::size_t i = 1; i < stream.size(); i += 2) {
    SCOPED_TRACE(::testing::Message() << "fine message " << i / 2 << " = " << int{stream[i].bytes[2]});
    EXPECT_EQ(outcomes[i].kind, K::FineValue);
    EXPECT_EQ(outcomes[i].note, 7);
  }
  const std::vector<std::tuple<int32_t, int32_t, MessageMode>> expected{{2, 7, kFader}};
  EXPECT_EQ(Rows(table), expected);
}

// A 14-bit fader on channel 0 while a 7-bit fader and the button at its
// number + 32 move on channel 1, interleaved message by message.
TEST(FourteenBitTest, BesideAFaderAndItsButtonOnAnotherChannel) {
  const Stream fourteen = FourteenBit(0, 3, 0, 500);
  Stream stream = Merge(fourteen, FaderSweep(1, 3, 0.1, 2.0, false, 700));
  std::vector<double> taps;
  for (double ms = 50; ms < 1300; ms += 230) taps.push_back(ms + 0.3);
  stream = Merge(stream, Taps(1, 35, taps));
  MappingTable table;
  Learner learner;
  const std::vector<LearnOutcome> outcomes = Play(stream, learner, table);
  const ButtonCount count = CountButton(stream, outcomes, 1, 35);
  EXPECT_EQ(count.applied, 2 * static_cast<int>(taps.size()) - 1);
  EXPECT_EQ(count.other, 0);
  const std::vector<std::tuple<int32_t, int32_t, MessageMode>> expected{{0, 3, kFader}, {1, 3, kFader}, {1, 35, kChange}};
  EXPECT_EQ(Rows(table), expected);
}

// The fine half alone while only it changes: once the fader has shown both
// halves, it adds nothing. Seen alone before any coarse value, nothing
// tells it from a fader of its own: that gives a row the user can see and
// delete, and it is not learned again.
TEST(FourteenBitTest, TheFineHalfAlone) {
  Stream stream;
  for (int i = 0; i < 20; ++i) stream.push_back({10.0 * i, {0xB0, 40, static_cast<unsigned char>(30 + i)}});
  stream = Merge(stream, FourteenBit(0, 8, 300, 100));
  for (int i = 0; i < 40; ++i) stream.push_back({700.0 + 10 * i, {0xB0, 40, static_cast<unsigned char>(60 + i)}});
  MappingTable table;
  Learner learner;
  const std::vector<LearnOutcome> outcomes = Play(stream, learner, table);
  const std::vector<std::tuple<int32_t, int32_t, MessageMode>> before_delete{{0, 8, kFader}, {0, 40, kFader}};
  EXPECT_EQ(Rows(table), before_delete);
  for (std::size_t i = 20; i < outcomes.size(); ++i) {
    if (stream[i].bytes[1] == 40) {
      EXPECT_EQ(outcomes[i].kind, K::FineValue) << "message " << i;
    }
  }
  // The user deletes the extra row; the fader moves on, both halves and
  // the fine one alone.
  table.RemoveSlot(table.FindSlot(0, 40, kFader));
  Stream more = FourteenBit(0, 8, 2000, 50, 1000);
  for (int i = 0; i < 30; ++i) more.push_back({2200.0 + 10 * i, {0xB0, 40, static_cast<unsigned char>(i * 3)}});
  Play(more, learner, table);
  const std::vector<std::tuple<int32_t, int32_t, MessageMode>> after{{0, 8, kFader}};
  EXPECT_EQ(Rows(table), after);
}

// Pairing is evidence, and later evidence undoes it: a fader on n + 32,
// moved at the same time as fader n so that its messages fall right behind
// n's, is learned once n stops, or once n moves without it.
TEST(FourteenBitTest, LaterEvidenceUndoesThePairing) {
  Stream both;
  for (int i = 0; i < 60; ++i) {
    both.push_back({4.0 * i, {0xB0, 5, static_cast<unsigned char>(20 + i)}});
    both.push_back({4.0 * i + 0.2, {0xB0, 37, static_cast<unsigned char>(90 - i)}});
  }
  {
    // n stops; n + 32 moves on alone.
    Stream stream = both;
    for (int i = 0; i < 10; ++i) stream.push_back({3000.0 + 20 * i, {0xB0, 37, static_cast<unsigned char>(40 + i)}});
    MappingTable table;
    Learner learner;
    Play(stream, learner, table);
    const std::vector<std::tuple<int32_t, int32_t, MessageMode>> expected{{0, 5, kFader}, {0, 37, kFader}};
    EXPECT_EQ(Rows(table), expected);
  }
  {
    // n moves on without n + 32 for a while, then n + 32 moves beside it.
    Stream stream = both;
    for (int i = 0; i < 10; ++i) stream.push_back({300.0 + 4 * i, {0xB0, 5, static_cast<unsigned char>(90 - i)}});
    for (int i = 0; i < 10; ++i) {
      stream.push_back({400.0 + 4 * i, {0xB0, 5, static_cast<unsigned char>(10 + i)}});
      stream.push_back({403.0 + 4 * i, {0xB0, 37, static_cast<unsigned char>(10 + i)}});
    }
    MappingTable table;
    Learner learner;
    Play(stream, learner, table);
    const std::vector<std::tuple<int32_t, int32_t, MessageMode>> expected{{0, 5, kFader}, {0, 37, kFader}};
    EXPECT_EQ(Rows(table), expected);
  }
}

// A row taken back forgets its control, of every kind, and nothing else:
// the next message of each is only remembered.
TEST(LearnerTest, ForgetTouchesOnlyTheControlsOfThatChannelAndNumber) {
  MappingTable table;
  Learner learner;
  double t = 0.0;
  auto learn = [&](int32_t type, int32_t channel, int32_t note, int32_t value) {
    return learner.LearnMessage(MidiMessage{type, channel, note, value}, t += 0.05, table).kind;
  };
  learn(kControlChange, 0, 7, 60);
  learn(kNoteOn, 0, 7, 127);
  learn(kPitchBend, 0, 7, 10);
  learn(kControlChange, 0, 8, 60);
  learn(kControlChange, 1, 7, 60);
  learner.Forget(0, 7);
  EXPECT_EQ(learn(kControlChange, 0, 7, 61), K::Nothing);
  EXPECT_EQ(learn(kNoteOff, 0, 7, 0), K::Nothing);
  EXPECT_EQ(learn(kPitchBend, 0, 7, 20), K::Nothing);
  EXPECT_EQ(learn(kControlChange, 0, 8, 61), K::Apply);
  EXPECT_EQ(learn(kControlChange, 1, 7, 61), K::Apply);
  EXPECT_EQ(learn(kControlChange, 0, 7, 62), K::Apply);
}

// ---------------------------------------------------------------------------
// One control, one row: a pair beside the table

struct RowCase {
  const char* what;
  std::vector<Key> rows;
  MidiMessage message;  // the pair's second message
  LearnOutcome::Kind pair_kind;
  MessageMode pair_mode;
  LearnOutcome::Kind kind;
  MessageMode mode;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.what; }

class OneRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(OneRowTest, SelectsTheRowTheControlHas) {
  const RowCase& c = GetParam();
  MappingTable table;
  for (const Key& k : c.rows) table.AddControl(k.channel, k.note, k.mode);
  LearnOutcome pair;
  pair.kind = c.pair_kind;
  pair.channel = c.message.channel;
  pair.note = c.message.note;
  pair.mode = c.pair_mode;
  const LearnOutcome out = OneRowPerControl(pair, c.message, table);
  EXPECT_EQ(out.kind, c.kind);
  if (c.kind == K::Apply) {
    EXPECT_EQ(out.mode, c.mode);
  }
  if (c.kind != K::Nothing) {
    EXPECT_EQ(out.channel, c.message.channel);
    EXPECT_EQ(out.note, c.message.note);
  }
}

const MidiMessage kCc{kControlChange, 1, 7, 0};
const MidiMessage kNote{kNoteOn, 9, 36, 0};
const MidiMessage kPressure{kPolyPressure, 9, 36, 40};
const MidiMessage kBend{kPitchBend, 9, 36, 40};

INSTANTIATE_TEST_SUITE_P(
    Rows, OneRowTest,
    ::testing::Values(
        RowCase{"control change 0 127 on a fader selects it", {{1, 7, kFader}}, kCc, K::Apply, kChange, K::Apply,
                kFader},
        RowCase{"control change 0 127 on a new control", {}, kCc, K::Apply, kChange, K::Apply, kChange},
        RowCase{"control change 0 127 on a button and a fader selects the button",
                {{1, 7, kFader}, {1, 7, kChange}}, kCc, K::Apply, kChange, K::Apply, kChange},
        RowCase{"control change 0 127 beside a note button of the number",
                {{1, 7, kPress}}, kCc, K::Apply, kChange, K::Apply, kChange},
        RowCase{"control change 0 127 beside a fader of another channel",
                {{0, 7, kFader}}, kCc, K::Apply, kChange, K::Apply, kChange},
        RowCase{"control change moving on a button adds the fader",
                {{1, 7, kChange}}, kCc, K::Apply, kFader, K::Apply, kFader},
        RowCase{"note value pair on a press release button", {{9, 36, kPress}}, kNote, K::Apply, kValue, K::Apply,
                kPress},
        RowCase{"press release pair on a note value button", {{9, 36, kValue}}, kNote, K::Apply, kPress, K::Apply,
                kValue},
        RowCase{"two velocities on a note button", {{9, 36, kValue}}, kNote, K::Apply, kFader, K::Apply, kValue},
        RowCase{"two velocities beside a control change button",
                {{9, 36, kChange}}, kNote, K::Apply, kFader, K::Apply, kFader},
        RowCase{"press release pair beside a fader", {{9, 36, kFader}}, kNote, K::Apply, kPress, K::Apply, kPress},
        RowCase{"note pair with its own row", {{9, 36, kPress}, {9, 36, kFader}}, kNote, K::Apply, kFader,
                K::Apply, kFader},
        RowCase{"pressure moving on a pad", {{9, 36, kPress}}, kPressure, K::Apply, kFader, K::PadPressure, {}},
        RowCase{"pressure 0 127 on a pad", {{9, 36, kValue}}, kPressure, K::NotProcessable, {}, K::PadPressure,
                {}},
        RowCase{"pressure beside a control change button", {{9, 36, kChange}}, kPressure, K::Apply, kFader,
                K::Apply, kFader},
        RowCase{"pressure without a pad", {}, kPressure, K::NotProcessable, {}, K::NotProcessable, {}},
        RowCase{"pitch bend beside a note button", {{9, 36, kPress}}, kBend, K::Apply, kFader, K::Apply, kFader},
        RowCase{"nothing stays nothing", {{9, 36, kPress}}, kNote, K::Nothing, {}, K::Nothing, {}}),
    CaseName<RowCase>);

// ---------------------------------------------------------------------------
// The status line

struct Heard {
  MidiMessage message;
  LearnResult result;
};

struct LineCase {
  const char* what;
  std::vector<Heard> heard;  // in the order of one tick
  uint64_t dropped;
  const char* text;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class StatusLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(StatusLineTest, SaysWhatCameInAndWhatItMade) {
  const LineCase& c = GetParam();
  TickReport report;
  for (const Heard& h : c.heard) report.Heard(h.message, h.result);
  report.Dropped(c.dropped);
  EXPECT_FALSE(report.Empty());
  EXPECT_EQ(report.Text(), wxString::FromUTF8(c.text));
}

using R = LearnResult;
const Heard kFaderSelected{{kControlChange, 1, 7, 64}, {R::Selected, 1, 7, kFader}};
const Heard kButtonAdded{{kNoteOn, 9, 36, 87}, {R::Added, 9, 36, kPress}};
const Heard kFull{{kControlChange, 1, 7, 64}, {R::TableFull, 1, 7, kFader}};
const Heard kFirstNote{{kNoteOn, 9, 36, 87}, {R::Remembered}};
const Heard kProgram{{12, 0, 5, 0}, {R::CannotBeMapped}};
const Heard kFine{{kControlChange, 1, 39, 5}, {R::FineValue, 1, 7, {}}};

INSTANTIATE_TEST_SUITE_P(
    Lines, StatusLineTest,
    ::testing::Values(
        LineCase{"fader selected", {kFaderSelected}, 0, "Control change 1/07 = 64: fader 1/07"},
        LineCase{"button added", {kButtonAdded}, 0, "Note on 9/36, velocity 87: button 9/36 added"},
        LineCase{"program change", {kProgram}, 0, "Program change 5, channel 0: cannot be mapped"},
        LineCase{"channel pressure", {{{13, 9, 64, 0}, {R::CannotBeMapped}}}, 0,
                 "Channel pressure 64, channel 9: cannot be mapped"},
        LineCase{"table full", {kFull}, 0, "Table full (500 rows): 1/07 not added"},
        LineCase{"first message of a control", {{{kNoteOff, 0, 36, 0}, {R::Remembered}}}, 0,
                 "Note off 0/36, velocity 0"},
        LineCase{"pitch bend toggling", {{{kPitchBend, 3, 5, 127}, {R::CannotBeMapped}}}, 0,
                 "Pitch bend 3/05 = 127: cannot be mapped"},
        LineCase{"pad pressure", {{{kPolyPressure, 9, 36, 40}, {R::PadPressure, 9, 36, {}}}}, 0,
                 "Polyphonic pressure 9/36 = 40: the pad's own pressure"},
        LineCase{"note out of range", {{{kNoteOn, 0, 200, 127}, {R::OutOfRange, 0, 200, kPress}}}, 0,
                 "Note on 0/200, velocity 127: out of range"},
        LineCase{"system message", {{{15, 0, 126, 127}, {R::Remembered}}}, 0, "System message 0/126 = 127"},
        LineCase{"encoder", {{{kControlChange, 0, 16, 1}, {R::Selected, 0, 16, MessageMode::Encoder}}}, 0,
                 "Control change 0/16 = 1: encoder 0/16"},
        LineCase{"last message of the tick", {kButtonAdded, kFaderSelected}, 0,
                 "Control change 1/07 = 64: fader 1/07"},
        LineCase{"last message taught nothing", {kButtonAdded, kFaderSelected, kFirstNote}, 0,
                 "Note on 9/36, velocity 87; before it: fader 1/07"},
        LineCase{"program change after a fader", {kFaderSelected, kProgram}, 0,
                 "Program change 5, channel 0: cannot be mapped; before it: fader 1/07"},
        LineCase{"fine value after a full table", {kFull, kFine}, 0,
                 "Control change 1/39 = 5: fine value of 1/07; before it: table full (500 rows): 1/07 not "
                 "added"},
        LineCase{"messages lost", {kFaderSelected}, 12, "Control change 1/07 = 64: fader 1/07 (12 messages lost)"},
        LineCase{"one message lost", {kFirstNote}, 1, "Note on 9/36, velocity 87 (1 message lost)"},
        LineCase{"only messages lost", {}, 3, "3 messages lost"}),
    CaseName<LineCase>);

TEST(StatusLineTest, AQuietTickHasNothingToTell) {
  TickReport report;
  EXPECT_TRUE(report.Empty());
  report.Dropped(0);
  EXPECT_TRUE(report.Empty());
}

TEST(StatusLineTest, MalformedMessagesAreCountedBesideTheLost) {
  TickReport report;
  report.Malformed();
  EXPECT_FALSE(report.Empty());
  EXPECT_EQ(report.Text(), "1 malformed message ignored");
  report.Malformed();
  report.Dropped(4);
  EXPECT_EQ(report.Text(), "4 messages lost, 2 malformed messages ignored");
  report.Heard(MidiMessage{kNoteOn, 9, 36, 87}, LearnResult{LearnResult::Added, 9, 36, MessageMode::PressNote});
  EXPECT_EQ(report.Text(), "Note on 9/36, velocity 87: button 9/36 added (4 messages lost, 2 malformed messages ignored)");
}

// What is malformed, and that each kind (the type and the byte out of
// range) is logged the first time only: a faulty cable cannot fill the log.
TEST(MalformedMessagesTest, TellsThemApartAndLogsEachKindOnce) {
  MalformedMessages malformed;
  const struct {
    MidiMessage message;
    bool malformed;
    bool logged;
  } cases[] = {
      {{kNoteOn, 0, 36, 127}, false, false},
      {{kNoteOn, 0, 200, 64}, true, true},    // 90 C8 40
      {{kNoteOn, 3, 130, 1}, true, false},    // the same kind again
      {{kNoteOn, 0, 36, 200}, true, true},    // the other byte: another kind
      {{kNoteOff, 0, 200, 0}, true, true},    // another type: another kind
      {{kControlChange, 0, 7, 128}, true, true},
      {{kPitchBend, 0, 0, 0x90}, true, true},
      {{kProgramChange, 0, 0x85, 0}, true, true},
      {{kProgramChange, 0, 5, 0}, false, false},
      {{kNoteOn, 16, 36, 64}, true, true},    // a channel past 15
      {{kSystemMessage, 0, 0x7E, 0xF7}, false, false},  // a short SysEx ends with F7
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DescribeMidiMessage(c.message));
    testing::internal::CaptureStdout();
    EXPECT_EQ(malformed.Take(c.message), c.malformed);
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Malformed MIDI message ignored: ") != std::string::npos, c.logged) << out;
  }
}

}  // namespace
