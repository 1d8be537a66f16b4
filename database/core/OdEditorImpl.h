#pragma once
// The one broadcaster object that the database module publishes under "OdEditor" and "OdRxEvent".

#include "database/core/OdRxEventImpl.h"

class OdEditorImpl : public OdRxEventImpl {
 public:
  ODRX_DECLARE_MEMBERS(OdEditorImpl);

  // A new broadcaster with one reference.
  static OdRxObjectPtr createObject();
};
