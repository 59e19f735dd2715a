// The MIDI tests and benchmarks reach the main window's MIDI state through
// this friend instead of making it public.
#pragma once

#include "app/noteloom_frame.h"

struct MidiTestAccess {
  static MidiInput& Midi(noteloomFrame& f) { return f.midi_input; }
  static const MidiMessage& LastMessage(noteloomFrame& f) { return f.learner.LastMessage(); }
  static const MappingTable& Table(noteloomFrame& f) { return f.document.Table(); }
  static int32_t SelectedRow(noteloomFrame& f) { return f.selected_row; }
  static MidiFifo& Fifo(noteloomFrame& f) { return f.fifo; }
  // Messages the queue had no room for, up to the last tick.
  static uint64_t DroppedMessages(noteloomFrame& f) { return f.dropped_messages; }
  // The window's own handler of its timer, and the learning of one tick.
  static void Tick(noteloomFrame& f, wxTimerEvent& event) { f.OnTimer(event); }
  static void LearnPendingMessages(noteloomFrame& f) { f.LearnPendingMessages(); }
  // What "New" does.
  static void New(noteloomFrame& f) {
    f.ResetTable();
    f.RebuildGrid();
  }
};
