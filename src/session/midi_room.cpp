// The session's MIDI input: the queue drained at each tick, the learner,
// and the ports started, listed, opened and followed as controllers come
// and go.
#include "session/midi_room.h"

#include "platform/event_log.h"
#include "session/texts.h"
#include "session/utf8_text.h"

#include <utility>

SessionMidi::SessionMidi(SessionView& view, const MidiFactory& make_midi, const MappingTable& table,
                         ApplyLearned apply)
    : view_(view), table_(table), apply_(std::move(apply)), midi_(make_midi(fifo_)), ports_(*midi_) {}

SessionMidi::~SessionMidi() {
  // The port closes and the library's input thread ends before anything
  // else goes: no message can arrive afterwards.
  midi_->ShutDown();
}

std::string SessionMidi::OpenControllerName() const {
  return midi_->IsOpen() ? midi_->OpenName() : std::string();
}

int32_t SessionMidi::LastHeardChannel() const { return midi_->IsOpen() ? last_heard_channel_ : -1; }

// ---- The queue and the learner -----------------------------------------------------

TickReport SessionMidi::LearnPending() {
  TickReport report;
  const uint64_t dropped = fifo_.TakeDropped();
  dropped_messages_ += dropped;
  report.Dropped(dropped);
  // Another port since the last tick: its first message is compared with
  // nothing.
  if (fifo_.TakeNewGeneration()) {
    learner_.Reset();
    last_heard_channel_ = -1;
  }
  // Only what had come in when the tick began: messages arriving meanwhile
  // wait for the next tick, so a flood cannot hold the window.
  uint32_t count = fifo_.Count();
  MidiMessage message;
  double time = 0.0;
  bool learned_any = false;
  while (count > 0 && fifo_.Pop(message, time)) {
    --count;
    if (malformed_.Take(message)) {
      report.Malformed();
      continue;
    }
    learned_any = true;
    // Channel messages only: a system message's low bits are no channel.
    if (message.type >= kNoteOff && message.type < kSystemMessage) last_heard_channel_ = message.channel;
    report.Heard(message, LearnOne(message, time));
  }
  // A program change or channel pressure is told when it came after the
  // last message learned; it never becomes a row.
  MidiMessage two_byte;
  uint32_t position = 0;
  if (fifo_.TakeTwoByteMessage(two_byte, position) &&
      (!learned_any || position >= fifo_.Position())) {
    if (malformed_.Take(two_byte)) {
      report.Malformed();
    } else {
      report.Heard(two_byte, LearnResult{LearnResult::CannotBeMapped});
    }
  }
  return report;
}

LearnResult SessionMidi::LearnOne(const MidiMessage& message, double time) {
  const LearnOutcome outcome = learner_.LearnMessage(message, time, table_);
  LearnResult result{LearnResult::Remembered, outcome.channel, outcome.note, outcome.mode};
  switch (outcome.kind) {
    case LearnOutcome::Apply: {
      const LearnResult applied = apply_(outcome.channel, outcome.note, outcome.mode);
      result.kind = applied.kind;
      result.was_fader = applied.was_fader;
      break;
    }
    case LearnOutcome::NotProcessable:
      EventLog::Error(Utf8(NotProcessableText(message)));
      result.kind = LearnResult::CannotBeMapped;
      break;
    case LearnOutcome::FineValue:
      result.kind = LearnResult::FineValue;
      break;
    case LearnOutcome::PadPressure:
      result.kind = LearnResult::PadPressure;
      break;
    case LearnOutcome::Nothing:
      break;
  }
  return result;
}

bool SessionMidi::PortCheckDue() {
  // About once a second: controllers plugged in or out.
  if (++ticks_since_port_check_ < kPortCheckTicks) return false;
  ticks_since_port_check_ = 0;
  return true;
}

void SessionMidi::ForgetHeard() {
  learner_.Reset();
  fifo_.Clear();
}

// ---- The MIDI ports --------------------------------------------------------------

void SessionMidi::Activate() {
  if (ports_.Activate()) RefreshPorts();
}

void SessionMidi::RefreshMidi() {
  // A server may have come up or gone away, and a JACK client whose server
  // has stopped goes on listing the old ports. The open port closes with
  // the old back end.
  ports_.Restart();
  RefreshPorts();
}

void SessionMidi::RefreshPorts() {
  const int32_t count = ports_.Refresh();
  ShowPorts();
  if (count > 0) OpenPort();
  ShowKeptNotices();
}

void SessionMidi::ChoosePort(int32_t item) {
  ports_.Choose(item);
  OpenSelectedPort();
}

void SessionMidi::OpenSelectedPort() {
  OpenPort();
  ShowKeptNotices();
}

void SessionMidi::OpenPort() {
  const PortReport report = ports_.OpenSelected();
  if (report.selection_changed) ShowPorts();
  if (!report.failed) return;
  // Kept, and shown once the ports are as the box says they are.
  if (report.opening) {
    kept_notices_.push_back(Notice{Notice::Error, kPortOpenErrorCaption,
                                   PortOpenErrorText(report.port, report.reason), wxString()});
  } else {
    kept_notices_.push_back(Notice{Notice::Error, kPortCloseErrorCaption,
                                   PortCloseErrorText(report.port, report.reason), wxString()});
  }
}

void SessionMidi::CheckPortList() {
  // Before the first activation there is no back end yet; without one there
  // is nothing to ask ("Refresh Midi" starts the back ends afresh). While a
  // port's error is still to be seen, the ports stay as it tells them.
  if (!kept_notices_.empty() || !ports_.CanCheck()) return;
  const PortListUpdate update = ports_.Check();
  if (!update.rebuild) return;
  ShowPorts();
  // With no item selected the open port closes; with the preselected one it
  // opens. A port that stays open is not touched.
  if (update.port != PortListUpdate::Untouched) OpenPort();
}

void SessionMidi::ShowKeptNotices() {
  // One box at a time: a tick while it is open (its event loop runs the
  // timer) leaves the rest for after it. It leaves the list once closed.
  if (notice_on_screen_) return;
  while (!kept_notices_.empty()) {
    notice_on_screen_ = true;
    view_.ShowNotice(kept_notices_.front());
    notice_on_screen_ = false;
    kept_notices_.pop_front();
  }
}

void SessionMidi::ShowPorts() { view_.PortsChanged(ports_.Ports(), ports_.Selection()); }
