#include "session/settings.h"

#include "session/recent_files.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#ifdef __WINDOWS__
#include <wx/msw/regconf.h>
#endif

#include <algorithm>

namespace {

constexpr const char* kRecentGroup = "/RecentFiles";
constexpr const char* kWindowGroup = "/Window";

wxString RecentKey(size_t index) { return wxString::Format("%s/File%zu", kRecentGroup, index + 1); }
wxString WindowKey(const char* name) { return wxString(kWindowGroup) + "/" + name; }

// The area two rectangles share (0 when they do not meet).
long long Overlap(const ScreenRect& a, const ScreenRect& b) {
  const long long width = std::min<long long>(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const long long height =
      std::min<long long>(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

// A whole number stored under key within [low, high].
bool ReadNumber(const wxConfigBase& config, const wxString& key, long low, long high,
                long& value) {
  long number = 0;
  if (!config.Read(key, &number) || number < low || number > high) return false;
  value = number;
  return true;
}

}  // namespace

ScreenRect PlaceOnScreens(const ScreenRect& rect, const std::vector<ScreenRect>& screens) {
  if (screens.empty()) return rect;
  const ScreenRect* best = &screens.front();
  long long best_overlap = 0;
  for (const ScreenRect& screen : screens) {
    const long long overlap = Overlap(rect, screen);
    if (overlap > best_overlap) {
      best_overlap = overlap;
      best = &screen;
    }
  }
  ScreenRect placed = rect;
  placed.width = std::min(rect.width, best->width);
  placed.height = std::min(rect.height, best->height);
  placed.x = std::max(best->x, std::min(rect.x, best->x + best->width - placed.width));
  placed.y = std::max(best->y, std::min(rect.y, best->y + best->height - placed.height));
  return placed;
}

std::unique_ptr<Settings> Settings::ForUser(const wxString& app_name) {
#ifdef __WINDOWS__
  wxLogNull quiet;
  return std::make_unique<Settings>(std::make_unique<wxRegConfig>(app_name));
#else
  // $XDG_CONFIG_HOME (~/.config without it)/app_name/app_name.conf.
  wxStandardPaths& paths = wxStandardPaths::Get();
  paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
  const wxFileName file(paths.GetUserConfigDir() + "/" + app_name, app_name + ".conf");
  {
    wxLogNull quiet;
    if (!wxFileName::DirExists(file.GetPath())) {
      wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL);
    }
  }
  return InFile(file.GetFullPath());
#endif
}

std::unique_ptr<Settings> Settings::InFile(const wxString& path) {
  // Reading logs what it cannot make sense of, and does not stop for it.
  wxLogNull quiet;
  auto config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                               wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH);
  // The file names of the user's work are for the user alone.
  config->SetUmask(0077);
  return std::make_unique<Settings>(std::move(config));
}

Settings::Settings(std::unique_ptr<wxConfigBase> config) : config_(std::move(config)) {}

Settings::~Settings() {
  // What could not be written is given up without a word.
  wxLogNull quiet;
  config_.reset();
}

std::vector<wxString> Settings::RecentFiles() const {
  wxLogNull quiet;
  std::vector<wxString> paths;
  for (size_t i = 0; i < ::RecentFiles::kMax; ++i) {
    wxString path;
    if (!config_->Read(RecentKey(i), &path) || path.empty()) continue;
    if (!wxFileName(path).IsAbsolute() || path.find_first_of(wxS("\n\r\t")) != wxString::npos) {
      continue;
    }
    paths.push_back(path);
  }
  ::RecentFiles list;
  list.Assign(paths);  // each once
  return list.Paths();
}

void Settings::SetRecentFiles(const std::vector<wxString>& newest_first) {
  wxLogNull quiet;
  config_->DeleteGroup(kRecentGroup);
  for (size_t i = 0; i < newest_first.size() && i < ::RecentFiles::kMax; ++i) {
    config_->Write(RecentKey(i), newest_first[i]);
  }
  Flush();
}

bool Settings::ReadWindowPlace(WindowPlace& place) const {
  wxLogNull quiet;
  long x = 0, y = 0, width = 0, height = 0, maximised = 0;
  if (!ReadNumber(*config_, WindowKey("X"), -kMaxExtent, kMaxExtent, x) ||
      !ReadNumber(*config_, WindowKey("Y"), -kMaxExtent, kMaxExtent, y) ||
      !ReadNumber(*config_, WindowKey("Width"), 1, kMaxExtent, width) ||
      !ReadNumber(*config_, WindowKey("Height"), 1, kMaxExtent, height)) {
    return false;
  }
  // Not maximised, unless it says so.
  ReadNumber(*config_, WindowKey("Maximised"), 0, 1, maximised);
  place.rect = ScreenRect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                          static_cast<int>(height)};
  place.maximised = maximised == 1;
  return true;
}

void Settings::SetWindowPlace(const WindowPlace& place) {
  wxLogNull quiet;
  config_->Write(WindowKey("X"), place.rect.x);
  config_->Write(WindowKey("Y"), place.rect.y);
  config_->Write(WindowKey("Width"), place.rect.width);
  config_->Write(WindowKey("Height"), place.rect.height);
  config_->Write(WindowKey("Maximised"), place.maximised ? 1 : 0);
  Flush();
}

void Settings::Flush() {
  wxLogNull quiet;
  config_->Flush();
}
