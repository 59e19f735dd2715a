// The session's files: the recent list, kept in the settings, and the file
// prompts' folder.
#include "session/file_room.h"

#include "session/settings.h"

#include <wx/filename.h>

// Assign replaces the list held so far, and nothing is written back to the settings here. With
// null that list stays, and the view is told in either case.
void SessionFiles::KeepSettingsIn(Settings* settings) {
  settings_ = settings;
  if (settings_) recent_.Assign(settings_->RecentFiles());
  view_.RecentFilesChanged();
}

void SessionFiles::Add(const wxString& path) {
  // The settings are written and the view is told only when the list reports a change.
  if (recent_.Add(path)) Changed();
}

void SessionFiles::Remove(const wxString& path) {
  if (recent_.Remove(path)) Changed();
}

void SessionFiles::Clear() {
  if (recent_.Clear()) Changed();
}

wxString SessionFiles::At(int index) const {
  // The sign is tested before the cast, since -1 as size_t would be a huge index.
  if (index < 0 || static_cast<size_t>(index) >= recent_.Paths().size()) return wxString();
  return recent_.Paths()[index];
}

void SessionFiles::Changed() {
  if (settings_) settings_->SetRecentFiles(recent_.Paths());
  view_.RecentFilesChanged();
}

wxString SessionFiles::PromptFolder(const wxString& current_file) const {
  // The current file is tried first. An empty path or a folder that no longer exists falls through
  // to the next candidate.
  for (const wxString& file : {current_file, recent_.Newest()}) {
    if (file.empty()) continue;
    const wxString folder = wxFileName(file).GetPath();
    if (!folder.empty() && wxFileName::DirExists(folder)) return folder;
  }
  return documents_folder_;
}
