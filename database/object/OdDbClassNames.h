#pragma once
// Class tests by registered name, for classes that another library defines or that are not
// built yet.

#include <cstddef>

#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

// The class's name equals the text: compared in place when the descriptor keeps its text.
inline bool classNameIs(const OdRxClass* cls, const OdChar* name) {
  if (const OdChar* own = cls->classNameText()) {
    while (*own && *own == *name) {
      ++own;
      ++name;
    }
    return *own == *name;
  }
  return cls->className() == name;
}

// True when the object's class is exactly the named one.
inline bool isOfClassNamed(const OdRxObject* object, const OdChar* name) {
  const OdRxClass* cls = object ? object->classDescriptor() : nullptr;
  return cls && classNameIs(cls, name);
}

// True when the class is the named one or derives from it.
// Compared with the text itself: no string is made per call (loaders check every new entity).
inline bool classDerivesFromNamed(const OdRxClass* cls, const OdChar* name) {
  for (int depth = 0; cls && depth < 64; ++depth, cls = cls->parentClass())
    if (classNameIs(cls, name)) return true;
  return false;
}

// True when the class, or a parent of it below `stop` (null: up to the root), has one of the names.
// Each class of the chain makes its name once, however many names are asked.
template <std::size_t N>
bool classDerivesFromAnyNamed(const OdRxClass* cls, const OdChar* const (&names)[N], const OdRxClass* stop = nullptr) {
  for (int depth = 0; cls && cls != stop && depth < 64; ++depth, cls = cls->parentClass()) {
    if (cls->classNameText()) {
      for (const OdChar* name : names)
        if (classNameIs(cls, name)) return true;
      continue;
    }
    const OdString own = cls->className();
    for (const OdChar* name : names)
      if (own == name) return true;
  }
  return false;
}

inline bool derivesFromClassNamed(const OdRxObject* object, const OdChar* name) {
  return object && classDerivesFromNamed(object->classDescriptor(), name);
}
