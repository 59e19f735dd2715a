#include "app/noteloom_app.h"

#ifdef __WINDOWS__
wxIMPLEMENT_APP(noteloomApp);
#else
wxIMPLEMENT_APP_NO_MAIN(noteloomApp);

int main(int argc, char** argv) {
  wxDISABLE_DEBUG_SUPPORT();
  // File names are bytes, UTF-8 by convention: they are read as such
  // whatever the locale says. The toolkit reads them by the locale and
  // would warn about a name it cannot convert, in a box.
  noteloomApp::KeepArguments(argc, argv);
  wxLog::EnableLogging(false);
  return wxEntry(argc, argv);
}
#endif
