#pragma once
// Root of the graphical database objects. Only its run-time members so far: the entity's own
// operations come with the entity classes.

#include "database/OdDbObject.h"

class OdDbEntity : public OdDbObject {
 public:
  // Registered as the abstract root "AcDbEntity" (rxInit: OdError 312 when already registered;
  // rxUninit: 254 when not).
  ODRX_DECLARE_MEMBERS(OdDbEntity);

  explicit OdDbEntity(OdDbObjectImpl* impl);
};

using OdDbEntityPtr = OdSmartPtr<OdDbEntity>;
