// A MIDI controller played through a long session, for scripts/soak.sh: a
// virtual output port on the JACK server of JACK_DEFAULT_SERVER, with 64
// controls played as a lighting programmer's hands play them, and now and
// then a flood, as when motor faders recalibrate or the controller sends
// its whole state.
//
//   soak_controller --minutes M --floods FILE [--client NAME] [--port NAME]
//                   [--seed N] [--lead-in SECONDS] [--first-flood SECONDS]
//                   [--flood-every SECONDS]
//
// Every message goes out at its moment, whoever listens: the controller
// never waits for a reader. The traffic comes in bursts (one to six
// seconds, two to six controls moving at once, a few hundred messages a
// second) with pauses between them (half a second to five seconds). Each
// flood is a state dump (every fader, knob and button) followed by the 16
// motor faders all running up and down their full travel in a second and a
// half: about 4,150 messages. FILE gets one line per flood, "START_MS
// END_MS MESSAGES", its first and last message on CLOCK_MONOTONIC in
// milliseconds, written when the flood is over.
//
// The controls (channels counted from 0):
//   16 faders   control changes 16-31 on channel 0, swept by hand
//   16 knobs    control changes 32-47 on channel 0, turned a little
//   16 pads     notes 36-51 on channel 9: struck at a velocity, often held
//               with polyphonic pressure, released by a note-off
//    8 buttons  notes 0-7 on channel 1: note-on 127, note-off
//    8 buttons  control changes 64-71 on channel 1: 127 pressed, 0 released
//
// Ends after M minutes, or on SIGINT or SIGTERM, and prints what it sent.
#include <RtMidi.h>

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t stop_requested = 0;

void OnStopSignal(int) { stop_requested = 1; }

double MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void SleepUntilMs(double ms) {
  timespec at{};
  at.tv_sec = static_cast<time_t>(ms / 1000.0);
  at.tv_nsec = static_cast<long>((ms - static_cast<double>(at.tv_sec) * 1000.0) * 1e6);
  if (at.tv_nsec >= 1000000000L) {
    at.tv_sec += 1;
    at.tv_nsec -= 1000000000L;
  }
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    if (stop_requested) return;
  }
}

enum class Kind { Fader, Knob, Pad, NoteButton, CcButton };

struct Control {
  Kind kind;
  uint8_t channel;
  uint8_t number;
  int value = 0;            // faders and knobs: the last value sent
  double busy_until = 0.0;  // a gesture on it runs until then (ms)
};

std::vector<Control> MakeControls() {
  std::vector<Control> controls;
  for (uint8_t i = 0; i < 16; ++i) controls.push_back({Kind::Fader, 0, uint8_t(16 + i)});
  for (uint8_t i = 0; i < 16; ++i) controls.push_back({Kind::Knob, 0, uint8_t(32 + i), 64});
  for (uint8_t i = 0; i < 16; ++i) controls.push_back({Kind::Pad, 9, uint8_t(36 + i)});
  for (uint8_t i = 0; i < 8; ++i) controls.push_back({Kind::NoteButton, 1, i});
  for (uint8_t i = 0; i < 8; ++i) controls.push_back({Kind::CcButton, 1, uint8_t(64 + i)});
  return controls;
}

constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kPolyPressure = 0xA0;
constexpr uint8_t kControlChange = 0xB0;

// One message due at a time, in ms from the start.
struct Pending {
  double at;
  uint64_t order;  // messages due at the same time go out as planned
  std::array<unsigned char, 3> bytes;
  bool flood;
};

struct Later {
  bool operator()(const Pending& a, const Pending& b) const {
    return a.at != b.at ? a.at > b.at : a.order > b.order;
  }
};

class Player {
 public:
  explicit Player(uint32_t seed) : random(seed), controls(MakeControls()) {}

  std::priority_queue<Pending, std::vector<Pending>, Later> queue;

  // Plans the next burst of gestures from time start (ms) on, then its
  // pause; returns when the next burst may start.
  double PlanBurst(double start) {
    const double length = Uniform(1000.0, 6000.0);
    const int hands = UniformInt(2, 6);
    double burst_end = start;
    for (int h = 0; h < hands; ++h) {
      double t = start + Uniform(0.0, 300.0);
      while (t < start + length) {
        t = Gesture(t) + Uniform(10.0, 150.0);
      }
      burst_end = std::max(burst_end, t);
    }
    return burst_end + Uniform(500.0, 5000.0);
  }

  // Plans a flood from time start on; returns its number of messages.
  long PlanFlood(double start) {
    long count = 0;
    double t = start;
    // The state dump: every control with a value, 0.3 ms apart.
    for (Control& c : controls) {
      if (c.kind == Kind::Pad) continue;
      const int value = c.kind == Kind::Fader || c.kind == Kind::Knob ? c.value : 0;
      const uint8_t status = c.kind == Kind::NoteButton ? kNoteOff : kControlChange;
      Add(t, status, c, value, true);
      t += 0.3;
      ++count;
    }
    // The motor faders recalibrate: all 16 up and down their travel in
    // 1.5 s, then back where they were.
    const double step_ms = 1500.0 / 254.0;
    for (int step = 0; step <= 254; ++step) {
      const int value = step <= 127 ? step : 254 - step;
      for (Control& c : controls) {
        if (c.kind != Kind::Fader) continue;
        Add(t, kControlChange, c, value, true);
        ++count;
      }
      t += step_ms;
    }
    for (Control& c : controls) {
      if (c.kind != Kind::Fader) continue;
      Add(t, kControlChange, c, c.value, true);
      ++count;
    }
    return count;
  }

 private:
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  }
  int UniformInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  void Add(double at, uint8_t status, const Control& c, int value, bool flood = false) {
    queue.push({at, order++,
                {static_cast<unsigned char>(status | c.channel), c.number,
                 static_cast<unsigned char>(std::clamp(value, 0, 127))},
                flood});
  }

  // Plays one gesture on a free control from time t; returns its end.
  double Gesture(double t) {
    Control* c = nullptr;
    for (int tries = 0; tries < 16 && c == nullptr; ++tries) {
      Control& candidate = controls[static_cast<std::size_t>(UniformInt(0, 63))];
      if (candidate.busy_until <= t) c = &candidate;
    }
    if (c == nullptr) return t + 50.0;  // every hand is busy: a moment later
    double end = t;
    switch (c->kind) {
      case Kind::Fader: {
        // A sweep by hand: to a new position, 1 to 3 values a message,
        // a message every 4 to 15 ms.
        const int target = UniformInt(0, 127);
        const int step = UniformInt(1, 3);
        const double every = Uniform(4.0, 15.0);
        while (c->value != target) {
          c->value += std::clamp(target - c->value, -step, step);
          Add(end, kControlChange, *c, c->value);
          end += every;
        }
        break;
      }
      case Kind::Knob: {
        const int target = std::clamp(c->value + UniformInt(-40, 40), 0, 127);
        const double every = Uniform(6.0, 20.0);
        while (c->value != target) {
          c->value += target > c->value ? 1 : -1;
          Add(end, kControlChange, *c, c->value);
          end += every;
        }
        break;
      }
      case Kind::Pad: {
        Add(end, kNoteOn, *c, UniformInt(20, 127));
        end += Uniform(30.0, 80.0);
        if (UniformInt(0, 9) < 6) {
          // Held and pressed: the pressure rises and falls in small steps.
          int pressure = UniformInt(5, 30);
          const int peak = UniformInt(pressure, 120);
          const double every = Uniform(15.0, 30.0);
          while (pressure < peak) {
            Add(end, kPolyPressure, *c, pressure);
            pressure += UniformInt(3, 15);
            end += every;
          }
          while (pressure > 5) {
            pressure -= UniformInt(3, 15);
            Add(end, kPolyPressure, *c, std::max(pressure, 1));
            end += every;
          }
        }
        Add(end, kNoteOff, *c, 0);
        break;
      }
      case Kind::NoteButton:
        Add(end, kNoteOn, *c, 127);
        end += Uniform(60.0, 400.0);
        Add(end, kNoteOff, *c, 0);
        break;
      case Kind::CcButton:
        Add(end, kControlChange, *c, 127);
        end += Uniform(60.0, 400.0);
        Add(end, kControlChange, *c, 0);
        break;
    }
    c->busy_until = end + 1.0;
    return end;
  }

  std::mt19937 random;
  std::vector<Control> controls;
  uint64_t order = 0;
};

struct Options {
  double minutes = 0;
  std::string floods_path;
  std::string client = "Soak Controller";
  std::string port = "controller";
  uint32_t seed = 1;
  double lead_in_s = 3;
  double first_flood_s = 90;
  double flood_every_s = 180;
};

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr,
               "soak_controller: %s\n"
               "usage: soak_controller --minutes M --floods FILE [--client NAME] [--port NAME]\n"
               "       [--seed N] [--lead-in SECONDS] [--first-flood SECONDS] "
               "[--flood-every SECONDS]\n",
               why);
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) Usage(("no value after " + name).c_str());
    const char* value = argv[++i];
    if (name == "--minutes") o.minutes = std::atof(value);
    else if (name == "--floods") o.floods_path = value;
    else if (name == "--client") o.client = value;
    else if (name == "--port") o.port = value;
    else if (name == "--seed") o.seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    else if (name == "--lead-in") o.lead_in_s = std::atof(value);
    else if (name == "--first-flood") o.first_flood_s = std::atof(value);
    else if (name == "--flood-every") o.flood_every_s = std::atof(value);
    else Usage(("unknown option " + name).c_str());
  }
  if (o.minutes <= 0) Usage("--minutes must be above 0");
  if (o.floods_path.empty()) Usage("--floods is needed");
  if (o.flood_every_s <= 0) Usage("--flood-every must be above 0");
  return o;
}

struct SendErrors {
  long full = 0;   // messages the library's send buffer had no room for
  long other = 0;  // any other error the library reported
};

void OnMidiError(RtMidiError::Type, const std::string& text, void* user_data) {
  auto* errors = static_cast<SendErrors*>(user_data);
  if (text.find("full") != std::string::npos) {
    ++errors->full;
  } else {
    ++errors->other;
    std::fprintf(stderr, "soak_controller: %s\n", text.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);

  std::FILE* floods = std::fopen(options.floods_path.c_str(), "w");
  if (floods == nullptr) {
    std::fprintf(stderr, "soak_controller: cannot write %s: %s\n", options.floods_path.c_str(),
                 std::strerror(errno));
    return 1;
  }

  SendErrors errors;
  std::unique_ptr<RtMidiOut> out;
  try {
    out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, options.client);
    out->setErrorCallback(&OnMidiError, &errors);
    out->openVirtualPort(options.port);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soak_controller: no JACK output port: %s\n", e.what());
    return 1;
  }
  if (errors.other > 0) return 1;

  Player player(options.seed);
  const double origin = MonotonicMs();
  const double end = options.minutes * 60000.0;
  double next_burst = options.lead_in_s * 1000.0;
  double next_flood = options.first_flood_s * 1000.0;
  long sent = 0, flood_sent = 0, flood_count = 0;
  // The flood being played: its first and last message, its messages.
  bool in_flood = false;
  double flood_first = 0, flood_last = 0;
  long flood_messages = 0;
  long flood_left = 0;
  // Messages outside the floods, per second of the run: the busiest second,
  // and the seconds that had any.
  long second = -1, in_second = 0, busiest_second = 0, busy_seconds = 0;

  while (!stop_requested) {
    const double now = MonotonicMs() - origin;
    if (now >= end) break;
    // Plans a little ahead of the clock, never past the end.
    while (next_burst < now + 1000.0 && next_burst < end) next_burst = player.PlanBurst(next_burst);
    if (next_flood <= now + 1000.0 && next_flood < end) {
      flood_left += player.PlanFlood(next_flood);
      next_flood += options.flood_every_s * 1000.0;
    }
    // Sends what is due.
    while (!player.queue.empty() && player.queue.top().at <= now) {
      const Pending message = player.queue.top();
      player.queue.pop();
      out->sendMessage(message.bytes.data(), message.bytes.size());
      ++sent;
      if (!message.flood) {
        const long this_second = static_cast<long>(now / 1000.0);
        if (this_second != second) {
          second = this_second;
          in_second = 0;
          ++busy_seconds;
        }
        busiest_second = std::max(busiest_second, ++in_second);
        continue;
      }
      const double at = MonotonicMs();
      if (!in_flood) {
        in_flood = true;
        flood_first = at;
        flood_messages = 0;
      }
      flood_last = at;
      ++flood_messages;
      ++flood_sent;
      if (--flood_left == 0) {
        in_flood = false;
        ++flood_count;
        std::fprintf(floods, "%.3f %.3f %ld\n", flood_first, flood_last, flood_messages);
        std::fflush(floods);
      }
    }
    double wake = now + 20.0;
    if (!player.queue.empty()) wake = std::min(wake, player.queue.top().at);
    SleepUntilMs(origin + std::min(wake, end));
  }
  if (in_flood) {
    // Cut short by the end: what went out of it is a flood all the same.
    ++flood_count;
    std::fprintf(floods, "%.3f %.3f %ld\n", flood_first, flood_last, flood_messages);
  }
  std::fclose(floods);
  // The JACK thread passes on what is still in the send buffer.
  SleepUntilMs(MonotonicMs() + 200.0);
  const long played = sent - flood_sent;
  std::printf(
      "soak controller: %ld messages in %.1f min, %ld of them in %ld floods; outside the floods "
      "%ld a second on average in the %ld seconds that had any, %ld in the busiest; %ld lost to "
      "a full send buffer\n",
      sent, (MonotonicMs() - origin) / 60000.0, flood_sent, flood_count,
      busy_seconds > 0 ? played / busy_seconds : 0, busy_seconds, busiest_second, errors.full);
  return errors.other > 0 ? 1 : 0;
}
