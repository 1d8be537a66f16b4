#pragma once
// The entities a layer index lists for the layers of a layer filter, buffer after buffer in the
// filter's order of names.

#include <cstddef>
#include <vector>

#include "database/object/OdDbIdBufferIterator.h"
#include "indexes/OdDbFilteredBlockIterator.h"
#include "runtime/rx/OdRxObjectImpl.h"

class OdDbLayerIndex;
class OdDbLayerFilter;

class OdDbLayerIndexIterator : public OdRxObjectImpl<OdDbFilteredBlockIterator, OdDbFilteredBlockIterator> {
 public:
  // Holds the index; when it is up to date, takes the buffer of every name of the filter
  // (OdError_WithId 21 for a name the index lacks, OdError_NotThatKindOfClass for an entry that
  // is not an id buffer), then starts.
  static OdDbFilteredBlockIteratorPtr createObject(const OdDbLayerIndex* index, const OdDbLayerFilter* filter);

  void start() override;
  OdDbObjectId next() override;
  OdDbObjectId id() const override;
  bool seek(const OdDbObjectId& target) override;

 protected:
  OdDbLayerIndexIterator(const OdDbLayerIndex* index, const OdDbLayerFilter* filter);
  ~OdDbLayerIndexIterator() override;

 private:
  OdSmartPtr<OdDbLayerIndex> m_index;
  std::vector<OdDbIdBufferIteratorPtr> m_buffers;
  std::size_t m_position = 0;
};
