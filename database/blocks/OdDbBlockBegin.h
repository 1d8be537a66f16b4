#pragma once
// The entity that opens a block record's entity list; its DWG record carries the block name.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbEntity.h"

class OdDbBlockBegin;
using OdDbBlockBeginPtr = OdSmartPtr<OdDbBlockBegin>;

class OdDbBlockBegin : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockBegin);

  static OdDbBlockBeginPtr createObject();

  // The "*"-name read from a DWG file record, kept for the loader to hand to the block record.
  OdString pendingBlockName() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  // The block record's name, flags, base point, path and description travel in the BLOCK record.
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  // An old BLOCK record read before its block record existed: the values it carried go to the owner
  // the loader has since given it.
  void applyKeptFieldsToOwner();
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // 35: no extents.
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

 protected:
  ~OdDbBlockBegin() override = default;
};
