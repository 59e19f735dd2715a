// The application object: creates and shows the main window, nothing else.
#pragma once

#include <wx/app.h>

class noteloomApp : public wxApp {
 public:
  // Takes no command line: arguments are ignored.
  bool OnInit() override;
};

wxDECLARE_APP(noteloomApp);
