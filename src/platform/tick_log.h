// The length of each of the window's timer ticks, written to a file for
// long-session measurements (scripts/soak.sh). Only when the environment
// variable NOTELOOM_TICK_LOG names a file: without it no tick is measured
// and nothing is written.
//
// One line per tick, appended:
//   START_MS LENGTH_US DROPPED
// START_MS: when the tick began, in milliseconds on the steady clock
// (CLOCK_MONOTONIC on Linux, with three decimals); LENGTH_US: how long it
// took, in microseconds; DROPPED: the MIDI messages the queue had no room
// for that this tick counted. The lines are buffered and reach the file
// about once a second, and when the log closes; the memory used stays the
// same however long the program runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class TickLog {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens path for appending; IsOpen() says whether that worked.
  explicit TickLog(const std::string& path);
  ~TickLog();
  TickLog(const TickLog&) = delete;
  TickLog& operator=(const TickLog&) = delete;

  bool IsOpen() const { return file != nullptr; }

  // One tick, from start to end. dropped_total: the messages dropped so far
  // in all; the line carries the difference from the previous tick's.
  void Record(Clock::time_point start, Clock::time_point end, uint64_t dropped_total);

  // The program's log, opened at the first call from NOTELOOM_TICK_LOG;
  // nullptr when that is not set or the file cannot be opened.
  static TickLog* Instance();

  // Measures one tick: made when the tick begins, End() when its work is
  // done. Does nothing without the program's log.
  class Tick {
   public:
    Tick() : log(Instance()) {
      if (log) start = Clock::now();
    }
    void End(uint64_t dropped_total) {
      if (log) log->Record(start, Clock::now(), dropped_total);
    }

   private:
    TickLog* log;
    Clock::time_point start;
  };

 private:
  std::FILE* file = nullptr;
  uint64_t last_dropped_total = 0;
  Clock::time_point last_flush;
};
