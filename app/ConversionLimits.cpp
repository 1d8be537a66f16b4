#include "app/ConversionLimits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <limits>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/errors/OdError.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

void applyMemoryLimit(int megabytes) {
  if (kSanitized || megabytes < 0) return;
  std::uint64_t bytes = static_cast<std::uint64_t>(megabytes) << 20;
  if (megabytes == 0) {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return;
    bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2;
  }
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0) return;
  // Never above what the process was given.
  if (limit.rlim_max != RLIM_INFINITY && bytes > limit.rlim_max) bytes = limit.rlim_max;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  setrlimit(RLIMIT_AS, &limit);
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

std::uint64_t passExpansionBudget(int limit, std::uint64_t listedEntities) {
  const std::uint64_t own = limit > 0 ? static_cast<std::uint64_t>(limit) : 0;
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  return listedEntities > most - own ? most : own + listedEntities;
}

std::string expansionCutText(std::uint64_t limit) {
  return "the drawing expands into more than " + std::to_string(limit) +
         " nested drawings beyond its own entities (block contents, multi-insert copies, array items); it was "
         "cut and not written";
}

std::string outOfMemoryText(int megabytes) {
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
