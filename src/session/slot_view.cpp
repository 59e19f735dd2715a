/*
 * Turns mapping rows and their doubles into the colours and texts of the grid, its tooltips, the
 * detail pane and the status bar. Each function works from its arguments alone and keeps nothing
 * between calls, so they can be called in any order. Names and actions are converted from UTF-8
 * first and cut afterwards, so a cut does not split a multi-byte sequence. The two colour
 * functions at the end choose by measured contrast.
 */
#include "session/slot_view.h"

#include "session/contrast.h"
#include "session/utf8_text.h"

#include <algorithm>

KindStyle SlotKindStyle(ControlKind kind) {
  // Taken before the switch, so that a kind outside the three cases still gets its text.
  const char* text = ControlKindName(kind);
  switch (kind) {
    case ControlKind::Button: return {text, 255, 255, 255, 0, 0, 0};
    case ControlKind::Fader: return {text, 224, 224, 255, 0, 0, 0};
    case ControlKind::Encoder: return {text, 255, 192, 192, 0, 0, 0};
  }
  return {text, 255, 255, 128, 0, 0, 0};
}

namespace {

// A control's name as shown: a profile may name a control at any length,
// and the detail pane's label, which the window keeps whole, would widen
// the window with it. The longest name QLC+'s own profiles give is 37
// characters.
constexpr size_t kShownNameLength = 40;

// The ellipsis counts towards the limit: a name of 41 characters becomes its first 39 and the
// ellipsis, 40 in all.
wxString ShownName(const std::string& utf8) {
  const wxString name = Wx(utf8);
  if (name.length() <= kShownNameLength) return name;
  return name.Left(kShownNameLength - 1) + wxString::FromUTF8("\u2026");
}

}  // namespace

KindStyle DoubledKindStyle(ControlKind kind) {
  // Starts from the plain style, so a doubled row keeps its kind's text and a trace of its colour.
  // White (255, 255, 255) becomes (255, 215, 151), the fader's pale blue (239, 200, 151).
  KindStyle style = SlotKindStyle(kind);
  // Halfway towards amber, which none of the kinds' own colours is.
  const auto tint = [](unsigned char from, int to) { return static_cast<unsigned char>((from + to) / 2); };
  style.red = tint(style.red, 255);
  style.green = tint(style.green, 176);
  style.blue = tint(style.blue, 48);
  style.text_red = 140;
  style.text_green = 0;
  style.text_blue = 0;
  return style;
}

const char* GridColumnLabel(int col) {
  static const char* const kLabels[kGridColumns] = {"Type", "Note", "Action to execute", "Control"};
  // A column outside 0 to 3 gives an empty heading, not a null pointer.
  return col >= 0 && col < kGridColumns ? kLabels[col] : "";
}

wxString SlotCellText(const MappingSlot& slot, int col) {
  switch (col) {
    case 0: return SlotKindStyle(slot.kind).text;
    case 1: return Wx(FormatChannelNote(slot.channel, slot.note));
    case 2: return ShownAction(slot.action);
    // A profile's name as the detail pane shows it, cut past 40 characters.
    case 3: return slot.name.empty() ? Wx(ControlText(slot))
                                     : ShownName(slot.name) + Wx(" \xC2\xB7 " + ControlNumberText(slot));
    default: return wxString();
  }
}

wxString ShownAction(const std::string& utf8) {
  const wxString action = Wx(utf8);
  if (action.length() <= kShownActionLength) return action;
  return action.Left(kShownActionLength - 1) + wxString::FromUTF8("\u2026");
}

wxString SlotTooltip(const MappingSlot& slot) {
  wxString tip = Wx(FormatChannelNote(slot.channel, slot.note) + ": " + DetectionModeName(slot.mode));
  if (!slot.bound) tip += ", not bound yet";
  return slot.name.empty() ? tip : ShownName(slot.name) + "\n" + tip;
}

wxString RowTooltip(const MappingTable& table, const Doubles& doubles, int row) {
  if (!table.IsRow(row)) return wxString();
  const MappingSlot& slot = table[row];
  wxString tip = SlotTooltip(slot);
  // Compares the cut form with the whole one, so the action is repeated only when the cut changed
  // it.
  if (ShownAction(slot.action) != Wx(slot.action)) tip += "\n" + Wx(slot.action);
  // The loop does not stop at the first group that holds the row: each such group adds a line of
  // its own.
  for (const DoubleGroup& group : doubles.Groups()) {
    if (std::find(group.rows.begin(), group.rows.end(), row) == group.rows.end()) continue;
    wxString others;
    for (int other : group.rows) {
      if (other == row) continue;
      if (!others.empty()) others += ", ";
      const MappingSlot& o = table[other];
      // Names what the group's rows do not share: their controls when the action is doubled, row
      // number and action when the control is. Rows count from 0 here and from 1 on screen, so
      // index 12 reads "row 13".
      others += group.why == DoubleGroup::Why::Action
                    ? Wx(FormatChannelNote(o.channel, o.note))
                    : wxString::Format("row %d, on %s", other + 1, ShownAction(o.action));
    }
    tip += "\n" + (group.why == DoubleGroup::Why::Action ? ShownAction(group.action) + " is also on "
                                                          : Wx(FormatChannelNote(slot.channel, slot.note)) +
                                                                " is also ") +
           others;
  }
  return tip;
}

wxString DoublesStatusText(const Doubles& doubles) {
  int actions = 0;
  int controls = 0;
  for (const DoubleGroup& group : doubles.Groups()) (group.why == DoubleGroup::Why::Action ? actions : controls) += 1;
  wxString text;
  if (actions > 0) text = wxString::Format(actions == 1 ? "%d action doubled" : "%d actions doubled", actions);
  if (controls > 0) {
    if (!text.empty()) text += ", ";
    text += wxString::Format(controls == 1 ? "%d control on two rows" : "%d controls on two rows", controls);
  }
  return text;
}

wxString DoublesQuestionText(const MappingTable& table, const std::vector<DoubleGroup>& groups) {
  wxString text;
  for (const DoubleGroup& group : groups) {
    if (!text.empty()) text += ", ";
    const int count = static_cast<int>(group.rows.size());
    if (group.why == DoubleGroup::Why::Action) {
      text += wxString::Format("%s on %d controls", ShownAction(group.action), count);
    } else {
      // The rows of such a group share one channel and note, so the first stands for all; front()
      // needs a group with at least one row.
      const MappingSlot& slot = table[group.rows.front()];
      text += wxString::Format("%s on %d rows", Wx(FormatChannelNote(slot.channel, slot.note)), count);
    }
  }
  return text;
}

wxString SlotNoteName(const MappingSlot& slot) {
  const wxString note = AnswersToNotes(slot) ? Wx(FormatNoteName(slot.note)) : wxString("Control change");
  return slot.name.empty() ? note : note + " (" + ShownName(slot.name) + ")";
}

SelectionColours ReadableSelection(unsigned char red, unsigned char green, unsigned char blue) {
  // One of the two always reads at sqrt(21), about 4.58:1, or better.
  const double luminance = RelativeLuminance(red, green, blue);
  if (ContrastRatio(luminance, 0.0) >= ContrastRatio(luminance, 1.0)) {
    return {red, green, blue, 0, 0, 0};
  }
  return {red, green, blue, 255, 255, 255};
}

TextColour ReadableMutedText(TextColour muted, TextColour background) {
  const double ground = RelativeLuminance(background.red, background.green, background.blue);
  // Towards the end of the scale that reads better on the background.
  const int target = ContrastRatio(ground, 0.0) >= ContrastRatio(ground, 1.0) ? 0 : 255;
  // Multiplies before dividing, so that small differences are not lost: 128 towards 0 at step 1
  // gives 128 - 128 / 20 = 122.
  const auto mix = [target](unsigned char from, int step) {
    return static_cast<unsigned char>(from + (target - from) * step / 20);
  };
  // Step 0 tries the theme's colour unchanged and each further step goes another twentieth of the
  // way, so the first hit is the smallest change that reads.
  for (int step = 0; step < 20; ++step) {
    const TextColour c{mix(muted.red, step), mix(muted.green, step), mix(muted.blue, step)};
    if (ContrastRatio(RelativeLuminance(c.red, c.green, c.blue), ground) >= kReadableContrast) return c;
  }
  // The loop goes at most 19/20 of the way; what is left is plain black or white.
  const auto end = static_cast<unsigned char>(target);
  return {end, end, end};
}
