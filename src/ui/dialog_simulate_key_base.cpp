/*
 * Stacks the two number fields, the message type box and the buttons, and routes closing and "Ok"
 * to virtual handlers that by default let the event pass. The dialog opens with channel 0, note 1
 * and the first message type. Reading and checking the values is left to the derived class.
 */
#include "ui/dialog_simulate_key_base.h"

#include <wx/sizer.h>

DialogSimulateKeyBase::DialogSimulateKeyBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
  SetSizeHints(wxDefaultSize, wxDefaultSize);

  auto* sizer = new wxBoxSizer(wxVERTICAL);

  field_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  // Two columns and as many rows as needed: the order of the Add calls pairs each label with its
  // field.
  auto* field_sizer = new wxGridSizer(0, 2, 0, 0);
  channel_label = new wxStaticText(field_panel, wxID_ANY, "Midi Channel");
  channel_label->Wrap(-1);
  field_sizer->Add(channel_label, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  channel_field = new wxTextCtrl(field_panel, wxID_ANY, "0");
  // Limits the length, not the value: 99 or a letter can still be typed, so the range has to be
  // checked on "Ok". The note's three characters likewise let 999 through.
  channel_field->SetMaxLength(2);
  field_sizer->Add(channel_field, 0, wxALL, 5);
  note_label = new wxStaticText(field_panel, wxID_ANY, "Midi Note");
  note_label->Wrap(-1);
  field_sizer->Add(note_label, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  note_field = new wxTextCtrl(field_panel, wxID_ANY, "1");
  note_field->SetMaxLength(3);
  field_sizer->Add(note_field, 0, wxALL, 5);
  field_panel->SetSizer(field_sizer);
  field_panel->Layout();
  // The panel is sized around its own fields first, then takes its place in the dialog's sizer.
  field_sizer->Fit(field_panel);
  sizer->Add(field_panel, 1, wxEXPAND | wxALL, 5);

  // The order counts: DialogSimulateKey hands on the choice as its position in this box, so
  // "Fader" is 3 and "Encoder" 4. A text inserted or moved changes what those numbers mean to the
  // caller.
  const wxString message_types[] = {"Press Note Button", "Change Value Note Button",
                                    "Change Mode Note Button", "Fader", "Encoder"};
  // The 1 together with wxRA_SPECIFY_COLS means one column, with the choices below each other.
  message_type_radio = new wxRadioBox(this, wxID_ANY, "Midi message type", wxDefaultPosition,
                                      wxDefaultSize, WXSIZEOF(message_types), message_types, 1,
                                      wxRA_SPECIFY_COLS);
  message_type_radio->SetSelection(0);
  sizer->Add(message_type_radio, 0, wxALL, 5);

  button_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  auto* button_sizer = new wxBoxSizer(wxHORIZONTAL);
  ok_button = new wxButton(button_panel, wxID_OK, "Ok");
  // Enter in a field confirms.
  ok_button->SetDefault();
  button_sizer->Add(ok_button, 0, wxALL, 5);
  cancel_button = new wxButton(button_panel, wxID_CANCEL, "Cancel");
  button_sizer->Add(cancel_button, 0, wxALL, 5);
  button_panel->SetSizer(button_sizer);
  button_panel->Layout();
  button_sizer->Fit(button_panel);
  sizer->Add(button_panel, 0, wxEXPAND | wxALL, 5);

  SetSizer(sizer);
  Layout();
  sizer->Fit(this);
  Centre(wxBOTH);

  // When OnClose skips the event, wxDialog handles the closing as a cancel.
  Bind(wxEVT_CLOSE_WINDOW, &DialogSimulateKeyBase::OnClose, this);
  // "Ok" sits on button_panel, and its skipped event climbs through that panel to the dialog,
  // which then ends. An override that does not skip it holds the dialog open with the typed values
  // in place.
  ok_button->Bind(wxEVT_BUTTON, &DialogSimulateKeyBase::OnOk, this);
}

DialogSimulateKeyBase::~DialogSimulateKeyBase() {
  Unbind(wxEVT_CLOSE_WINDOW, &DialogSimulateKeyBase::OnClose, this);
  ok_button->Unbind(wxEVT_BUTTON, &DialogSimulateKeyBase::OnOk, this);
}
