// DWG object stream of R2007 files: data, string stream, handles.
#include "database/filers/OdDwgR21FileSplitStream.h"
#include "database/filers/OdError_DwgObjectImproperlyRead.h"

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

// Keeps the texts of an object in m_stringStream, apart from the data in the base stream and the
// handles in m_handleStream. For reading, an opening call points the string stream at the block;
// splitAtDataEnd then finds the texts backwards from the handle start and shortens the data to end
// before them, so texts must not be read earlier. For writing, texts gather in m_stringStream
// until detachBuffer appends them and their size fields behind the data. The free functions do the
// same split and join on plain byte arrays.
ODRX_DEFINE_RTTI(OdDwgR21FileSplitStream, OdDwgFileSplitStream, OD_T("OdDwgR21FileSplitStream"))

namespace {
constexpr OdUInt32 kLongSizeMark = 0x8000;
// Two RS values hold 15 + 16 bits of size.
constexpr OdUInt64 kMaxStringBits = 0x7FFFFFFFu;

[[noreturn]] void throwImproperlyRead() { throw OdError_DwgObjectImproperlyRead(); }

// Where the string data lies in a block whose string flag is the bit just before end: [start, stop).
// Without texts both are the flag's position. The stream's position is left where it was.
void locateStrings(OdDwgStream& stream, OdUInt64 end, OdUInt64& start, OdUInt64& stop) {
  // The flag is at end - 1, so an end of 0 would wrap around.
  if (end == 0 || end > stream.bitSize()) throwImproperlyRead();
  const OdUInt64 saved = stream.bitPosition();
  OdUInt64 fields = end - 1;
  stream.seekTo(static_cast<OdInt64>(fields), OdDbDwgFiler::kSeekFromStart);
  const bool present = stream.readBool();
  if (!present) {
    start = stop = fields;
    stream.seekTo(static_cast<OdInt64>(saved), OdDbDwgFiler::kSeekFromStart);
    return;
  }
  // With end 200 the flag is bit 199 and the size word starts at 183; a size of 40 then puts the
  // texts at [143, 183).
  if (fields < 16) throwImproperlyRead();
  fields -= 16;
  stream.seekTo(static_cast<OdInt64>(fields), OdDbDwgFiler::kSeekFromStart);
  OdUInt64 size = stream.readRawShort();
  if (size & kLongSizeMark) {
    if (fields < 16) throwImproperlyRead();
    fields -= 16;
    stream.seekTo(static_cast<OdInt64>(fields), OdDbDwgFiler::kSeekFromStart);
    const OdUInt64 high = stream.readRawShort();
    // The word next to the flag holds the low 15 bits and the one before it the rest: 0xA345
    // preceded by 2 gives 0x2345 | 0x10000 = 0x12345 bits.
    size = (size & (kLongSizeMark - 1)) | (high << 15);
  }
  // All values are unsigned, so a size beyond the bits in front would wrap start to a huge
  // position.
  if (size > fields) throwImproperlyRead();
  start = fields - size;
  stop = fields;
  stream.seekTo(static_cast<OdInt64>(saved), OdDbDwgFiler::kSeekFromStart);
}
}  // namespace

OdDwgR21FileSplitStream::OdDwgR21FileSplitStream() = default;

OdDwgR21FileSplitStream::~OdDwgR21FileSplitStream() = default;

OdString OdDwgR21FileSplitStream::readString() { return m_stringStream.readString(); }

void OdDwgR21FileSplitStream::writeString(const OdString& value) { m_stringStream.writeString(value); }

void OdDwgR21FileSplitStream::beginObjectRead(const OdBinaryData& bytes, OdUInt32 bitCount,
                                              OdDbFilerController* controller) {
  OdDwgFileSplitStream::beginObjectRead(bytes, bitCount, controller);
  m_stringStream.openForReading(bytes, bitCount);
  m_stringDataEnd = m_stringStream.bitSize();
}

const OdBinaryData& OdDwgR21FileSplitStream::openObjectBuffer(const OdBinaryData& bytes,
                                                              OdDbFilerController* controller) {
  // The base opens its streams first; until the texts are located, the string stream spans the
  // whole block.
  OdDwgFileSplitStream::openObjectBuffer(bytes, controller);
  m_stringStream.openForReading(bytes);
  m_stringDataEnd = m_stringStream.bitSize();
  return bytes;
}

void OdDwgR21FileSplitStream::openObjectBytes(const OdUInt8* bytes, OdUInt32 byteCount, OdUInt32 paddedCount,
                                              OdDbFilerController* controller) {
  OdDwgFileSplitStream::openObjectBytes(bytes, byteCount, paddedCount, controller);
  m_stringStream.openOverBytesOf(*this, bitSize());
  m_stringDataEnd = m_stringStream.bitSize();
}

void OdDwgR21FileSplitStream::beginObjectWrite(OdDbFilerController* controller) {
  OdDwgFileSplitStream::beginObjectWrite(controller);
  m_stringStream.openForWriting();
  m_stringDataEnd = 0;
}

// Works once per opened block: the cut moves bitSize in front of handleStart, so a second call
// with the same value fails the check in locateStrings.
void OdDwgR21FileSplitStream::locateStringStream(OdUInt64 handleStart) {
  OdUInt64 start = 0;
  OdUInt64 stop = 0;
  locateStrings(*this, handleStart, start, stop);
  // Ending the string stream at stop keeps its size fields out of the texts.
  m_stringStream.openOverBytesOf(*this, stop);
  m_stringStream.seekTo(static_cast<OdInt64>(start), kSeekFromStart);
  m_stringDataEnd = stop;
  setBitSize(start);
}

void OdDwgR21FileSplitStream::splitAtDataEnd() {
  // The RL is taken at the current data position, so the caller must have read everything in front
  // of it.
  const OdUInt64 handleStart = readRawLong();
  locateStringStream(handleStart);
  m_dataSize = handleStart;
  m_handleStream.seekTo(static_cast<OdInt64>(handleStart), kSeekFromStart);
}

void OdDwgR21FileSplitStream::appendWrittenStrings() {
  if (!m_stringStream.isWriting()) return;
  // The position is the size in bits and has to be taken before detachBuffer closes the string
  // stream.
  const OdUInt64 bits = m_stringStream.bitPosition();
  if (bits > kMaxStringBits) throw OdError(eOutOfRange);
  const OdBinaryData strings = m_stringStream.detachBuffer();
  appendStringStreamBits(*this, strings, static_cast<OdUInt32>(bits));
}

OdBinaryData OdDwgR21FileSplitStream::detachBuffer() {
  if (!isWriting()) {
    m_stringStream.closeStream();
    return OdDwgFileSplitStream::detachBuffer();
  }
  // The strings must be in the data before the base class finishes the block, because the reader
  // looks for them directly in front of the handles.
  appendWrittenStrings();
  return OdDwgFileSplitStream::detachBuffer();
}

void OdDwgR21FileSplitStream::streamPositions(OdInt64& dataPosition, OdInt64& stringPosition, OdInt64& handlePosition) {
  OdDwgFileSplitStream::streamPositions(dataPosition, stringPosition, handlePosition);
  stringPosition = static_cast<OdInt64>(m_stringStream.bitPosition());
}

void OdDwgR21FileSplitStream::seekBoth(OdInt64 dataPosition, OdInt64 stringPosition, OdInt64 handlePosition) {
  OdDwgFileSplitStream::seekBoth(dataPosition, stringPosition, handlePosition);
  // A negative position leaves the string stream where it is.
  if (stringPosition >= 0) m_stringStream.seekTo(stringPosition, kSeekFromStart);
}

OdDwgStream* OdDwgR21FileSplitStream::stringStream() { return &m_stringStream; }

void appendStringStreamBits(OdDwgStream& stream, const OdBinaryData& stringBytes, OdUInt32 stringBits) {
  if (stringBits == 0) {
    stream.writeBool(false);
    return;
  }
  if (stringBits > kMaxStringBits) throw OdError(eOutOfRange);
  stream.writeBitArray(stringBytes, stringBits);
  if (stringBits < kLongSizeMark) {
    stream.writeRawShort(static_cast<OdUInt16>(stringBits));
  } else {
    // The high word goes first so that a reader coming backwards from the flag meets the low word,
    // whose mark tells it that another word precedes.
    stream.writeRawShort(static_cast<OdUInt16>(stringBits >> 15));
    stream.writeRawShort(static_cast<OdUInt16>((stringBits & (kLongSizeMark - 1)) | kLongSizeMark));
  }
  stream.writeBool(true);
}

void splitStringStream(OdBinaryData& dataBytes, OdUInt32& dataBits, OdBinaryData& stringBytes, OdUInt32& stringBits) {
  OdStaticRxObject<OdDwgStream> reader;
  reader.openForReading(dataBytes, dataBits);
  OdUInt64 start = 0;
  OdUInt64 stop = 0;
  locateStrings(reader, reader.bitSize(), start, stop);
  reader.seekTo(static_cast<OdInt64>(start), OdDbDwgFiler::kSeekFromStart);
  // With the end moved to stop, copyRemainingBits takes just [start, stop) and leaves out the size
  // fields and the flag.
  reader.setBitSize(stop);
  OdBinaryData strings;
  OdUInt32 bits = 0;
  reader.copyRemainingBits(strings, bits);
  reader.closeStream();
  // The arguments change only from here on, after the steps that can reject the block.
  stringBytes = strings;
  stringBits = bits;
  dataBits = static_cast<OdUInt32>(start);
  // Rounds up to whole bytes: 143 data bits keep 18 bytes, and dataBits tells how many bits of the
  // last one count.
  dataBytes.resize(static_cast<OdBinaryData::size_type>((start + 7) >> 3));
}

void appendStringStream(OdBinaryData& dataBytes, OdUInt32& dataBits, const OdBinaryData& stringBytes,
                        OdUInt32 stringBits) {
  OdStaticRxObject<OdDwgStream> writer;
  writer.openForWriting();
  writer.writeBitArray(dataBytes, dataBits);
  appendStringStreamBits(writer, stringBytes, stringBits);
  // Taken before detachBuffer closes the writer; the byte array alone would not tell how many bits
  // of its last byte are used.
  const OdUInt64 bits = writer.bitPosition();
  if (bits > 0xFFFFFFFFu) throw OdError(eOutOfRange);
  dataBytes = writer.detachBuffer();
  dataBits = static_cast<OdUInt32>(bits);
}
