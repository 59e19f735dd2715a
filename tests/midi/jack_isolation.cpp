#include "jack_isolation.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Set to the mount namespace that got its own /dev/shm, so that a second
// call, or a program started from an isolated one, knows it is done.
constexpr const char* kPrivateMarker = "NOTELOOM_JACK_PRIVATE_SHM";

std::string MountNamespace() {
  char link[64] = {};
  const ssize_t n = ::readlink("/proc/self/ns/mnt", link, sizeof link - 1);
  return n > 0 ? std::string(link, static_cast<std::size_t>(n)) : std::string();
}

bool WriteFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// Enters a new mount namespace; "" when done, else why not.
std::string EnterMountNamespace() {
  if (::unshare(CLONE_NEWNS) == 0) return "";
  const int as_is = errno;
  // Not allowed as this user: a user namespace in which the user is root.
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    const int in_user_ns = errno;
    std::string why = std::string("unshare(mount): ") + std::strerror(as_is) +
                      "; unshare(user, mount): " + std::strerror(in_user_ns);
    if (in_user_ns == EINVAL) why += " (the process already has threads)";
    return why;
  }
  if (!WriteFile("/proc/self/setgroups", "deny") ||
      !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
    return std::string("mapping the user into its namespace: ") + std::strerror(errno);
  }
  return "";
}

JackShm Isolate() {
  const char* marker = std::getenv(kPrivateMarker);
  if (marker != nullptr && marker == MountNamespace()) return JackShm::kPrivate;

  std::string why = EnterMountNamespace();
  // Private first: a mount on a shared `/` would show on the machine too.
  if (why.empty() && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why = std::string("making / private: ") + std::strerror(errno);
  }
  if (why.empty() &&
      ::mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0) {
    why = std::string("mounting a tmpfs on /dev/shm: ") + std::strerror(errno);
  }
  if (!why.empty()) {
    std::fprintf(stderr,
                 "JACK tests use the machine's /dev/shm (no namespace of their own: %s); "
                 "stale JACK state there is reported, not cleared\n",
                 why.c_str());
    return JackShm::kShared;
  }
  ::setenv(kPrivateMarker, MountNamespace().c_str(), 1);
  return JackShm::kPrivate;
}

// The registry's layout (jack2's shm.h, the same on every 64- and 32-bit
// Linux): a header of magic, protocol, type, size, header and entry length,
// then the server slots, each a pid and a 257-byte name padded to 264.
constexpr char kRegistryFile[] = "jack-shm-registry";
constexpr uint32_t kMagic = 0x4A41434B;  // "JACK"
constexpr std::size_t kSlotsOffset = 24;
constexpr std::size_t kSlotSize = 264;
constexpr std::size_t kNameSize = 257;

template <typename T>
T ReadAt(const std::string& bytes, std::size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

bool ProcessExists(int pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// "jack-UID:NAME:", the prefix under which a server registers.
void ParseServerPrefix(const std::string& prefix, JackRegistrySlot& slot) {
  slot.server = prefix;
  if (prefix.rfind("jack-", 0) != 0) return;
  const std::size_t colon = prefix.find(':');
  if (colon == std::string::npos) return;
  slot.uid = static_cast<unsigned>(std::strtoul(prefix.c_str() + 5, nullptr, 10));
  std::string name = prefix.substr(colon + 1);
  if (!name.empty() && name.back() == ':') name.pop_back();
  slot.server = name;
}

}  // namespace

JackShm IsolateJackState() {
  static const JackShm where = Isolate();
  return where;
}

int JackShmState::Stale() const {
  int stale = 0;
  for (const JackRegistrySlot& slot : used) stale += slot.alive ? 0 : 1;
  return stale;
}

JackShmState ReadJackShmState(const std::string& shm_dir) {
  JackShmState state;
  std::ifstream in(shm_dir + "/" + kRegistryFile, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < kSlotsOffset || ReadAt<uint32_t>(bytes, 0) != kMagic) return state;
  const auto header_length = ReadAt<int32_t>(bytes, 16);
  if (header_length < static_cast<int32_t>(kSlotsOffset) ||
      static_cast<std::size_t>(header_length) > bytes.size()) {
    return state;
  }
  state.slots = static_cast<int>((static_cast<std::size_t>(header_length) - kSlotsOffset) / kSlotSize);
  for (int i = 0; i < state.slots; ++i) {
    const std::size_t at = kSlotsOffset + static_cast<std::size_t>(i) * kSlotSize;
    JackRegistrySlot slot;
    slot.pid = ReadAt<int32_t>(bytes, at);
    if (slot.pid <= 0) continue;
    const char* name = bytes.data() + at + sizeof(int32_t);
    ParseServerPrefix(std::string(name, ::strnlen(name, kNameSize)), slot);
    slot.alive = ProcessExists(slot.pid);
    state.used.push_back(slot);
  }
  return state;
}

std::string StaleJackStateLine(const JackShmState& state, const std::string& shm_dir) {
  const int stale = state.Stale();
  if (stale == 0) return "";
  std::ostringstream line;
  line << "stale JACK state in " << shm_dir << ": " << stale << " of " << state.slots
       << " server slots of " << kRegistryFile << " are held by servers that are gone (";
  int named = 0;
  for (const JackRegistrySlot& slot : state.used) {
    if (slot.alive) continue;
    if (named == 3) {
      line << ", ...";
      break;
    }
    line << (named++ ? ", " : "") << slot.server << " pid " << slot.pid << " uid " << slot.uid;
  }
  line << ")";
  if (stale == state.slots) {
    line << ", so every new server fails with \"Too many servers already active\"";
  } else {
    line << ", each keeping its slot for good, and a killed server's metadata database can "
            "stall client starts";
  }
  // Clearing is safe only while no server uses these files: the command
  // does nothing but list them while any JACK server runs.
  const std::string uid = std::to_string(::geteuid());
  line << "; clear it, once no JACK server runs, with: pidof jackd jackdbus || rm -rf "
       << shm_dir << "/" << kRegistryFile << " " << shm_dir << "/jack_db-" << uid << " "
       << shm_dir << "/jack-" << uid << "-* " << shm_dir << "/jack_sem." << uid << "_* "
       << shm_dir << "/jack_*_" << uid << "_*";
  return line.str();
}

namespace {
// Every program built with this harness gets its own /dev/shm before main,
// while it still has one thread, whether or not it sets up a
// JackEnvironment (the benchmarks start their servers by hand).
[[maybe_unused]] const JackShm isolated_at_start = IsolateJackState();
}  // namespace
