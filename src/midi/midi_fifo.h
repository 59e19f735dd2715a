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

  // Input thread. Decodes the first three bytes (type and channel from the
  // status byte, then the two data bytes) and queues them; a message of
  // fewer bytes is ignored, and one that finds the queue full is dropped and
  // counted. Constant work: no allocation, no lock, no logging.
  void ReceiveMidiMessage(const unsigned char* bytes, std::size_t size) noexcept {
    if (bytes == nullptr || size < 3) return;
    MidiMessage message;
    message.type = bytes[0] >> 4;
    message.channel = bytes[0] & 0x0F;
    message.note = bytes[1];
    message.value = bytes[2];
    Push(message, generation.load(std::memory_order_acquire));
  }

  // Input thread: queues a decoded message stamped with the generation it
  // belongs to, or drops and counts it when the queue is full.
  void Push(const MidiMessage& message, uint32_t stamp) noexcept {
    const uint32_t write = write_index.load(std::memory_order_relaxed);
    if (write - read_index.load(std::memory_order_acquire) >= kCapacity) {
      dropped.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    Entry& entry = entries[write & (kCapacity - 1)];
    entry.message = message;
    entry.generation = stamp;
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
    const uint32_t current = generation.load(std::memory_order_relaxed);
    uint32_t read = read_index.load(std::memory_order_relaxed);
    const uint32_t write = write_index.load(std::memory_order_acquire);
    while (read != write) {
      const Entry& entry = entries[read & (kCapacity - 1)];
      const bool fresh = entry.generation == current;
      if (fresh) out = entry.message;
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
  void Clear() noexcept {
    read_index.store(write_index.load(std::memory_order_acquire), std::memory_order_release);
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
  };

  std::array<Entry, kCapacity> entries{};
  // Each index on a cache line of its own, so that the two threads do not
  // make each other's writes slow.
  alignas(64) std::atomic<uint32_t> write_index{0};  // written by the input thread only
  alignas(64) std::atomic<uint32_t> read_index{0};   // written by the GUI thread only
  alignas(64) std::atomic<uint32_t> generation{0};   // written by the GUI thread only
  std::atomic<uint64_t> dropped{0};
  bool generation_started = false;  // GUI thread only
};
