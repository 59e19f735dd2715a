#include "file/mapping_reader.h"

#include "platform/platform.h"

#include <charconv>
#include <cwchar>
#include <string>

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

}  // namespace

MappingParse ParseMappingFile(const wxString& path, pugi::xml_document& doc) {
  MappingParse parse;
  // Only regular files are read: opening a FIFO or a device would block the
  // caller or read without end.
  const platform::FileKind kind = platform::KindOf(path);
  if (kind == platform::FileKind::Folder || kind == platform::FileKind::Other) {
    doc.reset();
    parse.description =
        kind == platform::FileKind::Folder ? "Is a folder, not a file" : "Not a regular file";
    return parse;
  }

  // The wide name: pugixml opens it with the system's wide API on Windows
  // and as UTF-8 elsewhere.
  const pugi::xml_parse_result result =
      doc.load_file(path.wc_str(), pugi::parse_default, pugi::encoding_auto);
  parse.ok = static_cast<bool>(result);
  if (!parse.ok) {
    parse.description = result.description();
    parse.offset = result.offset;
  }
  return parse;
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

// One attribute an element reader looks at: the first of its name, as
// FindAttribute gives it, collected in a single walk over the element's
// attributes. The readers' defaults: 0, false and empty text.
class Wanted {
 public:
  void Offer(const pugi::xml_attribute& a, const char* name, const char* wanted) {
    if (!found_ && SameName(name, wanted)) {
      attribute_ = a;
      found_ = true;
    }
  }
  int32_t Int() const { return found_ ? attribute_.as_int(0) : 0; }
  bool Bool() const { return found_ && attribute_.as_bool(false); }
  const char* Text() const { return found_ ? attribute_.as_string("") : ""; }

 private:
  pugi::xml_attribute attribute_;
  bool found_ = false;
};

// Sets target to the file's UTF-8 text, reusing its storage for plain
// ASCII (every catalogue action); text that is not valid UTF-8 gives empty.
void SetText(wxString& target, const char* text) {
  wchar_t wide[64];
  size_t length = 0;
  for (; text[length]; ++length) {
    const unsigned char c = static_cast<unsigned char>(text[length]);
    if (c >= 0x80 || length == sizeof wide / sizeof wide[0]) {
      target = TextFromUtf8(text);
      return;
    }
    wide[length] = static_cast<wchar_t>(c);
  }
  target.assign(wide, length);
}

}  // namespace

bool ReadButtonElement(const pugi::xml_node& element, MappingTable& table) {
  Wanted octave, note, mode_value, change_note, change_mode, action;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    switch (name[0]) {
      case 'o': octave.Offer(a, name, "octave"); break;
      case 'n': note.Offer(a, name, "note"); break;
      case 'm': mode_value.Offer(a, name, "mode_value"); break;
      case 'c':
        change_note.Offer(a, name, "change_note");
        change_mode.Offer(a, name, "change_mode");
        break;
      case 'a': action.Offer(a, name, "action"); break;
      default: break;
    }
  }

  const int free = table.FirstFreeSlot();
  if (free < 0) return false;
  MappingSlot* slot = &table[free];
  slot->channel = octave.Int();
  slot->note = note.Int();
  slot->kind = ControlKind::Button;
  SetText(slot->action, action.Text());
  // The later flag wins: change_mode over change_note over mode_value.
  slot->mode = mode_value.Bool() ? MessageMode::ValueNote : MessageMode::PressNote;
  if (change_note.Bool()) slot->mode = MessageMode::ChangeNote;
  if (change_mode.Bool()) slot->mode = MessageMode::ChangeMode;
  slot->in_use = true;
  return true;
}

bool ReadFaderElement(const pugi::xml_node& element, MappingTable& table) {
  // A fader's action attribute, if any, is not used: the action follows
  // from master and playback_number.
  Wanted octave, note, playback_number, master;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    switch (name[0]) {
      case 'o': octave.Offer(a, name, "octave"); break;
      case 'n': note.Offer(a, name, "note"); break;
      case 'p': playback_number.Offer(a, name, "playback_number"); break;
      case 'm': master.Offer(a, name, "master"); break;
      default: break;
    }
  }

  const int free = table.FirstFreeSlot();
  if (free < 0) return false;
  MappingSlot* slot = &table[free];
  slot->channel = octave.Int();
  slot->note = note.Int();
  slot->kind = ControlKind::Fader;
  slot->mode = MessageMode::Fader;
  if (master.Bool()) {
    slot->playback_number = 0;
    SetText(slot->action, "FADER_MASTER");
  } else {
    slot->playback_number = playback_number.Int();
    // "FADER_PLAYBACK_%d" of the number.
    char text[32] = "FADER_PLAYBACK_";
    const size_t prefix = sizeof "FADER_PLAYBACK_" - 1;
    *std::to_chars(text + prefix, text + sizeof text - 1, slot->playback_number).ptr = '\0';
    SetText(slot->action, text);
  }
  slot->in_use = true;
  return true;
}

bool ReadEncoderElement(const pugi::xml_node& element, MappingTable& table) {
  Wanted octave, note, up_only, action;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    switch (name[0]) {
      case 'o': octave.Offer(a, name, "octave"); break;
      case 'n': note.Offer(a, name, "note"); break;
      case 'u': up_only.Offer(a, name, "up_only"); break;
      case 'a': action.Offer(a, name, "action"); break;
      default: break;
    }
  }

  const int free = table.FirstFreeSlot();
  if (free < 0) return false;
  MappingSlot* slot = &table[free];
  slot->channel = octave.Int();
  slot->note = note.Int();
  slot->kind = ControlKind::Encoder;
  slot->mode = MessageMode::Encoder;
  SetText(slot->action, action.Text());
  if (up_only.Bool()) slot->up_only = true;
  slot->in_use = true;
  return true;
}

namespace {

template <typename ReadElement>
void ReadSection(const pugi::xml_node& section, const char* element_name, MappingTable& table,
                 int& read, int& dropped, ReadElement read_element) {
  for (pugi::xml_node child = section.first_child(); child; child = child.next_sibling()) {
    if (!IsElementNamed(child, element_name)) continue;
    if (read_element(child, table)) {
      ++read;
    } else {
      ++dropped;
    }
  }
}

}  // namespace

void ReadButtonsSection(const pugi::xml_node& section, MappingTable& table,
                        MappingReadStats& stats) {
  ReadSection(section, "BUTTON", table, stats.buttons, stats.dropped, ReadButtonElement);
}

void ReadFadersSection(const pugi::xml_node& section, MappingTable& table,
                       MappingReadStats& stats) {
  ReadSection(section, "FADER", table, stats.faders, stats.dropped, ReadFaderElement);
}

void ReadEncodersSection(const pugi::xml_node& section, MappingTable& table,
                         MappingReadStats& stats) {
  ReadSection(section, "ENCODER", table, stats.encoders, stats.dropped, ReadEncoderElement);
}

MappingReadStats ReadMappingDocument(const pugi::xml_document& doc, MappingTable& table) {
  MappingReadStats stats;
  // The root is taken whatever its name.
  const pugi::xml_node root = doc.document_element();
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (IsElementNamed(child, "BUTTONS")) {
      ReadButtonsSection(child, table, stats);
    } else if (IsElementNamed(child, "FADERS")) {
      ReadFadersSection(child, table, stats);
    } else if (IsElementNamed(child, "ENCODERS")) {
      ReadEncodersSection(child, table, stats);
    }
  }
  table.SortTable();
  return stats;
}
