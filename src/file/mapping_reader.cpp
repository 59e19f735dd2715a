#include "file/mapping_reader.h"

#include "file/input_limit.h"
#include "file/utf8.h"
#include "model/action_catalogue.h"
#include "platform/platform.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

// Byte-for-byte name comparison, inlined: it runs for every element and
// attribute read.
inline bool SameName(const char* a, const char* b) {
  while (*a == *b) {
    if (*a == '\0') return true;
    ++a;
    ++b;
  }
  return false;
}

bool IsElementNamed(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && SameName(node.name(), name);
}

// The file's UTF-8 text as a wide string; empty when it is not valid UTF-8.
// Plain ASCII, which every catalogue action is, is widened directly.
wxString TextFromUtf8(const char* text) {
  size_t length = 0;
  bool ascii = true;
  for (; text[length]; ++length) {
    if (static_cast<unsigned char>(text[length]) >= 0x80) ascii = false;
  }
  if (ascii) return wxString::FromAscii(text, length);
  return wxString::FromUTF8(text, length);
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
    while (next_ >= 0 && next_ < MappingTable::kCapacity && table_[next_].in_use) ++next_;
    if (next_ < 0 || next_ >= MappingTable::kCapacity) return nullptr;
    return &table_[next_];
  }

 private:
  MappingTable& table_;
  int next_;
};

// The attributes each element reader takes, by element name; of several
// attributes with one name only the first is taken. A fader's action is
// not among them.
const char* const kButtonTaken[] = {"octave", "note", "mode_value", "change_note", "change_mode",
                                    "action", nullptr};
const char* const kFaderTaken[] = {"octave", "note", "playback_number", "master", nullptr};
const char* const kEncoderTaken[] = {"octave", "note", "up_only", "action", nullptr};

// Calls visit(attribute) for each attribute of element that taken names;
// of several attributes with one name only the first.
template <typename Visit>
void VisitTaken(const pugi::xml_node& element, const char* const* taken, Visit& visit) {
  unsigned seen = 0;  // one bit per name in taken
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    for (unsigned i = 0; taken[i]; ++i) {
      if (SameName(a.name(), taken[i])) {
        if ((seen & (1u << i)) == 0) visit(a);
        seen |= 1u << i;
        break;
      }
    }
  }
}

// The attributes an element reader takes from element_name: nullptr for
// no row element.
const char* const* TakenOf(const char* element_name) {
  if (SameName(element_name, "BUTTON")) return kButtonTaken;
  if (SameName(element_name, "FADER")) return kFaderTaken;
  if (SameName(element_name, "ENCODER")) return kEncoderTaken;
  return nullptr;
}

// Whether node is an element rows may stand in on the clipboard: a whole
// file's root or a section.
bool IsRowContainer(const pugi::xml_node& node) {
  return IsElementNamed(node, "MIDIMAP") || IsElementNamed(node, "BUTTONS") ||
         IsElementNamed(node, "FADERS") || IsElementNamed(node, "ENCODERS");
}

}  // namespace

bool ForEachClipboardNode(const pugi::xml_node& root,
                          const std::function<bool(const pugi::xml_node&)>& visit) {
  // Depth first, in document order, by the tree's own links: no recursion
  // and no stack, however deep the text nests.
  pugi::xml_node node = root.first_child();
  while (node) {
    const bool container = IsRowContainer(node);
    if (!container && !visit(node)) return false;
    if (container && node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      if (node == root) return true;
    }
    if (node) node = node.next_sibling();
  }
  return true;
}

namespace {

// Calls visit(attribute) for every attribute the element readers take, in
// every element they read (those past the table's capacity too), in
// document order: the rows inside root's sections. With rows_anywhere (the
// clipboard), also rows that stand directly under root, and the sections
// of a MIDIMAP under root.
template <typename Visit>
void ForEachTakenAttribute(const pugi::xml_node& root, Visit visit, bool rows_anywhere = false) {
  if (rows_anywhere) {
    // The clipboard's rows: wherever ForEachClipboardNode finds them.
    ForEachClipboardNode(root, [&](const pugi::xml_node& node) {
      if (const char* const* taken = TakenOf(node.name())) VisitTaken(node, taken, visit);
      return true;
    });
    return;
  }
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    const char* element_name = nullptr;
    if (IsElementNamed(node, "BUTTONS")) {
      element_name = "BUTTON";
    } else if (IsElementNamed(node, "FADERS")) {
      element_name = "FADER";
    } else if (IsElementNamed(node, "ENCODERS")) {
      element_name = "ENCODER";
    } else {
      continue;
    }
    const char* const* taken = TakenOf(element_name);
    for (pugi::xml_node element = node.first_child(); element; element = element.next_sibling()) {
      if (IsElementNamed(element, element_name)) VisitTaken(element, taken, visit);
    }
  }
}

// The length of the entity reference &amp; &apos; &gt; &lt; or &quot; at
// text, with its character in c; 0 when there is none.
size_t NamedReference(const char* text, char& c) {
  static const struct {
    const char* name;
    char c;
  } kNames[] = {{"&amp;", '&'}, {"&apos;", '\''}, {"&gt;", '>'}, {"&lt;", '<'}, {"&quot;", '"'}};
  for (const auto& n : kNames) {
    const size_t length = std::strlen(n.name);
    if (std::strncmp(text, n.name, length) == 0) {
      c = n.c;
      return length;
    }
  }
  return 0;
}

// A character reference at text ("&#" and decimal digits, or "&#x" and
// hexadecimal digits, then ";"): its length, and its code point in code
// (saturated just past U+10FFFF); 0 when the text is no complete reference
// and stays as written. Only a small "x" starts the hexadecimal form.
size_t CharacterReference(const char* text, uint32_t& code) {
  const bool hex = text[2] == 'x';
  size_t i = hex ? 3 : 2;
  const size_t digits = i;
  uint32_t value = 0;
  for (;; ++i) {
    const char c = text[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    value = value * (hex ? 16 : 10) + digit;
    if (value > 0x110000) value = 0x110000;
  }
  if (i == digits || text[i] != ';') return 0;
  code = value;
  return i + 1;
}

// The value of one attribute as the reader takes it: references decoded
// (exactly where pugixml's parse_escapes decodes them), checked to be valid
// Unicode. Returns false with the reason and the position of the fault
// within the value when it is not.
bool DecodeValue(const char* value, const char* attribute, std::string& decoded,
                 std::string& reason, size_t& position) {
  decoded.clear();
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(value);
  size_t i = 0;
  while (value[i]) {
    if (bytes[i] >= 0x80) {
      const size_t length = Utf8SequenceLength(bytes + i);
      if (length == 0) {
        reason = std::string("Text that is not UTF-8 in attribute ") + attribute;
        position = i;
        return false;
      }
      const uint32_t code = DecodeUtf8(bytes + i, length);
      if (ForbiddenInXml(code)) {  // U+FFFE, U+FFFF
        reason = std::string("Noncharacter ") + CodePointText(code) + " in attribute " + attribute;
        position = i;
        return false;
      }
      decoded.append(value + i, length);
      i += length;
      continue;
    }
    if (ForbiddenInXml(bytes[i])) {
      reason = "Control character " + CodePointText(bytes[i]) + " in attribute " + attribute;
      position = i;
      return false;
    }
    if (value[i] != '&') {
      decoded += value[i++];
      continue;
    }
    char named;
    uint32_t code = 0;
    size_t length = NamedReference(value + i, named);
    if (length > 0) {
      decoded += named;
      i += length;
      continue;
    }
    length = value[i + 1] == '#' ? CharacterReference(value + i, code) : 0;
    if (length == 0) {
      decoded += value[i++];  // no complete reference: kept as written
      continue;
    }
    if (code == 0) {
      reason = "Character reference to U+0000";
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      reason = "Character reference to the surrogate " + CodePointText(code);
    } else if (code > 0x10FFFF) {
      reason = "Character reference past U+10FFFF";
    } else if (ForbiddenInXml(code)) {
      reason = std::string("Character reference to the ") + ForbiddenKind(code) + " " + CodePointText(code);
    } else {
      AppendUtf8(decoded, code);
      i += length;
      continue;
    }
    reason = reason + " in attribute " + attribute;
    position = i;
    return false;
  }
  return true;
}

// Decodes the references in the attributes the element readers take and
// checks that those hold valid Unicode. The document was parsed without
// pugixml's own decoding, which turns &#0; into an end of text and writes
// surrogates and code points past U+10FFFF as bytes that are not UTF-8.
MappingParse DecodeTakenAttributes(pugi::xml_document& doc, bool rows_anywhere = false) {
  MappingParse parse;
  parse.ok = true;
  // Where the parsed text starts: values are found in it by address, so a
  // fault is reported at its byte. In a file read as UTF-8 that is the
  // file's own byte, but for a line end (CR LF) inside an attribute value.
  const pugi::xml_node root = doc.document_element();
  const std::ptrdiff_t root_offset = root.offset_debug();
  const char* text = root_offset >= 0 ? root.name() - root_offset : nullptr;
  std::string decoded;
  const auto decode = [&](pugi::xml_attribute a) {
    if (!parse.ok) return;
    const char* value = a.value();
    bool plain = true;  // only printable ASCII without references: nothing to do
    for (const char* c = value; *c && plain; ++c) {
      const unsigned char byte = static_cast<unsigned char>(*c);
      plain = byte != '&' && byte < 0x80 && !ForbiddenInXml(byte);
    }
    if (plain) return;
    size_t position = 0;
    if (!DecodeValue(value, a.name(), decoded, parse.description, position)) {
      parse.ok = false;
      parse.offset = text && value >= text ? (value - text) + static_cast<std::ptrdiff_t>(position) : 0;
      return;
    }
    if (decoded != value) a.set_value(decoded.c_str());
  };
  ForEachTakenAttribute(root, decode, rows_anywhere);
  if (!parse.ok) doc.reset();
  return parse;
}

}  // namespace

MappingParse ParseMappingFile(const wxString& path, pugi::xml_document& doc) {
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
      parse.description = "Is a folder, not a file";
      return parse;
    case platform::ReadStatus::NotRegular:
      parse.description = "Not a regular file";
      return parse;
    case platform::ReadStatus::TooLarge:
      parse.description = "The file is " + LargerThanLimitText(file.size);
      return parse;
    case platform::ReadStatus::Failed:
      parse.description = file.error;
      return parse;
    case platform::ReadStatus::Ok:
      break;
  }

  // pugixml's own decoding of references is left out: DecodeTakenAttributes
  // does it, and refuses what is not valid Unicode.
  const pugi::xml_parse_result result = doc.load_buffer_inplace_own(
      file.data, file.size, pugi::parse_default & ~pugi::parse_escapes, pugi::encoding_auto);
  if (!result) {
    parse.description = result.description();
    parse.offset = result.offset;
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
    parse.description = result.description();
    parse.offset = result.offset;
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

wxString GetStringAttribute(const pugi::xml_node& element, const char* name) {
  const pugi::xml_attribute a = FindAttribute(element, name);
  // Invalid UTF-8 converts to an empty string.
  return a ? TextFromUtf8(a.as_string("")) : wxString();
}

namespace {

// The element readers, each filling the cursor's next free slot through the
// attribute helpers above; false, with the table unchanged, when it is
// full.

bool ReadButtonInto(const pugi::xml_node& element, SlotCursor& cursor) {
  MappingSlot* slot = cursor.Next();
  if (!slot) return false;
  // "octave" holds the MIDI channel, in every kind of element: the name is
  // the file's, the value is not an octave.
  slot->channel = GetIntAttribute(element, "octave", 0);
  slot->note = GetIntAttribute(element, "note", 0);
  slot->kind = ControlKind::Button;
  slot->action = GetStringAttribute(element, "action");
  // The later flag wins: change_mode over change_note over mode_value.
  slot->mode = GetBoolAttribute(element, "mode_value", false) ? MessageMode::ValueNote
                                                              : MessageMode::PressNote;
  if (GetBoolAttribute(element, "change_note", false)) slot->mode = MessageMode::ChangeNote;
  if (GetBoolAttribute(element, "change_mode", false)) slot->mode = MessageMode::ChangeMode;
  slot->in_use = true;
  return true;
}

bool ReadFaderInto(const pugi::xml_node& element, SlotCursor& cursor) {
  // A fader's action attribute, if any, is not used: the action follows
  // from master and playback_number.
  MappingSlot* slot = cursor.Next();
  if (!slot) return false;
  slot->channel = GetIntAttribute(element, "octave", 0);
  slot->note = GetIntAttribute(element, "note", 0);
  slot->kind = ControlKind::Fader;
  slot->mode = MessageMode::Fader;
  if (GetBoolAttribute(element, "master", false)) {
    slot->playback_number = 0;
    slot->action = kDefaultFaderAction;
  } else {
    slot->playback_number = GetIntAttribute(element, "playback_number", 0);
    // The prefix and the number.
    char text[32];
    const size_t prefix = sizeof kFaderPlaybackPrefix - 1;
    std::memcpy(text, kFaderPlaybackPrefix, prefix);
    *std::to_chars(text + prefix, text + sizeof text - 1, slot->playback_number).ptr = '\0';
    slot->action = wxString::FromAscii(text);
  }
  slot->in_use = true;
  return true;
}

bool ReadEncoderInto(const pugi::xml_node& element, SlotCursor& cursor) {
  MappingSlot* slot = cursor.Next();
  if (!slot) return false;
  slot->channel = GetIntAttribute(element, "octave", 0);
  slot->note = GetIntAttribute(element, "note", 0);
  slot->kind = ControlKind::Encoder;
  slot->mode = MessageMode::Encoder;
  slot->action = GetStringAttribute(element, "action");
  if (GetBoolAttribute(element, "up_only", false)) slot->up_only = true;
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
