#pragma once
// The spatial index a drawing may hold for a block. Its data is read and kept for copies; a
// spatial index read from a file removes itself from its owner and is erased.

#include "indexes/OdDbIndex.h"

class OdDbSpatialIndex : public OdDbIndex {
  ODDB_DECLARE_MEMBERS(OdDbSpatialIndex);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbSpatialIndex> newInstance();

  // Null: this system answers no spatial queries through stored indexes.
  OdDbFilteredBlockIteratorPtr iteratorForFilter(const OdDbFilter* filter) const override;
  void refreshWhole(OdRxObject* changes) override;
  void refreshChanged(OdRxObject* changes) override;

  OdArray<OdDbObjectId> entityIds() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbSpatialIndex() override = default;
};
using OdDbSpatialIndexPtr = OdSmartPtr<OdDbSpatialIndex>;
