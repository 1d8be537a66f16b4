/*
 * Walks two fixed records and then a table's items, in either direction, as a small state machine
 * over the item walk of the base class. Call restart before walking in a direction, since a walk
 * that has run out does not turn round.
 */
#include "database/nongraphical/OdDbFixedPairIteratorImpl.h"

#include "runtime/errors/OdError.h"

void OdDbFixedPairIteratorImpl::restart(bool atBeginning, bool skipErased) {
  if (atBeginning) {
    m_state = kAtFirst;
    restartItems(true, skipErased);
    return;
  }
  m_state = kInItems;
  restartItems(false, skipErased);
  // With no items a backward walk goes on with the two fixed records instead of ending at once.
  if (itemsDone()) m_state = kAtSecond;
}

bool OdDbFixedPairIteratorImpl::isDone() const {
  return m_state == kBeforeFirst || (m_state == kInItems && itemsDone());
}

OdDbObjectId OdDbFixedPairIteratorImpl::currentId() const {
  switch (m_state) {
    case kAtFirst: return firstFixedId();
    case kAtSecond: return secondFixedId();
    case kInItems: return currentItemId();
    default: throw OdError_InvalidIndex();
  }
}

void OdDbFixedPairIteratorImpl::advance(bool forward, bool skipErased) {
  if (forward) {
    switch (m_state) {
      case kAtFirst: m_state = kAtSecond; break;
      case kAtSecond:
        // The item walk is started only here, so the erased setting of this call applies.
        m_state = kInItems;
        restartItems(true, skipErased);
        break;
      case kInItems: stepItems(true, skipErased); break;
      default: break;
    }
    return;
  }
  switch (m_state) {
    case kInItems:
      stepItems(false, skipErased);
      // Backward over items A and B the order is B, A, second fixed, first fixed, done.
      if (itemsDone()) m_state = kAtSecond;
      break;
    case kAtSecond: m_state = kAtFirst; break;
    case kAtFirst: m_state = kBeforeFirst; break;
    default: break;
  }
}
