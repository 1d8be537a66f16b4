#pragma once
// The implementation of a UCS record: the record part, the UCS, then the orthographic origins.

#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdUCSInfo.h"
#include "runtime/containers/OdArray.h"

class OdDbUCSTableRecord;

struct OdUcsOrthographicOrigin {
  OdInt16 type = 0;
  OdGePoint3d origin;
};

class OdDbUCSTableRecordImpl : public OdDbSymbolTableRecordImpl, public OdUCSInfo {
 public:
  OdDbUCSTableRecordImpl();

  static OdDbUCSTableRecordImpl* getImpl(const OdDbUCSTableRecord* record);

  // Null when no entry has the type.
  const OdUcsOrthographicOrigin* findOrigin(int type) const;

  OdArray<OdUcsOrthographicOrigin> m_orthoOrigins;

 protected:
  ~OdDbUCSTableRecordImpl() override;
};
