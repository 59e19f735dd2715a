// The application object: reads the command line and the settings kept
// across starts, then creates and shows the main window and opens the file
// named first.
#pragma once

#include "platform/platform.h"
#include "session/settings.h"

#include <wx/app.h>

#include <memory>
#include <string>
#include <vector>

class noteloomFrame;

// A file named on the command line: its full name, or, when the name given
// is not UTF-8 (whatever the locale, names are read as UTF-8), the bytes as
// given and no path.
struct FileArgument {
  wxString path;
  std::string unreadable;
};

// The files given on the command line (the program's arguments), each as a
// full name: relative ones are taken from folder.
std::vector<FileArgument> FileArguments(const std::vector<std::string>& arguments,
                                        const wxString& folder);

// Opens the main window as a start of the program does: its place and the
// recent files from settings (none: nothing is kept), shown, and then, once
// the window is there, the first of files loaded as "Load" loads it (one
// whose name is not UTF-8 gets the load error, with that reason). The names
// after it are ignored, which one line on standard error says. With
// another_running (another instance of the program has its window open),
// the window opens offset from where it would.
noteloomFrame* StartEditor(Settings* settings, const std::vector<FileArgument>& files,
                           bool another_running = false);

class noteloomApp : public wxApp {
 public:
  // The arguments exactly as main() got them, before the toolkit reads
  // them by the locale's encoding.
  static void KeepArguments(int argc, char** argv);

  bool OnInit() override;
  int OnExit() override;

 private:
  std::unique_ptr<Settings> settings_;
  // Says to the instances started after this one that it is running.
  std::unique_ptr<platform::InstanceMark> running_;
};

wxDECLARE_APP(noteloomApp);
