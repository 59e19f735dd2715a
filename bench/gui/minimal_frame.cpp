// The yardstick for start-up time: the smallest wxWidgets program that
// shows a frame.
#include <wx/app.h>
#include <wx/frame.h>

class MinimalApp : public wxApp {
 public:
  bool OnInit() override {
    (new wxFrame(nullptr, wxID_ANY, "Minimal", wxDefaultPosition, wxSize(812, 350)))->Show(true);
    return true;
  }
};

wxIMPLEMENT_APP(MinimalApp);
