// event_log_probe: writes one entry to the program's event log file at its
// default place, as the editor does, and prints that place.
#include "platform/event_log.h"
#include "platform/platform.h"

#include <cstdio>

int main(int argc, char** argv) {
  const std::string path = platform::DefaultLogPath();
  EventLog log;
  log.SetConsoleEnabled(false);
  log.SetFileEnabled(true);
  log.SetFilePath(path);
  log.Write(LogLevel::Error, argc > 1 ? argv[1] : "probe");
  std::printf("%s\n", path.c_str());
  return path.empty() ? 1 : 0;
}
