#include "file/taken_attributes.h"

#include "file/utf8.h"
#include "file/xml_references.h"

#include <cstdint>
#include <functional>
#include <string>

namespace {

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
    const XmlReference reference = ReadXmlReference(value + i);
    if (reference.kind == XmlReference::Kind::kNone || reference.kind == XmlReference::Kind::kUnknown) {
      decoded += value[i++];  // no reference pugixml decodes: kept as written
      continue;
    }
    if (reference.kind == XmlReference::Kind::kCharacter) {
      AppendUtf8(decoded, reference.code);
      i += reference.length;
      continue;
    }
    reason = XmlReferenceFault(reference, false);
    reason = reason + " in attribute " + attribute;
    position = i;
    return false;
  }
  return true;
}

}  // namespace

MappingParse DecodeTakenAttributes(pugi::xml_document& doc, bool rows_anywhere) {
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
    if (!DecodeValue(value, a.name(), decoded, parse.fault.reason, position)) {
      parse.ok = false;
      parse.fault.offset = text && value >= text ? (value - text) + static_cast<std::ptrdiff_t>(position) : -1;
      return;
    }
    if (decoded != value) a.set_value(decoded.c_str());
  };
  ForEachTakenAttribute(root, decode, rows_anywhere);
  if (!parse.ok) doc.reset();
  return parse;
}
