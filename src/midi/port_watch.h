// Controllers that come and go while the program runs. About once a second
// the main window reads the MIDI back end's list of input ports again and
// compares it with the list its port choice shows; this decides what a
// difference means for the port choice and the open port. Needs no display.
#pragma once

#include "midi/midi_back_end.h"

#include <cstdint>
#include <string>

struct PortListUpdate {
  enum Port {
    Untouched,        // no port opens or closes; an open port keeps running
    Close,            // the open port has gone: close it
    OpenPreselected,  // no port is open (any more) and ports have appeared
  };
  // The lists differ: the port choice is rebuilt from the new list.
  bool rebuild = false;
  Port port = Untouched;
  // The item to show selected in the rebuilt choice: the open port where it
  // stays open, the preselected port where one opens, -1 for none. With no
  // port left the choice shows "No midi" (item 0) instead.
  int32_t selection = -1;
};

// Whether the two lists name the same ports in the same order.
bool SamePortNames(const PortList& a, const PortList& b);

// What to do when the ports are now present instead of shown. open_name
// is the name of the open port, empty when none is open.
//
// Nothing when the names are the same. Otherwise the choice is rebuilt, and:
// an open port still present stays open and untouched and stays selected;
// an open port that has gone closes, and nothing is selected; when no port
// is open (or the open one has gone) and a port has appeared that was not
// shown, the preselection rule (PreselectPort) picks the port to open, as
// "Refresh Midi" does. Ports that only went away open nothing.
PortListUpdate PlanPortListUpdate(const PortList& shown, const PortList& present,
                                  const std::string& open_name);
