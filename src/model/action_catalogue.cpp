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
