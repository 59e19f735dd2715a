// One control, one row: which row of the table a control stands for, given
// the rows there are. Learning asks it of each pair of messages it hears,
// the profile import of each control a profile names.
#pragma once

#include "model/mapping_table.h"

#include <cstdint>
#include <functional>
#include <optional>

// Whether a row with this key is there.
using RowLookup = std::function<bool(int32_t channel, int32_t note, MessageMode mode)>;

// The mode of the note's press/release or note-value button, none when it
// has none.
std::optional<MessageMode> NoteButtonMode(const RowLookup& has_row, int32_t channel, int32_t note);

// The mode of the row that a control of this key stands for; control_change
// says whether it sends control changes (else notes). A key whose row is
// there is kept. Otherwise each kind looks only at rows its own messages
// make:
// - a control-change 0/127 control (ChangeNote) on a control that has a
//   fader row is the fader (a fader passes through 0 and 127);
// - any other control-change control on a control that has encoder rows is
//   the encoder (a knob turned fast sends values that move);
// - a note control on a note that has a press/release or note-value button
//   is that button (a pad struck at another velocity is no fader).
MessageMode RowModeOfControl(int32_t channel, int32_t note, MessageMode mode, bool control_change,
                             const RowLookup& has_row);
