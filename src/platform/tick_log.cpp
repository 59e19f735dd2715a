/*
 * Appends one text line per measured tick to a file held open for the log's whole life. Tick takes
 * the start time and its End passes both times to Record, which subtracts the previous call's drop
 * total, so calls must follow tick order.
 */
#include "platform/tick_log.h"

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr auto kFlushInterval = std::chrono::seconds(1);

}  // namespace

TickLog::TickLog(const std::string& path) : file(std::fopen(path.c_str(), "a")) {}

TickLog::~TickLog() {
  if (file) std::fclose(file);
}

void TickLog::Record(Clock::time_point start, Clock::time_point end, uint64_t dropped_total) {
  if (!file) return;
  const int64_t start_us =
      std::chrono::duration_cast<std::chrono::microseconds>(start.time_since_epoch()).count();
  const int64_t length_us = std::chrono::duration_cast<std::chrono::microseconds>(end - start).count();
  // The count only grows; should it ever start again from zero, the whole
  // count is this tick's.
  const uint64_t dropped =
      dropped_total >= last_dropped_total ? dropped_total - last_dropped_total : dropped_total;
  // Kept for the next call: totals of 3, 5 and then 2 log 3, 2 and 2.
  last_dropped_total = dropped_total;
  // A start_us of 1234005 prints as 1234.005; the zero padding keeps the decimals right.
  std::fprintf(file, "%" PRId64 ".%03d %" PRId64 " %" PRIu64 "\n", start_us / 1000,
               static_cast<int>(start_us % 1000), length_us, dropped);
  if (end - last_flush >= kFlushInterval) {
    std::fflush(file);
    last_flush = end;
  }
}

TickLog* TickLog::Instance() {
  // Initialised once, so a failed open is neither retried nor reported again.
  static const std::unique_ptr<TickLog> log = []() -> std::unique_ptr<TickLog> {
    const char* path = std::getenv("NOTELOOM_TICK_LOG");
    if (path == nullptr || *path == '\0') return nullptr;
    auto opened = std::make_unique<TickLog>(path);
    if (!opened->IsOpen()) {
      std::fprintf(stderr, "NOTELOOM_TICK_LOG: cannot open %s: %s\n", path, std::strerror(errno));
      return nullptr;
    }
    return opened;
  }();
  return log.get();
}
