// Layout of the action chooser: a list of action names, Ok and Cancel.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/panel.h>

class DialogActionsBase : public wxDialog {
 public:
  DialogActionsBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                    const wxSize& size, long style);
  ~DialogActionsBase() override;

 protected:
  wxListBox* action_list;
  wxPanel* button_spacer;
  wxButton* ok_button;
  wxButton* cancel_button;

  virtual void OnInitDialog(wxInitDialogEvent& event) { event.Skip(); }
  virtual void OnListBox(wxCommandEvent& event) { event.Skip(); }
  // A key pressed anywhere in the dialog, before the control with the focus
  // sees it.
  virtual void OnCharHook(wxKeyEvent& event) { event.Skip(); }
  // A double-click on an entry.
  virtual void OnListBoxDClick(wxCommandEvent& event) { event.Skip(); }
  // A key typed while the list has the focus.
  virtual void OnListChar(wxKeyEvent& event) { event.Skip(); }
  // A key pressed while the list has the focus, before the list handles it.
  virtual void OnListKeyDown(wxKeyEvent& event) { event.Skip(); }
  // A press of the left mouse button in the list, single or double, before
  // the list handles it.
  virtual void OnListLeftDown(wxMouseEvent& event) { event.Skip(); }
  // "Ok" pressed (also through Enter), before the dialog ends on it.
  virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
};
