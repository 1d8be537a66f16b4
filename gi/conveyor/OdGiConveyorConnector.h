#pragma once
// A free-standing joint, both input and output: it passes no primitive itself but forwards its
// destination to its sources, so that the stages in front of it feed the stage behind it directly.
// Stages that own inner chains use connectors as fixed attachment points.

#include <vector>

#include "gi/conveyor/OdGiConveyorNode.h"
#include "gi/conveyor/OdGiEmptyGeometry.h"

class OdGiConveyorConnector : public OdGiConveyorInput, public OdGiConveyorOutput {
 public:
  OdGiConveyorConnector() = default;
  ~OdGiConveyorConnector() override = default;
  OdGiConveyorConnector(const OdGiConveyorConnector&) = delete;
  OdGiConveyorConnector& operator=(const OdGiConveyorConnector&) = delete;

  // The source is routed to the connector's destination.
  void attachSource(OdGiConveyorOutput& source) override;
  // The source keeps its current destination.
  void detachSource(OdGiConveyorOutput& source) override;
  // Every source is routed to the destination, in list order.
  void routeTo(OdGiConveyorGeometry& destination) override;
  OdGiConveyorGeometry& routedTo() override { return *m_destination; }

  // Where the sources point; a producer may also draw into it directly.
  OdGiConveyorGeometry& geometry() const { return *m_destination; }

 private:
  std::vector<OdGiConveyorOutput*> m_sources;
  OdGiConveyorGeometry* m_destination = &OdGiEmptyGeometry::defaultInstance();
};
