// Cost of one MIDI message on the library's input thread: the receive
// callback and the mailbox it fills. The callback must stay constant-time,
// whether the mailbox is empty (the message is taken) or full (dropped).
#include "midi/midi_input.h"
#include "midi/midi_mailbox.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Mailbox empty: every message is decoded and published. The Release that
// empties it again for the next round is part of the loop.
void BM_CallbackEmptyMailbox(benchmark::State& state) {
  MidiMailbox mailbox;
  std::vector<unsigned char> message = {0xB0, 7, 64};
  for (auto _ : state) {
    MidiReceiveCallback(0.0, &message, &mailbox);
    mailbox.Release();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CallbackEmptyMailbox);

// Only the Release of the loop above, to tell the two apart.
void BM_ReleaseOnly(benchmark::State& state) {
  MidiMailbox mailbox;
  for (auto _ : state) {
    mailbox.Release();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReleaseOnly);

// Mailbox full: a message waits for the timer, so every new one is dropped.
void BM_CallbackFullMailbox(benchmark::State& state) {
  MidiMailbox mailbox;
  std::vector<unsigned char> message = {0xB0, 7, 64};
  MidiReceiveCallback(0.0, &message, &mailbox);
  for (auto _ : state) {
    MidiReceiveCallback(0.0, &message, &mailbox);
    benchmark::ClobberMemory();
  }
  if (!mailbox.HasMessage()) state.SkipWithError("mailbox emptied");
}
BENCHMARK(BM_CallbackFullMailbox);

// A timing clock or a program change: too short, dropped.
void BM_CallbackShortMessage(benchmark::State& state) {
  MidiMailbox mailbox;
  std::vector<unsigned char> message = {0xC0, 5};
  for (auto _ : state) {
    MidiReceiveCallback(0.0, &message, &mailbox);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CallbackShortMessage);

// A system-exclusive message of 1 KiB costs what a short one does: only
// the first three bytes are looked at.
void BM_CallbackLongSysex(benchmark::State& state) {
  MidiMailbox mailbox;
  std::vector<unsigned char> message(1024, 0x10);
  message.front() = 0xF0;
  message.back() = 0xF7;
  for (auto _ : state) {
    MidiReceiveCallback(0.0, &message, &mailbox);
    mailbox.Release();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CallbackLongSysex);

}  // namespace

BENCHMARK_MAIN();
