// Windows: the new content goes into a temporary file in the target's
// folder, is flushed to disk with FlushFileBuffers, and takes the target's
// name with ReplaceFileW (which keeps the old file's attributes and
// security), or MoveFileExW(MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH) for a new file or where ReplaceFileW cannot work.
#include "platform/safe_replace.h"
#include "platform/windows_text.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace {

using platform::SystemMessage;
using platform::Utf8;
using platform::Wide;

// What failed, and the system's words for why.
std::string SystemError(const std::wstring& what, DWORD error) {
  return Utf8(what) + ": " + SystemMessage(error);
}

std::wstring::size_type LastSeparator(const std::wstring& path) {
  return path.find_last_of(L"\\/");
}

std::wstring FolderOf(const std::wstring& path) {
  const auto slash = LastSeparator(path);
  if (slash == std::wstring::npos) {
    // "C:name" is in the current folder of drive C.
    if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
    return L".";
  }
  if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

std::wstring BaseOf(const std::wstring& path) {
  auto slash = LastSeparator(path);
  if (slash == std::wstring::npos && path.size() >= 2 && path[1] == L':') slash = 1;
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
  if (folder.empty()) return name;
  const wchar_t last = folder.back();
  if (last == L'\\' || last == L'/' || (folder.size() == 2 && last == L':')) return folder + name;
  return folder + L"\\" + name;
}

// The file to replace: a link (or other reparse point) leads to the file
// it names, so the link stays and that file gets the new content.
bool ResolveTarget(const std::wstring& path, std::wstring& target, bool& exists,
                   std::string& error) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = ::GetLastError();
    if (e == ERROR_FILE_NOT_FOUND) {
      target = path;
      exists = false;
      return true;
    }
    // A dangling link names a new file only where its target is known;
    // nothing else is guessed.
    error = SystemError(L"cannot look at " + path, e);
    return false;
  }
  exists = true;
  target = path;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
  const HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = SystemError(L"cannot follow the link " + path, ::GetLastError());
    return false;
  }
  wchar_t final_name[32768];
  const DWORD length = ::GetFinalPathNameByHandleW(file, final_name, 32768, FILE_NAME_NORMALIZED);
  const DWORD e = ::GetLastError();
  ::CloseHandle(file);
  if (length == 0 || length >= 32768) {
    error = SystemError(L"cannot follow the link " + path, e);
    return false;
  }
  target.assign(final_name, length);
  return true;
}

HANDLE CreateTempFile(const std::wstring& target, std::wstring& temp_name, std::string& error) {
  const std::wstring folder = FolderOf(target);
  const std::wstring base = BaseOf(target).substr(0, 200);
  static const wchar_t kDigits[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::minstd_rand random(seed());
  DWORD last_error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring suffix(8, L'x');
    for (wchar_t& c : suffix) c = kDigits[random() % (sizeof kDigits / sizeof kDigits[0] - 1)];
    temp_name = Joined(folder, L"." + base + L"." + suffix + L".tmp");
    const HANDLE file = ::CreateFileW(temp_name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    last_error = ::GetLastError();
    if (last_error != ERROR_FILE_EXISTS && last_error != ERROR_ALREADY_EXISTS) break;
  }
  temp_name.clear();
  error = SystemError(L"cannot create a file in " + folder, last_error);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

SafeReplace ReplaceFileSafely(const std::string& path, const ContentWriter& write_content,
                              const ReplaceOptions&) {
  SafeReplace result;
  if (path.empty()) {
    result.error = "no file name";
    return result;
  }
  const std::wstring wide_path = Wide(path);
  if (wide_path.empty()) {
    result.error = path + ": the file name is not valid UTF-8";
    return result;
  }

  std::wstring target;
  bool exists = false;
  if (!ResolveTarget(wide_path, target, exists, result.error)) return result;
  if (exists) {
    // Only a regular file is replaced: never a folder or a device.
    const HANDLE old_file = ::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (old_file == INVALID_HANDLE_VALUE) {
      result.error = SystemError(L"cannot look at " + target, ::GetLastError());
      return result;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool disk = ::GetFileType(old_file) == FILE_TYPE_DISK;
    const bool known = ::GetFileInformationByHandle(old_file, &info) != 0;
    ::CloseHandle(old_file);
    if (!disk || !known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      result.error = Utf8(target) + ": " + std::strerror(disk && known ? EISDIR : EINVAL);
      return result;
    }
    // A read-only file stays as it is, as it would for an ordinary write.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
      result.error = SystemError(L"cannot write to " + target, ERROR_ACCESS_DENIED);
      return result;
    }
  }

  std::wstring temp_name;
  const HANDLE file = CreateTempFile(target, temp_name, result.error);
  if (file == INVALID_HANDLE_VALUE) return result;

  // The writer gets a C runtime descriptor in binary mode: the bytes go out
  // exactly as given, with no line-end translation.
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(file);
    ::DeleteFileW(temp_name.c_str());
    result.error = SystemError(L"cannot write " + temp_name, ERROR_TOO_MANY_OPEN_FILES);
    return result;
  }
  bool open = true;
  auto fail = [&](const std::string& error) {
    result.error = error;
    if (open) ::_close(fd);
    ::DeleteFileW(temp_name.c_str());
    return result;
  };

  if (const int e = write_content(fd); e != 0) {
    return fail(Utf8(L"cannot write " + temp_name) + ": " + std::strerror(e));
  }
  if (!::FlushFileBuffers(file)) return fail(SystemError(L"cannot flush " + temp_name, ::GetLastError()));
  open = false;
  if (::_close(fd) != 0) return fail(Utf8(L"cannot close " + temp_name) + ": " + std::strerror(errno));

  // ReplaceFileW keeps the old file's attributes and security; where it
  // cannot work (another file system, a new file), the move replaces the
  // target and returns only once it is on disk.
  bool replaced = exists && ::ReplaceFileW(target.c_str(), temp_name.c_str(), nullptr,
                                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  if (!replaced) {
    replaced = ::MoveFileExW(temp_name.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  if (!replaced) return fail(SystemError(L"cannot replace " + target, ::GetLastError()));

  result.ok = true;
  return result;
}
