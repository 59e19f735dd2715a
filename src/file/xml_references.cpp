/*
 * Classifies the text at an & and words what is wrong with it, keeping no state. ReadXmlReference
 * sends "&#" to CharacterReference for a length and code point, then sorts the code into a kind;
 * other text is scanned for a name and looked up among the five. A length of 0 goes with kNone, so
 * a caller must not advance by it. The scans rely on a NUL byte at the end of text.
 */
#include "file/xml_references.h"

#include "file/utf8.h"

namespace {

// The length of the character reference at text ("&#" and its digits, then
// ";") and its code point in code, saturated just past U+10FFFF; 0 when the
// text is no complete character reference.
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
    // Clamping after each digit keeps the next step at most 0x110000 * 16 + 15, well inside 32
    // bits, so a long run of digits cannot wrap round to a valid code.
    if (value > 0x110000) value = 0x110000;
  }
  // Refuses "&#;" and "&#x;", which have no digits, and a run not closed by ';'. For "&#x41;" the
  // loop ends at i = 5 with value 65, and the length returned is 6.
  if (i == digits || text[i] != ';') return 0;
  code = value;
  return i + 1;
}

}  // namespace

XmlReference ReadXmlReference(const char* text) {
  XmlReference reference;
  if (text[1] == '#') {
    uint32_t code = 0;
    reference.length = CharacterReference(text, code);
    if (reference.length == 0) return reference;
    reference.code = code;
    // The order matters: ForbiddenInXml also holds for zero, surrogates and codes past U+10FFFF,
    // so these are picked out before it is asked.
    if (code == 0) {
      reference.kind = XmlReference::Kind::kNul;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      reference.kind = XmlReference::Kind::kSurrogate;
    } else if (code > 0x10FFFF) {
      reference.kind = XmlReference::Kind::kPastUnicode;
    } else if (ForbiddenInXml(code)) {
      reference.kind = XmlReference::Kind::kForbidden;
    } else {
      reference.kind = XmlReference::Kind::kCharacter;
    }
    return reference;
  }
  // A name runs up to the ';' without blanks or another '&'.
  size_t end = 1;
  for (;; ++end) {
    const char c = text[end];
    if (c == ';') break;
    if (c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '&') return reference;
  }
  if (end == 1) return reference;
  static const struct {
    std::string_view name;
    char c;
  } kNamed[] = {{"amp", '&'}, {"apos", '\''}, {"gt", '>'}, {"lt", '<'}, {"quot", '"'}};
  const std::string_view name(text + 1, end - 1);
  reference.length = end + 1;
  for (const auto& n : kNamed) {
    if (name == n.name) {
      reference.kind = XmlReference::Kind::kCharacter;
      reference.code = static_cast<unsigned char>(n.c);
      return reference;
    }
  }
  reference.kind = XmlReference::Kind::kUnknown;
  // The view points into the caller's text, so it is valid only while that buffer lives unchanged.
  reference.name = name;
  return reference;
}

std::string XmlReferenceFault(const XmlReference& reference, bool article) {
  const std::string character = article ? "A character reference" : "Character reference";
  switch (reference.kind) {
    case XmlReference::Kind::kNul:
      return character + " to U+0000";
    case XmlReference::Kind::kSurrogate:
      return character + " to the surrogate " + CodePointText(reference.code);
    case XmlReference::Kind::kPastUnicode:
      return character + " past U+10FFFF";
    case XmlReference::Kind::kForbidden:
      return character + " to the " + ForbiddenKind(reference.code) + " " + CodePointText(reference.code);
    case XmlReference::Kind::kUnknown:  // worded by the reader that refuses it
    case XmlReference::Kind::kNone:
    case XmlReference::Kind::kCharacter:
      break;
  }
  return "An & that starts no reference";
}
