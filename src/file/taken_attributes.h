// The attributes of a parsed mapping text that the element readers take:
// found, their references decoded and checked to hold only characters a
// file may hold. Used by the mapping reader alone (mapping_reader.h is the
// interface of both).
#pragma once

#include "file/mapping_reader.h"

#include <pugixml.hpp>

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

inline bool IsElementNamed(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && SameName(node.name(), name);
}

// Decodes the references in the attributes the element readers take and
// checks that those hold valid Unicode and only characters XML 1.0 allows.
// The document was parsed without pugixml's own decoding, which turns &#0;
// into an end of text and writes surrogates and code points past U+10FFFF
// as bytes that are not UTF-8. With rows_anywhere (the clipboard), the
// attributes of every row ForEachClipboardNode finds. On failure the
// document is emptied.
MappingParse DecodeTakenAttributes(pugi::xml_document& doc, bool rows_anywhere = false);
