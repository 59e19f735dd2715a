// Filling the main window's port choice from the port list.
#pragma once

#include "midi/midi_back_end.h"

#include <wx/choice.h>

#include <cstdint>

// The ports' names, selection selected (-1: none); "No midi", disabled,
// for an empty list.
void ShowPortList(wxChoice& choice, const PortList& ports, int32_t selection);
