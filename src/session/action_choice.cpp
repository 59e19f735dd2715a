/*
 * Maps a control's kind to its action list, a list index to a change of the row, and a remembered
 * row back to its current index. Nothing is kept between calls: ApplyChosenAction looks the list
 * up again, so chosen_index must come from the same catalogue and kind that were shown. An index
 * from FindEditedRow holds only until the table changes again.
 */
#include "session/action_choice.h"

#include "file/profile_import.h"
#include "session/utf8_text.h"

const std::vector<std::string>* ActionListForKind(const ActionCatalogue& catalogue, ControlKind kind) {
  if (kind == ControlKind::Button) return &catalogue.button_actions;
  if (kind == ControlKind::Fader) return &catalogue.fader_actions;
  // An encoder's row, each direction, does what a button does.
  if (kind == ControlKind::Encoder) return &catalogue.button_actions;
  return nullptr;
}

namespace {

// Equal but for the case of ASCII letters (the catalogue's names are ASCII).
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded; other bytes must match exactly, whatever the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

int PreselectedActionIndex(const std::vector<std::string>& list, const std::string& action) {
  if (list.empty()) return -1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (SameIgnoringCase(list[i], action)) return static_cast<int>(i);
  }
  return 0;
}

bool ApplyChosenAction(MappingSlot& slot, const ActionCatalogue& catalogue, ControlKind listed_kind,
                       int chosen_index) {
  if (slot.kind != listed_kind) return false;
  const std::vector<std::string>* list = ActionListForKind(catalogue, listed_kind);
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (!list || chosen_index < 0 || static_cast<size_t>(chosen_index) >= list->size()) return false;
  // Copied first because SetRowAction edits slot in place. Comparing the playback number too
  // reports a row whose action text stayed the same but whose number did not.
  const std::string action = slot.action;
  const int32_t playback_number = slot.playback_number;
  SetRowAction(slot, (*list)[chosen_index]);
  return slot.action != action || slot.playback_number != playback_number;
}

wxString ChooserTitle(const MappingSlot& slot, const wxString& search, bool missed) {
  return SearchTitle("Action for " + Wx(FormatChannelNote(slot.channel, slot.note)), search, missed);
}

wxString ProfileChooserTitle(const wxString& search, bool missed) {
  return SearchTitle(kImportTitle, search, missed, "profile");
}

wxString SearchTitle(const wxString& title, const wxString& search, bool missed,
                     const wxString& entry) {
  if (search.empty()) return title;
  return title + (missed ? ": no " + entry + " holds '" + search + "'" : ": " + search);
}

EditedRow RememberEditedRow(const MappingSlot& slot) {
  return EditedRow{slot.channel, slot.note, slot.mode, slot.kind, slot.action, slot.up_only};
}

int FindEditedRow(const MappingTable& table, const EditedRow& row) {
  const int first = table.FindSlot(row.channel, row.note, row.mode);
  if (first < 0) return -1;
  // Stops at the first other key, so rows sharing a key must be adjacent. If rows 4 and 5 share it
  // and only 5 has the remembered kind, action and direction, 5 is returned; if neither has, 4.
  for (int i = first, used = table.UsedCount(); i < used; ++i) {
    const MappingSlot& slot = table[i];
    if (slot.channel != row.channel || slot.note != row.note ||
        slot.mode != row.mode) {
      break;
    }
    if (slot.kind == row.kind && slot.action == row.action && slot.up_only == row.up_only) return i;
  }
  return first;
}
