// Filling the main window's detail pane from the selected row.
#pragma once

#include "model/mapping_table.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>

// The controls of the detail pane.
struct DetailPane {
  wxStaticText* channel_value;
  wxStaticText* note_value;
  wxStaticText* note_name_value;
  wxStaticText* action_value;
  wxPanel* blank_panel;
  wxPanel* detect_mode_panel;
  wxRadioBox* detect_mode_radio;
  wxButton* set_action_button;
  wxButton* delete_button;
  wxStaticText* direction_value;  // on the blank panel
};

// The row's channel, note, note name (and the control's name, where it
// has one) and action; for a button its
// detection mode (disabled on the first choice for a mode the box does not
// offer), for any other kind the blank panel, with an encoder row's
// direction on it ("Direction: up ↑"); SetAction; Delete.
void ShowSlotInPane(const DetailPane& pane, const MappingSlot& slot);
// No row: the pane as the window first shows it, SetAction and Delete off.
void ClearPane(const DetailPane& pane);
