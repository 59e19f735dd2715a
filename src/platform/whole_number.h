// Whole numbers written as text, by one reader whose rules are said where
// it is called: digits only (no sign, no "0x", no thousands separators),
// optionally blanks around them and at most so many digits, within a
// range. Every number the program reads from a file or a command line that
// the toolkit does not read for it goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct WholeNumberRules {
  uint32_t low = 0;
  uint32_t high = UINT32_MAX;
  bool blanks_around = false;  // spaces, tabs and line ends before and after the digits
  size_t max_digits = 0;       // 0: any number of digits (leading zeros too)
};

// The number text holds under rules; nothing when it holds anything else,
// no digit at all, or a number outside [low, high] (however many digits).
inline std::optional<uint32_t> ReadWholeNumber(std::string_view text, const WholeNumberRules& rules) {
  if (rules.blanks_around) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  }
  if (text.empty() || (rules.max_digits > 0 && text.size() > rules.max_digits)) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > rules.high) value = uint64_t{rules.high} + 1;  // saturated: too big stays too big
  }
  if (value < rules.low || value > rules.high) return std::nullopt;
  return static_cast<uint32_t>(value);
}
