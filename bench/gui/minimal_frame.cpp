// Yardsticks for start-up time. minimal_frame has the shape of wxWidgets'
// own "minimal" sample: a frame with a menu bar and a status bar that shows
// a line of text. bare_frame (built with BARE_FRAME) shows an empty frame
// and so never lays out any text.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>

class MinimalApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Minimal", wxDefaultPosition, wxSize(812, 350));
#ifndef BARE_FRAME
    auto* file = new wxMenu;
    file->Append(wxID_EXIT, "Exit");
    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "About");
    auto* bar = new wxMenuBar;
    bar->Append(file, "File");
    bar->Append(help, "Help");
    frame->SetMenuBar(bar);
    frame->CreateStatusBar(1);
    frame->SetStatusText("Welcome to wxWidgets!");
#endif
    frame->Show(true);
    return true;
  }
};

wxIMPLEMENT_APP(MinimalApp);
