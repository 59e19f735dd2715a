/*
 * Shows the actions for the kind of the copied row and leaves picking and searching to chooser.
 * The constructor settles title and width; the list is filled in OnInitDialog, which wxWidgets
 * calls as the dialog is about to show. Before that nothing is preselected and ShownPreselection
 * gives -1.
 */
#include "ui/dialog_actions.h"

#include "session/action_choice.h"

#include <algorithm>

DialogActions::DialogActions(wxWindow* parent, const ActionCatalogue& catalogue,
                             const MappingSlot& slot, const wxString& bank_title)
    : DialogActionsBase(parent, wxID_ANY, bank_title.empty() ? RowTitle(slot) : bank_title,
                        wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      catalogue(catalogue),
      slot(slot),
      bank_title(bank_title),
      chooser(*this, *action_list, *ok_button, [this](const wxString& search, bool missed) {
        // BaseTitle reads slot and bank_title, so both must stay declared ahead of chooser, which
        // receives this callback while the members are being built.
        return SearchTitle(BaseTitle(), search, missed);
      }) {
  // The title fits in its bar beside the window's buttons, also with a
  // search typed after it.
  const int title_width = GetTextExtent(BaseTitle() + ": playback 10").x + FromDIP(120);
  // Only ever widens; the height stays, and the new width needs centring again.
  if (GetSize().x < title_width) {
    SetSize(wxSize(title_width, GetSize().y));
    Centre(wxBOTH);
  }
}

wxString DialogActions::RowTitle(const MappingSlot& slot) {
  return ChooserTitle(slot, wxEmptyString, false);
}

int32_t DialogActions::ShownPreselection() const {
  // With entry 4 preselected and the selection since moved to 6, this gives -1.
  return preselected >= 0 && action_list->GetSelection() == preselected ? preselected : -1;
}

void DialogActions::OnInitDialog(wxInitDialogEvent& event) {
  // A kind without a list gives null: the box stays empty and preselected stays -1.
  if (const std::vector<std::string>* list = ActionListForKind(catalogue, slot.kind)) {
    action_list->Clear();
    wxArrayString shown;
    shown.reserve(list->size());
    for (const std::string& action : *list) shown.Add(wxString::FromUTF8(action));
    if (!shown.empty()) action_list->InsertItems(shown, 0);
    preselected = PreselectedActionIndex(*list, slot.action);
    if (preselected >= 0) action_list->SetSelection(preselected);
    // With no preselection, -1 is raised to 0, the first entry.
    chooser.SetSearchStart(std::max(preselected, 0));
  }
  event.Skip();
}
