#pragma once
// One application's entry of an extended-data block, as the block reads it.

#include <cstddef>

#include "database/object/OdDbObjectId.h"
#include "database/xdata/OdXDataIterator.h"
#include "runtime/strings/OdString.h"

class OdDbXDataBlock;
class OdDbDatabase;

class OdDbXDataEntry {
 public:
  // Fills the name from the registered application of the id when it is empty.
  OdString applicationName();
  // Fills the id by looking the name up (OdError 122 without a database).
  OdDbObjectId applicationId(OdDbDatabase* database);
  OdXDataIteratorPtr newIterator(OdUInt8 layerNameMode = 0) const;
  // False only when no string item of the code holds exactly one of the names (plain ASCII): looked
  // at in the item bytes, with no buffers made. A text that is not plain ASCII may convert to a name,
  // so it counts as a match. A damaged item throws as the iterators do.
  bool mayHoldText(int code, const char* const* names, std::size_t nameCount) const;

  OdDbObjectId m_appId;
  OdString m_appName;
  OdDbXDataBlock* m_block = nullptr;
  OdUInt32 m_dataLength = 0;
  OdUInt32 m_dataOffset = 0;
};
