// The rules of the action chooser: which list a row is offered, which entry
// starts selected, what a confirmed choice does to the row, and how the
// edited row is found again after the table may have changed underneath
// the open dialog (learning keeps running while it is open).
#pragma once

#include "model/action_catalogue.h"
#include "model/mapping_table.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

// button_actions for buttons and encoders, fader_actions for faders,
// nullptr otherwise.
const std::vector<std::string>* ActionListForKind(const ActionCatalogue& catalogue, ControlKind kind);

// Entry of list equal to action ignoring letter case; 0 when there is none;
// -1 for an empty list.
int PreselectedActionIndex(const std::vector<std::string>& list, const std::string& action);

// Writes entry chosen_index of the list for listed_kind into slot, when the
// slot is still of that kind and the index is in the list. A fader also gets
// the playback number of its new action. Returns whether the slot changed:
// false also when it already held that action.
bool ApplyChosenAction(MappingSlot& slot, const ActionCatalogue& catalogue, ControlKind listed_kind,
                       int chosen_index);

// The chooser's title: the row it sets ("Action for 9/36"); while a search
// text is in use, that text after it ("Action for 9/36: go 1"), or, when
// the text finds nothing, that it does not ("Action for 9/36: no action
// holds 'go 99'").
wxString ChooserTitle(const MappingSlot& slot, const wxString& search, bool missed);
// The same after any title, such as a bank's ("6 faders from 2/12"), for
// a list of any entries ("no profile holds 'bcx'").
wxString SearchTitle(const wxString& title, const wxString& search, bool missed,
                     const wxString& entry = "action");
// The profile chooser's title: "Import Profile", and while a search text
// is in use, the text after it ("Import Profile: bcr"), or that it finds
// nothing ("Import Profile: no profile holds 'bcx'").
wxString ProfileChooserTitle(const wxString& search, bool missed);

// What identifies the row being edited while the dialog is open: its key,
// plus its kind and action to tell apart rows that share a key (a loaded
// file may hold such duplicates).
struct EditedRow {
  int32_t channel = 0;
  int32_t note = 0;
  MessageMode mode = MessageMode::PressNote;
  ControlKind kind = ControlKind::Button;
  std::string action;
  bool up_only = false;  // an encoder's direction
};

EditedRow RememberEditedRow(const MappingSlot& slot);

// Index of the row with the remembered key now; among rows sharing the key,
// the first that still has the remembered kind and action, else the first.
// -1 when no row has the key any more.
int FindEditedRow(const MappingTable& table, const EditedRow& row);
