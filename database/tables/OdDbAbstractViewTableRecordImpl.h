#pragma once
// The implementation shared by view and viewport records: the record part, then the view.

#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdViInfo.h"

class OdDbAbstractViewTableRecord;

class OdDbAbstractViewTableRecordImpl : public OdDbSymbolTableRecordImpl, public OdViInfo {
 public:
  OdDbAbstractViewTableRecordImpl();

  // Overrides of OdDbObjectImpl.
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // Own queries, in this order after those of the record implementation.
  // Model space here and for viewports; a view answers by its paper-space flag.
  virtual bool isModelSpaceRecord() const;
  // Whether the UCS counts only while the UCS flag is set (views).
  virtual bool ucsNeedsAssociation() const;

  static OdDbAbstractViewTableRecordImpl* getImpl(const OdDbAbstractViewTableRecord* record);

  // For views: a UCS is associated (DXF 72); for viewports: the UCS is saved with it (DXF 65).
  bool m_ucsFlag = false;
  double m_width = 1.0;

 protected:
  ~OdDbAbstractViewTableRecordImpl() override;
};
