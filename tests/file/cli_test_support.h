// Running noteloom-cli as a user runs it, for the tests of its commands.
#pragma once

#include "file_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#ifndef NOTELOOM_CLI
#error "NOTELOOM_CLI must name the noteloom-cli program"
#endif

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs program with args, its output and errors captured; with a file size
// limit (ulimit -f) of file_limit bytes when given.
inline CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            rlim_t file_limit = RLIM_INFINITY) {
  ScratchFolder capture;
  const std::string out_path = capture / "out", err_path = capture / "err";
  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  CliResult result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (file_limit != RLIM_INFINITY) {
      // As a shell leaves it: the signal at its default, which ends the
      // process, unless the program itself sees to it.
      ::signal(SIGXFSZ, SIG_DFL);
      const struct rlimit limit = {file_limit, file_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int wait_status = 0;
  if (pid > 0 && ::waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
    result.status = WEXITSTATUS(wait_status);
  }
  result.out = ReadAll(out_path);
  result.err = ReadAll(err_path);
  return result;
}

inline CliResult RunCli(const std::vector<std::string>& args, rlim_t file_limit = RLIM_INFINITY) {
  return RunProgram(NOTELOOM_CLI, args, file_limit);
}

inline const std::string kUsageLine = "Usage: noteloom-cli check FILE...";
