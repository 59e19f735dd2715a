// The console's fixed vocabulary of action names, in the order offered.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

struct ActionCatalogue {
  wxArrayString button_actions;  // 353 names
  wxArrayString fader_actions;   // 8 names
};

// A playback fader's action: this and the playback's number
// ("FADER_PLAYBACK_5"). The master fader's is kDefaultFaderAction.
inline constexpr char kFaderPlaybackPrefix[] = "FADER_PLAYBACK_";

// Fills both lists (they are cleared first).
void BuildActionCatalogue(ActionCatalogue& catalogue);

// The playback number a fader action drives: the decimal number after the
// last underscore ("FADER_PLAYBACK_5" -> 5); 0 when there is none
// ("FADER_MASTER").
int32_t FaderPlaybackNumber(const wxString& action);
