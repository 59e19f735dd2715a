/*
 * Looks for two runs of repeated values in opposite directions on one control. Heard keeps a
 * Control per channel and number, holding the messages in a row and the last step run; IsStep
 * admits only values some encoding uses, and AreOppositeSteps pairs the two runs. Times must not
 * go backwards, or the runs do not count.
 */
#include "midi/encoder_evidence.h"

#include <algorithm>

namespace {

struct StepRange {
  int32_t low;
  int32_t high;
  bool Holds(int32_t v) const { return v >= low && v <= high; }
};

// Each encoding's values of a step up and of a step down.
struct Encoding {
  StepRange up;
  StepRange down;
};
constexpr Encoding kEncodings[] = {
    {{1, 15}, {113, 127}},  // two's complement
    {{65, 71}, {57, 63}},   // offset around 64
    {{1, 15}, {65, 79}},    // sign and magnitude
};

bool IsStep(int32_t v) {
  for (const Encoding& e : kEncodings) {
    if (e.up.Holds(v) || e.down.Holds(v)) return true;
  }
  return false;
}

}  // namespace

// Both values must fit one encoding: 1 and 127 do, 65 and 127 do not.
bool AreOppositeSteps(int32_t a, int32_t b) {
  for (const Encoding& e : kEncodings) {
    if ((e.up.Holds(a) && e.down.Holds(b)) || (e.down.Holds(a) && e.up.Holds(b))) return true;
  }
  return false;
}

bool EncoderEvidence::Heard(int32_t channel, int32_t number, int32_t value, double time,
                            bool fourteen_bit) {
  if (channel < 0 || channel > 15 || number < 0 || number > 127) return false;
  Control& c = controls_[channel][number];
  if (fourteen_bit) {
    c = Control{};
    return false;
  }
  if (value != c.value) {
    c.value = value;
    c.count = 1;
    c.before_last = c.last = time;
    return false;
  }
  // before_last still belongs to the message two back, so the span covers three messages: times
  // 0.0, 0.2 and 0.4 give 0.4, a run. A longer kEncoderRunLength would need more stored times.
  const bool run = c.count >= kEncoderRunLength - 1 && time - c.before_last <= kEncoderRunSeconds &&
                   time >= c.before_last;
  c.count = std::min(c.count + 1, kEncoderRunLength);
  c.before_last = c.last;
  c.last = time;
  if (!run || !IsStep(value)) return false;
  if (c.run_value >= 0 && AreOppositeSteps(c.run_value, value) && time - c.run_time <= kEncoderTurnBackSeconds &&
      time >= c.run_time) {
    c = Control{};
    return true;
  }
  c.run_value = value;
  c.run_time = time;
  return false;
}

void EncoderEvidence::Forget(int32_t channel, int32_t number) {
  if (channel < 0 || channel > 15 || number < 0 || number > 127) return;
  controls_[channel][number] = Control{};
}
