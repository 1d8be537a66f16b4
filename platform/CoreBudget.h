#pragma once
// The processors this process may run on, shared out between the drawings a batch converts at
// once and the helper threads one picture's encoder may start: while every worker of a batch is
// busy an encoder starts none, and the last drawings of a batch, alone, get the idle cores.

#include <cstddef>
#include <functional>

// The processors the process may run on (its affinity), at least one.
int processCores();

// Threads a caller may add beside itself: at most `wanted`, none when the busy ones (the batch
// workers, the caller among them, or else the caller alone) fill the processors. Each one taken
// is given back with giveBackCores.
int takeSpareCores(int wanted);
void giveBackCores(int count);

// Runs part(0) ... part(count - 1), each once, on this thread and on as many spare cores as are
// free (at most `most` threads in all, fewer when the system refuses some); returns when all are
// done. A part that throws ends its thread's share: the first exception is thrown once all are done.
void runOnSpareCores(std::size_t count, int most, const std::function<void(std::size_t)>& part);

// A thread that counts as busy while this lives (a batch worker converting a drawing).
class BusyCore {
 public:
  BusyCore();
  ~BusyCore();
  BusyCore(const BusyCore&) = delete;
  BusyCore& operator=(const BusyCore&) = delete;
};
