// A deliberate, steady leak, compiled in only by -DNOTELOOM_SOAK_LEAK=ON: it
// shows that the long-session run (scripts/soak.sh) fails on a leak. With
// NOTELOOM_LEAK_PER_TICK=N (N KiB, 1 to 1024) every timer tick keeps N KiB,
// written to, so that it is resident: at ten ticks a second, 1 KiB a tick
// is 35 MiB an hour. Without the variable it keeps nothing. In a normal
// build it is empty and the variable is never read.
#pragma once

#ifdef NOTELOOM_SOAK_LEAK
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

inline void KeepSoakLeakOfTick() {
  static const long kib = [] {
    const char* text = std::getenv("NOTELOOM_LEAK_PER_TICK");
    const long n = text ? std::strtol(text, nullptr, 10) : 0;
    return n >= 1 && n <= 1024 ? n : 0L;
  }();
  if (kib == 0) return;
  static std::vector<std::unique_ptr<char[]>> kept;
  kept.emplace_back(new char[kib * 1024]);
  std::memset(kept.back().get(), 0x5a, kib * 1024);
}
#else
inline void KeepSoakLeakOfTick() {}
#endif
