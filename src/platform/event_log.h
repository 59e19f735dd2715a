// The program's own log: one timestamped line per entry, to standard output
// and, when enabled, appended to a log file. Messages and the file's path
// are UTF-8 text; the lines are written as UTF-8.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace LogLevel {
constexpr int32_t Error = 0;
constexpr int32_t Warn = 10;
constexpr int32_t Info = 20;
constexpr int32_t Debug = 40;
}  // namespace LogLevel

class EventLog {
 public:
  EventLog() = default;

  // Writes one entry when level is not above the threshold.
  void Write(int32_t level, std::string_view message);

  void SetThreshold(int32_t level) { threshold = level; }
  void SetConsoleEnabled(bool enabled) { console_enabled = enabled; }
  void SetFileEnabled(bool enabled) { file_enabled = enabled; }
  void SetFilePath(const std::string& path) { file_path = path; }

  // The process-wide instance and its entry points.
  static EventLog& Instance();
  static void Error(std::string_view message) { Instance().Write(LogLevel::Error, message); }
  static void Warn(std::string_view message) { Instance().Write(LogLevel::Warn, message); }
  static void Info(std::string_view message) { Instance().Write(LogLevel::Info, message); }
  static void Debug(std::string_view message) { Instance().Write(LogLevel::Debug, message); }
  static void SetLevel(int32_t level) { Instance().SetThreshold(level); }
  static void EnableConsole() { Instance().SetConsoleEnabled(true); }
  static void DisableConsole() { Instance().SetConsoleEnabled(false); }
  static void EnableFile() { Instance().SetFileEnabled(true); }
  static void DisableFile() { Instance().SetFileEnabled(false); }
  static void SetFile(const std::string& path) { Instance().SetFilePath(path); }

  // "ERROR", "WARN ", "INFO ", "DEBUG", or "%03d  " for any other level.
  static std::string LevelText(int32_t level);
  // "%04d-%02d-%02d_%02d:%02d:%02d" of a broken-down local time.
  static std::string FormatStamp(const std::tm& local);

 private:
  bool console_enabled = true;
  bool file_enabled = false;
  std::string file_path;
  int32_t threshold = LogLevel::Debug;
};
