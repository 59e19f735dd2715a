/*
 * Lets the user pick a profile from the list or from a file dialog, and gives either choice as one
 * path through ChosenPath. A list choice stays with chooser_ as a row number, which is looked up
 * in entries_; a file from the dialog is kept in other_path_ and goes first. Nothing is read or
 * checked here beyond the choice itself.
 */
#include "ui/dialog_profiles.h"

#include "file/profile_import.h"
#include "platform/platform.h"
#include "session/action_choice.h"
#include "ui/prompts.h"
#include "ui/spacer_panel.h"

#include <wx/sizer.h>

#include <utility>

DialogProfiles::DialogProfiles(wxWindow* parent, std::vector<ProfileEntry> entries,
                               const wxString& other_folder)
    : wxDialog(parent, wxID_ANY, kImportTitle, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      entries_(std::move(entries)),
      other_folder_(other_folder) {
  SetSizeHints(FromDIP(wxSize(340, 320)), wxDefaultSize);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  hint_ = new wxStaticText(this, wxID_ANY, entries_.empty() ? NoProfileText() : "MIDI profiles of QLC+:");
  sizer->Add(hint_, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(320, 300)), 0, nullptr,
                         wxLB_SINGLE);
  wxArrayString names;
  // One name per entry in the same order: ChosenPath uses the row number as the index into
  // entries_, so sorting or skipping names here would give the wrong file.
  for (const ProfileEntry& entry : entries_) names.Add(wxString::FromUTF8(entry.name));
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
  // Made after the controls because it is handed the list and the button themselves.
  chooser_ = std::make_unique<ListChooser>(*this, *list_, *ok_button_, ProfileChooserTitle);
  other_button_->Bind(wxEVT_BUTTON, &DialogProfiles::OnOtherFile, this);
}

wxString DialogProfiles::NoProfileText() {
  // The folders the list is made from, so that the user knows where QLC+'s
  // profiles, or their own, are looked for.
  wxString text = "No MIDI profile of QLC+ was found in these folders:";
  // Each folder goes on a line of its own, so two folders make a text of three lines.
  for (const std::string& folder : platform::InputProfileFolders()) text += "\n" + wxString::FromUTF8(folder);
  return text;
}

DialogProfiles::~DialogProfiles() {
  other_button_->Unbind(wxEVT_BUTTON, &DialogProfiles::OnOtherFile, this);
}

wxString DialogProfiles::ChosenPath() const {
  // A file from "Other file…" wins over a row chosen in the list earlier.
  if (!other_path_.empty()) return other_path_;
  const int chosen = chooser_->Chosen();
  // No choice is -1 and falls through to the empty path; with three entries, only 0 to 2 are
  // looked up.
  if (chosen >= 0 && chosen < static_cast<int>(entries_.size())) {
    return wxString::FromUTF8(entries_[static_cast<size_t>(chosen)].path);
  }
  return wxString();
}

void DialogProfiles::OnOtherFile(wxCommandEvent&) {
  // Done before the file dialog opens, so the search is over even when that dialog is cancelled.
  chooser_->EndSearch();
  wxString path = other_folder_;
  // path goes in as the starting folder and comes back as the file. On a cancel the chooser stays
  // open and other_path_ keeps what it had.
  if (!AskProfileFileDialog(this, path) || path.empty()) return;
  other_path_ = path;
  // The path must be stored before this, since the caller reads ChosenPath once the dialog has
  // ended.
  chooser_->Confirm();
}
