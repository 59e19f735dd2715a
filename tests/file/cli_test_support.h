// Running noteloom-cli as a user runs it, for the tests of its commands.
#pragma once

#include "file_test_support.h"

#include <fcntl.h>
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

// Runs program with args, its output and errors captured.
inline CliResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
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

inline CliResult RunCli(const std::vector<std::string>& args) { return RunProgram(NOTELOOM_CLI, args); }

inline const std::string kUsageLine = "Usage: noteloom-cli check FILE...";
