#include "database/xdata/OdDbXDataEntry.h"

#include <cstring>
#include <memory>

#include "database/xdata/OdDbXDataBlock.h"
#include "database/xdata/OdXDataBytes.h"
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

namespace {

// Whether the text of count units read by unit(i) is one of the names; true for a text with a unit
// outside 1..0x7F, which a code page or a terminator could turn into a name.
template <class Unit>
bool textMayBeName(int count, Unit unit, const char* const* names, std::size_t nameCount) {
  for (int i = 0; i < count; ++i) {
    const unsigned u = unit(i);
    if (u == 0 || u > 0x7F) return true;
  }
  for (std::size_t n = 0; n < nameCount; ++n) {
    const char* name = names[n];
    if (std::strlen(name) != std::size_t(count)) continue;
    int i = 0;
    while (i < count && unit(i) == unsigned(OdUInt8(name[i]))) ++i;
    if (i == count) return true;
  }
  return false;
}

template <class Iterator>
bool itemsMayHoldText(Iterator& items, bool wide, int code, const char* const* names, std::size_t nameCount) {
  using OdXDataBytes::load;
  for (; !items.atEnd(); items.next()) {
    if (items.currentGroupCode() != code) continue;
    const OdUInt32 size = items.currentDataSize();
    const OdUInt8* p = items.valueBytes(size);
    int count = load<OdUInt16>(p);
    if (wide) {
      // As the reader: one terminating zero unit is no part of the text.
      if (count > 0 && load<OdUInt16>(p + 2 + 2 * (count - 1)) == 0) --count;
      if (textMayBeName(count, [p](int i) { return unsigned(load<OdUInt16>(p + 2 + 2 * i)); }, names, nameCount))
        return true;
    } else if (textMayBeName(count, [p](int i) { return unsigned(p[3 + i]); }, names, nameCount)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool OdDbXDataEntry::mayHoldText(int code, const char* const* names, std::size_t nameCount) const {
  if (!m_block) throw OdError(eNullObjectPointer);
  // Only these string items carry a counted text.
  if (code != 1000 && code != 1001) return true;
  OdBinaryData* bytes = &m_block->m_bytes;
  const OdUInt32 end = m_dataOffset + m_dataLength;
  if (m_block->m_preR21) {
    OdXDataIteratorImpl items(bytes, m_dataOffset, end, 0);
    return itemsMayHoldText(items, false, code, names, nameCount);
  }
  OdXDataR21IteratorImpl items(bytes, m_dataOffset, end, 0);
  return itemsMayHoldText(items, true, code, names, nameCount);
}
