// The harness that keeps the JACK tests apart from the machine's JACK state:
// the program's own /dev/shm, and the stale state it reports where it
// shares the machine's. Stale state is planted as it arises, by killing
// real servers, in this program's own /dev/shm only.
#include "jack_isolation.h"
#include "jack_server.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool PrivateShm() { return IsolateJackState() == JackShm::kPrivate; }

// Starts a program with its output going to output_path (or nowhere).
pid_t Spawn(const std::vector<std::string>& args, const std::string& output_path = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      ::dup2(out, STDOUT_FILENO);
      ::dup2(out, STDERR_FILENO);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

// Waits for a program to end; its exit status, or -1 when it does not end
// within the bound (it is then killed).
int WaitExit(pid_t pid) {
  int status = 0;
  if (!WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
               std::chrono::seconds(30))) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const JackRegistrySlot* SlotOf(const JackShmState& state, pid_t pid) {
  for (const JackRegistrySlot& slot : state.used) {
    if (slot.pid == pid) return &slot;
  }
  return nullptr;
}

// Plants JACK state in this program's /dev/shm, emptied before and after
// each test.
class JackShmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateShm()) {
      GTEST_SKIP() << "no /dev/shm of this program's own: planting stale servers there "
                      "would break the machine's JACK servers";
    }
    Empty();
  }

  void TearDown() override {
    for (const pid_t pid : running) {
      ::kill(pid, SIGTERM);
      WaitExit(pid);
    }
    running.clear();
    Empty();
  }

  static void Empty() {
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev/shm")) {
      fs::remove_all(entry.path());
    }
  }

  // Starts jackd and waits until it holds its registry slot.
  pid_t StartServer(const std::string& name) {
    const pid_t pid = Spawn({"jackd", "-n", name, "-d", "dummy"});
    const bool registered = WaitFor([&] {
      const JackShmState state = ReadJackShmState();
      const JackRegistrySlot* slot = SlotOf(state, pid);
      return slot != nullptr && slot->server == name;
    });
    EXPECT_TRUE(registered) << name << " never took a registry slot";
    running.push_back(pid);
    return pid;
  }

  // Ends a server with signal: SIGTERM lets it clean up, SIGKILL is a crash.
  void EndServer(pid_t pid, int signal) {
    ::kill(pid, signal);
    WaitExit(pid);
    running.erase(std::find(running.begin(), running.end(), pid));
  }

  // Plants count servers that were killed.
  void PlantKilledServers(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = StartServer("noteloom-killed-" + std::to_string(i));
      EndServer(pid, SIGKILL);
    }
  }

  std::vector<pid_t> running;
};

// The parent (the test runner or a shell) sees the machine's /dev/shm.
TEST(JackIsolationTest, ProgramHasItsOwnShmThatItsParentDoesNotSee) {
  if (!PrivateShm()) GTEST_SKIP() << "no namespace to be had here";
  const std::string parents = "/proc/" + std::to_string(::getppid()) + "/root/dev/shm";
  struct stat ours {};
  struct stat machine {};
  ASSERT_EQ(::stat("/dev/shm", &ours), 0);
  if (::stat(parents.c_str(), &machine) != 0 && (errno == EACCES || errno == EPERM)) {
    GTEST_SKIP() << "the parent is another user's: its /dev/shm cannot be seen from here";
  }
  ASSERT_EQ(::stat(parents.c_str(), &machine), 0) << parents;
  EXPECT_NE(ours.st_dev, machine.st_dev) << "/dev/shm is the machine's";

  const std::string name = "noteloom-isolation-" + std::to_string(::getpid());
  std::ofstream("/dev/shm/" + name) << "x";
  EXPECT_TRUE(fs::exists("/dev/shm/" + name));
  EXPECT_FALSE(fs::exists(parents + "/" + name));
  fs::remove("/dev/shm/" + name);
}

struct PlantCase {
  const char* what;
  int running;
  int stopped;
  int killed;
};

void PrintTo(const PlantCase& c, std::ostream* os) { *os << c.what; }

class StaleStateTest : public JackShmTest, public ::testing::WithParamInterface<PlantCase> {};

TEST_P(StaleStateTest, KilledServersAreStaleRunningAndStoppedOnesAreNot) {
  const PlantCase& plant = GetParam();
  for (int i = 0; i < plant.running; ++i) StartServer("noteloom-running-" + std::to_string(i));
  for (int i = 0; i < plant.stopped; ++i) {
    EndServer(StartServer("noteloom-stopped-" + std::to_string(i)), SIGTERM);
  }
  PlantKilledServers(plant.killed);

  const JackShmState state = ReadJackShmState();
  if (plant.running + plant.stopped + plant.killed > 0) {
    ASSERT_EQ(state.slots, 8) << "jack2's registry has eight server slots";
  }
  EXPECT_EQ(static_cast<int>(state.used.size()), plant.running + plant.killed);
  EXPECT_EQ(state.Stale(), plant.killed);
  for (const JackRegistrySlot& slot : state.used) {
    EXPECT_EQ(slot.uid, ::geteuid());
    EXPECT_EQ(slot.server.rfind(slot.alive ? "noteloom-running-" : "noteloom-killed-", 0), 0u)
        << slot.server;
  }

  const std::string line = StaleJackStateLine(state);
  if (plant.killed == 0) {
    EXPECT_EQ(line, "");
  } else {
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find(std::to_string(plant.killed) + " of 8 server slots"), std::string::npos)
        << line;
    EXPECT_NE(line.find("noteloom-killed-0"), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Registry, StaleStateTest,
    ::testing::Values(PlantCase{"Empty", 0, 0, 0}, PlantCase{"OneRunning", 1, 0, 0},
                      PlantCase{"StoppedCleanly", 0, 2, 0},
                      PlantCase{"OneKilledBesideOneRunning", 1, 0, 1}),
    [](const ::testing::TestParamInfo<PlantCase>& info) { return info.param.what; });

// Eight killed servers, as after a few interrupted test runs: the harness
// says so in one line at once instead of starting a server, and its advice
// clears the state, but only while no JACK server runs.
TEST_F(JackShmTest, FullRegistryIsReportedInOneLineInsteadOfStartingAServer) {
  PlantKilledServers(8);
  const JackShmState state = ReadJackShmState();
  ASSERT_EQ(state.Stale(), 8);
  const std::string line = StaleJackStateLine(state);
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  EXPECT_NE(line.find("8 of 8 server slots"), std::string::npos) << line;
  EXPECT_NE(line.find("Too many servers already active"), std::string::npos) << line;

  // What the line says of jackd holds.
  const std::string log = "/tmp/noteloom-harness-" + std::to_string(::getpid()) + ".log";
  EXPECT_NE(WaitExit(Spawn({"jackd", "-n", "noteloom-one-more", "-d", "dummy"}, log)), 0);
  EXPECT_NE(ReadText(log).find("Too many servers already active"), std::string::npos)
      << ReadText(log);
  fs::remove(log);

  JackServer refused("noteloom-refused");
  EXPECT_FALSE(refused.Start());
  EXPECT_FALSE(refused.Running());
  EXPECT_EQ(refused.Log(), line + "\n");

  const std::size_t with = line.find("with: ");
  ASSERT_NE(with, std::string::npos) << line;
  const std::string advice = line.substr(with + 6);
  ASSERT_LT(advice.find("pidof jackd"), advice.find("rm -rf")) << advice;

  // While a JACK server runs (here a stand-in by that name), it clears nothing.
  const fs::path stand_in = fs::temp_directory_path() / ("noteloom-" + std::to_string(::getpid()));
  fs::create_directories(stand_in);
  fs::copy_file("/bin/sleep", stand_in / "jackd", fs::copy_options::overwrite_existing);
  const pid_t jackd = Spawn({(stand_in / "jackd").string(), "60"});
  running.push_back(jackd);
  EXPECT_EQ(WaitExit(Spawn({"sh", "-c", advice})), 0);
  EXPECT_EQ(ReadJackShmState().Stale(), 8) << "cleared under a running server";
  EndServer(jackd, SIGTERM);
  fs::remove_all(stand_in);

  // Where none runs (a process namespace that sees no other), it clears.
  EXPECT_EQ(WaitExit(Spawn({"unshare", "--pid", "--fork", "--mount-proc", "sh", "-c", advice})), 0);
  EXPECT_EQ(ReadJackShmState().slots, 0);
  EXPECT_EQ(StaleJackStateLine(ReadJackShmState()), "");
  JackServer fresh("noteloom-fresh");
  EXPECT_TRUE(fresh.Start()) << fresh.Log();
  fresh.Stop();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
