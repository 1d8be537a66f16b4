#pragma once
// The small record a representation block keeps under "AcDbRepData": a format number and the
// block it stands for. The purge preventer is one that a definition owns to keep itself alive.

#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbClassGlue.h"

class OdDbBlockRepresentationDataImpl : public OdDbObjectImpl {
 public:
  OdInt16 m_repVersion = 1;
  OdDbObjectId m_blockId;
  // Not filed; released with the object.
  OdRxObjectPtr m_cachedObject;
};

// The purge preventer's implementation: the same fields.
class OdDbDynamicBlockPurgePreventerImpl : public OdDbBlockRepresentationDataImpl {};

class OdDbBlockRepresentationData : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockRepresentationData);
  static void rxInit();
  static void rxUninit();

  OdDbObjectId blockId() const;
  void setBlockId(const OdDbObjectId& id);
  OdInt16 repVersion() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockRepresentationData() override = default;
};
using OdDbBlockRepresentationDataPtr = OdSmartPtr<OdDbBlockRepresentationData>;

class OdDbDynamicBlockPurgePreventer : public OdDbBlockRepresentationData {
 public:
  ODDB_DECLARE_MEMBERS(OdDbDynamicBlockPurgePreventer);
  static void rxInit();
  static void rxUninit();

  void writeDwgFields(OdDbDwgFiler* filer) const override;
  // The block is the owner of the preventer's owner, whatever the record says.
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbDynamicBlockPurgePreventer() override = default;
};
