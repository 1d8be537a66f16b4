#pragma once
// Counts read from files become list sizes only after a check: never negative, never more items
// than the rest of the stream could hold, and never a reservation larger than a small cap (the
// lists grow as the items are actually read).

#include "runtime/base/OdTypes.h"

class OdDbDwgFiler;

namespace entfile {

// Largest number of items reserved ahead of reading them.
constexpr OdUInt32 kReserveCap = 4096;

// A count of items of at least minBitsPerItem bits each: OdError 83 "Object improperly read" for a
// negative count or one the rest of a DWG bit stream cannot hold.
OdUInt32 readDwgItemCount(OdDbDwgFiler* filer, OdUInt64 minBitsPerItem);
// The same check for a count read already.
OdUInt32 checkDwgItemCount(OdDbDwgFiler* filer, OdInt64 count, OdUInt64 minBitsPerItem);
inline OdUInt32 cappedReserve(OdUInt64 count) { return count < kReserveCap ? static_cast<OdUInt32>(count) : kReserveCap; }

}  // namespace entfile
