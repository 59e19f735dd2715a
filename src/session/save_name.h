// The file name "Save as" proposes, in place of an empty one: the profile
// imported last ("Novation Launch Control XL.vtmidi"), else the controller
// of the open port ("Launch Control.vtmidi"), else "mapping.vtmidi".
// Needs no display.
#pragma once

#include <wx/string.h>

inline constexpr const char* kDefaultSaveName = "mapping.vtmidi";

// The controller's own name in a MIDI port's name: the client before the
// first colon ("Launch Control:Launch Control MIDI 1 20:0" gives "Launch
// Control"); behind JACK's bridge of ALSA ports ("a2j:Launch Control [20]
// (capture): Launch Control MIDI 1"), the ALSA client. Empty for none.
wxString ControllerOfPort(const wxString& port);

// profile_name: the display name of the profile imported last, empty for
// none; port: the name of the open port, empty for none. Characters that a
// file name cannot hold on Windows or Linux become blanks.
wxString ProposedSaveName(const wxString& profile_name, const wxString& port);
