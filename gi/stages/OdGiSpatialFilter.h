#pragma once
// The spatial filter (class "OdGiSpatialFilter"): sorts primitives by where their box lies against
// an xy rectangle and optional z limits. Inside goes to the main output (outputSide), across the
// boundary to the crossing output, outside to the outside output. It never cuts geometry.

#include "gi/conveyor/OdGiConveyorNode.h"
#include "runtime/containers/OdArray.h"

class OdGiConveyorContext;
class OdGiDeviation;
struct OdGeFlatPoint;

class OdGiSpatialFilter : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSpatialFilter);

  virtual OdGiConveyorOutput& crossingOutput() = 0;
  virtual OdGiConveyorOutput& outsideOutput() = 0;
  // An empty filter (no valid rectangle, both z switches off) hands everything to the outside
  // output without looking at it.
  virtual void assignFilter(const OdGeFlatPoint& minimum, const OdGeFlatPoint& maximum, bool lowerOn, double lowerZ,
                            bool upperOn, double upperZ) = 0;
  virtual void filter(OdGeFlatPoint& minimum, OdGeFlatPoint& maximum, bool& lowerOn, double& lowerZ, bool& upperOn,
                      double& upperZ) const = 0;
  // Whether the bound context's draw option bits share a bit with the mask.
  virtual bool simplifiesFor(OdUInt32 mask) const = 0;
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
  virtual void attachDeviation(const OdGiDeviation* deviation) = 0;
  virtual void assignDeviationValues(const OdArray<double>& values) = 0;
};

using OdGiSpatialFilterPtr = OdSmartPtr<OdGiSpatialFilter>;
