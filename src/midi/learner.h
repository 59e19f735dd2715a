// Learning a control from two consecutive MIDI messages. The decision needs
// no display: the editing session turns the outcome into a table change or
// a log entry.
#pragma once

#include "midi/midi_message.h"

#include <cstdint>

struct LearnOutcome {
  enum Kind {
    Nothing,         // no control recognised
    Apply,           // apply (channel, note, mode) to the table
    NotProcessable,  // a 0/127 pair of a type that is no note and no control change
  };
  Kind kind = Nothing;
  int32_t channel = 0;
  int32_t note = 0;
  int32_t mode = 0;
};

class Learner {
 public:
  // Compares message with the previous one and remembers it for next time.
  LearnOutcome LearnMessage(const MidiMessage& message);
  // Forgets the previous message: the next one only gets remembered.
  void Reset() { last_message = MidiMessage{}; }
  const MidiMessage& LastMessage() const { return last_message; }

 private:
  MidiMessage last_message;
};
