#include "session/slot_view.h"

#include "session/contrast.h"

KindStyle SlotKindStyle(ControlKind kind) {
  const char* text = ControlKindName(kind);
  switch (kind) {
    case ControlKind::Button: return {text, 255, 255, 255, 0, 0, 0};
    case ControlKind::Fader: return {text, 224, 224, 255, 0, 0, 0};
    case ControlKind::Encoder: return {text, 255, 192, 192, 0, 0, 0};
  }
  return {text, 255, 255, 128, 0, 0, 0};
}

wxString SlotCellText(const MappingSlot& slot, int col) {
  switch (col) {
    case 0: return SlotKindStyle(slot.kind).text;
    case 1: return FormatChannelNote(slot.channel, slot.note);
    case 2: return slot.action;
    case 3: return " Midi Editor";
    default: return wxString();
  }
}

namespace {

// A control's name as shown: a profile may name a control at any length,
// and the detail pane's label, which the window keeps whole, would widen
// the window with it. The longest name QLC+'s own profiles give is 37
// characters.
constexpr size_t kShownNameLength = 40;

wxString ShownName(const wxString& name) {
  if (name.length() <= kShownNameLength) return name;
  return name.Left(kShownNameLength - 1) + wxString::FromUTF8("\u2026");
}

}  // namespace

wxString SlotTooltip(const MappingSlot& slot) {
  wxString tip = FormatChannelNote(slot.channel, slot.note) + ": " + DetectionModeName(slot.mode);
  if (!slot.bound) tip += ", not bound yet";
  return slot.name.empty() ? tip : ShownName(slot.name) + "\n" + tip;
}

wxString SlotNoteName(const MappingSlot& slot) {
  const wxString note = FormatNoteName(slot.note);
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
  const auto mix = [target](unsigned char from, int step) {
    return static_cast<unsigned char>(from + (target - from) * step / 20);
  };
  for (int step = 0; step < 20; ++step) {
    const TextColour c{mix(muted.red, step), mix(muted.green, step), mix(muted.blue, step)};
    if (ContrastRatio(RelativeLuminance(c.red, c.green, c.blue), ground) >= kReadableContrast) return c;
  }
  const auto end = static_cast<unsigned char>(target);
  return {end, end, end};
}
