#pragma once
// The largest distance allowed between a curve and its tessellation.

#include "runtime/base/OdTypes.h"

struct OdGePoint3d;

// Deviation kinds: 0 circles and circular arcs, 1 elliptical arcs, NURBS curves and other curved
// spans; the views compute values for all five kinds.
enum OdGiDeviationKind : OdUInt32 {
  kGiDeviationCircle = 0,
  kGiDeviationCurve = 1,
  kGiDeviationKind2 = 2,
  kGiDeviationKind3 = 3,
  kGiDeviationKind4 = 4,
  kGiDeviationKindCount = 5
};

class OdGiDeviation {
 public:
  virtual ~OdGiDeviation() = default;
  virtual double toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const = 0;
};

// The base of the model and eye deviations: a source to ask (null: use the own values), one value
// per kind, and the object that owns it.
class OdGiDeviationImpl : public OdGiDeviation {
 public:
  const OdGiDeviation* m_source = nullptr;
  double m_values[kGiDeviationKindCount] = {0.0, 0.0, 0.0, 0.0, 0.0};
  const void* m_owner = nullptr;
};
