#pragma once
// The older OLE frame entity ("OLEFRAME"): only the common entity data is filed; it draws through
// the entity defaults.

#include "database/object/OdDbClassGlue.h"
#include "entities/frames/OdDbFrame.h"

class OdDbOleFrame;
using OdDbOleFramePtr = OdSmartPtr<OdDbOleFrame>;

class OdDbOleFrame : public OdDbFrame {
 public:
  ODDB_DECLARE_MEMBERS(OdDbOleFrame);

 protected:
  ~OdDbOleFrame() override = default;
};
