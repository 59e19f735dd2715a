// The hand-over of MIDI messages from the MIDI library's input thread to the
// GUI thread: a fixed-capacity, single-producer, single-consumer queue with
// no lock and no allocation.
//
// The input thread (the producer) only pushes; the GUI thread (the
// consumer) pops, empties and starts new port generations. Each index is
// written by one side only: the producer publishes a filled slot by storing
// the write index with release ordering, the consumer frees slots by storing
// the read index with release ordering, and each side reads the other's
// index with acquire ordering.
//
// Capacity. A controller's densest stream is a fader swept at full speed on
// a 31,250 baud MIDI cable: three bytes take 0.96 ms, so at most about 1,040
// messages a second, 104 per 100 ms timer tick. USB controllers are not
// bound by the cable's rate, but a motor fader or a fast knob sends about
// one value per millisecond as well. 256 slots hold more than two ticks of
// that stream, so a tick that comes late (the GUI thread busy with a
// repaint or a file) loses nothing, while the memory stays a few KiB.
// Whatever still does not fit is counted, not queued.
//
// Generations. Each message is stamped with the generation current when it
// was pushed. The consumer starts a new generation whenever the open port
// changes; popping skips messages of an older one. A port's input thread may
// still deliver a message shortly after the port was closed (the JACK back
// end does not wait for its process thread), and such a message must never
// be compared with one of the next port.
//
// Times. Each message carries the time it came in, in seconds on the input
// thread's own clock: the sum of the times between messages that the MIDI
// library hands to the callback. Only differences between two messages
// mean anything; learning tells the two halves of a 14-bit controller apart
// by them.
//
// Two-byte messages. A program change or a channel pressure never becomes a
// row, and a pad's pressure stream would push its note-offs out of the
// queue; so they do not enter it. The callback keeps the last of them in
// one atomic word, with a sequence number, for the status line.
//
// What is never seen: real-time bytes (clock, active sensing, start, stop)
// and time-code quarter frames, which some devices send all the time.
#pragma once

#include "midi/midi_message.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

class MidiFifo {
 public:
  static constexpr uint32_t kCapacity = 256;
  static_assert((kCapacity & (kCapacity - 1)) == 0, "the capacity must be a power of two");

  // Input thread. delta_seconds is the time since the message before, as
  // the MIDI library gives it. Real-time bytes (F8 to FF) and time-code
  // quarter frames (F1) are ignored. A program change or channel pressure
  // (two bytes, C0 to DF) is kept as the last two-byte message. Any other
  // message of three bytes or more is decoded from its first three (type
  // and channel from the status byte, then the two data bytes) and queued;
  // one that finds the queue full is dropped and counted, and a message of
  // fewer bytes is ignored. Constant work: no allocation, no lock, no
  // logging.
  void ReceiveMidiMessage(const unsigned char* bytes, std::size_t size,
                          double delta_seconds = 0.0) noexcept {
    // Every message the library delivers moves the clock on, also those
    // ignored: its delta counts from the one before, whatever that was.
    const double now = clock.load(std::memory_order_relaxed) + delta_seconds;
    clock.store(now, std::memory_order_relaxed);
    if (bytes == nullptr || size == 0) return;
    const unsigned char status = bytes[0];
    if (status >= kFirstRealTimeStatus || status == kQuarterFrameStatus) return;
    const int32_t type = status >> 4;
    if (type == kProgramChange || type == kChannelPressure) {
      if (size >= 2) KeepTwoByteMessage(status, bytes[1]);
      return;
    }
    if (size < 3) return;
    MidiMessage message;
    message.type = status >> 4;
    message.channel = status & 0x0F;
    message.note = bytes[1];
    message.value = bytes[2];
    Push(message, generation.load(std::memory_order_acquire), now);
  }

  // Input thread: queues a decoded message stamped with the generation it
  // belongs to and the time it came in, or drops and counts it when the
  // queue is full.
  void Push(const MidiMessage& message, uint32_t stamp, double time = 0.0) noexcept {
    const uint32_t write = write_index.load(std::memory_order_relaxed);
    if (write - read_index.load(std::memory_order_acquire) >= kCapacity) {
      dropped.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    Entry& entry = entries[write & (kCapacity - 1)];
    entry.message = message;
    entry.generation = stamp;
    entry.time = time;
    write_index.store(write + 1, std::memory_order_release);
  }

  // GUI thread: the number of messages waiting now (stale ones included).
  uint32_t Count() const noexcept {
    return write_index.load(std::memory_order_acquire) - read_index.load(std::memory_order_relaxed);
  }
  bool HasMessage() const noexcept { return Count() != 0; }

  // GUI thread: takes the oldest waiting message of the current generation,
  // passing over older ones. False when none is waiting.
  bool Pop(MidiMessage& out) noexcept {
    double time;
    return Pop(out, time);
  }
  // The same, with the time the message came in.
  bool Pop(MidiMessage& out, double& time) noexcept {
    const uint32_t current = generation.load(std::memory_order_relaxed);
    uint32_t read = read_index.load(std::memory_order_relaxed);
    const uint32_t write = write_index.load(std::memory_order_acquire);
    while (read != write) {
      const Entry& entry = entries[read & (kCapacity - 1)];
      const bool fresh = entry.generation == current;
      if (fresh) {
        out = entry.message;
        time = entry.time;
      }
      ++read;
      if (fresh) {
        read_index.store(read, std::memory_order_release);
        return true;
      }
    }
    read_index.store(read, std::memory_order_release);
    return false;
  }

  // GUI thread: drops every waiting message by moving the read index to the
  // write index. A message being pushed at this very moment may still land
  // afterwards.
  // The last two-byte message goes with them.
  void Clear() noexcept {
    read_index.store(write_index.load(std::memory_order_acquire), std::memory_order_release);
    taken_two_byte = static_cast<uint16_t>(two_byte.load(std::memory_order_acquire) >> 16);
  }

  // GUI thread: the messages taken so far, counted as the input thread
  // counts the ones it queued. After a Pop, the message taken is number
  // Position() - 1.
  uint32_t Position() const noexcept { return read_index.load(std::memory_order_relaxed); }

  // GUI thread: the last program change or channel pressure, when one came
  // since the last call (or since Clear). message holds type 12 or 13, the
  // channel and the data byte as note; position is the number of messages
  // that had been queued before it, to tell whether it came after a
  // message taken with Pop.
  bool TakeTwoByteMessage(MidiMessage& message, uint32_t& position) noexcept {
    const uint64_t word = two_byte.load(std::memory_order_acquire);
    const auto sequence = static_cast<uint16_t>(word >> 16);
    if (sequence == taken_two_byte) return false;
    taken_two_byte = sequence;
    const auto status = static_cast<uint32_t>((word >> 8) & 0xFF);
    message = MidiMessage{static_cast<int32_t>(status >> 4), static_cast<int32_t>(status & 0x0F),
                          static_cast<int32_t>(word & 0xFF), 0};
    position = static_cast<uint32_t>(word >> 32);
    return true;
  }

  // GUI thread: the open port changed. Empties the queue; messages pushed
  // from now on belong to the new generation, and any that still come in
  // stamped with an older one are passed over.
  void StartGeneration() noexcept {
    generation.fetch_add(1, std::memory_order_acq_rel);
    generation_started = true;
    Clear();
  }
  // GUI thread: whether a generation started since the last call. What is
  // popped from then on came from another port than what was popped before.
  bool TakeNewGeneration() noexcept {
    const bool started = generation_started;
    generation_started = false;
    return started;
  }
  uint32_t Generation() const noexcept { return generation.load(std::memory_order_relaxed); }

  // GUI thread: the messages dropped on a full queue since the last call.
  uint64_t TakeDropped() noexcept { return dropped.exchange(0, std::memory_order_relaxed); }

 private:
  struct Entry {
    MidiMessage message;
    uint32_t generation = 0;
    double time = 0.0;
  };

  // Input thread: one store of the word, bits 63-32 the write index (the
  // messages queued before this one), 31-16 a sequence number, 15-8 the
  // status byte, 7-0 the data byte. The input thread is the only writer, so
  // the sequence is read back from the word itself.
  void KeepTwoByteMessage(unsigned char status, unsigned char data) noexcept {
    const uint64_t old_word = two_byte.load(std::memory_order_relaxed);
    const uint64_t sequence = ((old_word >> 16) + 1) & 0xFFFF;
    const uint64_t position = write_index.load(std::memory_order_relaxed);
    two_byte.store((position << 32) | (sequence << 16) | (uint64_t{status} << 8) | data,
                   std::memory_order_release);
  }

  std::array<Entry, kCapacity> entries{};
  // Each index on a cache line of its own, so that the two threads do not
  // make each other's writes slow.
  alignas(64) std::atomic<uint32_t> write_index{0};  // written by the input thread only
  alignas(64) std::atomic<uint32_t> read_index{0};   // written by the GUI thread only
  alignas(64) std::atomic<uint32_t> generation{0};   // written by the GUI thread only
  std::atomic<uint64_t> dropped{0};
  std::atomic<double> clock{0.0};     // written by the input thread only
  std::atomic<uint64_t> two_byte{0};  // written by the input thread only
  uint16_t taken_two_byte = 0;        // GUI thread only: the sequence last taken
  bool generation_started = false;    // GUI thread only
};
