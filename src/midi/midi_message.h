// One decoded short MIDI message.
#pragma once

#include <cstdint>

// The types of message: the upper four bits of the status byte.
inline constexpr int32_t kNoteOff = 8;
inline constexpr int32_t kNoteOn = 9;
inline constexpr int32_t kPolyPressure = 10;
inline constexpr int32_t kControlChange = 11;
inline constexpr int32_t kProgramChange = 12;
inline constexpr int32_t kChannelPressure = 13;
inline constexpr int32_t kPitchBend = 14;
inline constexpr int32_t kSystemMessage = 15;

// System status bytes that are no control's: the time-code quarter frame,
// and the real-time bytes from kFirstRealTimeStatus on (clock, start,
// stop, active sensing, reset).
inline constexpr unsigned char kQuarterFrameStatus = 0xF1;
inline constexpr unsigned char kFirstRealTimeStatus = 0xF8;

struct MidiMessage {
  int32_t type = 0;     // upper four bits of the status byte (8..15 from the wire)
  int32_t channel = 0;  // lower four bits of the status byte
  int32_t note = 0;     // first data byte
  int32_t value = 0;    // second data byte

  friend bool operator==(const MidiMessage& a, const MidiMessage& b) {
    return a.type == b.type && a.channel == b.channel && a.note == b.note && a.value == b.value;
  }
};
