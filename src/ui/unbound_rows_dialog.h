// "Rows not bound": asked before a save while rows learned, entered or
// imported still hold their kind's default action, or while an action is
// doubled ("Doubled actions" when that is all). "Select them" is the
// default, and Escape and the close box answer it too: it saves nothing and
// calls off what asked for the save. "Save anyway" saves. Centred over the
// main window, with the program's icon.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

struct GuiTestAccess;

class UnboundRowsDialog : public wxDialog {
 public:
  // The buttons' ids, which ShowModal returns.
  enum Answer { kSelectThem = wxID_HIGHEST + 1, kSaveAnyway };

  // counts: the rows in words ("3 faders on FADER_MASTER, 5 buttons on
  // BUTTON_DBO"); doubles: the doubled actions ("BUTTON_GO 1 on 2
  // controls"). Either may be empty; with no counts the title is "Doubled
  // actions".
  UnboundRowsDialog(wxWindow* parent, const wxString& counts, const wxString& doubles = wxString());
  ~UnboundRowsDialog() override;

  // The text above the buttons.
  static wxString Text(const wxString& counts, const wxString& doubles = wxString());
  static wxString Title(const wxString& counts);

 private:
  friend struct GuiTestAccess;

  void OnButton(wxCommandEvent& event);

  wxStaticText* text;
  wxButton* select_button;
  wxButton* save_button;
};
