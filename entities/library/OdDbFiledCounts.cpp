/*
 * Turns a count read from a file into an unsigned one, or throws before a caller can size anything
 * by it.
 */
#include "entities/library/OdDbFiledCounts.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDwgStream.h"
#include "runtime/errors/OdError.h"

namespace entfile {

OdUInt32 checkDwgItemCount(OdDbDwgFiler* filer, OdInt64 count, OdUInt64 minBitsPerItem) {
  if (count < 0 || count > 0x7FFFFFFF) throw OdError(eObjectImproperlyRead);
  if (const OdDwgStream* stream = dynamic_cast<const OdDwgStream*>(filer)) {
    const OdUInt64 bits = stream->bitsLeft();
    // Dividing avoids the overflow a product could have: with 100 bits left and 8 per item the
    // limit is 12, so 13 throws.
    if (minBitsPerItem && static_cast<OdUInt64>(count) > bits / minBitsPerItem) throw OdError(eObjectImproperlyRead);
  }
  return static_cast<OdUInt32>(count);
}

OdUInt32 readDwgItemCount(OdDbDwgFiler* filer, OdUInt64 minBitsPerItem) {
  return checkDwgItemCount(filer, filer->readInt32(), minBitsPerItem);
}

}  // namespace entfile
