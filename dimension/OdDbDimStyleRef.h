#pragma once
// The dimension style reference that dimensions, leaders and tolerances add to their entity data.

#include "database/object/OdDbObjectId.h"

template <class Base>
class DimStyleRef : public Base {
 public:
  OdDbObjectId m_dimStyleId;
};
