#pragma once
// Work split into parts that run side by side: part 0 on the calling thread, each other part on a
// thread of its own, as many as the system gives. A thread it refuses ends the making; the parts
// made then share the work. However the parts end, every thread made is joined before the call
// returns, and the first exception a part threw is thrown then; a thread whose part ended waits to
// be joined rather than ending first, so that a process ended meanwhile (a signal's stop) holds no
// thread that ended unjoined. The parts count their memory into the account of the calling thread
// (platform/WorkMemory.h).

#include <functional>
#include <string>
#include <thread>

// Makes a thread; throws (std::system_error) when it cannot. Empty: std::thread's.
using ThreadMaker = std::function<std::thread(std::function<void()>)>;

// The threads a run asked for and made, the calling thread counted in both.
struct ThreadPartsMade {
  int asked = 1;
  int made = 1;
  // Why the first thread not made was refused ("Resource temporarily unavailable"); empty when
  // every thread was made.
  std::string refusal;
};

// Runs part(i, made) for every i below made (at most `asked`, at least 1), part 0 on this thread.
// `started`, when given, runs on this thread once the threads are made and before any part starts;
// a part starts only after it (when it throws, no part runs and its exception is thrown).
ThreadPartsMade runThreadParts(int asked, const std::function<void(int part, int made)>& part,
                               const std::function<void(const ThreadPartsMade&)>& started = {},
                               const ThreadMaker& maker = {});
