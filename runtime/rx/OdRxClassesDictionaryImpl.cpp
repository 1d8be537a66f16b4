/*
 * Removal empties a class's slot and leaves the gap open, so the remaining classes keep their
 * numbers; the range check and the base removal share one hold of the nesting lock, so no other
 * thread comes between them.
 */
#include "runtime/rx/OdRxClassesDictionaryImpl.h"

#include "runtime/errors/OdError.h"

OdRxClassesDictionaryImpl::OdRxClassesDictionaryImpl() : OdRxDictionaryImpl(kCaseSensitive, kAlwaysLocked) {
  keepIndexesOnRemoval();
}

OdRxObjectPtr OdRxClassesDictionaryImpl::removeAtIndex(OdUInt32 index) {
  enterLock();
  try {
    if (index >= itemCount()) throw OdError_InvalidIndex();
    OdRxObjectPtr removed = OdRxDictionaryImpl::removeAtIndex(index);
    leaveLock();
    return removed;
  } catch (...) {
    leaveLock();
    throw;
  }
}

OdInt32 OdRxClassesDictionaryImpl::dwgClassNumber(const OdString& className) const {
  const OdInt32 index = indexOfKey(className);
  return index < 0 ? -1 : static_cast<OdInt32>(kFirstDwgClassNumber) + index;
}
