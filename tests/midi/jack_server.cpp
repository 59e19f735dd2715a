/*
 * Runs a jackd child process for a test and plays and listens to MIDI on it through RtMidi
 * clients. Start forks the server and probes it with a short-lived client until it answers; Stop
 * signals it and reaps it, and pid > 0 is what marks it as running. A controller sends, and an
 * observer on the same port counts arrivals in atomics filled by the library's callback, which
 * Flush and SendPaced poll to learn what has come through. Nearly every wait goes through WaitFor.
 */
#include "jack_server.h"

#include "jack_isolation.h"

#include <jack/jack.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so it runs at least once, and a slow done() can
  // overrun the timeout because the clock is read only between polls.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool WarmUpThreadSanitizer() {
  if (!kUnderThreadSanitizer) return true;
  VirtualController controller("noteloom-warm-up", "out");
  Observer observer(controller.PortName());
  if (!observer.Connected()) return false;
  // Resent until it comes through: the first one waits for the symbolising.
  return WaitFor(
      [&] {
        // A note on with velocity 0, which MIDI treats as a note off. Each round waits up to 500
        // ms before resending, within 60 seconds overall.
        controller.Send({0x90, 0, 0});
        return WaitFor([&] { return observer.Received() > 0; }, std::chrono::milliseconds(500));
      },
      std::chrono::seconds(60));
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    // Skips the rest of the line, so that the next word read is again a key.
    status.ignore(4096, '\n');
  }
  return -1;
}

JackServer::JackServer(std::string name_, int period_frames_)
    : name(std::move(name_)), period_frames(period_frames_), log_path("/tmp/" + name + ".jackd.log") {}

JackServer::~JackServer() {
  Stop();
  ::unlink(log_path.c_str());
}

bool JackServer::Start() {
  if (Running()) return true;
  // Set anew on each call, so an earlier refusal does not linger and hide the server's output in
  // Log().
  refusal = StaleJackStateLine(ReadJackShmState());
  if (!refusal.empty()) return false;
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // The server ends with the test process, also when that one crashes.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died between fork and prctl, the death signal would never come; a changed
    // parent pid reveals that.
    if (::getppid() != parent) ::_exit(1);
    const int log = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      ::dup2(log, STDOUT_FILENO);
      ::dup2(log, STDERR_FILENO);
      ::close(log);
    }
    if (period_frames > 0) {
      const std::string period = std::to_string(period_frames);
      ::execlp("jackd", "jackd", "-n", name.c_str(), "-d", "dummy", "-r", "48000", "-p",
               period.c_str(), static_cast<char*>(nullptr));
    } else {
      ::execlp("jackd", "jackd", "-n", name.c_str(), "-d", "dummy", static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  pid = child;
  const bool up = WaitFor(
      [this] {
        int status = 0;
        // Reaping the child here ends the wait at once, for instance when jackd could not be
        // executed and the child exited with 127. The wait then yields true, so Start also needs
        // Running() to tell success from an early end.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
          pid = -1;  // ended on its own
          return true;
        }
        return AcceptsClients();
      },
      std::chrono::seconds(20));
  if (up && Running()) return true;
  Stop();
  return false;
}

bool JackServer::AcceptsClients() const {
  jack_status_t status;
  // The options keep the library from launching a server itself and make it look for this one by
  // name.
  jack_client_t* client = jack_client_open(
      "noteloom-probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
      name.c_str());
  if (client == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return false;
  }
  jack_client_close(client);
  return true;
}

void JackServer::Stop() {
  if (!Running()) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  const bool ended = WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                             std::chrono::seconds(10));
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  // Without this, a second Stop, such as the destructor's, would signal a pid that has been reaped
  // and may belong to another process.
  pid = -1;
}

std::string JackServer::Log() const {
  if (!refusal.empty()) return refusal + "\n";
  std::ifstream in(log_path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ScopedEnv::ScopedEnv(const char* name_, const std::string& value) : name(name_) {
  // Copied before setenv, which may invalidate the pointer. An unset variable leaves saved empty,
  // so the destructor removes it rather than setting it to an empty string.
  if (const char* old = std::getenv(name_)) saved = old;
  ::setenv(name_, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (saved) {
    ::setenv(name.c_str(), saved->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

namespace {
std::atomic<int> open_clients{0};
}  // namespace

int JackTestClients() { return open_clients.load(); }

VirtualController::VirtualController(const std::string& client, const std::string& port)
    : out(std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, client)), port_name(client + ":" + port) {
  ++open_clients;
  out->setErrorCallback(&VirtualController::OnError, this);
  out->openVirtualPort(port);
}

VirtualController::~VirtualController() { --open_clients; }

void VirtualController::OnError(RtMidiError::Type /*type*/, const std::string& text,
                                void* user_data) {
  // "MidiOutJack::sendMessage: buffer is full!"
  if (text.find("full") != std::string::npos) {
    static_cast<VirtualController*>(user_data)->buffer_full.store(true);
  }
}

bool VirtualController::Send(std::initializer_list<unsigned char> bytes) {
  return Send(bytes.begin(), bytes.size());
}

bool VirtualController::Send(const unsigned char* bytes, std::size_t size) {
  return WaitFor([&] {
    // Cleared before each attempt, since OnError only ever sets it; a stale true would make a
    // message that went out be sent again.
    buffer_full.store(false);
    out->sendMessage(bytes, size);
    return !buffer_full.load();
  });
}

Observer::Observer(const std::string& port_name) {
  in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, "Test Observer");
  ++open_clients;
  in->setCallback(&Observer::OnMessage, this);
  // Lets sysex, timing and active sensing through as well, so they count in Received() too.
  in->ignoreTypes(false, false, false);
  const unsigned int count = in->getPortCount();
  for (unsigned int i = 0; i < count; ++i) {
    if (in->getPortName(i) == port_name) {
      in->openPort(i, "observer");
      connected = in->isPortOpen();
      return;
    }
  }
}

Observer::~Observer() { --open_clients; }

void Observer::OnMessage(double /*time_stamp*/, std::vector<unsigned char>* message,
                         void* user_data) {
  auto* self = static_cast<Observer*>(user_data);
  // Marks count here as well: a successful Flush raises Received() by at least two.
  self->received.fetch_add(1);
  if (message->size() == 2 && (*message)[0] == 0xCF) self->marks.fetch_add(1);
}

bool Observer::Flush(VirtualController& controller) {
  for (int round = 0; round < 2; ++round) {
    // Read before sending; read afterwards, it could already include the mark, and the wait would
    // run to its time-out.
    const long before = Marks();
    if (!controller.Send({0xCF, 0x00})) return false;
    if (!WaitFor([&] { return Marks() > before; })) return false;
  }
  return true;
}

long Observer::SendPaced(VirtualController& controller, long count, const MessageMaker& message,
                         const std::function<bool()>& stop) {
  constexpr long kInFlight = 200;
  const long start = Received();
  long sent = 0;
  while (sent < count && !(stop && stop())) {
    const std::array<unsigned char, 3> bytes = message(sent);
    if (!controller.Send(bytes.data(), bytes.size())) break;
    ++sent;
    if (sent % kInFlight == 0) {
      // With start 0, the check at 200 sent asks for 0 received and the one at 400 asks for 200,
      // so just under 400 can be on the way before the next check. The wait is bounded, so a lost
      // message slows the sending without ending it.
      const long target = start + sent - kInFlight;
      WaitFor([&] { return Received() >= target; }, std::chrono::milliseconds(500));
    }
  }
  return sent;
}
