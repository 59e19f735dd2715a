// The session's files: the recent files behind "Open Recent", the settings
// they are kept in, and where the file prompts start.
#pragma once

#include "session/recent_files.h"
#include "session/session_view.h"

#include <wx/string.h>

class Settings;

class SessionFiles {
 public:
  explicit SessionFiles(SessionView& view) : view_(view) {}
  SessionFiles(const SessionFiles&) = delete;
  SessionFiles& operator=(const SessionFiles&) = delete;

  const RecentFiles& Recent() const { return recent_; }
  // The recent files come from settings, and every change goes there;
  // null: they are kept for this run only.
  void KeepSettingsIn(Settings* settings);
  // A file loaded or saved becomes the newest; one that is gone leaves.
  void Add(const wxString& path);
  void Remove(const wxString& path);
  // "Clear" under "Open Recent".
  void Clear();
  // The entry at index; empty when there is none.
  wxString At(int index) const;
  // The user's own folder for documents.
  void SetDocumentsFolder(const wxString& folder) { documents_folder_ = folder; }
  // Where the file prompts start: the current file's folder; without one,
  // the newest recent file's; else the documents folder. Only folders that
  // are there count.
  wxString PromptFolder(const wxString& current_file) const;

 private:
  // The recent list changed: kept and shown.
  void Changed();

  SessionView& view_;
  RecentFiles recent_;
  Settings* settings_ = nullptr;
  wxString documents_folder_;
};
