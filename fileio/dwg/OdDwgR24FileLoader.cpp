// The R2010 and R2013 loader.
#include "fileio/dwg/OdDwgR24FileLoader.h"

#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/filers/OdDwgR21FileSplitStream.h"
#include "database/filers/OdDwgR24FileSplitStream.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "runtime/OdError.h"
#include "runtime/OdRxObjectImpl.h"
#include "runtime/OdStaticRxObject.h"

namespace {

[[noreturn]] void needsRecovery() { throw OdError(eDwgFileNeedsRecovery); }

// Object readers ask the filer's status after each reference; the bit streams keep none (a failed
// read throws), so for them the status is always good.
class R24ObjectStream : public OdDwgR24FileSplitStream {
 public:
  OdResult currentStatus() const override { return eOk; }
};

// A nested read deeper than this (an object whose reading opens another, and so on) is a cycle.
constexpr OdUInt32 kMaxNestedReads = 256;

}  // namespace

OdSmartPtr<OdDwgR24FileLoader> OdDwgR24FileLoader::createObject() {
  return OdRxObjectImpl<OdDwgR24FileLoader>::createObject();
}

OdDbFilerControllerPtr newDwgR24FileLoader() { return OdDwgR24FileLoader::createObject(); }

// -------------------------------------------------------------------------------------------------
// Texts.

OdString OdDwgR24FileLoader::readUtf16(OdUInt64 characters, OdUInt64 kept) {
  OdArray<OdUInt8> bytes;
  readCheckedBytes(bytes, characters * 2);
  if (characters == 0) return OdString();
  OdArray<OdChar> text;
  text.resize(static_cast<OdUInt32>(characters));
  for (OdUInt32 i = 0; i < characters; ++i)
    text[i] = static_cast<OdChar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return kept ? OdString(text.asArrayPtr(), static_cast<int>(kept)) : OdString();
}

OdString OdDwgR24FileLoader::readShortText() {
  const OdUInt16 count = readRawUInt16();
  if (count == 0) return OdString();
  // The terminating character is not part of the text.
  return readUtf16(count, count - 1u);
}

OdString OdDwgR24FileLoader::readLongText() {
  const OdUInt32 count = readRawUInt32();
  if (count < 2) return OdString();
  return readUtf16(count / 2, count / 2);
}

void OdDwgR24FileLoader::skipBytes(OdUInt64 count) {
  const OdUInt64 here = m_stream->currentPosition();
  const OdUInt64 length = m_stream->streamLength();
  if (here > length || count > length - here) throw OdError(eUnexpectedEndOfFile);
  m_stream->seekTo(static_cast<OdInt64>(count), OdStreamBuf::kSeekFromCurrent);
}

// -------------------------------------------------------------------------------------------------
// Sections.

void OdDwgR24FileLoader::readHeaderVariables() {
  OdStaticRxObject<OdDwgR21FileSplitStream> stream;
  readHeaderVariablesThrough(stream);
}

void OdDwgR24FileLoader::readClasses() {
  OdStaticRxObject<OdDwgR21FileSplitStream> stream;
  readClassesThrough(stream);
}

void OdDwgR24FileLoader::readFreeSpaceInfo() {
  skipBytes(16);  // two 64-bit words
  skipBytes(8);   // julian day and milliseconds
  const OdUInt8 count = readRawByte();
  skipBytes(static_cast<OdUInt64>(count) * 16);
}

void OdDwgR24FileLoader::readApplicationInfo() {
  readRawUInt32();
  readShortText();
  readRawUInt32();
  for (int i = 0; i < 3; ++i) {
    skipBytes(16);
    readShortText();
  }
}

void OdDwgR24FileLoader::readSkippedItemList() {
  skipBytes(32);
  readRawUInt32();
  readShortText();
  const OdUInt32 count = readRawUInt32();
  // Each item takes at least 18 bytes.
  const OdUInt64 here = m_stream->currentPosition();
  const OdUInt64 length = m_stream->streamLength();
  if (here > length || static_cast<OdUInt64>(count) * 18 > length - here) throw OdError(eUnexpectedEndOfFile);
  for (OdUInt32 i = 0; i < count; ++i) {
    skipBytes(16);
    readShortText();
  }
}

void OdDwgR24FileLoader::readRevisionHistory() {
  for (int i = 0; i < 4; ++i) readRawUInt32();
}

// -------------------------------------------------------------------------------------------------
// Objects: an MS size, an MC size of the handle stream in bits, the data and a CRC.

OdDbObjectPtr OdDwgR24FileLoader::loadObjectFromSection(OdUInt64 position) {
  const OdUInt64 length = fileLength();
  if (position >= length) {
    if (isRecovering()) {
      m_auditInfo->countFoundErrors(1);
      return OdDbObjectPtr();
    }
    needsRecovery();
  }
  if (m_nestedReads >= kMaxNestedReads) throw OdError(eObjectImproperlyRead);
  struct NestGuard {
    OdUInt32& depth;
    explicit NestGuard(OdUInt32& d) : depth(d) { ++depth; }
    ~NestGuard() { --depth; }
  } nest(m_nestedReads);

  // The position is shared with an outer read that opened this object; it is restored after.
  const OdUInt64 savedPosition = m_stream->currentPosition();
  const OdUInt16 savedCrc = currentCrc();
  OdArray<OdUInt8>* buffer = takeObjectBuffer();
  struct BufferGuard {
    OdDwgR24FileLoader* loader;
    OdArray<OdUInt8>* buffer;
    ~BufferGuard() { loader->giveBackObjectBuffer(buffer); }
  } bufferGuard{this, buffer};

  OdDbObjectPtr result;
  try {
    m_stream->seekTo(static_cast<OdInt64>(position), OdStreamBuf::kSeekFromStart);
    setCrc(0xC0C1);
    OdUInt64 size = 0;
    for (int word = 0;; ++word) {
      if (word >= 4) needsRecovery();
      const OdUInt16 value = readRawUInt16();
      size |= static_cast<OdUInt64>(value & 0x7FFF) << (15 * word);
      if ((value & 0x8000) == 0) break;
    }
    OdUInt64 handleBits = 0;
    for (int i = 0;; ++i) {
      if (i >= 10) needsRecovery();
      const OdUInt8 byte = readRawByte();
      handleBits |= static_cast<OdUInt64>(byte & 0x7F) << (7 * i);
      if ((byte & 0x80) == 0) break;
    }
    const OdUInt64 here = m_stream->currentPosition();
    const OdUInt64 left = here < length ? length - here : 0;
    if (size + 2 > left || handleBits > size * 8) needsRecovery();
    buffer->resize(static_cast<OdUInt32>(size));
    if (size) m_stream->readBytes(buffer->asArrayPtr(), static_cast<OdUInt32>(size));
    readRawUInt16();
    checkCrc();

    OdBinaryData bytes(*buffer);
    OdStaticRxObject<R24ObjectStream> stream;
    stream.openObjectBuffer(bytes, this);
    stream.setHandleStreamStart(size * 8 - handleBits);
    stream.splitAtDataEnd();
    OdDbObjectId id;
    createObjectOfType(&stream, &id);
    if (!id.isNull() && id.stub()) {
      OdRxObject* held = id.stub()->object();
      if (held && !id.stub()->flagSet(OdDbIdStub::kPendingLoad)) result = OdDbObject::castFromRx(held);
    }
    stream.closeStream();
  } catch (const OdError&) {
    m_stream->seekTo(static_cast<OdInt64>(savedPosition), OdStreamBuf::kSeekFromStart);
    setCrc(savedCrc);
    if (!isRecovering()) throw;
    // Recovering: the object is left out and the audit counts it as found and removed.
    ++m_stats.objectsFailed;
    m_auditInfo->countFoundErrors(1);
    m_auditInfo->countFixedErrors(1);
    return OdDbObjectPtr();
  }
  m_stream->seekTo(static_cast<OdInt64>(savedPosition), OdStreamBuf::kSeekFromStart);
  setCrc(savedCrc);
  return result;
}
