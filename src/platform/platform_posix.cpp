// POSIX systems: Linux and friends.
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

std::string DefaultLogPath() { return "/tmp/midi_editor.log"; }

void AppendToLogFile(const std::string& path, const std::string& bytes) {
  if (path.empty()) return;
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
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

FileBytes ReadRegularFile(const std::string& path, void* (*allocate)(size_t),
                          void (*deallocate)(void*), size_t max_size) {
  FileBytes file;
  if (path.empty()) {
    file.error = std::strerror(ENOENT);
    return file;
  }
  // A name that is plainly no regular file is not even opened: opening a
  // device can have effects of its own.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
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
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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
  // Fills the caller's own struct, where localtime would use a buffer shared by the process.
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

// The user's login name; empty when the system has none for this user.
std::string UserName() {
  const struct passwd* entry = ::getpwuid(::getuid());
  return entry && entry->pw_name ? entry->pw_name : "";
}

// The home folder: $HOME, else the user's entry in the password database.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const struct passwd* entry = ::getpwuid(::getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

bool IsFolder(const char* path) {
  struct stat st;
  return path && *path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// A write lock on a file of this user's, held while the mark lives. The
// lock goes with the process, whatever way it ends; the file is removed by
// the one who holds it.
class LockFileMark : public InstanceMark {
 public:
  explicit LockFileMark(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = IsFolder(runtime) ? std::string(runtime) : HomeFolder();
    path_ = folder + "/" + name + "-" + UserName();
    do {
      fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd_, F_SETLK, &lock) == 0) {
      held_ = true;
    } else {
      running_ = errno == EACCES || errno == EAGAIN;
    }
  }
  ~LockFileMark() override {
    if (held_) ::unlink(path_.c_str());
    if (fd_ >= 0) ::close(fd_);
  }
  LockFileMark(const LockFileMark&) = delete;
  LockFileMark& operator=(const LockFileMark&) = delete;
  bool AnotherRunning() const override { return running_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool held_ = false;
  bool running_ = false;
};

}  // namespace

std::unique_ptr<InstanceMark> MarkRunningInstance(const std::string& name) {
  return std::make_unique<LockFileMark>(name);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> FilesInFolder(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> names;
  DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
  if (!dir) return names;
  while (const struct dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || name.size() < suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    struct stat st;
    if (::stat((folder + "/" + name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

std::string FileNameKey(const std::string& name) { return name; }

std::vector<std::string> InputProfileFolders() {
  std::vector<std::string> folders = {"/usr/share/qlcplus/inputprofiles"};
  const std::string home = HomeFolder();
  if (!home.empty()) folders.push_back(home + "/.qlcplus/inputprofiles");
  return folders;
}

}  // namespace platform
