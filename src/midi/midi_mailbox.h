// The one-message hand-over between the MIDI library's input thread and the
// GUI thread. No lock, no queue: while a message waits, newer ones are
// dropped. The input thread writes the message and then publishes the flag
// with release ordering; the GUI thread reads the flag with acquire ordering
// and clears it only after it has finished with the message.
#pragma once

#include "midi/midi_message.h"

#include <atomic>
#include <cstddef>

class MidiMailbox {
 public:
  // Input thread. Constant work: no allocation, no lock, no logging.
  void ReceiveMidiMessage(const unsigned char* bytes, std::size_t size) noexcept {
    if (message_pending.load(std::memory_order_acquire)) return;  // mailbox full
    if (size < 3) return;
    pending_message.type = bytes[0] >> 4;
    pending_message.channel = bytes[0] & 0x0F;
    pending_message.note = bytes[1];
    pending_message.value = bytes[2];
    message_pending.store(true, std::memory_order_release);
  }

  // GUI thread: the waiting message, if any. It stays in the mailbox (and
  // newer messages stay dropped) until Release.
  bool Peek(MidiMessage& out) const noexcept {
    if (!message_pending.load(std::memory_order_acquire)) return false;
    out = pending_message;
    return true;
  }

  // GUI thread: done with the waiting message; the next one may come in.
  void Release() noexcept { message_pending.store(false, std::memory_order_release); }

  // GUI thread: empties the mailbox (the document was cleared). A message
  // being written at this very moment may still land afterwards. Only the
  // flag is reset: the input thread may be writing the message fields right
  // now, and nobody reads them while the flag is clear.
  void Clear() noexcept { message_pending.store(false, std::memory_order_release); }

  bool HasMessage() const noexcept { return message_pending.load(std::memory_order_acquire); }

 private:
  MidiMessage pending_message;
  std::atomic<bool> message_pending{false};
};
