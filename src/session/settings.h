// What the editor keeps across starts: the recent files and the main
// window's place. They go through the toolkit's configuration: on Linux a
// file of the user's (noteloom/noteloom.conf in the XDG config folder), on
// Windows the user's branch of the registry (Software\Noteloom under
// HKEY_CURRENT_USER). Whatever is stored there is checked before it is used, and a
// configuration that cannot be read or written is as good as none: the
// toolkit's logging is off meanwhile, so no box and no message comes of it.
// Needs no display.
#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

class wxConfigBase;

// A rectangle of the screen, in pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// The main window's place: where it was and how large when last not
// maximised, and whether it was maximised.
struct WindowPlace {
  ScreenRect rect;
  bool maximised = false;
};

// The place on the screens that are there now: the screen the window
// overlapped most (the first one when it overlaps none) takes the window
// whole; a window larger than that screen is made as large as the screen.
// screens: the work areas of the screens, the primary one first.
ScreenRect PlaceOnScreens(const ScreenRect& rect, const std::vector<ScreenRect>& screens);

class Settings {
 public:
  // The largest width or height taken from the configuration: more is
  // taken for a damaged value.
  static constexpr int kMaxExtent = 100000;

  // The user's settings of the program named app_name. On Linux the folder
  // is made, private to the user, when missing.
  static std::unique_ptr<Settings> ForUser(const wxString& app_name);
  // The settings in a file of the toolkit's configuration format.
  static std::unique_ptr<Settings> InFile(const wxString& path);

  explicit Settings(std::unique_ptr<wxConfigBase> config);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // The recent files, newest first: absolute names only, each once, at
  // most eight.
  std::vector<wxString> RecentFiles() const;
  void SetRecentFiles(const std::vector<wxString>& newest_first);
  // False when no whole and sensible place is stored.
  bool ReadWindowPlace(WindowPlace& place) const;
  void SetWindowPlace(const WindowPlace& place);

 private:
  // Writes what changed to where it is kept.
  void Flush();

  std::unique_ptr<wxConfigBase> config_;
  // The file a file configuration is written to; empty for the registry.
  wxString file_;
};
