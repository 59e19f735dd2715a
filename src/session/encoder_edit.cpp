/*
 * Works out the edits that add, bind and convert encoders, without touching the session's table.
 * An encoder is up to two rows of one channel and note, told apart by up_only. The planners that
 * add or remove rows try each change on a copy of the table and record it in a step, which the
 * session then submits. A change's index is valid only once the changes before it are applied, so
 * the order within a step must be kept. A planner that can't place every row returns an empty
 * step, never part of one.
 */
#include "session/encoder_edit.h"

#include "session/bank.h"
#include "session/utf8_text.h"

#include <algorithm>

namespace {

wxString Arrow(bool up) { return wxString::FromUTF8(up ? "\xE2\x86\x91" : "\xE2\x86\x93"); }

// Whether the control has an encoder row.
bool HasEncoder(const MappingTable& table, int32_t channel, int32_t note) {
  return table.FindSlot(channel, note, MessageMode::Encoder) >= 0;
}

}  // namespace

// Looks the row up again with only its direction turned round. The result is -1 when the index is
// no row, the row is no encoder or the other direction is missing.
int PartnerOf(const MappingTable& table, int index) {
  if (!table.IsRow(index)) return -1;
  const MappingSlot& row = table[index];
  if (row.kind != ControlKind::Encoder) return -1;
  MappingSlot other = row;
  other.up_only = !row.up_only;
  return table.FindRow(other);
}

// Suppose a learned fader stands at 4 and the new rows belong there: the step erases 4, inserts up
// at 4 and down at 5, and up_index is 4.
EncoderPairPlan PlanEncoderPair(const MappingTable& table, int32_t channel, int32_t note,
                                bool replace_learned_fader) {
  EncoderPairPlan plan;
  MappingTable after = table;
  EditStep& step = plan.step;
  step.kind = EditStep::Add;
  if (replace_learned_fader) {
    const int fader = after.FindSlot(channel, note, MessageMode::Fader);
    // A fader that was not learned stays, and the pair is added beside it.
    if (fader >= 0 && after[fader].kind == ControlKind::Fader && after[fader].learned) {
      // Recorded before the erasure, while the copy still holds the row that Undo must bring back.
      step.rows.push_back(RowChange{fader, after[fader], MappingSlot{}});
      after.EraseSlot(fader);
      plan.was_fader = true;
    }
  }
  for (bool up : {true, false}) {
    const MappingSlot row = NewEncoderRow(channel, note, up);
    const int index = after.PlaceOf(row);
    if (index < 0 || !after.InsertSlot(index, row)) {
      // The whole plan is dropped, including a fader's erasure and was_fader, so a control never
      // ends up with half a pair or with nothing.
      plan = EncoderPairPlan{};
      return plan;
    }
    step.rows.push_back(RowChange{index, MappingSlot{}, row});
    if (up) plan.up_index = index;
  }
  // The down row goes in after the up row of the same key: the up row stays.
  return plan;
}

// Here "changed" is the row at index as it will be, while the partner is read from the table. When
// it returns false, nothing was appended.
bool AppendOpposite(const MappingTable& table, int index, const MappingSlot& changed,
                    std::vector<RowChange>& rows) {
  if (changed.kind != ControlKind::Encoder) return false;
  const std::string opposite = OppositeAction(changed.action);
  const int partner = PartnerOf(table, index);
  if (opposite.empty() || partner < 0) return false;
  MappingSlot bound = table[partner];
  SetRowAction(bound, opposite);
  bound.bound = true;
  rows.push_back(RowChange{partner, table[partner], bound});
  return true;
}

// Two passes: the rows of one direction take their actions along the series, then each gives its
// partner the opposite.
EncoderBank BindEncoderBank(const MappingTable& table, const std::vector<int>& selected, bool up,
                            const std::string& chosen) {
  EncoderBank bank;
  std::vector<int> along;
  for (int index : selected) {
    // If both rows of a control are selected, the one of the other direction is left out here;
    // otherwise it would use up a series action and then be overwritten by its opposite.
    if (table.IsRow(index) &&
        table[index].kind == ControlKind::Encoder && table[index].up_only == up) {
      along.push_back(index);
    }
  }
  const BankBinding binding = BindBank(table, along, ControlKind::Encoder, chosen);
  bank.bound = binding.bound;
  bank.last = binding.last;
  // Every row along the series, changed or not, gives its partner the
  // opposite of what it holds now.
  MappingTable after = table;
  for (const auto& [index, row] : binding.rows) {
    bank.rows.push_back(RowChange{index, table[index], row});
    // The opposites must follow from the new actions, so the second pass reads this copy and not
    // the table.
    after[index] = row;
  }
  for (int index : along) {
    std::vector<RowChange> partner;
    if (!AppendOpposite(after, index, after[index], partner)) continue;
    const RowChange& change = partner.front();
    // Counted before the check below: of three partners, one already bound to its opposite, three
    // are reported but only two are changed.
    ++bank.opposites;
    if (change.before.action == change.after.action && change.before.bound) continue;
    bank.rows.push_back(change);
  }
  return bank;
}

MakeStep PlanMakeEncoder(const MappingTable& table, int index) {
  MakeStep make;
  if (!table.IsRow(index) ||
      table[index].kind != ControlKind::Fader) {
    make.refusal = "Make Encoder: the row is no fader";
    return make;
  }
  const MappingSlot& fader = table[index];
  if (HasEncoder(table, fader.channel, fader.note)) {
    make.refusal = wxString::Format("Make Encoder: %s is an encoder already",
                                    Wx(FormatChannelNote(fader.channel, fader.note)));
    return make;
  }
  // One row goes and two come, so one free place is needed: a table one short of its capacity ends
  // exactly full.
  if (table.UsedCount() >= MappingTable::kCapacity) {
    make.refusal = wxString::Format("Table full (%d rows): %s not made an encoder", MappingTable::kCapacity,
                                    Wx(FormatChannelNote(fader.channel, fader.note)));
    return make;
  }
  MappingTable after = table;
  make.step.kind = EditStep::MakeEncoder;
  make.step.rows.push_back(RowChange{index, fader, MappingSlot{}});
  after.EraseSlot(index);
  for (bool up : {true, false}) {
    MappingSlot row = NewEncoderRow(fader.channel, fader.note, up);
    // The pair keeps the fader's name; its action is not carried over.
    row.name = fader.name;
    const int at = after.PlaceOf(row);
    if (at < 0 || !after.InsertSlot(at, row)) return MakeStep{};
    make.step.rows.push_back(RowChange{at, MappingSlot{}, row});
    if (up) make.selected = at;
  }
  return make;
}

// Either row of the pair may be given; both are removed and one fader takes their place.
MakeStep PlanMakeFader(const MappingTable& table, int index) {
  MakeStep make;
  if (!table.IsRow(index) ||
      table[index].kind != ControlKind::Encoder) {
    make.refusal = "Make Fader: the row is no encoder";
    return make;
  }
  const MappingSlot& row = table[index];
  MappingTable after = table;
  make.step.kind = EditStep::MakeFader;
  // The later row first, so that the earlier one's index stays its own.
  const int partner = PartnerOf(table, index);
  // With rows 6 and 7, 7 is erased first and 6 is still right. Without a partner the minimum is
  // -1, which the loop skips.
  for (int at : {std::max(index, partner), std::min(index, partner)}) {
    if (at < 0) continue;
    make.step.rows.push_back(RowChange{at, after[at], MappingSlot{}});
    after.EraseSlot(at);
  }
  MappingSlot fader = NewControlRow(row.channel, row.note, MessageMode::Fader);
  fader.name = row.name;
  const int at = after.PlaceOf(fader);
  if (at < 0 || !after.InsertSlot(at, fader)) return MakeStep{};
  make.step.rows.push_back(RowChange{at, MappingSlot{}, fader});
  make.selected = at;
  return make;
}

// The up action comes first whichever row is passed as "row". The two must be opposite directions
// of one control, since only row's direction is looked at.
wxString EncoderBindingText(const MappingSlot& row, const MappingSlot& partner) {
  const MappingSlot& up = row.up_only ? row : partner;
  const MappingSlot& down = row.up_only ? partner : row;
  const wxString control = Wx(FormatChannelNote(row.channel, row.note));
  return control + " " + Arrow(true) + " " + Wx(up.action) + ", " + control + " " + Arrow(false) + " " +
         Wx(down.action);
}


// Counts controls, not rows: both rows of one encoder and a single row of another give 2. Whether
// a row is bound is not tested here, so the caller must pass unbound rows only.
int UnboundEncoders(const MappingTable& table, const std::vector<int>& rows) {
  int count = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const MappingSlot& row = table[rows[i]];
    if (row.kind != ControlKind::Encoder) continue;
    // The rows come in table order: a control's rows stand together.
    const bool same_as_before = i > 0 && table[rows[i - 1]].kind == ControlKind::Encoder &&
                                table[rows[i - 1]].channel == row.channel && table[rows[i - 1]].note == row.note &&
                                table[rows[i - 1]].mode == row.mode;
    if (!same_as_before) ++count;
  }
  return count;
}
