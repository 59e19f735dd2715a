#include "model/mapping_table.h"

#include "model/action_catalogue.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

void ResetSlot(MappingSlot& slot) {
  slot.mode = MessageMode::PressNote;
  slot.channel = 0;
  slot.note = 0;
  slot.kind = ControlKind::Button;
  slot.playback_number = 0;
  slot.up_only = false;
  slot.in_use = false;
  slot.action = kDefaultButtonAction;
  slot.bound = true;
  slot.name.clear();
  slot.learned = false;
}

void SwapSlots(MappingSlot& a, MappingSlot& b) {
  std::swap(a.mode, b.mode);
  std::swap(a.channel, b.channel);
  std::swap(a.note, b.note);
  std::swap(a.kind, b.kind);
  std::swap(a.playback_number, b.playback_number);
  a.action.swap(b.action);
  std::swap(a.up_only, b.up_only);
  std::swap(a.in_use, b.in_use);
  std::swap(a.bound, b.bound);
  a.name.swap(b.name);
  std::swap(a.learned, b.learned);
}

int MappingTable::FirstFreeSlot() const {
  for (int i = 0; i < kCapacity; ++i) {
    if (!slots_[i].in_use) return i;
  }
  return -1;
}

int MappingTable::UsedCount() const {
  const int free = FirstFreeSlot();
  return free < 0 ? kCapacity : free;
}

int MappingTable::FindSlot(int32_t channel, int32_t note, MessageMode mode) const {
  const RowKey key{channel, note, mode};
  for (int i = 0; i < kCapacity; ++i) {
    const MappingSlot& s = slots_[i];
    // The used rows are in order and come first: past the key, or past
    // them, no row has it.
    if (!s.in_use || KeyLess(key, KeyOf(s))) return -1;
    if (!KeyLess(KeyOf(s), key)) return i;
  }
  return -1;
}

int MappingTable::FirstNotBefore(const MappingSlot& row, int used) const {
  int low = 0;
  int high = used;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (KeyLess(slots_[middle], row)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

int MappingTable::FindRow(const MappingSlot& row) const {
  const int first = FindSlot(row.channel, row.note, row.mode);
  if (first < 0) return -1;
  for (int i = first; i < kCapacity && slots_[i].in_use; ++i) {
    if (KeyLess(row, slots_[i])) break;
    if (SameRow(row, slots_[i])) return i;
  }
  return -1;
}

bool SameRow(const MappingSlot& a, const MappingSlot& b) {
  if (KeyLess(a, b) || KeyLess(b, a)) return false;
  const bool a_encoder = a.kind == ControlKind::Encoder;
  const bool b_encoder = b.kind == ControlKind::Encoder;
  if (!a_encoder && !b_encoder) return true;
  return a_encoder == b_encoder && a.up_only == b.up_only;
}

MappingSlot NewEncoderRow(int32_t channel, int32_t note, bool up) {
  MappingSlot slot;
  slot.channel = channel;
  slot.note = note;
  slot.mode = MessageMode::Encoder;
  slot.kind = ControlKind::Encoder;
  slot.action = up ? kDefaultEncoderUpAction : kDefaultEncoderDownAction;
  slot.up_only = up;
  slot.in_use = true;
  slot.bound = false;
  return slot;
}

void MappingTable::SortTable() {
  // The free tail needs no visiting: a free slot j never becomes the minimum
  // while a used one is left, and once only free slots remain no swap that
  // changes anything can happen. Starting from the used count is therefore
  // the same sort over all 500 slots, minus the idle work.
  int end = kCapacity;
  while (end > 0 && !slots_[end - 1].in_use) --end;
  for (int i = 0; i < end - 1; ++i) {
    int m = i;
    for (int j = i + 1; j < end; ++j) {
      if (!slots_[j].in_use) continue;
      if (!slots_[m].in_use || KeyLess(slots_[j], slots_[m])) m = j;
    }
    if (m != i) SwapSlots(slots_[i], slots_[m]);
  }
}

bool MappingTable::RemoveSlot(int index) {
  if (index < 0 || index >= kCapacity) return false;
  const bool used = slots_[index].in_use;
  ResetSlot(slots_[index]);
  SortTable();
  return used;
}

MappingSlot NewControlRow(int32_t channel, int32_t note, MessageMode mode) {
  MappingSlot slot;
  slot.channel = channel;
  slot.note = note;
  slot.mode = mode;
  if (mode == MessageMode::Fader) {
    slot.kind = ControlKind::Fader;
    SetRowAction(slot, kDefaultFaderAction);
  } else {
    slot.kind = ControlKind::Button;
    slot.action = kDefaultButtonAction;
  }
  slot.in_use = true;
  slot.bound = false;
  return slot;
}

int MappingTable::AddControl(int32_t channel, int32_t note, MessageMode mode) {
  const MappingSlot slot = NewControlRow(channel, note, mode);
  const int index = PlaceOf(slot);
  return index >= 0 && InsertSlot(index, slot) ? index : -1;
}

int MappingTable::PlaceOf(const MappingSlot& row) const {
  // The rows are in order, so this is where sorting would put it; shifting
  // the rest instead of sorting leaves equal keys of a loaded file as they
  // were.
  const int used = UsedCount();
  if (used >= kCapacity) return -1;
  int index = 0;
  while (index < used && !KeyLess(row, slots_[index])) ++index;
  return index;
}

bool MappingTable::InsertSlot(int index, const MappingSlot& slot) {
  const int used = UsedCount();
  if (used >= kCapacity || index < 0 || index > used) return false;
  // The free slot at the end moves up to index.
  for (int i = used; i > index; --i) SwapSlots(slots_[i], slots_[i - 1]);
  slots_[index] = slot;
  slots_[index].in_use = true;
  return true;
}

bool MappingTable::EraseSlot(int index) {
  const int used = UsedCount();
  if (index < 0 || index >= used) return false;
  ResetSlot(slots_[index]);
  // The freed slot moves down to the end of the used rows.
  for (int i = index; i + 1 < used; ++i) SwapSlots(slots_[i], slots_[i + 1]);
  return true;
}

void MappingTable::Clear() {
  for (MappingSlot& s : slots_) ResetSlot(s);
}

std::string FormatChannelNote(int32_t channel, int32_t note) {
  char text[32];
  std::snprintf(text, sizeof text, "%d/%02d", static_cast<int>(channel), static_cast<int>(note));
  return text;
}

std::string FormatNoteName(int32_t note) {
  static const char* const kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                         "F#", "G",  "G#", "A",  "A#", "B"};
  int index = note % 12;
  if (index < 0) index += 12;  // out-of-range notes from files stay printable
  char text[32];
  std::snprintf(text, sizeof text, "%d/%s", static_cast<int>(note / 12 - 1), kNames[index]);
  return text;
}

namespace {

// The names of the kinds and of the modes, by their numbers.
const char* const kKindNames[] = {"BUTTON", "FADER", "ENCODER"};
const char* const kModeNames[] = {"press/release", "note value", "change note",
                                  "change mode",   "fader",      "encoder"};
static_assert(sizeof kModeNames / sizeof kModeNames[0] ==
                  static_cast<size_t>(kLastMessageMode) + 1,
              "a name for every mode");

template <typename Enum, size_t N>
const char* NameOf(Enum value, const char* const (&names)[N]) {
  const auto n = static_cast<int32_t>(value);
  return n >= 0 && static_cast<size_t>(n) < N ? names[n] : nullptr;
}

}  // namespace

const char* ControlKindName(ControlKind kind) {
  const char* name = NameOf(kind, kKindNames);
  return name ? name : "DEV";
}

std::string DetectionModeName(MessageMode mode) {
  if (const char* name = NameOf(mode, kModeNames)) return name;
  return "mode " + std::to_string(static_cast<int32_t>(mode));
}
