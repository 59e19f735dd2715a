#include "ui/dialog_actions.h"

#include "ui/action_choice.h"

#include <wx/time.h>

DialogActions::DialogActions(wxWindow* parent, const ActionCatalogue& catalogue,
                             const MappingSlot& slot)
    : DialogActionsBase(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      catalogue(catalogue),
      slot(slot),
      search_timer(this) {
  Bind(wxEVT_TIMER, &DialogActions::OnSearchTimer, this, search_timer.GetId());
}

DialogActions::~DialogActions() {
  search_timer.Stop();
  Unbind(wxEVT_TIMER, &DialogActions::OnSearchTimer, this, search_timer.GetId());
}

void DialogActions::OnInitDialog(wxInitDialogEvent& event) {
  if (const wxArrayString* list = ActionListForKind(catalogue, slot.kind)) {
    action_list->Clear();
    if (!list->empty()) action_list->InsertItems(*list, 0);
    const int preselected = PreselectedActionIndex(*list, slot.action);
    if (preselected >= 0) action_list->SetSelection(preselected);
  }
  event.Skip();
}

void DialogActions::OnListBox(wxCommandEvent& event) {
  chosen_index = action_list->GetSelection();
  event.Skip();
}

void DialogActions::OnListBoxDClick(wxCommandEvent& event) {
  // As selecting the entry and pressing "Ok".
  const int selection = action_list->GetSelection();
  if (selection != wxNOT_FOUND) {
    chosen_index = selection;
    EndSearch();
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(ok_button);
    ok_button->GetEventHandler()->ProcessEvent(ok);
  }
  event.Skip();
}

void DialogActions::OnListChar(wxKeyEvent& event) {
  const int key = static_cast<int>(event.GetUnicodeKey());
  if (key == WXK_NONE || !TypeToFind::IsSearchKey(key) ||
      (event.GetModifiers() & (wxMOD_CONTROL | wxMOD_ALT | wxMOD_META)) != 0) {
    event.Skip();  // navigation, Enter, Tab and shortcuts work as usual
    return;
  }
  const wxString& text = search.AddKey(wxUniChar(key), wxGetLocalTimeMillis().GetValue());
  SetTitle(text);
  search_timer.StartOnce(static_cast<int>(TypeToFind::kResetMs));
  const int found = FindEntryContaining(action_list->GetStrings(), text, action_list->GetSelection());
  if (found >= 0) {
    action_list->SetSelection(found);
    action_list->EnsureVisible(found);
    // The user's choice, as a click on it would be.
    chosen_index = found;
  }
  // Not skipped: the list's own handling of the key (a space activates the
  // entry) must not run.
}

void DialogActions::OnSearchTimer(wxTimerEvent&) { EndSearch(); }

void DialogActions::EndSearch() {
  search_timer.Stop();
  search.Reset();
  SetTitle(wxEmptyString);
}
