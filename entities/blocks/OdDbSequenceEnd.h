#pragma once
// The entity that closes the sub-entity list of a block reference (its attributes) or of a
// polyline or mesh (its vertices). It cannot be erased on its own.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbEntity.h"

class OdDbSequenceEnd;
using OdDbSequenceEndPtr = OdSmartPtr<OdDbSequenceEnd>;

class OdDbSequenceEnd : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbSequenceEnd);

  static OdDbSequenceEndPtr createObject();

  // 116 for an erase, 0 for an un-erase.
  OdResult eraseRequestHook(bool erasing) override;
  // The bag filer carries the owner's id in group -2.
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;

 protected:
  ~OdDbSequenceEnd() override = default;
};
