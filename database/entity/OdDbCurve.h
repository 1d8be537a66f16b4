#pragma once
// Root of the curve entities. Only its run-time members so far: the curve operations come with
// the curve classes.

#include "database/entity/OdDbEntity.h"

class OdDbCurve : public OdDbEntity {
 public:
  // Registered as the abstract root "AcDbCurve" (rxInit: OdError 312 when already registered;
  // rxUninit: 254 when not).
  ODRX_DECLARE_MEMBERS(OdDbCurve);

  explicit OdDbCurve(OdDbObjectImpl* impl);
};

using OdDbCurvePtr = OdSmartPtr<OdDbCurve>;
