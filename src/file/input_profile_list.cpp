#include "file/input_profile_list.h"

#include "file/input_profile.h"
#include "platform/platform.h"

#include <algorithm>
#include <cwctype>
#include <map>

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// A file's name after its folder's.
std::string FullName(const std::string& path) {
  const size_t slash = path.find_last_of(kSeparator == '/' ? "/" : "\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file's name without its extension.
std::string BaseName(const std::string& path) {
  const std::string name = FullName(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The code points of UTF-8 text (the list's texts are well-formed UTF-8).
std::u32string CodePoints(const std::string& text) {
  std::u32string codes;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? c : c & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    codes.push_back(code);
    i += length;
  }
  return codes;
}

// Names compared as the list has always sorted them: character by
// character in lower case, as the C library's towlower gives it.
int CompareIgnoringCase(const std::string& a, const std::string& b) {
  const std::u32string x = CodePoints(a);
  const std::u32string y = CodePoints(b);
  for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
    const auto lower_x = static_cast<uint32_t>(std::towlower(static_cast<wint_t>(x[i])));
    const auto lower_y = static_cast<uint32_t>(std::towlower(static_cast<wint_t>(y[i])));
    if (lower_x != lower_y) return lower_x < lower_y ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
}

}  // namespace

std::vector<ProfileEntry> ListMidiProfiles(const std::vector<std::string>& folders) {
  // File name (its key) to path; a later folder's file takes the place of
  // an earlier one's. A folder that cannot be read is passed over without a
  // word: the list shows what there is.
  std::map<std::string, std::string> files;
  for (const std::string& folder : folders) {
    for (const std::string& name : platform::FilesInFolder(folder, ".qxi")) {
      const bool ends = !folder.empty() && (folder.back() == kSeparator || folder.back() == '/');
      files[platform::FileNameKey(name)] = folder + (ends ? "" : std::string(1, kSeparator)) + name;
    }
  }

  std::vector<ProfileEntry> entries;
  for (const auto& file : files) {
    const ProfileRead read = ReadInputProfile(file.second);
    if (!read.ok || !read.profile.IsMidi()) continue;
    std::string name = read.profile.DisplayName();
    if (name.empty()) name = BaseName(file.second);
    entries.push_back(ProfileEntry{name, file.second});
  }
  const auto before = [](const ProfileEntry& a, const ProfileEntry& b) {
    const int order = CompareIgnoringCase(a.name, b.name);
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
    if (same[i]) entries[i].name += " (" + FullName(entries[i].path) + ")";
  }
  std::sort(entries.begin(), entries.end(), before);
  return entries;
}
