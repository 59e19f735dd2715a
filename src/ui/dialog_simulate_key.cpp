/*
 * Reads the typed control and lets the dialog close only when its values are in range.
 */
#include "ui/dialog_simulate_key.h"

#include "session/key_entry.h"
#include "session/texts.h"
#include "ui/prompts.h"

#include <wx/msgdlg.h>

DialogSimulateKey::DialogSimulateKey(wxWindow* parent)
    : DialogSimulateKeyBase(parent, wxID_ANY, "Select key", wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {}

void DialogSimulateKey::ReadValues() {
  // Zeroed first, so a field without a leading number cannot keep the value of an earlier attempt.
  channel = 0;
  note = 0;
  ReadLeadingInteger(channel_field->GetValue(), channel);
  ReadLeadingInteger(note_field->GetValue(), note);
  message_type = message_type_radio->GetSelection();
}

void DialogSimulateKey::OnOk(wxCommandEvent& event) {
  ReadValues();
  const char* error = ControlRangeError(channel, note, SimulatedKeyMode(message_type));
  if (!error) {
    event.Skip();
    return;
  }
  // The same box, text and order of checks as for a learned control, over
  // this dialog.
  ShowNoticeBox(this, Notice{Notice::Error, kRangeErrorCaption, error, wxString()});
  // The channel goes first: with channel 16 and note 200, the channel field gets the focus.
  wxTextCtrl* field = channel < 0 || channel > 15 ? channel_field : note_field;
  field->SetFocus();
  field->SelectAll();
}
