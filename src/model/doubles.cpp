/*
 * Groups a table's used rows by action and by control in one pass, and keeps the groups that hold
 * at least two rows. Find does all the work; IsDoubled and OthersOf only read its result, so their
 * row numbers hold only while the table's rows stay where they were. The text functions look at a
 * single row and need no result of Find.
 */
#include "model/doubles.h"

#include <algorithm>
#include <map>
#include <tuple>

bool AnswersToNotes(const MappingSlot& slot) {
  return slot.kind == ControlKind::Button &&
         (slot.mode == MessageMode::PressNote || slot.mode == MessageMode::ValueNote);
}

std::string ControlNumberText(const MappingSlot& slot) {
  const std::string number = (AnswersToNotes(slot) ? "Note " : "CC ") + std::to_string(slot.note);
  if (slot.kind != ControlKind::Encoder) return number;
  // An encoder's two rows answer to one control, each in its direction.
  return number + (slot.up_only ? " \xE2\x86\x91" : " \xE2\x86\x93");
}

std::string ControlText(const MappingSlot& slot) {
  const std::string number = ControlNumberText(slot);
  if (slot.name.empty()) return number;
  return slot.name + " \xC2\xB7 " + number;
}

bool IsNumberedAction(std::string_view action) {
  return !action.empty() && action.back() >= '0' && action.back() <= '9';
}

Doubles Doubles::Find(const MappingTable& table) {
  Doubles found;
  const int used = table.UsedCount();
  found.marks_.assign(used, 0);
  // One entry per action or control seen, in the order of its first row.
  std::map<std::string, int> by_action;
  std::map<std::tuple<int32_t, int32_t, int32_t, bool>, int> by_control;
  std::vector<DoubleGroup> all;
  for (int row = 0; row < used; ++row) {
    const MappingSlot& slot = table[row];
    if (!slot.bound) continue;
    if (IsNumberedAction(slot.action)) {
      // The number stored is the place in all that push_back fills next, so it is right only
      // because a fresh entry is pushed at once. A place stays valid when all grows, where a
      // pointer might not.
      auto [it, fresh] = by_action.emplace(slot.action, static_cast<int>(all.size()));
      if (fresh) all.push_back({DoubleGroup::Why::Action, slot.action, {}});
      all[it->second].rows.push_back(row);
    }
    // False for other kinds whatever their up_only holds, so that flag never splits two buttons of
    // one key.
    const bool direction = slot.kind == ControlKind::Encoder && slot.up_only;
    const auto key = std::make_tuple(slot.channel, slot.note, static_cast<int32_t>(slot.mode), direction);
    auto [it, fresh] = by_control.emplace(key, static_cast<int>(all.size()));
    if (fresh) all.push_back({DoubleGroup::Why::Control, std::string(), {}});
    all[it->second].rows.push_back(row);
  }
  for (DoubleGroup& group : all) {
    if (group.rows.size() < 2) continue;
    // A row in groups of both kinds ends with 1 | 2 = 3.
    const unsigned char bit = group.why == DoubleGroup::Why::Action ? 1 : 2;
    for (int row : group.rows) found.marks_[row] |= bit;
    // The marks are set first, since the move takes the rows out of group.
    found.groups_.push_back(std::move(group));
  }
  std::stable_sort(found.groups_.begin(), found.groups_.end(),
                   [](const DoubleGroup& a, const DoubleGroup& b) { return a.rows.front() < b.rows.front(); });
  return found;
}

bool Doubles::IsDoubled(int row) const {
  return row >= 0 && row < static_cast<int>(marks_.size()) && marks_[row] != 0;
}

std::vector<int> Doubles::OthersOf(int row) const {
  std::vector<int> others;
  if (!IsDoubled(row)) return others;
  for (const DoubleGroup& group : groups_) {
    // The halving search needs ascending rows; Find pushes them in table order.
    if (!std::binary_search(group.rows.begin(), group.rows.end(), row)) continue;
    for (int other : group.rows) {
      if (other != row) others.push_back(other);
    }
  }
  // unique drops only neighbours, hence the sort. Rows 3 and 5 sharing both action and control
  // give 5, 5 for row 3, then a single 5.
  std::sort(others.begin(), others.end());
  others.erase(std::unique(others.begin(), others.end()), others.end());
  return others;
}
