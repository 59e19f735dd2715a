// The action chooser: lists the actions that fit the edited row's kind,
// with its current action preselected, and reports the entry the user
// picked. It keeps a copy of the row as it was when the dialog opened, never
// a reference into the table: learning may change the table while the
// dialog is open.
//
// Only the user's own choice counts: a click or double-click on an entry
// (the preselected one too), an arrow or page key, or a typed search that
// found an entry. Enter or keypad Enter in the list, or a double-click on an
// entry, ends the dialog as "Ok" does ("Ok" is the default button); with no
// choice made, nothing is chosen, whatever entry is preselected.
//
// Its title names the row it sets ("Action for 9/36"), or the bank of rows
// it sets when given one ("Actions for 6 rows from 2/12"). From the keyboard:
// typing finds an entry (TypeToFind; the search text shows in the title
// after the row's name while it is in use), Backspace takes back the last
// key typed. A text that finds nothing chooses nothing: no entry shows
// selected, the title says so, and "Ok" and Enter leave the dialog open
// until the text is mended (Backspace), an entry is chosen by a click or a
// key that moves, or the dialog is called off.
#pragma once

#include "model/action_catalogue.h"
#include "model/mapping_table.h"
#include "session/type_to_find.h"
#include "ui/dialog_actions_base.h"

#include <wx/timer.h>

#include <cstdint>

struct GuiTestAccess;

class DialogActions : public DialogActionsBase {
 public:
  // bank_title, when given, names the bank of rows the choice goes to; the
  // list is slot's.
  DialogActions(wxWindow* parent, const ActionCatalogue& catalogue, const MappingSlot& slot,
                const wxString& bank_title = wxString());
  ~DialogActions() override;

  // Index in the shown list of the entry the user selected; -1 when the
  // user selected nothing (the preselection does not count).
  int32_t ChosenIndex() const { return chosen_index; }
  // The kind whose list is shown.
  ControlKind ListedKind() const { return slot.kind; }
  // The title when no search text is in use: "Action for 9/36".
  static wxString RowTitle(const MappingSlot& slot);
  // Whether the search text in use finds nothing.
  bool SearchMissed() const { return search.Missed(); }

 protected:
  void OnInitDialog(wxInitDialogEvent& event) override;
  void OnListBox(wxCommandEvent& event) override;
  void OnCharHook(wxKeyEvent& event) override;
  void OnListBoxDClick(wxCommandEvent& event) override;
  void OnListChar(wxKeyEvent& event) override;
  void OnListKeyDown(wxKeyEvent& event) override;
  void OnListLeftDown(wxMouseEvent& event) override;
  void OnOkButton(wxCommandEvent& event) override;

 private:
  friend struct GuiTestAccess;

  // The search text has run out: the title names the row again, unless
  // the text found nothing.
  void OnSearchTimer(wxTimerEvent& event);
  // Ends the dialog as "Ok" does.
  void Confirm();
  void EndSearch();
  // Looks the search text up, selects and chooses the entry it finds (none
  // when it finds nothing), and shows the text in the title.
  void Search();
  // The title with no search text in use: the bank's, else the row's.
  wxString BaseTitle() const { return bank_title.empty() ? RowTitle(slot) : bank_title; }

  int32_t chosen_index = -1;
  const ActionCatalogue& catalogue;  // the main window's lists, only read
  const MappingSlot slot;            // the edited row as the dialog opened
  const wxString bank_title;         // empty for one row
  TypeToFind search;
  // Where a search starts when the list shows no selection: the entry the
  // last search found, or the preselected one.
  int search_from = 0;
  wxTimer search_timer;  // ends the search text after a pause
};
