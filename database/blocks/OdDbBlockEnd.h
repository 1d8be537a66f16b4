#pragma once
// The entity that closes a block record's entity list; only the common entity data.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbEntity.h"

class OdDbBlockEnd;
using OdDbBlockEndPtr = OdSmartPtr<OdDbBlockEnd>;

class OdDbBlockEnd : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockEnd);

  static OdDbBlockEndPtr createObject();

  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // 35: no extents.
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

 protected:
  ~OdDbBlockEnd() override = default;
};
