// Yardstick for start-up: the editor's main window with the same controls
// and sizers (its layout class, compiled in on its own), shown by a plain
// wxWidgets program that does no other work: no event log, MIDI, icon,
// catalogue or document. Linked against wxWidgets alone.
#include "ui/main_frame_base.h"

#include <wx/app.h>

class SameWidgetsApp : public wxApp {
 public:
  bool OnInit() override {
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    auto* frame = new MainFrame(nullptr, wxID_ANY, "Midi Editor", wxDefaultPosition,
                                wxSize(812, 350), wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    frame->Show(true);
    return true;
  }
};

wxIMPLEMENT_APP(SameWidgetsApp);
