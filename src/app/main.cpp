#include "app/noteloom_app.h"
#include "platform/platform.h"

#ifdef __WINDOWS__
wxIMPLEMENT_APP(noteloomApp);
#else
wxIMPLEMENT_APP_NO_MAIN(noteloomApp);

int main(int argc, char** argv) {
  wxDISABLE_DEBUG_SUPPORT();
  // A save past the user's file size limit fails and says so; the editor
  // and its table stay.
  platform::KeepRunningPastFileSizeLimit();
  // File names are bytes, UTF-8 by convention: they are read as such
  // whatever the locale says. The toolkit reads them by the locale and
  // would warn about a name it cannot convert, in a box.
  noteloomApp::KeepArguments(argc, argv);
  wxLog::EnableLogging(false);
  return wxEntry(argc, argv);
}
#endif
