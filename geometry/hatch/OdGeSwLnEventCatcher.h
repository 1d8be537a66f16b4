#pragma once
// Receives every event of the sweep, before the engine changes the active edges for it.

#include "geometry/flat/OdGeFlatPoint.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

class SwLnActiveEdges;
class SwLnEventEdges;

class OdGeSwLnEventCatcher : public OdRxObject {
 public:
  virtual void catchEvent(const OdGeFlatPoint& point, const SwLnActiveEdges& activeEdges,
                          const SwLnEventEdges& entries) = 0;
};

using OdGeSwLnEventCatcherPtr = OdSmartPtr<OdGeSwLnEventCatcher>;
