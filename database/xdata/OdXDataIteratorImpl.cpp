/*
 * Walks and edits a byte array of items, each a code byte (group code minus 1000) followed by a
 * value whose size comes from its type or from a length stored in front of it. Reading goes
 * through currentDataSize and valueBytes, which check the end before a pointer is handed out.
 * Writing calls prepareItem to resize the item in place, then writeGroupCode, then fills the
 * value; the position stays on that item until next. The cached type and size describe the current
 * item only, so moving or changing the code clears them.
 */
#include "database/xdata/OdXDataIteratorImpl.h"

#include <limits>

#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdXDataBytes.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"

namespace {

// An end of this value stands for the array's own length, so prepareItem does not shift it when
// the array grows or shrinks.
constexpr OdUInt32 kUnbounded = std::numeric_limits<OdUInt32>::max();
constexpr int kControlString = 1002;

[[noreturn]] void truncatedItem() { throw OdError(eObjectImproperlyRead); }

bool isStringType(int type) { return type == OdDxfCode::kName || type == OdDxfCode::kString; }

}  // namespace

// Turns oldCount bytes at offset into newCount and shifts the tail. With length 10, offset 4,
// counts 2 and 5, the array grows to 13, bytes 6 to 9 move to 9 to 12, and 6 to 8 become zero.
void OdXDataBytes::splice(OdBinaryData& bytes, OdUInt32 offset, OdUInt32 oldCount, OdUInt32 newCount) {
  const OdUInt32 length = bytes.length();
  // The offset is tested first, so that length - offset cannot wrap below zero.
  if (offset > length || oldCount > length - offset) throw OdError_InvalidIndex();
  const OdUInt32 tail = length - offset - oldCount;
  if (newCount > oldCount) {
    const OdUInt64 grown = OdUInt64(length) + (newCount - oldCount);
    if (grown > 0x7FFFFFFF) throw OdError(eOutOfMemory);
    bytes.resize(OdUInt32(grown));
    OdUInt8* p = bytes.asArrayPtr();
    std::memmove(p + offset + newCount, p + offset + oldCount, tail);
    std::memset(p + offset + oldCount, 0, newCount - oldCount);
  } else if (newCount < oldCount) {
    // When shrinking, the tail moves down before the resize, which would otherwise cut it off.
    OdUInt8* p = bytes.asArrayPtr();
    std::memmove(p + offset + newCount, p + offset + oldCount, tail);
    bytes.resize(length - (oldCount - newCount));
  }
}

OdXDataIteratorImpl::OdXDataIteratorImpl(OdBinaryData* bytes, OdUInt32 begin, OdUInt32 end, OdUInt8 layerNameMode)
    : m_bytes(bytes), m_begin(begin), m_position(begin), m_end(end), m_layerNameMode(layerNameMode) {}

OdUInt32 OdXDataIteratorImpl::codeSize() const { return 1; }

bool OdXDataIteratorImpl::atEnd() const { return !m_bytes || m_position >= m_bytes->length() || m_position >= m_end; }

// The sum is taken in 64 bits, so a position near the 32-bit limit cannot wrap round and pass the
// check.
void OdXDataIteratorImpl::requireInside(OdUInt32 valueCount) const {
  if (!m_bytes) truncatedItem();
  OdUInt64 limit = m_bytes->length();
  if (m_end != kUnbounded && m_end < limit) limit = m_end;
  if (OdUInt64(m_position) + codeSize() + valueCount > limit) truncatedItem();
}

int OdXDataIteratorImpl::currentGroupCode() const {
  requireInside(0);
  return int(m_bytes->getPtr()[m_position]) + 1000;
}

bool OdXDataIteratorImpl::acceptsGroupCode(int code) const { return code >= 1000 && code <= 1071; }

void OdXDataIteratorImpl::writeGroupCode(int code) {
  if (!acceptsGroupCode(code)) throw OdError(eInvalidGroupCode);
  // The code byte must already exist, so an appended item needs prepareItem before this call.
  requireInside(0);
  m_bytes->asArrayPtr()[m_position] = OdUInt8(code - 1000);
  clearCache();
}

int OdXDataIteratorImpl::currentValueType() {
  // Zero means not yet looked up; clearCache sets it back.
  if (m_valueType == 0) {
    m_valueType = dxfGroupCodeValueType(currentGroupCode());
    if (m_valueType == OdDxfCode::kUnknown) throw OdError(eInvalidGroupCode);
  }
  return m_valueType;
}

const OdUInt8* OdXDataIteratorImpl::valueBytes(OdUInt32 count) const {
  requireInside(count);
  return m_bytes->getPtr() + m_position + codeSize();
}

OdUInt8* OdXDataIteratorImpl::writableValueBytes(OdUInt32 count) {
  requireInside(count);
  return m_bytes->asArrayPtr() + m_position + codeSize();
}

OdUInt32 OdXDataIteratorImpl::currentDataSize() {
  if (m_dataSize) return m_dataSize;
  const int type = currentValueType();
  OdUInt32 size = 8;
  if (isStringType(type) && currentGroupCode() != kControlString) {
    // Two count bytes and the code page byte precede the text, so a count of 5 gives 8. A 1002
    // item has no count and takes the fixed size below.
    size = OdUInt32(OdXDataBytes::load<OdUInt16>(valueBytes(2))) + 3;
  } else if (type == OdDxfCode::kBinaryChunk) {
    size = OdUInt32(*valueBytes(1)) + 1;
  } else {
    size = OdXDataBytes::fixedValueSize(type);
  }
  // The whole value is checked before its size is cached, so a cached size fits before the end.
  requireInside(size);
  m_dataSize = size;
  return size;
}

OdUInt32 OdXDataR21IteratorImpl::currentDataSize() {
  if (m_dataSize) return m_dataSize;
  const int type = currentValueType();
  if (isStringType(type) && currentGroupCode() != kControlString) {
    // Two bytes for each character and two for the count, with no code page byte: a count of 5
    // gives 12.
    const OdUInt32 size = OdUInt32(OdXDataBytes::load<OdUInt16>(valueBytes(2))) * 2 + 2;
    requireInside(size);
    m_dataSize = size;
    return size;
  }
  return OdXDataIteratorImpl::currentDataSize();
}

void OdXDataIteratorImpl::next() {
  if (atEnd()) return;
  // A truncated item throws here before the position changes.
  m_position += currentDataSize() + codeSize();
  clearCache();
}

void OdXDataIteratorImpl::prepareItem(int code, OdUInt32 valueSize) {
  if (!m_bytes) throw OdError(eNullObjectPointer);
  if (!acceptsGroupCode(code)) throw OdError(eInvalidGroupCode);
  // At the end there is nothing to replace, so the splice becomes an insertion.
  const OdUInt32 oldTotal = atEnd() ? 0 : currentDataSize() + codeSize();
  const OdUInt32 newTotal = valueSize + codeSize();
  OdXDataBytes::splice(*m_bytes, m_position, oldTotal, newTotal);
  // A bounded end moves with the bytes behind it: a 2-byte value replaced by an 8-byte one moves
  // it by 6.
  if (m_end != kUnbounded) m_end = m_end + newTotal - oldTotal;
  clearCache();
}

OdString OdXDataIteratorImpl::readStringValue() {
  if (currentGroupCode() == kControlString) {
    return OdString(*valueBytes(1) ? OD_T("}") : OD_T("{"));
  }
  const OdUInt32 size = currentDataSize();
  const OdUInt8* p = valueBytes(size);
  const OdUInt16 count = OdXDataBytes::load<OdUInt16>(p);
  return OdString(reinterpret_cast<const char*>(p + 3), int(count), int(p[2]));
}

void OdXDataIteratorImpl::writeStringValue(int code, const OdString& text) {
  if (code == kControlString) {
    prepareItem(code, 1);
    writeGroupCode(code);
    // Only the first character counts; an empty text is stored as an opening brace.
    const bool closing = !text.isEmpty() && text.codeUnitAt(0) == OD_T('}');
    *writableValueBytes(1) = closing ? 1 : 0;
    return;
  }
  const int codePage = systemServices()->platformCodePage();
  const OdAnsiString narrow(text, codePage);
  // The count field has 16 bits. Refusing longer text before prepareItem leaves the array
  // unchanged.
  if (narrow.length() > 0xFFFF) throw OdError(eInvalidInput);
  const OdUInt32 count = OdUInt32(narrow.length());
  prepareItem(code, count + 3);
  writeGroupCode(code);
  OdUInt8* p = writableValueBytes(count + 3);
  OdXDataBytes::store<OdUInt16>(p, OdUInt16(count));
  p[2] = OdUInt8(codePage);
  std::memcpy(p + 3, narrow.chars(), count);
}

OdString OdXDataR21IteratorImpl::readStringValue() {
  if (currentGroupCode() == kControlString) return OdXDataIteratorImpl::readStringValue();
  const OdUInt32 size = currentDataSize();
  const OdUInt8* p = valueBytes(size);
  int count = OdXDataBytes::load<OdUInt16>(p);
  // A stored count may include a closing zero, which is dropped: units A, B, 0 with a count of 3
  // read as two characters. The writer below counts no such zero.
  if (count > 0 && OdXDataBytes::load<OdUInt16>(p + 2 + 2 * (count - 1)) == 0) --count;
  OdString text;
  OdChar* out = text.openBufferWithLength(count);
  for (int i = 0; i < count; ++i) out[i] = OdChar(OdXDataBytes::load<OdUInt16>(p + 2 + 2 * i));
  text.closeBuffer(count);
  return text;
}

void OdXDataR21IteratorImpl::writeStringValue(int code, const OdString& text) {
  if (code == kControlString) {
    OdXDataIteratorImpl::writeStringValue(code, text);
    return;
  }
  const int length = text.getLength();
  if (length > 0xFFFF) throw OdError(eInvalidInput);
  const OdUInt32 count = OdUInt32(length);
  prepareItem(code, 2 * count + 2);
  writeGroupCode(code);
  OdUInt8* p = writableValueBytes(2 * count + 2);
  OdXDataBytes::store<OdUInt16>(p, OdUInt16(count));
  const OdChar* chars = text.c_str();
  for (OdUInt32 i = 0; i < count; ++i) OdXDataBytes::store<OdUInt16>(p + 2 + 2 * i, OdUInt16(chars[i]));
}

OdObjectHandle OdXDataIteratorImpl::readHandleValue() {
  return OdObjectHandle(OdXDataBytes::loadHandle(valueBytes(8)));
}

void OdXDataIteratorImpl::writeHandleValue(int code, const OdObjectHandle& handle) {
  prepareItem(code, 8);
  writeGroupCode(code);
  OdXDataBytes::storeHandle(writableValueBytes(8), OdUInt64(handle));
}
