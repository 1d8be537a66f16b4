#pragma once
// The entity that opens a block record's entity list; its DWG record carries the block name.

#include "database/OdDbClassGlue.h"
#include "database/OdDbEntity.h"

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
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // 35: no extents.
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

 protected:
  ~OdDbBlockBegin() override = default;
};
