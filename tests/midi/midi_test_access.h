// The MIDI tests and benchmarks reach the main window's MIDI input object
// through this friend instead of making it public.
#pragma once

#include "app/noteloom_frame.h"

struct MidiTestAccess {
  static MidiInput& Midi(noteloomFrame& f) { return f.midi_input; }
};
