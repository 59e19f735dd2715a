// Whole numbers written as text, by one reader whose rules are said where
// it is called: decimal digits only (no "0x", no thousands separators),
// and, where the rules say so, blanks around them, a sign, so many digits,
// text after them, within a range. Every number the program reads from a
// file, a field, an action's name or a command line that the toolkit does
// not read for it goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct WholeNumberRules {
  int64_t low = 0;
  int64_t high = UINT32_MAX;
  bool blanks_around = false;  // spaces, tabs and line ends before and after the digits
  size_t max_digits = 0;       // 0: any number of digits (leading zeros too)
  size_t min_digits = 0;       // at least so many digits
  bool sign = false;           // a '+' or '-' right before the digits
  bool blanks_before = false;  // blanks before the sign and digits, none after
  bool rest_allowed = false;   // the number is the text's start: what follows is not looked at
  bool saturate = false;       // a number past low or high reads as low or high
};

// The number text holds under rules; nothing when it holds anything else,
// no digit at all, or a number outside [low, high] (however many digits)
// that the rules do not saturate.
inline std::optional<int64_t> ReadWholeNumber(std::string_view text, const WholeNumberRules& rules) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  if (rules.blanks_around || rules.blanks_before) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return std::nullopt;
    text.remove_prefix(first);
  }
  if (rules.blanks_around) text = text.substr(0, text.find_last_not_of(kBlanks) + 1);
  bool negative = false;
  if (rules.sign && !text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || (digits < text.size() && !rules.rest_allowed)) return std::nullopt;
  if ((rules.max_digits > 0 && digits > rules.max_digits) || digits < rules.min_digits) return std::nullopt;
  // Held below 2^40: too big stays too big, and never wraps around.
  constexpr int64_t kCap = int64_t{1} << 40;
  int64_t magnitude = 0;
  for (size_t i = 0; i < digits; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kCap) magnitude = kCap;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < rules.low) return rules.saturate ? std::optional<int64_t>(rules.low) : std::nullopt;
  if (value > rules.high) return rules.saturate ? std::optional<int64_t>(rules.high) : std::nullopt;
  return value;
}
