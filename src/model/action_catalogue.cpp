#include "model/action_catalogue.h"

#include "model/mapping_table.h"
#include "model/whole_number.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kGlobalButtons[] = {
    "BUTTON_PAGEDOWN",    "BUTTON_PAGEUP",      "BUTTON_DBO",
    "BUTTON_DEL",         "BUTTON_COPY",        "BUTTON_FAN",
    "BUTTON_MOVE",        "BUTTON_SET",         "BUTTON_UPDT",
    "BUTTON_EDIT",        "BUTTON_GOMASTER",    "BUTTON_PAUSEMASTER",
    "BUTTON_NEXTMASTER",  "BUTTON_PREVMASTER",  "BUTTON_RELMASTER",
    "BUTTON_FIXTUREGROUP", "BUTTON_NEXTHEAD",   "BUTTON_PREVHEAD",
    "BUTTON_FIND",        "BUTTON_CLEAR",       "BUTTON_REC",
    "BUTTON_DIM",         "BUTTON_POS",         "BUTTON_COL",
    "BUTTON_ADVANCED",    "BUTTON_BEAM",        "BUTTON_GOBO",
    "BUTTON_FX",          "BUTTON_STOPALL",     "EXECUTOR_PAGE_UP",
    "EXECUTOR_PAGE_DOWN",
};

const char* const kPlaybackButtonFormats[] = {
    "BUTTON_SELECT %d", "BUTTON_GO %d",   "BUTTON_FLASH %d", "BUTTON_REL %d",
    "BUTTON_PREV %d",   "BUTTON_NEXT %d", "BUTTON_PAUSE %d",
};

constexpr int kPlaybacks = 30;
constexpr int kExecutorLines = 16;
constexpr int kExecutorsPerLine = 6;
constexpr int kPlaybackFaders = 7;

// printf into a std::string, for the catalogue's short names.
template <typename... Args>
std::string Printed(const char* format, Args... args) {
  char text[64];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// Letters as the names write them: ASCII upper case (an action is matched
// against the catalogue's names, which are ASCII).
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) { return Upper(a) == Upper(b); }

// Whether text starts with prefix; rest gets what follows it.
bool StartsWith(const std::string& text, std::string_view prefix, std::string& rest) {
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  rest = text.substr(prefix.size());
  return true;
}

}  // namespace

void BuildActionCatalogue(ActionCatalogue& catalogue) {
  std::vector<std::string>& buttons = catalogue.button_actions;
  std::vector<std::string>& faders = catalogue.fader_actions;
  buttons.clear();
  faders.clear();
  buttons.reserve(353);
  faders.reserve(8);

  for (const char* name : kGlobalButtons) buttons.push_back(name);
  for (const char* format : kPlaybackButtonFormats) {
    for (int n = 1; n <= kPlaybacks; ++n) buttons.push_back(Printed(format, n));
  }
  for (int line = 1; line <= kExecutorLines; ++line) {
    buttons.push_back(Printed("BUTTON_EXECUTOR_LINE_%02d", line));
    for (int n = 1; n <= kExecutorsPerLine; ++n) {
      buttons.push_back(Printed("BUTTON_EXECUTOR_%02d_%02d", line, n));
    }
  }

  faders.push_back(kDefaultFaderAction);
  for (int n = 1; n <= kPlaybackFaders; ++n) {
    faders.push_back(Printed("%s%d", kFaderPlaybackPrefix, n));
  }
}

int32_t FaderPlaybackNumber(std::string_view action) {
  const size_t underscore = action.rfind('_');
  if (underscore == std::string_view::npos) return 0;
  // Read as the C library reads a number, as ever: blanks before it and a
  // sign may come.
  constexpr WholeNumberRules kPlayback{INT32_MIN, INT32_MAX, false, 0, 0, /*sign=*/true, /*blanks_before=*/true};
  return static_cast<int32_t>(ReadWholeNumber(action.substr(underscore + 1), kPlayback).value_or(0));
}

void SetRowAction(MappingSlot& row, const std::string& action) {
  row.action = action;
  if (row.kind == ControlKind::Fader) row.playback_number = FaderPlaybackNumber(action);
}

namespace {

// A series action taken apart: the playback button kinds and the playback
// faders have one number (a), the executors two (line a, executor b).
struct SeriesMember {
  enum Kind { None, PlaybackButton, ExecutorLine, Executor, PlaybackFader };
  Kind kind = None;
  std::string prefix;  // for playback buttons, "BUTTON_GO" and so on
  long a = 0;
  long b = 0;
};

// The whole of text is a decimal number of exactly digits digits (0 for
// any count), from 1 to max.
bool ParseNumber(const std::string& text, size_t digits, long max, long& out) {
  // More than 9 digits is more than any series counts.
  const std::optional<int64_t> number =
      ReadWholeNumber(text, WholeNumberRules{1, max, false, digits != 0 ? digits : 9, digits});
  if (!number) return false;
  out = static_cast<long>(*number);
  return true;
}

SeriesMember ParseMember(std::string_view action) {
  const std::string upper = Upper(action);
  SeriesMember m;
  std::string rest;
  for (const char* format : kPlaybackButtonFormats) {
    const std::string prefix(format, std::string_view(format).find(' '));
    if (StartsWith(upper, prefix + " ", rest) && ParseNumber(rest, 0, kPlaybacks, m.a) && rest[0] != '0') {
      m.kind = SeriesMember::PlaybackButton;
      m.prefix = prefix;
      return m;
    }
  }
  if (StartsWith(upper, "BUTTON_EXECUTOR_LINE_", rest)) {
    if (ParseNumber(rest, 2, kExecutorLines, m.a)) m.kind = SeriesMember::ExecutorLine;
    return m;
  }
  if (StartsWith(upper, "BUTTON_EXECUTOR_", rest)) {
    if (rest.size() == 5 && rest[2] == '_' && ParseNumber(rest.substr(0, 2), 2, kExecutorLines, m.a) &&
        ParseNumber(rest.substr(3), 2, kExecutorsPerLine, m.b)) {
      m.kind = SeriesMember::Executor;
    }
    return m;
  }
  if (StartsWith(upper, "FADER_PLAYBACK_", rest) && ParseNumber(rest, 0, kPlaybackFaders, m.a) &&
      rest[0] != '0') {
    m.kind = SeriesMember::PlaybackFader;
  }
  return m;
}

}  // namespace

ActionSeries SeriesOf(std::string_view action) {
  const SeriesMember m = ParseMember(action);
  switch (m.kind) {
    case SeriesMember::PlaybackButton:
      return {m.prefix, Printed("%d", kPlaybacks)};
    case SeriesMember::ExecutorLine:
      return {"BUTTON_EXECUTOR_LINE", Printed("%02d", kExecutorLines)};
    case SeriesMember::Executor:
      return {"BUTTON_EXECUTOR", Printed("%02d_%02d", kExecutorLines, kExecutorsPerLine)};
    case SeriesMember::PlaybackFader:
      return {"FADER_PLAYBACK", Printed("%d", kPlaybackFaders)};
    case SeriesMember::None:
      break;
  }
  return {};
}

std::string NextInSeries(std::string_view action) {
  SeriesMember m = ParseMember(action);
  switch (m.kind) {
    case SeriesMember::PlaybackButton:
      if (m.a >= kPlaybacks) return {};
      return Printed("%s %ld", m.prefix.c_str(), m.a + 1);
    case SeriesMember::ExecutorLine:
      if (m.a >= kExecutorLines) return {};
      return Printed("BUTTON_EXECUTOR_LINE_%02ld", m.a + 1);
    case SeriesMember::Executor:
      if (++m.b > kExecutorsPerLine) {
        m.b = 1;
        if (++m.a > kExecutorLines) return {};
      }
      return Printed("BUTTON_EXECUTOR_%02ld_%02ld", m.a, m.b);
    case SeriesMember::PlaybackFader:
      if (m.a >= kPlaybackFaders) return {};
      return Printed("FADER_PLAYBACK_%ld", m.a + 1);
    case SeriesMember::None:
      break;
  }
  return std::string(action);
}

namespace {

// The pairs of opposite actions: each the other's, the first the one
// that goes up or forward.
const char* const kOpposites[][2] = {
    {"BUTTON_PAGEUP", "BUTTON_PAGEDOWN"},
    {"BUTTON_NEXTMASTER", "BUTTON_PREVMASTER"},
    {"BUTTON_NEXTHEAD", "BUTTON_PREVHEAD"},
    {"EXECUTOR_PAGE_UP", "EXECUTOR_PAGE_DOWN"},
};
// And per playback: "BUTTON_NEXT n" and "BUTTON_PREV n".
const char* const kPlaybackOpposites[2] = {"BUTTON_NEXT ", "BUTTON_PREV "};

}  // namespace

std::string OppositeAction(std::string_view action) {
  for (const auto& pair : kOpposites) {
    if (SameIgnoringCase(action, pair[0])) return pair[1];
    if (SameIgnoringCase(action, pair[1])) return pair[0];
  }
  const std::string upper = Upper(action);
  for (int side = 0; side < 2; ++side) {
    std::string number;
    if (!StartsWith(upper, kPlaybackOpposites[side], number)) continue;
    // Only the playbacks the catalogue lists, written as it writes them.
    long n = 0;
    if (!ParseNumber(number, 0, kPlaybacks, n) || std::to_string(n) != number) return {};
    return Printed("%s%ld", kPlaybackOpposites[1 - side], n);
  }
  return {};
}
