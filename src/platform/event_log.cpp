/*
 * Turns a level and a message into one stamped line and sends it to standard output, to a log
 * file, or to both. The static entry points in the header reach Write through the one shared
 * instance. The line is converted to narrow bytes once, so both outputs get the same text.
 */
#include "platform/event_log.h"

#include "platform/platform.h"

#include <cstdio>
#include <string>

namespace {

// Text as the platform's narrow encoding; empty when it cannot be converted.
std::string Narrow(const wxString& text) {
  const wxCharBuffer buffer = text.mb_str(wxConvLibc);
  if (!buffer.data()) return std::string();
  return std::string(buffer.data(), buffer.length());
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
    // Padded to the five columns of the named levels: 7 gives "007  ".
    default: return wxString::Format("%03d  ", level);
  }
}

wxString EventLog::FormatStamp(const std::tm& local) {
  return wxString::Format("%04d-%02d-%02d_%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

void EventLog::Write(int32_t level, const wxString& message) {
  // Larger numbers mean more detail: a threshold of 20 passes 0, 10 and 20 and drops 40.
  if (level > threshold) return;

  const std::time_t now = std::time(nullptr);
  const std::tm local = platform::LocalTime(now);
  stamp = FormatStamp(local);
  level_text = LevelText(level);

  std::string line = Narrow(stamp);
  line += ' ';
  line += Narrow(level_text);
  line += ' ';
  line += Narrow(message);
  line += '\n';

  if (console_enabled) std::fwrite(line.data(), 1, line.size(), stdout);
  if (file_enabled && !file_path.empty()) platform::AppendToLogFile(file_path, line);
}
