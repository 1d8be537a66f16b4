/*
 * Turns the items of an xrecord buffer into result buffers and back. An item is a two-byte group
 * code followed by a value whose layout depends on the type of that code. Reading measures the
 * item against the buffer length before its value bytes are used, and the measured size stays
 * cached until the code is rewritten. Writing follows one order throughout: prepareItem with the
 * value size, then writeGroupCode, then the value bytes. The two codecs differ only in their
 * string layout, and the public iterator merely drives whichever codec it was given.
 */
#include "database/nongraphical/OdDbXrecordIterator.h"

#include <bit>
#include <cstring>
#include <limits>

#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdXDataBytes.h"
#include "database/nongraphical/OdDbXrecordIteratorImpl.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"

ODRX_DEFINE_RTTI(OdDbXrecordIterator, OdRxObject, OD_T("OdDbXrecordIterator"))

namespace {

constexpr OdUInt32 kWholeArray = std::numeric_limits<OdUInt32>::max();

bool isIteratedTextType(int type) {
  return type == OdDxfCode::kName || type == OdDxfCode::kString || type == OdDxfCode::kLayerName ||
         type == OdDxfCode::kHandle;
}

// Relies on the reference types standing next to each other in the enumeration; a type inserted
// between them would be treated as a handle of eight bytes.
bool isIteratedReferenceType(int type) { return type >= OdDxfCode::kObjectId && type <= OdDxfCode::kHardOwnershipId; }

// Zero, denormals, infinities and not-a-number are not kept as values.
double sanitized(double value) {
  // The 11 exponent bits are all clear for zero and denormals, and all set for infinities and
  // not-a-number. 1.0 has the exponent 0x3FF and passes unchanged, while negative zero comes out
  // as plain 0.0.
  const OdUInt64 exponent = (std::bit_cast<OdUInt64>(value) >> 52) & 0x7FF;
  return (exponent == 0 || exponent == 0x7FF) ? 0.0 : value;
}

// Shifting keeps the stored order independent of the host's byte order: 0x1A2B is stored as 2B 1A
// and six zero bytes.
void storeLittleHandle(OdUInt8* p, OdUInt64 value) {
  for (int i = 0; i < 8; ++i) {
    p[i] = OdUInt8(value);
    value >>= 8;
  }
}

OdUInt64 loadLittleHandle(const OdUInt8* p) {
  OdUInt64 value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

template <class T>
void writePlain(OdDbXrecordIteratorImpl* impl, int code, T value) {
  impl->prepareItem(code, sizeof(T));
  impl->writeGroupCode(code);
  OdXDataBytes::store<T>(impl->writableValueBytes(sizeof(T)), value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Codecs.

OdDbXrecordIteratorImpl::OdDbXrecordIteratorImpl(OdBinaryData* bytes, OdUInt32 begin)
    : OdXDataIteratorImpl(bytes, begin, kWholeArray, 1) {}

OdUInt32 OdDbXrecordIteratorImpl::codeSize() const { return 2; }

void OdDbXrecordIteratorImpl::checkInside(OdUInt32 valueCount) const {
  // The sum is made in 64 bits so that a position near the 32-bit limit cannot wrap round to a
  // small number. At position 10 an eight-byte value needs a buffer of at least 20 bytes.
  if (!m_bytes || OdUInt64(m_position) + 2 + valueCount > m_bytes->length()) throw OdError_InvalidIndex();
}

int OdDbXrecordIteratorImpl::currentGroupCode() const {
  checkInside(0);
  return int(OdXDataBytes::load<OdUInt16>(m_bytes->getPtr() + m_position));
}

// Negative codes would read back as large unsigned ones of another type.
bool OdDbXrecordIteratorImpl::acceptsGroupCode(int code) const { return code >= 0 && code <= 0xFFFF; }

void OdDbXrecordIteratorImpl::writeGroupCode(int code) {
  if (!acceptsGroupCode(code)) throw OdError(eInvalidGroupCode);
  requireInside(0);
  OdXDataBytes::store<OdUInt16>(m_bytes->asArrayPtr() + m_position, OdUInt16(code));
  // The new code may have another value type, so a size measured for the old one must not outlive
  // it.
  clearCache();
}

OdUInt32 OdDbXrecordIteratorImpl::requireItem(const OdUInt8* bytes, OdUInt32 length, OdUInt32 at, bool narrowStrings,
                                              int& type) {
  OdUInt32 size = 0;
  switch (measureItem(bytes, length, at, narrowStrings, type, size)) {
    case ItemFit::kPastEnd: throw OdError_InvalidIndex();
    case ItemFit::kUntyped: throw OdError(eInvalidGroupCode);
    case ItemFit::kFits: break;
  }
  return size;
}

OdUInt32 OdDbXrecordIteratorImpl::currentDataSize() {
  // Zero can stand for "not measured yet" because no typed item has an empty value: the smallest
  // ones, a bool or an empty binary chunk, still take one byte.
  if (m_dataSize) return m_dataSize;
  int type = 0;
  // A missing buffer is passed on with length 0 and so ends in OdError_InvalidIndex.
  const OdUInt32 size = requireItem(m_bytes ? m_bytes->getPtr() : nullptr, m_bytes ? m_bytes->length() : 0, m_position,
                                    narrowStrings(), type);
  m_valueType = type;
  m_dataSize = size;
  return size;
}

OdString OdDbXrecordIteratorImpl::readStringValue() {
  // Measuring first proves that the count, the code page byte and all the text lie inside the
  // buffer, so the reads below need no checks. Two characters of one byte each make a value of 2 +
  // 1 + 2 = 5 bytes.
  const OdUInt32 size = currentDataSize();
  const OdUInt8* p = valueBytes(size);
  const OdUInt16 count = OdXDataBytes::load<OdUInt16>(p);
  if (count == 0) return OdString();
  return OdString(reinterpret_cast<const char*>(p + 3), int(count), int(p[2]));
}

void OdDbXrecordIteratorImpl::writeStringValue(int code, const OdString& text) {
  const int codePage = systemServices()->platformCodePage();
  const OdAnsiString narrow(text, codePage);
  // The limit applies to the converted bytes, not the characters, since some code pages need
  // several bytes for one character. The count field has 16 bits, so 65535 bytes still fit.
  if (narrow.length() > 0xFFFF) throw OdError(eInvalidInput);
  const OdUInt32 count = OdUInt32(narrow.length());
  prepareItem(code, count + 3);
  writeGroupCode(code);
  OdUInt8* p = writableValueBytes(count + 3);
  OdXDataBytes::store<OdUInt16>(p, OdUInt16(count));
  // The page used for the conversion travels with the text, because the reader decodes with this
  // byte and not with its own platform's page.
  p[2] = OdUInt8(codePage);
  if (count) std::memcpy(p + 3, narrow.chars(), count);
}

OdString OdDbXrecordR21IteratorImpl::readStringValue() {
  const OdUInt32 size = currentDataSize();
  const OdUInt8* p = valueBytes(size);
  const int count = OdXDataBytes::load<OdUInt16>(p);
  OdString text;
  if (count == 0) return text;
  OdChar* out = text.openBufferWithLength(count);
  // Units are converted one at a time, so the stored form stays 16 bits wide whatever the width of
  // OdChar. Three units take 2 + 2 * 3 = 8 value bytes.
  for (int i = 0; i < count; ++i) out[i] = OdChar(OdXDataBytes::load<OdUInt16>(p + 2 + 2 * i));
  text.closeBuffer(count);
  return text;
}

void OdDbXrecordR21IteratorImpl::writeStringValue(int code, const OdString& text) {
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

OdObjectHandle OdDbXrecordIteratorImpl::readHandleValue() {
  checkInside(8);
  return OdObjectHandle(loadLittleHandle(valueBytes(8)));
}

void OdDbXrecordIteratorImpl::writeHandleValue(int code, const OdObjectHandle& handle) {
  prepareItem(code, 8);
  writeGroupCode(code);
  storeLittleHandle(writableValueBytes(8), OdUInt64(handle));
}

double OdDbXrecordIteratorImpl::readableReal(const OdUInt8* p) { return sanitized(OdXDataBytes::load<double>(p)); }

OdResBufPtr OdDbXrecordIteratorImpl::readItem() {
  const int code = currentGroupCode();
  OdResBufPtr item = OdResBuf::createWithTypeCode(code);
  const int type = dxfGroupCodeValueType(code);
  // Must come before any measuring: currentDataSize would raise an error for an untyped code,
  // whereas here the caller still gets the code.
  if (type == OdDxfCode::kUnknown) return item;
  if (isIteratedTextType(type)) {
    item->setStringValue(readStringValue());
    return item;
  }
  if (isIteratedReferenceType(type)) {
    // A reference code of 5000 or more yields the code alone; no handle is read for it.
    if (code < 5000) item->setHandleValue(readHandleValue());
    return item;
  }
  // From here on the item is known to lie whole inside the buffer, so the loads in the cases below
  // stay within it.
  const OdUInt8* p = valueBytes(currentDataSize());
  switch (type) {
    case OdDxfCode::kBool: item->setBoolValue(*p != 0); break;
    case OdDxfCode::kInteger8: item->setInt8Value(OdInt8(*p)); break;
    case OdDxfCode::kInteger16: item->setInt16Value(OdXDataBytes::load<OdInt16>(p)); break;
    case OdDxfCode::kInteger32: item->setInt32Value(OdXDataBytes::load<OdInt32>(p)); break;
    case OdDxfCode::kInteger64: item->setInt64Value(OdXDataBytes::load<OdInt64>(p)); break;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: item->setDoubleValue(sanitized(OdXDataBytes::load<double>(p))); break;
    case OdDxfCode::kPoint:
      item->setPointValue(OdGePoint3d(sanitized(OdXDataBytes::load<double>(p)),
                                      sanitized(OdXDataBytes::load<double>(p + 8)),
                                      sanitized(OdXDataBytes::load<double>(p + 16))));
      break;
    case OdDxfCode::kBinaryChunk: {
      // The length byte counts only the data after it: a first byte of 3 means a value of four
      // bytes, and 0 gives an empty chunk.
      const OdUInt32 count = p[0];
      OdBinaryData bytes;
      bytes.resize(count);
      if (count) std::memcpy(bytes.asArrayPtr(), p + 1, count);
      item->setBinaryChunkValue(bytes);
      break;
    }
    default: break;
  }
  return item;
}

void OdDbXrecordIteratorImpl::writeItem(const OdResBuf* item) {
  if (!item) throw OdError(eNullObjectPointer);
  const int code = item->typeCode();
  // Returns before next(), so the position stays where it was and the following item is written
  // there.
  if (code == OdResBuf::kRtNone) return;
  const int type = dxfGroupCodeValueType(code);
  if (isIteratedTextType(type)) {
    writeStringValue(code, item->stringValue());
  } else if (isIteratedReferenceType(type)) {
    // Codes from 5000 up carry an object id, whose handle is stored, with 0 for a null id. Lower
    // codes carry the handle itself.
    const OdObjectHandle handle =
        code >= 5000 ? OdObjectHandle(item->objectIdValue().isNull() ? OdUInt64(0)
                                                                     : OdUInt64(item->objectIdValue().handleValue()))
                     : item->handleFieldValue();
    writeHandleValue(code, handle);
  } else {
    switch (type) {
      case OdDxfCode::kBool: writePlain<OdUInt8>(this, code, item->boolValue() ? 1 : 0); break;
      case OdDxfCode::kInteger8: writePlain<OdInt8>(this, code, item->int8Value()); break;
      case OdDxfCode::kInteger16: writePlain<OdInt16>(this, code, item->int16Value()); break;
      case OdDxfCode::kInteger32: writePlain<OdInt32>(this, code, item->int32Value()); break;
      case OdDxfCode::kInteger64: writePlain<OdInt64>(this, code, item->int64Value()); break;
      case OdDxfCode::kDouble:
      // Reals are stored as given, here and for points; a not-a-number value becomes 0.0 only when
      // it is read back.
      case OdDxfCode::kAngle: writePlain<double>(this, code, item->doubleValue()); break;
      case OdDxfCode::kPoint: {
        const OdGePoint3d& point = item->pointValue();
        prepareItem(code, 24);
        writeGroupCode(code);
        OdUInt8* p = writableValueBytes(24);
        OdXDataBytes::store(p, point.x);
        OdXDataBytes::store(p + 8, point.y);
        OdXDataBytes::store(p + 16, point.z);
        break;
      }
      case OdDxfCode::kBinaryChunk: {
        const OdBinaryData& bytes = item->binaryChunkValue();
        // One length byte: a longer chunk cannot be kept whole.
        if (bytes.length() > 255) throw OdError(eInvalidInput);
        const OdUInt32 count = bytes.length();
        prepareItem(code, count + 1);
        writeGroupCode(code);
        OdUInt8* p = writableValueBytes(count + 1);
        p[0] = OdUInt8(count);
        if (count) std::memcpy(p + 1, bytes.getPtr(), count);
        break;
      }
      default: throw OdError(eInvalidGroupCode);
    }
  }
  // Steps over the item just written, so that successive calls lay their items one after another.
  next();
}

// ---------------------------------------------------------------------------------------------
// The iterator.

OdDbXrecordIterator::OdDbXrecordIterator(OdDbXrecordIteratorImpl* impl) : m_impl(impl) {}

OdDbXrecordIterator::~OdDbXrecordIterator() { delete m_impl; }

bool OdDbXrecordIterator::atEnd() const { return m_impl->atEnd(); }

bool OdDbXrecordIterator::advance() {
  // Without this test next() would have to measure an item that is not there. Over three items the
  // calls return true, true and false, so a caller must handle the current item before advancing
  // and test atEnd first for an empty xrecord.
  if (m_impl->atEnd()) return false;
  m_impl->next();
  return !m_impl->atEnd();
}

OdResBufPtr OdDbXrecordIterator::currentItem() const { return m_impl->readItem(); }

int OdDbXrecordIterator::currentGroupCode() const { return m_impl->currentGroupCode(); }
