/*
 * Fills the pane's controls from one row, or puts them back to how they look with no row. Neither
 * function remembers the last call: each sets the labels, the tooltip, the visible panel and the
 * buttons itself, so they may follow each other in any order. The blank panel and the
 * detection-mode panel take turns, one shown while the other is hidden.
 */
#include "ui/detail_pane.h"

#include "session/slot_view.h"

void ShowSlotInPane(const DetailPane& pane, const MappingSlot& slot) {
  pane.channel_value->SetLabel(wxString::Format("%d", slot.channel));
  pane.note_value->SetLabel(wxString::Format("%d", slot.note));
  pane.note_name_value->SetLabel(SlotNoteName(slot));
  // A long action is cut, and whole in the tooltip.
  const wxString shown = ShownAction(slot.action);
  pane.action_value->SetLabel(shown);
  const wxString action = wxString::FromUTF8(slot.action);
  // Removing the tooltip matters as much as setting it: a short action would otherwise keep the
  // text of the long one shown before it.
  if (shown == action) {
    pane.action_value->UnsetToolTip();
  } else {
    pane.action_value->SetToolTip(action);
  }
  const bool button = slot.kind == ControlKind::Button;
  if (button) {
    // The mode's number is used as the position in the box, so the modes from PressNote to
    // ChangeNote must keep the numbers of the box's choices.
    const bool offered = slot.mode >= MessageMode::PressNote && slot.mode <= MessageMode::ChangeNote;
    pane.detect_mode_radio->Enable(offered);
    pane.detect_mode_radio->SetSelection(offered ? static_cast<int>(slot.mode) : 0);
  }
  const bool encoder = slot.kind == ControlKind::Encoder;
  // Set for every kind, so a fader selected after an encoder does not keep the encoder's arrow.
  pane.direction_value->SetLabel(!encoder       ? wxString()
                                 : slot.up_only ? wxString::FromUTF8("Direction: up \xE2\x86\x91")
                                                : wxString::FromUTF8("Direction: down \xE2\x86\x93"));
  pane.blank_panel->Show(!button);
  pane.detect_mode_panel->Show(button);
  pane.set_action_button->Enable();
  pane.delete_button->Enable();
}

void ClearPane(const DetailPane& pane) {
  pane.channel_value->SetLabel(wxEmptyString);
  pane.note_value->SetLabel(wxEmptyString);
  pane.note_name_value->SetLabel("Note_name");
  pane.action_value->SetLabel(wxEmptyString);
  pane.direction_value->SetLabel(wxEmptyString);
  pane.action_value->UnsetToolTip();
  pane.blank_panel->Hide();
  // The last row may have left the box disabled, for a mode it does not offer.
  pane.detect_mode_radio->Enable();
  pane.detect_mode_radio->SetSelection(0);
  pane.detect_mode_panel->Show();
  pane.set_action_button->Disable();
  pane.delete_button->Disable();
}
