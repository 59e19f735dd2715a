// POSIX systems: Linux and friends.
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

FileKind KindOf(const wxString& path) {
  const wxScopedCharBuffer name = path.utf8_str();
  struct stat st;
  if (!name.data() || ::stat(name.data(), &st) != 0) return FileKind::Missing;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  return S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Other;
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  // The arguments are passed on as they came: file names are bytes here.
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace platform
