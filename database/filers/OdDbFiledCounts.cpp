#include "database/filers/OdDbFiledCounts.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDwgStream.h"
#include "database/filers/OdError_DwgObjectImproperlyRead.h"

namespace filed {

void throwDamaged() { throw OdError_DwgObjectImproperlyRead(); }

OdUInt64 dwgBitsLeft(OdDbDwgFiler* filer) {
  const OdDwgStream* stream = dynamic_cast<const OdDwgStream*>(filer);
  return stream ? stream->bitsLeft() : ~OdUInt64(0);
}

bool countFits(OdDbDwgFiler* filer, OdInt64 count, OdUInt64 minBitsPerItem, OdInt64 limit) {
  if (count < 0 || count > limit || count > kAnyCount) return false;
  return !filer || !minBitsPerItem || static_cast<OdUInt64>(count) <= dwgBitsLeft(filer) / minBitsPerItem;
}

OdUInt32 checkDwgItemCount(OdDbDwgFiler* filer, OdInt64 count, OdUInt64 minBitsPerItem, OdInt64 limit) {
  if (!countFits(filer, count, minBitsPerItem, limit)) throwDamaged();
  return static_cast<OdUInt32>(count);
}

OdUInt32 readDwgItemCount(OdDbDwgFiler* filer, OdUInt64 minBitsPerItem, OdInt64 limit) {
  return checkDwgItemCount(filer, filer->readInt32(), minBitsPerItem, limit);
}

}  // namespace filed
