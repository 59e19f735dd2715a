// Whether a control change is an endless knob (an encoder): it sends
// relative steps, one value per detent, so a knob turned slowly sends one
// value again and again, and turned the other way a value of the other
// direction. Which encoding a controller uses does not matter: the file
// keeps only the control and the direction of each row.
//
// The evidence needs both directions, by one encoding:
// - a run: at least kEncoderRunLength messages in a row with one value,
//   within kEncoderRunSeconds, of a step value: 1-15 up or 113-127 down
//   (two's complement), 65-71 up or 57-63 down (offset around 64), 1-15 up
//   or 65-79 down (sign and magnitude);
// - then, within kEncoderTurnBackSeconds of the last message of that run,
//   a run of the other direction of the same encoding.
// A fader does not send a value three times in a row; a button sending only
// 127, or only 1, and a controller resending its state never turn back. A
// control that has shown a 14-bit fine half is never an encoder: its coarse
// half repeats as the fader moves slowly, 63, 64, 65 across the middle.
#pragma once

#include <array>
#include <cstdint>

constexpr int kEncoderRunLength = 3;
constexpr double kEncoderRunSeconds = 0.5;
constexpr double kEncoderTurnBackSeconds = 3.0;

// Whether a and b are the two directions of one encoding's steps.
bool AreOppositeSteps(int32_t a, int32_t b);

class EncoderEvidence {
 public:
  // A control change of number on channel with value, come in at time
  // (seconds). fourteen_bit: the control has shown a 14-bit fine half.
  // True when this message completes the evidence; the control then starts
  // afresh.
  bool Heard(int32_t channel, int32_t number, int32_t value, double time, bool fourteen_bit);
  // Forgets what was heard of one control, or of every control.
  void Forget(int32_t channel, int32_t number);
  void Reset() { *this = EncoderEvidence{}; }

 private:
  struct Control {
    int32_t value = -1;  // the value of the messages in a row; -1: none yet
    int32_t count = 0;   // how many in a row, up to kEncoderRunLength
    // When the last two of them came, the latest last.
    double before_last = 0.0;
    double last = 0.0;
    // The last run, of a step value, and when its last message came.
    int32_t run_value = -1;
    double run_time = 0.0;
  };
  std::array<std::array<Control, 128>, 16> controls_{};
};
