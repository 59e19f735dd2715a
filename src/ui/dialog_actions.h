// The action chooser: lists the actions that fit the edited row's kind,
// with its current action preselected, and reports the entry the user
// picked. It keeps a copy of the row as it was when the dialog opened, never
// a reference into the table: learning may change the table while the
// dialog is open.
//
// Its list follows ListChooser's rules: only the user's own choice counts
// (a click on the preselected entry too, but not the preselection itself),
// Enter or a double-click ends the dialog as "Ok" does, typing finds an
// entry, and a text that finds nothing chooses nothing.
//
// Its title names the row it sets ("Action for 9/36"), or the bank of rows
// it sets when given one ("6 faders from 2/12"), with the search
// text after it while one is in use.
#pragma once

#include "model/action_catalogue.h"
#include "model/mapping_table.h"
#include "ui/dialog_actions_base.h"
#include "ui/list_chooser.h"

#include <cstdint>

struct GuiTestAccess;

class DialogActions : public DialogActionsBase {
 public:
  // bank_title, when given, names the bank of rows the choice goes to; the
  // list is slot's.
  DialogActions(wxWindow* parent, const ActionCatalogue& catalogue, const MappingSlot& slot,
                const wxString& bank_title = wxString());

  // Index in the shown list of the entry the user selected; -1 when the
  // user selected nothing (the preselection does not count).
  int32_t ChosenIndex() const { return chooser.Chosen(); }
  // With nothing chosen: the entry preselected when it still shows
  // selected, else -1.
  int32_t ShownPreselection() const;
  // The kind whose list is shown.
  ControlKind ListedKind() const { return slot.kind; }
  // The title when no search text is in use: "Action for 9/36".
  static wxString RowTitle(const MappingSlot& slot);
  // Whether the search text in use finds nothing.
  bool SearchMissed() const { return chooser.SearchMissed(); }

 protected:
  void OnInitDialog(wxInitDialogEvent& event) override;

 private:
  friend struct GuiTestAccess;

  // The title with no search text in use: the bank's, else the row's.
  wxString BaseTitle() const { return bank_title.empty() ? RowTitle(slot) : bank_title; }

  const ActionCatalogue& catalogue;  // the main window's lists, only read
  const MappingSlot slot;            // the edited row as the dialog opened
  const wxString bank_title;         // empty for one row
  ListChooser chooser;               // the list's rules
  int preselected = -1;              // the entry the list opened with
};
