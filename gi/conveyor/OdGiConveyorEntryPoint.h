#pragma once
// A free-standing output: a producer attaches it to the first stage of a chain and sends every
// primitive to its current destination, which is always the first working stage.

#include "gi/conveyor/OdGiConveyorNode.h"
#include "gi/conveyor/OdGiEmptyGeometry.h"

class OdGiConveyorEntryPoint : public OdGiConveyorOutput {
 public:
  OdGiConveyorEntryPoint() = default;
  ~OdGiConveyorEntryPoint() override = default;
  OdGiConveyorEntryPoint(const OdGiConveyorEntryPoint&) = delete;
  OdGiConveyorEntryPoint& operator=(const OdGiConveyorEntryPoint&) = delete;

  void routeTo(OdGiConveyorGeometry& destination) override { m_destination = &destination; }
  OdGiConveyorGeometry& routedTo() override { return *m_destination; }
  // Where primitives go now.
  OdGiConveyorGeometry& geometry() const { return *m_destination; }

 private:
  OdGiConveyorGeometry* m_destination = &OdGiEmptyGeometry::defaultInstance();
};
