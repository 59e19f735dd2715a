// Binding a bank of rows in one step: the action chosen goes to the first
// selected row of the listed kind, and each next one of that kind gets the
// next action of the series. Needs no display.
#pragma once

#include "model/action_catalogue.h"
#include "model/mapping_table.h"

#include <wx/string.h>

#include <cstdint>
#include <utility>
#include <vector>

struct BankBinding {
  // The rows that change, in table order: index and the row as it becomes
  // (bound, also when its action stays).
  std::vector<std::pair<int, MappingSlot>> rows;
  int bound = 0;       // selected rows of the kind given an action (changed or not)
  int other_kind = 0;  // selected rows of the other kind, left as they are
  int encoders = 0;    // selected encoder rows, left as they are
  int kept = 0;        // rows of the kind past the end of the series, kept their action
  ActionSeries series;  // the chosen action's series; empty name for none
  std::string last;     // the last action given to a row; empty for none
};

// What binding chosen to the rows at selected (used rows, in table order)
// of kind does. An action with no number goes to every row of the kind.
BankBinding BindBank(const MappingTable& table, const std::vector<int>& selected, ControlKind kind,
                     const std::string& chosen);

// The status bar's words for what was left alone, such as
// "BUTTON_EXECUTOR_LINE ends at 16: 2 rows kept their action" or "3 faders
// and 1 encoder not changed"; empty when every row was bound.
wxString BankBindingNote(const BankBinding& binding, ControlKind kind);
