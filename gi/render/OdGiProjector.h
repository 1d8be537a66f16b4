#pragma once
// Stages that flatten every primitive onto a plane by parallel projection: onto the XY plane along
// Z (class "OdGiXYProjector") or onto any plane along its normal (class "OdGiPlaneProjector").
// A new stage is disabled: its sources then feed the destination directly.

#include "gi/conveyor/OdGiConveyorNode.h"

class OdGePlane;
class OdGiConveyorContext;
struct OdGeVector3d;

class OdGiXYProjector : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiXYProjector);

  // Both re-point the sources only when the state changes.
  virtual void enable() = 0;
  virtual void disable() = 0;
  virtual bool isEnabled() const = 0;
  virtual void storeDestination(OdGiConveyorGeometry& destination) = 0;
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
};
using OdGiXYProjectorPtr = OdSmartPtr<OdGiXYProjector>;

class OdGiPlaneProjector : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiPlaneProjector);

  virtual void enable() = 0;
  virtual void disable() = 0;
  virtual bool isEnabled() const = 0;
  // Copies the plane and rebuilds the projection along its normal.
  virtual void setPlane(const OdGePlane& plane) = 0;
  virtual const OdGePlane& projectionPlane() const = 0;
  virtual const OdGeVector3d& projectionNormal() const = 0;
  virtual void storeDestination(OdGiConveyorGeometry& destination) = 0;
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
};
using OdGiPlaneProjectorPtr = OdSmartPtr<OdGiPlaneProjector>;
