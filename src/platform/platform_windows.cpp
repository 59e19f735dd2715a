// Windows.
#include "platform/platform.h"

#include <windows.h>
#include <shellapi.h>

namespace platform {

namespace {

std::string ToUtf8(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string out(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
  out.resize(static_cast<size_t>(size) - 1);
  return out;
}

}  // namespace

wxString DefaultLogPath() {
  // GetTempPathW: %TMP%, %TEMP% or %USERPROFILE%, ending in a backslash.
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return wxString();
  return wxString(folder, length) + L"midi_editor.log";
}

void AppendToLogFile(const wxString& path, const std::string& bytes) {
  if (path.empty()) return;
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link or junction itself instead
  // of what it points to; such a file is then refused below.
  const HANDLE file = ::CreateFileW(path.wc_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info;
  const bool regular = ::GetFileType(file) == FILE_TYPE_DISK &&
                       ::GetFileInformationByHandle(file, &info) &&
                       (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  if (regular) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
      const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
      DWORD written = 0;
      if (!::WriteFile(file, data, chunk, &written, nullptr) || written == 0) break;
      data += written;
      left -= written;
    }
  }
  ::CloseHandle(file);
}

FileKind KindOf(const wxString& path) {
  if (path.empty()) return FileKind::Missing;
  const DWORD attributes = ::GetFileAttributesW(path.wc_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Folder;
  // Devices (CON, NUL, COM1, pipes) are no files on disk.
  const HANDLE file = ::CreateFileW(path.wc_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FileKind::Regular;  // reading reports why
  const bool disk = ::GetFileType(file) == FILE_TYPE_DISK;
  ::CloseHandle(file);
  return disk ? FileKind::Regular : FileKind::Other;
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_s(&local, &moment);
  return local;
}

std::vector<std::string> Utf8Arguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return args;
  for (int i = 1; i < count; ++i) args.push_back(ToUtf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

}  // namespace platform
