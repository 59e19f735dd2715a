/*
 * Finds the mode a control's row has, asking has_row in order of preference.
 */
#include "model/control_rows.h"

std::optional<MessageMode> NoteButtonMode(const RowLookup& has_row, int32_t channel, int32_t note) {
  if (has_row(channel, note, MessageMode::PressNote)) return MessageMode::PressNote;
  if (has_row(channel, note, MessageMode::ValueNote)) return MessageMode::ValueNote;
  return std::nullopt;
}

MessageMode RowModeOfControl(int32_t channel, int32_t note, MessageMode mode, bool control_change,
                             const RowLookup& has_row) {
  if (has_row(channel, note, mode)) return mode;
  if (control_change) {
    // Only ChangeNote may fall back to Fader, and it does so before Encoder.
    if (mode == MessageMode::ChangeNote && has_row(channel, note, MessageMode::Fader)) return MessageMode::Fader;
    if (has_row(channel, note, MessageMode::Encoder)) return MessageMode::Encoder;
    return mode;
  }
  // With no row found, mode comes back unchanged, so the result proves no row.
  return NoteButtonMode(has_row, channel, note).value_or(mode);
}
