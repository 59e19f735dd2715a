// The editing session's MIDI ports: started, listed, opened and
// followed as controllers come and go.
#include "session/editor_session.h"

#include "file/profile_import.h"
#include "file/row_clipboard.h"
#include "platform/event_log.h"
#include "session/action_choice.h"
#include "session/bank.h"
#include "session/encoder_edit.h"
#include "session/save_name.h"
#include "session/settings.h"
#include "session/slot_view.h"
#include "session/step_lines.h"
#include "session/texts.h"

#include <wx/filename.h>

#include <algorithm>

// ---- The MIDI ports --------------------------------------------------------------

void EditorSession::Activate() {
  if (ports_.Activate()) RefreshPorts();
}

void EditorSession::RefreshMidi() {
  // A server may have come up or gone away, and a JACK client whose server
  // has stopped goes on listing the old ports. The open port closes with
  // the old back end.
  ports_.Restart();
  RefreshPorts();
}

void EditorSession::RefreshPorts() {
  const int32_t count = ports_.Refresh();
  ShowPorts();
  if (count > 0) OpenPort();
  ShowKeptNotices();
}

void EditorSession::ChoosePort(int32_t item) {
  ports_.Choose(item);
  OpenSelectedPort();
}

void EditorSession::OpenSelectedPort() {
  OpenPort();
  ShowKeptNotices();
}

void EditorSession::OpenPort() {
  const PortReport report = ports_.OpenSelected();
  if (report.selection_changed) ShowPorts();
  if (!report.failed) return;
  // Kept, and shown once the ports are as the box says they are.
  if (report.opening) {
    kept_notices_.push_back(Notice{Notice::Error, kPortOpenErrorCaption,
                                   PortOpenErrorText(report.port, report.reason), wxString()});
  } else {
    kept_notices_.push_back(Notice{Notice::Error, kPortCloseErrorCaption,
                                   PortCloseErrorText(report.port, report.reason), wxString()});
  }
}

void EditorSession::CheckPortList() {
  // Before the first activation there is no back end yet; without one there
  // is nothing to ask ("Refresh Midi" starts the back ends afresh). While a
  // port's error is still to be seen, the ports stay as it tells them.
  if (!kept_notices_.empty() || !ports_.CanCheck()) return;
  const PortListUpdate update = ports_.Check();
  if (!update.rebuild) return;
  ShowPorts();
  // With no item selected the open port closes; with the preselected one it
  // opens. A port that stays open is not touched.
  if (update.port != PortListUpdate::Untouched) OpenPort();
}

void EditorSession::ShowKeptNotices() {
  // One box at a time: a tick while it is open (its event loop runs the
  // timer) leaves the rest for after it. It leaves the list once closed.
  if (notice_on_screen_) return;
  while (!kept_notices_.empty()) {
    notice_on_screen_ = true;
    view_.ShowNotice(kept_notices_.front());
    notice_on_screen_ = false;
    kept_notices_.pop_front();
  }
}

void EditorSession::ShowPorts() { view_.PortsChanged(ports_.Ports(), ports_.Selection()); }
