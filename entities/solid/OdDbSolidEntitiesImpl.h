#pragma once
// The implementations of the 3D solid, region and body.

#include "database/object/OdDbObjectId.h"
#include "entities/solid/OdDbSolidModelImpl.h"

class OdDb3dSolidImpl : public OdDbSolidModelImpl {
 public:
  // A change of the model drops the history reference too.
  void invalidateCaches() override {
    OdDbSolidModelImpl::invalidateCaches();
    m_historyId = OdDbObjectId();
  }
  OdDbObjectId m_historyId;
};

class OdDbRegionImpl : public OdDbSolidModelImpl {};

class OdDbBodyImpl : public OdDbSolidModelImpl {};
