// The question of the import of a profile that names no MIDI channel, 0 to
// 15 as the grid counts, which the question says (the controller's manual
// counts 1 to 16). The field starts at 0 with its text selected, so typing replaces
// it; Enter confirms, as "Ok" does, and Escape cancels. A text that is not a
// channel keeps the dialog open after saying so, the text selected. A
// dialog of our own: the Windows build of the toolkit has no
// wxGetNumberFromUser.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>

struct ProfileDialogsTestAccess;

class DialogMidiChannel : public wxDialog {
 public:
  explicit DialogMidiChannel(wxWindow* parent);
  ~DialogMidiChannel() override;

  // The channel confirmed, from 0 to 15 as the grid shows it; -1 before.
  int32_t Channel() const { return channel_; }

 private:
  friend struct ProfileDialogsTestAccess;

  void OnOk(wxCommandEvent& event);

  int32_t channel_ = -1;
  wxStaticText* question_;
  wxTextCtrl* field_;
  wxButton* ok_button_;
  wxButton* cancel_button_;
};
