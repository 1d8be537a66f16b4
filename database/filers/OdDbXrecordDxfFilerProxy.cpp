#include "database/filers/OdDbXrecordDxfFilerProxy.h"

#include "database/xdata/OdDxfGroupCodes.h"
#include "runtime/OdError.h"
#include "runtime/OdStreamBuf.h"

#include <algorithm>

namespace {
constexpr OdUInt32 kMaxChunk = 0xFFFFu;

// The bits OdDwgStream::writeInt16 writes for a value (first bit high), and their count.
unsigned bitShortBits(OdInt16 value, OdUInt32& bits) {
  if (value == 0) {
    bits = 2;
    return 2;
  }
  if (value > 0 && value < 256) {
    bits = 0x100u | static_cast<OdUInt32>(value);
    return 10;
  }
  if (value == 256) {
    bits = 3;
    return 2;
  }
  const OdUInt16 u = static_cast<OdUInt16>(value);
  bits = static_cast<OdUInt32>(u & 0xFF) << 8 | static_cast<OdUInt32>(u >> 8);
  return 18;
}
}  // namespace

void OdProxyDxfFiler::writeCodeAndShort(int groupCode, OdInt16 value) {
  if (!m_ownBits) {
    m_data->writeInt16(static_cast<OdInt16>(groupCode));
    m_data->writeInt16(value);
    return;
  }
  OdUInt32 codeBits = 0;
  OdUInt32 valueBits = 0;
  const unsigned codeCount = bitShortBits(static_cast<OdInt16>(groupCode), codeBits);
  const unsigned valueCount = bitShortBits(value, valueBits);
  if (codeCount + valueCount <= 32) {
    m_data->writeBits(codeBits << valueCount | valueBits, codeCount + valueCount);
    return;
  }
  m_data->writeBits(codeBits, codeCount);
  m_data->writeBits(valueBits, valueCount);
}

// ---------------------------------------------------------------------------------------------
// Queries

OdResult OdProxyDxfFiler::currentStatus() const { throw OdError(eNotApplicable); }
void OdProxyDxfFiler::changeStatus(OdResult) { throw OdError(eNotApplicable); }
void OdProxyDxfFiler::attachController(OdDbFilerController*) { throw OdError(eNotApplicable); }
void OdProxyDxfFiler::seekTo(OdInt64, OdInt32) { throw OdError(eNotApplicable); }
OdUInt64 OdProxyDxfFiler::position() { throw OdError(eNotApplicable); }
int OdProxyDxfFiler::doublePrecision() const { throw OdError(eNotApplicable); }
void OdProxyDxfFiler::setDoublePrecision(int) { throw OdError(eNotApplicable); }

// ---------------------------------------------------------------------------------------------
// Reading: one group code in hand

bool OdProxyDxfFiler::peek() {
  // A value left unread belongs to the group in hand: the question is about the group after it.
  if (m_state == kValuePending) {
    skipPendingValue();
    m_state = kCodeNotRead;
  }
  if (m_state == kCodeNotRead) {
    if (!m_data || m_data->bitPosition() >= m_data->bitSize()) return false;
    m_heldCode = m_data->readInt16();
    m_state = kCodeHeld;
  }
  return m_state == kCodeHeld;
}

bool OdProxyDxfFiler::atDataSectionEnd() {
  if (!peek()) return true;
  return m_heldCode == 0 || m_heldCode == 100 || m_heldCode == 1001;
}

bool OdProxyDxfFiler::atNextObjectStart() { return !peek() || m_heldCode == 0; }

bool OdProxyDxfFiler::atXdataStart() { return peek() && m_heldCode == 1001; }

bool OdProxyDxfFiler::isAtSubclassMarker(const OdString& className) {
  if (!peek() || m_heldCode != 100) return false;
  const OdUInt64 noted = m_strings->bitPosition();
  const OdString text = m_strings->readString();
  if (text == className) {
    m_state = kCodeNotRead;
    return true;
  }
  m_strings->seekTo(static_cast<OdInt64>(noted), OdStreamBuf::kSeekFromStart);
  return false;
}

int OdProxyDxfFiler::nextGroupCode() {
  if (m_state == kValuePending) {
    skipPendingValue();
    m_state = kCodeNotRead;
  }
  if (m_state == kCodeNotRead) {
    m_heldCode = m_data->readInt16();
    m_state = kCodeHeld;
  }
  if (m_state != kCodeHeld) throw OdError(eBadDxfSequence);
  m_state = kValuePending;
  m_savedPosition = m_data->bitPosition();
  m_savedInData = 1;
  return m_heldCode;
}

void OdProxyDxfFiler::replayCurrentItem() {
  OdDwgStream* stream = m_savedInData ? m_data : m_strings;
  stream->seekTo(static_cast<OdInt64>(m_savedPosition), OdStreamBuf::kSeekFromStart);
  m_state = kCodeHeld;
}

void OdProxyDxfFiler::skipPendingValue() {
  m_state = kValuePending;
  OdArray<OdUInt8> bytes;
  switch (dxfGroupCodeValueType(m_heldCode)) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName:
    case OdDxfCode::kHandle: readString(); break;
    case OdDxfCode::kBool: readBool(); break;
    case OdDxfCode::kInteger8: readInt8(); break;
    case OdDxfCode::kInteger16: readInt16(); break;
    case OdDxfCode::kInteger32: readInt32(); break;
    case OdDxfCode::kDouble: readDouble(); break;
    case OdDxfCode::kAngle: readAngle(); break;
    case OdDxfCode::kPoint: readPoint3d(); break;
    case OdDxfCode::kBinaryChunk: readBinaryChunk(bytes); break;
    case OdDxfCode::kInteger64: readInt64(); break;
    case OdDxfCode::kObjectId:
    case OdDxfCode::kSoftPointerId:
    case OdDxfCode::kHardPointerId:
    case OdDxfCode::kSoftOwnershipId:
    case OdDxfCode::kHardOwnershipId: readObjectId(); break;
    default: break;
  }
  m_state = kCodeNotRead;
}

void OdProxyDxfFiler::beginValue() {
  if (m_state != kValuePending) throw OdError(eBadDxfSequence);
  m_state = kCodeNotRead;
}

void OdProxyDxfFiler::readStringInto(OdString& value) {
  beginValue();
  m_savedPosition = m_strings->bitPosition();
  m_savedInData = 0;
  value = m_strings->readString();
}
bool OdProxyDxfFiler::readBool() {
  beginValue();
  return m_data->readInt16() != 0;
}
OdInt8 OdProxyDxfFiler::readInt8() {
  beginValue();
  return static_cast<OdInt8>(m_data->readInt16());
}
OdUInt8 OdProxyDxfFiler::readUInt8() {
  beginValue();
  return static_cast<OdUInt8>(m_data->readInt16());
}
OdInt16 OdProxyDxfFiler::readInt16() {
  beginValue();
  return m_data->readInt16();
}
OdUInt16 OdProxyDxfFiler::readUInt16() {
  beginValue();
  return static_cast<OdUInt16>(m_data->readInt16());
}
OdInt32 OdProxyDxfFiler::readInt32() {
  beginValue();
  return m_data->readInt32();
}
OdUInt32 OdProxyDxfFiler::readUInt32() {
  beginValue();
  return static_cast<OdUInt32>(m_data->readInt32());
}
OdInt64 OdProxyDxfFiler::readInt64() {
  beginValue();
  return m_data->readInt64();
}
OdUInt64 OdProxyDxfFiler::readUInt64() {
  beginValue();
  return static_cast<OdUInt64>(m_data->readInt64());
}
OdObjectHandle OdProxyDxfFiler::readHandle() {
  beginValue();
  return m_data->readHandle();
}
OdDbObjectId OdProxyDxfFiler::readObjectId() { return takeObjectId(); }
double OdProxyDxfFiler::readAngle() {
  beginValue();
  return m_data->readDouble();
}
double OdProxyDxfFiler::readDouble() {
  beginValue();
  return m_data->readDouble();
}
OdGePoint3d OdProxyDxfFiler::readPoint3d() {
  beginValue();
  return m_data->readPoint3d();
}
OdGeFlatPoint OdProxyDxfFiler::readPoint2d() {
  const OdGePoint3d p = readPoint3d();
  return OdGeFlatPoint(p.x, p.y);
}
OdGeVector3d OdProxyDxfFiler::readVector3d() {
  beginValue();
  return m_data->readVector3d();
}
OdGeFlatVector OdProxyDxfFiler::readVector2d() {
  const OdGeVector3d v = readVector3d();
  return OdGeFlatVector(v.x, v.y);
}
OdGeScale3d OdProxyDxfFiler::readScale3d() {
  beginValue();
  return m_data->readScale3d();
}
void OdProxyDxfFiler::readBinaryChunk(OdArray<OdUInt8>& bytes) {
  beginValue();
  const OdUInt32 count = static_cast<OdUInt16>(m_data->readInt16());
  bytes.resize(count);
  if (count) m_data->readBytes(bytes.asArrayPtr(), count);
}

void OdProxyDxfFiler::keepObjectId(int, const OdDbObjectId&) {}
OdDbObjectId OdProxyDxfFiler::takeObjectId() { return OdDbObjectId(); }

// ---------------------------------------------------------------------------------------------
// Writing

void OdProxyDxfFiler::writeName(int groupCode, const OdString& value) { writeString(groupCode, value); }
void OdProxyDxfFiler::writeString(int groupCode, const OdString& value) {
  m_data->writeInt16(static_cast<OdInt16>(groupCode));
  m_strings->writeString(value);
}
void OdProxyDxfFiler::writeBool(int groupCode, bool value) { writeCodeAndShort(groupCode, value ? 1 : 0); }
void OdProxyDxfFiler::writeInt8(int groupCode, OdInt8 value) {
  writeCodeAndShort(groupCode, static_cast<OdInt16>(value));
}
void OdProxyDxfFiler::writeUInt8(int groupCode, OdUInt8 value) {
  writeCodeAndShort(groupCode, static_cast<OdInt16>(static_cast<OdUInt16>(value)));
}
void OdProxyDxfFiler::writeInt16(int groupCode, OdInt16 value) { writeCodeAndShort(groupCode, value); }
void OdProxyDxfFiler::writeUInt16(int groupCode, OdUInt16 value) {
  writeInt16(groupCode, static_cast<OdInt16>(value));
}
void OdProxyDxfFiler::writeInt32(int groupCode, OdInt32 value) {
  if (!m_ownBits) {
    m_data->writeInt16(static_cast<OdInt16>(groupCode));
    m_data->writeInt32(value);
    return;
  }
  // The code joined to writeInt32's forms: prefix 10 for 0, 01 and a byte up to 255, else 00 and
  // the four bytes, which writeRawLong writes.
  OdUInt32 codeBits = 0;
  const unsigned codeCount = bitShortBits(static_cast<OdInt16>(groupCode), codeBits);
  if (value == 0) {
    m_data->writeBits(codeBits << 2 | 2u, codeCount + 2);
  } else if (value > 0 && value < 256) {
    m_data->writeBits(codeBits << 10 | 0x100u | static_cast<OdUInt32>(value), codeCount + 10);
  } else {
    m_data->writeBits(codeBits << 2, codeCount + 2);
    m_data->writeRawLong(static_cast<OdUInt32>(value));
  }
}
void OdProxyDxfFiler::writeUInt32(int groupCode, OdUInt32 value) {
  writeInt32(groupCode, static_cast<OdInt32>(value));
}
void OdProxyDxfFiler::writeInt64(int groupCode, OdInt64 value) {
  m_data->writeInt16(static_cast<OdInt16>(groupCode));
  m_data->writeInt64(value);
}
void OdProxyDxfFiler::writeUInt64(int groupCode, OdUInt64 value) {
  writeInt64(groupCode, static_cast<OdInt64>(value));
}
void OdProxyDxfFiler::writeHandle(int groupCode, const OdObjectHandle& value) {
  m_data->writeInt16(static_cast<OdInt16>(groupCode));
  m_data->writeHandle(value);
}
void OdProxyDxfFiler::writeObjectId(int groupCode, const OdDbObjectId& id) { keepObjectId(groupCode, id); }
void OdProxyDxfFiler::writeAngle(int groupCode, double value, int) { writeDouble(groupCode, value); }
void OdProxyDxfFiler::writeDouble(int groupCode, double value, int) {
  if (!m_ownBits) {
    m_data->writeInt16(static_cast<OdInt16>(groupCode));
    m_data->writeDouble(value);
    return;
  }
  // The code joined to writeDouble's forms: prefix 10 for 0, 01 for 1, else 00 and the raw double.
  OdUInt32 codeBits = 0;
  const unsigned codeCount = bitShortBits(static_cast<OdInt16>(groupCode), codeBits);
  if (value == 0.0) {
    m_data->writeBits(codeBits << 2 | 2u, codeCount + 2);
  } else if (value == 1.0) {
    m_data->writeBits(codeBits << 2 | 1u, codeCount + 2);
  } else {
    m_data->writeBits(codeBits << 2, codeCount + 2);
    m_data->writeRawDouble(value);
  }
}
void OdProxyDxfFiler::writePoint2d(int groupCode, const OdGeFlatPoint& value, int) {
  writePoint3d(groupCode, OdGePoint3d(value.x, value.y, 0.0));
}
void OdProxyDxfFiler::writePoint3d(int groupCode, const OdGePoint3d& value, int) {
  m_data->writeInt16(static_cast<OdInt16>(groupCode));
  m_data->writePoint3d(value);
}
void OdProxyDxfFiler::writeVector2d(int groupCode, const OdGeFlatVector& value, int) {
  writeVector3d(groupCode, OdGeVector3d(value.x, value.y, 0.0));
}
void OdProxyDxfFiler::writeVector3d(int groupCode, const OdGeVector3d& value, int) {
  m_data->writeInt16(static_cast<OdInt16>(groupCode));
  m_data->writeVector3d(value);
}
void OdProxyDxfFiler::writeScale3d(int groupCode, const OdGeScale3d& value, int) {
  m_data->writeInt16(static_cast<OdInt16>(groupCode));
  m_data->writeScale3d(value);
}
void OdProxyDxfFiler::writeBinaryChunk(int groupCode, const OdUInt8* bytes, OdUInt32 length) {
  if (length > kMaxChunk) throw OdError(eInvalidInput);
  writeCodeAndShort(groupCode, static_cast<OdInt16>(static_cast<OdUInt16>(length)));
  if (length) m_data->writeBytes(bytes, length);
}

void OdProxyDxfFiler::writePlainText(int groupCode, const char* text, std::size_t length) {
  if (m_textForm == kTextUnknown || !m_data || !m_strings) {
    OdDbCommonDxfFilerImpl::writePlainText(groupCode, text, length);
    return;
  }
  // The bits writeString gives these texts, which every code page keeps as they are: a 16-bit count
  // (a longer text is cut), then the bytes or the code units.
  const OdUInt32 count = static_cast<OdUInt32>(std::min<std::size_t>(length, 0xFFFF));
  if (m_strings == m_data) {
    writeCodeAndShort(groupCode, static_cast<OdInt16>(static_cast<OdUInt16>(count)));
  } else {
    m_data->writeInt16(static_cast<OdInt16>(groupCode));
    m_strings->writeInt16(static_cast<OdInt16>(static_cast<OdUInt16>(count)));
  }
  if (!count) return;
  if (m_textForm == kTextCodePage) {
    m_strings->writeBytes(text, count);
    return;
  }
  m_units.resize(2 * std::size_t(count));
  for (OdUInt32 i = 0; i < count; ++i) {
    m_units[2 * i] = static_cast<OdUInt8>(text[i]);
    m_units[2 * i + 1] = 0;
  }
  m_strings->writeBytes(m_units.data(), 2 * count);
}

// ---------------------------------------------------------------------------------------------
// Over a proxy's data block

OdProxy2OrigDxfFiler::~OdProxy2OrigDxfFiler() {
  m_ownData.closeStream();
  m_ownStrings.closeStream();
}

OdDb::DwgVersion OdProxy2OrigDxfFiler::fileVersion(OdInt32* maintenanceVersion) const {
  const OdInt32 stored = m_block ? m_block->m_storedVersion : 0;
  if (maintenanceVersion) *maintenanceVersion = (stored >> 16) & 0xFFFF;
  return static_cast<OdDb::DwgVersion>(stored & 0xFFFF);
}

void OdProxy2OrigDxfFiler::openForWriting(OdDbDatabase* database, OdProxyStuff* block) {
  if (!block) throw OdError(eNullObjectPointer);
  m_database = database;
  m_block = block;
  m_ownData.openForWriting(block->m_data);
  m_data = &m_ownData;
  if ((block->m_storedVersion & 0xFFFF) >= OdDb::kDwgVersionAC701a) {
    m_ownStrings.openForWriting(block->m_strings);
    m_strings = &m_ownStrings;
  } else {
    m_strings = &m_ownData;
  }
  m_textForm = m_strings == &m_ownStrings ? kTextWide : kTextCodePage;
  m_ownBits = 1;
  m_references = &block->m_references;
  m_referenceCount = 0;
  m_state = kWriting;
  m_savedInData = 1;
}

void OdProxy2OrigDxfFiler::openForReading(OdDbDatabase* database, OdProxyStuff* block) {
  if (!block) throw OdError(eNullObjectPointer);
  m_database = database;
  m_block = block;
  // The bit counts never exceed the bytes held (the data block keeps them so).
  m_ownData.openForReading(block->m_data, block->m_dataBits);
  m_data = &m_ownData;
  if (!block->m_strings.isEmpty()) {
    m_ownStrings.openForReading(block->m_strings, block->m_stringBits);
    m_strings = &m_ownStrings;
  } else {
    m_strings = &m_ownData;
  }
  m_references = &block->m_references;
  m_referenceCount = 0;
  m_state = kCodeNotRead;
  m_savedInData = 1;
  m_textForm = kTextUnknown;
  m_ownBits = 0;
}

void OdProxy2OrigDxfFiler::close() {
  if (!m_block) return;
  if (m_state == kWriting) {
    m_ownData.writeInt16(0);
    const OdUInt64 bits = m_ownData.bitPosition();
    m_block->m_data = m_ownData.detachBuffer();
    m_block->m_dataBits = static_cast<OdUInt32>(bits);
    m_block->m_data.resize(static_cast<OdUInt32>((bits + 7) / 8));
    if (m_strings == &m_ownStrings) {
      const OdUInt64 stringBits = m_ownStrings.bitPosition();
      m_block->m_strings = m_ownStrings.detachBuffer();
      m_block->m_stringBits = static_cast<OdUInt32>(stringBits);
      m_block->m_strings.resize(static_cast<OdUInt32>((stringBits + 7) / 8));
    }
  } else {
    m_ownData.closeStream();
    m_ownStrings.closeStream();
  }
  m_data = nullptr;
  m_strings = nullptr;
  m_references = nullptr;
  m_block = nullptr;
  m_state = kNew;
  m_textForm = kTextUnknown;
  m_ownBits = 0;
}

void OdProxy2OrigDxfFiler::keepObjectId(int groupCode, const OdDbObjectId& id) {
  if (!m_references) return;
  OdProxyReference reference;
  reference.id = id;
  // 330, 340, 350, 360: soft pointer, hard pointer, soft owner, hard owner; other reference codes by
  // the kind of their value type.
  if (groupCode >= 330 && groupCode < 370) {
    reference.kind = (groupCode - 330) / 10;
  } else {
    switch (dxfGroupCodeValueType(groupCode)) {
      case OdDxfCode::kHardPointerId: reference.kind = OdDb::kHardPointerRef; break;
      case OdDxfCode::kSoftOwnershipId: reference.kind = OdDb::kSoftOwnerRef; break;
      case OdDxfCode::kHardOwnershipId: reference.kind = OdDb::kHardOwnerRef; break;
      default: reference.kind = OdDb::kSoftPointerRef; break;
    }
  }
  m_references->push_back(reference);
  ++m_referenceCount;
}

OdDbObjectId OdProxy2OrigDxfFiler::takeObjectId() {
  beginValue();
  if (!m_references || m_referenceCount < 0 || static_cast<OdUInt32>(m_referenceCount) >= m_references->size())
    throw OdError(eInvalidIndex);
  return (*m_references)[static_cast<OdUInt32>(m_referenceCount++)].id;
}

// ---------------------------------------------------------------------------------------------
// Into a DWG output stream

OdDb::DwgVersion OdProxy2ProxyDxfFiler::fileVersion(OdInt32* maintenanceVersion) const {
  if (m_data) return m_data->fileVersion(maintenanceVersion);
  return OdDbFiler::fileVersion(maintenanceVersion);
}

void OdProxy2ProxyDxfFiler::openForWriting(OdDwgStream* stream) {
  if (!stream) throw OdError(eNullObjectPointer);
  m_database = stream->targetDatabase();
  m_data = stream;
  m_strings = stream;
  m_ownBits = 0;  // the stream's own writers may code values otherwise
  m_references = nullptr;
  m_referenceCount = 0;
  m_state = kWriting;
  m_savedInData = 1;
}

void OdProxy2ProxyDxfFiler::endWriting() {
  if (m_state == kWriting && m_data) m_data->writeInt16(0);
}
