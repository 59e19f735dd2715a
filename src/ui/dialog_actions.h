// The action chooser: lists the actions that fit the edited row's kind,
// with its current action preselected, and reports the entry the user
// picked. It keeps a copy of the row as it was when the dialog opened, never
// a reference into the table: learning may change the table while the
// dialog is open.
//
// From the keyboard: typing finds an entry (TypeToFind; the search text
// shows in the title while it is in use), Enter confirms the entry selected.
#pragma once

#include "model/action_catalogue.h"
#include "model/mapping_table.h"
#include "ui/dialog_actions_base.h"
#include "ui/type_to_find.h"

#include <wx/timer.h>

#include <cstdint>

struct GuiTestAccess;

class DialogActions : public DialogActionsBase {
 public:
  DialogActions(wxWindow* parent, const ActionCatalogue& catalogue, const MappingSlot& slot);
  ~DialogActions() override;

  // Index in the shown list of the entry the user selected; -1 when the
  // user selected nothing (the preselection does not count).
  int32_t ChosenIndex() const { return chosen_index; }
  // The kind whose list is shown.
  int32_t ListedKind() const { return slot.kind; }

 protected:
  void OnInitDialog(wxInitDialogEvent& event) override;
  void OnListBox(wxCommandEvent& event) override;
  void OnListBoxDClick(wxCommandEvent& event) override;
  void OnListChar(wxKeyEvent& event) override;

 private:
  friend struct GuiTestAccess;

  // The search text has run out: the title is empty again.
  void OnSearchTimer(wxTimerEvent& event);
  void EndSearch();

  int32_t chosen_index = -1;
  const ActionCatalogue& catalogue;  // the main window's lists, only read
  const MappingSlot slot;            // the edited row as the dialog opened
  TypeToFind search;
  wxTimer search_timer;  // ends the search text after a pause
};
