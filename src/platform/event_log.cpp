/*
 * Builds each log entry as one string, then hands that same string to standard output and to the
 * platform's log file appender. The static entry points all go through the one Instance, made at
 * its first use, so they share its threshold, switches and file path.
 */
#include "platform/event_log.h"

#include "platform/platform.h"

#include <cstdio>
#include <string>

EventLog& EventLog::Instance() {
  static EventLog instance;
  return instance;
}

std::string EventLog::LevelText(int32_t level) {
  switch (level) {
    case LogLevel::Error: return "ERROR";
    case LogLevel::Warn: return "WARN ";
    case LogLevel::Info: return "INFO ";
    case LogLevel::Debug: return "DEBUG";
    default: {
      char text[24];
      std::snprintf(text, sizeof text, "%03d  ", static_cast<int>(level));
      return text;
    }
  }
}

std::string EventLog::FormatStamp(const std::tm& local) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

void EventLog::Write(int32_t level, std::string_view message) {
  // A lower number is more severe: at threshold 20, Warn (10) passes and Debug (40) stops here.
  if (level > threshold) return;

  const std::tm local = platform::LocalTime(std::time(nullptr));
  std::string line = FormatStamp(local);
  line += ' ';
  line += LevelText(level);
  line += ' ';
  line += message;
  line += '\n';

  if (console_enabled) std::fwrite(line.data(), 1, line.size(), stdout);
  if (file_enabled && !file_path.empty()) platform::AppendToLogFile(file_path, line);
}
