#pragma once
// The implementation of a dimension style record: the record base and the variable set, with the
// counter of changes that tells dimensions to update.

#include "database/header/OdDimensionInfo.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"

class OdDbDimStyleTableRecord;

class OdDbDimStyleTableRecordImpl : public OdDbSymbolTableRecordImpl, public OdDimensionInfo {
 public:
  OdDbDimStyleTableRecordImpl() = default;

  static OdDbDimStyleTableRecordImpl* getImpl(const OdDbDimStyleTableRecord* record);

  // The record audit, then the variable set's, then DIMLFAC 0.0 (a scale of nothing).
  void auditImpl(OdDbAuditInfo* auditInfo) override;

  void noteStyleModified() noexcept {
    ++m_modificationCount;
    m_styleModified = true;
  }

  // Arrow blocks of round-trip data, by handle; no checks, no change count.
  void setDimblkFromHandle(OdUInt64 handle);
  void setDimldrblkFromHandle(OdUInt64 handle);
  void setDimblk1FromHandle(OdUInt64 handle);
  void setDimblk2FromHandle(OdUInt64 handle);

  OdDbObjectId dimltypeId() const { return m_DIMLTYPE; }
  OdDbObjectId dimltex1Id() const { return m_DIMLTEX1; }
  OdDbObjectId dimltex2Id() const { return m_DIMLTEX2; }

  OdUInt32 m_modificationCount = 0;
  bool m_styleModified = false;
  // DIMBLK, DIMBLK1 and DIMBLK2 as named by an R14 or older DWG record; an arrow block that is not
  // in the drawing stays a name until its block is made.
  OdString m_fileArrowNames[3];

 protected:
  ~OdDbDimStyleTableRecordImpl() override = default;
};
