// UTF-8 as the mapping files hold it: well-formed sequences only, no
// surrogates, nothing past U+10FFFF; and the characters XML 1.0 lets a
// document hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Whether XML 1.0 forbids code as a character of a document, written out or
// as a reference: U+0000, the other C0 controls but tab, line feed and
// carriage return, the surrogates, U+FFFE and U+FFFF, and whatever lies
// past U+10FFFF. Other readers (libxml2, expat) refuse a file that holds
// one.
inline bool ForbiddenInXml(uint32_t code) {
  if (code < 0x20) return code != 0x09 && code != 0x0A && code != 0x0D;
  return (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF;
}

// What a character ForbiddenInXml names is, below U+10FFFF: "control
// character", "surrogate" or "noncharacter".
inline const char* ForbiddenKind(uint32_t code) {
  if (code < 0x20) return "control character";
  return code >= 0xD800 && code <= 0xDFFF ? "surrogate" : "noncharacter";
}

// "U+0001", "U+FFFE", "U+10FFFF".
inline std::string CodePointText(uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

// The code point of the well-formed sequence of length bytes at text.
inline uint32_t DecodeUtf8(const unsigned char* text, size_t length) {
  if (length == 1) return text[0];
  uint32_t code = text[0] & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) code = (code << 6) | (text[i] & 0x3F);
  return code;
}

// Appends the UTF-8 form of code, a Unicode scalar value (not a surrogate,
// at most U+10FFFF).
inline void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The length of the well-formed UTF-8 sequence at text (no overlong form,
// no surrogate, nothing past U+10FFFF), or 0 when there is none. text ends
// with a NUL byte, which no sequence holds.
inline size_t Utf8SequenceLength(const unsigned char* text) {
  const unsigned char c = text[0];
  if (c < 0x80) return 1;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  size_t length;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;  // U+D800 to U+DFFF are surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text[1] < low || text[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (text[i] < 0x80 || text[i] > 0xBF) return 0;
  }
  return length;
}

// Whether text is well-formed UTF-8 throughout (an embedded NUL byte ends
// what is looked at, as it ends a C string).
inline bool IsUtf8(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
  for (size_t i = 0; bytes[i];) {
    const size_t length = Utf8SequenceLength(bytes + i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}
