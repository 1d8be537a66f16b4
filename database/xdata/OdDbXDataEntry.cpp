#include "database/xdata/OdDbXDataEntry.h"

#include <memory>

#include "database/xdata/OdDbXDataBlock.h"
#include "database/xdata/OdXDataIteratorImpl.h"
#include "database/xdata/OdXDataLookups.h"
#include "runtime/OdError.h"
#include "runtime/OdRxObjectImpl.h"

OdString OdDbXDataEntry::applicationName() {
  if (m_appName.isEmpty() && !m_appId.isNull()) m_appName = OdXDataLookups::regAppName(m_appId);
  return m_appName;
}

OdDbObjectId OdDbXDataEntry::applicationId(OdDbDatabase* database) {
  if (m_appId.isNull()) {
    if (!database) throw OdError(eNoDatabase);
    m_appId = OdXDataLookups::regAppId(database, m_appName);
  }
  return m_appId;
}

OdXDataIteratorPtr OdDbXDataEntry::newIterator(OdUInt8 layerNameMode) const {
  if (!m_block) throw OdError(eNullObjectPointer);
  OdBinaryData* bytes = &m_block->m_bytes;
  const OdUInt32 end = m_dataOffset + m_dataLength;
  std::unique_ptr<OdXDataIteratorImpl> impl(
      m_block->m_preR21 ? new OdXDataIteratorImpl(bytes, m_dataOffset, end, layerNameMode)
                        : new OdXDataR21IteratorImpl(bytes, m_dataOffset, end, layerNameMode));
  OdXDataIteratorPtr iterator = OdRxObjectImpl<OdXDataIterator>::createObject(impl.get());
  impl.release();
  return iterator;
}
