// The session's MIDI input: the queue the input fills, the input itself,
// the ports it follows, the learner that makes controls of what came in,
// the count of malformed and dropped messages and the last channel heard.
// It never writes the table: a control learned goes to the rows through
// the callback it was given, the edits' one way in.
#pragma once

#include "midi/learn_report.h"
#include "midi/learner.h"
#include "midi/midi_back_end.h"
#include "midi/midi_fifo.h"
#include "model/mapping_table.h"
#include "session/port_follower.h"
#include "session/session_view.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class SessionMidi {
 public:
  // Makes the MIDI input that writes into the given queue.
  using MidiFactory = std::function<std::unique_ptr<MidiBackEnd>(MidiFifo&)>;
  // A control learned from the wire: the rows select or add its row and
  // say what became of it (its kind, and whether it was a fader learned
  // before).
  using ApplyLearned = std::function<LearnResult(int32_t channel, int32_t note, MessageMode mode)>;

  // Timer ticks (100 ms each) between two looks at the MIDI back end's ports.
  static constexpr int kPortCheckTicks = 10;

  // table: the rows the learner compares with; apply: where what it
  // learns goes.
  SessionMidi(SessionView& view, const MidiFactory& make_midi, const MappingTable& table, ApplyLearned apply);
  // Shuts the MIDI input down before anything else goes.
  ~SessionMidi();
  SessionMidi(const SessionMidi&) = delete;
  SessionMidi& operator=(const SessionMidi&) = delete;

  const PortFollower& Ports() const { return ports_; }
  const Learner& Learning() const { return learner_; }
  uint64_t DroppedMessages() const { return dropped_messages_; }
  MidiFifo& Fifo() { return fifo_; }
  MidiBackEnd& Midi() { return *midi_; }
  // The open port's controller; empty with no port open.
  std::string OpenControllerName() const;
  // The channel the open port's controller last sent a channel message on;
  // -1 for none since the port opened, or no port open.
  int32_t LastHeardChannel() const;

  // The messages that had come in when it was called, learned in order;
  // what came in and what it made, to be told.
  TickReport LearnPending();
  // One message, which came in at time (seconds, the queue's clock).
  LearnResult LearnOne(const MidiMessage& message, double time);
  // Counts a tick; true about once a second, when the ports are due a look.
  bool PortCheckDue();
  // The rows were set aside: nothing of them heard any more.
  void ForgetHeard();
  // A learned row went: its control's last message forgotten.
  void Forget(int32_t channel, int32_t note) { learner_.Forget(channel, note); }

  // ---- The ports (as EditorSession's verbs of the same names) ----
  void Activate();
  void RefreshMidi();
  void RefreshPorts();
  void ChoosePort(int32_t item);
  void OpenSelectedPort();
  void CheckPortList();
  void ShowKeptNotices();

 private:
  void ShowPorts();
  // Opens the port selected; a failure is kept for ShowKeptNotices.
  void OpenPort();

  SessionView& view_;
  const MappingTable& table_;
  ApplyLearned apply_;
  Learner learner_;  // holds the last message of each control
  MalformedMessages malformed_;  // what a wire sends that no control does
  uint64_t dropped_messages_ = 0;
  int32_t ticks_since_port_check_ = 0;
  // The boxes to show once the ports are as they say (ShowKeptNotices),
  // and whether the first of them is on the screen now.
  std::deque<Notice> kept_notices_;
  bool notice_on_screen_ = false;
  // The messages received and not learned yet. Declared before the MIDI
  // input, which writes into it from its own thread until it is shut down
  // (JACK may still write after a port closes, until the RtMidiIn goes):
  // the queue outlives it.
  MidiFifo fifo_;
  std::unique_ptr<MidiBackEnd> midi_;
  PortFollower ports_;
  // The channel the open port's controller last sent a channel message
  // on; -1 for none since the port opened.
  int32_t last_heard_channel_ = -1;
};
