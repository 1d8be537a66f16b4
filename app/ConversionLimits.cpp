#include "app/ConversionLimits.h"

#include <sys/resource.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>

#include "platform/AddressSanitizer.h"
#include "platform/ProcessHeap.h"
#include "platform/ProgramMemory.h"
#include "platform/UncountedMemory.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/errors/OdError.h"

namespace {

#if defined(RASTOVA_ADDRESS_SANITIZER)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

namespace {

// Half of the machine's memory, or 0 when it cannot be read.
std::uint64_t halfOfMachineMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2;
}

}  // namespace

void applyMemoryLimit(int megabytes) {
  if (kSanitized || megabytes < 0) return;
  std::uint64_t bytes = static_cast<std::uint64_t>(megabytes) << 20;
  if (megabytes == 0 && (bytes = halfOfMachineMemory()) == 0) return;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0) return;
  // Never above what the process was given, the limit it runs under as well as the most it may set.
  if (limit.rlim_cur != RLIM_INFINITY && bytes > limit.rlim_cur) bytes = limit.rlim_cur;
  if (limit.rlim_max != RLIM_INFINITY && bytes > limit.rlim_max) bytes = limit.rlim_max;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  setrlimit(RLIMIT_AS, &limit);
}

std::uint64_t addressSpaceInUse() {
  std::FILE* statm = std::fopen("/proc/self/statm", "re");
  if (!statm) return 0;
  unsigned long long pages = 0;
  const bool read = std::fscanf(statm, "%llu", &pages) == 1;
  std::fclose(statm);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return read && pageSize > 0 ? pages * static_cast<std::uint64_t>(pageSize) : 0;
}

namespace {

// The limit is the process's: one drawing at a time sets it (a limit given converts one at a time).
struct LimitState {
  std::mutex lock;
  int depth = 0;
  bool active = false;
  bool heldHeap = false;
  rlimit saved{};
  // The limit set last, kept so that lifting it for uncounted work (UncountedMemory.h) costs no
  // reading of it: that happens on every drawing call.
  rlimit inForce{};
  int uncountedDepth = 0;
  bool uncountedLifted = false;
  // A library opened while the limit is in force (ProgramMemory.h): what the process held before.
  int programDepth = 0;
  bool programLifted = false;
  std::uint64_t programHeld = 0;
  // The address-space limit the process was given (0 none), and whether it, not MemoryLimitMB, was
  // the limit in force for the last drawing: what a drawing that ran out is told.
  std::uint64_t givenLimit = 0;
  bool givenLimitInForce = false;
  // The heap's free blocks while a drawing's limit is in force: its work takes only memory it maps.
  std::optional<FreeHeapTaken> freeHeap;
};
LimitState& limitState() {
  static LimitState state;
  return state;
}

bool setAddressLimit(std::uint64_t bytes, LimitState& state) {
  rlimit limit = state.saved;
  if (state.saved.rlim_max != RLIM_INFINITY && bytes > state.saved.rlim_max) bytes = state.saved.rlim_max;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  if (setrlimit(RLIMIT_AS, &limit) != 0) return false;
  state.inForce = limit;
  return true;
}

// The graphics library's drawing into the picture runs with the process's own limit: it cannot
// take a failed allocation, and the picture is not the drawing's to count.
void liftForUncountedWork() noexcept {
  LimitState& state = limitState();
  const std::lock_guard<std::mutex> guard(state.lock);
  if (state.uncountedDepth++ > 0) return;
  state.uncountedLifted =
      state.active && state.inForce.rlim_cur != state.saved.rlim_cur && setrlimit(RLIMIT_AS, &state.saved) == 0;
}

void restoreAfterUncountedWork() noexcept {
  LimitState& state = limitState();
  const std::lock_guard<std::mutex> guard(state.lock);
  if (state.uncountedDepth == 0 || --state.uncountedDepth > 0) return;
  // A library being opened keeps the limit lifted; its end puts the limit back.
  if (state.uncountedLifted && state.active && state.programDepth == 0) setrlimit(RLIMIT_AS, &state.inForce);
  state.uncountedLifted = false;
}

// A library opened on its first call is the program's, as a linked one is: it opens with the
// process's own limit, and what stays mapped is added to the drawing's.
void liftForProgramMemory() noexcept {
  LimitState& state = limitState();
  const std::lock_guard<std::mutex> guard(state.lock);
  if (state.programDepth++ > 0) return;
  state.programLifted = false;
  if (!state.active) return;
  state.programHeld = addressSpaceInUse();
  state.programLifted = setrlimit(RLIMIT_AS, &state.saved) == 0;
}

void keepProgramMemory() noexcept {
  LimitState& state = limitState();
  const std::lock_guard<std::mutex> guard(state.lock);
  if (state.programDepth == 0 || --state.programDepth > 0) return;
  if (!state.programLifted || !state.active) return;
  state.programLifted = false;
  const std::uint64_t held = addressSpaceInUse();
  const std::uint64_t grown = held > state.programHeld ? held - state.programHeld : 0;
  rlim_t& limit = state.inForce.rlim_cur;
  if (limit != RLIM_INFINITY) {
    const rlim_t most = state.saved.rlim_max;
    limit = most != RLIM_INFINITY && grown > most - std::min(limit, most) ? most : limit + grown;
  }
  // Uncounted work under way puts the limit back at its own end.
  if (state.uncountedDepth == 0) setrlimit(RLIMIT_AS, &state.inForce);
}

}  // namespace

DrawingMemoryLimit::DrawingMemoryLimit(int megabytes) {
  LimitState& state = limitState();
  const std::lock_guard<std::mutex> guard(state.lock);
  if (state.depth++ > 0) return;
  state.givenLimit = 0;
  state.givenLimitInForce = false;
  rlimit given{};
  if (getrlimit(RLIMIT_AS, &given) != 0) return;
  if (given.rlim_cur != RLIM_INFINITY) {
    state.givenLimit = given.rlim_cur;
    state.givenLimitInForce = true;
  }
  if (kSanitized || megabytes < 0) return;
  state.saved = given;
  if (megabytes == 0) {
    const std::uint64_t half = halfOfMachineMemory();
    state.givenLimitInForce = state.givenLimit && (half == 0 || state.givenLimit <= half);
    applyMemoryLimit(0);
    state.active = true;
    return;
  }
  // The heap's free reserve would let the drawing take that much more than it may, and a growth
  // with a reserve on top would fail where the drawing itself fits: the reserve goes back first,
  // so that what the process holds is what it uses, and the heap grows by what is asked.
  holdHeapGrowthToNeed(true);
  state.heldHeap = true;
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  const std::uint64_t held = addressSpaceInUse();
  if (held == 0) return;
  // What earlier drawings freed is no part of this one's work: taken out of use while nothing may
  // be mapped, so that whether the drawing meets its limit does not depend on what came before it.
  if (setAddressLimit(held, state)) state.freeHeap.emplace();
  const std::uint64_t wanted = held + (static_cast<std::uint64_t>(megabytes) << 20);
  state.givenLimitInForce = state.givenLimit && state.givenLimit <= wanted;
  state.active = setAddressLimit(wanted, state);
  if (!state.active) {
    state.freeHeap.reset();
    setrlimit(RLIMIT_AS, &state.saved);
    return;
  }
  installUncountedMemoryHooks(liftForUncountedWork, restoreAfterUncountedWork);
  installProgramMemoryHooks(liftForProgramMemory, keepProgramMemory);
}

DrawingMemoryLimit::~DrawingMemoryLimit() {
  LimitState& state = limitState();
  const std::lock_guard<std::mutex> guard(state.lock);
  if (--state.depth > 0) return;
  installUncountedMemoryHooks(nullptr, nullptr);
  installProgramMemoryHooks(nullptr, nullptr);
  state.freeHeap.reset();
  if (state.heldHeap) holdHeapGrowthToNeed(false);
  state.heldHeap = false;
  if (!state.active) return;
  setrlimit(RLIMIT_AS, &state.saved);
  state.active = false;
}

MemoryLimitLifted::MemoryLimitLifted() {
  LimitState& state = limitState();
  const std::lock_guard<std::mutex> guard(state.lock);
  rlimit current{};
  if (!state.active || getrlimit(RLIMIT_AS, &current) != 0 || current.rlim_cur == RLIM_INFINITY) return;
  m_limit = current.rlim_cur;
  m_held = addressSpaceInUse();
  m_lifted = setrlimit(RLIMIT_AS, &state.saved) == 0;
  if (m_lifted) state.inForce = state.saved;
}

MemoryLimitLifted::~MemoryLimitLifted() {
  if (!m_lifted) return;
  LimitState& state = limitState();
  const std::lock_guard<std::mutex> guard(state.lock);
  if (!state.active) return;
  const std::uint64_t held = addressSpaceInUse();
  const std::uint64_t grown = held > m_held ? held - m_held : 0;
  setAddressLimit(m_limit + grown, state);
}

std::uint64_t listedEntityCount(OdDbDatabase* database) {
  if (!database) return 0;
  std::uint64_t count = 0;
  try {
    OdSmartPtr<OdDbSymbolTable> blocks =
        OdSmartPtr<OdDbSymbolTable>::cast(database->idOfBlockTable().fetchObject(OdDb::kForRead));
    if (blocks.isNull()) return 0;
    for (OdDbSymbolTableIteratorPtr b = blocks->makeIterator(); !b->isDone(); b->advance()) {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(b->currentId().fetchObject(OdDb::kForRead));
      if (block.isNull()) continue;
      for (OdSmartPtr<OdDbObjectIterator> e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) ++count;
    }
  } catch (const OdError&) {
    // A block that does not open lists nothing.
  }
  return count;
}

std::string expansionCutText(std::uint64_t limit) {
  return "the drawing expands into more than " + std::to_string(limit) +
         " nested drawings beyond its own entities (block contents, multi-insert copies, array items); it was "
         "cut and not written";
}

std::string referenceCutText(std::uint64_t limit) {
  return "the drawing expands into more than " + std::to_string(limit) +
         " nested drawings through its references in all (block contents, multi-insert copies, array items; "
         "ReferenceLimit); it was cut and not written";
}

std::string outOfMemoryText(int megabytes) {
  std::uint64_t given = 0;
  {
    LimitState& state = limitState();
    const std::lock_guard<std::mutex> guard(state.lock);
    if (state.givenLimitInForce) given = state.givenLimit;
  }
  return outOfMemoryText(megabytes, given);
}

std::string outOfMemoryText(int megabytes, std::uint64_t givenLimit) {
  // Under a lower limit the process was given, raising MemoryLimitMB would change nothing.
  if (givenLimit)
    return "the drawing needs more memory than the address-space limit of " + std::to_string(givenLimit >> 20) +
           " MB that the process was given; it was not written";
  // Without a limit it is the system that had no more to give.
  if (megabytes < 0) return "the drawing needs more memory than the system could give it; it was not written";
  std::string text = "the drawing needs more memory than the memory limit";
  if (megabytes > 0) {
    text += " of ";
    text += std::to_string(megabytes);
    text += " MB (MemoryLimitMB)";
  } else {
    text += " (MemoryLimitMB 0: half of the machine's memory)";
  }
  text += "; it was not written";
  return text;
}
