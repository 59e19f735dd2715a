/*
 * Gives the grid each control kind's style and the cell texts of a row.
 */
#include "ui/slot_view.h"

KindStyle SlotKindStyle(int32_t kind) {
  switch (kind) {
    case ControlKind::Button: return {"BUTTON", 255, 255, 255, 0, 0, 0};
    case ControlKind::Fader: return {"FADER", 224, 224, 255, 0, 0, 0};
    case ControlKind::Encoder: return {"ENCODER", 255, 192, 192, 0, 0, 0};
    // Kinds other than the three above end here, so no row lacks a label.
    default: return {"DEV", 255, 255, 128, 0, 0, 0};
  }
}

std::array<wxString, kGridColumns> SlotRowTexts(const MappingSlot& slot) {
  return {wxString(SlotKindStyle(slot.kind).text), FormatChannelNote(slot.channel, slot.note),
          slot.action, wxString(" Midi Editor")};
}
