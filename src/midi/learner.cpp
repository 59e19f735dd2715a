#include "midi/learner.h"

#include <algorithm>
#include <optional>

namespace {

bool IsNoteType(int32_t type) { return type == kNoteOff || type == kNoteOn; }
bool IsSwitchValue(int32_t value) { return value == 0 || value == 127; }
// One value 0 and the other a velocity between 1 and 126 (127 makes a plain
// switching pair).
bool IsVelocityRelease(int32_t a, int32_t b) {
  auto velocity = [](int32_t v) { return v >= 1 && v <= 126; };
  return (a == 0 && velocity(b)) || (b == 0 && velocity(a));
}

LearnOutcome Applied(const MidiMessage& cur, MessageMode mode) {
  LearnOutcome out;
  out.kind = LearnOutcome::Apply;
  out.channel = cur.channel;
  out.note = cur.note;
  out.mode = mode;
  return out;
}

// Two messages of one control: the previous one, when there is one, and cur.
LearnOutcome Decide(bool has_last, int32_t last_type, int32_t last_value, const MidiMessage& cur) {
  if (!has_last) return LearnOutcome{};
  if (last_type != cur.type && IsNoteType(last_type) && IsNoteType(cur.type)) {
    // A note-off and a note-on: the values are not looked at.
    return Applied(cur, MessageMode::PressNote);
  }
  if (last_value == cur.value) return LearnOutcome{};
  if (IsNoteType(cur.type) && IsVelocityRelease(last_value, cur.value)) {
    // A velocity-sensitive pad: struck at some velocity, released by the
    // same note at velocity 0. The same control as a 127/0 button.
    return Applied(cur, MessageMode::ValueNote);
  }
  if (!IsSwitchValue(last_value) || !IsSwitchValue(cur.value)) {
    return Applied(cur, MessageMode::Fader);
  }
  if (IsNoteType(cur.type)) return Applied(cur, MessageMode::ValueNote);
  if (cur.type == kControlChange) return Applied(cur, MessageMode::ChangeNote);
  LearnOutcome out;
  out.kind = LearnOutcome::NotProcessable;
  out.channel = cur.channel;
  out.note = cur.note;
  return out;
}

bool HasRow(const MappingTable& table, int32_t channel, int32_t note, MessageMode mode) {
  return table.FindSlot(channel, note, mode) >= 0;
}

}  // namespace

LearnOutcome OneRowPerControl(const LearnOutcome& pair, const MidiMessage& message,
                              const MappingTable& table) {
  return OneRowPerControl(pair, message, [&table](int32_t channel, int32_t note, MessageMode mode) {
    return HasRow(table, channel, note, mode);
  });
}

LearnOutcome OneRowPerControl(const LearnOutcome& pair, const MidiMessage& message,
                              const RowLookup& has_row) {
  const bool applies = pair.kind == LearnOutcome::Apply;
  if (!applies && pair.kind != LearnOutcome::NotProcessable) return pair;
  LearnOutcome out = pair;
  const bool control_change = message.type == kControlChange;
  if (applies && (control_change || IsNoteType(message.type))) {
    out.mode = RowModeOfControl(pair.channel, pair.note, pair.mode, control_change, has_row);
  } else if (message.type == kPolyPressure) {
    if (NoteButtonMode(has_row, pair.channel, pair.note)) {
      out.kind = LearnOutcome::PadPressure;
      out.mode = MessageMode{};
    }
  }
  return out;
}

void Learner::Reset() { *this = Learner{}; }

void Learner::Forget(int32_t channel, int32_t note) {
  if (channel < 0 || channel > 15 || note < 0 || note > 255) return;
  notes[channel][note] = Last{};
  pressures[channel][note] = Last{};
  changes[channel][note] = Last{};
  for (auto& of_type : by_type) {
    if (of_type[channel].note == note) of_type[channel] = LastOfType{};
  }
  encoders_.Forget(channel, note);
  if (last_message.channel == channel && last_message.note == note) last_message = MidiMessage{};
}

bool Learner::IsFineValue(const MidiMessage& message, double time, const MappingTable& table) {
  const int32_t n = message.note - 32;
  Coarse& c = coarse[message.channel][n];
  if (!c.seen) return false;
  const double since = time - c.time;
  const bool straight_after =
      last_coarse[message.channel] == n + 1 && since >= 0.0 && since <= kFineValueSeconds;
  c.fine_since = true;
  if (straight_after && !IsSwitchValue(message.value)) {
    // Only a fine half sends this: a button sends 0 and 127.
    c.evidence = std::min(c.evidence + 1, kMaxEvidence);
    c.paired = true;
    return true;
  }
  if (!straight_after && (since < 0.0 || since > kFineStreamSeconds)) {
    // n + 32 moves while n is still: a control of its own.
    c.evidence = 0;
    return false;
  }
  if (c.evidence == 0) return false;
  // A button of its own on this number, already in the table, stays one.
  return !HasRow(table, message.channel, message.note, MessageMode::ChangeNote) &&
         !HasRow(table, message.channel, message.note, MessageMode::ChangeMode);
}

LearnOutcome Learner::LearnMessage(const MidiMessage& message, double time,
                                   const MappingTable& table) {
  last_message = message;
  const MidiMessage& m = message;
  // Nothing from the wire lies outside these; anything else is no control.
  if (m.type < 0 || m.type > 15 || m.channel < 0 || m.channel > 15 || m.note < 0 || m.note > 255 ||
      m.value < 0 || m.value > 255) {
    return LearnOutcome{};
  }
  const auto remember = [&](Last& last) {
    const Last previous = last;
    last = Last{static_cast<uint8_t>(m.type), static_cast<uint8_t>(m.value)};
    return Decide(previous.type != 0, previous.type, previous.value, m);
  };

  if (IsNoteType(m.type)) {
    return OneRowPerControl(remember(notes[m.channel][m.note]), m, table);
  }
  if (m.type == kPolyPressure) {
    const LearnOutcome pair = remember(pressures[m.channel][m.note]);
    const Last& note = notes[m.channel][m.note];
    if (note.type == kNoteOn && note.value != 0) {
      // Pressure comes only while a note is held: the pad's own.
      LearnOutcome out;
      out.kind = LearnOutcome::PadPressure;
      out.channel = m.channel;
      out.note = m.note;
      return out;
    }
    return OneRowPerControl(pair, m, table);
  }
  if (m.type == kControlChange) {
    uint8_t& last_coarse_of_channel = last_coarse[m.channel];
    const bool fine = m.note >= 32 && m.note < 64 && IsFineValue(m, time, table);
    last_coarse_of_channel = 0;
    if (fine) {
      // A later message of n + 32 on its own pairs with none of these.
      changes[m.channel][m.note] = Last{};
      LearnOutcome out;
      out.kind = LearnOutcome::FineValue;
      out.channel = m.channel;
      out.note = m.note - 32;
      return out;
    }
    if (m.note < 32) {
      Coarse& c = coarse[m.channel][m.note];
      // n again with no n + 32 since the last n: a 14-bit control sends both.
      if (c.seen && !c.fine_since && c.evidence > 0) --c.evidence;
      c.seen = true;
      c.fine_since = false;
      c.time = time;
      last_coarse_of_channel = static_cast<uint8_t>(m.note + 1);
    }
    const LearnOutcome pair = remember(changes[m.channel][m.note]);
    const bool fourteen_bit = (m.note < 32 && coarse[m.channel][m.note].paired) ||
                              (m.note >= 32 && m.note < 64 && coarse[m.channel][m.note - 32].paired);
    if (encoders_.Heard(m.channel, m.note, m.value, time, fourteen_bit)) {
      return OneRowPerControl(Applied(m, MessageMode::Encoder), m, table);
    }
    return OneRowPerControl(pair, m, table);
  }
  // Pitch bend, system messages and the rest: the message before of the
  // same type on the same channel, with the same first data byte.
  LastOfType& last = by_type[m.type][m.channel];
  const LastOfType previous = last;
  last = LastOfType{true, m.note, m.value};
  if (previous.note != m.note) return LearnOutcome{};
  return OneRowPerControl(Decide(previous.present, m.type, previous.value, m), m, table);
}
