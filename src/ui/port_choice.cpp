/*
 * Refills a choice control with port names, reading the array up to its first negative number or
 * to kPortListSize entries.
 */
#include "ui/port_choice.h"

#include "session/texts.h"

void ShowPortList(wxChoice& choice, const PortList& ports, int32_t selection) {
  choice.Clear();
  // A negative first number marks an empty list; selection is then ignored.
  if (ports[0].number < 0) {
    choice.Append(kNoMidiText);
    choice.Disable();
    choice.SetSelection(0);
    return;
  }
  choice.Enable();
  for (int32_t i = 0; i < kPortListSize && ports[i].number >= 0; ++i) choice.Append(wxString::FromUTF8(ports[i].name));
  choice.SetSelection(selection);
}
