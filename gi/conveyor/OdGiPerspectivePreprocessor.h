#pragma once
// The perspective preprocessor (class "OdGiPerspectivePreprocessor"): in front of a perspective
// projection it breaks every curved primitive into straight segments, which a projection keeps
// straight; while disabled it is bypassed.

#include "gi/conveyor/OdGiConveyorNode.h"
#include "runtime/containers/OdArray.h"

class OdGiDeviation;
class OdGiConveyorContext;

class OdGiPerspectivePreprocessor : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiPerspectivePreprocessor);

  virtual void attachDeviation(const OdGiDeviation* deviation) = 0;
  // Per-kind values; drops an attached deviation.
  virtual void assignDeviationValues(const OdArray<double>& values) = 0;
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
  // Re-points every source: at the stage's receiver when enabled, else at the destination.
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isEnabled() const = 0;
  virtual void storeDestination(OdGiConveyorGeometry& destination) = 0;
};

using OdGiPerspectivePreprocessorPtr = OdSmartPtr<OdGiPerspectivePreprocessor>;
