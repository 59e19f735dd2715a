// How a mapping row looks in the grid: the kind text of column 0, the
// background of its four cells, and the texts of all four columns. Needs no
// display, so the rules are checked without one.
#pragma once

#include "model/mapping_table.h"

#include <wx/string.h>

#include <cstdint>

struct KindStyle {
  const char* text;  // column 0
  // Background of the row's cells.
  unsigned char red;
  unsigned char green;
  unsigned char blue;
  // Text colour of the row's cells, chosen for contrast with the
  // background: the desktop theme's own text colour may be light.
  unsigned char text_red;
  unsigned char text_green;
  unsigned char text_blue;
};

// "BUTTON" on white, "FADER" on pale blue, "ENCODER" on pale red, and "DEV"
// on pale yellow for any other kind value; black text on each.
KindStyle SlotKindStyle(ControlKind kind);

inline constexpr int kGridColumns = 4;

// The text of one column of a row: kind text, channel/note, action,
// " Midi Editor"; empty for a column past the last.
wxString SlotCellText(const MappingSlot& slot, int col);
// The tooltip of a row: its channel/note and how it signals a change, as
// "1/07: fader" or "9/36: press/release", so that two rows of one number
// can be told apart. A row never bound adds ", not bound yet"; a row with
// a name has it on a line of its own first ("Slider 1\n1/07: fader").
wxString SlotTooltip(const MappingSlot& slot);
// The detail pane's note name: the octave and note ("4/C#"), and the
// control's name after it where it has one ("4/C# (Slider 1)").
wxString SlotNoteName(const MappingSlot& slot);

// The colours of the selected row's cells, from the colour the desktop
// theme gives a selection (with or without the keyboard in the grid): its
// background, and black or white text, whichever reads better on it (at
// 4.58:1 or more on any colour).
struct SelectionColours {
  unsigned char red, green, blue;            // background
  unsigned char text_red, text_green, text_blue;
};
SelectionColours ReadableSelection(unsigned char red, unsigned char green, unsigned char blue);

// The action of a row never bound is drawn muted: in the colour the desktop
// theme gives text that is not in use, taken towards black or white,
// whichever reads better on the row's background, until it reads at
// kReadableContrast or better. A theme's grey stays as grey as the
// background allows; a theme whose grey already reads keeps it.
struct TextColour {
  unsigned char red, green, blue;
};
TextColour ReadableMutedText(TextColour muted, TextColour background);
