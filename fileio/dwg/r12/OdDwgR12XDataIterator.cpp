#include "fileio/dwg/r12/OdDwgR12XDataIterator.h"

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/xdata/OdBinaryData.h"
#include "fileio/dwg/r12/DwgR12FileInfo.h"
#include "runtime/errors/OdError.h"

#include <cstring>
#include <vector>

namespace {

// The data size of a code in the common layout; 0 for a code without one.
OdUInt32 commonSize(int code) {
  if (code == 1005) return 8;
  if (code >= 1010 && code <= 1013) return 24;
  if (code >= 1020 && code <= 1059) return 8;
  if (code >= 1060 && code <= 1070) return 2;
  if (code == 1071) return 4;
  return 0;
}

}  // namespace

int OdDwgR12XDataIteratorImpl::itemGroupCode() const {
  if (atEnd()) throw OdError(eInvalidIndex);
  return m_bytes[static_cast<size_t>(m_cursor)] + 1000;
}

void OdDwgR12XDataIteratorImpl::setItemGroupCode(int code) {
  if (atEnd()) throw OdError(eInvalidIndex);
  m_bytes[static_cast<size_t>(m_cursor)] = static_cast<OdUInt8>((code - 1000) & 0xFF);
  m_cachedSize = -1;
}

OdUInt32 OdDwgR12XDataIteratorImpl::itemDataSize() {
  if (m_cachedSize >= 0) return static_cast<OdUInt32>(m_cachedSize);
  const int code = itemGroupCode();
  const OdUInt64 left = m_bytes.size() - m_cursor - 1;
  OdUInt32 size = 0;
  switch (code) {
    case 1001:
    case 1003: size = 2; break;
    case 1002: size = 1; break;
    case 1000:
    case 1004:
      // A length byte, then that many bytes.
      if (left < 1) throw OdError(eInvalidIndex);
      size = 1u + m_bytes[static_cast<size_t>(m_cursor + 1)];
      break;
    default:
      size = commonSize(code);
      if (size == 0) throw OdError(eInvalidInput);
      break;
  }
  if (size > left) throw OdError(eInvalidIndex);
  m_cachedSize = size;
  return size;
}

const OdUInt8* OdDwgR12XDataIteratorImpl::itemData() {
  itemDataSize();
  return m_bytes.data() + m_cursor + 1;
}

OdUInt8* OdDwgR12XDataIteratorImpl::reserveItemData(OdUInt32 n) {
  if (atEnd()) throw OdError(eInvalidIndex);
  const size_t at = static_cast<size_t>(m_cursor + 1);
  OdUInt64 old = 0;
  try {
    old = itemDataSize();
  } catch (const OdError&) {
    // A new item: it has no data yet.
    old = 0;
  }
  if (old > m_bytes.size() - at) old = m_bytes.size() - at;
  if (n > old)
    m_bytes.insert(m_bytes.begin() + static_cast<std::ptrdiff_t>(at + old), n - old, static_cast<OdUInt8>(205));
  else if (n < old)
    m_bytes.erase(m_bytes.begin() + static_cast<std::ptrdiff_t>(at + n),
                  m_bytes.begin() + static_cast<std::ptrdiff_t>(at + old));
  m_cachedSize = n;
  return m_bytes.data() + at;
}

void OdDwgR12XDataIteratorImpl::next() {
  const OdUInt32 size = itemDataSize();
  m_cursor += 1 + static_cast<OdUInt64>(size);
  m_cachedSize = -1;
}

OdInt32 OdDwgR12XDataIteratorImpl::readInt(OdUInt32 bytes) {
  const OdUInt8* p = itemData();
  if (bytes > itemDataSize() || bytes > 4) throw OdError(eInvalidIndex);
  OdUInt32 value = 0;
  for (OdUInt32 i = 0; i < bytes; ++i) value |= static_cast<OdUInt32>(p[i]) << (8 * i);
  if (bytes == 2) return static_cast<OdInt16>(value);
  return static_cast<OdInt32>(value);
}

double OdDwgR12XDataIteratorImpl::readDouble(OdUInt32 at) {
  const OdUInt8* p = itemData();
  if (static_cast<OdUInt64>(at) + 8 > itemDataSize()) throw OdError(eInvalidIndex);
  double value;
  std::memcpy(&value, p + at, sizeof(value));
  return value;
}

OdString OdDwgR12XDataIteratorImpl::readText() {
  const int code = itemGroupCode();
  const OdUInt8* p = itemData();
  if (code == 1001) {
    const OdUInt16 index = static_cast<OdUInt16>(p[0] | (p[1] << 8));
    R12TableEntry& apps = m_info.tables[kR12RegApp];
    if (index >= apps.recordNames.size()) throw OdError(eInvalidIndex);
    apps.referencedFlags[index] = 1;
    return apps.recordNames[index];
  }
  if (code == 1002) return OdString(p[0] == 0 ? OD_T("{") : OD_T("}"));
  const OdUInt32 count = p[0];
  if (count == 0) return OdString();
  return OdString(reinterpret_cast<const char*>(p + 1), static_cast<int>(count), m_codePage);
}

OdUInt32 OdDwgR12XDataIteratorImpl::writeText(int code, const OdString& text) {
  if (code == 1001) {
    OdUInt32 index = 0;
    const std::vector<OdString>& names = m_info.tables[kR12RegApp].recordNames;
    if (!text.isEmpty()) {
      for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) {
          index = i <= 65535 ? static_cast<OdUInt32>(i) : 0;
          break;
        }
      }
    }
    setItemGroupCode(code);
    OdUInt8* p = reserveItemData(2);
    p[0] = static_cast<OdUInt8>(index & 0xFF);
    p[1] = static_cast<OdUInt8>(index >> 8);
    return index;
  }
  if (code == 1002) {
    const OdUInt32 value = !text.isEmpty() && text[0] == OD_T('}') ? 1 : 0;
    setItemGroupCode(code);
    reserveItemData(1)[0] = static_cast<OdUInt8>(value);
    return value;
  }
  std::vector<char> narrow;
  OdAnsiString ansi(text, m_codePage);
  const char* chars = ansi.c_str();
  const size_t length = std::strlen(chars);
  const OdUInt32 count = length > 255 ? 255u : static_cast<OdUInt32>(length);
  setItemGroupCode(code);
  OdUInt8* p = reserveItemData(count + 1);
  p[0] = static_cast<OdUInt8>(count);
  std::memcpy(p + 1, chars, count);
  return 0;
}

OdUInt64 OdDwgR12XDataIteratorImpl::readHandle() {
  const int code = itemGroupCode();
  const OdUInt8* p = itemData();
  if (code == 1003) {
    const OdUInt16 index = static_cast<OdUInt16>(p[0] | (p[1] << 8));
    const OdDbObjectId id = m_info.lookupRecordIndex(kR12Layer, index);
    return id.isNull() ? 0 : static_cast<OdUInt64>(id.handleValue());
  }
  if (itemDataSize() < 8) throw OdError(eInvalidIndex);
  OdUInt64 value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | p[i];
  return value;
}

OdUInt32 OdDwgR12XDataIteratorImpl::writeHandle(int code, OdUInt64 handle, OdDbDatabase* database) {
  if (code == 1003) {
    setItemGroupCode(code);
    OdUInt8* p = reserveItemData(2);
    OdUInt32 index = 0;
    if (handle != 0 && database) {
      const OdDbObjectId id = database->idFromHandle(OdObjectHandle(handle));
      const OdInt32 position = m_info.indexOfRecordId(kR12Layer, id);
      if (position >= 0 && position <= 65535) index = static_cast<OdUInt32>(position);
    }
    p = m_bytes.data() + m_cursor + 1;
    p[0] = static_cast<OdUInt8>(index & 0xFF);
    p[1] = static_cast<OdUInt8>(index >> 8);
    return index;
  }
  setItemGroupCode(code);
  OdUInt8* p = reserveItemData(8);
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<OdUInt8>(handle & 0xFF);
    handle >>= 8;
  }
  return 0;
}

OdResBufPtr convertR12XData(const OdUInt8* bytes, OdUInt64 size, DwgR12FileInfo& info, int codePage,
                            const std::function<OdDbObjectId(OdInt64)>& applicationLookup) {
  std::vector<OdUInt8> block(bytes, bytes + size);
  OdDwgR12XDataIteratorImpl it(block, info, codePage);
  OdResBufPtr head, last;
  auto append = [&](const OdResBufPtr& item) {
    if (head.isNull())
      head = item;
    else
      last->linkNext(item.get());
    last = item;
  };
  // Each item moves the cursor forward by at least two bytes: the walk ends.
  while (!it.atEnd()) {
    if (it.itemGroupCode() != 1001) break;
    const OdInt64 index = it.readInt(2) & 0xFFFF;
    const OdDbObjectId app = applicationLookup(index);
    it.next();
    OdResBufPtr group = OdResBuf::newWithString(1001, OdString());
    OdResBufPtr groupLast = group;
    bool any = false;
    auto add = [&](const OdResBufPtr& item) {
      groupLast->linkNext(item.get());
      groupLast = item;
      any = true;
    };
    while (!it.atEnd()) {
      const int code = it.itemGroupCode();
      if (code == 1001) break;
      switch (code) {
        case 1000: add(OdResBuf::newWithString(code, it.readText())); break;
        case 1002: add(OdResBuf::newWithString(code, it.readText())); break;
        case 1003: {
          const OdInt64 layerIndex = it.readInt(2) & 0xFFFF;
          const R12TableEntry& layers = info.tables[kR12Layer];
          it.readHandle();  // marks the layer referenced
          add(OdResBuf::newWithString(code, layerIndex < static_cast<OdInt64>(layers.recordNames.size())
                                                ? layers.recordNames[layerIndex]
                                                : OdString()));
          break;
        }
        case 1004: {
          const OdUInt32 n = it.itemDataSize() - 1;
          OdBinaryData data;
          data.resize(n);
          for (OdUInt32 i = 0; i < n; ++i) data[i] = block[static_cast<size_t>(it.cursor() + 2 + i)];
          OdResBufPtr item = OdResBuf::createWithTypeCode(code);
          item->setBinaryChunkValue(data);
          add(item);
          break;
        }
        case 1005: {
          OdResBufPtr item = OdResBuf::createWithTypeCode(code);
          item->setHandleValue(OdObjectHandle(it.readHandle()));
          add(item);
          break;
        }
        default:
          if (code >= 1010 && code <= 1013) {
            add(OdResBuf::newWithPoint3d(code, OdGePoint3d(it.readDouble(0), it.readDouble(8), it.readDouble(16))));
          } else if (code >= 1020 && code <= 1059) {
            add(OdResBuf::newWithDouble(code, it.readDouble(0)));
          } else if (code >= 1060 && code <= 1070) {
            add(OdResBuf::newWithInt16(code, static_cast<OdInt16>(it.readInt(2))));
          } else if (code == 1071) {
            add(OdResBuf::newWithInt32(code, it.readInt(4)));
          } else {
            it.itemDataSize();  // raises for a code without a layout
          }
          break;
      }
      it.next();
    }
    if (app.isNull() || !any) continue;
    group->setStringValue(symbolRecordNameOfId(app));
    append(group);
    last = groupLast;
  }
  return head;
}
