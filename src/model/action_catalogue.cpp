#include "model/action_catalogue.h"

#include "model/mapping_table.h"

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

}  // namespace

void BuildActionCatalogue(ActionCatalogue& catalogue) {
  wxArrayString& buttons = catalogue.button_actions;
  wxArrayString& faders = catalogue.fader_actions;
  buttons.Clear();
  faders.Clear();
  buttons.reserve(353);
  faders.reserve(8);

  for (const char* name : kGlobalButtons) buttons.Add(name);
  for (const char* format : kPlaybackButtonFormats) {
    for (int n = 1; n <= kPlaybacks; ++n) buttons.Add(wxString::Format(format, n));
  }
  for (int line = 1; line <= kExecutorLines; ++line) {
    buttons.Add(wxString::Format("BUTTON_EXECUTOR_LINE_%02d", line));
    for (int n = 1; n <= kExecutorsPerLine; ++n) {
      buttons.Add(wxString::Format("BUTTON_EXECUTOR_%02d_%02d", line, n));
    }
  }

  faders.Add(kDefaultFaderAction);
  for (int n = 1; n <= kPlaybackFaders; ++n) {
    faders.Add(wxString::Format("%s%d", kFaderPlaybackPrefix, n));
  }
}

int32_t FaderPlaybackNumber(const wxString& action) {
  const int underscore = action.Find('_', /*fromEnd=*/true);
  if (underscore == wxNOT_FOUND) return 0;
  long number = 0;
  if (!action.Mid(underscore + 1).ToLong(&number)) return 0;
  if (number < INT32_MIN || number > INT32_MAX) return 0;
  return static_cast<int32_t>(number);
}

void SetRowAction(MappingSlot& row, const wxString& action) {
  row.action = action;
  if (row.kind == ControlKind::Fader) row.playback_number = FaderPlaybackNumber(action);
}

namespace {

// A series action taken apart: the playback button kinds and the playback
// faders have one number (a), the executors two (line a, executor b).
struct SeriesMember {
  enum Kind { None, PlaybackButton, ExecutorLine, Executor, PlaybackFader };
  Kind kind = None;
  wxString prefix;  // for playback buttons, "BUTTON_GO" and so on
  long a = 0;
  long b = 0;
};

// The whole of text is a decimal number of exactly digits digits (0 for
// any count), from 1 to max.
bool ParseNumber(const wxString& text, size_t digits, long max, long& out) {
  if (text.empty() || (digits != 0 && text.length() != digits)) return false;
  for (wxUniChar c : text) {
    if (c < '0' || c > '9') return false;
  }
  if (!text.ToLong(&out)) return false;
  return out >= 1 && out <= max;
}

SeriesMember ParseMember(const wxString& action) {
  const wxString upper = action.Upper();
  SeriesMember m;
  wxString rest;
  for (const char* format : kPlaybackButtonFormats) {
    const wxString prefix = wxString(format).BeforeFirst(' ');
    if (upper.StartsWith(prefix + " ", &rest) && ParseNumber(rest, 0, kPlaybacks, m.a) && rest[0] != '0') {
      m.kind = SeriesMember::PlaybackButton;
      m.prefix = prefix;
      return m;
    }
  }
  if (upper.StartsWith("BUTTON_EXECUTOR_LINE_", &rest)) {
    if (ParseNumber(rest, 2, kExecutorLines, m.a)) m.kind = SeriesMember::ExecutorLine;
    return m;
  }
  if (upper.StartsWith("BUTTON_EXECUTOR_", &rest)) {
    if (rest.length() == 5 && rest[2] == '_' && ParseNumber(rest.Left(2), 2, kExecutorLines, m.a) &&
        ParseNumber(rest.Mid(3), 2, kExecutorsPerLine, m.b)) {
      m.kind = SeriesMember::Executor;
    }
    return m;
  }
  if (upper.StartsWith("FADER_PLAYBACK_", &rest) && ParseNumber(rest, 0, kPlaybackFaders, m.a) &&
      rest[0] != '0') {
    m.kind = SeriesMember::PlaybackFader;
  }
  return m;
}

}  // namespace

ActionSeries SeriesOf(const wxString& action) {
  const SeriesMember m = ParseMember(action);
  switch (m.kind) {
    case SeriesMember::PlaybackButton:
      return {m.prefix, wxString::Format("%d", kPlaybacks)};
    case SeriesMember::ExecutorLine:
      return {"BUTTON_EXECUTOR_LINE", wxString::Format("%02d", kExecutorLines)};
    case SeriesMember::Executor:
      return {"BUTTON_EXECUTOR", wxString::Format("%02d_%02d", kExecutorLines, kExecutorsPerLine)};
    case SeriesMember::PlaybackFader:
      return {"FADER_PLAYBACK", wxString::Format("%d", kPlaybackFaders)};
    case SeriesMember::None:
      break;
  }
  return {};
}

wxString NextInSeries(const wxString& action) {
  SeriesMember m = ParseMember(action);
  switch (m.kind) {
    case SeriesMember::PlaybackButton:
      if (m.a >= kPlaybacks) return {};
      return wxString::Format("%s %ld", m.prefix, m.a + 1);
    case SeriesMember::ExecutorLine:
      if (m.a >= kExecutorLines) return {};
      return wxString::Format("BUTTON_EXECUTOR_LINE_%02ld", m.a + 1);
    case SeriesMember::Executor:
      if (++m.b > kExecutorsPerLine) {
        m.b = 1;
        if (++m.a > kExecutorLines) return {};
      }
      return wxString::Format("BUTTON_EXECUTOR_%02ld_%02ld", m.a, m.b);
    case SeriesMember::PlaybackFader:
      if (m.a >= kPlaybackFaders) return {};
      return wxString::Format("FADER_PLAYBACK_%ld", m.a + 1);
    case SeriesMember::None:
      break;
  }
  return action;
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

wxString OppositeAction(const wxString& action) {
  for (const auto& pair : kOpposites) {
    if (action.IsSameAs(pair[0], false)) return pair[1];
    if (action.IsSameAs(pair[1], false)) return pair[0];
  }
  const wxString upper = action.Upper();
  for (int side = 0; side < 2; ++side) {
    wxString number;
    if (!upper.StartsWith(kPlaybackOpposites[side], &number)) continue;
    long n = 0;
    // Only the playbacks the catalogue lists, written as it writes them.
    if (!number.ToLong(&n) || n < 1 || n > kPlaybacks || wxString::Format("%ld", n) != number) return {};
    return wxString::Format("%s%ld", kPlaybackOpposites[1 - side], n);
  }
  return {};
}
