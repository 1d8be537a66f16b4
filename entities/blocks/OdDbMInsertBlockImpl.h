#pragma once
// The array data of a multi-insert on top of the block reference's data.

#include "entities/blocks/OdDbBlockReferenceImpl.h"

class OdDbMInsertBlockImpl : public OdDbBlockReferenceImpl {
 public:
  static OdDbMInsertBlockImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbMInsertBlockImpl*>(OdDbObjectImpl::getImpl(object));
  }

  void setRowCountHook(OdInt16 count) override { m_rowCount = count; }
  void setColumnCountHook(OdInt16 count) override { m_columnCount = count; }
  void setRowSpacingHook(double spacing) override { m_rowSpacing = spacing; }
  void setColumnSpacingHook(double spacing) override { m_columnSpacing = spacing; }
  // The block reference's audit, then row and column counts below 1 (set to 1 when fixing).
  void auditReference(OdDbBlockReference* reference, OdDbAuditInfo* auditInfo) override;

  double m_rowSpacing = 0.0;
  double m_columnSpacing = 0.0;
  OdInt16 m_rowCount = 0;
  OdInt16 m_columnCount = 0;
};
