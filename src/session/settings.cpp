#include "session/settings.h"

#include "session/recent_files.h"

#include "platform/platform.h"
#include "platform/safe_replace.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/stdpaths.h>
#include <wx/tokenzr.h>
#include <wx/mstream.h>
#ifdef __WINDOWS__
#include <wx/msw/regconf.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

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

// Whether the toolkit's reader takes line as it is meant: a blank line, a
// comment, a whole group header or a key with a name. Anything else it
// reports, and a key without a name even stops it in a debugging build.
bool ReadableLine(const wxString& line) {
  for (const wxUniChar c : line) {
    if (c < 0x20 && c != '\t') return false;
  }
  const wxString text = wxString(line).Trim(false).Trim(true);
  if (text.empty() || text[0] == ';' || text[0] == '#') return true;
  if (text[0] == '[') return text.find(']') == text.length() - 1 && text.find('\\') == wxString::npos;
  const size_t equals = text.find('=');
  return equals != wxString::npos && !text.Left(equals).Trim(true).empty() &&
         text.Left(equals).find('\\') == wxString::npos;
}

// The text of a settings file, its lines that can be read as they are
// meant: UTF-8, or Latin-1 where it is not UTF-8 (as the toolkit's reader
// would guess).
wxString ReadableText(const wxString& path) {
  // A regular file only, opened without blocking: a FIFO or a device in its
  // place must not hold the start. Settings of more than 1 MiB are damaged.
  const platform::FileBytes file = platform::ReadRegularFile(path.utf8_string(), std::malloc, std::free, 1u << 20);
  if (file.status != platform::ReadStatus::Ok) return wxString();
  const std::string bytes(file.data, file.size);
  std::free(file.data);
  wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
  if (text.empty() && !bytes.empty()) text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
  wxString readable;
  wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
  while (lines.HasMoreTokens()) {
    const wxString line = lines.GetNextToken();
    if (ReadableLine(line)) readable << line << '\n';
  }
  return readable;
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
  // The user's branch only: HKEY_CURRENT_USER\Software\app_name.
  return std::make_unique<Settings>(std::make_unique<wxRegConfig>(
      app_name, wxEmptyString, wxEmptyString, wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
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
  // Only the lines the toolkit's reader takes as they are meant reach it;
  // what it still cannot make sense of it logs, to no one.
  wxLogNull quiet;
  wxStringInputStream text(ReadableText(path));
  auto settings = std::make_unique<Settings>(std::make_unique<wxFileConfig>(text, wxConvUTF8));
  settings->file_ = path;
  return settings;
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
  if (file_.empty()) {
    config_->Flush();
    return;
  }
  // The whole file anew, in place of the old one once written, as a
  // mapping file is saved: a link is written through to the file it names.
  wxMemoryOutputStream text;
  if (!static_cast<wxFileConfig&>(*config_).Save(text, wxConvUTF8)) return;
  const wxStreamBuffer& buffer = *text.GetOutputStreamBuffer();
  const char* bytes = static_cast<const char*>(buffer.GetBufferStart());
  const size_t size = buffer.GetIntPosition();
  const wxScopedCharBuffer name = file_.utf8_str();
  if (!name.data()) return;
  const SafeReplace replaced = ReplaceFileSafely(name.data(), [bytes, size](int fd) {
#ifndef __WINDOWS__
    // The file names of the user's work are for the user alone, from the
    // first byte on.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) return errno;
#endif
    return WriteAllBytes(fd, bytes, size);
  });
#ifndef __WINDOWS__
  // An old file of looser permissions, whose mode the new one took.
  if (replaced.ok) ::chmod(name.data(), S_IRUSR | S_IWUSR);
#else
  (void)replaced;
#endif
}
