#pragma once
// The OLE2 frame's fields and its item handler.

#include "database/entity/OdDbEntityImpl.h"
#include "entities/ole/OdOleItemHandler.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/strings/OdString.h"

class OdDbOle2FrameImpl : public OdDbEntityImpl {
 public:
  OdDbOle2FrameImpl();
  // R12 files cannot carry the frame: it is erased for them.
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  OdInt32 m_version = 2;
  OdString m_userType;
  OdInt32 m_mode = 0;
  OdUInt8 m_headerA = 0x80;
  OdUInt8 m_headerB = 0x55;
  OdUInt8 m_objectType = 0;
  OdUInt8 m_flagByte = 1;
  // Upper left, upper right, lower right, lower left.
  OdGePoint3d m_corners[4];
  OdUInt16 m_wordA = 0;
  OdUInt16 m_wordB = 0;
  OdOleItemHandlerPtr m_handler;
};
