// One JACK server for a whole test program. It is named after the process
// (prefix-PID), so test programs running side by side never share one, and
// the program's JACK clients find it through the environment.
#pragma once

#include "jack_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class JackEnvironment : public ::testing::Environment {
 public:
  // period_frames as for JackServer.
  explicit JackEnvironment(std::string prefix, int period_frames = 0)
      : prefix_(std::move(prefix)), server(ServerName(), period_frames) {}

  // A server name of this test program; suffix tells apart further servers.
  std::string ServerName(const char* suffix = "") const {
    return prefix_ + std::to_string(::getpid()) + suffix;
  }

  void SetUp() override {
    ::setenv("JACK_DEFAULT_SERVER", server.Name().c_str(), 1);
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    ASSERT_TRUE(server.Start()) << "jackd did not come up:\n" << server.Log();
  }
  void TearDown() override { server.Stop(); }

 private:
  std::string prefix_;

 public:
  JackServer server;
};
