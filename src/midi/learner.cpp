#include "midi/learner.h"

#include "model/mapping_table.h"

namespace {

bool IsNoteType(int32_t type) { return type == 8 || type == 9; }
bool IsSwitchValue(int32_t value) { return value == 0 || value == 127; }
constexpr int32_t kControlChange = 11;
// One value 0 and the other a velocity between 1 and 126 (127 makes a plain
// switching pair).
bool IsVelocityRelease(int32_t a, int32_t b) {
  auto velocity = [](int32_t v) { return v >= 1 && v <= 126; };
  return (a == 0 && velocity(b)) || (b == 0 && velocity(a));
}

LearnOutcome Decide(const MidiMessage& last, const MidiMessage& cur) {
  LearnOutcome out;
  if (last.type == 0 || last.channel != cur.channel || last.note != cur.note) return out;

  out.channel = cur.channel;
  out.note = cur.note;
  if (last.type != cur.type && IsNoteType(last.type) && IsNoteType(cur.type)) {
    out.kind = LearnOutcome::Apply;
    out.mode = MessageMode::PressNote;
    return out;
  }
  if (last.value == cur.value) return LearnOutcome{};
  if (IsNoteType(last.type) && IsNoteType(cur.type) && IsVelocityRelease(last.value, cur.value)) {
    // A velocity-sensitive pad: struck at some velocity, released by the
    // same note at velocity 0. The same control as a 127/0 button.
    out.kind = LearnOutcome::Apply;
    out.mode = MessageMode::ValueNote;
    return out;
  }
  if (!IsSwitchValue(last.value) || !IsSwitchValue(cur.value)) {
    out.kind = LearnOutcome::Apply;
    out.mode = MessageMode::Fader;
    return out;
  }
  if (IsNoteType(cur.type)) {
    out.kind = LearnOutcome::Apply;
    out.mode = MessageMode::ValueNote;
  } else if (cur.type == kControlChange) {
    out.kind = LearnOutcome::Apply;
    out.mode = MessageMode::ChangeNote;
  } else {
    out.kind = LearnOutcome::NotProcessable;
  }
  return out;
}

}  // namespace

LearnOutcome Learner::LearnMessage(const MidiMessage& message) {
  const LearnOutcome outcome = Decide(last_message, message);
  last_message = message;
  return outcome;
}
