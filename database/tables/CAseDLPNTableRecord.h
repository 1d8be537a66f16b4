#pragma once
// A plain object that gives a home to the "OBJECT_PTR" objects some drawings carry; it files only
// the common object part.

#include "database/object/OdDbObject.h"

class CAseDLPNTableRecord : public OdDbObject {
 public:
  // Registered at module start as "CAseDLPNTableRecord".
  ODRX_DECLARE_MEMBERS(CAseDLPNTableRecord);

  explicit CAseDLPNTableRecord(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();

 protected:
  ~CAseDLPNTableRecord() override = default;
};

using CAseDLPNTableRecordPtr = OdSmartPtr<CAseDLPNTableRecord>;
