#include "ui/dialog_actions.h"

#include "session/action_choice.h"

#include <wx/time.h>

#include <algorithm>

DialogActions::DialogActions(wxWindow* parent, const ActionCatalogue& catalogue,
                             const MappingSlot& slot, const wxString& bank_title)
    : DialogActionsBase(parent, wxID_ANY, bank_title.empty() ? RowTitle(slot) : bank_title,
                        wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      catalogue(catalogue),
      slot(slot),
      bank_title(bank_title),
      search_timer(this) {
  Bind(wxEVT_TIMER, &DialogActions::OnSearchTimer, this, search_timer.GetId());
}

wxString DialogActions::RowTitle(const MappingSlot& slot) {
  return ChooserTitle(slot, wxEmptyString, false);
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
    search_from = std::max(preselected, 0);
  }
  event.Skip();
}

void DialogActions::OnListBox(wxCommandEvent& event) {
  chosen_index = action_list->GetSelection();
  event.Skip();
}

void DialogActions::OnListLeftDown(wxMouseEvent& event) {
  // A press on an entry chooses it, and ends a search. The list then
  // selects that entry; when it was selected already, no selection event
  // follows, so the entry selected now is the one pressed. Otherwise the
  // selection event that follows records the new entry. A press beside the
  // entries chooses nothing.
  if (action_list->HitTest(event.GetPosition()) != wxNOT_FOUND) {
    EndSearch();
    chosen_index = action_list->GetSelection();
  }
  event.Skip();
}

void DialogActions::OnListKeyDown(wxKeyEvent& event) {
  // A key that moves through the list chooses the entry it lands on, and
  // ends a search: the one selected now, or the next one through the
  // selection event that follows. At either end of the list the selection
  // stays, and is chosen.
  switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_DOWN:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_HOME:
    case WXK_END:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_PAGEUP:
    case WXK_NUMPAD_PAGEDOWN:
    case WXK_NUMPAD_HOME:
    case WXK_NUMPAD_END:
      EndSearch();
      chosen_index = action_list->GetSelection();
      break;
    default:
      break;
  }
  event.Skip();
}

void DialogActions::OnCharHook(wxKeyEvent& event) {
  // Enter and keypad Enter in the list confirm as "Ok" does. Handled here,
  // before the list sees the key: GTK's list would report Enter as a
  // double-click, Windows' list does nothing with it. On the buttons, Enter
  // presses the button as usual.
  const int key = event.GetKeyCode();
  const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
  if (enter && FindFocus() == action_list &&
      (event.GetModifiers() & (wxMOD_CONTROL | wxMOD_ALT | wxMOD_META)) == 0) {
    Confirm();
    return;  // not skipped: the list must not act on it as well
  }
  event.Skip();
}

void DialogActions::OnListBoxDClick(wxCommandEvent& event) {
  Confirm();
  event.Skip();
}

void DialogActions::Confirm() {
  // As pressing "Ok". Which entry counts is decided by the user's own
  // clicks and keys before it, not by the selection: Enter right after the
  // dialog opened chooses nothing.
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  ok.SetEventObject(ok_button);
  ok_button->GetEventHandler()->ProcessEvent(ok);
}

void DialogActions::OnOkButton(wxCommandEvent& event) {
  // A search text that finds nothing is what the user asked for, and no
  // entry holds it: the dialog stays open, the title saying so, until the
  // text is mended or the dialog called off. No earlier choice stands in.
  if (search.Missed()) return;  // not skipped: the dialog does not end
  EndSearch();
  event.Skip();
}

void DialogActions::OnListChar(wxKeyEvent& event) {
  if ((event.GetModifiers() & (wxMOD_CONTROL | wxMOD_ALT | wxMOD_META)) != 0) {
    event.Skip();  // shortcuts work as usual
    return;
  }
  const int64_t now_ms = wxGetLocalTimeMillis().GetValue();
  if (event.GetKeyCode() == WXK_BACK) {
    if (search.Text().empty()) {
      event.Skip();
      return;
    }
    if (search.RemoveLastKey(now_ms).empty()) {
      EndSearch();
    } else {
      Search();
    }
    return;  // not skipped: the key belonged to the search
  }
  const int key = static_cast<int>(event.GetUnicodeKey());
  if (key == WXK_NONE || !TypeToFind::IsSearchKey(key)) {
    event.Skip();  // navigation, Enter and Tab work as usual
    return;
  }
  search.AddKey(wxUniChar(key), now_ms);
  Search();
  // Not skipped: the list's own handling of the key (a space activates the
  // entry) must not run.
}

void DialogActions::Search() {
  const int selected = action_list->GetSelection();
  const int found = search.Find(action_list->GetStrings(),
                                selected != wxNOT_FOUND ? selected : search_from);
  if (found >= 0) {
    action_list->SetSelection(found);
    action_list->EnsureVisible(found);
    // The user's choice, as a click on it would be.
    chosen_index = found;
    search_from = found;
  } else {
    // Nothing holds the text: nothing shows chosen, and nothing is.
    action_list->SetSelection(wxNOT_FOUND);
    chosen_index = -1;
  }
  SetTitle(SearchTitle(BaseTitle(), search.Text(), search.Missed()));
  search_timer.StartOnce(static_cast<int>(TypeToFind::kResetMs));
}

void DialogActions::OnSearchTimer(wxTimerEvent&) {
  // A text that found nothing stays in the title until it is mended.
  if (!search.Missed()) EndSearch();
}

void DialogActions::EndSearch() {
  search_timer.Stop();
  search.Reset();
  SetTitle(BaseTitle());
}
