#include "model/whole_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

struct NumberCase {
  const char* text;
  WholeNumberRules rules;
  std::optional<int64_t> expected;
};

constexpr WholeNumberRules kProfileNumber{0, 0xFFFF};
constexpr WholeNumberRules kManualChannel{1, 16, true, 2};
// An action's playback number: read as the C library reads a whole text.
constexpr WholeNumberRules kSigned{INT32_MIN, INT32_MAX, false, 0, 0, true, true};
// A field's leading number, the nearest that fits when it is too big.
constexpr WholeNumberRules kLeading{INT32_MIN, INT32_MAX, false, 0, 0, true, true, true, true};
// A series member's number: exactly two digits, 1 to 50.
constexpr WholeNumberRules kTwoDigits{1, 50, false, 2, 2};

// The rules a caller gives decide; a number too big for any type is out of
// range, never a wrapped-around small one.
TEST(WholeNumber, ReadsOnlyWhatItsRulesAllow) {
  const NumberCase cases[] = {
      {"0", kProfileNumber, 0u},
      {"65535", kProfileNumber, 65535u},
      {"00042", kProfileNumber, 42u},
      {"65536", kProfileNumber, std::nullopt},
      {"4294967361", kProfileNumber, std::nullopt},  // 2^32 + 65
      {"99999999999999999999999", kProfileNumber, std::nullopt},
      {"", kProfileNumber, std::nullopt},
      {" 1", kProfileNumber, std::nullopt},
      {"1 ", kProfileNumber, std::nullopt},
      {"+1", kProfileNumber, std::nullopt},
      {"-0", kProfileNumber, std::nullopt},
      {"0x10", kProfileNumber, std::nullopt},
      {"1,000", kProfileNumber, std::nullopt},
      {"16", kManualChannel, 16u},
      {" \t7\r\n", kManualChannel, 7u},
      {"01", kManualChannel, 1u},
      {"001", kManualChannel, std::nullopt},
      {"0", kManualChannel, std::nullopt},
      {"17", kManualChannel, std::nullopt},
      {"   ", kManualChannel, std::nullopt},
      {"1 6", kManualChannel, std::nullopt},
      {" -12", kSigned, -12},
      {"+7", kSigned, 7},
      {"7 ", kSigned, std::nullopt},
      {"+", kSigned, std::nullopt},
      {"- 1", kSigned, std::nullopt},
      {"2147483648", kSigned, std::nullopt},
      {"-2147483648", kSigned, INT32_MIN},
      {"\t3x", kLeading, 3},
      {"99999999999999999999", kLeading, INT32_MAX},
      {"-99999999999", kLeading, INT32_MIN},
      {"x3", kLeading, std::nullopt},
      {"07", kTwoDigits, 7},
      {"7", kTwoDigits, std::nullopt},
      {"51", kTwoDigits, std::nullopt},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(ReadWholeNumber(c.text, c.rules), c.expected) << '"' << c.text << '"';
  }
}

TEST(WholeNumber, TextWithANulInsideIsNoNumber) {
  EXPECT_EQ(ReadWholeNumber(std::string_view("12\0" "3", 4), kProfileNumber), std::nullopt);
}

}  // namespace
