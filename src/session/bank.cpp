/*
 * Deals a chosen action and its successors out to the selected rows of one kind, then words what
 * was left out. BindBank leaves the table alone and returns changed copies with their indexes, for
 * the caller to store; BankBindingNote reads only the counts and series in that result.
 */
#include "session/bank.h"

#include "session/utf8_text.h"

namespace {

wxString Count(int n, const char* one, const char* many) {
  return wxString::Format("%d %s", n, n == 1 ? one : many);
}

}  // namespace

BankBinding BindBank(const MappingTable& table, const std::vector<int>& selected, ControlKind kind,
                     const std::string& chosen) {
  BankBinding out;
  out.series = SeriesOf(chosen);
  std::string action = chosen;
  for (int index : selected) {
    if (!table.IsRow(index)) continue;
    const MappingSlot& row = table[index];
    if (row.kind != kind) {
      if (row.kind == ControlKind::Encoder) {
        ++out.encoders;
      } else {
        ++out.other_kind;
      }
      continue;
    }
    // An empty action means the series has run out. Starting at its second-last action with four
    // matching rows, two are bound and two kept.
    if (action.empty()) {
      ++out.kept;
      continue;
    }
    ++out.bound;
    MappingSlot changed = row;
    SetRowAction(changed, action);
    changed.bound = true;
    out.last = action;
    // A row that already held the action still counts as bound, but is listed only if it was
    // unbound before.
    if (changed.action != row.action || changed.playback_number != row.playback_number || !row.bound) {
      out.rows.emplace_back(index, changed);
    }
    // An action of no series goes to every row as it is.
    if (!out.series.name.empty()) action = NextInSeries(action);
  }
  return out;
}

wxString BankBindingNote(const BankBinding& binding, ControlKind kind) {
  wxString note;
  if (binding.kept > 0) {
    note = wxString::Format("%s ends at %s: %s", Wx(binding.series.name), Wx(binding.series.last),
                            Count(binding.kept, "row kept its action", "rows kept their action"));
  }
  wxString left;
  if (binding.other_kind > 0) {
    left = kind == ControlKind::Fader ? Count(binding.other_kind, "button", "buttons")
                                      : Count(binding.other_kind, "fader", "faders");
  }
  if (binding.encoders > 0) {
    if (!left.empty()) left += " and ";
    left += Count(binding.encoders, "encoder", "encoders");
  }
  if (!left.empty()) {
    if (!note.empty()) note += "; ";
    note += left + " not changed";
  }
  // For faders with 1 button and 3 encoders also selected, this ends in "1 button and 3 encoders
  // not changed"; it is empty when no row was left out.
  return note;
}
