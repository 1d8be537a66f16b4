#pragma once
// Counts, lengths and sizes read from files become list sizes, reads or seeks only after a check:
// never negative, never above the bound of their kind, never more items than the rest of a DWG bit
// stream could hold, and never a reservation larger than a small cap (the lists grow as the items
// are actually read). Whatever the file, a value that fails answers OdError 83 "Object improperly
// read".

#include "runtime/base/OdTypes.h"

class OdDbDwgFiler;

namespace filed {

// Largest number of items reserved ahead of reading them.
constexpr OdUInt32 kReserveCap = 4096;
// The bound of a count that has none of its own kind.
constexpr OdInt64 kAnyCount = 0x7FFFFFFF;

// OdError 83 (OdError_DwgObjectImproperlyRead), for every count the file cannot hold.
[[noreturn]] void throwDamaged();

// The bits that remain in a DWG bit stream; unbounded for other filers, whose reads fail at their end.
OdUInt64 dwgBitsLeft(OdDbDwgFiler* filer);

// True for 0 to limit items of at least minBitsPerItem bits each (0: no size of their own in the
// stream) that the rest of the filer's stream can hold; without a filer only the bound counts.
bool countFits(OdDbDwgFiler* filer, OdInt64 count, OdUInt64 minBitsPerItem, OdInt64 limit = kAnyCount);
inline bool countFits(OdInt64 count, OdInt64 limit = kAnyCount) { return countFits(nullptr, count, 0, limit); }

// The count when it fits, else OdError 83.
OdUInt32 checkDwgItemCount(OdDbDwgFiler* filer, OdInt64 count, OdUInt64 minBitsPerItem, OdInt64 limit = kAnyCount);
inline OdUInt32 checkItemCount(OdInt64 count, OdInt64 limit = kAnyCount) {
  return checkDwgItemCount(nullptr, count, 0, limit);
}
// A 32-bit count read from the filer, checked.
OdUInt32 readDwgItemCount(OdDbDwgFiler* filer, OdUInt64 minBitsPerItem, OdInt64 limit = kAnyCount);

inline OdUInt32 cappedReserve(OdUInt64 count) {
  return count < kReserveCap ? static_cast<OdUInt32>(count) : kReserveCap;
}

}  // namespace filed
