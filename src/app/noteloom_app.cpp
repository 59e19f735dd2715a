#include "app/noteloom_app.h"

#include "app/noteloom_frame.h"

bool noteloomApp::OnInit() {
  // No window of the program asks for update-UI events, so the toolkit need
  // not send them to every control (and the menu) after each timer tick.
  wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
  auto* frame = new noteloomFrame(nullptr);
  frame->Show(true);
  return true;
}
