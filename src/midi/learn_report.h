// What came in from the controller and what learning made of it, in words,
// for the second field of the status bar. Needs no display.
//
// Channel and number are written as the grid writes them:
//   "Control change 1/07 = 64: fader 1/07"
//   "Note on 9/36, velocity 87: button 9/36 added"
//   "Program change 5, channel 0: cannot be mapped"
//   "Table full (500 rows): 1/07 not added"
//   "CC 8/10: encoder, was a fader"
//   "Note 8/40: not in the table; learning is off"
#pragma once

#include "midi/midi_message.h"
#include "model/mapping_table.h"

#include <cstdint>
#include <string>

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
  // An encoder added in place of the fader row learned of its control.
  bool was_fader = false;

  // Whether the message taught something about the table.
  bool Learned() const { return kind == Selected || kind == Added || kind == TableFull || kind == NotLearned; }
};

// The message alone: "Control change 1/07 = 64", "Note on 9/36, velocity
// 87", "Program change 5, channel 0" (type 12 or 13 carries its data byte
// as note).
std::string DescribeMidiMessage(const MidiMessage& message);

// The line of one message and what it made.
std::string LearnResultText(const MidiMessage& message, const LearnResult& result);

// Collects one timer tick: the line tells the tick's last message, what it
// made and, when it taught nothing, the last thing the tick learned before
// it, how many messages the queue had no room for and how many were
// malformed ("Note on 9/36, velocity 87: button 9/36 (3 malformed messages
// ignored)").
class TickReport {
 public:
  void Heard(const MidiMessage& message, const LearnResult& result);
  void Dropped(uint64_t count) { dropped += count; }
  void Malformed() { ++malformed; }
  // Whether there is anything to tell.
  bool Empty() const { return !heard && dropped == 0 && malformed == 0; }
  std::string Text() const;

 private:
  bool heard = false;
  MidiMessage last_message;
  LearnResult last_result;
  bool learned = false;  // something was learned in the tick
  LearnResult last_learned;
  uint64_t dropped = 0;
  uint64_t malformed = 0;
};

// Messages from the wire that no controller sends: a channel message (note
// off to pitch bend) or a program change or channel pressure whose channel
// is not 0 to 15 or whose data byte is 0x80 or more (a stray status byte
// where data belongs, or a fault on the cable). They are passed over,
// never learned: a person can be told of a channel or note out of range in
// what they typed, a wire cannot. Each kind (the type of message and the
// part out of range) is logged the first time only, so a faulty cable
// cannot fill the log.
class MalformedMessages {
 public:
  // Whether message is malformed; logs it when it is the first of its kind.
  bool Take(const MidiMessage& message);

 private:
  uint32_t logged_ = 0;  // one bit per kind
};
