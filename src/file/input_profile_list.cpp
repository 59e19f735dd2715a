#include "file/input_profile_list.h"

#include "file/input_profile.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <map>

namespace {

// The key by which one file shadows another: its name, ignoring letter
// case where the file system does.
wxString ShadowKey(const wxString& file_name) {
  return wxFileName::IsCaseSensitive() ? file_name : file_name.Lower();
}

}  // namespace

std::vector<ProfileEntry> ListMidiProfiles(const std::vector<wxString>& folders) {
  // File name to path; a later folder's file takes the place of an
  // earlier one's.
  std::map<wxString, wxString> files;
  // A folder that cannot be read is passed over without a word: the list
  // shows what there is.
  wxLogNull quiet;
  for (const wxString& folder : folders) {
    if (folder.empty() || !wxDir::Exists(folder)) continue;
    wxDir dir(folder);
    if (!dir.IsOpened()) continue;
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.qxi", wxDIR_FILES); more; more = dir.GetNext(&name)) {
      files[ShadowKey(name)] = wxFileName(folder, name).GetFullPath();
    }
  }

  std::vector<ProfileEntry> entries;
  for (const auto& file : files) {
    const ProfileRead read = ReadInputProfile(file.second);
    if (!read.ok || !read.profile.IsMidi()) continue;
    wxString name = read.profile.DisplayName();
    if (name.empty()) name = wxFileName(file.second).GetName();
    entries.push_back(ProfileEntry{name, file.second});
  }
  const auto before = [](const ProfileEntry& a, const ProfileEntry& b) {
    const int order = a.name.CmpNoCase(b.name);
    if (order != 0) return order < 0;
    if (a.name != b.name) return a.name < b.name;
    return a.path < b.path;
  };
  std::sort(entries.begin(), entries.end(), before);
  // Entries that read the same are told apart by their files' names.
  std::vector<bool> same(entries.size(), false);
  for (size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].name == entries[i - 1].name) same[i] = same[i - 1] = true;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (same[i]) entries[i].name += " (" + wxFileName(entries[i].path).GetFullName() + ")";
  }
  std::sort(entries.begin(), entries.end(), before);
  return entries;
}
