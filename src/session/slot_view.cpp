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

wxString SlotTooltip(const MappingSlot& slot) {
  return FormatChannelNote(slot.channel, slot.note) + ": " + DetectionModeName(slot.mode);
}

SelectionColours ReadableSelection(unsigned char red, unsigned char green, unsigned char blue) {
  // One of the two always reads at sqrt(21), about 4.58:1, or better.
  const double luminance = RelativeLuminance(red, green, blue);
  if (ContrastRatio(luminance, 0.0) >= ContrastRatio(luminance, 1.0)) {
    return {red, green, blue, 0, 0, 0};
  }
  return {red, green, blue, 255, 255, 255};
}
