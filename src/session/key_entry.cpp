#include "session/key_entry.h"

#include "model/mapping_table.h"

#include <cstdint>
#include <limits>

namespace {

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }
bool IsSpace(wxUniChar c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool ReadLeadingInteger(const wxString& text, int32_t& value) {
  size_t i = 0;
  const size_t n = text.length();
  while (i < n && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= n || !IsDigit(text[i])) return false;
  int64_t magnitude = 0;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < n && IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (static_cast<int>(text[i].GetValue()) - '0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  int64_t result = negative ? -magnitude : magnitude;
  if (result > std::numeric_limits<int32_t>::max()) result = std::numeric_limits<int32_t>::max();
  value = static_cast<int32_t>(result);
  return true;
}

MessageMode SimulatedKeyMode(int position) {
  if (position == 3) return MessageMode::Fader;
  // An encoder's two rows.
  if (position == 4) return MessageMode::Encoder;
  return static_cast<MessageMode>(position);
}
