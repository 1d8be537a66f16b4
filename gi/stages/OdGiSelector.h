#pragma once
// Two stages that answer, by drawing a drawable, whether it meets a box. The rectangle
// intersection detector (class "OdGiRectIntersDetector") tests what it receives against an x-y
// rectangle between optional depth limits and signals contact to its destination; the selector
// (class "OdGiSelector") reports every drawable that draws anything into it, once. They are meant
// to be chained: detector, then selector.

#include "geometry/flat/OdGeFlatPoint.h"
#include "gi/conveyor/OdGiConveyorNode.h"
#include "runtime/containers/OdArray.h"

class OdGiConveyorContext;
class OdGiDeviation;
class SelectionReactor;

class OdGiSelector : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSelector);

  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
  virtual void assignSelectionReactor(SelectionReactor* reactor) = 0;
};

using OdGiSelectorPtr = OdSmartPtr<OdGiSelector>;

// The box as the detector keeps it: minimum then maximum corner in x and y.
struct OdGiFlatBox {
  OdGeFlatPoint minimum;
  OdGeFlatPoint maximum;
};

class OdGiRectIntersDetector : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiRectIntersDetector);

  // OdError_InvalidIndex with fewer than two corners.
  virtual void setBoxFromPoints(const OdArray<OdGeFlatPoint>& corners, bool frontOn, double front, bool backOn,
                                double back) = 0;
  virtual void setBox(const OdGiFlatBox& box, bool frontOn, double front, bool backOn, double back) = 0;
  // OdError_InvalidIndex when the array cannot take the two corners.
  virtual void box(OdArray<OdGeFlatPoint>& corners, bool& frontOn, double& front, bool& backOn, double& back) const = 0;
  virtual void attachDeviation(const OdGiDeviation* deviation) = 0;
  virtual void assignDeviationValues(const OdArray<double>& values) = 0;
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
};

using OdGiRectIntersDetectorPtr = OdSmartPtr<OdGiRectIntersDetector>;
