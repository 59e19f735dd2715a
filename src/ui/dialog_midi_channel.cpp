#include "ui/dialog_midi_channel.h"

#include "file/profile_import.h"
#include "session/texts.h"
#include "ui/prompts.h"

#include <wx/sizer.h>

DialogMidiChannel::DialogMidiChannel(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, kImportTitle, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  question_ = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(kMidiChannelQuestion));
  row->Add(question_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  field_ = new wxTextCtrl(this, wxID_ANY, "0");
  field_->SetMaxLength(2);
  row->Add(field_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  sizer->Add(row, 0, wxALL, 5);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  ok_button_ = new wxButton(this, wxID_OK, "Ok");
  // Enter in the field confirms.
  ok_button_->SetDefault();
  buttons->Add(ok_button_, 0, wxALL, 5);
  cancel_button_ = new wxButton(this, wxID_CANCEL, "Cancel");
  buttons->Add(cancel_button_, 0, wxALL, 5);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(sizer);
  field_->SetFocus();
  field_->SelectAll();
  ok_button_->Bind(wxEVT_BUTTON, &DialogMidiChannel::OnOk, this);
}

DialogMidiChannel::~DialogMidiChannel() {
  ok_button_->Unbind(wxEVT_BUTTON, &DialogMidiChannel::OnOk, this);
}

void DialogMidiChannel::OnOk(wxCommandEvent& event) {
  const int32_t channel = ChannelFromGrid(field_->GetValue().utf8_string());
  if (channel >= 0) {
    channel_ = channel;
    event.Skip();  // the dialog ends
    return;
  }
  // The box of every value out of range, over this dialog.
  ShowNoticeBox(this, Notice{Notice::Error, kRangeErrorCaption, kMidiChannelRangeText, wxString()});
  // Once the key that pressed "Ok" is through: the text field's own
  // handling of Enter would undo the selection.
  CallAfter([this] {
    field_->SetFocus();
    field_->SelectAll();
  });
}
