#pragma once
// The field every index object has.

#include "database/object/OdDbObjectImpl.h"
#include "runtime/base/OdJulianDateTime.h"

class OdDbIndexImpl : public OdDbObjectImpl {
 public:
  OdJulianDateTime m_lastUpdated;
};
