// The edits of encoders: an encoder is up to two rows of one control (its
// channel, number and mode Encoder), its up row and its down row. Learning
// and "Simulate Key" give a control both, up row first; binding one row to
// an action that has an opposite binds the other to the opposite in the
// same step; "Make Encoder" and "Make Fader" turn a fader row into a pair
// and back. Each is worked out here as the step that does it, on the table
// as it is; the editing session applies it. Needs no display.
#pragma once

#include "model/action_catalogue.h"
#include "model/edit_history.h"
#include "model/mapping_table.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

// The other row of the encoder row at index: the first row of its control
// in the other direction; -1 for none (a control that acts one way only,
// or a row that is no encoder's).
int PartnerOf(const MappingTable& table, int index);

// Adding an encoder's pair for a control that has no encoder row.
struct EncoderPairPlan {
  EditStep step;  // kind Add; empty when the pair does not fit
  // A fader row of the control learned in this run, taken out in the step.
  bool was_fader = false;
  int up_index = -1;  // where the up row is once the step is applied
};
// The pair of channel/note, the up row then the down row, each where the
// order puts it. With replace_learned_fader, a fader row of the control
// that was learned in this run goes in the same step. No step when the
// table has no room for both rows.
EncoderPairPlan PlanEncoderPair(const MappingTable& table, int32_t channel, int32_t note,
                                bool replace_learned_fader);

// The partner's change when the encoder row at index becomes changed: the
// opposite of changed's action, bound, when the action has one and the row
// has a partner. False, with nothing appended, otherwise.
bool AppendOpposite(const MappingTable& table, int index, const MappingSlot& changed,
                    std::vector<RowChange>& rows);

// A bank of encoder rows: of the selected rows, those of the cursor row's
// direction take the chosen action and the series after it, in table
// order; each one's partner gets the opposite, where the action has one.
struct EncoderBank {
  std::vector<RowChange> rows;  // the changes, in place
  int bound = 0;                // rows of the cursor's direction given an action
  int opposites = 0;            // partners given the opposite
  std::string last;             // the last action given along the series
};
EncoderBank BindEncoderBank(const MappingTable& table, const std::vector<int>& selected, bool up,
                            const std::string& chosen);

// "Make Encoder": the fader row at index becomes its control's pair, as one
// step. Refused (an empty step, with why) for a row that is no fader, for a
// control that has an encoder row already, and on a full table.
struct MakeStep {
  EditStep step;
  wxString refusal;  // the status bar's words when step is empty
  int selected = -1;  // the row to select once it is applied
};
MakeStep PlanMakeEncoder(const MappingTable& table, int index);
// "Make Fader": the encoder row at index and its partner become one fader
// row of the control, as one step.
MakeStep PlanMakeFader(const MappingTable& table, int index);

// The status bar's words for a row and its partner bound together:
// "2/10 ↑ BUTTON_NEXTMASTER, 2/10 ↓ BUTTON_PREVMASTER".
wxString EncoderBindingText(const MappingSlot& row, const MappingSlot& partner);

// How many controls the unbound rows at rows hold encoder rows of: an
// encoder's two rows count once.
int UnboundEncoders(const MappingTable& table, const std::vector<int>& rows);
