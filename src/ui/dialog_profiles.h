// The profile chooser of "Import Profile…": the MIDI profiles found in
// QLC+'s folders, each as "Manufacturer Model", and "Other file…" for a
// profile elsewhere.
//
// It follows the action chooser's rules. Only the user's own choice counts:
// a click or double-click on an entry, an arrow or page key, or a typed
// search that found an entry; nothing starts chosen. Enter or keypad Enter
// in the list, or a double-click on an entry, ends the dialog as "Ok" does
// ("Ok" is the default button); with no choice made, nothing is chosen and
// nothing is imported. Typing finds an entry (TypeToFind; the search text
// shows in the title while it is in use), Backspace takes back the last key
// typed.
//
// "Other file…" opens a file dialog for "*.qxi"; a file chosen there is the
// choice, and the chooser ends as "Ok" does. The file is read by the caller,
// which refuses it with its reason when it does not read or is not for MIDI.
#pragma once

#include "file/input_profile_list.h"
#include "session/type_to_find.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>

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

 private:
  friend struct ProfileDialogsTestAccess;

  void OnCharHook(wxKeyEvent& event);
  void OnListBox(wxCommandEvent& event);
  void OnListBoxDClick(wxCommandEvent& event);
  void OnListChar(wxKeyEvent& event);
  void OnListKeyDown(wxKeyEvent& event);
  void OnListLeftDown(wxMouseEvent& event);
  void OnOtherFile(wxCommandEvent& event);
  void OnSearchTimer(wxTimerEvent& event);
  // Ends the dialog as "Ok" does.
  void Confirm();
  void EndSearch();
  // Shows text in the title and selects the entry it finds.
  void Search(const wxString& text);

  const std::vector<ProfileEntry> entries_;
  const wxString other_folder_;
  int chosen_index_ = -1;  // the entry the user chose; -1 for none
  // Set by the user's click on an entry or key that moves through the
  // list: the selection that follows is the user's choice.
  bool choosing_ = false;
  wxString other_path_;    // the file "Other file…" gave
  TypeToFind search_;
  wxTimer search_timer_;  // ends the search text after a pause

  wxStaticText* hint_;
  wxListBox* list_;
  wxButton* other_button_;
  wxButton* ok_button_;
  wxButton* cancel_button_;
};
