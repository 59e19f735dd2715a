#include "ui/dialog_actions.h"

#include "session/action_choice.h"

#include <wx/time.h>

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
  return "Action for " + FormatChannelNote(slot.channel, slot.note);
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

void DialogActions::OnListLeftDown(wxMouseEvent& event) {
  // A press on an entry chooses it. The list then selects that entry; when
  // it was selected already, no selection event follows, so the entry
  // selected now is the one pressed. Otherwise the selection event that
  // follows records the new entry. A press beside the entries chooses
  // nothing.
  if (action_list->HitTest(event.GetPosition()) != wxNOT_FOUND) {
    chosen_index = action_list->GetSelection();
  }
  event.Skip();
}

void DialogActions::OnListKeyDown(wxKeyEvent& event) {
  // A key that moves through the list chooses the entry it lands on: the
  // one selected now, or the next one through the selection event that
  // follows. At either end of the list the selection stays, and is chosen.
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
  EndSearch();
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  ok.SetEventObject(ok_button);
  ok_button->GetEventHandler()->ProcessEvent(ok);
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
    const wxString& text = search.RemoveLastKey(now_ms);
    if (text.empty()) {
      EndSearch();
    } else {
      Search(text);
    }
    return;  // not skipped: the key belonged to the search
  }
  const int key = static_cast<int>(event.GetUnicodeKey());
  if (key == WXK_NONE || !TypeToFind::IsSearchKey(key)) {
    event.Skip();  // navigation, Enter and Tab work as usual
    return;
  }
  Search(search.AddKey(wxUniChar(key), now_ms));
  // Not skipped: the list's own handling of the key (a space activates the
  // entry) must not run.
}

void DialogActions::Search(const wxString& text) {
  // A bank's name stays, the text after it.
  SetTitle(bank_title.empty() ? text : BaseTitle() + ": " + text);
  search_timer.StartOnce(static_cast<int>(TypeToFind::kResetMs));
  const int found = FindEntryContaining(action_list->GetStrings(), text, action_list->GetSelection());
  if (found >= 0) {
    action_list->SetSelection(found);
    action_list->EnsureVisible(found);
    // The user's choice, as a click on it would be.
    chosen_index = found;
  }
}

void DialogActions::OnSearchTimer(wxTimerEvent&) { EndSearch(); }

void DialogActions::EndSearch() {
  search_timer.Stop();
  search.Reset();
  SetTitle(BaseTitle());
}
