// The editing session's MIDI ports: started, listed, opened and
// followed as controllers come and go.
#include "session/editor_session.h"

#include "file/row_clipboard.h"
#include "platform/event_log.h"
#include "session/action_choice.h"
#include "session/bank.h"
#include "session/encoder_edit.h"
#include "session/flag_guard.h"
#include "file/profile_import.h"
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
  FlagGuard guard(changing_ports_);
  const int32_t count = ports_.Refresh();
  ShowPorts();
  if (count > 0) OpenSelectedPort();
}

void EditorSession::ChoosePort(int32_t item) {
  ports_.Choose(item);
  OpenSelectedPort();
}

void EditorSession::OpenSelectedPort() {
  FlagGuard guard(changing_ports_);
  const PortReport report = ports_.OpenSelected();
  if (report.selection_changed) ShowPorts();
  if (!report.failed) return;
  if (report.opening) {
    view_.ShowNotice(Notice{Notice::Error, kPortOpenErrorCaption,
                            PortOpenErrorText(Wx(report.port), Wx(report.reason)), wxString()});
  } else {
    view_.ShowNotice(Notice{Notice::Error, kPortCloseErrorCaption,
                            PortCloseErrorText(Wx(report.port), Wx(report.reason)), wxString()});
  }
}

void EditorSession::CheckPortList() {
  // Before the first activation there is no back end yet; without one there
  // is nothing to ask ("Refresh Midi" starts the back ends afresh).
  if (changing_ports_ || !ports_.CanCheck()) return;
  FlagGuard guard(changing_ports_);
  const PortListUpdate update = ports_.Check();
  if (!update.rebuild) return;
  ShowPorts();
  // With no item selected the open port closes; with the preselected one it
  // opens. A port that stays open is not touched.
  if (update.port != PortListUpdate::Untouched) OpenSelectedPort();
}

void EditorSession::ShowPorts() { view_.PortsChanged(ports_.Ports(), ports_.Selection()); }
