/*
 * Drives EventLog through real files in a temporary folder and compares what lands there, or on
 * standard output, with the expected text. The fixture points a logger at a path that does not
 * exist yet and turns its console output off; a test that checks the console turns it on and
 * captures it around the write. The later tests put something awkward at the log's path first,
 * such as a link or a FIFO, and check that nothing behind it changes or that the call returns.
 */
#include "platform/event_log.h"

#include "../test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/noteloom-log-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    path = dir + "/events.log";
    log.SetFileEnabled(true);
    log.SetFilePath(path);
    log.SetConsoleEnabled(false);
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  EventLog log;
  std::string dir;
  std::string path;
};

TEST(EventLogFormat, LevelTexts) {
  EXPECT_EQ(EventLog::LevelText(LogLevel::Error), "ERROR");
  EXPECT_EQ(EventLog::LevelText(LogLevel::Warn), "WARN ");
  EXPECT_EQ(EventLog::LevelText(LogLevel::Info), "INFO ");
  EXPECT_EQ(EventLog::LevelText(LogLevel::Debug), "DEBUG");
  // Level texts are five characters wide: a level without a name becomes three digits and two
  // spaces, so 30 gives "030  ".
  EXPECT_EQ(EventLog::LevelText(30), "030  ");
  EXPECT_EQ(EventLog::LevelText(5), "005  ");
}

TEST(EventLogFormat, StampPadsEveryField) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;  // January
  t.tm_mday = 31;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  EXPECT_EQ(EventLog::FormatStamp(t), "2026-01-31_09:05:07");
}

TEST_F(EventLogTest, LineFormatAndAppending) {
  log.Write(LogLevel::Error, "NOT PROCESSABLE MIDI MESSAGE 14-0-3-127");
  log.Write(LogLevel::Warn, "second");
  log.Write(30, "custom");
  const std::string text = ReadAll(path);
  // The level's padding is followed by a separating space, hence two spaces after WARN and three
  // after 030. regex_match has to cover the whole text, so an extra line would fail too.
  const std::regex lines(
      "\\d{4}-\\d{2}-\\d{2}_\\d{2}:\\d{2}:\\d{2} ERROR NOT PROCESSABLE MIDI MESSAGE 14-0-3-127\n"
      "\\d{4}-\\d{2}-\\d{2}_\\d{2}:\\d{2}:\\d{2} WARN  second\n"
      "\\d{4}-\\d{2}-\\d{2}_\\d{2}:\\d{2}:\\d{2} 030   custom\n");
  EXPECT_TRUE(std::regex_match(text, lines)) << text;

  // A second logger (a second run) appends; nothing is truncated.
  EventLog again;
  again.SetConsoleEnabled(false);
  again.SetFileEnabled(true);
  again.SetFilePath(path);
  again.Write(LogLevel::Error, "third");
  const std::string after = ReadAll(path);
  EXPECT_EQ(after.substr(0, text.size()), text);
  EXPECT_NE(after.find(" ERROR third\n"), std::string::npos);

  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(EventLogTest, Threshold) {
  // Pairs of a threshold and how many of the four messages get through: a higher threshold passes
  // more, and -1 silences even errors.
  const std::pair<int, int> cases[] = {{40, 4}, {10, 2}, {0, 1}, {-1, 0}};
  for (const auto& [threshold, lines] : cases) {
    // The logger appends, so without this the second round would count 4 + 2 = 6 lines instead of
    // 2. In the first round there is no file and the failed unlink does not matter.
    unlink(path.c_str());
    log.SetThreshold(threshold);
    log.Write(LogLevel::Error, "e");
    log.Write(LogLevel::Warn, "w");
    log.Write(LogLevel::Info, "i");
    log.Write(LogLevel::Debug, "d");
    const std::string text = ReadAll(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), lines) << threshold;
  }
}

TEST_F(EventLogTest, ConsoleGetsTheSameLine) {
  log.SetConsoleEnabled(true);
  testing::internal::CaptureStdout();
  log.Write(LogLevel::Info, "hello");
  fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, ReadAll(path));
  EXPECT_NE(out.find(" INFO  hello\n"), std::string::npos);
}

TEST_F(EventLogTest, UnopenableOrEmptyPathStillReachesTheConsole) {
  log.SetConsoleEnabled(true);
  for (const std::string& bad : {dir + "/missing/folder/events.log", std::string()}) {
    log.SetFilePath(bad);
    testing::internal::CaptureStdout();
    log.Write(LogLevel::Error, "still here");
    fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(" ERROR still here\n"), std::string::npos);
  }
}

// The log sits in a folder every user can write to: a link planted at its
// name must not make the program append to the file the link names.
TEST_F(EventLogTest, PlantedLinkIsRefused) {
  const std::string victim = dir + "/victim";
  { std::ofstream(victim) << "precious\n"; }
  ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
  log.SetConsoleEnabled(true);
  testing::internal::CaptureStdout();
  log.Write(LogLevel::Error, "planted");
  fflush(stdout);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(" ERROR planted\n"), std::string::npos);
  EXPECT_EQ(ReadAll(victim), "precious\n");

  // A dangling link must not create its target either.
  const std::string dangling_target = dir + "/created-by-link";
  // unlink removes the link itself and leaves the victim file alone, which frees the name for the
  // second link.
  unlink(path.c_str());
  ASSERT_EQ(symlink(dangling_target.c_str(), path.c_str()), 0);
  log.Write(LogLevel::Error, "planted");
  EXPECT_NE(access(dangling_target.c_str(), F_OK), 0);
}

// Messages and the file's name are UTF-8 and go to the file byte for byte.
TEST_F(EventLogTest, TextOutsideAsciiIsWrittenAsItCame) {
  const std::string name = dir + "/\xC3\xA9v\xC3\xA9nements.log";
  log.SetFilePath(name);
  log.Write(LogLevel::Warn, "port \xE2\x80\x9CM\xC3\xBCller \xE2\x86\x91\xE2\x80\x9D gone");
  EXPECT_NE(ReadAll(name).find(" WARN  port \xE2\x80\x9CM\xC3\xBCller \xE2\x86\x91\xE2\x80\x9D gone\n"),
            std::string::npos);
}

TEST_F(EventLogTest, NonRegularFileIsRefused) {
  // A plain open of a FIFO for writing waits for a reader, and there is none here, so a regression
  // would show as a hanging test.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  log.Write(LogLevel::Error, "into a fifo");  // must neither block nor fail
  SUCCEED();
}

TEST_F(EventLogTest, FileOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the file to another user";
  { std::ofstream(path) << "theirs\n"; }
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  log.Write(LogLevel::Error, "not mine");
  // Root may write to the file whatever its mode, so the unchanged text cannot be the work of file
  // permissions.
  EXPECT_EQ(ReadAll(path), "theirs\n");
}

}  // namespace
