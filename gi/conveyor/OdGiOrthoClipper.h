#pragma once
// The ortho clipper (class "OdGiOrthoClipper"): keeps what lies inside a prism made of a closed xy
// outline between an optional lower and upper plane. It clips nothing itself: a spatial filter
// passes whole primitives that lie inside and hands those that cross on to the exact prism
// intersector. Without outline and planes it is bypassed.

#include "geometry/math/OdGeArrays.h"
#include "gi/conveyor/OdGiConveyorNode.h"
#include "runtime/containers/OdArray.h"

class OdGiConveyorContext;
class OdGiDeviation;

class OdGiOrthoClipper : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiOrthoClipper);

  // Virtual operations in their fixed order.
  virtual void setBoundaryArray(const OdGeFlatPointArray& points, bool lowerOn, double lower, bool upperOn,
                                double upper) = 0;
  virtual void setBoundary(OdUInt32 count, const OdGeFlatPoint* points, bool lowerOn, double lower, bool upperOn,
                           double upper) = 0;
  // A switch reads true when its plane is on (its height is not the largest double).
  virtual void boundary(OdGeFlatPointArray& points, bool& lowerOn, double& lower, bool& upperOn,
                        double& upper) const = 0;
  virtual void attachDeviation(const OdGiDeviation* deviation) = 0;
  virtual void assignDeviationValues(const OdArray<double>& values) = 0;
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
  virtual void storeDestination(OdGiConveyorGeometry& destination) = 0;
};

using OdGiOrthoClipperPtr = OdSmartPtr<OdGiOrthoClipper>;
