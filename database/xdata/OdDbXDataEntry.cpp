#include "database/xdata/OdDbXDataEntry.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "database/xdata/OdDbXDataBlock.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdXDataBytes.h"
#include "database/xdata/OdXDataIteratorImpl.h"
#include "database/xdata/OdXDataLookups.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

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
  std::unique_ptr<OdXDataIteratorImpl> impl(m_block->m_preR21
                                                ? new OdXDataIteratorImpl(bytes, m_dataOffset, end, layerNameMode)
                                                : new OdXDataR21IteratorImpl(bytes, m_dataOffset, end, layerNameMode));
  OdXDataIteratorPtr iterator = OdRxObjectImpl<OdXDataIterator>::createObject(impl.get());
  (void)impl.release();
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

// The bytes of an item's value, as the iterators size it (OdXDataIteratorImpl::currentDataSize and
// its wide form), checked against the end the same way.
OdUInt32 valueSizeAt(const OdUInt8* base, OdUInt64 at, OdUInt64 end, bool wide) {
  using OdXDataBytes::load;
  const int code = int(base[at]) + 1000;
  const int type = dxfGroupCodeValueType(code);
  OdUInt32 size = 8;
  if ((type == OdDxfCode::kName || type == OdDxfCode::kString) && code != 1002) {
    if (at + 1 + 2 > end) throw OdError(eObjectImproperlyRead);
    const OdUInt32 count = load<OdUInt16>(base + at + 1);
    size = wide ? count * 2 + 2 : count + 3;
  } else if (type == OdDxfCode::kUnknown) {
    throw OdError(eInvalidGroupCode);
  } else if (type == OdDxfCode::kBinaryChunk) {
    if (at + 1 + 1 > end) throw OdError(eObjectImproperlyRead);
    size = OdUInt32(base[at + 1]) + 1;
  } else {
    size = OdXDataBytes::fixedValueSize(type);
  }
  if (at + 1 + size > end) throw OdError(eObjectImproperlyRead);
  return size;
}

// The items are stepped over in place: each is looked at once, without an iterator's checks per
// access.
bool itemsMayHoldText(const OdBinaryData& bytes, OdUInt32 begin, OdUInt32 dataEnd, bool wide, int code,
                      const char* const* names, std::size_t nameCount) {
  using OdXDataBytes::load;
  const OdUInt8* base = bytes.getPtr();
  const OdUInt64 end = std::min<OdUInt64>(dataEnd, bytes.length());
  for (OdUInt64 at = begin; at < end;) {
    const OdUInt32 size = valueSizeAt(base, at, end, wide);
    if (int(base[at]) + 1000 == code) {
      const OdUInt8* p = base + at + 1;
      int count = load<OdUInt16>(p);
      if (wide) {
        // As the reader: one terminating zero unit is no part of the text.
        if (count > 0 && load<OdUInt16>(p + 2 + 2 * (count - 1)) == 0) --count;
        if (textMayBeName(
                count, [p](int i) { return unsigned(load<OdUInt16>(p + 2 + 2 * i)); }, names, nameCount))
          return true;
      } else if (textMayBeName(
                     count, [p](int i) { return unsigned(p[3 + i]); }, names, nameCount)) {
        return true;
      }
    }
    at += 1 + size;
  }
  return false;
}

}  // namespace

bool OdDbXDataEntry::mayHoldText(int code, const char* const* names, std::size_t nameCount) const {
  if (!m_block) throw OdError(eNullObjectPointer);
  // Only these string items carry a counted text.
  if (code != 1000 && code != 1001) return true;
  return itemsMayHoldText(m_block->m_bytes, m_dataOffset, m_dataOffset + m_dataLength, !m_block->m_preR21, code, names,
                          nameCount);
}
