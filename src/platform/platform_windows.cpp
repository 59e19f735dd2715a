// Windows.
#include "platform/platform.h"
#include "platform/windows_text.h"

#include <windows.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace platform {

// Converts in two calls: the first, given no buffer, returns the byte count, and the second fills
// a string of that size. The length is passed explicitly, so no terminating null is counted or
// stored. A failed conversion gives an empty string.
std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &out[0], size,
                          nullptr, nullptr);
  }
  return out;
}

// Invalid UTF-8 is refused as a whole (MB_ERR_INVALID_CHARS) and gives an empty string, the same
// as empty input. The file functions below test for that, so a malformed path is never opened
// under an altered name.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        &out[0], size);
  return out;
}

std::string SystemMessage(unsigned long error) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address here,
  // hence the cast of &text below. The buffer has to go back through LocalFree.
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length && text ? std::wstring(text, length) : std::wstring();
  if (text) ::LocalFree(text);
  // System messages usually end in a full stop and a line end; both are cut so that the text can
  // stand inside another sentence.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  // A code the system has no text for still gives something to show, such as "error 12345".
  if (message.empty()) return "error " + std::to_string(error);
  return Utf8(message);
}

std::string DefaultLogPath() {
  // GetTempPathW: %TMP%, %TEMP% or %USERPROFILE%, ending in a backslash.
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  // On success the length leaves out the terminating null. When the buffer is too small it is the
  // size needed instead, and folder holds no usable path, so anything above MAX_PATH is a failure.
  if (length == 0 || length > MAX_PATH) return std::string();
  return Utf8(std::wstring(folder, length) + L"midi_editor.log");
}

// The file is opened with FILE_APPEND_DATA and no general write access, so each write goes to the
// file's end, even while another process appends to it. Every failure is silent: the caller is not
// told that the entry was lost.
void AppendToLogFile(const std::string& path, const std::string& bytes) {
  const std::wstring name = Wide(path);
  if (name.empty()) return;
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link or junction itself instead
  // of what it points to; such a file is then refused below.
  const HANDLE file = ::CreateFileW(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info;
  // The order matters: info is filled by the second call, and its attributes are read only when
  // that call succeeded.
  const bool regular = ::GetFileType(file) == FILE_TYPE_DISK &&
                       ::GetFileInformationByHandle(file, &info) &&
                       (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  if (regular) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
      // WriteFile counts in a 32-bit DWORD, so larger content goes out in pieces of at most 256
      // MiB: 600 MiB is written as 256, 256 and 88.
      const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
      DWORD written = 0;
      if (!::WriteFile(file, data, chunk, &written, nullptr) || written == 0) break;
      data += written;
      left -= written;
    }
  }
  ::CloseHandle(file);
}

// The status starts as Failed, so the branches that only set error need not touch it. Once the
// file is open, each way out has to close the handle. Memory from allocate is given back here when
// a read fails, and otherwise passes to the caller with status Ok.
FileBytes ReadRegularFile(const std::string& path, void* (*allocate)(size_t),
                          void (*deallocate)(void*), size_t max_size) {
  FileBytes file;
  const std::wstring name = Wide(path);
  if (name.empty()) {
    file.error = SystemMessage(ERROR_FILE_NOT_FOUND);
    return file;
  }
  // A name that is plainly a folder is not opened as a file.
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // The error code is fetched before any other system call can overwrite it.
    file.error = SystemMessage(::GetLastError());
    return file;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    file.status = ReadStatus::Folder;
    return file;
  }
  // What counts is what the open file is. FILE_FLAG_BACKUP_SEMANTICS lets a
  // folder put in the file's place meanwhile be opened, and so recognised.
  const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    file.error = SystemMessage(::GetLastError());
    return file;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    file.status = ReadStatus::NotRegular;  // a device or a pipe
  } else if (!::GetFileInformationByHandle(handle, &info)) {
    file.error = SystemMessage(::GetLastError());
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    file.status = ReadStatus::Folder;
  } else {
    // The system gives the length as two 32-bit halves. The high one is widened before the shift,
    // since shifting a 32-bit value by 32 is undefined: high 1 and low 5 give 4294967301.
    const unsigned long long length =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // This test comes before the allocation, and it also makes the narrowing to size_t below
    // lossless, because max_size is itself a size_t.
    if (length > max_size) {
      file.status = ReadStatus::TooLarge;
      file.size = static_cast<size_t>(length);
      ::CloseHandle(handle);
      return file;
    }
    const size_t size = static_cast<size_t>(length);
    // An empty file still asks for one byte, so a null pointer can only mean that the allocation
    // failed, and Ok always comes with a pointer to free.
    char* data = static_cast<char*>(allocate(size > 0 ? size : 1));
    if (!data) {
      file.error = SystemMessage(ERROR_NOT_ENOUGH_MEMORY);
      ::CloseHandle(handle);
      return file;
    }
    size_t got = 0;
    while (got < size) {
      const size_t left = size - got;
      const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
      DWORD n = 0;
      if (!::ReadFile(handle, data + got, chunk, &n, nullptr)) {
        file.error = SystemMessage(::GetLastError());
        deallocate(data);
        // Null data is what tells the code after the loop that the read failed; without it the
        // freed block would be handed out as Ok.
        data = nullptr;
        break;
      }
      if (n == 0) break;  // it became shorter meanwhile
      got += n;
    }
    if (data) {
      file.status = ReadStatus::Ok;
      file.data = data;
      // The bytes really read, which are fewer than size when the file shrank during the reading.
      file.size = got;
    }
  }
  ::CloseHandle(handle);
  return file;
}

void KeepRunningPastFileSizeLimit() {}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  // Microsoft's localtime_s takes the result first and the moment second, the reverse of
  // localtime_r on POSIX systems.
  localtime_s(&local, &moment);
  return local;
}

// The parameters are ignored, as argv holds the arguments in the ANSI code page. When the command
// line cannot be split, the list is empty, just as when no arguments were given.
std::vector<std::string> Utf8Arguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return args;
  // Starts at 1 to skip the program's name. The strings and the array of pointers are one block,
  // so the single LocalFree below releases them all.
  for (int i = 1; i < count; ++i) args.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

bool WriteText(std::FILE* stream, const std::string& utf8) {
  if (utf8.empty()) return true;
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  DWORD mode = 0;
  // GetConsoleMode serves as the test for a console: it fails on files and pipes. The mode it
  // returns is not used.
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !::GetConsoleMode(handle, &mode)) {
    // A file or a pipe: the bytes, for whatever reads them.
    return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
  }
  // What the C runtime still holds for the console goes first.
  std::fflush(stream);
  // Bytes that are not UTF-8 show as U+FFFD instead of taking the rest
  // with them.
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
  if (size <= 0) return false;
  std::wstring wide(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], size);
  const wchar_t* data = wide.data();
  size_t left = wide.size();
  while (left > 0) {
    // Sends at most 8192 UTF-16 units at a time. With 10000 units left the pieces are 8192 and
    // 1808; if unit 8192 is the first half of a surrogate pair, they become 8191 and 1809.
    DWORD chunk = left > 8192 ? 8192 : static_cast<DWORD>(left);
    // A surrogate pair stays together.
    if (chunk < left && data[chunk - 1] >= 0xD800 && data[chunk - 1] <= 0xDBFF) --chunk;
    DWORD written = 0;
    if (!::WriteConsoleW(handle, data, chunk, &written, nullptr) || written == 0) return false;
    // Moves on by what the console took, which may be less than the chunk.
    data += written;
    left -= written;
  }
  return true;
}

namespace {

// The user's login name, as the toolkit's wxGetUserId gives it on Windows;
// empty when the system does not tell it.
std::wstring UserName() {
  wchar_t name[256 + 1];
  DWORD size = 256 + 1;
  if (!::GetUserNameW(name, &size) || size == 0) return std::wstring();
  // On return size counts the terminating null, which is left out here.
  return std::wstring(name, size - 1);
}

// The toolkit's single-instance checker does this on Windows; the Windows
// build leaves the checker out of the toolkit.
class MutexMark : public InstanceMark {
 public:
  explicit MutexMark(const std::string& name) {
    const std::wstring mutex_name = Wide(name) + L"-" + UserName();
    // The mutex is never owned or waited on (FALSE); that it exists is the whole mark. When the
    // name is taken already, the call still succeeds and returns a handle to the existing mutex.
    mutex_ = ::CreateMutexW(nullptr, FALSE, mutex_name.c_str());
    // GetLastError has to follow CreateMutexW directly, or another call could replace the code.
    // When no mutex could be made, the answer is that no other instance runs.
    running_ = mutex_ && ::GetLastError() == ERROR_ALREADY_EXISTS;
  }
  ~MutexMark() override {
    // The system removes the mutex with its last handle. It also closes the handles of a process
    // that ends abnormally, so a crash leaves no stale mark.
    if (mutex_) ::CloseHandle(mutex_);
  }
  MutexMark(const MutexMark&) = delete;
  MutexMark& operator=(const MutexMark&) = delete;
  bool AnotherRunning() const override { return running_; }

 private:
  HANDLE mutex_ = nullptr;
  bool running_ = false;
};

}  // namespace

std::unique_ptr<InstanceMark> MarkRunningInstance(const std::string& name) {
  return std::make_unique<MutexMark>(name);
}

bool FileExists(const std::string& path) {
  const std::wstring name = Wide(path);
  if (name.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string FileNameKey(const std::string& name) {
  std::wstring wide = Wide(name);
  // Lowers the letters in place, keeping the length: "Pad.QXI" and "pad.qxi" both give "pad.qxi".
  if (!wide.empty()) ::CharLowerBuffW(&wide[0], static_cast<DWORD>(wide.size()));
  return Utf8(wide);
}

std::vector<std::string> FilesInFolder(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  // The system does the suffix matching: folder "C:\P" and suffix ".qxi" search for "C:\P\*.qxi".
  const std::wstring pattern = Wide(folder + "\\*" + suffix);
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW has already filled in the first entry, so the body runs before FindNextFileW.
  // The continue below jumps to the loop's condition, and so still moves on to the next entry.
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN)) continue;
    names.push_back(Utf8(found.cFileName));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

std::vector<std::string> InputProfileFolders() {
  std::vector<std::string> folders = {"C:\\QLC+\\InputProfiles"};
  const DWORD size = ::GetEnvironmentVariableW(L"USERPROFILE", nullptr, 0);
  // Without a buffer the call returns the size needed, terminating null included: 0 for an unset
  // variable, 1 for an empty one. Neither names a folder.
  if (size > 1) {
    std::wstring profile(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(L"USERPROFILE", &profile[0], size);
    // Now the length leaves out the null: "C:\Users\me" gives size 12 and length 11, and resize
    // drops the spare unit. A length of size or more means the value grew between the calls and
    // was not copied.
    if (length > 0 && length < size) {
      profile.resize(length);
      folders.push_back(Utf8(profile) + "\\QLC+\\InputProfiles");
    }
  }
  return folders;
}

}  // namespace platform
