// POSIX systems: Linux and friends.
#include "platform/platform.h"

#include <wx/filefn.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

wxString DefaultLogPath() { return "/tmp/midi_editor.log"; }

void AppendToLogFile(const wxString& path, const std::string& bytes) {
  const wxCharBuffer name = path.mb_str(wxConvLibc);
  if (!name.data() || name.length() == 0) return;
  int fd;
  do {
    fd = ::open(name.data(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
      const ssize_t n = ::write(fd, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      data += n;
      left -= static_cast<size_t>(n);
    }
  }
  ::close(fd);
}

FileBytes ReadRegularFile(const wxString& path, void* (*allocate)(size_t),
                          void (*deallocate)(void*), size_t max_size) {
  FileBytes file;
  const wxScopedCharBuffer name = path.utf8_str();
  if (!name.data() || name.length() == 0) {
    file.error = std::strerror(ENOENT);
    return file;
  }
  // A name that is plainly no regular file is not even opened: opening a
  // device can have effects of its own.
  struct stat st;
  if (::stat(name.data(), &st) != 0) {
    file.error = std::strerror(errno);
    return file;
  }
  if (S_ISDIR(st.st_mode)) {
    file.status = ReadStatus::Folder;
    return file;
  }
  if (!S_ISREG(st.st_mode)) {
    file.status = ReadStatus::NotRegular;
    return file;
  }
  // What counts is what the open file is. O_NONBLOCK: a FIFO put in the
  // file's place meanwhile does not block the opening.
  int fd;
  do {
    fd = ::open(name.data(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    file.error = std::strerror(errno);
    return file;
  }
  if (::fstat(fd, &st) != 0) {
    file.error = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    file.status = ReadStatus::Folder;
  } else if (!S_ISREG(st.st_mode)) {
    file.status = ReadStatus::NotRegular;
  } else if (static_cast<unsigned long long>(st.st_size) > max_size) {
    file.status = ReadStatus::TooLarge;
    file.size = static_cast<size_t>(st.st_size);
  } else {
    const size_t size = static_cast<size_t>(st.st_size);
    char* data = static_cast<char*>(allocate(size > 0 ? size : 1));
    if (!data) {
      file.error = std::strerror(ENOMEM);
      ::close(fd);
      return file;
    }
    size_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(fd, data + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        file.error = std::strerror(errno);
        deallocate(data);
        data = nullptr;
        break;
      }
      if (n == 0) break;  // it became shorter meanwhile
      got += static_cast<size_t>(n);
    }
    if (data) {
      file.status = ReadStatus::Ok;
      file.data = data;
      file.size = got;
    }
  }
  ::close(fd);
  return file;
}

void KeepRunningPastFileSizeLimit() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

bool WriteText(std::FILE* stream, const std::string& utf8) {
  return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  // The arguments are passed on as they came: file names are bytes here.
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

namespace {

class CheckerMark : public InstanceMark {
 public:
  explicit CheckerMark(const wxString& name) {
    wxString folder;
    if (!wxGetEnv("XDG_RUNTIME_DIR", &folder) || !wxDirExists(folder)) folder = wxEmptyString;
    running_ = checker_.Create(name + "-" + wxGetUserId(), folder) && checker_.IsAnotherRunning();
  }
  bool AnotherRunning() const override { return running_; }

 private:
  wxSingleInstanceChecker checker_;
  bool running_ = false;
};

}  // namespace

std::unique_ptr<InstanceMark> MarkRunningInstance(const wxString& name) {
  return std::make_unique<CheckerMark>(name);
}

std::vector<wxString> InputProfileFolders() {
  std::vector<wxString> folders = {"/usr/share/qlcplus/inputprofiles"};
  const wxString home = wxGetHomeDir();
  if (!home.empty()) folders.push_back(home + "/.qlcplus/inputprofiles");
  return folders;
}

}  // namespace platform
