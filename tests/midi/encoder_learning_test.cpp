// Which gestures make an encoder: an endless knob of each encoding turned a
// few steps each way, slowly and fast, and never a fader, a 14-bit fader,
// a controller resending its state, a button or a pad played at a person's
// pace.
#include "midi/encoder_evidence.h"
#include "midi/learner.h"
#include "model/mapping_table.h"

#include "../case_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace {

// One control change or note message, ms after the gesture began.
struct Msg {
  double ms;
  int32_t type;
  int32_t channel;
  int32_t note;
  int32_t value;
};
using Gesture = std::vector<Msg>;

// Appends values of control change cc on channel 0, one every step ms
// from at ms on; returns the time after the last.
double Send(Gesture& g, double at, double step, int32_t cc, const std::vector<int32_t>& values) {
  for (int32_t v : values) {
    g.push_back({at, kControlChange, 0, cc, v});
    at += step;
  }
  return at;
}

std::vector<int32_t> Repeat(int32_t value, int count) { return std::vector<int32_t>(count, value); }

// An encoder on CC 10 turned a few detents up, then, after a breath, down.
Gesture Turned(const std::vector<int32_t>& up, const std::vector<int32_t>& down, double step_ms) {
  Gesture g;
  const double t = Send(g, 0, step_ms, 10, up);
  Send(g, t + 400, step_ms, 10, down);
  return g;
}

// A fader on CC 7 swept from bottom to top and back at a person's pace
// (a second each way, the controller sending each value it passes, two or
// three values per message when the hand is fast), resting on the middle
// with a little jitter.
Gesture FaderSwept() {
  Gesture g;
  double t = 0;
  std::vector<int32_t> up, down;
  for (int v = 0, i = 0; v <= 127; v += 1 + (i++ % 3)) up.push_back(v);
  for (int v = 127, i = 0; v >= 0; v -= 1 + (i++ % 2)) down.push_back(v);
  t = Send(g, t, 12, 7, up);
  t = Send(g, t + 300, 10, 7, down);
  t = Send(g, t + 300, 40, 7, {63, 64, 65, 64, 65, 64, 63, 64});
  return g;
}

// A 14-bit fader on CC 7 (coarse) and 39 (fine): each position as the
// coarse value, then 1 ms later the fine value; every coarse value sent
// repeats times as the fine value moves under it.
Gesture FourteenBit(const std::vector<int32_t>& coarse, int repeats, double step_ms) {
  Gesture g;
  double t = 0;
  int fine = 0;
  for (int32_t c : coarse) {
    for (int r = 0; r < repeats; ++r) {
      g.push_back({t, kControlChange, 0, 7, c});
      // Never 0 or 127: those a button sends too.
      g.push_back({t + 1, kControlChange, 0, 39, 1 + (fine++ * 37) % 126});
      t += step_ms;
    }
  }
  return g;
}

std::vector<int32_t> Range(int32_t from, int32_t to) {
  std::vector<int32_t> values;
  for (int32_t v = from; v != to; v += from < to ? 1 : -1) values.push_back(v);
  values.push_back(to);
  return values;
}

std::vector<int32_t> Joined(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A controller resending the state of 32 knobs and faders three times,
// 50 ms apart, as some do when a port opens; then again a second later.
Gesture StateDump() {
  Gesture g;
  const int32_t values[] = {0, 1, 5, 15, 57, 63, 64, 65, 71, 79, 113, 127, 2, 120, 66, 60};
  for (double at : {0.0, 50.0, 100.0, 1100.0, 1150.0}) {
    for (int cc = 0; cc < 32; ++cc) g.push_back({at + cc * 0.3, kControlChange, 0, 40 + cc, values[cc % 16]});
  }
  return g;
}

// A button on CC 20 tapped fast: press and release every 60 ms, as
// press values and release values.
Gesture Tapped(int32_t press, int32_t release, bool sends_release) {
  Gesture g;
  for (int tap = 0; tap < 12; ++tap) {
    g.push_back({tap * 60.0, kControlChange, 0, 20, press});
    if (sends_release) g.push_back({tap * 60.0 + 25, kControlChange, 0, 20, release});
  }
  return g;
}

// A velocity pad on note 36 struck a dozen times, hard and soft, and
// released.
Gesture PadStruck() {
  Gesture g;
  for (int hit = 0; hit < 12; ++hit) {
    g.push_back({hit * 80.0, kNoteOn, 9, 36, hit % 2 ? 1 : 127});
    g.push_back({hit * 80.0 + 30, kNoteOn, 9, 36, 0});
  }
  return g;
}

struct Case {
  const char* what;
  std::function<Gesture()> gesture;
  bool encoder;  // whether CC 10 (the knob) becomes an encoder; no other control ever does
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class EncoderLearningTest : public ::testing::TestWithParam<Case> {};

TEST_P(EncoderLearningTest, BothDirectionsMakeAnEncoderAndNothingElseDoes) {
  const Gesture gesture = GetParam().gesture();
  Learner learner;
  const MappingTable table;
  std::set<std::pair<int32_t, int32_t>> encoders;
  for (const Msg& m : gesture) {
    MidiMessage message;
    message.type = m.type;
    message.channel = m.channel;
    message.note = m.note;
    message.value = m.value;
    const LearnOutcome out = learner.LearnMessage(message, m.ms / 1000.0, table);
    if (out.kind == LearnOutcome::Apply && out.mode == MessageMode::Encoder) encoders.insert({out.channel, out.note});
  }
  if (GetParam().encoder) {
    EXPECT_EQ(encoders, (std::set<std::pair<int32_t, int32_t>>{{0, 10}}));
  } else {
    EXPECT_TRUE(encoders.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, EncoderLearningTest,
    ::testing::Values(
        // Slowly: a detent every 200 ms, the same value each time.
        Case{"twos complement slowly", [] { return Turned(Repeat(1, 4), Repeat(127, 4), 200); }, true},
        Case{"offset slowly", [] { return Turned(Repeat(65, 4), Repeat(63, 4), 200); }, true},
        Case{"sign magnitude slowly", [] { return Turned(Repeat(1, 4), Repeat(65, 4), 200); }, true},
        Case{"down first slowly", [] { return Turned(Repeat(127, 3), Repeat(1, 3), 240); }, true},
        // Fast: the controller speeds its steps up and down as the hand
        // does; it dwells on a speed for a few messages.
        Case{"twos complement fast",
             [] { return Turned({1, 2, 4, 4, 4, 6, 3, 1, 1, 1}, {127, 126, 124, 124, 124, 126, 127, 127, 127}, 15); },
             true},
        Case{"offset fast",
             [] { return Turned({65, 66, 68, 68, 68, 70, 65}, {63, 62, 60, 60, 60, 58, 63}, 15); }, true},
        Case{"sign magnitude fast",
             [] { return Turned({1, 3, 5, 5, 5, 7, 2}, {65, 67, 69, 69, 69, 71, 66}, 15); }, true},
        // One way only, or too slowly, or too late to turn back.
        Case{"turned one way only", [] { return Turned(Repeat(1, 10), {}, 200); }, false},
        Case{"too slowly", [] { return Turned(Repeat(1, 4), Repeat(127, 4), 300); }, false},
        Case{"turned back too late",
             [] {
               Gesture g;
               Send(g, 0, 200, 10, Repeat(1, 3));
               Send(g, 400 + 3100, 200, 10, Repeat(127, 3));
               return g;
             },
             false},
        Case{"a fader swept at a persons pace", FaderSwept, false},
        Case{"a 14 bit fader slowly across the middle",
             [] { return FourteenBit(Joined(Range(60, 68), Range(68, 60)), 5, 30); }, false},
        Case{"a 14 bit fader slowly end to end",
             [] { return FourteenBit(Joined(Range(0, 127), Range(127, 0)), 3, 4); }, false},
        Case{"a state dump", StateDump, false},
        Case{"a button tapped fast", [] { return Tapped(127, 0, true); }, false},
        Case{"a button sending only 127", [] { return Tapped(127, 127, false); }, false},
        Case{"a button sending only 0", [] { return Tapped(0, 0, false); }, false},
        Case{"a pad", PadStruck, false}),
    CaseName<Case>);

TEST(EncoderEvidenceTest, OppositeStepsAreTheTwoDirectionsOfOneEncoding) {
  struct Pair {
    int32_t a, b;
    bool opposite;
  } pairs[] = {
      {1, 127, true},   {15, 113, true},  {1, 65, true},  {15, 79, true}, {65, 63, true}, {71, 57, true},
      {1, 2, false},    {127, 113, false}, {65, 71, false}, {64, 1, false}, {0, 127, false}, {16, 112, false},
      {72, 56, false},  {80, 1, false},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(AreOppositeSteps(p.a, p.b), p.opposite) << p.a << " " << p.b;
    EXPECT_EQ(AreOppositeSteps(p.b, p.a), p.opposite) << p.b << " " << p.a;
  }
}

TEST(EncoderEvidenceTest, ForgetStartsTheControlAfresh) {
  EncoderEvidence evidence;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(evidence.Heard(0, 10, 1, i * 0.1, false));
  evidence.Forget(0, 10);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(evidence.Heard(0, 10, 127, 0.5 + i * 0.1, false));
  // The run of 127 counts now: the other way again completes it.
  bool done = false;
  for (int i = 0; i < 3; ++i) done = evidence.Heard(0, 10, 1, 1.0 + i * 0.1, false);
  EXPECT_TRUE(done);
}

}  // namespace
