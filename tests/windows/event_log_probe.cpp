// event_log_probe: writes one entry to the program's event log file at its
// default place, as the editor does, and prints that place.
#include "platform/event_log.h"
#include "platform/platform.h"

#include <cstdio>

int main(int argc, char** argv) {
  const wxString path = platform::DefaultLogPath();
  EventLog log;
  log.SetConsoleEnabled(false);
  log.SetFileEnabled(true);
  log.SetFilePath(path);
  log.Write(LogLevel::Error, argc > 1 ? wxString::FromUTF8(argv[1]) : wxString("probe"));
  const wxScopedCharBuffer utf8 = path.utf8_str();
  std::printf("%s\n", utf8.data() ? utf8.data() : "");
  return path.empty() ? 1 : 0;
}
