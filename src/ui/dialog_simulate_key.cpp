#include "ui/dialog_simulate_key.h"

#include "ui/key_entry.h"

DialogSimulateKey::DialogSimulateKey(wxWindow* parent)
    : DialogSimulateKeyBase(parent, wxID_ANY, "Select key", wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {}

void DialogSimulateKey::ReadValues() {
  ReadLeadingInteger(channel_field->GetValue(), channel);
  ReadLeadingInteger(note_field->GetValue(), note);
  message_type = message_type_radio->GetSelection();
}
