// DWG object stream with a separate handle stream.
#include "database/filers/OdDwgFileSplitStream.h"

#include "database/object/OdDbIdStub.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/errors/OdError.h"

// Reads and writes an object's values and its references as two bit streams over one block, the
// references going through whichever stream m_currentHandles points to. In a read, both streams
// open the same bytes, splitAtDataEnd places the handle stream, and a reference is then decoded,
// made absolute, looked up as an id and noted on its stub and the controller's queue, or in a log.
// In a write, separate references gather in the handle stream and are appended behind the data
// when the buffer is taken. The own handle has to be set before relative references are read, and
// the object id before owned targets can get an owner.
ODRX_DEFINE_RTTI(OdDwgFileSplitStream, OdDwgFileStream, OD_T("OdDwgFileSplitStream"))

OdDwgFileSplitStream::OdDwgFileSplitStream() : m_currentHandles(&m_handleStream) {}

OdDwgFileSplitStream::~OdDwgFileSplitStream() = default;

OdUInt64 OdDwgFileSplitStream::ownHandle() const { return m_objectId.isNull() ? m_ownHandle : m_idHandle; }

void OdDwgFileSplitStream::setObjectId(const OdDbObjectId& id) {
  m_objectId = id;
  m_ownHandle = id.isNull() ? 0 : OdUInt64(id.handleValue());
  // Overwrites a handle given by setRecordHandle, which therefore has to follow this call.
  m_idHandle = m_ownHandle;
}

namespace {
[[noreturn]] void throwNeedsRecovery() { throw OdError(eDwgFileNeedsRecovery); }
}  // namespace

// Inline for the references read here, the only callers.
inline OdUInt64 OdDwgFileSplitStream::resolveHandle(OdUInt8 code, OdUInt64 value) const {
  const OdUInt64 own = ownHandle();
  // Codes 2 to 5 carry the handle itself, the others an offset. With own handle 0x50, code 6 gives
  // 0x51, code 8 gives 0x4F, code 0xA with value 3 gives 0x53 and code 0xC with value 3 gives
  // 0x4D. A code not listed ends the read with an exception.
  switch (code) {
    case 2:
    case 3:
    case 4:
    case 5: return value;
    case 6: return own + 1;
    case 8: return own - 1;
    case 0xA: return own + value;
    case 0xC: return own - value;
    default: throwNeedsRecovery();
  }
}

OdDbObjectId OdDwgFileSplitStream::readReference(OdDb::ReferenceType& kind) {
  // A handle takes at least its code and counter byte.
  if (m_missingReferencesNull && m_currentHandles->bitsLeft() < 8) {
    kind = OdDb::kSoftPointerRef;
    return OdDbObjectId();
  }
  OdUInt8 code = 0;
  const OdUInt64 value = m_currentHandles->readHandleWithCode(code);
  const OdUInt64 handle = resolveHandle(code, value);
  // The low two bits give 2 for code 2, 3 for code 3, 0 for code 4 and 1 for code 5. A relative
  // code has no kind in those bits (0xA & 3 would be 2), so it counts as a soft pointer.
  kind = code <= 5 ? static_cast<OdDb::ReferenceType>(code & 3) : OdDb::kSoftPointerRef;
  // Stored before the lookup, because idFromHandle is virtual and is passed only the handle.
  m_referenceCode = code;
  const OdDbObjectId id = idFromHandle(handle);
  if ((code == 2 || code == 3) && !m_objectId.isNull()) {
    OdDbIdStub* stub = id.stub();
    // With a log, the target's present owner is not even looked at; that test waits for the
    // replay.
    if (m_referenceLog) {
      if (stub) m_referenceLog->push_back({stub, m_objectId.stub(), 0});
    } else if (stub && stub->ownerId().isNull()) {
      stub->setOwnerId(m_objectId);
    }
  }
  return id;
}

void OdDwgFileSplitStream::replayReferenceNote(const ReferenceNote& note, OdDbFilerController* controller) {
  OdDbIdStub* stub = note.target;
  // A note with an owner does only this, and its kind is not used. The owner is tested now and not
  // when the note was logged: if two records claim one target, the one replayed first gets it.
  if (note.owner) {
    if (stub->ownerId().isNull()) stub->setOwnerId(OdDbObjectId(note.owner));
    return;
  }
  const OdDbObjectId id(stub);
  const auto kind = static_cast<OdDb::ReferenceType>(note.kind);
  if (kind == OdDb::kHardPointerRef) {
    stub->setFlags(kHardReferenced);
  } else if (kind == OdDb::kSoftOwnerRef || kind == OdDb::kHardOwnerRef) {
    // The mark keeps a target with several owning references from being queued more than once.
    if (stub->flagSet(kQueuedMark) || id.isErasedOrMissing()) return;
    if (controller->isQueueDisabled()) return;
    controller->queueForLoading(id, kind);
    stub->setFlags(kQueuedMark);
  }
}

inline void OdDwgFileSplitStream::noteRead(const OdDbObjectId& id, OdDb::ReferenceType kind) {
  OdDbIdStub* stub = id.stub();
  if (!m_controller || !stub) return;
  if (m_referenceLog) {
    // The null owner makes this a note of the kind. An owned reference can thus leave two notes,
    // the owner's from readReference first and then this one.
    m_referenceLog->push_back({stub, nullptr, static_cast<OdInt32>(kind)});
    return;
  }
  if (kind == OdDb::kHardPointerRef) {
    stub->setFlags(kHardReferenced);
  } else if (kind == OdDb::kSoftOwnerRef || kind == OdDb::kHardOwnerRef) {
    if (stub->flagSet(kQueuedMark) || id.isErasedOrMissing()) return;
    // A controller with its queue off leaves the id unmarked, so a later pass can still queue it.
    if (m_controller->isQueueDisabled()) return;
    m_controller->queueForLoading(id, kind);
    // Marked after the queueing, so that an exception from the controller leaves the stub
    // unmarked.
    stub->setFlags(kQueuedMark);
  }
}

void OdDwgFileSplitStream::noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) { noteRead(id, kind); }

OdDbObjectId OdDwgFileSplitStream::readSoftOwnerRef() {
  OdDb::ReferenceType kind;
  const OdDbObjectId id = readReference(kind);
  // The kind noted is that of the reader called, not the one decoded. A reference stored with code
  // 4 and read here is still queued, though readReference gives its target no owner.
  noteRead(id, OdDb::kHardOwnerRef);
  return id;
}

OdDbObjectId OdDwgFileSplitStream::readHardOwnerRef() {
  OdDb::ReferenceType kind;
  const OdDbObjectId id = readReference(kind);
  noteRead(id, OdDb::kHardOwnerRef);
  return id;
}

OdDbObjectId OdDwgFileSplitStream::readHardPointerRef() {
  OdDb::ReferenceType kind;
  const OdDbObjectId id = readReference(kind);
  noteRead(id, OdDb::kHardPointerRef);
  return id;
}

// Nothing is noted for the queue, but a stored code of 2 or 3 still sets the target's owner in
// readReference.
OdDbObjectId OdDwgFileSplitStream::readSoftPointerRef() {
  OdDb::ReferenceType kind;
  return readReference(kind);
}

void OdDwgFileSplitStream::writeIdWithCode(OdUInt8 code, const OdDbObjectId& id) {
  const bool owned = code == 2 || code == 3;
  // Only owned references drop an erased target; pointers to one keep its handle.
  if (owned && id.isErasedOrMissing()) {
    m_currentHandles->writeHandleWithCode(code, 0);
    return;
  }
  m_currentHandles->writeHandleWithCode(code, id.isNull() ? 0 : OdUInt64(id.handleValue()));
  // Writing an owned reference marks and queues its target just as reading one does.
  if (owned) noteRead(id, OdDb::kHardOwnerRef);
}

void OdDwgFileSplitStream::writeSoftOwnerRef(const OdDbObjectId& id) { writeIdWithCode(2, id); }

void OdDwgFileSplitStream::writeHardOwnerRef(const OdDbObjectId& id) { writeIdWithCode(3, id); }

void OdDwgFileSplitStream::writeSoftPointerRef(const OdDbObjectId& id) { writeIdWithCode(4, id); }

void OdDwgFileSplitStream::writeHardPointerRef(const OdDbObjectId& id) { writeIdWithCode(5, id); }

void OdDwgFileSplitStream::beginObjectRead(const OdBinaryData& bytes, OdUInt32 bitCount,
                                           OdDbFilerController* controller) {
  OdDwgFileStream::beginObjectRead(bytes, bitCount, controller);
  m_handleStream.beginObjectRead(bytes, bitCount, controller);
  m_dataSize = 0;
}

const OdBinaryData& OdDwgFileSplitStream::openObjectBuffer(const OdBinaryData& bytes, OdDbFilerController* controller) {
  OdDwgFileStream::openObjectBuffer(bytes, controller);
  m_handleStream.openObjectBuffer(bytes, controller);
  m_dataSize = 0;
  return bytes;
}

void OdDwgFileSplitStream::openObjectBytes(const OdUInt8* bytes, OdUInt32 byteCount, OdUInt32 paddedCount,
                                           OdDbFilerController* controller) {
  m_controller = controller;
  // Widened before the multiplication, since 0x20000000 bytes times 8 would wrap to 0 in 32 bits.
  openInPlace(bytes, byteCount, OdUInt64(byteCount) * 8, paddedCount);
  m_handleStream.attachController(controller);
  // Has to follow openInPlace, as the handle stream opens over the bytes this stream now holds.
  m_handleStream.openOverBytesOf(*this, OdUInt64(byteCount) * 8);
  m_dataSize = 0;
  m_objectId = OdDbObjectId();
  m_ownHandle = 0;
  m_idHandle = 0;
  m_linetypeReferenceLeftOut = false;
  m_missingReferencesNull = false;
}

void OdDwgFileSplitStream::beginObjectWrite(OdDbFilerController* controller) {
  OdDwgFileStream::beginObjectWrite(controller);
  // useSeparateHandleStream starts the handle stream only if it is not writing, so one left over
  // from the previous object is closed first.
  m_handleStream.closeStream();
  m_handleStream.attachController(controller);
  // References go into the data until separate handles are asked for, which has to happen after
  // this call.
  m_currentHandles = this;
  m_hasDataSizeField = false;
  m_dataSizeFieldPos = 0;
  m_dataSize = 0;
}

void OdDwgFileSplitStream::useSeparateHandleStream(bool separate) {
  if (separate) {
    // The second test keeps the reference bits gathered so far when the separate stream is
    // switched off and on within one object.
    if (isWriting() && !m_handleStream.isWriting()) m_handleStream.beginObjectWrite(m_controller);
    m_currentHandles = &m_handleStream;
  } else {
    m_currentHandles = this;
  }
}

void OdDwgFileSplitStream::splitAtDataEnd() {
  if (!handlesSeparate()) return;
  // For a size of 1200 in a block of 1600 bits, the data ends at bit 1200 and the references take
  // the remaining 400.
  const OdUInt64 dataSize = plainRawLong();
  // A size beyond the block leaves the data whole; the handle reads then fail on their own.
  if (dataSize <= bitSize()) setBitSize(dataSize);
  m_dataSize = dataSize;
  m_handleStream.plainSeek(dataSize);
}

void OdDwgFileSplitStream::writeObjectType(OdUInt16 type) {
  OdDwgFileStream::writeObjectType(type);
  const OdDb::DwgVersion version = fileVersion();
  if (handlesSeparate() && version >= OdDb::kDwgVersionAC1500 && version <= OdDb::kDwgVersionR2007) {
    // Taken before the zero is written, so that it points at the first bit of the field.
    m_dataSizeFieldPos = bitPosition();
    m_hasDataSizeField = true;
    writeRawLong(0);
  }
}

void OdDwgFileSplitStream::keepDataSizeField() {
  if (!isWriting() || !handlesSeparate()) return;
  m_dataSizeFieldPos = bitPosition();
  m_hasDataSizeField = true;
  writeRawLong(0);
}

void OdDwgFileSplitStream::fillDataSizeField() {
  if (!m_hasDataSizeField) return;
  // The end serves both as the value stored and as the place to return to, so this has to run
  // before the handles are appended.
  const OdUInt64 end = bitPosition();
  if (end > 0xFFFFFFFFu) throw OdError(eOutOfRange);
  seekTo(static_cast<OdInt64>(m_dataSizeFieldPos), kSeekFromStart);
  writeRawLong(static_cast<OdUInt32>(end));
  // Without the way back, the handle bits would be written over the data that follows the field.
  seekTo(static_cast<OdInt64>(end), kSeekFromStart);
  m_hasDataSizeField = false;
}

void OdDwgFileSplitStream::appendHandleStream() {
  if (!m_handleStream.isWriting()) return;
  // Asked before the buffer is detached, because whole bytes do not tell how many bits count: 13
  // bits take two bytes.
  const OdUInt64 bits = m_handleStream.bitPosition();
  if (bits > 0xFFFFFFFFu) throw OdError(eOutOfRange);
  const OdBinaryData handles = m_handleStream.detachBuffer();
  writeBitArray(handles, static_cast<OdUInt32>(bits));
}

OdBinaryData OdDwgFileSplitStream::detachBuffer() {
  if (!isWriting()) {
    // Give up the shares of the block so that its owner can fill it again without a copy.
    closeStream();
    m_handleStream.closeStream();
    return OdBinaryData();
  }
  if (handlesSeparate()) {
    fillDataSizeField();
    // Between the two steps the position is still the end of the data, where the handle stream
    // begins.
    m_dataSize = bitPosition();
    appendHandleStream();
  }
  return OdDwgFileStream::detachBuffer();
}

void OdDwgFileSplitStream::streamPositions(OdInt64& dataPosition, OdInt64& stringPosition, OdInt64& handlePosition) {
  dataPosition = static_cast<OdInt64>(bitPosition());
  stringPosition = -1;
  handlePosition = static_cast<OdInt64>(m_currentHandles->bitPosition());
}

void OdDwgFileSplitStream::seekBoth(OdInt64 dataPosition, OdInt64, OdInt64 handlePosition) {
  seekTo(dataPosition, kSeekFromStart);
  // With references in the data there is one position only, and the handle position is ignored.
  if (handlesSeparate()) m_handleStream.seekTo(handlePosition, kSeekFromStart);
}

OdDwgStream* OdDwgFileSplitStream::stringStream() { return nullptr; }
