/*
 * Walks and edits extended data inside one byte block. The cursor stands on an item's code byte;
 * the code, and for texts and binary chunks a length byte, give the size of the data behind it,
 * which is checked before the data is read. The size is cached for the item at the cursor, so
 * changing the code must clear it. Writers work out their value first, then ask for the item's
 * data bytes and fill them. The conversion at the end copies a record's block, walks it with such
 * an iterator and links the items into a chain of result buffers, one group per application.
 */
#include "fileio/dwg/r12/OdDwgR12XDataIterator.h"

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdXDataBytes.h"
#include "fileio/dwg/r12/DwgR12FileInfo.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdAnsiString.h"

#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr OdUInt32 kWholeBlock = std::numeric_limits<OdUInt32>::max();
constexpr OdUInt8 kReservedFill = 205;

}  // namespace

OdDwgR12XDataIteratorImpl::OdDwgR12XDataIteratorImpl(OdBinaryData* bytes, DwgR12FileInfo& info, int codePage,
                                                     OdDbDatabase* database)
    : OdXDataIteratorImpl(bytes, 0, kWholeBlock, 0), m_info(info), m_codePage(codePage), m_database(database) {}

// One stored byte covers the codes 1000 to 1255: a stored 70 reads as 1070.
int OdDwgR12XDataIteratorImpl::itemGroupCode() const {
  if (atEnd()) throw OdError(eInvalidIndex);
  return m_bytes->getPtr()[m_position] + 1000;
}

// Changes the code byte only and leaves the data as it is. The same bytes can have another size
// under the new code, so the cached size is dropped.
void OdDwgR12XDataIteratorImpl::setItemGroupCode(int code) {
  if (atEnd()) throw OdError(eInvalidIndex);
  m_bytes->asArrayPtr()[m_position] = static_cast<OdUInt8>((code - 1000) & 0xFF);
  clearCache();
}

OdUInt32 OdDwgR12XDataIteratorImpl::itemDataSize() {
  // Zero means not computed yet, so an item left with no data is measured again on the next call.
  if (m_dataSize) return m_dataSize;
  const int code = itemGroupCode();
  // The call above raises at the end of the block, so the code byte exists and this subtraction
  // cannot wrap.
  const OdUInt64 left = OdUInt64(m_bytes->length()) - m_position - 1;
  OdUInt32 size = 0;
  switch (code) {
    case 1001:
    case 1003: size = 2; break;
    case 1002: size = 1; break;
    case 1000:
      // A length byte, then that many characters.
      if (left < 1) throw OdError(eInvalidIndex);
      // The length byte counts as data: a text of 3 characters has size 4.
      size = 1u + m_bytes->getPtr()[m_position + 1];
      break;
    default: {
      const int type = currentValueType();
      if (type == OdDxfCode::kBinaryChunk) {
        if (left < 1) throw OdError(eInvalidIndex);
        size = 1u + m_bytes->getPtr()[m_position + 1];
      } else {
        size = OdXDataBytes::fixedValueSize(type);
      }
      break;
    }
  }
  // Checked before caching, so a failed item leaves no size behind. A text with length byte 10 and
  // only 6 bytes left needs 11 and raises.
  if (size > left) throw OdError(eInvalidIndex);
  m_dataSize = size;
  return size;
}

OdUInt8* OdDwgR12XDataIteratorImpl::reserveItemData(OdUInt32 n) {
  if (atEnd()) throw OdError(eInvalidIndex);
  OdUInt32 old = 0;
  try {
    // With a code byte just appended there is nothing behind it to measure, so the size check
    // raises and the old size counts as 0.
    old = itemDataSize();
  } catch (const OdError&) {
    // An item being written: it has no data yet.
    old = 0;
  }
  const OdUInt32 at = m_position + 1;
  const OdUInt32 available = m_bytes->length() - at;
  if (old > available) old = available;
  OdXDataBytes::splice(*m_bytes, at, old, n);
  // Only the growth is filled: going from 2 to 5 bytes keeps the first two and sets the last
  // three.
  if (n > old) std::memset(m_bytes->asArrayPtr() + at + old, kReservedFill, n - old);
  // The new size is recorded, not measured, because the caller has yet to fill the data: a length
  // byte still holding 205 would read as a size of 206.
  m_dataSize = n;
  return m_bytes->asArrayPtr() + at;
}

OdUInt8* OdDwgR12XDataIteratorImpl::startItem(int code, OdUInt32 n) {
  if (!m_bytes) throw OdError(eNullObjectPointer);
  if (atEnd()) {
    // Adds room for the code byte first, since reserveItemData raises when the cursor is at the
    // end.
    OdXDataBytes::splice(*m_bytes, m_position, 0, 1);
    clearCache();
  } else {
    // The old item's size goes by its own code.
    (void)reserveItemData(0);
  }
  m_bytes->asArrayPtr()[m_position] = static_cast<OdUInt8>((code - 1000) & 0xFF);
  clearCache();
  return reserveItemData(n);
}

// The index is unsigned and stored low byte first: bytes 0x34 0x12 give 4660.
OdUInt16 OdDwgR12XDataIteratorImpl::recordIndex() {
  if (itemDataSize() < 2) throw OdError(eInvalidIndex);
  const OdUInt8* p = m_bytes->getPtr() + m_position + 1;
  return static_cast<OdUInt16>(p[0] | (p[1] << 8));
}

OdString OdDwgR12XDataIteratorImpl::readText() {
  const int code = itemGroupCode();
  if (code == 1001) {
    const OdUInt16 index = recordIndex();
    R12TableEntry& apps = m_info.tables[kR12RegApp];
    // This check covers referencedFlags as well, so both arrays must be kept at the same length.
    if (index >= apps.recordNames.size()) throw OdError(eInvalidIndex);
    apps.referencedFlags[index] = 1;
    return apps.recordNames[index];
  }
  // Called for its check: it raises if the brace byte or the counted characters run past the
  // block.
  itemDataSize();
  const OdUInt8* p = m_bytes->getPtr() + m_position + 1;
  if (code == 1002) return OdString(p[0] == 0 ? OD_T("{") : OD_T("}"));
  const OdUInt32 count = p[0];
  if (count == 0) return OdString();
  return OdString(reinterpret_cast<const char*>(p + 1), static_cast<int>(count), m_codePage);
}

// Application names are compared exactly and the first match wins. A result of 0 can mean the
// first application or a name that was not found.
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
    OdUInt8* p = startItem(code, 2);
    // Low byte first, as recordIndex reads it: index 300 is stored as 44, 1.
    p[0] = static_cast<OdUInt8>(index & 0xFF);
    p[1] = static_cast<OdUInt8>(index >> 8);
    return index;
  }
  if (code == 1002) {
    const OdUInt32 value = !text.isEmpty() && text[0] == OD_T('}') ? 1 : 0;
    startItem(code, 1)[0] = static_cast<OdUInt8>(value);
    return value;
  }
  const OdAnsiString ansi(text, m_codePage);
  const char* chars = ansi.c_str();
  const size_t length = std::strlen(chars);
  // The limit applies to bytes after conversion to the code page, because the count must fit one
  // byte: 300 bytes are cut to 255, and the item's data is then 256 bytes.
  const OdUInt32 count = length > 255 ? 255u : static_cast<OdUInt32>(length);
  OdUInt8* p = startItem(code, count + 1);
  p[0] = static_cast<OdUInt8>(count);
  std::memcpy(p + 1, chars, count);
  return 0;
}

OdUInt64 OdDwgR12XDataIteratorImpl::readHandle() {
  const int code = itemGroupCode();
  if (code == 1003) {
    const OdDbObjectId id = m_info.lookupRecordIndex(kR12Layer, recordIndex());
    return id.isNull() ? 0 : static_cast<OdUInt64>(id.handleValue());
  }
  // Keeps loadHandle from reading eight bytes out of a shorter item.
  if (itemDataSize() < 8) throw OdError(eInvalidIndex);
  return OdXDataBytes::loadHandle(m_bytes->getPtr() + m_position + 1);
}

OdUInt32 OdDwgR12XDataIteratorImpl::writeHandle(int code, OdUInt64 handle) {
  if (code == 1003) {
    OdUInt32 index = 0;
    // Without a database, or for handle 0, the index stays 0, the same value as for the first
    // layer.
    if (handle != 0 && m_database) {
      const OdDbObjectId id = m_database->idFromHandle(OdObjectHandle(handle));
      const OdInt32 position = m_info.indexOfRecordId(kR12Layer, id);
      if (position >= 0 && position <= 65535) index = static_cast<OdUInt32>(position);
    }
    OdUInt8* p = startItem(code, 2);
    p[0] = static_cast<OdUInt8>(index & 0xFF);
    p[1] = static_cast<OdUInt8>(index >> 8);
    return index;
  }
  OdXDataBytes::storeHandle(startItem(code, 8), handle);
  return 0;
}

OdXDataIteratorPtr newR12XDataIterator(OdBinaryData& bytes, DwgR12FileInfo& info, int codePage,
                                       OdDbDatabase* database) {
  // The unique_ptr frees the implementation if creating the iterator throws; it lets go only once
  // the iterator owns it.
  std::unique_ptr<OdDwgR12XDataIteratorImpl> impl(new OdDwgR12XDataIteratorImpl(&bytes, info, codePage, database));
  OdXDataIteratorPtr iterator = OdRxObjectImpl<OdXDataIterator>::createObject(impl.get());
  (void)impl.release();
  return iterator;
}

OdResBufPtr convertR12XData(const OdUInt8* bytes, OdUInt64 size, DwgR12FileInfo& info, int codePage,
                            OdDbDatabase* database, const std::function<OdDbObjectId(OdInt64)>& applicationLookup) {
  if (size > 0x7FFFFFFF) throw OdError(eInvalidInput);
  // Declared before the iterator, so it is destroyed after it.
  OdBinaryData block;
  block.resize(static_cast<OdUInt32>(size));
  if (size) std::memcpy(block.asArrayPtr(), bytes, static_cast<size_t>(size));
  // A record's walk lives on the stack; the iterator is never counted.
  OdStaticRxObject<OdXDataIterator> it(new OdDwgR12XDataIteratorImpl(&block, info, codePage, database));
  OdDwgR12XDataIteratorImpl* impl = static_cast<OdDwgR12XDataIteratorImpl*>(it.impl());
  OdResBufPtr head, last;
  // Each item moves the cursor forward by at least two bytes: the walk ends.
  while (!it.atEnd()) {
    // Can only stop the walk at the first item, as the inner loop ends at a 1001 item or at the
    // end.
    if (it.currentGroupCode() != 1001) break;
    const OdDbObjectId app = applicationLookup(impl->recordIndex());
    it.next();
    // The name stays empty until the group is known to be kept.
    OdResBufPtr group = OdResBuf::newWithString(1001, OdString());
    OdResBufPtr groupLast = group;
    bool any = false;
    while (!it.atEnd() && it.currentGroupCode() != 1001) {
      OdResBufPtr item = it.currentResBuf(database);
      groupLast->linkNext(item.get());
      groupLast = item;
      any = true;
    }
    // A dropped group has still been read to its end, so the cursor is already at the next
    // application. If the first application is unknown and the second has one item, the result is
    // the second's 1001 buffer and that item.
    if (app.isNull() || !any) continue;
    group->setStringValue(symbolRecordNameOfId(app));
    if (head.isNull())
      head = group;
    else
      last->linkNext(group.get());
    // The tail of the whole group, so the next group is linked after its items and not after its
    // 1001 buffer.
    last = groupLast;
  }
  return head;
}
