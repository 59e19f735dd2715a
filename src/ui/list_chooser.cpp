#include "ui/list_chooser.h"

#include <wx/time.h>

#include <utility>

namespace {

bool MovesThroughList(int key) {
  switch (key) {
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
      return true;
    default:
      return false;
  }
}

bool HasShortcutModifier(const wxKeyEvent& event) {
  return (event.GetModifiers() & (wxMOD_CONTROL | wxMOD_ALT | wxMOD_META)) != 0;
}

}  // namespace

ListChooser::ListChooser(wxDialog& dialog, wxListBox& list, wxButton& ok, TitleFor title)
    : dialog_(dialog), list_(list), ok_(ok), title_(std::move(title)), search_timer_(&dialog) {
  dialog_.Bind(wxEVT_CHAR_HOOK, &ListChooser::OnCharHook, this);
  dialog_.Bind(wxEVT_TIMER, &ListChooser::OnSearchTimer, this, search_timer_.GetId());
  list_.Bind(wxEVT_LISTBOX, &ListChooser::OnListBox, this);
  list_.Bind(wxEVT_LISTBOX_DCLICK, &ListChooser::OnListBoxDClick, this);
  list_.Bind(wxEVT_CHAR, &ListChooser::OnListChar, this);
  list_.Bind(wxEVT_KEY_DOWN, &ListChooser::OnListKeyDown, this);
  list_.Bind(wxEVT_LEFT_DOWN, &ListChooser::OnListLeftDown, this);
  list_.Bind(wxEVT_LEFT_DCLICK, &ListChooser::OnListLeftDown, this);
  ok_.Bind(wxEVT_BUTTON, &ListChooser::OnOkButton, this);
}

ListChooser::~ListChooser() {
  search_timer_.Stop();
  dialog_.Unbind(wxEVT_CHAR_HOOK, &ListChooser::OnCharHook, this);
  dialog_.Unbind(wxEVT_TIMER, &ListChooser::OnSearchTimer, this, search_timer_.GetId());
  list_.Unbind(wxEVT_LISTBOX, &ListChooser::OnListBox, this);
  list_.Unbind(wxEVT_LISTBOX_DCLICK, &ListChooser::OnListBoxDClick, this);
  list_.Unbind(wxEVT_CHAR, &ListChooser::OnListChar, this);
  list_.Unbind(wxEVT_KEY_DOWN, &ListChooser::OnListKeyDown, this);
  list_.Unbind(wxEVT_LEFT_DOWN, &ListChooser::OnListLeftDown, this);
  list_.Unbind(wxEVT_LEFT_DCLICK, &ListChooser::OnListLeftDown, this);
  ok_.Unbind(wxEVT_BUTTON, &ListChooser::OnOkButton, this);
}

void ListChooser::OnListBox(wxCommandEvent& event) {
  if (choosing_) chosen_ = list_.GetSelection();
  event.Skip();
}

void ListChooser::OnListLeftDown(wxMouseEvent& event) {
  // A press on an entry chooses it, and ends a search. The list then
  // selects that entry; when it was selected already, no selection event
  // follows, so the entry selected now is the one pressed. Otherwise the
  // selection event that follows records the new entry. A press beside the
  // entries chooses nothing.
  choosing_ = list_.HitTest(event.GetPosition()) != wxNOT_FOUND;
  if (choosing_) {
    EndSearch();
    chosen_ = list_.GetSelection();
  }
  event.Skip();
}

void ListChooser::OnListKeyDown(wxKeyEvent& event) {
  // A key that moves through the list chooses the entry it lands on, and
  // ends a search: the one selected now, or the next one through the
  // selection event that follows. At either end of the list the selection
  // stays, and is chosen.
  choosing_ = MovesThroughList(event.GetKeyCode());
  if (choosing_) {
    EndSearch();
    chosen_ = list_.GetSelection();
  }
  event.Skip();
}

void ListChooser::OnCharHook(wxKeyEvent& event) {
  // Enter and keypad Enter in the list confirm as "Ok" does. Handled here,
  // before the list sees the key: GTK's list would report Enter as a
  // double-click, Windows' list does nothing with it. On the buttons, Enter
  // presses the button as usual.
  const int key = event.GetKeyCode();
  const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
  if (enter && wxWindow::FindFocus() == &list_ && !HasShortcutModifier(event)) {
    Confirm();
    return;  // not skipped: the list must not act on it as well
  }
  event.Skip();
}

void ListChooser::OnListBoxDClick(wxCommandEvent& event) {
  Confirm();
  event.Skip();
}

void ListChooser::Confirm() {
  // As pressing "Ok". Which entry counts is decided by the user's own
  // clicks and keys before it, not by the selection: Enter right after the
  // dialog opened chooses nothing.
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  ok.SetEventObject(&ok_);
  ok_.GetEventHandler()->ProcessEvent(ok);
}

void ListChooser::OnOkButton(wxCommandEvent& event) {
  // A search text that finds nothing is what the user asked for, and no
  // entry holds it: the dialog stays open, the title saying so, until the
  // text is mended or the dialog called off. No earlier choice stands in.
  if (search_.Missed()) return;  // not skipped: the dialog does not end
  EndSearch();
  event.Skip();
}

void ListChooser::OnListChar(wxKeyEvent& event) {
  if (HasShortcutModifier(event)) {
    event.Skip();  // shortcuts work as usual
    return;
  }
  const int64_t now_ms = wxGetLocalTimeMillis().GetValue();
  if (event.GetKeyCode() == WXK_BACK) {
    if (search_.Text().empty()) {
      event.Skip();
      return;
    }
    if (search_.RemoveLastKey(now_ms).empty()) {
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
  search_.AddKey(wxUniChar(key), now_ms);
  Search();
  // Not skipped: the list's own handling of the key (a space activates the
  // entry) must not run.
}

void ListChooser::Search() {
  const int selected = list_.GetSelection();
  const int found = search_.Find(list_.GetStrings(), selected != wxNOT_FOUND ? selected : search_from_);
  if (found >= 0) {
    list_.SetSelection(found);
    list_.EnsureVisible(found);
    // The user's choice, as a click on it would be.
    chosen_ = found;
    search_from_ = found;
  } else {
    // Nothing holds the text: nothing shows chosen, and nothing is.
    list_.SetSelection(wxNOT_FOUND);
    chosen_ = -1;
  }
  dialog_.SetTitle(title_(search_.Text(), search_.Missed()));
  search_timer_.StartOnce(static_cast<int>(TypeToFind::kResetMs));
}

void ListChooser::OnSearchTimer(wxTimerEvent&) {
  // A text that found nothing stays in the title until it is mended.
  if (!search_.Missed()) EndSearch();
}

void ListChooser::EndSearch() {
  search_timer_.Stop();
  search_.Reset();
  dialog_.SetTitle(title_(wxString(), false));
}
