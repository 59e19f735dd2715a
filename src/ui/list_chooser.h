// The rules of a chooser's list, which the action chooser and the profile
// chooser share.
//
// Only the user's own choice counts: a click or double-click on an entry,
// an arrow or page key, or a typed search that found an entry. A selection
// the list makes by itself (an entry preselected for the user to see,
// GTK's first entry when the list gets the focus) chooses nothing. Enter or
// keypad Enter in the list, or a double-click on an entry, ends the dialog
// as "Ok" does; with no choice made, nothing is chosen.
//
// Typing finds an entry (TypeToFind; the search text shows in the title
// while it is in use), Backspace takes back the last key typed. A text that
// finds nothing chooses nothing: no entry shows selected, the title says
// so, and "Ok" and Enter leave the dialog open until the text is mended
// (Backspace), an entry is chosen by a click or a key that moves, or the
// dialog is called off.
#pragma once

#include "session/type_to_find.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/timer.h>

#include <functional>

class ListChooser {
 public:
  // The dialog's title for a search text (empty: none in use) that found
  // something or, when missed, nothing.
  using TitleFor = std::function<wxString(const wxString& search, bool missed)>;

  // Binds itself to list, ok and the dialog, whose handlers these are
  // until it is destroyed; destroy it before them.
  ListChooser(wxDialog& dialog, wxListBox& list, wxButton& ok, TitleFor title);
  ~ListChooser();
  ListChooser(const ListChooser&) = delete;
  ListChooser& operator=(const ListChooser&) = delete;

  // The entry the user chose; -1 for none.
  int Chosen() const { return chosen_; }
  // Whether the search text in use finds nothing.
  bool SearchMissed() const { return search_.Missed(); }
  // Where a search starts while the list shows no selection: the entry the
  // list was given preselected.
  void SetSearchStart(int index) { search_from_ = index; }
  // Ends the dialog as "Ok" does.
  void Confirm();
  void EndSearch();

 private:
  void OnCharHook(wxKeyEvent& event);
  void OnListBox(wxCommandEvent& event);
  void OnListBoxDClick(wxCommandEvent& event);
  void OnListChar(wxKeyEvent& event);
  void OnListKeyDown(wxKeyEvent& event);
  void OnListLeftDown(wxMouseEvent& event);
  void OnOkButton(wxCommandEvent& event);
  void OnSearchTimer(wxTimerEvent& event);
  // Looks the search text up, selects and chooses the entry it finds (none
  // when it finds nothing), and shows the text in the title.
  void Search();

  wxDialog& dialog_;
  wxListBox& list_;
  wxButton& ok_;
  const TitleFor title_;
  int chosen_ = -1;
  // Set by the user's click on an entry or key that moves through the
  // list: the selection that follows is the user's choice.
  bool choosing_ = false;
  TypeToFind search_;
  int search_from_ = 0;
  wxTimer search_timer_;  // ends the search text after a pause
};
