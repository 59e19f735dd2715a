// One decoded short MIDI message.
#pragma once

#include <cstdint>

struct MidiMessage {
  int32_t type = 0;     // upper four bits of the status byte (8..15 from the wire)
  int32_t channel = 0;  // lower four bits of the status byte
  int32_t note = 0;     // first data byte
  int32_t value = 0;    // second data byte

  friend bool operator==(const MidiMessage& a, const MidiMessage& b) {
    return a.type == b.type && a.channel == b.channel && a.note == b.note && a.value == b.value;
  }
};
