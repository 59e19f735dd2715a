// The MIDI rules that need neither a display nor a MIDI server: learning a
// control from a pair of messages, the range check, the queue of messages,
// the port preselection and the conversion of the library's texts.
#include "midi/learner.h"
#include "midi/midi_input.h"
#include "midi/midi_fifo.h"
#include "midi/port_watch.h"
#include "model/mapping_table.h"
#include "session/texts.h"

#include "../case_name.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cctype>
#include <clocale>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Learning from two messages of one control, with nothing in the table

struct PairCase {
  const char* what;
  MidiMessage last;
  MidiMessage cur;
  LearnOutcome::Kind kind;
  int32_t channel;  // for Apply and NotProcessable
  int32_t note;
  MessageMode mode;  // for Apply
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.what; }

class LearnPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(LearnPairTest, SecondMessageDecides) {
  const PairCase& c = GetParam();
  Learner learner;
  const MappingTable empty;
  const LearnOutcome first = learner.LearnMessage(c.last, 0.0, empty);
  EXPECT_EQ(first.kind, LearnOutcome::Nothing) << "the first message only gets remembered";

  const LearnOutcome outcome = learner.LearnMessage(c.cur, 0.5, empty);
  EXPECT_EQ(outcome.kind, c.kind);
  if (c.kind != LearnOutcome::Nothing) {
    EXPECT_EQ(outcome.channel, c.channel);
    EXPECT_EQ(outcome.note, c.note);
  }
  if (c.kind == LearnOutcome::Apply) {
    EXPECT_EQ(outcome.mode, c.mode);
  }
  EXPECT_EQ(learner.LastMessage(), c.cur) << "the current message is always remembered";
}

using K = LearnOutcome;
INSTANTIATE_TEST_SUITE_P(
    Pairs, LearnPairTest,
    ::testing::Values(
        // A button sending note-on and note-off, in either order.
        PairCase{"note-on then note-off", MidiMessage{kNoteOn, 0, 36, 127}, MidiMessage{kNoteOff, 0, 36, 0},
                 K::Apply, 0, 36, MessageMode::PressNote},
        PairCase{"note-off then note-on", MidiMessage{kNoteOff, 0, 36, 0}, MidiMessage{kNoteOn, 0, 36, 127},
                 K::Apply, 0, 36, MessageMode::PressNote},
        PairCase{"note-on/off pair ignores equal values", MidiMessage{kNoteOn, 5, 60, 64},
                 MidiMessage{kNoteOff, 5, 60, 64}, K::Apply, 5, 60, MessageMode::PressNote},
        PairCase{"note-on/off pair ignores fader-like values", MidiMessage{kNoteOff, 5, 60, 10},
                 MidiMessage{kNoteOn, 5, 60, 90}, K::Apply, 5, 60, MessageMode::PressNote},
        // Note messages toggling between 0 and 127.
        PairCase{"note value 127 then 0", MidiMessage{kNoteOn, 0, 36, 127}, MidiMessage{kNoteOn, 0, 36, 0},
                 K::Apply, 0, 36, MessageMode::ValueNote},
        PairCase{"note value 0 then 127", MidiMessage{kNoteOn, 1, 40, 0}, MidiMessage{kNoteOn, 1, 40, 127},
                 K::Apply, 1, 40, MessageMode::ValueNote},
        PairCase{"note-off value 127 then 0", MidiMessage{kNoteOff, 2, 41, 127}, MidiMessage{kNoteOff, 2, 41, 0},
                 K::Apply, 2, 41, MessageMode::ValueNote},
        // Control changes toggling between 0 and 127.
        PairCase{"control change 0 then 127", MidiMessage{kControlChange, 0, 20, 0},
                 MidiMessage{kControlChange, 0, 20, 127}, K::Apply, 0, 20, MessageMode::ChangeNote},
        PairCase{"control change 127 then 0", MidiMessage{kControlChange, 15, 127, 127},
                 MidiMessage{kControlChange, 15, 127, 0}, K::Apply, 15, 127, MessageMode::ChangeNote},
        // A note and a control change of one number are two controls.
        PairCase{"note-on 127 then control change 0", MidiMessage{kNoteOn, 3, 9, 127},
                 MidiMessage{kControlChange, 3, 9, 0}, K::Nothing, 0, 0, {}},
        PairCase{"control change 127 then note-on 0", MidiMessage{kControlChange, 3, 9, 127},
                 MidiMessage{kNoteOn, 3, 9, 0}, K::Nothing, 0, 0, {}},
        // Faders: a value that changes and is not a pure 0/127 toggle.
        PairCase{"control change 10 then 11", MidiMessage{kControlChange, 2, 7, 10},
                 MidiMessage{kControlChange, 2, 7, 11}, K::Apply, 2, 7, MessageMode::Fader},
        // Velocity pads: struck at some velocity, released by velocity 0.
        PairCase{"pad velocity 100 then 0", MidiMessage{kNoteOn, 0, 36, 100},
                 MidiMessage{kNoteOn, 0, 36, 0}, K::Apply, 0, 36, MessageMode::ValueNote},
        PairCase{"pad velocity 1 then 0", MidiMessage{kNoteOn, 2, 71, 1}, MidiMessage{kNoteOn, 2, 71, 0},
                 K::Apply, 2, 71, MessageMode::ValueNote},
        PairCase{"pad 0 then velocity 126", MidiMessage{kNoteOn, 9, 38, 0}, MidiMessage{kNoteOn, 9, 38, 126},
                 K::Apply, 9, 38, MessageMode::ValueNote},
        PairCase{"note-off values 87 then 0", MidiMessage{kNoteOff, 1, 50, 87},
                 MidiMessage{kNoteOff, 1, 50, 0}, K::Apply, 1, 50, MessageMode::ValueNote},
        // Only a note pair with a 0 is a pad: other moving values stay faders.
        PairCase{"note values 100 then 127 is a fader", MidiMessage{kNoteOn, 0, 36, 100},
                 MidiMessage{kNoteOn, 0, 36, 127}, K::Apply, 0, 36, MessageMode::Fader},
        PairCase{"note values 87 then 40 is a fader", MidiMessage{kNoteOn, 0, 36, 87},
                 MidiMessage{kNoteOn, 0, 36, 40}, K::Apply, 0, 36, MessageMode::Fader},
        PairCase{"control change 100 then 0 is a fader", MidiMessage{kControlChange, 0, 36, 100},
                 MidiMessage{kControlChange, 0, 36, 0}, K::Apply, 0, 36, MessageMode::Fader},
        PairCase{"note 100 then control change 0 is two controls", MidiMessage{kNoteOn, 0, 36, 100},
                 MidiMessage{kControlChange, 0, 36, 0}, K::Nothing, 0, 0, {}},
        PairCase{"pitch bend 100 then 0 is a fader", MidiMessage{kPitchBend, 0, 36, 100},
                 MidiMessage{kPitchBend, 0, 36, 0}, K::Apply, 0, 36, MessageMode::Fader},
        PairCase{"value 127 then 126 is a fader", MidiMessage{kControlChange, 0, 1, 127},
                 MidiMessage{kControlChange, 0, 1, 126}, K::Apply, 0, 1, MessageMode::Fader},
        PairCase{"relative encoder 1 then 127 is a fader", MidiMessage{kControlChange, 4, 16, 1},
                 MidiMessage{kControlChange, 4, 16, 127}, K::Apply, 4, 16, MessageMode::Fader},
        PairCase{"pitch bend 10 then 20 is a fader", MidiMessage{kPitchBend, 6, 0, 10},
                 MidiMessage{kPitchBend, 6, 0, 20}, K::Apply, 6, 0, MessageMode::Fader},
        PairCase{"polyphonic pressure 10 then 20 is a fader", MidiMessage{kPolyPressure, 0, 30, 10},
                 MidiMessage{kPolyPressure, 0, 30, 20}, K::Apply, 0, 30, MessageMode::Fader},
        // Pressure comes while a note is held down: the pad's own.
        PairCase{"pressure of a held note is the pad's own", MidiMessage{kNoteOn, 0, 30, 40},
                 MidiMessage{kPolyPressure, 0, 30, 50}, K::PadPressure, 0, 30, {}},
        PairCase{"pressure after a release is no pad's", MidiMessage{kNoteOn, 0, 30, 0},
                 MidiMessage{kPolyPressure, 0, 30, 50}, K::Nothing, 0, 0, {}},
        PairCase{"pitch bend and control change are two controls", MidiMessage{kPitchBend, 0, 30, 40},
                 MidiMessage{kControlChange, 0, 30, 50}, K::Nothing, 0, 0, {}},
        // 0/127 toggles of other types cannot be interpreted.
        PairCase{"pitch bend 0 then 127", MidiMessage{kPitchBend, 3, 5, 0}, MidiMessage{kPitchBend, 3, 5, 127},
                 K::NotProcessable, 3, 5, {}},
        PairCase{"poly pressure 127 then 0", MidiMessage{kPolyPressure, 0, 60, 127},
                 MidiMessage{kPolyPressure, 0, 60, 0}, K::NotProcessable, 0, 60, {}},
        PairCase{"system message 0 then 127", MidiMessage{kSystemMessage, 0, 126, 0},
                 MidiMessage{kSystemMessage, 0, 126, 127},
                 K::NotProcessable, 0, 126, {}},
        PairCase{"type below 8 toggling", MidiMessage{7, 0, 1, 0}, MidiMessage{7, 0, 1, 127}, K::NotProcessable,
                 0, 1, {}},
        // Pairs that teach nothing.
        PairCase{"same message twice", MidiMessage{kNoteOn, 0, 36, 127}, MidiMessage{kNoteOn, 0, 36, 127},
                 K::Nothing, 0, 0, {}},
        PairCase{"same fader value twice", MidiMessage{kControlChange, 0, 7, 64},
                 MidiMessage{kControlChange, 0, 7, 64}, K::Nothing, 0, 0, {}},
        PairCase{"different channel", MidiMessage{kNoteOn, 0, 36, 127}, MidiMessage{kNoteOff, 1, 36, 0},
                 K::Nothing, 0, 0, {}},
        PairCase{"different note", MidiMessage{kNoteOn, 0, 36, 127}, MidiMessage{kNoteOff, 0, 37, 0}, K::Nothing,
                 0, 0, {}},
        PairCase{"different controller", MidiMessage{kControlChange, 0, 7, 10},
                 MidiMessage{kControlChange, 0, 8, 11}, K::Nothing, 0, 0, {}},
        // A pitch bend's first byte is the low half of its value: two bends
        // pair only when it is the same.
        PairCase{"pitch bends of different first bytes", MidiMessage{kPitchBend, 6, 0, 10},
                 MidiMessage{kPitchBend, 6, 1, 20}, K::Nothing, 0, 0, {}},
        PairCase{"pitch bends of different channels", MidiMessage{kPitchBend, 6, 0, 10},
                 MidiMessage{kPitchBend, 7, 0, 20}, K::Nothing, 0, 0, {}},
        // A first data byte of 128 or more is passed on; the range check of
        // the apply step refuses it.
        PairCase{"note byte 200 pair", MidiMessage{kNoteOn, 0, 200, 127}, MidiMessage{kNoteOff, 0, 200, 0},
                 K::Apply, 0, 200, MessageMode::PressNote},
        PairCase{"controller byte 128 fader", MidiMessage{kControlChange, 0, 128, 1},
                 MidiMessage{kControlChange, 0, 128, 2}, K::Apply, 0, 128, MessageMode::Fader}),
    CaseName<PairCase>);

TEST(LearnerTest, NotProcessableTextNamesTheCurrentMessage) {
  EXPECT_EQ(NotProcessableText(MidiMessage{kPitchBend, 3, 5, 127}), "NOT PROCESSABLE MIDI MESSAGE 14-3-5-127");
  EXPECT_EQ(NotProcessableText(MidiMessage{kPolyPressure, 0, 60, 0}), "NOT PROCESSABLE MIDI MESSAGE 10-0-60-0");
}

TEST(LearnerTest, FirstMessageAfterResetTeachesNothing) {
  Learner learner;
  const MappingTable empty;
  learner.LearnMessage(MidiMessage{kNoteOn, 0, 36, 127}, 0.0, empty);
  learner.LearnMessage(MidiMessage{kControlChange, 1, 7, 10}, 0.1, empty);
  learner.LearnMessage(MidiMessage{kPitchBend, 2, 0, 10}, 0.2, empty);
  learner.Reset();
  EXPECT_EQ(learner.LastMessage(), (MidiMessage{}));
  // Each would make a pair without the reset.
  EXPECT_EQ(learner.LearnMessage(MidiMessage{kNoteOff, 0, 36, 0}, 1.0, empty).kind, LearnOutcome::Nothing);
  EXPECT_EQ(learner.LearnMessage(MidiMessage{kControlChange, 1, 7, 11}, 1.1, empty).kind,
            LearnOutcome::Nothing);
  EXPECT_EQ(learner.LearnMessage(MidiMessage{kPitchBend, 2, 0, 11}, 1.2, empty).kind, LearnOutcome::Nothing);
  EXPECT_EQ(learner.LearnMessage(MidiMessage{kNoteOn, 0, 36, 127}, 1.3, empty).kind, LearnOutcome::Apply);
}

// Two messages that differ in channel or note teach nothing, but each is
// remembered for its own control: the next message of either pairs with it.
TEST(LearnerTest, EachMessageIsComparedWithThePreviousOneOfItsControl) {
  Learner learner;
  const MappingTable empty;
  double t = 0.0;
  auto learn = [&](const MidiMessage& m) { return learner.LearnMessage(m, t += 0.05, empty); };
  EXPECT_EQ(learn(MidiMessage{kNoteOn, 0, 36, 127}).kind, LearnOutcome::Nothing);
  EXPECT_EQ(learn(MidiMessage{kNoteOff, 1, 36, 0}).kind, LearnOutcome::Nothing);
  EXPECT_EQ(learn(MidiMessage{kControlChange, 2, 7, 10}).kind, LearnOutcome::Nothing);
  EXPECT_EQ(learner.LastMessage(), (MidiMessage{kControlChange, 2, 7, 10}));

  const LearnOutcome first = learn(MidiMessage{kNoteOff, 0, 36, 0});
  EXPECT_EQ(first.kind, LearnOutcome::Apply);
  EXPECT_EQ(first.channel, 0);
  EXPECT_EQ(first.mode, MessageMode::PressNote);
  const LearnOutcome second = learn(MidiMessage{kNoteOn, 1, 36, 127});
  EXPECT_EQ(second.kind, LearnOutcome::Apply);
  EXPECT_EQ(second.channel, 1);
  EXPECT_EQ(second.mode, MessageMode::PressNote);
  // A fader sweep yields the same control at every step, its first step
  // included: it pairs with the fader's own message before the notes.
  for (int32_t value = 11; value < 15; ++value) {
    const LearnOutcome outcome = learn(MidiMessage{kControlChange, 2, 7, value});
    EXPECT_EQ(outcome.kind, LearnOutcome::Apply);
    EXPECT_EQ(outcome.mode, MessageMode::Fader);
    EXPECT_EQ(outcome.channel, 2);
    EXPECT_EQ(outcome.note, 7);
  }
}

// ---------------------------------------------------------------------------
// Range check of a control about to enter the table

struct RangeCase {
  int32_t channel, note;
  MessageMode mode;
  const char* error;  // nullptr when in range
};

class ControlRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ControlRangeTest, FirstFailingCheckNamesTheError) {
  const RangeCase& c = GetParam();
  const char* error = ControlRangeError(c.channel, c.note, c.mode);
  if (c.error == nullptr) {
    EXPECT_EQ(error, nullptr);
  } else {
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, c.error);
  }
}

constexpr const char* kChannelError = "Error midi channel must be between 0-15 ";
constexpr const char* kNoteError = "Error midi note must be between 0-127 ";
constexpr const char* kModeError = "Error data error ";

INSTANTIATE_TEST_SUITE_P(Controls, ControlRangeTest,
                         ::testing::Values(RangeCase{0, 0, MessageMode{0}, nullptr},
                                           RangeCase{15, 127, MessageMode{5}, nullptr},
                                           RangeCase{16, 0, MessageMode{0}, kChannelError},
                                           RangeCase{-1, 0, MessageMode{0}, kChannelError},
                                           RangeCase{16, 200, MessageMode{0}, kChannelError},
                                           RangeCase{16, 200, MessageMode{9}, kChannelError},
                                           RangeCase{0, 128, MessageMode{0}, kNoteError},
                                           RangeCase{0, -1, MessageMode{0}, kNoteError},
                                           RangeCase{0, 200, MessageMode{6}, kNoteError},
                                           RangeCase{0, 0, MessageMode{6}, kModeError},
                                           RangeCase{0, 0, MessageMode{-1}, kModeError}));

// ---------------------------------------------------------------------------
// The queue between the input thread and the timer

struct DecodeCase {
  std::vector<unsigned char> bytes;
  MidiMessage expected;
};

class FifoDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(FifoDecodeTest, FirstThreeBytesMakeTheMessage) {
  const DecodeCase& c = GetParam();
  MidiFifo fifo;
  fifo.ReceiveMidiMessage(c.bytes.data(), c.bytes.size());
  MidiMessage got;
  ASSERT_TRUE(fifo.Pop(got));
  EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FifoDecodeTest,
    ::testing::Values(DecodeCase{{0x90, 36, 127}, MidiMessage{9, 0, 36, 127}},
                      DecodeCase{{0x8F, 0, 0}, MidiMessage{8, 15, 0, 0}},
                      DecodeCase{{0xB2, 7, 10}, MidiMessage{11, 2, 7, 10}},
                      DecodeCase{{0xE3, 0x00, 0x40}, MidiMessage{14, 3, 0, 64}},
                      // A system-exclusive message: the bytes after the
                      // third are not looked at.
                      DecodeCase{{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, MidiMessage{15, 0, 0x7E, 0x7F}},
                      // Data bytes are taken as they come, also above 127.
                      DecodeCase{{0x91, 200, 255}, MidiMessage{9, 1, 200, 255}}));

// Message i of a numbered stream: i in the channel, note and value (18 bits).
std::array<unsigned char, 3> Numbered(uint32_t i) {
  return {static_cast<unsigned char>(0x80 | ((i >> 14) & 0x0F)),
          static_cast<unsigned char>((i >> 7) & 0x7F), static_cast<unsigned char>(i & 0x7F)};
}
uint32_t NumberOf(const MidiMessage& m) {
  return (static_cast<uint32_t>(m.channel) << 14) | (static_cast<uint32_t>(m.note) << 7) |
         static_cast<uint32_t>(m.value);
}
void Push(MidiFifo& fifo, uint32_t i) {
  const auto bytes = Numbered(i);
  fifo.ReceiveMidiMessage(bytes.data(), bytes.size());
}

// What the callback does with each kind of message: the queue, the last
// two-byte message, or nothing.
struct SortCase {
  const char* what;
  std::vector<unsigned char> bytes;
  bool queued;
  bool two_byte;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.what; }

class FifoSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(FifoSortTest, GoesWhereItBelongs) {
  const SortCase& c = GetParam();
  MidiFifo fifo;
  fifo.ReceiveMidiMessage(c.bytes.data(), c.bytes.size());
  EXPECT_EQ(fifo.HasMessage(), c.queued);
  MidiMessage got;
  uint32_t position = 99;
  EXPECT_EQ(fifo.TakeTwoByteMessage(got, position), c.two_byte);
  EXPECT_EQ(fifo.TakeDropped(), 0u) << "ignored is not dropped";
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FifoSortTest,
    ::testing::Values(SortCase{"note on", {0x90, 36, 127}, true, false},
                      SortCase{"song position", {0xF2, 1, 2}, true, false},
                      SortCase{"program change", {0xC0, 5}, false, true},
                      SortCase{"channel pressure", {0xDF, 64}, false, true},
                      SortCase{"program change without its data byte", {0xC0}, false, false},
                      SortCase{"timing clock", {0xF8}, false, false},
                      SortCase{"active sensing", {0xFE}, false, false},
                      SortCase{"start", {0xFA}, false, false},
                      SortCase{"stop", {0xFC}, false, false},
                      SortCase{"reset", {0xFF}, false, false},
                      // The library could deliver a real-time byte with
                      // bytes after it: still no message.
                      SortCase{"clock with more bytes", {0xF8, 36, 127}, false, false},
                      SortCase{"time-code quarter frame", {0xF1, 0x23}, false, false},
                      SortCase{"time-code quarter frame with more bytes", {0xF1, 0x23, 0x45}, false, false},
                      SortCase{"song select", {0xF3, 2}, false, false},
                      SortCase{"tune request", {0xF6}, false, false},
                      SortCase{"two bytes of a note", {0x90, 36}, false, false},
                      SortCase{"no bytes", {}, false, false}),
    CaseName<SortCase>);

TEST(FifoTest, NoBytesAtAllIsIgnored) {
  MidiFifo fifo;
  fifo.ReceiveMidiMessage(nullptr, 3);
  EXPECT_FALSE(fifo.HasMessage());
  EXPECT_EQ(fifo.TakeDropped(), 0u);
}

// Each message carries the sum of the times between messages, those
// ignored included: the library's time counts from the message before,
// whatever that was.
TEST(FifoTest, EachMessageCarriesTheTimeItCameIn) {
  MidiFifo fifo;
  const unsigned char note[] = {0x90, 36, 127};
  const unsigned char clock[] = {0xF8};
  const unsigned char program[] = {0xC0, 5};
  fifo.ReceiveMidiMessage(note, 3, 0.0);
  fifo.ReceiveMidiMessage(clock, 1, 0.25);
  fifo.ReceiveMidiMessage(program, 2, 0.25);
  fifo.ReceiveMidiMessage(note, 3, 0.001);
  std::vector<unsigned char> bytes = {0xB0, 7, 10};
  MidiReceiveCallback(0.5, &bytes, &fifo);
  MidiReceiveCallback(0.125, nullptr, &fifo);
  MidiReceiveCallback(0.0, &bytes, &fifo);
  MidiMessage got;
  double time = -1;
  const double expected[] = {0.0, 0.501, 1.001, 1.126};
  for (double t : expected) {
    ASSERT_TRUE(fifo.Pop(got, time));
    EXPECT_DOUBLE_EQ(time, t);
  }
  EXPECT_FALSE(fifo.Pop(got, time));
}

// The last program change or channel pressure: taken once, with the number
// of messages queued before it, so that the timer can tell whether it came
// after a message it took.
TEST(FifoTest, LastTwoByteMessageIsTakenOnceWithItsPlaceAmongTheQueued) {
  MidiFifo fifo;
  MidiMessage got;
  uint32_t position = 0;
  EXPECT_FALSE(fifo.TakeTwoByteMessage(got, position));
  const unsigned char note_on[] = {0x99, 36, 87};
  const unsigned char pressure[] = {0xD9, 40};
  const unsigned char program[] = {0xC3, 5};
  fifo.ReceiveMidiMessage(note_on, 3);
  fifo.ReceiveMidiMessage(pressure, 2);
  fifo.ReceiveMidiMessage(note_on, 3);
  fifo.ReceiveMidiMessage(program, 2);
  ASSERT_TRUE(fifo.TakeTwoByteMessage(got, position));
  EXPECT_EQ(got, (MidiMessage{12, 3, 5, 0})) << "only the last is kept";
  EXPECT_EQ(position, 2u);
  EXPECT_FALSE(fifo.TakeTwoByteMessage(got, position)) << "taken once";

  MidiMessage queued;
  ASSERT_TRUE(fifo.Pop(queued));
  ASSERT_TRUE(fifo.Pop(queued));
  EXPECT_EQ(fifo.Position(), 2u) << "the program change came after the second message taken";

  // The same message again is news again.
  fifo.ReceiveMidiMessage(program, 2);
  ASSERT_TRUE(fifo.TakeTwoByteMessage(got, position));
  EXPECT_EQ(got, (MidiMessage{12, 3, 5, 0}));
  fifo.ReceiveMidiMessage(pressure, 2);
  ASSERT_TRUE(fifo.TakeTwoByteMessage(got, position));
  EXPECT_EQ(got, (MidiMessage{13, 9, 40, 0}));

  // What came before the queue was emptied, or before another port, is not
  // news any more.
  fifo.ReceiveMidiMessage(program, 2);
  fifo.Clear();
  EXPECT_FALSE(fifo.TakeTwoByteMessage(got, position));
  fifo.ReceiveMidiMessage(program, 2);
  fifo.StartGeneration();
  EXPECT_FALSE(fifo.TakeTwoByteMessage(got, position));
}

// Pushing and popping in uneven batches, many times round the ring: every
// message comes out once, in the order it went in.
TEST(FifoTest, KeepsOrderAcrossWrapAround) {
  MidiFifo fifo;
  uint32_t pushed = 0;
  uint32_t popped = 0;
  for (int round = 0; round < 40; ++round) {
    const uint32_t batch = 1 + (round * 97) % MidiFifo::kCapacity;
    for (uint32_t k = 0; k < batch && fifo.Count() < MidiFifo::kCapacity; ++k) Push(fifo, pushed++);
    const uint32_t take = fifo.Count() - (round % 3 == 0 ? 0 : fifo.Count() / 3);
    MidiMessage got;
    for (uint32_t k = 0; k < take; ++k) {
      ASSERT_TRUE(fifo.Pop(got));
      ASSERT_EQ(NumberOf(got), popped++);
    }
  }
  MidiMessage got;
  while (fifo.Pop(got)) ASSERT_EQ(NumberOf(got), popped++);
  EXPECT_EQ(popped, pushed);
  EXPECT_GT(pushed, 4 * MidiFifo::kCapacity) << "the ring did not wrap";
  EXPECT_EQ(fifo.TakeDropped(), 0u);
}

TEST(FifoTest, WhenFullTheNewestAreDroppedAndCounted) {
  MidiFifo fifo;
  for (uint32_t i = 0; i < MidiFifo::kCapacity + 10; ++i) Push(fifo, i);
  EXPECT_EQ(fifo.Count(), MidiFifo::kCapacity);
  EXPECT_EQ(fifo.TakeDropped(), 10u);
  EXPECT_EQ(fifo.TakeDropped(), 0u) << "taking the count resets it";

  // One slot freed: the next message fits, the one after is dropped again.
  MidiMessage got;
  ASSERT_TRUE(fifo.Pop(got));
  EXPECT_EQ(NumberOf(got), 0u);
  Push(fifo, 1000);
  Push(fifo, 1001);
  EXPECT_EQ(fifo.TakeDropped(), 1u);
  for (uint32_t i = 1; i < MidiFifo::kCapacity; ++i) {
    ASSERT_TRUE(fifo.Pop(got));
    ASSERT_EQ(NumberOf(got), i);
  }
  ASSERT_TRUE(fifo.Pop(got));
  EXPECT_EQ(NumberOf(got), 1000u);
  EXPECT_FALSE(fifo.Pop(got));
}

TEST(FifoTest, ClearAndANewGenerationEmptyItAndTheNextMessageComesIn) {
  MidiFifo fifo;
  MidiMessage got;
  Push(fifo, 1);
  Push(fifo, 2);
  fifo.Clear();
  EXPECT_FALSE(fifo.Pop(got));
  Push(fifo, 3);
  fifo.StartGeneration();
  EXPECT_FALSE(fifo.HasMessage());
  Push(fifo, 4);
  ASSERT_TRUE(fifo.Pop(got));
  EXPECT_EQ(NumberOf(got), 4u);
}

// A message of the port that was open before can still come in after the
// new generation started (it was stamped just before): it is passed over,
// and the messages after it are taken.
TEST(FifoTest, MessagesOfAnOlderGenerationArePassedOver) {
  MidiFifo fifo;
  const uint32_t old_generation = fifo.Generation();
  fifo.StartGeneration();
  fifo.Push(MidiMessage{9, 0, 36, 127}, old_generation);
  fifo.Push(MidiMessage{8, 0, 36, 0}, fifo.Generation());
  fifo.Push(MidiMessage{8, 0, 37, 0}, old_generation);
  MidiMessage got;
  ASSERT_TRUE(fifo.Pop(got));
  EXPECT_EQ(got, (MidiMessage{8, 0, 36, 0}));
  EXPECT_FALSE(fifo.Pop(got));
  EXPECT_FALSE(fifo.HasMessage()) << "a stale message stayed behind";
}

TEST(FifoTest, ReceiveCallbackFillsTheQueueGivenAsUserData) {
  MidiFifo fifo;
  std::vector<unsigned char> bytes = {0xB5, 1, 2};
  MidiReceiveCallback(0.25, &bytes, &fifo);
  MidiReceiveCallback(0.0, nullptr, &fifo);
  MidiReceiveCallback(0.0, &bytes, nullptr);
  std::vector<unsigned char> empty;
  MidiReceiveCallback(0.0, &empty, &fifo);
  MidiMessage got;
  ASSERT_TRUE(fifo.Pop(got));
  EXPECT_EQ(got, (MidiMessage{11, 5, 1, 2}));
  EXPECT_FALSE(fifo.HasMessage());
}

// The input thread at full speed and the GUI thread taking what has come in
// batches, as its timer does: every message taken is one that was sent,
// whole and in order; what was not taken was counted as dropped.
TEST(FifoThreadsTest, OneProducerOneConsumerKeepOrderAndCountDrops) {
  MidiFifo fifo;
  constexpr uint32_t kMessages = 200000;  // below 2^18: numbers stay unique
  std::atomic<bool> done{false};
  std::thread input([&] {
    for (uint32_t i = 0; i < kMessages; ++i) {
      Push(fifo, i);
      if (i % 1024 == 0) std::this_thread::yield();
    }
    done.store(true, std::memory_order_release);
  });
  uint64_t taken = 0;
  uint64_t dropped = 0;
  int64_t previous = -1;
  int out_of_order = 0;
  MidiMessage got;
  for (;;) {
    const bool finished = done.load(std::memory_order_acquire);
    const uint32_t batch = fifo.Count();
    for (uint32_t k = 0; k < batch && fifo.Pop(got); ++k) {
      const int64_t number = NumberOf(got);
      if (got.type != 8 || number <= previous || number >= kMessages) ++out_of_order;
      previous = number;
      ++taken;
    }
    dropped += fifo.TakeDropped();
    if (finished && !fifo.HasMessage()) break;
  }
  input.join();
  dropped += fifo.TakeDropped();
  EXPECT_EQ(out_of_order, 0);
  EXPECT_EQ(taken + dropped, kMessages);
  EXPECT_GT(taken, 0u);
}

// ---------------------------------------------------------------------------
// Port list

PortList MakePorts(const std::vector<const char*>& names) {
  PortList ports;
  for (std::size_t i = 0; i < names.size() && i < ports.size(); ++i) {
    ports[i].name = names[i];
    ports[i].number = static_cast<int32_t>(i);
  }
  return ports;
}

struct PreselectCase {
  const char* what;
  std::vector<const char*> names;
  int32_t expected;
};

void PrintTo(const PreselectCase& c, std::ostream* os) { *os << c.what; }

class PreselectTest : public ::testing::TestWithParam<PreselectCase> {};

TEST_P(PreselectTest, FirstPortThatIsNoPassThrough) {
  EXPECT_EQ(PreselectPort(MakePorts(GetParam().names)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PreselectTest,
    ::testing::Values(
        PreselectCase{"no port", {}, -1},
        PreselectCase{"single controller", {"Test Controller:controller"}, 0},
        PreselectCase{"single pass-through", {"Midi Through:Midi Through Port-0 14:0"}, 0},
        PreselectCase{"ALSA through port first",
                      {"Midi Through:Midi Through Port-0 14:0", "nanoKONTROL2:nanoKONTROL2 MIDI 1 20:0"},
                      1},
        PreselectCase{"bridged through port first",
                      {"a2j:Midi Through [14] (capture): Midi Through Port-0", "system:midi_capture_1"},
                      1},
        PreselectCase{"controller first", {"Test Controller:controller", "Midi Through Port-0"}, 0},
        PreselectCase{"every port a pass-through", {"Midi Through Port-0", "MIDI THROUGH Port-1"}, 0},
        PreselectCase{"controller last of ten",
                      {"Midi Through 1", "Midi Through 2", "Midi Through 3", "Midi Through 4",
                       "Midi Through 5", "Midi Through 6", "Midi Through 7", "Midi Through 8",
                       "Midi Through 9", "Keys:out"},
                      9}),
    CaseName<PreselectCase>);

TEST(PortListTest, EmptyEntriesAfterTheUsedOnesAreNotConsidered) {
  PortList ports = MakePorts({"Midi Through Port-0"});
  ports[2].name = "stale controller";  // behind an empty entry: not in the list
  EXPECT_EQ(PreselectPort(ports), 0);
}

// ---------------------------------------------------------------------------
// Texts from the library

// ---------------------------------------------------------------------------
// Controllers that come and go: what a changed port list does

struct PortChangeCase {
  const char* what;
  std::vector<const char*> shown;
  std::vector<const char*> present;
  const char* open;  // "" when no port is open
  bool rebuild;
  PortListUpdate::Port port;
  int32_t selection;
};

void PrintTo(const PortChangeCase& c, std::ostream* os) { *os << c.what; }

class PortChangeTest : public ::testing::TestWithParam<PortChangeCase> {};

TEST_P(PortChangeTest, DecidesRebuildPortAndSelection) {
  const PortChangeCase& c = GetParam();
  const PortListUpdate update =
      PlanPortListUpdate(MakePorts(c.shown), MakePorts(c.present), std::string(c.open));
  EXPECT_EQ(update.rebuild, c.rebuild);
  EXPECT_EQ(update.port, c.port);
  EXPECT_EQ(update.selection, c.selection);
}

constexpr auto kUntouched = PortListUpdate::Untouched;
constexpr auto kClose = PortListUpdate::Close;
constexpr auto kOpen = PortListUpdate::OpenPreselected;

INSTANTIATE_TEST_SUITE_P(
    Changes, PortChangeTest,
    ::testing::Values(
        PortChangeCase{"same list with a port open", {"A", "B"}, {"A", "B"}, "B", false, kUntouched, -1},
        PortChangeCase{"same list with none open", {"A"}, {"A"}, "", false, kUntouched, -1},
        PortChangeCase{"no ports before or now", {}, {}, "", false, kUntouched, -1},
        PortChangeCase{"second port appears while one is open", {"A"}, {"A", "B"}, "A", true, kUntouched, 0},
        PortChangeCase{"port appears before the open one", {"B"}, {"A", "B"}, "B", true, kUntouched, 1},
        PortChangeCase{"ports reordered", {"A", "B"}, {"B", "A"}, "A", true, kUntouched, 1},
        PortChangeCase{"open port gone, another stays", {"A", "B"}, {"B"}, "A", true, kClose, -1},
        PortChangeCase{"open port gone, none left", {"A"}, {}, "A", true, kClose, -1},
        PortChangeCase{"open port gone and a new one came", {"A"}, {"C"}, "A", true, kOpen, 0},
        PortChangeCase{"first ports appear", {}, {"Midi Through Port-0", "Keys:out"}, "", true, kOpen, 1},
        PortChangeCase{"only a pass-through appears", {}, {"Midi Through Port-0"}, "", true, kOpen, 0},
        PortChangeCase{"controller comes back beside another", {"B"}, {"A", "B"}, "", true, kOpen, 0},
        PortChangeCase{"ports only went, none open", {"A", "B"}, {"B"}, "", true, kUntouched, -1},
        PortChangeCase{"last port went, none open", {"A"}, {}, "", true, kUntouched, -1},
        PortChangeCase{"open name not listed before, still present", {}, {"A"}, "A", true, kUntouched, 0}),
    CaseName<PortChangeCase>);

TEST(PortChangeTest, ListsCompareByUsedEntriesOnly) {
  PortList shown = MakePorts({"A", "B"});
  PortList present = MakePorts({"A", "B"});
  present[5].name = "stale";  // behind an empty entry: not in the list
  EXPECT_TRUE(SamePortNames(shown, present));
  present[1].number = 7;  // the same name under another number
  EXPECT_TRUE(SamePortNames(shown, present));
  EXPECT_FALSE(SamePortNames(shown, MakePorts({"A"})));
  EXPECT_FALSE(SamePortNames(shown, MakePorts({"A", "B", "C"})));
  EXPECT_FALSE(SamePortNames(shown, MakePorts({"A", "b"})));
  const std::vector<const char*> ten = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  EXPECT_TRUE(SamePortNames(MakePorts(ten), MakePorts(ten)));
}

class LibraryTextTest : public ::testing::Test {
 protected:
  void SetUp() override { saved = std::setlocale(LC_CTYPE, nullptr); }
  void TearDown() override { std::setlocale(LC_CTYPE, saved.c_str()); }
  std::string saved;
};

TEST_F(LibraryTextTest, ConvertsInTheSystemEncodingElseUtf8ElseByteForByte) {
  struct Case {
    const char* narrow;
    const char* expected_utf8;
  };
  const Case cases[] = {
      {"", ""},
      {"Test Controller:controller", "Test Controller:controller"},
      // UTF-8 that the plain C locale cannot read.
      {"Contr\xC3\xB4leur:sortie", "Contr\xC3\xB4leur:sortie"},
      // Neither the locale nor UTF-8: taken byte for byte.
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
  };
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  for (const Case& c : cases) {
    EXPECT_EQ(LibraryText(c.narrow), c.expected_utf8) << c.narrow;
  }
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (const Case& c : cases) {
    EXPECT_EQ(LibraryText(c.narrow), c.expected_utf8) << c.narrow;
  }
}

}  // namespace
