#include "ui/dialog_actions.h"

#include "ui/action_choice.h"

DialogActions::DialogActions(wxWindow* parent, const ActionCatalogue& catalogue,
                             const MappingSlot& slot)
    : DialogActionsBase(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      catalogue(catalogue),
      slot(slot) {}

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
