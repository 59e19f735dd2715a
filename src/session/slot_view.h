// How a mapping row looks in the grid: the kind text of column 0, the
// background of its four cells, and the texts of all four columns. Needs no
// display, so the rules are checked without one.
#pragma once

#include "model/doubles.h"
#include "model/mapping_table.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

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

// A row whose action or control is doubled (Doubles): the kind's
// background tinted amber, and a dark red text that reads on it. The
// row's colours are its own whatever the desktop theme, so they read on
// light, dark and high-contrast themes alike.
KindStyle DoubledKindStyle(ControlKind kind);

// The column headings: "Type", "Note", "Action to execute", "Control".
const char* GridColumnLabel(int col);
// The text of one column of a row: kind text, channel/note, action (cut as
// ShownAction), what it answers to (ControlText); empty for a column past
// the last.
wxString SlotCellText(const MappingSlot& slot, int col);
// An action as the grid and the detail pane show it: up to
// kShownActionLength characters whole, a longer one cut there with "…".
// The tooltip shows it whole, and the file keeps it whole.
inline constexpr size_t kShownActionLength = 64;
wxString ShownAction(const std::string& action);
// The tooltip of row of table: SlotTooltip, the whole action when the grid
// cuts it, and the rows it is doubled with ("BUTTON_GO 1 is also on 8/42";
// "8/41 is also row 13, on BUTTON_GO 2").
wxString RowTooltip(const MappingTable& table, const Doubles& doubles, int row);
// The status bar's count of doubles, empty without any: "2 actions
// doubled", "1 control on two rows".
wxString DoublesStatusText(const Doubles& doubles);
// The doubles as the question before a save names them, or empty: "BUTTON_GO
// 1 on 2 controls, 8/41 on 2 rows".
wxString DoublesQuestionText(const MappingTable& table, const std::vector<DoubleGroup>& groups);
// The tooltip of a row: its channel/note and how it signals a change, as
// "1/07: fader" or "9/36: press/release", so that two rows of one number
// can be told apart. A row never bound adds ", not bound yet"; a row with
// a name has it on a line of its own first ("Slider 1\n1/07: fader").
wxString SlotTooltip(const MappingSlot& slot);
// The detail pane's note name: the octave and note ("4/C#") for a row that
// answers to notes, else "Control change"; the control's name after it
// where it has one ("4/C# (Slider 1)").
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
