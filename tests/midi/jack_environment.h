// One JACK server for a whole test program. It is named after the process
// (prefix-PID), so test programs running side by side never share one, and
// the program's JACK clients find it through the environment. It runs in
// the program's own /dev/shm (jack_isolation.h), so no JACK state of the
// machine, stale or live, reaches it, and it leaves none behind.
#pragma once

#include "jack_isolation.h"
#include "jack_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class JackEnvironment : public ::testing::Environment {
 public:
  // period_frames as for JackServer.
  explicit JackEnvironment(std::string prefix, int period_frames = 0)
      : prefix_(std::move(prefix)), shm(IsolateJackState()), server(ServerName(), period_frames) {}

  // A server name of this test program; suffix tells apart further servers.
  std::string ServerName(const char* suffix = "") const {
    return prefix_ + std::to_string(::getpid()) + suffix;
  }

  void SetUp() override {
    ::setenv("JACK_DEFAULT_SERVER", server.Name().c_str(), 1);
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    ASSERT_TRUE(server.Start()) << "jackd did not come up:\n" << server.Log();
    ASSERT_TRUE(WarmUpThreadSanitizer()) << "no message came through the warm-up controller";
  }
  // Clients first, then the server (jack_server.h).
  void TearDown() override {
    EXPECT_EQ(JackTestClients(), 0) << "test controllers or observers outlive the tests";
    server.Stop();
  }

 private:
  std::string prefix_;

 public:
  // Where the server's state lives: the program's own /dev/shm, or the
  // machine's where no namespace could be had.
  const JackShm shm;
  JackServer server;
};
