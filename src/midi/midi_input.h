// The MIDI input port: one RtMidiIn and the port that is open. Needs no
// display; the port follower keeps the list behind the port choice.
#pragma once

#include "midi/midi_back_end.h"
#include "midi/midi_fifo.h"

#include <RtMidi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The receive callback handed to RtMidi. Runs on the library's input thread;
// user_data is the MidiFifo. time_stamp is the library's time since the
// message before, in seconds. Constant work: no lock, no allocation, no
// logging.
void MidiReceiveCallback(double time_stamp, std::vector<unsigned char>* message,
                         void* user_data) noexcept;

// A text of the library (a port name, an error message) as UTF-8: as it is
// where it is UTF-8 (ALSA's and JACK's names are; RtMidi gives Windows'
// names as UTF-8), else byte for byte as Latin-1, so that a name never comes
// out empty or other than UTF-8.
std::string LibraryText(const std::string& text);

// Owns the RtMidiIn.
//
// Lifetime: the queue handed to the constructor receives messages from the
// library's input thread while a port is open, and only then: RtMidi's JACK
// back end does not wait for its process thread when a port is closed, only
// when its client is, so Close() makes the JACK client anew. The queue must
// outlive this object, or at least the last ShutDown().
//
// Whenever a port closes or opens, the queue starts a new generation: what
// the old port sent and has not been taken yet is dropped, and never meets a
// message of the next port.
//
// Errors: the library's error callback is installed on every RtMidiIn, so
// RtMidi reports errors and warnings to this object instead of throwing or
// printing them. A call that reported one has failed; error_text then holds
// the library's own words. Exceptions that RtMidi throws anyway (its
// constructors) are caught the same way.
//
// All members run on the thread that created the object (the GUI thread).
class MidiInput : public MidiBackEnd {
 public:
  static constexpr const char* kClientName = "RtMidi Input Client";
  static constexpr unsigned int kQueueSizeLimit = 100;
  static constexpr const char* kInputPortName = "RtMidi Input";

  // Starts no back end yet: call CreateBackEnd().
  explicit MidiInput(MidiFifo& fifo);
  // Closes the port, then destroys the RtMidiIn.
  ~MidiInput();
  MidiInput(const MidiInput&) = delete;
  MidiInput& operator=(const MidiInput&) = delete;

  // Tries each back end RtMidi was built with, in the library's order, and
  // keeps the first that starts and lists at least one port, else the first
  // that starts. Returns false when none starts (HasBackEnd() is then false
  // and error_text says why each one failed). Replaces a back end held
  // before.
  bool CreateBackEnd() override;
  // The same over the given back ends, in the given order.
  bool CreateBackEnd(const std::vector<RtMidi::Api>& apis);
  // "Refresh Midi": closes the port and starts the back ends afresh, as
  // CreateBackEnd() over the back ends it was last given. A server may have
  // come up or gone away since, or another back end may have ports now. The
  // list of the old back end cannot tell: a JACK client whose server has
  // stopped goes on listing the server's old ports. Returns HasBackEnd().
  bool RetryBackEnds() override;
  bool HasBackEnd() const override { return midi_in != nullptr; }
  // The API of the back end in use, RtMidi::UNSPECIFIED when there is none.
  RtMidi::Api CurrentApi() const;
  // Short name of the back end in use ("jack", "alsa"), empty when none.
  std::string BackEndName() const;

  // Fills list from the library and returns the number of used entries. A
  // port whose name cannot be read (the list changed after it was counted)
  // ends the list there.
  int32_t ReadPorts(PortList& list) override;

  // Closes the open port, then opens port number with the callback that
  // fills the queue and no message class filtered out. On failure the port
  // is left closed, the result is false and error_text holds the library's
  // words. A negative number only closes (false, error_text empty).
  bool Open(int32_t number);
  // Opens the port that entry lists, under the number it has now: ports
  // that went away since the list was read move the others up, and the port
  // opened must be the one the user sees chosen. When no port of that name
  // is there any more, the old port is closed, the result is false and
  // error_text says so (in the library's words where it had any). An empty
  // entry only closes.
  bool Open(const PortEntry& entry) override;
  // Closes the open port, if any. False when the library reported an error
  // while closing (error_text); the port counts as closed either way.
  bool Close() override;
  bool IsOpen() const override;
  // The library's number of the open port, -1 when none is open.
  int32_t OpenNumber() const { return open_number; }
  // The name of the open port, empty when none is open.
  const std::string& OpenName() const override { return open_name; }

  // Closes the port and destroys the RtMidiIn: from then on no callback runs
  // and the queue is no longer written. CreateBackEnd() starts again.
  void ShutDown() override;

  // The words of the last failure reported by the library, empty when the
  // last Open, Close or CreateBackEnd succeeded.
  const std::string& ErrorText() const override { return error_text; }

 private:
  static void OnLibraryError(RtMidiError::Type type, const std::string& text, void* user_data);
  // Destroys the RtMidiIn, which waits for its thread, and starts one of
  // the same back end anew.
  void RenewClient();
  // Runs one library call; false when it reported an error or warning or
  // threw. The first report of the call is kept in last_report.
  template <typename Call>
  bool Guarded(Call&& call);
  // The library's number of the port called name now, trying hint first;
  // -1 when there is none.
  int32_t FindPort(const std::string& name, int32_t hint);

  MidiFifo& fifo;
  std::thread::id owner_thread;
  std::vector<RtMidi::Api> back_ends;  // what CreateBackEnd() tries
  std::unique_ptr<RtMidiIn> midi_in;
  bool callback_installed = false;
  int32_t open_number = -1;
  std::string open_name;
  bool in_call = false;
  bool call_failed = false;
  std::string last_report;
  std::string error_text;
};
