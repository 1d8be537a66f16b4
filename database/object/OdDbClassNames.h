#pragma once
// Class tests by registered name, for classes that another library defines or that are not
// built yet.

#include "runtime/OdRxClass.h"
#include "runtime/OdString.h"

// True when the object's class is exactly the named one.
inline bool isOfClassNamed(const OdRxObject* object, const OdChar* name) {
  const OdRxClass* cls = object ? object->classDescriptor() : nullptr;
  return cls && cls->className() == OdString(name);
}

// True when the class is the named one or derives from it.
// Compared with the text itself: no string is made per call (loaders check every new entity).
inline bool classDerivesFromNamed(const OdRxClass* cls, const OdChar* name) {
  for (int depth = 0; cls && depth < 64; ++depth, cls = cls->parentClass())
    if (cls->className() == name) return true;
  return false;
}

inline bool derivesFromClassNamed(const OdRxObject* object, const OdChar* name) {
  return object && classDerivesFromNamed(object->classDescriptor(), name);
}
