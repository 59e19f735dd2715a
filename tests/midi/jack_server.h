// A JACK server of the test's own (jackd with the dummy driver), and the
// controller the tests play: a virtual MIDI output port on that server.
//
// One rule of the JACK library shapes these tests: once a server has
// stopped, the next client opened in the process makes the library free
// every client of that process still attached to the dead server. Closing
// such a client afterwards crashes. So after stopping a server, close every
// client of it before opening any new one; and stop a server only once its
// clients are closed (JackTestClients() counts the controllers and
// observers still open).
//
// Every program built with this file runs its servers in a /dev/shm of its
// own (jack_isolation.h).
#pragma once

#include <RtMidi.h>

#include <sys/types.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Waits until done() holds, polling; false when it still does not after
// timeout. A bound, never a measurement: tests do not assert on speed.
bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Whether this program runs under ThreadSanitizer, which slows every
// message down many times over.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif

// Under ThreadSanitizer, sends messages through a controller of its own
// until one comes through, then closes it; elsewhere does nothing. The first
// race ThreadSanitizer meets in libjack's ring buffer (suppressed, see
// scripts/sanitizers/tsan.supp) costs seconds of symbolising on the JACK
// thread of the sending controller, and its messages wait meanwhile; later
// ones are recognised at once. Paid here, that cost never delays a test's
// first message. False when nothing came through.
bool WarmUpThreadSanitizer();

// The resident memory of this process in KiB, -1 when unknown.
long ResidentKiB();

class JackServer {
 public:
  // period_frames > 0 runs the dummy driver at 48 kHz with that period, so
  // that a controller's short gaps are real; 0 keeps jackd's defaults.
  explicit JackServer(std::string name, int period_frames = 0);
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  // Starts `jackd -n NAME -d dummy` and waits until it accepts clients.
  // False when it ends or does not answer in time; Log() then tells why.
  // Refused at once, with Log() the one line of StaleJackStateLine(), when
  // /dev/shm holds stale JACK state: jackd would fail or its clients stall.
  bool Start();
  // Ends the server and waits for it; nothing stays running.
  void Stop();
  bool Running() const { return pid > 0; }
  const std::string& Name() const { return name; }
  // What the server printed.
  std::string Log() const;

 private:
  bool AcceptsClients() const;

  std::string name;
  int period_frames = 0;
  std::string log_path;
  std::string refusal;
  pid_t pid = -1;
};

// The controllers and observers of this process that are still open.
int JackTestClients();

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name;
  std::optional<std::string> saved;
};

// A controller: a JACK client with one virtual MIDI output port. The full
// port name is "CLIENT:PORT".
class VirtualController {
 public:
  VirtualController(const std::string& client, const std::string& port);
  ~VirtualController();
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;
  std::string PortName() const { return port_name; }
  // Sends one message; waits while the library's send buffer is full.
  // False when it stays full.
  bool Send(std::initializer_list<unsigned char> bytes);
  bool Send(const unsigned char* bytes, std::size_t size);

 private:
  static void OnError(RtMidiError::Type type, const std::string& text, void* user_data);

  std::unique_ptr<RtMidiOut> out;
  std::string port_name;
  std::atomic<bool> buffer_full{false};
};

// A second listener on a controller port. It sees what travels through the
// server, so a test knows that a message has been delivered to every
// listener of the port, ours included.
class Observer {
 public:
  // Connects to the port named port_name; check Connected().
  explicit Observer(const std::string& port_name);
  ~Observer();
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;
  bool Connected() const { return connected; }
  long Received() const { return received.load(); }
  // Program changes on channel 16: the marks Flush sends.
  long Marks() const { return marks.load(); }
  // Sends a mark through controller and waits until it has come through,
  // twice: whatever was sent before has then been handled by every listener
  // of the port. A program change is two bytes: the mailbox ignores it.
  bool Flush(VirtualController& controller);
  // Sends count messages, message(i) for i = 0..count-1, through
  // controller, keeping at most a few hundred on the way (as this observer
  // counts them), so that the server passes each one on instead of dropping
  // what exceeds its buffers. Stops early once stop() holds. Returns the
  // number sent; fewer than asked without stop() means the controller's
  // buffer stayed full.
  using MessageMaker = std::function<std::array<unsigned char, 3>(long)>;
  long SendPaced(VirtualController& controller, long count, const MessageMaker& message,
                 const std::function<bool()>& stop = {});

 private:
  static void OnMessage(double time_stamp, std::vector<unsigned char>* message, void* user_data);

  std::unique_ptr<RtMidiIn> in;
  bool connected = false;
  std::atomic<long> received{0};
  std::atomic<long> marks{0};
};
