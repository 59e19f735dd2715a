#include "session/key_entry.h"

#include "model/mapping_table.h"
#include "model/whole_number.h"

#include <cstdint>
#include <optional>

bool ReadLeadingInteger(const wxString& text, int32_t& value) {
  // As the C library reads the start of a number: blanks, a sign, digits,
  // then anything; a number too big for 32 bits is the nearest that fits.
  constexpr WholeNumberRules kLeading{INT32_MIN, INT32_MAX, false, 0, 0, /*sign=*/true,
                                      /*blanks_before=*/true, /*rest_allowed=*/true, /*saturate=*/true};
  const std::optional<int64_t> number = ReadWholeNumber(text.utf8_string(), kLeading);
  if (!number) return false;
  value = static_cast<int32_t>(*number);
  return true;
}

MessageMode SimulatedKeyMode(int position) {
  if (position == 3) return MessageMode::Fader;
  // An encoder's two rows.
  if (position == 4) return MessageMode::Encoder;
  return static_cast<MessageMode>(position);
}
