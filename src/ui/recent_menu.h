// The "Open Recent" submenu: the recent files, newest first, each under
// its own id from wxID_FILE1 on, then a separator and "Clear".
#pragma once

#include "session/recent_files.h"

#include <wx/menu.h>
#include <wx/string.h>

#include <vector>

// The id of the entry for the recent file at index.
constexpr int RecentFileId(int index) { return wxID_FILE1 + index; }
constexpr int kLastRecentFileId = RecentFileId(static_cast<int>(RecentFiles::kMax) - 1);

// Fills menu with paths, then the separator and the item clear_item;
// "Clear" is off with no files, and then stands alone.
void ShowRecentFiles(wxMenu& menu, wxMenuItem* clear_item, const std::vector<wxString>& paths);
