// "Simulate Key": enters a control by hand, without a MIDI controller.
#pragma once

#include "ui/dialog_simulate_key_base.h"

#include <cstdint>

struct GuiTestAccess;

class DialogSimulateKey : public DialogSimulateKeyBase {
 public:
  explicit DialogSimulateKey(wxWindow* parent);

  // Copies the typed values into channel, note and message_type. A field
  // that does not start with a number gives 0.
  void ReadValues();

  int32_t channel = 0;
  int32_t note = 0;
  int32_t message_type = 0;  // position in the "Midi message type" box

 protected:
  // Checks the values before the dialog closes: a value out of range shows
  // the error box, and the dialog stays open with what was typed, the
  // field at fault focused.
  void OnOk(wxCommandEvent& event) override;

 private:
  friend struct GuiTestAccess;
};
