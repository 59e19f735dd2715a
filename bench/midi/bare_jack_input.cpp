// The floor of the open window's idle CPU with a JACK server: an RtMidiIn on
// RtMidi's JACK back end and nothing else, the MIDI input object the editor
// keeps for the whole run. RtMidi activates its JACK client when the object
// is made, so the client's process thread wakes up every JACK period for as
// long as it lives, whether a port is open or not. Runs until it is ended
// (the idle benchmark sends SIGTERM).
#include <RtMidi.h>

#include <unistd.h>

int main() {
  try {
    RtMidiIn input(RtMidi::UNIX_JACK, "RtMidi Input Client", 100);
    for (;;) ::pause();
  } catch (const RtMidiError&) {
    return 1;
  }
}
