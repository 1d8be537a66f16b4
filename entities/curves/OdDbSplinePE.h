#pragma once
// What a module attached to the spline class answers in place of the spline's own parameter of a
// point and area. Nothing in the converter attaches one.

#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClass.h"

class OdDbSpline;
struct OdGePoint3d;

class OdDbSplinePE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbSplinePE);

  // Both answer 3 here.
  virtual OdResult paramForPoint(const OdDbSpline* spline, const OdGePoint3d& point, double& param) const;
  virtual OdResult fetchArea(const OdDbSpline* spline, double& area) const;
};

using OdDbSplinePEPtr = OdSmartPtr<OdDbSplinePE>;
