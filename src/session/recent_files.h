// The files loaded or saved last, newest first: what "Open Recent" offers
// and where the file prompts start. At most kMax of them, each once.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <vector>

class RecentFiles {
 public:
  static constexpr size_t kMax = 8;

  const std::vector<wxString>& Paths() const { return paths_; }
  bool Empty() const { return paths_.empty(); }
  // The newest file, or an empty string.
  wxString Newest() const { return paths_.empty() ? wxString() : paths_.front(); }

  // path goes to the top; an older entry of it goes, and the oldest entry
  // past kMax. An empty path changes nothing. False when nothing changed.
  bool Add(const wxString& path);
  // False when path was not in the list.
  bool Remove(const wxString& path);
  // False when the list was empty.
  bool Clear();
  // The list in place of this one, newest first, as Add would build it.
  void Assign(const std::vector<wxString>& newest_first);

  // Whether two names are the same file's in the list's eyes: on Windows,
  // whose file names ignore case, whatever their case.
  static bool SamePath(const wxString& a, const wxString& b);

 private:
  std::vector<wxString> paths_;
};
