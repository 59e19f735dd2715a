/*
 * Turns MIDI messages and what learning made of them into status text, and picks out malformed
 * channel messages. DescribeMidiMessage words the message, MadeText the result, and
 * LearnResultText joins them. TickReport gathers a tick's messages and counts, then Text builds
 * one line from them. MalformedMessages stands apart: Take tells its caller whether a message is
 * malformed and logs the first of each kind.
 */
#include "midi/learn_report.h"

#include "model/mapping_table.h"
#include "platform/event_log.h"

#include <cstdio>
#include <string>

namespace {

// printf into a std::string, for the report's short lines.
template <typename... Args>
std::string Printed(const char* format, Args... args) {
  // Longer text is cut at 159 characters. The arguments pass through C varargs, so a std::string
  // must be handed over as c_str().
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

std::string RowName(int32_t channel, int32_t note, MessageMode mode) {
  const char* word = "button";
  if (mode == MessageMode::Fader) word = "fader";
  if (mode == MessageMode::Encoder) word = "encoder";
  return std::string(word) + " " + FormatChannelNote(channel, note);
}

std::string TableFullText(const LearnResult& r) {
  return Printed("Table full (%d rows): %s not added", MappingTable::kCapacity,
                 FormatChannelNote(r.channel, r.note).c_str());
}

// An encoder's two rows, said on their own: the control's last message
// may be of either direction.
std::string EncoderAddedText(const LearnResult& r) {
  return "CC " + FormatChannelNote(r.channel, r.note) + (r.was_fader ? ": encoder, was a fader" : ": encoder added");
}

// A control that is not in the table while learning new controls is off:
// what it answers to, a note or a control change.
std::string NotLearnedText(const LearnResult& r) {
  const bool note = r.mode == MessageMode::PressNote || r.mode == MessageMode::ValueNote;
  return std::string(note ? "Note " : "CC ") + FormatChannelNote(r.channel, r.note) +
         ": not in the table; learning is off";
}

// What the message made, after the message itself; empty when nothing.
std::string MadeText(const LearnResult& r) {
  // Taken before the switch, whose Added case would word it as "encoder 8/10 added" and lose
  // was_fader.
  if (r.kind == LearnResult::Added && r.mode == MessageMode::Encoder) return EncoderAddedText(r);
  switch (r.kind) {
    case LearnResult::Remembered:
      return std::string();
    case LearnResult::Selected:
      return RowName(r.channel, r.note, r.mode);
    case LearnResult::Added:
      return RowName(r.channel, r.note, r.mode) + " added";
    case LearnResult::TableFull:
      return TableFullText(r);
    case LearnResult::NotLearned:
      return NotLearnedText(r);
    case LearnResult::OutOfRange:
      return "out of range";
    case LearnResult::CannotBeMapped:
      return "cannot be mapped";
    case LearnResult::FineValue:
      return "fine value of " + FormatChannelNote(r.channel, r.note);
    case LearnResult::PadPressure:
      return "the pad's own pressure";
  }
  return std::string();
}

}  // namespace

std::string DescribeMidiMessage(const MidiMessage& m) {
  const std::string control = FormatChannelNote(m.channel, m.note);
  switch (m.type) {
    case kNoteOff:
      return Printed("Note off %s, velocity %d", control.c_str(), m.value);
    case kNoteOn:
      return Printed("Note on %s, velocity %d", control.c_str(), m.value);
    case kPolyPressure:
      return Printed("Polyphonic pressure %s = %d", control.c_str(), m.value);
    case kControlChange:
      return Printed("Control change %s = %d", control.c_str(), m.value);
    case kProgramChange:
      return Printed("Program change %d, channel %d", m.note, m.channel);
    case kChannelPressure:
      return Printed("Channel pressure %d, channel %d", m.note, m.channel);
    case kPitchBend:
      return Printed("Pitch bend %s = %d", control.c_str(), m.value);
    case kSystemMessage:
      return Printed("System message %s = %d", control.c_str(), m.value);
    default:
      return Printed("Message of type %d %s = %d", m.type, control.c_str(), m.value);
  }
}

std::string LearnResultText(const MidiMessage& message, const LearnResult& result) {
  // These three texts name the control themselves, so the message is left off. MadeText words them
  // too, because TickReport::Text calls it for an earlier result whose message is no longer kept.
  if (result.kind == LearnResult::TableFull) return TableFullText(result);
  if (result.kind == LearnResult::Added && result.mode == MessageMode::Encoder) return EncoderAddedText(result);
  if (result.kind == LearnResult::NotLearned) return NotLearnedText(result);
  const std::string made = MadeText(result);
  const std::string heard = DescribeMidiMessage(message);
  return made.empty() ? heard : heard + ": " + made;
}

void TickReport::Heard(const MidiMessage& message, const LearnResult& result) {
  heard = true;
  last_message = message;
  last_result = result;
  // last_result is overwritten by every message, so the latest one that taught something is kept
  // apart. learned is not cleared here, so each tick needs a fresh report.
  if (result.Learned()) {
    learned = true;
    last_learned = result;
  }
}

std::string TickReport::Text() const {
  std::string text;
  if (heard) {
    text = LearnResultText(last_message, last_result);
    // A repeated value after a learned message would hide what was learned, so that is appended:
    // "Control change 1/07 = 64; before it: button 9/36 added".
    if (!last_result.Learned() && learned) {
      std::string before = MadeText(last_learned);
      // "table full" within the line
      if (last_learned.kind == LearnResult::TableFull) before = "t" + before.substr(1);
      text += "; before it: " + before;
    }
  }
  std::string counts;
  if (dropped > 0) {
    counts = std::to_string(dropped) + (dropped == 1 ? " message lost" : " messages lost");
  }
  if (malformed > 0) {
    if (!counts.empty()) counts += ", ";
    counts += std::to_string(malformed) +
              (malformed == 1 ? " malformed message ignored" : " malformed messages ignored");
  }
  // With no message heard the counts are the whole line, as in "1 message lost, 2 malformed
  // messages ignored"; otherwise they follow in parentheses.
  if (!counts.empty()) text = text.empty() ? counts : text + " (" + counts + ")";
  return text;
}

bool MalformedMessages::Take(const MidiMessage& m) {
  if (m.type < kNoteOff || m.type > kPitchBend) return false;  // system messages: learned as ever
  const bool two_bytes = m.type == kProgramChange || m.type == kChannelPressure;
  int part;  // 0: the channel, 1: the first data byte, 2: the second
  // The first bad part decides the kind, so a message with both channel and note out of range
  // counts under its channel. For program change and channel pressure, value is not looked at, as
  // their data byte is in note.
  if (m.channel < 0 || m.channel > 15) {
    part = 0;
  } else if (m.note < 0 || m.note > 127) {
    part = 1;
  } else if (!two_bytes && (m.value < 0 || m.value > 127)) {
    part = 2;
  } else {
    return false;
  }
  // Each type takes three bits: type kNoteOff + 1 with a bad second data byte gets bit 1 * 3 + 2 =
  // 5. The type check at the top keeps the shift from going negative; a range of more than ten
  // types would not fit in 32 bits.
  const uint32_t kind = 1u << ((m.type - kNoteOff) * 3 + part);
  if ((logged_ & kind) == 0) {
    logged_ |= kind;
    static const char* const kParts[] = {"its channel", "its first data byte", "its second data byte"};
    EventLog::Warn("Malformed MIDI message ignored: " + DescribeMidiMessage(m) + " (" + kParts[part] +
                   " is out of range); more of this kind are ignored without a word");
  }
  return true;
}
