#pragma once
// The conveyor stage that cuts every primitive against an orthogonal prism: a closed outline in the
// XY plane of the stage's coordinates, swept along Z, optionally capped by a lower and an upper Z
// limit. Viewports with a clip boundary and clipped block references reach the device through it;
// the stages ahead of it bring the geometry into clip coordinates. Created through the class
// "OdGiOrthoPrismIntersector". Without boundary and limits it is bypassed: its sources point
// straight at its destination.

#include "geometry/math/OdGeArrays.h"
#include "gi/conveyor/OdGiConveyorNode.h"
#include "runtime/containers/OdArray.h"

class OdGiConveyorContext;
class OdGiDeviation;

class OdGiOrthoPrismIntersector : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiOrthoPrismIntersector);

  // Virtual operations in their fixed order.
  // Two points are opposite corners of a rectangle; a switched-off limit is stored as -/+DBL_MAX.
  // OdError 5 for a boundary of one point (the prism in force stays).
  virtual void assignPrism(const OdGeFlatPointArray& points, bool clipLower, double lower, bool clipUpper,
                           double upper) = 0;
  virtual void assignPrismFromPoints(OdUInt32 count, const OdGeFlatPoint* points, bool clipLower, double lower,
                                     bool clipUpper, double upper) = 0;
  virtual void fetchPrism(OdGeFlatPointArray& points, bool& clipLower, double& lower, bool& clipUpper,
                          double& upper) const = 0;
  virtual void attachDeviation(const OdGiDeviation* deviation) = 0;
  virtual void assignDeviationValues(const OdArray<double>& values) = 0;
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
  virtual void replaceDestination(OdGiConveyorGeometry& destination) = 0;
};

using OdGiOrthoPrismIntersectorPtr = OdSmartPtr<OdGiOrthoPrismIntersector>;

// The registration of "OdGiOrthoPrismIntersector": 312 when it exists / 254 when it does not.
void registerOdGiOrthoPrismIntersector();
void unregisterOdGiOrthoPrismIntersector();
