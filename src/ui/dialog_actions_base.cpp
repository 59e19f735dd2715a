/*
 * Builds the chooser's controls and routes their events to virtual handlers, which in this class
 * only skip the event. A derived class changes the behaviour by overriding a handler and binds
 * nothing itself. Events are bound once the controls exist, and the destructor takes the same
 * bindings off again.
 */
#include "ui/dialog_actions_base.h"

#include "ui/spacer_panel.h"

#include <wx/sizer.h>

DialogActionsBase::DialogActionsBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
  // In pixels of the screen's scale: as many entries show at 150 % as at
  // 100 %.
  SetSizeHints(FromDIP(wxSize(300, 300)), wxDefaultSize);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  action_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0);
  // Proportion 1 gives the list all the spare height when the dialog is resized; the button row,
  // added with 0, keeps its own.
  sizer->Add(action_list, 1, wxALL | wxEXPAND, 5);

  auto* button_row = new wxBoxSizer(wxHORIZONTAL);
  // Only pushes the buttons to the right: Tab goes from the list to "Ok".
  button_spacer = new SpacerPanel(this);
  button_row->Add(button_spacer, 1, wxALL | wxEXPAND, 5);
  // The standard ids matter: wxDialog itself ends on wxID_OK and wxID_CANCEL, which is why
  // "Cancel" needs no handler here.
  ok_button = new wxButton(this, wxID_OK, "Ok", wxDefaultPosition, wxDefaultSize, 0);
  ok_button->SetDefault();
  button_row->Add(ok_button, 0, wxALL, 5);
  cancel_button = new wxButton(this, wxID_CANCEL, "Cancel", wxDefaultPosition, wxDefaultSize, 0);
  button_row->Add(cancel_button, 0, wxALL, 5);
  sizer->Add(button_row, 0, wxEXPAND, 5);

  SetSizer(sizer);
  Layout();
  // Fitted before centring, since the centred position depends on the final size.
  sizer->Fit(this);
  Centre(wxBOTH);

  Bind(wxEVT_INIT_DIALOG, &DialogActionsBase::OnInitDialog, this);
  Bind(wxEVT_CHAR_HOOK, &DialogActionsBase::OnCharHook, this);
  action_list->Bind(wxEVT_LISTBOX, &DialogActionsBase::OnListBox, this);
  action_list->Bind(wxEVT_LISTBOX_DCLICK, &DialogActionsBase::OnListBoxDClick, this);
  action_list->Bind(wxEVT_CHAR, &DialogActionsBase::OnListChar, this);
  action_list->Bind(wxEVT_KEY_DOWN, &DialogActionsBase::OnListKeyDown, this);
  action_list->Bind(wxEVT_LEFT_DOWN, &DialogActionsBase::OnListLeftDown, this);
  // wxWidgets reports the second press of a double-click as its own event, not as another
  // wxEVT_LEFT_DOWN; without this line OnListLeftDown would miss it.
  action_list->Bind(wxEVT_LEFT_DCLICK, &DialogActionsBase::OnListLeftDown, this);
  // Bound on the button, so the handler runs before the event climbs to the dialog. An override
  // that does not skip the event keeps the dialog open.
  ok_button->Bind(wxEVT_BUTTON, &DialogActionsBase::OnOkButton, this);
}

// Unbind finds a binding by the same event, method and object it was made with, so a change to a
// Bind above needs the same change here. The child controls still exist at this point; wxWidgets
// deletes them later, in the destruction of the window itself.
DialogActionsBase::~DialogActionsBase() {
  Unbind(wxEVT_INIT_DIALOG, &DialogActionsBase::OnInitDialog, this);
  Unbind(wxEVT_CHAR_HOOK, &DialogActionsBase::OnCharHook, this);
  action_list->Unbind(wxEVT_LISTBOX, &DialogActionsBase::OnListBox, this);
  action_list->Unbind(wxEVT_LISTBOX_DCLICK, &DialogActionsBase::OnListBoxDClick, this);
  action_list->Unbind(wxEVT_CHAR, &DialogActionsBase::OnListChar, this);
  action_list->Unbind(wxEVT_KEY_DOWN, &DialogActionsBase::OnListKeyDown, this);
  action_list->Unbind(wxEVT_LEFT_DOWN, &DialogActionsBase::OnListLeftDown, this);
  action_list->Unbind(wxEVT_LEFT_DCLICK, &DialogActionsBase::OnListLeftDown, this);
  ok_button->Unbind(wxEVT_BUTTON, &DialogActionsBase::OnOkButton, this);
}
