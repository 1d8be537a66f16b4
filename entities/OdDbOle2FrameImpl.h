#pragma once
// The OLE2 frame's record fields, kept as read.

#include "database/entity/OdDbEntityImpl.h"
#include "runtime/OdArray.h"

class OdDbOle2FrameImpl : public OdDbEntityImpl {
 public:
  // R12 files cannot carry the frame: it is erased for them.
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  OdInt16 m_type = 0;
  OdInt16 m_mode = 0;
  OdUInt8 m_trailer = 0;
  OdArray<OdUInt8> m_bytes;
};
