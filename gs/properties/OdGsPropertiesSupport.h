#pragma once
// Making the objects of registered classes, for the property objects' sources only.

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace gsprops {

template <class T>
OdRxObjectPtr construct() {
  return OdRxObjectPtr(OdRxObjectImpl<T>::createObject());
}

// OdError 254 when the class is not registered, OdError_NotThatKindOfClass for another kind.
template <class T>
OdSmartPtr<T> createThrough(const OdRxClass* c) {
  if (!c) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = c->createInstance();
  return OdSmartPtr<T>(made);
}

}  // namespace gsprops
