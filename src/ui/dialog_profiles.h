// The profile chooser of "Import Profile…": the MIDI profiles found in
// QLC+'s folders, each as "Manufacturer Model", and "Other file…" for a
// profile elsewhere.
//
// Its list follows ListChooser's rules, as the action chooser's does:
// nothing starts chosen, only the user's own choice counts, Enter or a
// double-click ends the dialog as "Ok" does (with no choice made, nothing is
// imported), typing finds an entry, and a text that finds nothing chooses
// nothing. The search text shows in the title after "Import Profile".
//
// "Other file…" opens a file dialog for "*.qxi"; a file chosen there is the
// choice, and the chooser ends as "Ok" does. The file is read by the caller,
// which refuses it with its reason when it does not read or is not for MIDI.
#pragma once

#include "file/input_profile_list.h"
#include "ui/list_chooser.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <memory>

#include <vector>

struct ProfileDialogsTestAccess;

class DialogProfiles : public wxDialog {
 public:
  // entries: the list to show, as ListMidiProfiles gives it. other_folder:
  // where "Other file…" starts (the user's own profile folder, when it
  // exists).
  DialogProfiles(wxWindow* parent, std::vector<ProfileEntry> entries, const wxString& other_folder);
  ~DialogProfiles() override;

  // The file of the profile the user chose; empty when none was.
  wxString ChosenPath() const;

  // What the dialog says above an empty list: that no profile was found,
  // and in which folders it was looked for.
  static wxString NoProfileText();

 private:
  friend struct ProfileDialogsTestAccess;

  void OnOtherFile(wxCommandEvent& event);

  const std::vector<ProfileEntry> entries_;
  const wxString other_folder_;
  wxString other_path_;  // the file "Other file…" gave
  wxStaticText* hint_;
  wxListBox* list_;
  wxButton* other_button_;
  wxButton* ok_button_;
  wxButton* cancel_button_;
  std::unique_ptr<ListChooser> chooser_;  // the list's rules
};
