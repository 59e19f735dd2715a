#include "app/noteloom_app.h"

wxIMPLEMENT_APP(noteloomApp);
