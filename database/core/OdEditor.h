#pragma once
// The editor's event interface, published under "OdEditor".

#include "database/core/OdRxEvent.h"

class OdEditor : public OdRxEvent {
 public:
  ODRX_DECLARE_MEMBERS(OdEditor);
};
