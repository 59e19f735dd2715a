/*
 * Checks the log of tick timings by recording ticks through TickLog and reading the file back as
 * text. The fixture gives each test its own temporary folder, and ReadLines turns the log into
 * Line values to compare. The tick times are made up by adding offsets to one clock reading, so no
 * test has to sleep.
 */
#include "platform/tick_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = TickLog::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

struct Line {
  double start_ms = 0;
  long long length_us = 0;
  unsigned long long dropped = 0;
};

std::vector<Line> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<Line> lines;
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream fields(text);
    Line line;
    fields >> line.start_ms >> line.length_us >> line.dropped;
    // eof() holds only if the third number ends the text, so a fourth field or a trailing blank
    // fails too.
    EXPECT_TRUE(fields && fields.eof()) << "malformed line: " << text;
    lines.push_back(line);
  }
  return lines;
}

class TickLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/noteloom-ticks-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    path = dir + "/ticks.log";
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  std::string dir;
  std::string path;
};

TEST_F(TickLogTest, EachTickIsOneLineWithItsStartLengthAndTheMessagesDroppedSinceTheTickBefore) {
  // The inner block destroys the log before the file is read, so this test does not depend on when
  // lines are flushed.
  const Clock::time_point t0 = Clock::now();
  {
    TickLog log(path);
    ASSERT_TRUE(log.IsOpen());
    log.Record(t0, t0 + microseconds(1500), 0);
    log.Record(t0 + milliseconds(100), t0 + milliseconds(100) + microseconds(250), 7);
    log.Record(t0 + milliseconds(200), t0 + milliseconds(200) + microseconds(4), 7);
    log.Record(t0 + milliseconds(300), t0 + milliseconds(300) + microseconds(12345), 300);
  }
  const std::vector<Line> lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 4u);
  const double t0_ms =
      std::chrono::duration_cast<microseconds>(t0.time_since_epoch()).count() / 1000.0;
  const long long lengths[] = {1500, 250, 4, 12345};
  // Record is given a running total, while the file holds the increase: totals 0, 7, 7, 300 give
  // 0, 7, 0, 293.
  const unsigned long long dropped[] = {0, 7, 0, 293};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Starts are in milliseconds, so 0.002 allows two microseconds of rounding.
    EXPECT_NEAR(lines[i].start_ms, t0_ms + 100.0 * i, 0.002) << "line " << i;
    EXPECT_EQ(lines[i].length_us, lengths[i]) << "line " << i;
    EXPECT_EQ(lines[i].dropped, dropped[i]) << "line " << i;
  }
}

TEST_F(TickLogTest, ARunningProgramsTicksReachTheFileWithinAboutASecond) {
  TickLog log(path);
  ASSERT_TRUE(log.IsOpen());
  const Clock::time_point t0 = Clock::now();
  // The last tick starts at 1100 ms, so those at 0 and 100 ms are at least a second older: hence
  // the 2 below.
  for (int i = 0; i <= 11; ++i) {
    const Clock::time_point start = t0 + milliseconds(100 * i);
    log.Record(start, start + microseconds(300), 0);
  }
  // Still open: a reader sees at least every tick older than a second.
  EXPECT_GE(ReadLines(path).size(), 2u);
}

TEST_F(TickLogTest, AFileThatCannotBeOpenedTakesNothing) {
  TickLog log(dir + "/no/such/folder/ticks.log");
  EXPECT_FALSE(log.IsOpen());
  const Clock::time_point t0 = Clock::now();
  log.Record(t0, t0 + microseconds(10), 3);  // must not crash
}

}  // namespace
