// The look at the MIDI ports that the main window takes about once a
// second to follow controllers that come and go: reading the back end's list
// of input ports and comparing it with the list shown. Measured through a
// JACK server of its own (jackd -n noteloom-bench-check-PID -d dummy) with
// four controller ports, beside its floor: the same listing straight through
// RtMidi. At one look a second, t microseconds per look cost t / 10,000 % of
// one core. Run it as it is:
//   port_check_bench [Google Benchmark flags]
#include "jack_server.h"

#include "midi/midi_input.h"
#include "midi/port_watch.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

MidiFifo fifo;
MidiInput* input = nullptr;

// One look as the window takes it, with nothing changed since the last.
void BM_PortCheck(benchmark::State& state) {
  PortList shown;
  input->ReadPorts(shown);
  for (auto _ : state) {
    PortList present;
    input->ReadPorts(present);
    const PortListUpdate update = PlanPortListUpdate(shown, present, std::string());
    benchmark::DoNotOptimize(update);
  }
}
BENCHMARK(BM_PortCheck)->Unit(benchmark::kMicrosecond);

// The floor: the same listing straight through RtMidi, names as the
// library gives them, nothing converted or compared.
RtMidiIn* bare = nullptr;

void BM_BarePortListing(benchmark::State& state) {
  for (auto _ : state) {
    const unsigned int count = bare->getPortCount();
    std::string last;
    for (unsigned int i = 0; i < count; ++i) last = bare->getPortName(i);
    benchmark::DoNotOptimize(last);
  }
}
BENCHMARK(BM_BarePortListing)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  JackServer server("noteloom-bench-check-" + std::to_string(::getpid()));
  ::setenv("JACK_DEFAULT_SERVER", server.Name().c_str(), 1);
  ::setenv("JACK_NO_START_SERVER", "1", 1);
  if (!server.Start()) {
    std::fprintf(stderr, "jackd did not start:\n%s\n", server.Log().c_str());
    return 2;
  }
  int status = 0;
  {
    std::vector<std::unique_ptr<VirtualController>> controllers;
    for (const char* name : {"Pad A", "Pad B", "Keys", "Faders"}) {
      controllers.push_back(std::make_unique<VirtualController>(name, "out"));
    }
    MidiInput midi(fifo);
    PortList listed;
    if (!midi.CreateBackEnd({RtMidi::UNIX_JACK}) || midi.ReadPorts(listed) != 4) {
      std::fprintf(stderr, "the JACK back end does not list the four controllers\n");
      status = 2;
    } else {
      RtMidiIn library(RtMidi::UNIX_JACK, "Bench Listing", 100);
      input = &midi;
      bare = &library;
      benchmark::RunSpecifiedBenchmarks();
      input = nullptr;
      bare = nullptr;
    }
  }
  server.Stop();
  benchmark::Shutdown();
  return status;
}
