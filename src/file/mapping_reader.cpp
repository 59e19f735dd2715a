#include "file/mapping_reader.h"

#include "file/input_limit.h"
#include "file/taken_attributes.h"
#include "file/utf8.h"
#include "model/action_catalogue.h"
#include "platform/platform.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The file's UTF-8 text; empty when it is not valid UTF-8.
std::string TextFromUtf8(const char* text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t length = 0;
  while (bytes[length]) {
    const size_t n = bytes[length] < 0x80 ? 1 : Utf8SequenceLength(bytes + length);
    if (n == 0) return std::string();
    length += n;
  }
  return std::string(text, length);
}

// An attribute's text; empty when there is none or it is not UTF-8.
std::string AttributeText(const pugi::xml_attribute& a) {
  return a ? TextFromUtf8(a.as_string("")) : std::string();
}

// Where the element readers put their rows. Reading a whole document keeps
// its place between elements, so that filling 500 slots does not rescan the
// table each time; a single element looks for the first free slot afresh.
class SlotCursor {
 public:
  explicit SlotCursor(MappingTable& table) : table_(table), next_(table.FirstFreeSlot()) {}

  // The first free slot, or nullptr when the table is full. The caller
  // fills it and marks it used before asking again.
  MappingSlot* Next() {
    while (table_.IsRow(next_)) ++next_;
    if (next_ < 0 || next_ >= MappingTable::kCapacity) return nullptr;
    return &table_[next_];
  }

 private:
  MappingTable& table_;
  int next_;
};

// Whether text holds only printable ASCII, tabs and line ends, and no "&":
// then no attribute value holds a reference or a character to check, and
// DecodeTakenAttributes would find nothing to do. Looks at eight bytes at
// a time while they are all such.
bool PlainAsciiText(const char* text, size_t size) {
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  constexpr uint64_t kSpaces = 0x2020202020202020ull;
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kAmpersands = 0x2626262626262626ull;
  size_t i = 0;
  while (i < size) {
    if (size - i >= 8) {
      uint64_t word;
      std::memcpy(&word, text + i, 8);
      const uint64_t amp = word ^ kAmpersands;  // a zero byte where an '&' is
      if ((word & kHighBits) == 0 && ((word - kSpaces) & ~word & kHighBits) == 0 &&
          ((amp - kOnes) & ~amp & kHighBits) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 || c == '&' || ForbiddenInXml(c)) return false;
    ++i;
  }
  return true;
}

}  // namespace

MappingParse ParseMappingFile(const std::string& path, pugi::xml_document& doc) {
  MappingParse parse;
  doc.reset();
  // Only regular files are read: reading a FIFO or a device would block the
  // caller or read without end. The bytes go straight into memory the
  // document takes over, as with pugixml's load_file.
  const platform::FileBytes file =
      platform::ReadRegularFile(path, pugi::get_memory_allocation_function(),
                                pugi::get_memory_deallocation_function(), kMaxInputBytes);
  switch (file.status) {
    case platform::ReadStatus::Folder:
      parse.fault.reason = "Is a folder, not a file";
      return parse;
    case platform::ReadStatus::NotRegular:
      parse.fault.reason = "Not a regular file";
      return parse;
    case platform::ReadStatus::TooLarge:
      parse.fault.reason = "The file is " + LargerThanLimitText(file.size);
      return parse;
    case platform::ReadStatus::Failed:
      parse.fault.reason = file.error;
      return parse;
    case platform::ReadStatus::Ok:
      break;
  }

  // pugixml's own decoding of references is left out: DecodeTakenAttributes
  // does it, and refuses what is not valid Unicode; a file of plain ASCII
  // without references needs neither. Looked at before the parser, which
  // works in place, changes the bytes.
  const bool plain = PlainAsciiText(file.data, file.size);
  const pugi::xml_parse_result result = doc.load_buffer_inplace_own(
      file.data, file.size, pugi::parse_default & ~pugi::parse_escapes, pugi::encoding_auto);
  if (!result) {
    parse.fault.reason = result.description();
    parse.fault.offset = result.offset > 0 ? result.offset : -1;
    return parse;
  }
  if (plain) {
    parse.ok = true;
    return parse;
  }
  return DecodeTakenAttributes(doc);
}

MappingParse ParseMappingText(const std::string& text, pugi::xml_document& doc, bool rows_anywhere) {
  MappingParse parse;
  doc.reset();
  const pugi::xml_parse_result result = doc.load_buffer(
      text.data(), text.size(), pugi::parse_default & ~pugi::parse_escapes, pugi::encoding_utf8);
  if (!result) {
    parse.fault.reason = result.description();
    parse.fault.offset = result.offset > 0 ? result.offset : -1;
    return parse;
  }
  return DecodeTakenAttributes(doc, rows_anywhere);
}

bool HasAttribute(const pugi::xml_node& element, const char* name) {
  return !FindAttribute(element, name).empty();
}

pugi::xml_attribute FindAttribute(const pugi::xml_node& element, const char* name) {
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    if (SameName(a.name(), name)) return a;
  }
  return pugi::xml_attribute();
}

int32_t GetIntAttribute(const pugi::xml_node& element, const char* name, int32_t fallback) {
  const pugi::xml_attribute a = FindAttribute(element, name);
  return a ? a.as_int(0) : fallback;
}

bool GetBoolAttribute(const pugi::xml_node& element, const char* name, bool fallback) {
  const pugi::xml_attribute a = FindAttribute(element, name);
  return a ? a.as_bool(false) : fallback;
}

std::string GetStringAttribute(const pugi::xml_node& element, const char* name) {
  return AttributeText(FindAttribute(element, name));
}

namespace {

// The first attribute of each name in names, found in one walk over the
// element's attributes; a null attribute for a name it lacks.
template <size_t N>
void FindAttributes(const pugi::xml_node& element, const char* const (&names)[N],
                    pugi::xml_attribute (&found)[N]) {
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    for (size_t i = 0; i < N; ++i) {
      if (SameName(name, names[i])) {
        if (!found[i]) found[i] = a;
        break;
      }
    }
  }
}

// The element readers, each filling the cursor's next free slot from the
// attributes it takes (the first of each name, as the helpers above find
// them); false, with the table unchanged, when it is full.

bool ReadButtonInto(const pugi::xml_node& element, SlotCursor& cursor) {
  MappingSlot* slot = cursor.Next();
  if (!slot) return false;
  static const char* const kNames[] = {"octave", "note", "action", "mode_value", "change_note",
                                       "change_mode"};
  pugi::xml_attribute a[6];
  FindAttributes(element, kNames, a);
  // "octave" holds the MIDI channel, in every kind of element: the name is
  // the file's, the value is not an octave.
  slot->channel = a[0].as_int(0);
  slot->note = a[1].as_int(0);
  slot->kind = ControlKind::Button;
  slot->action = AttributeText(a[2]);
  // The later flag wins: change_mode over change_note over mode_value.
  slot->mode = a[3].as_bool(false) ? MessageMode::ValueNote : MessageMode::PressNote;
  if (a[4].as_bool(false)) slot->mode = MessageMode::ChangeNote;
  if (a[5].as_bool(false)) slot->mode = MessageMode::ChangeMode;
  slot->in_use = true;
  return true;
}

bool ReadFaderInto(const pugi::xml_node& element, SlotCursor& cursor) {
  // A fader's action attribute, if any, is not used: the action follows
  // from master and playback_number.
  MappingSlot* slot = cursor.Next();
  if (!slot) return false;
  static const char* const kNames[] = {"octave", "note", "master", "playback_number"};
  pugi::xml_attribute a[4];
  FindAttributes(element, kNames, a);
  slot->channel = a[0].as_int(0);
  slot->note = a[1].as_int(0);
  slot->kind = ControlKind::Fader;
  slot->mode = MessageMode::Fader;
  if (a[2].as_bool(false)) {
    slot->playback_number = 0;
    slot->action = kDefaultFaderAction;
  } else {
    slot->playback_number = a[3].as_int(0);
    // The prefix and the number.
    char text[32];
    const size_t prefix = sizeof kFaderPlaybackPrefix - 1;
    std::memcpy(text, kFaderPlaybackPrefix, prefix);
    *std::to_chars(text + prefix, text + sizeof text - 1, slot->playback_number).ptr = '\0';
    slot->action = text;
  }
  slot->in_use = true;
  return true;
}

bool ReadEncoderInto(const pugi::xml_node& element, SlotCursor& cursor) {
  MappingSlot* slot = cursor.Next();
  if (!slot) return false;
  static const char* const kNames[] = {"octave", "note", "action", "up_only"};
  pugi::xml_attribute a[4];
  FindAttributes(element, kNames, a);
  slot->channel = a[0].as_int(0);
  slot->note = a[1].as_int(0);
  slot->kind = ControlKind::Encoder;
  slot->mode = MessageMode::Encoder;
  slot->action = AttributeText(a[2]);
  if (a[3].as_bool(false)) slot->up_only = true;
  slot->in_use = true;
  return true;
}

template <typename ReadElement>
void ReadSection(const pugi::xml_node& section, const char* element_name, SlotCursor& cursor,
                 int& read, int& dropped, ReadElement read_element) {
  for (pugi::xml_node child = section.first_child(); child; child = child.next_sibling()) {
    if (!IsElementNamed(child, element_name)) continue;
    if (read_element(child, cursor)) {
      ++read;
    } else {
      ++dropped;
    }
  }
}

void ReadButtons(const pugi::xml_node& section, SlotCursor& cursor, MappingReadStats& stats) {
  ReadSection(section, "BUTTON", cursor, stats.buttons, stats.dropped, ReadButtonInto);
}

void ReadFaders(const pugi::xml_node& section, SlotCursor& cursor, MappingReadStats& stats) {
  ReadSection(section, "FADER", cursor, stats.faders, stats.dropped, ReadFaderInto);
}

void ReadEncoders(const pugi::xml_node& section, SlotCursor& cursor, MappingReadStats& stats) {
  ReadSection(section, "ENCODER", cursor, stats.encoders, stats.dropped, ReadEncoderInto);
}

// Puts the freshly read rows in table order: the same order SortTable
// gives, reached faster. When no two rows share a key, the order is the
// one and only sorted order, which an ordinary sort finds; rows already in
// order are left as they are, as SortTable leaves them. Only for rows with
// equal keys, whose relative order SortTable alone defines, is it called.
void SortReadRows(MappingTable& table) {
  const int used = table.UsedCount();
  for (int i = used; i < MappingTable::kCapacity; ++i) {
    if (table[i].in_use) {  // used slots not all in front: leave it to SortTable
      table.SortTable();
      return;
    }
  }
  bool in_order = true;
  for (int i = 1; i < used && in_order; ++i) in_order = !KeyLess(table[i], table[i - 1]);
  if (in_order) return;

  struct Key {
    RowKey key;
    int32_t slot;
  };
  const auto less = [](const Key& a, const Key& b) { return KeyLess(a.key, b.key); };
  std::vector<Key> keys(static_cast<size_t>(used));
  for (int i = 0; i < used; ++i) keys[i] = {KeyOf(table[i]), i};
  // The rows arrive as a few ordered runs (one per section in a file the
  // editor wrote): merge neighbouring runs until one is left.
  std::vector<Key> merged(keys.size());
  while (true) {
    std::vector<size_t> starts = {0};
    for (size_t i = 1; i < keys.size(); ++i) {
      if (less(keys[i], keys[i - 1])) starts.push_back(i);
    }
    if (starts.size() == 1) break;
    starts.push_back(keys.size());
    size_t r = 0;
    for (; r + 2 < starts.size(); r += 2) {
      std::merge(keys.begin() + starts[r], keys.begin() + starts[r + 1],
                 keys.begin() + starts[r + 1], keys.begin() + starts[r + 2],
                 merged.begin() + starts[r], less);
    }
    if (r + 1 < starts.size()) {
      std::copy(keys.begin() + starts[r], keys.end(), merged.begin() + starts[r]);
    }
    keys.swap(merged);
  }
  for (int i = 1; i < used; ++i) {
    if (!less(keys[i - 1], keys[i])) {  // equal keys
      table.SortTable();
      return;
    }
  }
  // Slot i takes the row now in slot keys[i].slot: walk each cycle of the
  // permutation with swaps.
  std::vector<bool> placed(static_cast<size_t>(used), false);
  for (int i = 0; i < used; ++i) {
    if (placed[i]) continue;
    int j = i;
    while (true) {
      placed[j] = true;
      const int k = keys[j].slot;
      if (k == i) break;
      SwapSlots(table[j], table[k]);
      j = k;
    }
  }
}

}  // namespace

bool ReadButtonElement(const pugi::xml_node& element, MappingTable& table) {
  SlotCursor cursor(table);
  return ReadButtonInto(element, cursor);
}

bool ReadFaderElement(const pugi::xml_node& element, MappingTable& table) {
  SlotCursor cursor(table);
  return ReadFaderInto(element, cursor);
}

bool ReadEncoderElement(const pugi::xml_node& element, MappingTable& table) {
  SlotCursor cursor(table);
  return ReadEncoderInto(element, cursor);
}

void ReadButtonsSection(const pugi::xml_node& section, MappingTable& table,
                        MappingReadStats& stats) {
  SlotCursor cursor(table);
  ReadButtons(section, cursor, stats);
}

void ReadFadersSection(const pugi::xml_node& section, MappingTable& table,
                       MappingReadStats& stats) {
  SlotCursor cursor(table);
  ReadFaders(section, cursor, stats);
}

void ReadEncodersSection(const pugi::xml_node& section, MappingTable& table,
                         MappingReadStats& stats) {
  SlotCursor cursor(table);
  ReadEncoders(section, cursor, stats);
}

MappingReadStats ReadMappingDocument(const pugi::xml_document& doc, MappingTable& table) {
  MappingReadStats stats;
  // The root is taken whatever its name.
  const pugi::xml_node root = doc.document_element();
  if (!SameName(root.name(), "MIDIMAP")) stats.foreign_root = root.name();
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (IsElementNamed(child, "BUTTONS")) {
      ReadButtonsSection(child, table, stats);
    } else if (IsElementNamed(child, "FADERS")) {
      ReadFadersSection(child, table, stats);
    } else if (IsElementNamed(child, "ENCODERS")) {
      ReadEncodersSection(child, table, stats);
    }
  }
  SortReadRows(table);
  return stats;
}
