/*
 * Keeps distinct paths, newest first, with SamePath deciding what is a duplicate; changes report
 * whether the list differs, and Assign rebuilds it through Add.
 */
#include "session/recent_files.h"

#include <algorithm>

bool RecentFiles::SamePath(const wxString& a, const wxString& b) {
#ifdef __WINDOWS__
  return a.CmpNoCase(b) == 0;
#else
  return a == b;
#endif
}

bool RecentFiles::Add(const wxString& path) {
  if (path.empty()) return false;
  // Exact, unlike SamePath: on Windows a name differing only in case still replaces the top entry.
  if (!paths_.empty() && paths_.front() == path) return false;
  Remove(path);
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > kMax) paths_.resize(kMax);
  return true;
}

bool RecentFiles::Remove(const wxString& path) {
  const auto gone = std::remove_if(paths_.begin(), paths_.end(),
                                   [&](const wxString& p) { return SamePath(p, path); });
  if (gone == paths_.end()) return false;
  paths_.erase(gone, paths_.end());
  return true;
}

bool RecentFiles::Clear() {
  if (paths_.empty()) return false;
  paths_.clear();
  return true;
}

void RecentFiles::Assign(const std::vector<wxString>& newest_first) {
  paths_.clear();
  // Goes oldest first, as Add puts each path on top.
  for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) Add(*it);
}
