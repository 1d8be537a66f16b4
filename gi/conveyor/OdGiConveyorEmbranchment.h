#pragma once
// The embranchment (class "OdGiConveyorEmbranchment"): one input, two outputs. Every primitive is
// handed to the first receiver and then, unchanged, to the second. With only one output connected
// it is a plain pass-through to that output.

#include "gi/conveyor/OdGiConveyorNode.h"
#include "runtime/containers/OdArray.h"

class OdGiConveyorContext;
class OdGiDeviation;

class OdGiConveyorEmbranchment : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiConveyorEmbranchment);

  // Virtual operations in their fixed order.
  virtual OdGiConveyorOutput& secondOutput() = 0;
  // A context is bound and its draw option bits share a bit with the mask.
  virtual bool simplifiesFor(OdUInt32 mask) const = 0;
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
  virtual void attachDeviation(const OdGiDeviation* deviation) = 0;
  // Per-kind values; drops an attached deviation.
  virtual void assignDeviationValues(const OdArray<double>& values) = 0;
  virtual void storeDestination(OdGiConveyorGeometry& destination) = 0;
};

using OdGiConveyorEmbranchmentPtr = OdSmartPtr<OdGiConveyorEmbranchment>;
