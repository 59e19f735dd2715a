/*
 * Builds a question with a warning picture, a wrapped text and two buttons, and ends it with the
 * id of the button pressed. Title and Text turn the two descriptions into words and are static, so
 * the wording can be had without a dialog. Both buttons, and Escape through the first of them,
 * reach one handler.
 */
#include "ui/unbound_rows_dialog.h"

#include "ui/about_box.h"

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

UnboundRowsDialog::UnboundRowsDialog(wxWindow* parent, const wxString& counts, const wxString& doubles)
    : wxDialog(parent, wxID_ANY, Title(counts), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  SetIcon(NoteloomIcon());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* message_row = new wxBoxSizer(wxHORIZONTAL);
  message_row->Add(new wxStaticBitmap(this, wxID_ANY,
                                      wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)),
                   0, wxALL, 10);
  text = new wxStaticText(this, wxID_ANY, Text(counts, doubles));
  text->Wrap(FromDIP(420));
  message_row->Add(text, 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
  sizer->Add(message_row, 1, wxEXPAND);

  // "Select them" first: the default, the one the keyboard starts on, and
  // the first that Tab reaches.
  auto* button_row = new wxBoxSizer(wxHORIZONTAL);
  button_row->AddStretchSpacer();
  select_button = new wxButton(this, kSelectThem, "&Select them");
  save_button = new wxButton(this, kSaveAnyway, "Save &anyway");
  button_row->Add(select_button, 0, wxALL, 5);
  button_row->Add(save_button, 0, wxALL, 5);
  sizer->Add(button_row, 0, wxEXPAND | wxALL, 5);
  select_button->SetDefault();
  // Neither button has a standard id such as wxID_CANCEL, so Escape would find nothing to press
  // without this.
  SetEscapeId(kSelectThem);

  // Sizing comes after the text is wrapped and the buttons are in, and centring after sizing,
  // since each needs the result of the one before.
  SetSizerAndFit(sizer);
  CentreOnParent(wxBOTH);
  select_button->SetFocus();
  // One binding covers both ids because the enum gives them consecutive values.
  Bind(wxEVT_BUTTON, &UnboundRowsDialog::OnButton, this, kSelectThem, kSaveAnyway);
}

UnboundRowsDialog::~UnboundRowsDialog() {
  Unbind(wxEVT_BUTTON, &UnboundRowsDialog::OnButton, this, kSelectThem, kSaveAnyway);
}

wxString UnboundRowsDialog::Title(const wxString& counts) {
  return counts.empty() ? "Doubled actions" : "Rows not bound";
}

wxString UnboundRowsDialog::Text(const wxString& counts, const wxString& doubles) {
  // With both descriptions empty, only the closing sentences remain.
  wxString text;
  if (!counts.empty()) text = "These rows were never bound to an action: " + counts + ".\n\n";
  if (!doubles.empty()) text += "These are bound to more than one control: " + doubles + ".\n\n";
  return text +
         "Saved as they are, they act on the console with these actions. "
         "Select them to bind or delete them, or save anyway.";
}

void UnboundRowsDialog::OnButton(wxCommandEvent& event) { EndDialog(event.GetId()); }
