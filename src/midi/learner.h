// Learning a control from two messages of that control. The decision needs
// no display: the editing session turns the outcome into a table change or
// a log entry.
//
// A control is the channel, the first data byte and the kind of message:
// note-on and note-off are one kind, polyphonic pressure and control change
// a kind each. Each control has a memory of its own, so controls that are
// played together (two faders, a chord, a legato run) each form their pairs.
// Pitch bend, system messages and anything else are compared with the
// message just before them of the same type on the same channel, and a
// pair needs the same first data byte: a pitch bend's first byte is the low
// half of its value, not a control number.
//
// One control, one row: what a pair makes is then looked at beside the
// table (OneRowPerControl), so that a control known under one mode is not
// added again under another that it merely passes through.
#pragma once

#include "midi/encoder_evidence.h"
#include "midi/midi_message.h"
#include "model/control_rows.h"
#include "model/mapping_table.h"

#include <array>
#include <cstdint>
#include <functional>

struct LearnOutcome {
  enum Kind {
    Nothing,         // no control recognised
    Apply,           // apply (channel, note, mode) to the table; mode Encoder:
                     // an encoder, its two rows
    NotProcessable,  // a 0/127 pair of a type that is no note and no control change
    FineValue,       // the fine half of a 14-bit control; note is its coarse control
    PadPressure,     // polyphonic pressure of a pad that is a button: no control of its own
  };
  Kind kind = Nothing;
  int32_t channel = 0;
  int32_t note = 0;
  MessageMode mode = MessageMode::PressNote;
};

// A 14-bit controller sends control change n (0-31), the coarse value, and
// at once n + 32, the fine value; it may send the fine value alone while
// only that changes. A button of its own on n + 32 sends 0 and 127 only, and
// may be pressed at any moment of a stream of n. So n + 32 is taken for the
// fine half only on evidence that can be undone (see Learner::IsFineValue):
// - it counts for pairing when it comes straight after n on its channel,
//   within kFineValueSeconds, with a value other than 0 and 127 (a button
//   never sends one);
// - it counts against when n comes again without n + 32 after it, and
//   pairing is forgotten when n + 32 comes while n has been still for
//   kFineStreamSeconds.
// While the evidence is for pairing, n + 32 straight after n, or within
// kFineStreamSeconds of it, is the fine value; everything else of n + 32 is
// learned as a control of its own.
constexpr double kFineValueSeconds = 0.002;
constexpr double kFineStreamSeconds = 2.0;

class Learner {
 public:
  // Compares message with the previous message of the same control,
  // remembers it for next time, and decides with table what the pair makes.
  // time is when the message came in, in seconds on the queue's clock.
  LearnOutcome LearnMessage(const MidiMessage& message, double time, const MappingTable& table);
  // Forgets every control: the next message of each only gets remembered.
  void Reset();
  // The last message learned from, all zero after a reset.
  // Forgets what was heard of the controls on channel and note, of every
  // kind: the next message of each only gets remembered.
  void Forget(int32_t channel, int32_t note);
  const MidiMessage& LastMessage() const { return last_message; }

 private:
  // The last message of one control: type 0 means none yet.
  struct Last {
    uint8_t type = 0;
    uint8_t value = 0;
  };
  // Notes and controller numbers are data bytes, but malformed input may
  // carry any byte; such a control is refused by the range check later.
  using PerControl = std::array<std::array<Last, 256>, 16>;
  struct LastOfType {
    bool present = false;
    int32_t note = 0;
    int32_t value = 0;
  };

  bool IsFineValue(const MidiMessage& message, double time, const MappingTable& table);

  MidiMessage last_message;
  PerControl notes{};      // note-on and note-off
  PerControl pressures{};  // polyphonic pressure
  PerControl changes{};    // control change
  std::array<std::array<LastOfType, 16>, 16> by_type{};  // [type][channel], the other types
  // 14-bit controls, per channel and coarse control 0-31: when the coarse
  // control last came, whether an n + 32 has come since, and how much
  // evidence there is that n + 32 is its fine half (0: none).
  struct Coarse {
    bool seen = false;
    bool fine_since = false;
    int32_t evidence = 0;
    // n + 32 has been its fine half at least once: n is never an encoder.
    bool paired = false;
    double time = 0.0;
  };
  static constexpr int32_t kMaxEvidence = 4;
  std::array<std::array<Coarse, 32>, 16> coarse{};
  // Whether each channel's last control change was the coarse control
  // n (0-31): n + 1, or 0 for none.
  std::array<uint8_t, 16> last_coarse{};
  // Relative steps of control changes (EncoderEvidence).
  EncoderEvidence encoders_;
};

// What a learned pair stands for beside the rows of table, so that one
// control gets one row. pair is what the two messages of the control make
// on their own, message the second of them. A pair whose row exists is
// kept. Otherwise, each kind looks only at rows its own messages make:
// - a control-change 0/127 pair on a control that has a fader row selects
//   the fader (a fader passes through 0 and 127);
// - any other control-change pair on a control that has encoder rows
//   selects the encoder (a knob turned fast sends values that move);
// - a pair of note messages on a note that has a press/release or
//   note-value button selects that button (a pad struck at another
//   velocity is no fader);
// - polyphonic pressure on a note that has such a button is the pad's own
//   pressure and teaches nothing.
LearnOutcome OneRowPerControl(const LearnOutcome& pair, const MidiMessage& message,
                              const MappingTable& table);
// The same rule beside rows known otherwise: has_row(channel, note, mode)
// says whether a row with that key is there.
LearnOutcome OneRowPerControl(const LearnOutcome& pair, const MidiMessage& message,
                              const RowLookup& has_row);
