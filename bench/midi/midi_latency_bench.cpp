// From a controller to the screen: the time from the second message of a
// press and release, sent on a virtual JACK port, to the row of that control
// being selected in the real main window. The window's timer takes one
// message every 100 ms, so the expected figure is at most one timer period
// plus a few milliseconds; one measured timer period is reported beside it
// as the floor.
//
// The program starts what it needs and stops it at the end: a virtual X
// server of its own (Xvfb, whatever DISPLAY says) and a JACK server of its
// own (jackd -n noteloom-bench-PID -d dummy). Run it as it is:
//   midi_latency_bench [Google Benchmark flags]
// The summary at the end gives each mean per measured timer period. In the
// JSON output (--benchmark_out=FILE --benchmark_out_format=json) each
// benchmark carries mean_ms, max_ms, per_timer_period (the mean over the
// nominal 100 ms) and, for the two latencies, tick_to_row_ms: the window's
// own work from the tick that took the release to the row selected.
//
// Two more figures are about a tick's own cost. One tick that learns a full
// queue of fader messages (256), of one fader and of eight moved together,
// in microseconds, beside the same number of bare calls of the learning
// rule: what the window adds around it (the table, the grid, the
// selection). And the longest tick while a flood of
// 59,000 messages goes through the server as fast as it takes them: a tick
// learns only what had come in when it began, so no flood can hold the
// window for long.
#include "jack_server.h"
#include "midi_test_access.h"

#include "app/noteloom_frame.h"
#include "midi/learner.h"
#include "platform/event_log.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

// A private X server: Xvfb picks a free display and tells its number
// through a pipe, so parallel runs never meet.
class VirtualDisplay {
 public:
  bool Start() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t parent = ::getpid();
    pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(1);
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      if (quiet >= 0) {
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
      }
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return false;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }
  ~VirtualDisplay() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }

 private:
  pid_t pid = -1;
};

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// The real window with a controller on its open port.
struct Setup {
  std::unique_ptr<VirtualController> controller;
  noteloomFrame* frame = nullptr;
  // When the window's timer last ticked, how often it has, and whether a
  // message was waiting then. The handler that notes it was bound after the
  // window's own, so it runs first: the time is the tick's start.
  Clock::time_point last_tick;
  long ticks = 0;
  bool tick_found_message = false;
  // The longest run of the window's timer handler since it was last reset.
  Millis longest_tick{0};
};
Setup* setup = nullptr;

// Runs the window's events until done() holds; false after timeout_ms.
template <class Done>
bool RunUntil(Done done, int timeout_ms = 10000) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    wxTheApp->Yield(true);
    if (done()) break;
    wxTheApp->ProcessIdle();
    ::usleep(100);
  }
  return true;
}

void RunFor(Millis span) {
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(span);
  RunUntil([&] { return Clock::now() >= end; });
}

bool Send(unsigned char status, unsigned char note, unsigned char value) {
  return setup->controller->Send({status, note, value});
}

// Sends the press and runs the window until its timer has taken it.
bool Press(unsigned char channel, unsigned char note) {
  noteloomFrame& f = *setup->frame;
  if (!Send(0x90 | channel, note, 127)) return false;
  const MidiMessage press{9, channel, note, 127};
  return RunUntil([&] { return MidiTestAccess::LastMessage(f) == press; });
}

struct Latency {
  double total_ms = -1;  // from the send to the row selected; -1: never
  double tick_ms = -1;   // from the tick that took the release to the row selected
};

// Sends the release and runs the window until the control's row is the
// selected one.
Latency ReleaseToSelectedRow(unsigned char channel, unsigned char note) {
  noteloomFrame& f = *setup->frame;
  Latency latency;
  const auto start = Clock::now();
  if (!Send(0x80 | channel, note, 0)) return latency;
  const bool selected = RunUntil([&] {
    const int32_t row = MidiTestAccess::SelectedRow(f);
    if (row < 0) return false;
    const MappingSlot& slot = MidiTestAccess::Table(f)[row];
    return slot.in_use && slot.channel == channel && slot.note == note &&
           slot.mode == MessageMode::PressNote;
  });
  if (!selected) return latency;
  const auto end = Clock::now();
  latency.total_ms = Millis(end - start).count();
  if (setup->tick_found_message) latency.tick_ms = Millis(end - setup->last_tick).count();
  return latency;
}

// What the summary prints: the mean of each benchmark's last run.
std::map<std::string, double> means;
double flood_longest_tick_ms = -1;
long flood_ticks = 0;
double flood_dropped = 0;
// By the number of faders whose messages fill the queue.
std::map<int, double> tick_full_queue_us;
std::map<int, double> bare_full_queue_us;

// Sums of the iterations of one benchmark run.
struct Sums {
  double total = 0;
  double longest = 0;
  double tick_total = 0;
  long tick_count = 0;
  void Add(double ms) {
    total += ms;
    longest = std::max(longest, ms);
  }
  void Add(const Latency& latency) {
    Add(latency.total_ms);
    if (latency.tick_ms >= 0) {
      tick_total += latency.tick_ms;
      ++tick_count;
    }
  }
};

void Report(benchmark::State& state, const char* name, const Sums& sums) {
  const double mean = sums.total / static_cast<double>(state.iterations());
  means[name] = mean;
  state.counters["mean_ms"] = mean;
  state.counters["max_ms"] = sums.longest;
  state.counters["per_timer_period"] = mean / MainFrame::kTimerPeriodMs;
  // The window's own work: learning, the table, the grid, the selection.
  if (sums.tick_count > 0) {
    state.counters["tick_to_row_ms"] = sums.tick_total / static_cast<double>(sums.tick_count);
  }
}

// The floor: one period of the window's own timer, tick to tick.
void BM_TimerPeriod(benchmark::State& state) {
  Sums sums;
  for (auto _ : state) {
    const long ticks = setup->ticks;
    if (!RunUntil([&] { return setup->ticks > ticks; })) {
      state.SkipWithError("the timer stopped");
      return;
    }
    const auto from = setup->last_tick;
    if (!RunUntil([&] { return setup->ticks > ticks + 1; })) {
      state.SkipWithError("the timer stopped");
      return;
    }
    const double ms = Millis(setup->last_tick - from).count();
    state.SetIterationTime(ms / 1000.0);
    sums.Add(ms);
  }
  Report(state, "timer period", sums);
}

// A new control each time, its release sent right after the timer took its
// press: the release waits a whole period, the worst case. Its row is added
// and selected. "New" empties the table now and then, untimed.
void BM_NewRowReleaseRightAfterATick(benchmark::State& state) {
  noteloomFrame& f = *setup->frame;
  int next = 0;
  Sums sums;
  for (auto _ : state) {
    if (MidiTestAccess::Table(f).UsedCount() >= 100) MidiTestAccess::New(f);
    const unsigned char channel = static_cast<unsigned char>((next / 128) % 16);
    const unsigned char note = static_cast<unsigned char>(next % 128);
    ++next;
    if (!Press(channel, note)) {
      state.SkipWithError("the press was not taken");
      return;
    }
    const Latency latency = ReleaseToSelectedRow(channel, note);
    if (latency.total_ms < 0) {
      state.SkipWithError("the row was not selected");
      return;
    }
    state.SetIterationTime(latency.total_ms / 1000.0);
    sums.Add(latency);
  }
  Report(state, "new row, release right after a tick", sums);
}

// Two known controls in turn, each release sent at a random moment of the
// timer's period, as a hand would: on average half a period. The row is
// only selected.
void BM_KnownRowReleaseAtARandomMoment(benchmark::State& state) {
  noteloomFrame& f = *setup->frame;
  MidiTestAccess::New(f);
  for (unsigned char note : {1, 2}) {
    if (!Press(15, note) || ReleaseToSelectedRow(15, note).total_ms < 0) {
      state.SkipWithError("the known controls were not learned");
      return;
    }
  }
  std::mt19937 random(5);
  std::uniform_real_distribution<double> phase(0.0, MainFrame::kTimerPeriodMs);
  unsigned char note = 1;
  Sums sums;
  for (auto _ : state) {
    if (!Press(15, note)) {
      state.SkipWithError("the press was not taken");
      return;
    }
    RunFor(Millis(phase(random)));
    const Latency latency = ReleaseToSelectedRow(15, note);
    if (latency.total_ms < 0) {
      state.SkipWithError("the row was not selected");
      return;
    }
    state.SetIterationTime(latency.total_ms / 1000.0);
    sums.Add(latency);
    note = note == 1 ? 2 : 1;
  }
  Report(state, "known row, release at a random moment", sums);
}

// A full queue of fader messages, learned in one tick: one fader, or eight
// moved together with their messages interleaved (CC 9 to 16 on channel 3,
// a millisecond apart). The faders are in the table already, as they are
// after their first move: each message selects its fader again, and the
// selection is shown once at the end of the tick.
std::array<unsigned char, 3> FaderMessage(uint32_t i, int faders) {
  const auto f = static_cast<uint32_t>(faders);
  return {0xB3, static_cast<unsigned char>(9 + i % f), static_cast<unsigned char>(1 + (i / f) % 126)};
}

void BM_TickLearningAFullQueue(benchmark::State& state) {
  const int faders = static_cast<int>(state.range(0));
  noteloomFrame& f = *setup->frame;
  MidiTestAccess::New(f);
  MidiFifo& fifo = MidiTestAccess::Fifo(f);
  uint32_t next = 0;
  double total_us = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (uint32_t k = 0; k < MidiFifo::kCapacity; ++k) {
      const auto bytes = FaderMessage(next++, faders);
      fifo.ReceiveMidiMessage(bytes.data(), bytes.size(), 0.001);
    }
    const auto start = Clock::now();
    MidiTestAccess::LearnPendingMessages(f);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    state.SetIterationTime(us / 1e6);
    total_us += us;
    state.ResumeTiming();
  }
  if (MidiTestAccess::Table(f).UsedCount() != faders) state.SkipWithError("the faders were not learned");
  tick_full_queue_us[faders] = total_us / static_cast<double>(state.iterations());
}

// The floor: the learning rule alone over the same messages, the faders in
// the table.
void BM_BareLearnerOverAFullQueue(benchmark::State& state) {
  const int faders = static_cast<int>(state.range(0));
  Learner learner;
  MappingTable table;
  for (int k = 0; k < faders; ++k) table.AddControl(3, 9 + k, MessageMode::Fader);
  std::array<MidiMessage, MidiFifo::kCapacity> messages;
  for (uint32_t k = 0; k < MidiFifo::kCapacity; ++k) {
    const auto b = FaderMessage(k, faders);
    messages[k] = MidiMessage{b[0] >> 4, b[0] & 0x0F, b[1], b[2]};
  }
  double total_us = 0;
  double time = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (const MidiMessage& m : messages) {
      benchmark::DoNotOptimize(learner.LearnMessage(m, time += 0.001, table));
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    state.SetIterationTime(us / 1e6);
    total_us += us;
  }
  bare_full_queue_us[faders] = total_us / static_cast<double>(state.iterations());
}

// 59,000 fader messages through the server, paced only by what the server
// takes, while the window runs: the longest timer handler meanwhile.
void BM_LongestTickDuringAFlood(benchmark::State& state) {
  noteloomFrame& f = *setup->frame;
  MidiTestAccess::New(f);
  Observer observer(setup->controller->PortName());
  if (!observer.Connected()) {
    state.SkipWithError("no observer");
    return;
  }
  constexpr long kFlood = 59000;
  for (auto _ : state) {
    setup->longest_tick = Millis(0);
    const uint64_t dropped_before = MidiTestAccess::DroppedMessages(f);
    const long ticks_before = setup->ticks;
    std::atomic<bool> done{false};
    long sent = 0;
    std::thread hand([&] {
      // One fader moved without end: every message pairs with the one
      // before it and selects the fader's row again.
      sent = observer.SendPaced(*setup->controller, kFlood, [](long i) {
        return std::array<unsigned char, 3>{0xB0, 7, static_cast<unsigned char>(1 + i % 126)};
      });
      done.store(true);
    });
    RunUntil([&] { return done.load(); }, 120000);
    hand.join();
    RunUntil([&] { return !MidiTestAccess::Fifo(f).HasMessage(); });
    state.SetIterationTime(setup->longest_tick.count() / 1000.0);
    state.counters["longest_tick_ms"] = setup->longest_tick.count();
    state.counters["messages_sent"] = static_cast<double>(sent);
    state.counters["ticks"] = static_cast<double>(setup->ticks - ticks_before);
    state.counters["dropped"] =
        static_cast<double>(MidiTestAccess::DroppedMessages(f) - dropped_before);
    flood_longest_tick_ms = setup->longest_tick.count();
    flood_ticks = setup->ticks - ticks_before;
    flood_dropped = state.counters["dropped"];
  }
}

BENCHMARK(BM_TimerPeriod)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_NewRowReleaseRightAfterATick)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(BM_KnownRowReleaseAtARandomMoment)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(BM_TickLearningAFullQueue)
    ->Arg(1)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK(BM_BareLearnerOverAFullQueue)
    ->Arg(1)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);
BENCHMARK(BM_LongestTickDuringAFlood)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  VirtualDisplay display;
  if (!display.Start()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 2;
  }
  ::setenv("GDK_BACKEND", "x11", 1);
  ::setenv("NO_AT_BRIDGE", "1", 1);
  JackServer server("noteloom-bench-" + std::to_string(::getpid()));
  ::setenv("JACK_DEFAULT_SERVER", server.Name().c_str(), 1);
  ::setenv("JACK_NO_START_SERVER", "1", 1);
  if (!server.Start()) {
    std::fprintf(stderr, "jackd did not start:\n%s\n", server.Log().c_str());
    return 2;
  }

  wxApp::SetInstance(new BenchApp);
  int wx_argc = 1;
  if (!wxEntryStart(wx_argc, argv) || !wxTheApp->CallOnInit()) return 2;

  int status = 0;
  {
    Setup s;
    setup = &s;
    s.controller = std::make_unique<VirtualController>("Bench Controller", "out");
    s.frame = new noteloomFrame(nullptr);
    s.frame->Show(true);
    // Learning may log; keep it out of the program's own log file.
    EventLog::DisableFile();
    EventLog::DisableConsole();
    // Bound after the window's own handler, so it runs first: it runs the
    // window's handler itself, timed, in place of passing the event on.
    s.frame->Bind(wxEVT_TIMER, [&s](wxTimerEvent& event) {
      s.last_tick = Clock::now();
      ++s.ticks;
      s.tick_found_message = MidiTestAccess::Fifo(*s.frame).HasMessage();
      MidiTestAccess::Tick(*s.frame, event);
      s.longest_tick = std::max(s.longest_tick, Millis(Clock::now() - s.last_tick));
    });
    if (!RunUntil([&] { return MidiTestAccess::Midi(*s.frame).IsOpen(); })) {
      std::fprintf(stderr, "the window opened no port\n");
      status = 2;
    } else {
      benchmark::RunSpecifiedBenchmarks();
      const auto floor = means.find("timer period");
      if (floor != means.end() && floor->second > 0) {
        std::printf("\nper timer period (%.1f ms measured, %d ms nominal):\n", floor->second,
                    MainFrame::kTimerPeriodMs);
        for (const auto& [name, mean] : means) {
          if (name == floor->first) continue;
          std::printf("  %s: %.2fx (mean %.1f ms)\n", name.c_str(), mean / floor->second, mean);
        }
      }
      for (const auto& [faders, window_us] : tick_full_queue_us) {
        const auto bare = bare_full_queue_us.find(faders);
        if (bare == bare_full_queue_us.end() || window_us <= 0 || bare->second <= 0) continue;
        std::printf("tick learning a full queue (%u messages of %d %s): %.2fx (window %.1f us / "
                    "bare learner %.2f us)\n",
                    MidiFifo::kCapacity, faders, faders == 1 ? "fader" : "faders moved together",
                    window_us / bare->second, window_us, bare->second);
      }
      if (flood_longest_tick_ms >= 0) {
        std::printf("longest tick during a 59,000-message flood: %.2f ms (%ld ticks, %.0f "
                    "messages dropped on a full queue)\n",
                    flood_longest_tick_ms, flood_ticks, flood_dropped);
      }
    }
    s.frame->Destroy();
    wxTheApp->ProcessIdle();
    s.controller.reset();
    setup = nullptr;
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  server.Stop();
  benchmark::Shutdown();
  return status;
}
