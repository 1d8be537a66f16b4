// Out-of-line pieces of the generic dictionary.

#include "runtime/rx/OdBaseDictionaryImpl.h"

#include <algorithm>

#include "runtime/errors/OdError.h"

void odBaseDictionarySortIndexes(OdUInt32* first, OdUInt32* last, OdBaseDictionaryIndexLess less, const void* context) {
  // Stable, so keys that compare equal keep their order.
  std::stable_sort(first, last, [less, context](OdUInt32 a, OdUInt32 b) { return less(context, a, b); });
}

void odBaseDictionaryThrowInvalidIndex() { throw OdError_InvalidIndex(); }
