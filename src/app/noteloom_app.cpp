#include "app/noteloom_app.h"

#include "app/noteloom_frame.h"
#include "platform/platform.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

namespace {

int kept_argc = 0;
char** kept_argv = nullptr;

// The name the settings are kept under: ~/.config/noteloom/ on Linux,
// HKEY_CURRENT_USER\Software\Noteloom on Windows.
#ifdef __WINDOWS__
constexpr const char* kSettingsName = "Noteloom";
#else
constexpr const char* kSettingsName = "noteloom";
#endif

}  // namespace

std::vector<wxString> FileArguments(const std::vector<std::string>& arguments,
                                    const wxString& folder) {
  std::vector<wxString> files;
  for (const std::string& argument : arguments) {
    if (argument.empty()) continue;
    wxString name = wxString::FromUTF8(argument.data(), argument.size());
    if (name.empty()) name = wxString(argument.c_str(), wxConvLocal);
    if (name.empty()) continue;
    wxFileName file(name);
    file.MakeAbsolute(folder);
    files.push_back(file.GetFullPath());
  }
  return files;
}

noteloomFrame* StartEditor(Settings* settings, const std::vector<wxString>& files,
                           bool another_running) {
  auto* frame = new noteloomFrame(nullptr);
  if (settings) frame->KeepSettingsIn(*settings);
  // The toolkit places frames on their own, never cascaded: a second window
  // would open exactly over the first. Whichever closes last keeps its
  // place in the settings.
  if (another_running) frame->StandAside();
  frame->Show(true);
  if (files.size() > 1) {
    wxString ignored;
    for (size_t i = 1; i < files.size(); ++i) ignored += " \"" + files[i] + "\"";
    platform::WriteText(stderr,
                        std::string(("noteloom: opens one file at a time; ignored:" + ignored + "\n").utf8_str()));
  }
  // Once the window is up, so that an error box has it behind.
  if (!files.empty()) {
    const wxString first = files.front();
    frame->CallAfter([frame, first] { frame->OpenFile(first); });
  }
  return frame;
}

void noteloomApp::KeepArguments(int argc, char** argv) {
  kept_argc = argc;
  kept_argv = argv;
}

bool noteloomApp::OnInit() {
  // The toolkit's own reading of the arguments may have complained about a
  // name it could not read by the locale; the names are read here.
  wxLog::EnableLogging(true);
  // No window of the program asks for update-UI events, so the toolkit need
  // not send them to every control (and the menu) after each timer tick.
  wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
  SetAppName("noteloom");
  SetAppDisplayName("Noteloom");
  settings_ = Settings::ForUser(kSettingsName);
  // On Windows the names come from the wide command line.
  const std::vector<std::string> arguments = platform::Utf8Arguments(kept_argc, kept_argv);
  running_ = platform::MarkRunningInstance(kSettingsName);
  StartEditor(settings_.get(), FileArguments(arguments, wxGetCwd()), running_->AnotherRunning());
  return true;
}

int noteloomApp::OnExit() {
  settings_.reset();
  running_.reset();
  return wxApp::OnExit();
}
