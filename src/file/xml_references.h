// The references of XML text: the five named entities and character
// references, read one at a time, with their faults named in one place.
// The mapping reader and the profile reader both decode through here; they
// differ only in what they do with an & that starts no reference (the
// mapping reader keeps it as written, as pugixml does; the profile reader
// refuses it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct XmlReference {
  enum class Kind {
    kNone,       // no complete reference: the & is as written
    kUnknown,    // &name; of a name other than the five
    kCharacter,  // a named or character reference to a character a file may hold
    kNul,        // &#0;
    kSurrogate,  // to U+D800..U+DFFF
    kPastUnicode,  // past U+10FFFF
    kForbidden,  // to a control character or noncharacter XML 1.0 forbids
  };
  Kind kind = Kind::kNone;
  size_t length = 0;       // of the whole reference, & and ; included, when complete
  uint32_t code = 0;       // the character (saturated just past U+10FFFF)
  std::string_view name;  // the entity's name, for kUnknown
};

// Reads the reference that starts at text, where text[0] is '&'. "&#" and
// decimal digits, or "&#x" (a small x only) and hexadecimal digits, then
// ";" make a character reference; a name that runs to the next ";" without
// blanks or another "&" makes an entity reference.
XmlReference ReadXmlReference(const char* text);

// What is wrong with a reference of a fault kind: "Character reference to
// U+0000", "Character reference to the surrogate U+D800", "Character
// reference past U+10FFFF", "Character reference to the control character
// U+0001"; for an & that starts no reference (and an entity of another
// name, which its reader words with the name), "An & that starts no
// reference". With article, a character reference's fault begins "A
// character reference".
std::string XmlReferenceFault(const XmlReference& reference, bool article);
