#include "database/xdata/OdXDataIterator.h"

#include <bit>
#include <limits>
#include <memory>

#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdXDataBytes.h"
#include "database/xdata/OdXDataIteratorImpl.h"
#include "database/xdata/OdXDataLookups.h"
#include "database/filers/OdDbDxfFiler.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdXDataIterator, OdRxObject, OD_T("OdXDataIterator"))

namespace {

// Zero, denormals, infinities and not-a-number are not kept as values.
double sanitized(double value) {
  const OdUInt64 exponent = (std::bit_cast<OdUInt64>(value) >> 52) & 0x7FF;
  return (exponent == 0 || exponent == 0x7FF) ? 0.0 : value;
}

}  // namespace

OdXDataIterator::OdXDataIterator(OdXDataIteratorImpl* impl) : m_impl(impl) {}

OdXDataIterator::~OdXDataIterator() { delete m_impl; }

bool OdXDataIterator::atEnd() const { return m_impl->atEnd(); }
void OdXDataIterator::next() { m_impl->next(); }
void OdXDataIterator::restart() { m_impl->restart(); }
int OdXDataIterator::currentGroupCode() const { return m_impl->currentGroupCode(); }

OdString OdXDataIterator::readString() { return m_impl->readStringValue(); }
OdObjectHandle OdXDataIterator::readHandle() { return m_impl->readHandleValue(); }
OdInt16 OdXDataIterator::readInt16() { return OdXDataBytes::load<OdInt16>(m_impl->valueBytes(2)); }
OdInt32 OdXDataIterator::readInt32() { return OdXDataBytes::load<OdInt32>(m_impl->valueBytes(4)); }
OdInt64 OdXDataIterator::readInt64() { return OdXDataBytes::load<OdInt64>(m_impl->valueBytes(8)); }
double OdXDataIterator::readDouble() { return sanitized(OdXDataBytes::load<double>(m_impl->valueBytes(8))); }

OdGePoint3d OdXDataIterator::readPoint() {
  const OdUInt8* p = m_impl->valueBytes(24);
  return OdGePoint3d(sanitized(OdXDataBytes::load<double>(p)), sanitized(OdXDataBytes::load<double>(p + 8)),
                     sanitized(OdXDataBytes::load<double>(p + 16)));
}

OdBinaryData OdXDataIterator::readBinaryChunk() {
  const OdUInt32 count = *m_impl->valueBytes(1);
  const OdUInt8* p = m_impl->valueBytes(count + 1);
  OdBinaryData bytes;
  bytes.resize(count);
  if (count) std::memcpy(bytes.asArrayPtr(), p + 1, count);
  return bytes;
}

namespace {
template <class T>
void writePlain(OdXDataIteratorImpl* impl, int code, T value) {
  impl->prepareItem(code, sizeof(T));
  impl->writeGroupCode(code);
  OdXDataBytes::store<T>(impl->writableValueBytes(sizeof(T)), value);
}
}  // namespace

void OdXDataIterator::writeInt8(int code, OdInt8 value) { writePlain(m_impl, code, value); }
void OdXDataIterator::writeInt16(int code, OdInt16 value) { writePlain(m_impl, code, value); }
void OdXDataIterator::writeInt32(int code, OdInt32 value) { writePlain(m_impl, code, value); }
void OdXDataIterator::writeInt64(int code, OdInt64 value) { writePlain(m_impl, code, value); }
void OdXDataIterator::writeDouble(int code, double value) { writePlain(m_impl, code, value); }

void OdXDataIterator::writePoint(int code, const OdGePoint3d& value) {
  m_impl->prepareItem(code, 24);
  m_impl->writeGroupCode(code);
  OdUInt8* p = m_impl->writableValueBytes(24);
  OdXDataBytes::store(p, value.x);
  OdXDataBytes::store(p + 8, value.y);
  OdXDataBytes::store(p + 16, value.z);
}

void OdXDataIterator::writeBinaryChunk(int code, const OdBinaryData& value) {
  const OdUInt32 count = value.length();
  if (count > 255) throw OdError(eInvalidInput);
  m_impl->prepareItem(code, count + 1);
  m_impl->writeGroupCode(code);
  OdUInt8* p = m_impl->writableValueBytes(count + 1);
  p[0] = OdUInt8(count);
  if (count) std::memcpy(p + 1, value.getPtr(), count);
}

OdResBufPtr OdXDataIterator::currentResBuf(OdDbDatabase* database) {
  const int code = currentGroupCode();
  OdResBufPtr buffer;
  switch (m_impl->currentValueType()) {
    case OdDxfCode::kString: buffer = OdResBuf::newWithString(code, readString()); break;
    case OdDxfCode::kLayerName: {
      const OdObjectHandle handle = readHandle();
      buffer = OdResBuf::createWithTypeCode(code);
      if (m_impl->layerNameMode() == 0) {
        buffer->setStringValue(OdXDataLookups::layerName(database, handle));
      } else {
        buffer->setHandleValue(handle);
      }
      break;
    }
    case OdDxfCode::kBinaryChunk:
      buffer = OdResBuf::createWithTypeCode(code);
      buffer->setBinaryChunkValue(readBinaryChunk());
      break;
    case OdDxfCode::kHandle:
      buffer = OdResBuf::createWithTypeCode(code);
      buffer->setHandleValue(readHandle());
      break;
    case OdDxfCode::kPoint: buffer = OdResBuf::newWithPoint3d(code, readPoint()); break;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: buffer = OdResBuf::newWithDouble(code, readDouble()); break;
    case OdDxfCode::kInteger16: buffer = OdResBuf::newWithInt16(code, readInt16()); break;
    case OdDxfCode::kInteger32: buffer = OdResBuf::newWithInt32(code, readInt32()); break;
    default: throw OdError(eInvalidGroupCode);
  }
  next();
  return buffer;
}

void OdXDataIterator::writeResBuf(const OdResBuf* buffer, OdDbDatabase* database) {
  if (!buffer) throw OdError(eNullObjectPointer);
  const int code = buffer->typeCode();
  if (code < 1000 || code > 1071) throw OdError(eInvalidGroupCode);
  switch (dxfGroupCodeValueType(code)) {
    case OdDxfCode::kString: m_impl->writeStringValue(code, buffer->stringValue()); break;
    case OdDxfCode::kLayerName:
      if (m_impl->layerNameMode() == 0) {
        if (!database) throw OdError(eNoDatabase);
        m_impl->writeHandleValue(code, OdXDataLookups::layerHandle(database, buffer->stringValue()));
      } else {
        m_impl->writeHandleValue(code, buffer->handleFieldValue());
      }
      break;
    case OdDxfCode::kBinaryChunk: writeBinaryChunk(code, buffer->binaryChunkValue()); break;
    case OdDxfCode::kHandle: m_impl->writeHandleValue(code, buffer->handleFieldValue()); break;
    case OdDxfCode::kPoint: writePoint(code, buffer->pointValue()); break;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: writeDouble(code, buffer->doubleValue()); break;
    case OdDxfCode::kInteger16: writeInt16(code, buffer->int16Value()); break;
    case OdDxfCode::kInteger32: writeInt32(code, buffer->int32Value()); break;
    default: throw OdError(eInvalidGroupCode);
  }
  next();
}

bool OdXDataIterator::writeItemDxf(OdDbDxfFiler* filer) {
  const int code = currentGroupCode();
  switch (m_impl->currentValueType()) {
    case OdDxfCode::kString: filer->writeString(code, readString()); return true;
    case OdDxfCode::kName: filer->writeName(code, readString()); return true;
    case OdDxfCode::kInteger16: filer->writeInt16(code, readInt16()); return true;
    case OdDxfCode::kInteger32: filer->writeInt32(code, readInt32()); return true;
    case OdDxfCode::kInteger64: filer->writeInt64(code, readInt64()); return true;
    case OdDxfCode::kDouble: filer->writeDouble(code, readDouble()); return true;
    case OdDxfCode::kAngle: filer->writeAngle(code, readDouble()); return true;
    case OdDxfCode::kPoint: filer->writePoint3d(code, readPoint()); return true;
    case OdDxfCode::kBinaryChunk: {
      const OdBinaryData bytes = readBinaryChunk();
      filer->writeBinaryChunk(code, bytes.getPtr(), bytes.length());
      return true;
    }
    case OdDxfCode::kHandle: filer->writeHandle(code, readHandle()); return true;
    case OdDxfCode::kLayerName:
      if (m_impl->layerNameMode() == 0) {
        filer->writeString(code, OdXDataLookups::layerName(filer->targetDatabase(), readHandle()));
      } else {
        filer->writeHandle(code, readHandle());
      }
      return true;
    default: return false;
  }
}

bool OdXDataIterator::readItemDxf(OdDbDxfFiler* filer) {
  const int code = filer->nextGroupCode();
  if (code < 1000 || code > 1071) return false;
  // Values that go into the bytes as read are written straight, without a buffer between.
  switch (dxfGroupCodeValueType(code)) {
    case OdDxfCode::kString:
      m_impl->writeStringValue(code, filer->readString());
      next();
      return true;
    case OdDxfCode::kPoint:
      writePoint(code, filer->readPoint3d());
      next();
      return true;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle:
      writeDouble(code, filer->readDouble());
      next();
      return true;
    case OdDxfCode::kInteger16:
      writeInt16(code, filer->readInt16());
      next();
      return true;
    case OdDxfCode::kInteger32:
      writeInt32(code, filer->readInt32());
      next();
      return true;
    default: break;
  }
  OdResBufPtr item = OdResBuf::createWithTypeCode(code);
  switch (dxfGroupCodeValueType(code)) {
    case OdDxfCode::kHandle: item->setStringValue(filer->readString()); break;
    case OdDxfCode::kLayerName:
      if (m_impl->layerNameMode() == 0) {
        prepareAndWriteHandle(code, OdXDataLookups::layerHandle(filer->targetDatabase(), filer->readString()));
        return true;
      }
      item->setStringValue(filer->readString());
      break;
    case OdDxfCode::kBinaryChunk: {
      OdArray<OdUInt8> bytes;
      filer->readBinaryChunk(bytes);
      // One length byte: a longer chunk cannot be kept whole.
      if (bytes.length() > 255) return false;
      item->setBinaryChunkValue(bytes);
      break;
    }
    default: return false;
  }
  writeResBuf(item, filer->targetDatabase());
  return true;
}

void OdXDataIterator::prepareAndWriteHandle(int code, const OdObjectHandle& handle) {
  m_impl->writeHandleValue(code, handle);
  next();
}

OdXDataIteratorPtr newXDataIterator(OdBinaryData& bytes, bool preR21Format, OdUInt8 layerNameMode) {
  constexpr OdUInt32 kUnbounded = std::numeric_limits<OdUInt32>::max();
  std::unique_ptr<OdXDataIteratorImpl> impl(preR21Format
                                                ? new OdXDataIteratorImpl(&bytes, 0, kUnbounded, layerNameMode)
                                                : new OdXDataR21IteratorImpl(&bytes, 0, kUnbounded, layerNameMode));
  OdXDataIteratorPtr iterator = OdRxObjectImpl<OdXDataIterator>::createObject(impl.get());
  (void)impl.release();
  return iterator;
}
