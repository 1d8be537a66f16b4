#pragma once
// The extents accumulator (class "OdGiExtAccum"): a stage that draws nothing and grows one box by
// the exact or conservative extents of every primitive it receives, in the coordinates in which
// the primitive arrives.

#include "gi/conveyor/OdGiConveyorNode.h"
#include "runtime/containers/OdArray.h"

class OdGeExtents3d;
class OdGiConveyorContext;
class OdGiDeviation;

class OdGiExtAccum : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiExtAccum);

  // Virtual operations in their fixed order.
  // With a context the simplifier part is bound to it (through a wrapper); null unbinds.
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
  virtual void passSimplifierSettingA(const OdGiDeviation* deviation) = 0;
  virtual void passSimplifierSettingB(const OdArray<double>& deviationValues) = 0;
  // The stage's receiver, for drawing into the accumulator directly.
  virtual OdGiConveyorGeometry& accumulatorGeometry() = 0;
  // False (the box untouched) while nothing valid was accumulated.
  virtual bool accumulatedExtents(OdGeExtents3d& extents) const = 0;
  // Replaces the box; an empty box resets it.
  virtual void assignAccumulatedExtents(const OdGeExtents3d& extents) = 0;
  virtual void addToAccumulatedExtents(const OdGeExtents3d& extents) = 0;
  virtual void storeDestination(OdGiConveyorGeometry& destination) = 0;
};

using OdGiExtAccumPtr = OdSmartPtr<OdGiExtAccum>;
