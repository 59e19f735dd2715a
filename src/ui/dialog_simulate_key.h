// "Simulate Key": enters a control by hand, without a MIDI controller.
#pragma once

#include "ui/dialog_simulate_key_base.h"

#include <cstdint>

struct GuiTestAccess;

class DialogSimulateKey : public DialogSimulateKeyBase {
 public:
  explicit DialogSimulateKey(wxWindow* parent);

  // Copies the typed values into channel, note and message_type. A field
  // that does not start with a number leaves its value as it was (0).
  void ReadValues();

  int32_t channel = 0;
  int32_t note = 0;
  int32_t message_type = 0;  // position in the "Midi message type" box

 private:
  friend struct GuiTestAccess;
};
