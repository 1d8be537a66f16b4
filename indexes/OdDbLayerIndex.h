#pragma once
// The layer index a drawing may hold for a block: per layer name, an id buffer of the entities
// on that layer. Kept as read, written back, and iterated for a layer filter.

#include "indexes/OdDbIndex.h"

class OdDbLayerIndex : public OdDbIndex {
  ODDB_DECLARE_MEMBERS(OdDbLayerIndex);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbLayerIndex> newInstance();

  // A layer filter that is up to date with this index and valid for its drawing gets an iterator
  // over the buffers of its layers; anything else null. OdError_NotThatKindOfClass for another filter.
  OdDbFilteredBlockIteratorPtr iteratorForFilter(const OdDbFilter* filter) const override;

  // The buffer of the first entry of that name (letter case ignored); null when there is none.
  OdDbObjectId idBufferForLayer(const OdString& name) const;
  // Appends an entry; the index owns the buffer.
  void addEntry(const OdString& layerName, OdInt32 value, const OdDbObjectId& idBufferId);
  OdUInt32 entryCount() const;
  OdString layerNameAt(OdUInt32 index) const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbLayerIndex() override = default;
};
using OdDbLayerIndexPtr = OdSmartPtr<OdDbLayerIndex>;
