/*
 * Checks that one process sees another's running mark exactly while that mark is held. The helper
 * forks a child that makes its own mark and returns the answer as its exit status; the test asks
 * before, during and after holding a mark itself. XDG_RUNTIME_DIR points at a temporary folder
 * meanwhile and is put back afterwards.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Whether a mark made by another process (a second start of the program)
// sees one running.
bool SecondStartSeesOneRunning(const std::string& name) {
  const pid_t child = fork();
  if (child == 0) {
    const auto mark = platform::MarkRunningInstance(name);
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // program.
    _exit(mark->AnotherRunning() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(InstanceMark, ASecondStartSeesTheFirstUntilItEnds) {
  char pattern[] = "/tmp/noteloom-mark-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string kept = old ? old : "";
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  const std::string name = "noteloom-test-\xC3\xA9";

  EXPECT_FALSE(SecondStartSeesOneRunning(name));
  {
    const auto first = platform::MarkRunningInstance(name);
    EXPECT_FALSE(first->AnotherRunning());
    EXPECT_TRUE(SecondStartSeesOneRunning(name));
    EXPECT_FALSE(SecondStartSeesOneRunning("noteloom-test-other"));
  }
  EXPECT_FALSE(SecondStartSeesOneRunning(name));

  old ? setenv("XDG_RUNTIME_DIR", kept.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
