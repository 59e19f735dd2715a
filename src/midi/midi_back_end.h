// The MIDI library as the port follower sees it: list the input ports, open
// one, close it. MidiInput is the real one (RtMidi); tests use a fake.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One listed MIDI input port. number is the library's port number, -1 for an
// empty entry.
struct PortEntry {
  std::string name;  // UTF-8
  int32_t number = -1;
};

// The ports behind the port choice: used entries from index 0 in the
// library's order, empty entries after them. Ports beyond ten are not listed.
constexpr int32_t kPortListSize = 10;
using PortList = std::array<PortEntry, kPortListSize>;

// Whether a port only passes on what other programs send it, such as ALSA's
// "Midi Through" port. Such a port is no controller.
bool IsPassThroughPort(std::string_view name);

// The entry to select after the list was refilled: the first port that is no
// pass-through port; the first port when every port is one; -1 for an empty
// list.
int32_t PreselectPort(const PortList& ports);

class MidiBackEnd {
 public:
  virtual ~MidiBackEnd() = default;

  // Starts the back end (at the window's first activation). False when none
  // starts; ErrorText() says why.
  virtual bool CreateBackEnd() = 0;
  // "Refresh Midi": closes the port and starts the back end afresh.
  virtual bool RetryBackEnds() = 0;
  virtual bool HasBackEnd() const = 0;
  // Fills list with the ports present now; returns the used entries.
  virtual int32_t ReadPorts(PortList& list) = 0;
  // Closes the open port, then opens the one entry lists (found by name).
  // An empty entry only closes. False, with ErrorText(), on failure; the
  // port is closed then.
  virtual bool Open(const PortEntry& entry) = 0;
  // Closes the open port, if any. False when the library reported an error;
  // the port counts as closed either way.
  virtual bool Close() = 0;
  virtual bool IsOpen() const = 0;
  // The name of the open port, empty when none is open.
  virtual const std::string& OpenName() const = 0;
  // The words of the last failure, empty after a success.
  virtual const std::string& ErrorText() const = 0;
  // Closes the port and stops the back end: from then on no message comes
  // in. Runs before the queue the messages go to is destroyed.
  virtual void ShutDown() = 0;
};
