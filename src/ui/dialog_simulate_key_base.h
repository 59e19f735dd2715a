// Layout of the "Simulate Key" dialog: channel and note fields, the message
// type box, Ok and Cancel.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class DialogSimulateKeyBase : public wxDialog {
 public:
  DialogSimulateKeyBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                        const wxSize& size, long style);
  ~DialogSimulateKeyBase() override;

 protected:
  wxPanel* field_panel;
  wxStaticText* channel_label;
  wxTextCtrl* channel_field;
  wxStaticText* note_label;
  wxTextCtrl* note_field;
  wxRadioBox* message_type_radio;
  wxPanel* button_panel;
  wxButton* ok_button;
  wxButton* cancel_button;

  virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
  // "Ok", clicked or pressed by Enter in a field.
  virtual void OnOk(wxCommandEvent& event) { event.Skip(); }
};
