#pragma once
// The memory of a drawing's work, watched where the engine allocates it: the engine's allocation
// hooks (runtime/memory/OdAlloc.h) and, outside the sanitizer builds (whose run time owns it), the
// program's operator new. A limit on it binds that work alone, never the window system, the
// libraries and modules the program opens, the picture, another worker's drawing or the process's
// address space, which the system's own limits keep bounding as they are.
//
// An account watches in one of two ways. One of a limit counts every block its work makes and
// frees: the work may hold that many bytes, whatever else the process holds. One of a bound on the
// process's resident memory (for the drawings in flight together) looks at what the process holds
// after every kResidentStep blocks made and at every block of kLargeBlock bytes or more: a check
// that costs a few instructions on the engine's common road.
//
// A thread's allocations go to the account a CountedMemory gave it while that lives (and those of
// the threads it starts through runThreadParts); within an UncountedMemory nothing is watched. Each
// thread keeps what it took and gave in a small reserve of its own and settles it with its account
// when the reserve passes kMemoryReserve: one drawing's work on one thread is counted the same
// whatever other threads do.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// What a thread takes or gives before it settles with its account.
constexpr std::int64_t kMemoryReserve = 16 << 10;
// The blocks a thread makes between two looks at the process's resident memory, and the size from
// which a block is looked at at once.
constexpr std::int64_t kResidentStep = 4096;
constexpr std::size_t kLargeBlock = 256 << 10;
// The countdown of a thread no account watches: only its large blocks take the watched road, which
// sees that nothing watches it. One test on the common road serves all three kinds of thread.
constexpr std::int64_t kUnwatchedCountdown = std::int64_t(1) << 62;

class MemoryAccount {
 public:
  enum Kind {
    // The work may hold `bytes`.
    kLimit,
    // The process may hold `bytes` resident while the work allocates.
    kResidentBound,
  };
  MemoryAccount(Kind kind, std::uint64_t bytes) noexcept;
  MemoryAccount(const MemoryAccount&) = delete;
  MemoryAccount& operator=(const MemoryAccount&) = delete;

  Kind kind() const noexcept { return m_kind; }
  // What a limited account holds now.
  std::uint64_t held() const noexcept { return m_held.load(std::memory_order_relaxed); }
  // Whether its limit or bound refused a block so far. After a refusal a little more is given, so
  // that the work that met it can unwind and say why, until endRefusal.
  bool refusedByLimit() const noexcept { return m_limitRefused.load(std::memory_order_relaxed); }
  // Whether the system had no block to give it (a limit the process was given, or no memory left).
  bool refusedBySystem() const noexcept { return m_systemRefused.load(std::memory_order_relaxed); }
  // The blocks refused so far, by either.
  std::uint64_t refusals() const noexcept { return m_refusals.load(std::memory_order_relaxed); }
  // The work that met a refusal has unwound: the limit holds as it was.
  void endRefusal() noexcept { m_bound.store(m_bytes, std::memory_order_relaxed); }

  // A limited account takes bytes; false, taking nothing, when its limit refuses them. A bounded
  // one looks at the process's resident memory instead.
  bool take(std::int64_t bytes) noexcept;
  // Takes bytes whatever the limit says: blocks already made.
  void hold(std::int64_t bytes) noexcept;
  // Gives bytes back (never below nothing held: a block made before the account came is freed
  // under it now and then).
  void give(std::int64_t bytes) noexcept;
  void noteSystemRefusal() noexcept;

 private:
  bool refuse() noexcept;

  const Kind m_kind;
  const std::uint64_t m_bytes;
  std::atomic<std::uint64_t> m_held{0};
  // The limit in force: m_bytes, and some more once it refused.
  std::atomic<std::uint64_t> m_bound;
  std::atomic<bool> m_limitRefused{false};
  std::atomic<bool> m_systemRefused{false};
  std::atomic<std::uint64_t> m_refusals{0};
};

// While it lives, this thread's allocations go to the account (none: nothing is watched); the
// account this thread had comes back at its end.
class CountedMemory {
 public:
  explicit CountedMemory(MemoryAccount* account) noexcept;
  ~CountedMemory();
  CountedMemory(const CountedMemory&) = delete;
  CountedMemory& operator=(const CountedMemory&) = delete;

 private:
  MemoryAccount* m_previous;
  int m_previousUncounted;
};

// The account this thread's allocations go to now; null within an UncountedMemory or without one.
MemoryAccount* countingAccount() noexcept;
// The account this thread's work belongs to, watched now or not; null without one.
MemoryAccount* workAccount() noexcept;

// The process's resident memory in bytes (0 when it cannot be read).
std::uint64_t residentMemory() noexcept;

namespace work_memory_detail {

struct ThreadMemory {
  // The account allocations go to now: `account` outside UncountedMemory scopes, else null; and
  // the same when it counts every block (kLimit), else null.
  MemoryAccount* watching;
  MemoryAccount* counting;
  MemoryAccount* account;
  // UncountedMemory scopes open on this thread.
  int uncounted;
  // Counted: taken (above 0) or given (below) and not settled with the account yet.
  std::int64_t pending;
  // Bounded: the blocks left before the next look (counted: below 0, every block is looked at;
  // unwatched: kUnwatchedCountdown).
  std::int64_t countdown;
  void resetCountdown() noexcept { countdown = counting ? -1 : watching ? kResidentStep : kUnwatchedCountdown; }
  bool exact() const noexcept { return account && account->kind() == MemoryAccount::kLimit; }
};
// In the static block of the program and the libraries it starts with: its address is no call away.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local ThreadMemory t_memory;

// A block of the bytes made for the watching account: null when it refuses it or the system had
// none. A thread nothing watches gets a plain block.
void* watchedAllocate(ThreadMemory& t, std::size_t bytes) noexcept;
// A block of a counting account freed.
void countedBlockFreed(ThreadMemory& t, void* block) noexcept;
// The same two of this thread, out of line: the common road keeps no registers for them.
void* watchedAllocateHere(std::size_t bytes) noexcept;
void countedFreeHere(void* block) noexcept;
bool heldTakenHere(std::size_t bytes) noexcept;
void heldGivenHere(std::size_t bytes) noexcept;

// Whether a block of the bytes may need a word with the account: one that counts every block, a
// bounded one due for a look, or a large block (the watched road sees whether anything watches).
inline bool watched(ThreadMemory& t, std::size_t bytes) noexcept { return bytes >= kLargeBlock || --t.countdown < 0; }

}  // namespace work_memory_detail

// The allocation functions of watched memory: null when the account's limit or the system refuses
// the block. Blocks of the C run-time heap: any of them frees a block of the others or of malloc.
inline void* countedAllocate(std::size_t bytes) noexcept {
  if (work_memory_detail::watched(work_memory_detail::t_memory, bytes)) [[unlikely]]
    return work_memory_detail::watchedAllocateHere(bytes);
  return std::malloc(bytes ? bytes : 1);
}
void* countedReallocate(void* block, std::size_t bytes) noexcept;

// Memory a store keeps for the program and hands out again and again (a pool's blocks, a thread's
// scratch buffer), made uncounted: the work is counted for what it holds of it while it holds it,
// so that it costs a drawing alike whether an earlier one made it or not. False: the limit refused.
inline bool countHeldTaken(std::size_t bytes) noexcept {
  return !work_memory_detail::t_memory.counting || work_memory_detail::heldTakenHere(bytes);
}
inline void countHeldGiven(std::size_t bytes) noexcept {
  if (work_memory_detail::t_memory.counting) work_memory_detail::heldGivenHere(bytes);
}
inline void countedFree(void* block) noexcept {
  if (work_memory_detail::t_memory.counting) [[unlikely]]
    return work_memory_detail::countedFreeHere(block);
  std::free(block);
}
