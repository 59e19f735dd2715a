// What came in from the controller and what learning made of it, in words,
// for the second field of the status bar. Needs no display.
//
// Channel and number are written as the grid writes them:
//   "Control change 1/07 = 64: fader 1/07"
//   "Note on 9/36, velocity 87: button 9/36 added"
//   "Program change 5, channel 0: cannot be mapped"
//   "Table full (500 rows): 1/07 not added"
//   "Note 8/40: not in the table; learning is off"
#pragma once

#include "midi/midi_message.h"
#include "model/mapping_table.h"

#include <wx/string.h>

#include <cstdint>

// What learning made of one message.
struct LearnResult {
  enum Kind {
    Remembered,      // nothing learned: the control's first message, a value repeated
    Selected,        // the control's row, selected
    Added,           // the control's new row
    TableFull,       // a new control, and all 500 rows are in use
    NotLearned,      // a new control, and learning new controls is off
    OutOfRange,      // refused by the range check
    CannotBeMapped,  // a message no row can hold
    FineValue,       // the fine half of a 14-bit control; note is the coarse one
    PadPressure,     // the pressure of a pad held down
  };
  Kind kind = Remembered;
  int32_t channel = 0;
  int32_t note = 0;
  MessageMode mode = MessageMode::PressNote;

  // Whether the message taught something about the table.
  bool Learned() const { return kind == Selected || kind == Added || kind == TableFull || kind == NotLearned; }
};

// The message alone: "Control change 1/07 = 64", "Note on 9/36, velocity
// 87", "Program change 5, channel 0" (type 12 or 13 carries its data byte
// as note).
wxString DescribeMidiMessage(const MidiMessage& message);

// The line of one message and what it made.
wxString LearnResultText(const MidiMessage& message, const LearnResult& result);

// Collects one timer tick: the line tells the tick's last message, what it
// made and, when it taught nothing, the last thing the tick learned before
// it, and how many messages the queue had no room for.
class TickReport {
 public:
  void Heard(const MidiMessage& message, const LearnResult& result);
  void Dropped(uint64_t count) { dropped += count; }
  // Whether there is anything to tell.
  bool Empty() const { return !heard && dropped == 0; }
  wxString Text() const;

 private:
  bool heard = false;
  MidiMessage last_message;
  LearnResult last_result;
  bool learned = false;  // something was learned in the tick
  LearnResult last_learned;
  uint64_t dropped = 0;
};
