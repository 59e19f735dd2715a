// Start-up to the first shown window: the editor beside the same window
// shown by a program that does nothing else, beside a minimal wxWidgets
// program (frame, menu bar, status line) and beside a bare frame. The four
// take turns, fifteen rounds, and each one's median is reported. Each run
// starts the program, waits for the X server to map its top-level window,
// and kills it.
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The process id a top-level window says it belongs to, or 0.
long WindowPid(Display* display, Window window) {
  static const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    if (format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

// Seconds from starting program to the mapping of its first top-level
// window.
double TimeToFirstWindow(Display* display, const char* program) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, True);  // forget older events

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }

  double seconds = -1;
  const Clock::time_point give_up = start + std::chrono::seconds(30);
  while (seconds < 0 && Clock::now() < give_up) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify) continue;
      const long pid = WindowPid(display, event.xmap.window);
      if (pid == 0 || pid == child) {
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        break;
      }
    }
    if (seconds >= 0) break;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 5);
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      XSelectInput(display, DefaultRootWindow(display), NoEventMask);
      throw std::runtime_error("program ended early with status " + std::to_string(status));
    }
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  XSelectInput(display, DefaultRootWindow(display), NoEventMask);
  XSync(display, True);
  if (seconds < 0) throw std::runtime_error("no window within 30 s");
  return seconds;
}

// The programs compared, started in turn in every round, so that a burst
// of load on a shared machine falls on all of them alike.
struct Program {
  const char* label;
  const char* path;
};
constexpr Program kPrograms[] = {{"noteloom", NOTELOOM_PROGRAM},
                                 {"same_widgets_frame", SAME_WIDGETS_PROGRAM},
                                 {"minimal_frame", MINIMAL_FRAME_PROGRAM},
                                 {"bare_frame", BARE_FRAME_PROGRAM}};

// Each iteration is one round: every program started once. The median of
// each program's rounds is reported as the counter "<label>_ms". The X
// display is opened once for the whole run.
void BM_StartupToFirstWindow(benchmark::State& state) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    state.SkipWithError("no X display (run under run.sh)");
    return;
  }
  // A run that fails is told on standard error and tried again.
  const auto measure = [&](const char* program) -> double {
    for (int attempt = 1;; ++attempt) {
      try {
        return TimeToFirstWindow(display, program);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        if (attempt == 3) throw;
      }
    }
  };
  constexpr size_t kCount = sizeof kPrograms / sizeof kPrograms[0];
  std::vector<double> seconds[kCount];
  try {
    for (const Program& p : kPrograms) measure(p.path);  // warm the file cache
    for (auto _ : state) {
      double round = 0;
      for (size_t i = 0; i < kCount; ++i) {
        seconds[i].push_back(measure(kPrograms[i].path));
        round += seconds[i].back();
      }
      state.SetIterationTime(round);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  for (size_t i = 0; i < kCount; ++i) {
    std::vector<double>& v = seconds[i];
    if (v.empty()) continue;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    state.counters[std::string(kPrograms[i].label) + "_ms"] = median * 1e3;
  }
  XCloseDisplay(display);
}

BENCHMARK(BM_StartupToFirstWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
