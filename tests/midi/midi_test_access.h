// The MIDI tests and benchmarks reach the main window's MIDI state through
// this friend instead of making it public.
#pragma once

#include "app/noteloom_frame.h"
#include "midi/midi_input.h"

struct MidiTestAccess {
  static MidiInput& Midi(noteloomFrame& f) { return static_cast<MidiInput&>(f.session.Midi()); }
  static const MidiMessage& LastMessage(noteloomFrame& f) {
    return f.session.Learning().LastMessage();
  }
  static const MappingTable& Table(noteloomFrame& f) { return f.session.Table(); }
  static int32_t SelectedRow(noteloomFrame& f) { return f.session.SelectedRow(); }
  static MidiFifo& Fifo(noteloomFrame& f) { return f.session.Fifo(); }
  // Messages the queue had no room for, up to the last tick.
  static uint64_t DroppedMessages(noteloomFrame& f) { return f.session.DroppedMessages(); }
  // The window's own handler of its timer, and the learning of one tick.
  static void Tick(noteloomFrame& f, wxTimerEvent& event) { f.OnTimer(event); }
  static void LearnPendingMessages(noteloomFrame& f) { f.session.LearnPendingMessages(); }
  // What "New" does.
  static void New(noteloomFrame& f) { f.ResetTable(); }
};
