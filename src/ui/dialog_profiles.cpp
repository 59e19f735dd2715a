#include "ui/dialog_profiles.h"

#include "session/profile_import.h"
#include "ui/prompts.h"
#include "ui/spacer_panel.h"

#include <wx/sizer.h>
#include <wx/time.h>

#include <utility>

DialogProfiles::DialogProfiles(wxWindow* parent, std::vector<ProfileEntry> entries,
                               const wxString& other_folder)
    : wxDialog(parent, wxID_ANY, kImportTitle, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      entries_(std::move(entries)),
      other_folder_(other_folder),
      search_timer_(this) {
  SetSizeHints(wxSize(340, 320), wxDefaultSize);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  hint_ = new wxStaticText(this, wxID_ANY,
                           entries_.empty() ? "No MIDI profile of QLC+ was found."
                                            : "MIDI profiles of QLC+:");
  sizer->Add(hint_, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(320, 300), 0, nullptr, wxLB_SINGLE);
  wxArrayString names;
  for (const ProfileEntry& entry : entries_) names.Add(entry.name);
  if (!names.empty()) list_->InsertItems(names, 0);
  sizer->Add(list_, 1, wxALL | wxEXPAND, 5);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  other_button_ = new wxButton(this, wxID_ANY, wxString::FromUTF8("Other file\u2026"));
  buttons->Add(other_button_, 0, wxALL, 5);
  // Only pushes "Ok" and "Cancel" to the right: Tab goes on past it.
  buttons->Add(new SpacerPanel(this), 1, wxALL | wxEXPAND, 5);
  ok_button_ = new wxButton(this, wxID_OK, "Ok");
  ok_button_->SetDefault();
  buttons->Add(ok_button_, 0, wxALL, 5);
  cancel_button_ = new wxButton(this, wxID_CANCEL, "Cancel");
  buttons->Add(cancel_button_, 0, wxALL, 5);
  sizer->Add(buttons, 0, wxEXPAND, 5);
  SetSizerAndFit(sizer);
  list_->SetFocus();

  Bind(wxEVT_CHAR_HOOK, &DialogProfiles::OnCharHook, this);
  Bind(wxEVT_TIMER, &DialogProfiles::OnSearchTimer, this, search_timer_.GetId());
  list_->Bind(wxEVT_LISTBOX, &DialogProfiles::OnListBox, this);
  list_->Bind(wxEVT_LISTBOX_DCLICK, &DialogProfiles::OnListBoxDClick, this);
  list_->Bind(wxEVT_CHAR, &DialogProfiles::OnListChar, this);
  list_->Bind(wxEVT_KEY_DOWN, &DialogProfiles::OnListKeyDown, this);
  list_->Bind(wxEVT_LEFT_DOWN, &DialogProfiles::OnListLeftDown, this);
  list_->Bind(wxEVT_LEFT_DCLICK, &DialogProfiles::OnListLeftDown, this);
  other_button_->Bind(wxEVT_BUTTON, &DialogProfiles::OnOtherFile, this);
}

DialogProfiles::~DialogProfiles() {
  search_timer_.Stop();
  Unbind(wxEVT_CHAR_HOOK, &DialogProfiles::OnCharHook, this);
  Unbind(wxEVT_TIMER, &DialogProfiles::OnSearchTimer, this, search_timer_.GetId());
  list_->Unbind(wxEVT_LISTBOX, &DialogProfiles::OnListBox, this);
  list_->Unbind(wxEVT_LISTBOX_DCLICK, &DialogProfiles::OnListBoxDClick, this);
  list_->Unbind(wxEVT_CHAR, &DialogProfiles::OnListChar, this);
  list_->Unbind(wxEVT_KEY_DOWN, &DialogProfiles::OnListKeyDown, this);
  list_->Unbind(wxEVT_LEFT_DOWN, &DialogProfiles::OnListLeftDown, this);
  list_->Unbind(wxEVT_LEFT_DCLICK, &DialogProfiles::OnListLeftDown, this);
  other_button_->Unbind(wxEVT_BUTTON, &DialogProfiles::OnOtherFile, this);
}

wxString DialogProfiles::ChosenPath() const {
  if (!other_path_.empty()) return other_path_;
  if (chosen_index_ >= 0 && chosen_index_ < static_cast<int>(entries_.size())) {
    return entries_[static_cast<size_t>(chosen_index_)].path;
  }
  return wxString();
}

void DialogProfiles::OnListBox(wxCommandEvent& event) {
  // Only a selection the user's click or key made: GTK's list selects its
  // first entry by itself when it gets the focus with none selected.
  if (choosing_) chosen_index_ = list_->GetSelection();
  event.Skip();
}

void DialogProfiles::OnListLeftDown(wxMouseEvent& event) {
  // A press on an entry chooses it, the one selected already too (no
  // selection event follows then); a press beside the entries chooses
  // nothing.
  choosing_ = list_->HitTest(event.GetPosition()) != wxNOT_FOUND;
  if (choosing_) chosen_index_ = list_->GetSelection();
  event.Skip();
}

void DialogProfiles::OnListKeyDown(wxKeyEvent& event) {
  // A key that moves through the list chooses the entry it lands on: the
  // one selected now, or the next one through the selection event that
  // follows.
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
      choosing_ = true;
      chosen_index_ = list_->GetSelection();
      break;
    default:
      choosing_ = false;
      break;
  }
  event.Skip();
}

void DialogProfiles::OnCharHook(wxKeyEvent& event) {
  // Enter and keypad Enter in the list confirm as "Ok" does, before the
  // list sees the key (GTK's list would take it for a double-click). On the
  // buttons, Enter presses the button as usual.
  const int key = event.GetKeyCode();
  const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
  if (enter && FindFocus() == list_ &&
      (event.GetModifiers() & (wxMOD_CONTROL | wxMOD_ALT | wxMOD_META)) == 0) {
    Confirm();
    return;  // not skipped: the list must not act on it as well
  }
  event.Skip();
}

void DialogProfiles::OnListBoxDClick(wxCommandEvent& event) {
  Confirm();
  event.Skip();
}

void DialogProfiles::OnListChar(wxKeyEvent& event) {
  if ((event.GetModifiers() & (wxMOD_CONTROL | wxMOD_ALT | wxMOD_META)) != 0) {
    event.Skip();  // shortcuts work as usual
    return;
  }
  const int64_t now_ms = wxGetLocalTimeMillis().GetValue();
  if (event.GetKeyCode() == WXK_BACK) {
    if (search_.Text().empty()) {
      event.Skip();
      return;
    }
    const wxString& text = search_.RemoveLastKey(now_ms);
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
  Search(search_.AddKey(wxUniChar(key), now_ms));
  // Not skipped: the list's own handling of the key must not run.
}

void DialogProfiles::Search(const wxString& text) {
  SetTitle(text);
  search_timer_.StartOnce(static_cast<int>(TypeToFind::kResetMs));
  const int found = FindEntryContaining(list_->GetStrings(), text, list_->GetSelection());
  if (found >= 0) {
    list_->SetSelection(found);
    list_->EnsureVisible(found);
    chosen_index_ = found;  // the user's choice, as a click on it would be
  }
}

void DialogProfiles::OnSearchTimer(wxTimerEvent&) { EndSearch(); }

void DialogProfiles::EndSearch() {
  search_timer_.Stop();
  search_.Reset();
  SetTitle(kImportTitle);
}

void DialogProfiles::Confirm() {
  // As pressing "Ok". Which entry counts is decided by the user's own
  // clicks and keys before it, not by the selection.
  EndSearch();
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  ok.SetEventObject(ok_button_);
  ok_button_->GetEventHandler()->ProcessEvent(ok);
}

void DialogProfiles::OnOtherFile(wxCommandEvent&) {
  EndSearch();
  wxString path = other_folder_;
  if (!AskProfileFileDialog(this, path) || path.empty()) return;
  other_path_ = path;
  Confirm();
}
