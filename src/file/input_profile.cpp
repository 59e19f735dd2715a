#include "file/input_profile.h"

#include "file/input_limit.h"
#include "file/utf8.h"
#include "file/xml_references.h"
#include "platform/platform.h"
#include "model/whole_number.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace {

ProfileRead Refused(std::string reason, std::ptrdiff_t offset = -1) {
  ProfileRead read;
  read.fault.reason = std::move(reason);
  read.fault.offset = offset;
  return read;
}

std::string SizeText(size_t size = 0) { return "The file is " + LargerThanLimitText(size); }

// The position of the first byte that is not part of well-formed UTF-8, of
// the first NUL byte, or of the first character XML 1.0 forbids (a control
// but tab, line feed and carriage return; U+FFFE, U+FFFF), with what it is
// in what; size when there is none.
size_t FirstBadByte(const unsigned char* text, size_t size, std::string& what) {
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  constexpr uint64_t kSpaces = 0x2020202020202020ull;
  size_t i = 0;
  while (i < size) {
    // Eight bytes at a time while they are ASCII from the space on.
    while (size - i >= 8) {
      uint64_t word;
      std::memcpy(&word, text + i, 8);
      if ((word & kHighBits) != 0 || ((word - kSpaces) & ~word & kHighBits) != 0) break;
      i += 8;
    }
    if (i == size) break;
    const unsigned char c = text[i];
    if (c < 0x80) {
      if (c == 0) {
        what = "A NUL byte";
        return i;
      }
      if (ForbiddenInXml(c)) {
        what = "A control character " + CodePointText(c);
        return i;
      }
      ++i;
      continue;
    }
    // Utf8SequenceLength reads no further than the sequence the first byte
    // announces, so it may look only when that much is left.
    const size_t announced = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    const size_t length = announced <= size - i ? Utf8SequenceLength(text + i) : 0;
    if (length == 0) {
      what = "Text that is not UTF-8";
      return i;
    }
    const uint32_t code = DecodeUtf8(text + i, length);
    if (ForbiddenInXml(code)) {
      what = std::string("A noncharacter ") + CodePointText(code);
      return i;
    }
    i += length;
  }
  return size;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// ---- References --------------------------------------------------------------

// Decodes the references of one text (an attribute value or the text of an
// element) into out. Returns false with the reason and the position of the
// fault within the text for an entity of another name, an & that starts
// no reference, and a character reference to U+0000, to a surrogate or
// past U+10FFFF.
bool DecodeReferences(const char* text, std::string& out, std::string& reason, size_t& position) {
  out.clear();
  size_t i = 0;
  while (text[i]) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    position = i;
    const XmlReference reference = ReadXmlReference(text + i);
    if (reference.kind == XmlReference::Kind::kUnknown) {
      reason = "The entity &" + ShortenedText(reference.name, 40) + "; is not known";
      return false;
    }
    if (reference.kind != XmlReference::Kind::kCharacter) {
      reason = XmlReferenceFault(reference, true);
      return false;
    }
    AppendUtf8(out, reference.code);
    i += reference.length;
  }
  return true;
}

// Checks the references of every attribute value and every text in the
// document (when the file holds an & at all: references), refusing the
// first that does not decode, and refuses an element with two attributes
// of one name. The texts are decoded where they are read (AppendDecoded).
// The parser's own walk goes through the tree without recursion: a file may
// nest elements as deep as it is long.
class DocumentCheck : public pugi::xml_tree_walker {
 public:
  DocumentCheck(const char* buffer, bool references) : buffer_(buffer), references_(references) {}

  bool for_each(pugi::xml_node& node) override {
    const pugi::xml_attribute first = node.first_attribute();
    if (references_) {
      // An element's text, when it holds nothing else, is its value.
      const pugi::xml_node_type type = node.type();
      if ((type == pugi::node_element || type == pugi::node_pcdata) && !Check(node.value())) {
        return false;
      }
      for (pugi::xml_attribute a = first; a; a = a.next_attribute()) {
        if (!Check(a.value())) return false;
      }
    }
    // The parser lets an element have two attributes of one name.
    if (first && first.next_attribute()) {
      names_.clear();
      for (pugi::xml_attribute a = first; a; a = a.next_attribute()) names_.push_back(a.name());
      std::sort(names_.begin(), names_.end());
      const auto twice = std::adjacent_find(names_.begin(), names_.end());
      if (twice != names_.end()) {
        refusal = Refused("Two attributes " + ShortenedText(*twice, 40) + " in one element",
                          node.offset_debug());
        return false;
      }
    }
    return true;
  }

  ProfileRead refusal;  // when the walk stopped

 private:
  bool Check(const char* value) {
    if (std::strchr(value, '&') == nullptr) return true;
    size_t position = 0;
    if (!DecodeReferences(value, decoded_, reason_, position)) {
      refusal = Refused(reason_, value - buffer_ + static_cast<std::ptrdiff_t>(position));
      return false;
    }
    return true;
  }

  const char* buffer_;
  const bool references_;
  std::string decoded_, reason_;
  std::vector<std::string_view> names_;  // of one element's attributes
};

bool CheckDocument(pugi::xml_document& doc, const char* buffer, bool references,
                   ProfileRead& refusal) {
  DocumentCheck check(buffer, references);
  if (doc.traverse(check)) return true;
  refusal = check.refusal;
  return false;
}

// A text of the document as it reads, its references decoded; appended to
// out. CheckDocument has made sure that they decode. references: whether
// the file holds an & at all.
void AppendDecoded(const char* raw, bool references, std::string& out) {
  if (!references || std::strchr(raw, '&') == nullptr) {
    out += raw;
    return;
  }
  std::string decoded, reason;
  size_t position = 0;
  DecodeReferences(raw, decoded, reason, position);
  out += decoded;
}

// ---- Namespaces ------------------------------------------------------------------

std::string_view Prefix(const char* name) {
  const char* colon = std::strchr(name, ':');
  return colon ? std::string_view(name, static_cast<size_t>(colon - name)) : std::string_view();
}

std::string_view LocalName(const char* name) {
  const char* colon = std::strchr(name, ':');
  return colon ? std::string_view(colon + 1) : std::string_view(name);
}

// Whether name is local, with a prefix or without; the prefix in prefix.
bool HasLocalName(const char* name, std::string_view local, std::string_view& prefix) {
  if (std::strncmp(name, local.data(), local.size()) == 0 && name[local.size()] == '\0') {
    prefix = std::string_view();
    return true;
  }
  const char* colon = std::strchr(name, ':');
  if (colon == nullptr || std::string_view(colon + 1) != local) return false;
  prefix = std::string_view(name, static_cast<size_t>(colon - name));
  return true;
}

// The namespace that element declares for prefix (xmlns="..." for none,
// xmlns:p="..." for p); nullptr when it declares none.
const char* DeclaredNamespace(const pugi::xml_node& element, std::string_view prefix) {
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    if (std::strncmp(name, "xmlns", 5) != 0) continue;
    if (prefix.empty() ? name[5] == '\0' : name[5] == ':' && std::string_view(name + 6) == prefix) {
      return a.value();
    }
  }
  return nullptr;
}

// The namespaces an element declares, and those of its ancestors through
// the parent's scope. Each element's attributes are looked at once, however
// many there are.
class Scope {
 public:
  Scope(const pugi::xml_node& element, const Scope* parent) : parent_(parent) {
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
      const char* name = a.name();
      if (std::strncmp(name, "xmlns", 5) != 0) continue;
      if (name[5] == '\0') {
        declared_.emplace(std::string_view(), a.value());
      } else if (name[5] == ':') {
        declared_.emplace(std::string_view(name + 6), a.value());
      }
    }
    const auto own = declared_.find(std::string_view());
    default_ = own != declared_.end() ? own->second : parent ? parent->default_ : "";
  }

  // The namespace of names with this prefix: "" for no namespace, nullptr
  // for a prefix that nothing declares.
  const char* Lookup(std::string_view prefix) const {
    if (prefix.empty()) return default_;
    for (const Scope* scope = this; scope; scope = scope->parent_) {
      const auto found = scope->declared_.find(prefix);
      if (found != scope->declared_.end()) return found->second;
    }
    return prefix.empty() ? "" : nullptr;
  }

 private:
  std::map<std::string_view, const char*> declared_;
  const Scope* parent_;
  const char* default_;  // the namespace of names without a prefix
};

// Reads the texts of the parsed document, decoding their references.
class DocumentReader {
 public:
  // references: whether the file holds an & at all.
  explicit DocumentReader(bool references) : references_(references) {}

  ProfileRead Read(const pugi::xml_document& doc);

 private:
  // Whether element, a child of the element whose scope is parent, is the
  // profile's element of this local name.
  bool IsProfileElement(const pugi::xml_node& element, std::string_view local,
                        const Scope& parent) const {
    std::string_view prefix;
    // A processing instruction has a name too.
    if (!HasLocalName(element.name(), local, prefix) || element.type() != pugi::node_element) {
      return false;
    }
    const char* ns = DeclaredNamespace(element, prefix);
    if (ns == nullptr) ns = parent.Lookup(prefix);
    // All but the root mostly name the namespace that the root declares.
    return ns == profile_namespace_ ||
           (ns != nullptr && std::strcmp(ns, kInputProfileNamespace) == 0);
  }

  // The first child element of this local name in the profile's namespace;
  // scope is parent's.
  pugi::xml_node ProfileChild(const pugi::xml_node& parent, std::string_view local,
                              const Scope& scope) const {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
      if (IsProfileElement(child, local, scope)) return child;
    }
    return pugi::xml_node();
  }

  // The element's own text: its value (the text of an element that holds
  // nothing else), and its text and CDATA children, joined.
  std::string Text(const pugi::xml_node& element) const {
    std::string text;
    if (!element) return text;
    AppendDecoded(element.value(), references_, text);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_pcdata) AppendDecoded(child.value(), references_, text);
      if (child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
  }

  // The element's text when it is its value as written (it holds nothing
  // else, and the file no reference), without a copy; nullptr otherwise.
  const char* PlainText(const pugi::xml_node& element) const {
    return !references_ && !element.first_child() ? element.value() : nullptr;
  }

  const bool references_;
  const char* profile_namespace_ = nullptr;  // the root's
};

ProfileControlType ControlType(std::string_view text) {
  static const struct {
    const char* text;
    ProfileControlType type;
  } kTypes[] = {{"Button", ProfileControlType::Button},
                {"Slider", ProfileControlType::Slider},
                {"Knob", ProfileControlType::Knob},
                {"Encoder", ProfileControlType::Encoder},
                {"Next Page", ProfileControlType::NextPage},
                {"Previous Page", ProfileControlType::PreviousPage},
                {"Page Set", ProfileControlType::PageSet}};
  for (const auto& t : kTypes) {
    if (text == t.text) return t.type;
  }
  return ProfileControlType::Unknown;
}

// ---- The document ------------------------------------------------------------------

// What the parser lets through but XML does not allow, at the top of the
// document.
bool CheckTopLevel(const pugi::xml_document& doc, bool bom, ProfileRead& refusal) {
  int elements = 0;
  for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
    const std::ptrdiff_t at = node.offset_debug();
    switch (node.type()) {
      case pugi::node_element:
        if (++elements > 1) {
          refusal = Refused("More than one root element", at);
          return false;
        }
        break;
      case pugi::node_declaration:
        // Its name "xml" right after "<?" at the start, or after a byte
        // order mark. The parser passes over comments without keeping
        // them, so only the position tells.
        if (at != (bom ? 5 : 2)) {
          refusal = Refused("The XML declaration does not come first", at);
          return false;
        }
        {
          const pugi::xml_attribute encoding = node.attribute("encoding");
          if (encoding && !SameNoCase(encoding.value(), "UTF-8")) {
            refusal = Refused(std::string("The file declares the encoding ") + encoding.value() +
                                  "; a profile is UTF-8",
                              at);
            return false;
          }
        }
        break;
      case pugi::node_doctype:
        if (elements > 0) {
          refusal = Refused("A document type after the root element", at);
          return false;
        }
        // pugixml keeps what follows "<!DOCTYPE " as the value, an internal
        // subset included.
        if (std::strchr(node.value(), '[') != nullptr) {
          refusal = Refused("A document type with an internal subset (<!DOCTYPE ... [ ]>)", at);
          return false;
        }
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        refusal = Refused("Text outside the root element", at);
        return false;
      default:
        break;  // comments and processing instructions
    }
  }
  if (elements == 0) {
    refusal = Refused("No root element");
    return false;
  }
  return true;
}

bool ReadNumber(const char* text, uint32_t& number) {
  static constexpr WholeNumberRules kChannelNumber{0, 0xFFFF};  // no sign, no blank
  const std::optional<uint32_t> read = ReadWholeNumber(text, kChannelNumber);
  if (read) number = *read;
  return read.has_value();
}

ProfileRead DocumentReader::Read(const pugi::xml_document& doc) {
  const pugi::xml_node root = doc.document_element();
  if (LocalName(root.name()) != "InputProfile") {
    return Refused("Not an input profile: the root element is " + ShortenedText(root.name(), 40),
                   root.offset_debug());
  }
  const Scope root_scope(root, nullptr);
  const char* root_namespace = root_scope.Lookup(Prefix(root.name()));
  if (root_namespace == nullptr || std::strcmp(root_namespace, kInputProfileNamespace) != 0) {
    const std::string where = root_namespace == nullptr ? "in an undeclared namespace"
                              : *root_namespace == '\0'
                                  ? "in no namespace"
                                  : "in the namespace " + ShortenedText(root_namespace, 60);
    return Refused("Not a QLC+ input profile: its root element is " + where + ", not in " +
                       kInputProfileNamespace,
                   root.offset_debug());
  }
  profile_namespace_ = root_namespace;

  ProfileRead read;
  InputProfile& profile = read.profile;
  profile.manufacturer = Text(ProfileChild(root, "Manufacturer", root_scope));
  profile.model = Text(ProfileChild(root, "Model", root_scope));
  profile.type = Text(ProfileChild(root, "Type", root_scope));
  size_t children = 0;
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) ++children;
  profile.controls.reserve(children);
  for (pugi::xml_node channel = root.first_child(); channel; channel = channel.next_sibling()) {
    std::string_view prefix;
    if (!HasLocalName(channel.name(), "Channel", prefix) || channel.type() != pugi::node_element) {
      continue;
    }
    // One look at the attributes: the first Number, and whether the
    // element declares a namespace, for itself or what it holds.
    pugi::xml_attribute number_attribute;
    bool declares = false;
    for (pugi::xml_attribute a = channel.first_attribute(); a; a = a.next_attribute()) {
      const char* name = a.name();
      if (!number_attribute && std::strcmp(name, "Number") == 0) number_attribute = a;
      declares = declares || std::strncmp(name, "xmlns", 5) == 0;
    }
    const std::optional<Scope> own_scope =
        declares ? std::optional<Scope>(std::in_place, channel, &root_scope) : std::nullopt;
    const Scope& scope = own_scope ? *own_scope : root_scope;
    const char* ns = scope.Lookup(prefix);
    if (ns != profile_namespace_ && (ns == nullptr || std::strcmp(ns, kInputProfileNamespace) != 0)) {
      continue;  // a Channel of another namespace
    }
    if (!number_attribute) return Refused("A Channel without a Number", channel.offset_debug());
    ProfileControl control;
    std::string number;
    if (references_) AppendDecoded(number_attribute.value(), references_, number);
    if (!ReadNumber(references_ ? number.c_str() : number_attribute.value(), control.number)) {
      if (!references_) number = number_attribute.value();
      return Refused("The Number \"" + ShortenedText(number, 20) +
                         "\" is not a number from 0 to 65535",
                     channel.offset_debug());
    }
    // The first Name and the first Type, in one look at the children.
    pugi::xml_node name, type;
    for (pugi::xml_node child = channel.first_child(); child && !(name && type);
         child = child.next_sibling()) {
      if (!name && IsProfileElement(child, "Name", scope)) {
        name = child;
      } else if (!type && IsProfileElement(child, "Type", scope)) {
        type = child;
      }
    }
    if (name) {
      const char* plain = PlainText(name);
      control.name = plain ? std::string(plain) : Text(name);
    }
    if (type) {
      const char* plain = PlainText(type);
      control.type = plain ? ControlType(plain) : ControlType(Text(type));
    }
    profile.controls.push_back(std::move(control));
  }
  read.ok = true;
  return read;
}

// Parses data, size bytes that the document takes over (allocated with
// pugixml's allocation function), and reads the profile.
ProfileRead ParseOwned(char* data, size_t size) {
  std::string what;
  const size_t bad = FirstBadByte(reinterpret_cast<const unsigned char*>(data), size, what);
  if (bad < size) {
    pugi::get_memory_deallocation_function()(data);
    return Refused(what, static_cast<std::ptrdiff_t>(bad));
  }
  const bool bom = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
  // Most profiles hold no reference at all: their texts need no decoding.
  const bool references = std::memchr(data, '&', size) != nullptr;
  pugi::xml_document doc;
  // References are decoded as the texts are read, once CheckDocument has
  // refused entities that the parser would leave as written. Fragment parsing keeps text at the top
  // of the document, so that CheckTopLevel sees it. The text of an element
  // that holds only text (each Name and Type) becomes its value, not a node
  // of its own: that halves the nodes of a profile.
  const unsigned options = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_doctype |
                           pugi::parse_declaration | pugi::parse_fragment |
                           pugi::parse_embed_pcdata;
  const pugi::xml_parse_result result =
      doc.load_buffer_inplace_own(data, size, options, pugi::encoding_utf8);
  if (!result) return Refused(result.description(), result.offset);
  ProfileRead refusal;
  if (!CheckTopLevel(doc, bom, refusal)) return refusal;
  if (!CheckDocument(doc, data, references, refusal)) return refusal;
  return DocumentReader(references).Read(doc);
}

}  // namespace

bool InputProfile::HasChannels() const {
  for (const ProfileControl& control : controls) {
    if (control.number >= 4096) return true;
  }
  return false;
}

namespace {

// text without the blanks (ASCII's white space) around it.
std::string Trimmed(const std::string& text) {
  constexpr const char* kBlanks = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::string InputProfile::DisplayName() const {
  std::string name = Trimmed(manufacturer);
  const std::string second = Trimmed(model);
  if (!name.empty() && !second.empty()) name += " ";
  return name + second;
}

ProfileRead ReadInputProfile(const std::string& path) {
  const platform::FileBytes file =
      platform::ReadRegularFile(path, pugi::get_memory_allocation_function(),
                                pugi::get_memory_deallocation_function(), kMaxProfileBytes);
  switch (file.status) {
    case platform::ReadStatus::Folder:
      return Refused("Is a folder, not a file");
    case platform::ReadStatus::NotRegular:
      return Refused("Not a regular file");
    case platform::ReadStatus::TooLarge:
      return Refused(SizeText());
    case platform::ReadStatus::Failed:
      return Refused(file.error);
    case platform::ReadStatus::Ok:
      break;
  }
  // The file may have grown between the look at its size and the read.
  if (file.size > kMaxProfileBytes) {
    pugi::get_memory_deallocation_function()(file.data);
    return Refused(SizeText(file.size));
  }
  return ParseOwned(file.data, file.size);
}

ProfileRead ParseInputProfile(const char* data, size_t size) {
  if (size > kMaxProfileBytes) return Refused(SizeText(size));
  char* copy = static_cast<char*>(pugi::get_memory_allocation_function()(size > 0 ? size : 1));
  if (copy == nullptr) return Refused(std::strerror(ENOMEM));
  if (size > 0) std::memcpy(copy, data, size);
  return ParseOwned(copy, size);
}

std::string ShortenedText(std::string_view utf8, size_t max_bytes) {
  if (utf8.size() <= max_bytes) return std::string(utf8);
  size_t end = max_bytes;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return std::string(utf8.substr(0, end)) + "...";
}

MidiControl DecodeMidiNumber(uint32_t number) {
  MidiControl control;
  control.channel = static_cast<int32_t>((number >> 12) & 0x0F);
  const uint32_t message = number & 0xFFF;
  if (message < 128) {
    control.kind = MidiControl::ControlChange;
    control.number = static_cast<int32_t>(message);
  } else if (message < 256) {
    control.kind = MidiControl::Note;
    control.number = static_cast<int32_t>(message - 128);
  } else {
    control.kind = MidiControl::Other;
    control.number = 0;
  }
  return control;
}
