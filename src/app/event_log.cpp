#include "app/event_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// Text as the platform's narrow encoding; empty when it cannot be converted.
std::string Narrow(const wxString& text) {
  const wxCharBuffer buffer = text.mb_str(wxConvLibc);
  if (!buffer.data()) return std::string();
  return std::string(buffer.data(), buffer.length());
}

// Appends the line to the log file. The file lives in a folder every user
// can write to, so it is opened without following links, created private to
// this user, and used only when it is a regular file that this user owns.
// Anything else is treated as a file that cannot be opened.
void AppendToFile(const std::string& path, const std::string& line) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
    const char* data = line.data();
    size_t left = line.size();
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

}  // namespace

EventLog& EventLog::Instance() {
  static EventLog instance;
  return instance;
}

wxString EventLog::LevelText(int32_t level) {
  switch (level) {
    case LogLevel::Error: return "ERROR";
    case LogLevel::Warn: return "WARN ";
    case LogLevel::Info: return "INFO ";
    case LogLevel::Debug: return "DEBUG";
    default: return wxString::Format("%03d  ", level);
  }
}

wxString EventLog::FormatStamp(const std::tm& local) {
  return wxString::Format("%04d-%02d-%02d_%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

void EventLog::Write(int32_t level, const wxString& message) {
  if (level > threshold) return;

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  stamp = FormatStamp(local);
  level_text = LevelText(level);

  std::string line = Narrow(stamp);
  line += ' ';
  line += Narrow(level_text);
  line += ' ';
  line += Narrow(message);
  line += '\n';

  if (console_enabled) std::fwrite(line.data(), 1, line.size(), stdout);
  if (file_enabled && !file_path.empty()) AppendToFile(Narrow(file_path), line);
}
