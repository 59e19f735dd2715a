// Learning a control from two consecutive MIDI messages. The decision needs
// no display: the main window turns the outcome into a table change or a
// log entry.
#pragma once

#include "midi/midi_message.h"

#include <wx/string.h>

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

// The log text of a pair that cannot be interpreted.
wxString NotProcessableText(const MidiMessage& message);

// The range check of a control about to enter the table: nullptr when
// channel, note and mode are in range, otherwise the error text to show
// (the first failing check; values compare as unsigned, so negatives fail).
const char* ControlRangeError(int32_t channel, int32_t note, int32_t mode);
