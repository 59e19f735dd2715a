// Reading the values typed into the "Simulate Key" dialog.
#pragma once

#include "model/mapping_table.h"

#include <wx/string.h>

#include <cstdint>

// Reads a decimal integer at the start of text the way the C library does:
// leading white space skipped, an optional sign, then digits up to the first
// other character. Returns false, leaving value alone, when no digit is
// there. Numbers beyond the 32-bit range are clamped to it.
bool ReadLeadingInteger(const wxString& text, int32_t& value);

// The message mode a position of the dialog's "Midi message type" box
// stands for: 0, 1 and 2 as they are, 3 ("Fader") gives the fader mode 4,
// 4 ("Encoder") the encoder mode 5.
MessageMode SimulatedKeyMode(int position);
