#pragma once
// The implementation of a view record: the view, then its camera and section links.

#include "database/tables/OdDbAbstractViewTableRecordImpl.h"

class OdDbViewTableRecord;

class OdDbViewTableRecordImpl : public OdDbAbstractViewTableRecordImpl {
 public:
  enum : OdUInt8 { kPaperSpace = 0x01 };

  OdDbViewTableRecordImpl();

  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  bool isModelSpaceRecord() const override;
  bool ucsNeedsAssociation() const override;

  static OdDbViewTableRecordImpl* getImpl(const OdDbViewTableRecord* record);

  bool m_cameraPlottable = false;
  OdDbObjectId m_liveSectionId;
  // Not saved with the view.
  OdDbObjectId m_cameraId;

 protected:
  ~OdDbViewTableRecordImpl() override;
};
