#pragma once
// The implementations of the 3D solid, region and body.

#include "database/object/OdDbObjectId.h"
#include "solid/OdDbSolidModelImpl.h"

class OdDb3dSolidImpl : public OdDbSolidModelImpl {
 public:
  // A change of the model drops the history reference too.
  void invalidateCaches() override {
    OdDbSolidModelImpl::invalidateCaches();
    m_historyId = OdDbObjectId();
  }
  // Older versions: the history reference goes when they cannot keep the history object, and is
  // parked in the round-trip xrecord for R2004 and older while SAVEROUNDTRIP is on; loading takes
  // it back from there and drops the xrecord.
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // The solid's own operations of the modeler, passed through (queries, then changes).
  OdResult solidQueryA(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d) {
    return forwardQuery([&](OdModelerGeometry& model) { return model.solidQueryA(a, b, c, d); });
  }
  OdResult solidQueryB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d, OdModelerArg e, OdModelerArg f,
                       OdModelerArg g, OdModelerArg h) {
    return forwardQuery([&](OdModelerGeometry& model) { return model.solidQueryB(a, b, c, d, e, f, g, h); });
  }
  OdResult solidQueryC(OdModelerArg a, OdModelerArg b) {
    return forwardQuery([&](OdModelerGeometry& model) { return model.solidQueryC(a, b); });
  }
  OdResult solidOperationA(OdModelerArg a, OdModelerArg b, OdModelerArg c) {
    return forwardChange([&](OdModelerGeometry& model) { return model.solidOperationA(a, b, c); });
  }
  OdResult solidOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c) {
    return forwardChange([&](OdModelerGeometry& model) { return model.solidOperationB(a, b, c); });
  }
  OdResult solidOperationC() {
    return forwardChange([&](OdModelerGeometry& model) { return model.solidOperationC(); });
  }
  OdResult solidOperationD(double real) {
    return forwardChange([&](OdModelerGeometry& model) { return model.solidOperationD(real); });
  }
  OdResult solidOperationE(OdModelerArg a) {
    return forwardChange([&](OdModelerGeometry& model) { return model.solidOperationE(a); });
  }
  OdResult solidOperationF(double first, OdModelerArg a, double second, double third) {
    return forwardChange([&](OdModelerGeometry& model) { return model.solidOperationF(first, a, second, third); });
  }

  OdDbObjectId m_historyId;
  // The history an older save left out of its file; the link comes back once the file is written.
  OdDbObjectId m_historyLeftOut;
};

class OdDbRegionImpl : public OdDbSolidModelImpl {
 public:
  // The region's queries of the modeler.
  OdResult regionQueryA(OdModelerArg a) {
    return forwardQuery([&](OdModelerGeometry& model) { return model.regionQueryA(a); });
  }
  OdResult regionQueryB(OdModelerArg a) {
    return forwardQuery([&](OdModelerGeometry& model) { return model.regionQueryB(a); });
  }
  OdResult regionQueryC(OdModelerArg a) {
    return forwardQuery([&](OdModelerGeometry& model) { return model.regionQueryC(a); });
  }
};

class OdDbBodyImpl : public OdDbSolidModelImpl {};
