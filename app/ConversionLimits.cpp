#include "app/ConversionLimits.h"

#include <sys/resource.h>
#include <unistd.h>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/errors/OdError.h"

namespace {

// Half of the machine's memory, or 0 when it cannot be read.
std::uint64_t halfOfMachineMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2;
}

// What ended this thread's last drawing for memory, read by its failure text.
struct MemoryOutcome {
  bool limitRefused = false;
  bool systemRefused = false;
};
thread_local MemoryOutcome t_lastOutcome;
// The account of the drawing this thread converts now, and the blocks it was refused while
// pictures drew that failed for them.
thread_local MemoryAccount* t_drawingAccount = nullptr;
thread_local std::uint64_t t_refusalsOfFailedPictures = 0;

MemoryOutcome outcomeOf(const MemoryAccount& account) {
  return MemoryOutcome{account.refusedByLimit(), account.refusedBySystem()};
}

// The address-space limit the process was given, in bytes (0: none).
std::uint64_t givenAddressLimit() {
  rlimit given{};
  if (getrlimit(RLIMIT_AS, &given) != 0 || given.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<std::uint64_t>(given.rlim_cur);
}

}  // namespace

DrawingMemoryLimit::DrawingMemoryLimit(int megabytes) : m_outer(t_drawingAccount) {
  t_lastOutcome = MemoryOutcome();
  // A drawing converted within another's work (a package's page) counts into the outer one's.
  if (megabytes < 0 || t_drawingAccount) return;
  // 0: the drawings in flight together, with all the process holds besides.
  if (megabytes > 0)
    m_account.emplace(MemoryAccount::kLimit, static_cast<std::uint64_t>(megabytes) << 20);
  else
    m_account.emplace(MemoryAccount::kResidentBound, halfOfMachineMemory());
  m_counted.emplace(&*m_account);
  t_drawingAccount = &*m_account;
  t_refusalsOfFailedPictures = 0;
}

DrawingMemoryLimit::~DrawingMemoryLimit() {
  if (!m_account) return;
  m_counted.reset();
  t_lastOutcome = outcomeOf(*m_account);
  t_drawingAccount = static_cast<MemoryAccount*>(const_cast<void*>(m_outer));
}

PictureMemory::PictureMemory() {
  if (!t_drawingAccount) return;
  m_before = t_drawingAccount->refusals();
  if (m_before > t_refusalsOfFailedPictures) throw OdError(eOutOfMemory);
}

PictureMemory::~PictureMemory() {
  if (!t_drawingAccount) return;
  const std::uint64_t after = t_drawingAccount->refusals();
  if (after == m_before) return;
  t_refusalsOfFailedPictures += after - m_before;
  t_drawingAccount->endRefusal();
}

bool PictureMemory::lostHere() const noexcept { return t_drawingAccount && t_drawingAccount->refusals() != m_before; }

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

std::string givenAddressLimitText() {
  const std::uint64_t given = givenAddressLimit();
  return given ? "the address-space limit of " + std::to_string(given >> 20) + " MB that the process was given"
               : std::string();
}

std::string outOfMemoryText(int megabytes) {
  const MemoryOutcome outcome = t_drawingAccount ? outcomeOf(*t_drawingAccount) : t_lastOutcome;
  // Refused by its limit: raising MemoryLimitMB helps. Otherwise the system had no more to give,
  // under the limit the process was given when it has one.
  if (outcome.limitRefused) return outOfMemoryText(megabytes, 0);
  if (const std::uint64_t given = givenAddressLimit()) return outOfMemoryText(megabytes, given);
  return outOfMemoryText(-1, 0);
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
