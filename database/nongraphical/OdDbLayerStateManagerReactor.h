#pragma once
// What hears of a layer state manager's changes. The manager has no operations here yet, so the
// reactor names no notices; it is registered as a class without a constructor.

#include "runtime/rx/OdRxObject.h"
#include "runtime/rx/OdRxClass.h"

class OdDbLayerStateManagerReactor : public OdRxObject {
 public:
  // Registered at module start as "OdDbLayerStateManagerReactor".
  ODRX_DECLARE_MEMBERS(OdDbLayerStateManagerReactor);

 protected:
  OdDbLayerStateManagerReactor() = default;
  ~OdDbLayerStateManagerReactor() override = default;
};
