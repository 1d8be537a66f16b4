#pragma once
// A viewport-entity header: the paper-space viewport it stands for, its on state (record flag 1)
// and the next record of the chain in viewport order.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTableRecord.h"

class OdDbVXTableRecord;
using OdDbVXTableRecordPtr = OdSmartPtr<OdDbVXTableRecord>;

class OdDbVXTableRecord : public OdDbSymbolTableRecord {
 public:
  ODDB_DECLARE_MEMBERS(OdDbVXTableRecord);

  // A new record through the registered class: OdError 254 when it is not registered.
  static OdDbVXTableRecordPtr newInstance();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // Stored as given (write check): these names are not kept in the table's order.
  void setRecordName(const OdString& name) override;

  bool isOn() const;
  void setOn(bool on);
  OdDbObjectId viewportId() const;
  void setViewportId(const OdDbObjectId& id);
  OdDbObjectId nextVXRecordId() const;
  void setNextVXRecordId(const OdDbObjectId& id);

 protected:
  ~OdDbVXTableRecord() override = default;

 private:
  OdDbObjectId m_viewportId;
  OdDbObjectId m_nextVXRecordId;
};
