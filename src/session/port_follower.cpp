/*
 * Keeps the port list and the selected index in step with the back end. Refreshing and checking
 * only read ports and move the selection; opening or closing happens when the caller goes on to
 * OpenSelected. A failure comes back in the report with the back end's error text.
 */
#include "session/port_follower.h"

bool PortFollower::Activate() {
  if (!pending_) return false;
  // Cleared before the back end is made, so a second activation during that call already returns
  // false.
  pending_ = false;
  midi_.CreateBackEnd();
  return true;
}

int32_t PortFollower::Refresh() {
  const int32_t count = midi_.ReadPorts(ports_);
  selection_ = count == 0 ? -1 : PreselectPort(ports_);
  return count;
}

PortReport PortFollower::OpenSelected() {
  PortReport report;
  // The range tests come first, so a selection of -1 never indexes the list.
  const bool listed =
      selection_ >= 0 && selection_ < kPortListSize && ports_[selection_].number >= 0;
  if (!listed) {
    // Nothing to open; only the open port, if any, closes.
    const std::string open_name = midi_.OpenName();
    if (!midi_.Close()) {
      report.failed = true;
      report.port = open_name;
      report.reason = midi_.ErrorText();
    }
    return report;
  }
  const PortEntry entry = ports_[selection_];
  if (midi_.Open(entry)) return report;
  report.failed = true;
  report.opening = true;
  report.port = entry.name;
  report.reason = midi_.ErrorText();
  // The port is closed now; nothing may look selected.
  selection_ = -1;
  report.selection_changed = true;
  return report;
}

PortListUpdate PortFollower::Check() {
  PortList present;
  midi_.ReadPorts(present);
  const std::string open_name = midi_.IsOpen() ? midi_.OpenName() : std::string();
  const PortListUpdate update = PlanPortListUpdate(ports_, present, open_name);
  if (update.rebuild) {
    ports_ = present;
    // List and selection are replaced together, because the index means something only in the list
    // it was planned for.
    selection_ = update.selection;
  }
  return update;
}
