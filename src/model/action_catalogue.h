// The console's fixed vocabulary of action names, in the order offered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ActionCatalogue {
  std::vector<std::string> button_actions;  // 353 names
  std::vector<std::string> fader_actions;   // 8 names
};

// A playback fader's action: this and the playback's number
// ("FADER_PLAYBACK_5"). The master fader's is kDefaultFaderAction.
inline constexpr char kFaderPlaybackPrefix[] = "FADER_PLAYBACK_";

// Fills both lists (they are cleared first).
void BuildActionCatalogue(ActionCatalogue& catalogue);

// The playback number a fader action drives: the decimal number after the
// last underscore ("FADER_PLAYBACK_5" -> 5); 0 when there is none
// ("FADER_MASTER").
int32_t FaderPlaybackNumber(std::string_view action);

struct MappingSlot;
// Gives row action. A fader's playback number follows its action
// (FaderPlaybackNumber), here and nowhere else: every path that sets a
// fader's action goes through this. Another kind's number is left as it is.
void SetRowAction(MappingSlot& row, const std::string& action);

// Series of actions: the actions that differ only in their number, in the
// catalogue's order. Each of the seven playback button kinds is one
// ("BUTTON_GO 1" ... "BUTTON_GO 30"), so are the executor lines
// ("BUTTON_EXECUTOR_LINE_01" ... "_16"), the executors line by line
// ("BUTTON_EXECUTOR_01_06" is followed by "BUTTON_EXECUTOR_02_01") and the
// playback faders ("FADER_PLAYBACK_1" ... "_7"). Names are matched
// ignoring letter case, as the chooser does.
struct ActionSeries {
  // The series' name without its number ("BUTTON_GO", "BUTTON_EXECUTOR",
  // "FADER_PLAYBACK"); empty for an action of no series.
  std::string name;
  // The last member's number as the names write it ("30", "16_06", "7").
  std::string last;
};

// The series action belongs to; an empty name when none.
ActionSeries SeriesOf(std::string_view action);

// What follows action in a run of rows: the next member of its series;
// action itself when it belongs to no series (BUTTON_CLEAR, FADER_MASTER
// repeat); empty past the end of its series.
std::string NextInSeries(std::string_view action);

// The action that undoes action's step the other way, for an encoder's
// other direction: BUTTON_PAGEUP and BUTTON_PAGEDOWN, BUTTON_NEXTMASTER and
// BUTTON_PREVMASTER, BUTTON_NEXTHEAD and BUTTON_PREVHEAD, EXECUTOR_PAGE_UP
// and EXECUTOR_PAGE_DOWN, "BUTTON_NEXT n" and "BUTTON_PREV n", each the
// other's. Matched ignoring letter case; empty for an action with none.
std::string OppositeAction(std::string_view action);
