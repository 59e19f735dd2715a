// The list behind the port choice, the item selected in it, and which port
// is open: filled at the window's first activation and by "Refresh Midi",
// changed by the user's choice, and compared with the back end's ports about
// once a second so that controllers plugged in or out are followed. Talks
// to the MIDI library only through MidiBackEnd. Needs no display: the
// editing session shows the list and reports failures.
#pragma once

#include "midi/midi_back_end.h"
#include "midi/port_watch.h"

#include <string>

#include <cstdint>

// What opening the selected port came to.
struct PortReport {
  // The selection to show changed (a port that failed to open is no longer
  // shown selected).
  bool selection_changed = false;
  bool failed = false;   // the port could not be opened, or the open one closed
  bool opening = false;  // it failed while opening (else while closing)
  std::string port;      // that port's name
  std::string reason;    // the library's words
};

class PortFollower {
 public:
  explicit PortFollower(MidiBackEnd& midi) : midi_(midi) {}

  const PortList& Ports() const { return ports_; }
  // The item shown selected, -1 for none.
  int32_t Selection() const { return selection_; }
  // True until the window's first activation has started the back end.
  bool Pending() const { return pending_; }
  // Whether the once-a-second comparison can run: after the first
  // activation, with a back end.
  bool CanCheck() const { return !pending_ && midi_.HasBackEnd(); }

  // The first activation starts the back end; false for every later one,
  // which does nothing. Refresh() follows.
  bool Activate();
  // "Refresh Midi": the back end starts afresh (the open port closes with
  // it). Refresh() follows.
  void Restart() { midi_.RetryBackEnds(); }
  // Reads the ports and preselects one (PreselectPort); returns how many
  // there are. OpenSelected() follows when there are any.
  int32_t Refresh();
  // The user chose item.
  void Choose(int32_t item) { selection_ = item; }
  // Closes the open port, then opens the selected item's; with no port
  // selected, only closes.
  PortReport OpenSelected();
  // Compares the ports present with the list and takes them when they
  // differ (PlanPortListUpdate says how). OpenSelected() follows when
  // update.port is not Untouched.
  PortListUpdate Check();

 private:
  MidiBackEnd& midi_;
  PortList ports_;
  int32_t selection_ = -1;
  bool pending_ = true;
};
