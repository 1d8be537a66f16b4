#include "app/SignalExit.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "app/OutputFileCommit.h"

namespace {

void writeText(const char* text) {
  // Only async-signal-safe calls in here.
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

extern "C" void endBatch(int signal) {
  bool removed = false;
  OutputFileCommit::removePendingFiles(removed);
  writeText(signal == SIGINT ? "Conversion stopped by SIGINT" : signal == SIGTERM ? "Conversion stopped by SIGTERM"
                                                                                  : "Conversion stopped by SIGHUP");
  writeText(removed ? "; the picture being written was removed.\n" : ".\n");
  // As shells report a process ended by the signal: 128 and its number.
  ::_exit(128 + signal);
}

}  // namespace

void installBatchSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = endBatch;
  sigemptyset(&action.sa_mask);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
}
