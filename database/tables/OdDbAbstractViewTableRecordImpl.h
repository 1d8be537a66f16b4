#pragma once
// The implementation shared by view and viewport records: the record part, then the view.

#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdViInfo.h"

class OdDbAbstractViewTableRecord;
class OdDbFiler;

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

  // At the end of a read from a file (any other filer: nothing): the values no view can use are
  // replaced (OdViInfo::takeUsableView, then the record's own) and each is named in the drawing's
  // warnings.
  void takeUsableValues(const OdDbFiler* filer);
  // The same for a reader without a filer; unnamed, the values are replaced without a warning.
  void takeUsableValues(const OdDbDatabase* database, bool named = true);
  // The record's own values after the view's; none here.
  virtual void takeUsableOwnValues(OdViewValueFaults& faults);
  // The record's kind as the warnings name it: "VIEW" here, "VPORT" for viewport records.
  virtual const char* kindName() const;

  // For views: a UCS is associated (DXF 72); for viewports: the UCS is saved with it (DXF 65).
  bool m_ucsFlag = false;
  double m_width = 1.0;

 protected:
  ~OdDbAbstractViewTableRecordImpl() override;
};
