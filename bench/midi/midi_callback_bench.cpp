// Cost of one MIDI message on the library's input thread: the receive
// callback and the queue it fills. The callback must stay constant-time,
// whether the queue has room (the message is queued) or is full (dropped).
#include "midi/midi_fifo.h"
#include "midi/midi_input.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Room in the queue: every message is decoded and queued. The Pop that
// takes it out again for the next round is part of the loop.
void BM_CallbackQueued(benchmark::State& state) {
  MidiFifo fifo;
  std::vector<unsigned char> message = {0xB0, 7, 64};
  MidiMessage out;
  for (auto _ : state) {
    MidiReceiveCallback(0.0, &message, &fifo);
    fifo.Pop(out);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CallbackQueued);

// Only the Pop of the loop above, on an empty queue, to tell the two apart.
void BM_PopOnly(benchmark::State& state) {
  MidiFifo fifo;
  MidiMessage out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fifo.Pop(out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PopOnly);

// Queue full: the timer has not come, so every new message is dropped and
// counted.
void BM_CallbackQueueFull(benchmark::State& state) {
  MidiFifo fifo;
  std::vector<unsigned char> message = {0xB0, 7, 64};
  for (uint32_t i = 0; i < MidiFifo::kCapacity; ++i) MidiReceiveCallback(0.0, &message, &fifo);
  for (auto _ : state) {
    MidiReceiveCallback(0.0, &message, &fifo);
    benchmark::ClobberMemory();
  }
  if (fifo.Count() != MidiFifo::kCapacity) state.SkipWithError("the queue emptied");
}
BENCHMARK(BM_CallbackQueueFull);

// A timing clock or a program change: too short, ignored.
void BM_CallbackShortMessage(benchmark::State& state) {
  MidiFifo fifo;
  std::vector<unsigned char> message = {0xC0, 5};
  for (auto _ : state) {
    MidiReceiveCallback(0.0, &message, &fifo);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CallbackShortMessage);

// A system-exclusive message of 1 KiB costs what a short one does: only
// the first three bytes are looked at.
void BM_CallbackLongSysex(benchmark::State& state) {
  MidiFifo fifo;
  std::vector<unsigned char> message(1024, 0x10);
  message.front() = 0xF0;
  message.back() = 0xF7;
  MidiMessage out;
  for (auto _ : state) {
    MidiReceiveCallback(0.0, &message, &fifo);
    fifo.Pop(out);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CallbackLongSysex);

}  // namespace

BENCHMARK_MAIN();
