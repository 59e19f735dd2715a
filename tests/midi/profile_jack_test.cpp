// Importing a profile gives the rows that playing the controller learns.
// A controller of buttons, faders and pads, described by a profile
// fixture, is played through a virtual JACK port at a person's pace: each
// control in turn, two faders moved together, a button pressed while a
// fader still moves. Its messages reach the display-free editing session
// through the real MIDI input, whose timer ticks every 100 ms on its own,
// never waiting for the hand. The rows learned then equal the rows that
// importing the profile into an empty table gives.
#include "file/input_profile.h"
#include "file/profile_import.h"
#include "jack_environment.h"
#include "jack_server.h"
#include "midi/midi_input.h"
#include "session/editor_session.h"
#include "session_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#ifndef NOTELOOM_PROFILE_FIXTURES
#error "NOTELOOM_PROFILE_FIXTURES must name the profile fixture folder"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::array<unsigned char, 3>;

JackEnvironment* const environment = static_cast<JackEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new JackEnvironment("noteloom-profile-", kUnderThreadSanitizer ? 0 : 128)));

// One message, ms after the playing began.
struct Timed {
  double ms;
  Bytes bytes;
};

// What a hand does with one control of the profile, from start_ms on, on
// channel: a button pressed and released, a fader or knob moved through
// its values, a pad struck at a velocity and let go.
std::vector<Timed> Gesture(const ProfileControl& control, unsigned char channel, double start_ms,
                           int step) {
  const MidiControl midi = DecodeMidiNumber(control.number);
  const auto number = static_cast<unsigned char>(midi.number);
  const auto cc = static_cast<unsigned char>(0xB0 | channel);
  const auto on = static_cast<unsigned char>(0x90 | channel);
  const auto off = static_cast<unsigned char>(0x80 | channel);
  const bool button = control.type == ProfileControlType::Button;
  if (midi.kind == MidiControl::ControlChange && button) {
    return {{start_ms, {cc, number, 127}}, {start_ms + 70, {cc, number, 0}}};
  }
  if (midi.kind == MidiControl::ControlChange) {
    // A fader moved from one end a little, a message every 12 ms.
    std::vector<Timed> messages;
    for (int i = 0; i < 8; ++i) {
      messages.push_back({start_ms + 12.0 * i, {cc, number, static_cast<unsigned char>(20 + step * i)}});
    }
    return messages;
  }
  if (button) return {{start_ms, {on, number, 127}}, {start_ms + 60, {off, number, 0}}};
  // A pad: struck at some velocity, let go by the same note at 0.
  return {{start_ms, {on, number, static_cast<unsigned char>(70 + step)}}, {start_ms + 90, {on, number, 0}}};
}

struct Row {
  int32_t channel, note;
  MessageMode mode;
  ControlKind kind;
  std::string action;
  bool operator<(const Row& o) const {
    return std::tie(channel, note, mode, kind, action) < std::tie(o.channel, o.note, o.mode, o.kind, o.action);
  }
  bool operator==(const Row& o) const {
    return std::tie(channel, note, mode, kind, action) == std::tie(o.channel, o.note, o.mode, o.kind, o.action);
  }
};
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.channel << "/" << r.note << " " << DetectionModeName(r.mode) << " " << ControlKindName(r.kind) << " " << r.action;
}

std::vector<Row> RowsOf(const MappingTable& table) {
  std::vector<Row> rows;
  for (int i = 0; i < table.UsedCount(); ++i) {
    const MappingSlot& s = table[i];
    rows.push_back({s.channel, s.note, s.mode, s.kind, s.action});
  }
  return rows;
}

TEST(ProfileAgainstPlaying, ImportingGivesTheRowsThatPlayingTheControllerLearns) {
  ASSERT_TRUE(environment->server.Running()) << "no JACK server";
  const ProfileRead read = ReadInputProfile(std::string(NOTELOOM_PROFILE_FIXTURES) + "/buttons-faders-pads.qxi");
  ASSERT_TRUE(read.ok) << read.fault.reason;
  const std::vector<ProfileControl>& controls = read.profile.controls;
  ASSERT_FALSE(read.profile.HasChannels());
  constexpr unsigned char kChannel = 2;  // the manual's channel 3

  // The controller, and the session listening to it through JACK.
  VirtualController controller("Profile Controller", "out");
  Observer observer(controller.PortName());
  ASSERT_TRUE(observer.Connected());
  session_fakes::RecordingView view;
  auto session = std::make_unique<EditorSession>(
      view, [](MidiFifo& fifo) { return std::make_unique<MidiInput>(fifo); });
  session->ResetTable();
  session->Activate();
  ASSERT_TRUE(session->Midi().IsOpen()) << "the controller's port was not opened";
  ASSERT_EQ(session->Midi().OpenName(), wxString::FromUTF8(controller.PortName()));

  // The script: every control in turn, 250 ms apart, but the faders two
  // at a time, and each button pressed while the fader before it still
  // moves.
  std::vector<Timed> script;
  double at = 0;
  for (size_t i = 0; i < controls.size(); ++i) {
    const std::vector<Timed> gesture = Gesture(controls[i], kChannel, at, 3 + static_cast<int>(i));
    script.insert(script.end(), gesture.begin(), gesture.end());
    const bool fader = DecodeMidiNumber(controls[i].number).kind == MidiControl::ControlChange &&
                       controls[i].type != ProfileControlType::Button;
    at += fader ? 40 : 250;
  }
  std::stable_sort(script.begin(), script.end(), [](const Timed& a, const Timed& b) { return a.ms < b.ms; });

  std::atomic<bool> done{false};
  std::atomic<bool> sent_all{true};
  std::thread hand([&] {
    const Clock::time_point start = Clock::now();
    for (const Timed& t : script) {
      std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<long>(t.ms * 1000)));
      if (!controller.Send(t.bytes.data(), t.bytes.size())) sent_all.store(false);
    }
    done.store(true);
  });
  // The window's timer, on its own beat.
  Clock::time_point next_tick = Clock::now();
  while (!done.load()) {
    next_tick += std::chrono::milliseconds(100);
    std::this_thread::sleep_until(next_tick);
    session->Tick();
  }
  hand.join();
  ASSERT_TRUE(sent_all.load()) << "the controller's buffer stayed full";
  // Everything sent has come through; the next ticks learn the rest.
  ASSERT_TRUE(observer.Flush(controller));
  for (int i = 0; i < 3 && session->Fifo().HasMessage(); ++i) session->Tick();
  session->Tick();
  EXPECT_EQ(session->DroppedMessages(), 0u);

  std::vector<Row> learned = RowsOf(session->Table());
  auto empty = std::make_unique<MappingTable>();
  const ProfileImport plan = PlanProfileImport(read.profile, kChannel, *empty);
  ASSERT_EQ(plan.refusal, "");
  EXPECT_EQ(plan.counts.added, static_cast<int>(controls.size()));
  AddImportedRows(plan.rows, *empty);
  std::vector<Row> imported = RowsOf(*empty);
  EXPECT_EQ(learned, imported);
  EXPECT_EQ(learned.size(), controls.size());

  session.reset();  // its JACK client goes before the server
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
