#include "ui/detail_pane.h"

#include "session/slot_view.h"
#include "session/texts.h"

#include <wx/settings.h>
#include <wx/time.h>

void ShowSlotInPane(const DetailPane& pane, const MappingSlot& slot) {
  pane.channel_value->SetLabel(wxString::Format("%d", slot.channel));
  pane.note_value->SetLabel(wxString::Format("%d", slot.note));
  pane.note_name_value->SetLabel(SlotNoteName(slot));
  pane.action_value->SetLabel(slot.action);
  const bool button = slot.kind == ControlKind::Button;
  if (button) {
    const bool offered = slot.mode >= MessageMode::PressNote && slot.mode <= MessageMode::ChangeNote;
    pane.detect_mode_radio->Enable(offered);
    pane.detect_mode_radio->SetSelection(offered ? static_cast<int>(slot.mode) : 0);
  }
  pane.blank_panel->Show(!button);
  pane.detect_mode_panel->Show(button);
  pane.set_action_button->Enable(slot.kind != ControlKind::Encoder);
  pane.delete_button->Enable();
}

void ClearPane(const DetailPane& pane) {
  pane.channel_value->SetLabel(wxEmptyString);
  pane.note_value->SetLabel(wxEmptyString);
  pane.note_name_value->SetLabel("Note_name");
  pane.action_value->SetLabel(wxEmptyString);
  pane.blank_panel->Hide();
  pane.detect_mode_radio->Enable();
  pane.detect_mode_radio->SetSelection(0);
  pane.detect_mode_panel->Show();
  pane.set_action_button->Disable();
  pane.delete_button->Disable();
}

void ShowPortList(wxChoice& choice, const PortList& ports, int32_t selection) {
  choice.Clear();
  if (ports[0].number < 0) {
    choice.Append(kNoMidiText);
    choice.Disable();
    choice.SetSelection(0);
    return;
  }
  choice.Enable();
  for (int32_t i = 0; i < kPortListSize && ports[i].number >= 0; ++i) choice.Append(ports[i].name);
  choice.SetSelection(selection);
}

bool SecondClickFilter::IsSecondClick(wxWindow* window) {
  const wxLongLong now = wxGetUTCTimeMillis();
  int double_click_ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, window);
  if (double_click_ms <= 0) double_click_ms = 500;
  const bool second = last_click_ != 0 && now - last_click_ < double_click_ms;
  last_click_ = now;
  return second;
}
