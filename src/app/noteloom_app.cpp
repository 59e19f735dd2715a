#include "app/noteloom_app.h"

#include "app/noteloom_frame.h"

bool noteloomApp::OnInit() {
  auto* frame = new noteloomFrame(nullptr);
  frame->Show(true);
  return true;
}
