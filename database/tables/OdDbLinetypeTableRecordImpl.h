#pragma once
// The implementation of a linetype record: the pattern, the description and the alignment.

#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "gi/stages/OdGiLinetypeDash.h"
#include "runtime/strings/OdString.h"

class OdDbLinetypeTableRecord;

class OdDbLinetypeTableRecordImpl : public OdDbSymbolTableRecordImpl {
 public:
  OdDbLinetypeTableRecordImpl();

  // Overrides of OdDbObjectImpl.
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  // Overrides of OdDbSymbolTableRecordImpl.
  void resolveXrefBlockFromName(OdDbObject* blockTable) override;
  // The fixed linetypes keep their names (OdError 5).
  void renameThroughTable(const OdString& newName) override;
  // A dash whose length is not finite leaves a pattern that cannot be laid out: the line draws
  // continuous. A pattern length that is not finite is computed from the dashes; a shape's or a
  // text's scale that is not finite is 1, its offset or rotation 0.
  OdString takeNotFiniteAsAbsent(bool apply) override;

  static OdDbLinetypeTableRecordImpl* getImpl(const OdDbLinetypeTableRecord* record);

  // Throws OdError_InvalidIndex outside the dashes.
  OdGiLinetypeDash& dashForWrite(int index);
  const OdGiLinetypeDash& dashAt(int index) const;
  // Pattern length rule of setPatternLength.
  void storePatternLength(double length);

  // Fields, in order (after those of the record base).
  OdGiLinetypeDashes m_pattern;
  OdString m_description;
  OdUInt8 m_alignment = 'A';

 protected:
  ~OdDbLinetypeTableRecordImpl() override;
};
