#pragma once
// The abstract base of the OLE frame entities ("AcDbFrame"). Registered before the built-in class
// table so that the OLE frame classes find it as their parent.

#include "database/entity/OdDbEntity.h"

class OdDbFrame : public OdDbEntity {
 public:
  // rxInit: OdError 312 when already registered; rxUninit: 254 when not.
  ODRX_DECLARE_MEMBERS(OdDbFrame);

  explicit OdDbFrame(OdDbObjectImpl* impl);

 protected:
  ~OdDbFrame() override = default;
};

using OdDbFramePtr = OdSmartPtr<OdDbFrame>;
