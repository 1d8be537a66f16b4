#include "app/SignalExit.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "app/OutputFileCommit.h"

namespace {

// Read by the handler: plain atomics, no locks.
std::atomic<bool> g_batchRunning{false};
std::atomic<bool> g_batchLayouts{false};
std::atomic<int> g_listed{0};
std::atomic<int> g_done{0};
std::atomic<int> g_converted{0};
std::atomic<int> g_failed{0};
std::atomic<int> g_failedDrawings{0};
// The sections open on every thread (BatchReportSection), and whether a signal began to end the
// batch: a section either opens before the handler looks, which then waits for it, or sees that.
std::atomic<int> g_reporting{0};
std::atomic<bool> g_ending{false};
// Pictures written whole waiting for the thread that puts them in place, and hand-overs to it
// under way.
std::atomic<int> g_commitsWaiting{0};
std::atomic<int> g_handingOver{0};
// The sections this thread has open: the outermost decides.
thread_local int t_sections = 0;

sigset_t batchSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
  return set;
}

void writeText(int fd, const char* text) {
  // Only async-signal-safe calls in here.
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

void writeNumber(int fd, int value) {
  char digits[16];
  char* at = digits + sizeof digits;
  *--at = '\0';
  unsigned n = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    *--at = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0 && at > digits);
  writeText(fd, at);
}

void writeCount(int fd, int value, const char* what) {
  writeNumber(fd, value);
  writeText(fd, what);
}

void sleepMillisecond() {
  const struct timespec millisecond { 0, 1000000 };
  nanosleep(&millisecond, nullptr);
}

extern "C" void endBatch(int signal) {
  // The workers go on while this runs: none starts a picture's file from here on.
  OutputFileCommit::refuseNewFiles();
  // The pictures written whole that wait for their thread are put in place and said, those being
  // handed to it with them (for ten seconds at the most).
  for (int waited = 0; (g_commitsWaiting.load() > 0 || g_handingOver.load() > 0) && waited < 10000; ++waited)
    sleepMillisecond();
  // None starts a section from here on.
  g_ending.store(true);
  // A drawing's pictures being put in place and its lines being printed on another thread are let
  // finish (for a second at the most).
  for (int waited = 0; g_reporting.load() > 0 && waited < 1000; ++waited) sleepMillisecond();
  bool removed = false;
  OutputFileCommit::removePendingFiles(removed);
  writeText(STDOUT_FILENO, signal == SIGINT    ? "Conversion stopped by SIGINT"
                           : signal == SIGTERM ? "Conversion stopped by SIGTERM"
                                               : "Conversion stopped by SIGHUP");
  writeText(STDOUT_FILENO, removed ? "; the picture being written was removed.\n" : ".\n");
  if (g_batchRunning.load()) {
    const bool layouts = g_batchLayouts.load();
    const int converted = g_converted.load();
    const int left = g_listed.load() - g_done.load();
    writeText(STDERR_FILENO, "Conversion stopped: ");
    writeCount(STDERR_FILENO, converted,
               layouts ? (converted == 1 ? " layout converted, " : " layouts converted, ")
                       : (converted == 1 ? " drawing converted, " : " drawings converted, "));
    writeCount(STDERR_FILENO, g_failed.load(), layouts ? " failed; " : " failed, ");
    // The drawings of an every-layout batch are counted apart from its layouts.
    if (layouts) {
      const int failedDrawings = g_failedDrawings.load();
      writeCount(STDERR_FILENO, failedDrawings, failedDrawings == 1 ? " drawing failed, " : " drawings failed, ");
    }
    writeCount(STDERR_FILENO, left < 0 ? 0 : left, layouts ? " not finished.\n" : " not converted.\n");
  }
  // As shells report a process ended by the signal: 128 and its number.
  ::_exit(128 + signal);
}

}  // namespace

void installBatchSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = endBatch;
  action.sa_mask = batchSignals();
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
    // nohup, or a shell's background job without job control, asked for the signal to be ignored.
    struct sigaction current {};
    if (::sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

void noteBatchStarted(int listed, bool layouts) {
  g_listed.store(listed);
  g_done.store(0);
  g_converted.store(0);
  g_failed.store(0);
  g_failedDrawings.store(0);
  g_batchLayouts.store(layouts);
  g_batchRunning.store(true);
}

void noteBatchCounted(int converted, int failed, int failedDrawings, bool drawingDone) {
  g_converted.fetch_add(converted);
  g_failed.fetch_add(failed);
  g_failedDrawings.fetch_add(failedDrawings);
  if (drawingDone) g_done.fetch_add(1);
}

void noteBatchEnded() { g_batchRunning.store(false); }

void noteCommitWaiting() { g_commitsWaiting.fetch_add(1); }

void noteCommitDone() { g_commitsWaiting.fetch_sub(1); }

void becomeCommitThread() {
  const sigset_t signals = batchSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

PictureHandOver::PictureHandOver() {
  const sigset_t signals = batchSignals();
  pthread_sigmask(SIG_BLOCK, &signals, &m_previous);
  g_handingOver.fetch_add(1);
}

PictureHandOver::~PictureHandOver() {
  g_handingOver.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

BatchReportSection::BatchReportSection() {
  const sigset_t signals = batchSignals();
  pthread_sigmask(SIG_BLOCK, &signals, &m_previous);
  g_reporting.fetch_add(1);
  if (t_sections++ > 0 || !g_ending.load()) return;
  // A signal came first and ends the process: this section puts nothing in place and says
  // nothing, and what it would have committed is the handler's to remove. Gone on only if the end
  // does not come.
  --t_sections;
  g_reporting.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
  for (int waited = 0; waited < 10000; ++waited) sleepMillisecond();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  g_reporting.fetch_add(1);
  ++t_sections;
}

BatchReportSection::~BatchReportSection() {
  --t_sections;
  g_reporting.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}
