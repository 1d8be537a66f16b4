#pragma once
// Whole processes for the benchmarks: one program run with its output sent to /dev/null.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace bench {

// Runs the program with the arguments: its exit status, or -1 when it cannot be started or does not
// end by itself. With peakKb, the process's peak resident memory in kilobytes is stored there; with
// cpuSeconds, its user and system time.
inline int processStatus(const std::vector<std::string>& arguments, long* peakKb = nullptr,
                         double* cpuSeconds = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
  if (peakKb) *peakKb = usage.ru_maxrss;
  if (cpuSeconds)
    *cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return WEXITSTATUS(status);
}

// Whether the program ran and exited with 0 (processStatus).
inline bool runProcess(const std::vector<std::string>& arguments, long* peakKb = nullptr,
                       double* cpuSeconds = nullptr) {
  return processStatus(arguments, peakKb, cpuSeconds) == 0;
}

}  // namespace bench
