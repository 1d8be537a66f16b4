#pragma once
// The implementation of a registered application record.

#include "database/tables/OdDbSymbolTableRecordImpl.h"

class OdDbRegAppTableRecord;

class OdDbRegAppTableRecordImpl : public OdDbSymbolTableRecordImpl {
 public:
  OdDbRegAppTableRecordImpl();

  // Application names keep their name when an external reference is bound: nothing, false.
  bool composeCloneName(int context, int mode, const OdString& baseName, int number, const OdString& prefix) override;

  static OdDbRegAppTableRecordImpl* getImpl(const OdDbRegAppTableRecord* record);

  // Filed in DWG only; nothing here reads it.
  OdUInt8 m_extraValue = 0;

 protected:
  ~OdDbRegAppTableRecordImpl() override;
};
