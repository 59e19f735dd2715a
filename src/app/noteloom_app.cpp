#include "app/noteloom_app.h"

#include "app/noteloom_frame.h"
#include "platform/platform.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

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

std::vector<FileArgument> FileArguments(const std::vector<std::string>& arguments,
                                        const wxString& folder) {
  std::vector<FileArgument> files;
  for (const std::string& argument : arguments) {
    if (argument.empty()) continue;
    const wxString name = wxString::FromUTF8(argument.data(), argument.size());
    if (name.empty()) {
      files.push_back(FileArgument{wxString(), argument});
      continue;
    }
    wxFileName file(name);
    file.MakeAbsolute(folder);
    files.push_back(FileArgument{file.GetFullPath(), std::string()});
  }
  return files;
}

noteloomFrame* StartEditor(Settings* settings, const std::vector<FileArgument>& files,
                           bool another_running) {
  auto* frame = new noteloomFrame(nullptr);
  if (settings) frame->KeepSettingsIn(*settings);
  // The toolkit places frames on their own, never cascaded: a second window
  // would open exactly over the first. Whichever closes last keeps its
  // place in the settings.
  if (another_running) frame->StandAside();
  frame->Show(true);
  if (files.size() > 1) {
    std::string ignored;
    for (size_t i = 1; i < files.size(); ++i) {
      const wxScopedCharBuffer utf8 = files[i].path.utf8_str();
      ignored += " \"" + (files[i].path.empty() ? files[i].unreadable : std::string(utf8.data(), utf8.length())) + "\"";
    }
    platform::WriteText(stderr, "noteloom: opens one file at a time; ignored:" + ignored + "\n");
  }
  // Once the window is up, so that an error box has it behind.
  if (!files.empty()) {
    const FileArgument first = files.front();
    frame->CallAfter([frame, first] {
      if (first.path.empty()) {
        frame->RefuseFileName(first.unreadable);
      } else {
        frame->OpenFile(first.path);
      }
    });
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
