/*
 * Charges a thread's heap blocks to the MemoryAccount it works for, through the program's operator
 * new and delete and the counted functions. The common road only steps a countdown in the
 * thread-local t_memory; when that runs out, or the block is large, the watched road asks the
 * account. For a limit, took and gave gather sizes in the thread's pending and settle now and then
 * with the account's shared atomic count; for a bound, take looks at the resident memory.
 * CountedMemory switches the thread's account and has to settle pending before it does.
 */
#include "platform/WorkMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/AddressSanitizer.h"

namespace work_memory_detail {

// A thread starts with no account. Constant initialization lets operator new read this before any
// dynamic initializer has run.
[[gnu::tls_model("initial-exec")]] constinit thread_local ThreadMemory t_memory{nullptr, nullptr, nullptr,
                                                                                0,       0,       kUnwatchedCountdown};

}  // namespace work_memory_detail

using work_memory_detail::t_memory;
using work_memory_detail::ThreadMemory;

namespace {

// What a block takes of the heap: its chunk's size, header included. The C library keeps it in
// the word before the block (the low bits are flags); a sanitizer's heap is asked.
std::int64_t blockSize(void* block) noexcept {
#if defined(__GLIBC__) && !defined(RASTOVA_ADDRESS_SANITIZER) && !defined(RASTOVA_THREAD_SANITIZER)
  const auto* header =
      reinterpret_cast<const std::size_t*>(reinterpret_cast<std::uintptr_t>(block) - sizeof(std::size_t));
  // A header word of 0x31 is a chunk of 0x30 = 48 bytes with one flag set.
  return static_cast<std::int64_t>(*header & ~std::size_t(7));
#else
  return static_cast<std::int64_t>(malloc_usable_size(block)) + 8;
#endif
}

// The room over its limit an account gives once it refused: what the work needs to unwind and say
// why.
std::uint64_t unwindingRoom(std::uint64_t limit) noexcept { return limit / 8 + (std::uint64_t(1) << 20); }

// Counts a block made in the thread's reserve, settling it with the account once it passed
// kMemoryReserve; false, counting nothing, when the account refuses.
bool took(ThreadMemory& t, std::int64_t bytes) noexcept {
  // With 16000 pending, a block of 400 makes 16400, over the 16384 of the reserve, so all 16400 go
  // to the account at once. A refusal leaves pending as it was, so the caller frees its block
  // without calling gave. The thread must have a watching account here.
  const std::int64_t next = t.pending + bytes;
  if (next <= kMemoryReserve) {
    t.pending = next;
    return true;
  }
  if (!t.watching->take(next)) return false;
  t.pending = 0;
  return true;
}

// A counting account's block freed.
void gave(ThreadMemory& t, std::int64_t bytes) noexcept {
  // The mirror of took: pending may sink to -16384 before the surplus goes back to the account.
  const std::int64_t next = t.pending - bytes;
  if (next >= -kMemoryReserve) {
    t.pending = next;
    return;
  }
  t.watching->give(-next);
  t.pending = 0;
}

// Uses account, not watching, so that it also settles inside an UncountedMemory scope, where
// watching is null. The blocks exist already, hence hold, which cannot refuse. Without a limited
// account pending is simply dropped.
void flush(ThreadMemory& t) noexcept {
  if (t.exact() && t.pending != 0) t.account->hold(t.pending);
  t.pending = 0;
}

}  // namespace

namespace work_memory_detail {

void* watchedAllocate(ThreadMemory& t, std::size_t bytes) noexcept {
  // A large block, or a countdown that ran out, brings an unwatched thread here.
  if (!t.watching) {
    t.countdown = kUnwatchedCountdown;
    return std::malloc(bytes ? bytes : 1);
  }
  if (!t.counting) {
    // A bounded account due for a look.
    t.countdown = kResidentStep;
    // For a bound, take only looks and records nothing held, so there is nothing to give back if
    // malloc then fails.
    if (!t.watching->take(static_cast<std::int64_t>(bytes))) return nullptr;
    void* block = std::malloc(bytes ? bytes : 1);
    if (!block) t.watching->noteSystemRefusal();
    return block;
  }
  // Made before it is charged, because the charge is the chunk's real size, which is known only
  // afterwards; a refusal frees it again.
  void* block = std::malloc(bytes ? bytes : 1);
  if (!block) {
    t.watching->noteSystemRefusal();
    return nullptr;
  }
  if (took(t, blockSize(block))) return block;
  std::free(block);
  return nullptr;
}

void countedBlockFreed(ThreadMemory& t, void* block) noexcept { gave(t, blockSize(block)); }

[[gnu::noinline]] void* watchedAllocateHere(std::size_t bytes) noexcept { return watchedAllocate(t_memory, bytes); }

// Charges the size asked for, not a chunk's size, so heldGivenHere must be told the same number.
// Both reach the account through watching, which is why their inline callers test counting first.
bool heldTakenHere(std::size_t bytes) noexcept { return took(t_memory, static_cast<std::int64_t>(bytes)); }

void heldGivenHere(std::size_t bytes) noexcept { gave(t_memory, static_cast<std::int64_t>(bytes)); }

[[gnu::noinline]] void countedFreeHere(void* block) noexcept {
  // The size is read from the chunk, so this comes before free; null has no header to read.
  if (block) countedBlockFreed(t_memory, block);
  std::free(block);
}

}  // namespace work_memory_detail

using work_memory_detail::watchedAllocate;

MemoryAccount::MemoryAccount(Kind kind, std::uint64_t bytes) noexcept : m_kind(kind), m_bytes(bytes), m_bound(bytes) {}

bool MemoryAccount::refuse() noexcept {
  m_limitRefused.store(true, std::memory_order_relaxed);
  m_refusals.fetch_add(1, std::memory_order_relaxed);
  std::uint64_t bound = m_bytes;
  // The exchange succeeds only while the bound is still m_bytes, so repeated refusals widen it
  // once, until endRefusal sets it back. A limit of 80 MiB becomes 80 + 10 + 1 = 91 MiB.
  m_bound.compare_exchange_strong(bound, m_bytes + unwindingRoom(m_bytes), std::memory_order_relaxed);
  return false;
}

bool MemoryAccount::take(std::int64_t bytes) noexcept {
  if (m_kind == kResidentBound) {
    // What was made since the last look may not be resident yet.
    const std::uint64_t resident = residentMemory() + static_cast<std::uint64_t>(std::max<std::int64_t>(bytes, 0));
    // A bound of 0 refuses nothing. When the resident size cannot be read it counts as 0, and only
    // the bytes asked for are compared.
    return m_bytes == 0 || resident <= m_bound.load(std::memory_order_relaxed) || refuse();
  }
  if (bytes <= 0) {
    give(-bytes);
    return true;
  }
  std::uint64_t held = m_held.load(std::memory_order_relaxed);
  for (;;) {
    const std::uint64_t wanted = held + static_cast<std::uint64_t>(bytes);
    if (m_bytes != 0 && wanted > m_bound.load(std::memory_order_relaxed)) return refuse();
    // A failed exchange reloads held, so the limit is tested again against what other threads took
    // meanwhile and they cannot pass it together. With a limit of 1000 and 900 held, a take of 200
    // is refused and 900 stays.
    if (m_held.compare_exchange_weak(held, wanted, std::memory_order_relaxed)) return true;
  }
}

void MemoryAccount::hold(std::int64_t bytes) noexcept {
  if (bytes <= 0) {
    give(-bytes);
    return;
  }
  m_held.fetch_add(static_cast<std::uint64_t>(bytes), std::memory_order_relaxed);
}

void MemoryAccount::give(std::int64_t bytes) noexcept {
  if (bytes <= 0) return;
  std::uint64_t held = m_held.load(std::memory_order_relaxed);
  // Capped at what is held, or the unsigned count would wrap: giving 300 back with 100 held leaves
  // 0.
  while (!m_held.compare_exchange_weak(held, held - std::min(held, static_cast<std::uint64_t>(bytes)),
                                       std::memory_order_relaxed)) {
  }
}

// Unlike refuse, this leaves the bound alone.
void MemoryAccount::noteSystemRefusal() noexcept {
  m_systemRefused.store(true, std::memory_order_relaxed);
  m_refusals.fetch_add(1, std::memory_order_relaxed);
}

CountedMemory::CountedMemory(MemoryAccount* account) noexcept
    : m_previous(t_memory.account), m_previousUncounted(t_memory.uncounted) {
  ThreadMemory& t = t_memory;
  // Settles with the account the thread had; after the next line the pending bytes would be
  // charged to the new one.
  flush(t);
  t.account = account;
  t.watching = account;
  // exact reads account, and resetCountdown reads counting and watching, so the assignments keep
  // this order.
  t.counting = t.exact() ? account : nullptr;
  t.resetCountdown();
  // The new account watches even when the scope opens inside an UncountedMemory; the saved count
  // comes back in the destructor.
  t.uncounted = 0;
}

CountedMemory::~CountedMemory() {
  ThreadMemory& t = t_memory;
  // What is still pending belongs to this scope's account, so it is settled before the earlier one
  // returns.
  flush(t);
  t.account = m_previous;
  t.uncounted = m_previousUncounted;
  // If the scope was opened inside an UncountedMemory, the thread goes back to being unwatched,
  // although its account is set.
  t.watching = m_previousUncounted == 0 ? m_previous : nullptr;
  t.counting = t.watching && t.exact() ? t.watching : nullptr;
  t.resetCountdown();
}

MemoryAccount* countingAccount() noexcept { return t_memory.watching; }

MemoryAccount* workAccount() noexcept { return t_memory.account; }

std::uint64_t residentMemory() noexcept {
  std::FILE* statm = std::fopen("/proc/self/statm", "re");
  if (!statm) return 0;
  unsigned long long size = 0, resident = 0;
  // The first two numbers are total and resident size in pages: 25000 resident pages of 4096 bytes
  // are 102400000 bytes.
  const bool read = std::fscanf(statm, "%llu %llu", &size, &resident) == 2;
  std::fclose(statm);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return read && pageSize > 0 ? resident * static_cast<std::uint64_t>(pageSize) : 0;
}

void* countedReallocate(void* block, std::size_t bytes) noexcept {
  ThreadMemory& t = t_memory;
  // Size 0 is raised to 1 because realloc with 0 may free the block, and a null result would then
  // read as a failure.
  if (!t.watching) return std::realloc(block, bytes ? bytes : 1);
  if (!block) return countedAllocate(bytes);
  if (!t.counting) {
    // This test also steps the countdown, so a reallocation counts as a block made towards the
    // next look.
    if (work_memory_detail::watched(t, bytes)) {
      t.countdown = kResidentStep;
      if (!t.watching->take(static_cast<std::int64_t>(bytes))) return nullptr;
    }
    void* moved = std::realloc(block, bytes ? bytes : 1);
    if (!moved) t.watching->noteSystemRefusal();
    return moved;
  }
  // Read now, since the old block may be gone after realloc.
  const std::int64_t before = blockSize(block);
  // A block that grows takes what it may grow by first; one that shrinks gives it back after.
  const std::int64_t wanted = static_cast<std::int64_t>(bytes) + 16;
  // The 16 spare bytes allow for header and rounding. Growing a chunk of 48 to 100 bytes wants 116
  // and takes 68 first.
  const std::int64_t grown = wanted > before ? wanted - before : 0;
  // Refused before realloc runs, so the caller still has its old block, as after a failed realloc.
  if (grown > 0 && !took(t, grown)) return nullptr;
  void* moved = std::realloc(block, bytes ? bytes : 1);
  if (!moved) {
    t.watching->noteSystemRefusal();
    if (grown > 0) gave(t, grown);
    return nullptr;
  }
  // Corrects the advance to the real size: if the new chunk is 112 bytes, 112 - 48 - 68 = -4, so 4
  // are given back and 64 stay charged. A block that shrank has grown 0 and gives back the whole
  // difference.
  const std::int64_t difference = blockSize(moved) - before - grown;
  // The block is already made, so a surplus goes into pending without asking; a later took or
  // flush settles it.
  if (difference >= 0)
    t.pending += difference;
  else
    gave(t, -difference);
  return moved;
}

#if !defined(RASTOVA_ADDRESS_SANITIZER) && !defined(RASTOVA_THREAD_SANITIZER)
// The program's operator new and delete: the C++ containers of the engine's work are the drawing's
// memory too. (The sanitizers' run times keep theirs, which check how each block is given back.)

namespace {

[[gnu::noinline]] void* newBlockHandled(std::size_t bytes);

[[gnu::noinline]] void* newBlockWatched(ThreadMemory& t, std::size_t bytes) {
  // An unwatched thread's large block keeps the ordinary behaviour of new, handler included.
  if (!t.watching) {
    t.countdown = kUnwatchedCountdown;
    return newBlockHandled(bytes);
  }
  // Refused by a limit, or the system had none: no handler makes room for it.
  if (void* block = watchedAllocate(t, bytes)) return block;
  throw std::bad_alloc();
}

// Tries until malloc succeeds, no handler is installed or the handler throws, so a handler that
// neither frees memory nor throws keeps this looping.
[[gnu::noinline]] void* newBlockHandled(std::size_t bytes) {
  for (;;) {
    if (void* block = std::malloc(bytes ? bytes : 1)) return block;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

inline void* newBlock(std::size_t bytes) {
  ThreadMemory& t = t_memory;
  if (work_memory_detail::watched(t, bytes)) return newBlockWatched(t, bytes);
  if (void* block = std::malloc(bytes ? bytes : 1)) return block;
  return newBlockHandled(bytes);
}

inline void deleteBlock(void* block) noexcept { countedFree(block); }

void* newAlignedBlock(std::size_t bytes, std::align_val_t alignment) {
  const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
  // aligned_alloc takes a size that is a multiple of the alignment: 100 bytes aligned to 64 become
  // 128.
  const std::size_t rounded = (bytes + align - 1) / align * align;
  ThreadMemory& t = t_memory;
  if (work_memory_detail::watched(t, rounded)) {
    if (!t.watching) {
      t.countdown = kUnwatchedCountdown;
    } else if (!t.counting) {
      // A bounded account is asked before the block is made; a counting one is charged below, once
      // the chunk's size is known.
      t.countdown = kResidentStep;
      if (!t.watching->take(static_cast<std::int64_t>(rounded))) throw std::bad_alloc();
    }
  }
  void* block = std::aligned_alloc(align, rounded ? rounded : align);
  if (!block) {
    if (t.watching) t.watching->noteSystemRefusal();
    throw std::bad_alloc();
  }
  // Tested outside the watched branch so that a counting account is charged for the block in any
  // case; deleteBlock will give the same size back.
  if (t.counting && !took(t, blockSize(block))) {
    std::free(block);
    throw std::bad_alloc();
  }
  return block;
}

void* newAlignedBlock(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return newAlignedBlock(bytes, alignment);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t bytes) { return newBlock(bytes); }
void* operator new[](std::size_t bytes) { return newBlock(bytes); }
// The nothrow forms report failure as null and call no new-handler.
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return countedAllocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return countedAllocate(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alignment) { return newAlignedBlock(bytes, alignment); }
void* operator new[](std::size_t bytes, std::align_val_t alignment) { return newAlignedBlock(bytes, alignment); }
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t& nothrow) noexcept {
  return newAlignedBlock(bytes, alignment, nothrow);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t& nothrow) noexcept {
  return newAlignedBlock(bytes, alignment, nothrow);
}
// Every form of delete ends in countedFree: blocks of aligned_alloc are freed by free too, and the
// size passed is not needed because the chunk's own size is what was charged.
void operator delete(void* block) noexcept { deleteBlock(block); }
void operator delete[](void* block) noexcept { deleteBlock(block); }
void operator delete(void* block, std::size_t) noexcept { deleteBlock(block); }
void operator delete[](void* block, std::size_t) noexcept { deleteBlock(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { deleteBlock(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { deleteBlock(block); }
void operator delete(void* block, std::align_val_t) noexcept { deleteBlock(block); }
void operator delete[](void* block, std::align_val_t) noexcept { deleteBlock(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { deleteBlock(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { deleteBlock(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { deleteBlock(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { deleteBlock(block); }
#endif
