// Rows that a console would read as one thing done twice, or one control
// bound twice: the marks the grid, the status bar, the question before a
// save and the printed sheet show. Derived from the table alone, each time
// it is asked; 500 rows take microseconds.
#pragma once

#include "model/mapping_table.h"

#include <string>
#include <string_view>
#include <vector>

// A control's name in the Control column and the sheet: what the console
// answers to, as it reads the file. "Note 41" for press/release and
// note-value buttons, "CC 104" for change-note and change-mode buttons,
// faders and encoders, an encoder's direction after it ("CC 10 ↑", "CC 10
// ↓"); a name a profile gave comes first ("Knob A1 · CC 13").
std::string ControlText(const MappingSlot& slot);
// The same without the name: "Note 41", "CC 104", "CC 10 ↑".
std::string ControlNumberText(const MappingSlot& slot);
// Whether a row answers to note messages (and so has a note name).
bool AnswersToNotes(const MappingSlot& slot);

// Whether an action names one playback or executor by its number
// ("BUTTON_GO 1", "FADER_PLAYBACK_3", "BUTTON_EXECUTOR_01_06"): on two
// rows, one of them is almost always a slip. Unnumbered actions
// (BUTTON_CLEAR, FADER_MASTER, BUTTON_PAGEUP) are often wanted twice.
bool IsNumberedAction(std::string_view action);

struct DoubleGroup {
  enum class Why {
    Action,   // one numbered action on several rows
    Control,  // several rows for one control (channel, number, mode; for
              // encoders the direction too)
  };
  Why why = Why::Action;
  std::string action;     // the action, for Why::Action
  std::vector<int> rows;  // slot indices, ascending; two or more
};

// Every doubled action and control of the table's used rows. Rows never
// bound are left out: their action is only a default. Groups come in the
// order of their first row.
class Doubles {
 public:
  static Doubles Find(const MappingTable& table);

  const std::vector<DoubleGroup>& Groups() const { return groups_; }
  bool Empty() const { return groups_.empty(); }
  // Whether a row is in any group.
  bool IsDoubled(int row) const;
  // The other rows that share the row's action or control, ascending,
  // without the row itself; empty for a row in no group.
  std::vector<int> OthersOf(int row) const;
  // The number of doubled actions and controls (groups).
  int Count() const { return static_cast<int>(groups_.size()); }

 private:
  std::vector<DoubleGroup> groups_;
  // For each slot, a bit per group kind (1 action, 2 control); 0 for none.
  std::vector<unsigned char> marks_;
};
