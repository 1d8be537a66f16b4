// DWG object stream of R2010 and later files.
#include "database/filers/OdDwgR24FileSplitStream.h"

#include "runtime/errors/OdError.h"

// Changes three things in the R2007 object stream: the object type gets a two-bit prefix, the
// handle start comes from m_dataSize instead of an RL in the data, and detachBuffer joins data,
// strings and handles itself. For reading, m_dataSize must be set before splitAtDataEnd.
ODRX_DEFINE_RTTI(OdDwgR24FileSplitStream, OdDwgR21FileSplitStream, OD_T("OdDwgR24FileSplitStream"))

namespace {
constexpr OdUInt16 kSecondRangeBase = 0x1F0;
}

OdDwgR24FileSplitStream::OdDwgR24FileSplitStream() = default;

OdDwgR24FileSplitStream::~OdDwgR24FileSplitStream() = default;

OdUInt16 OdDwgR24FileSplitStream::readObjectType() {
  switch (readBitPair()) {
    case 0: return readUInt8();
    case 1: return static_cast<OdUInt16>(readUInt8() + kSecondRangeBase);
    default: return readRawShort();
  }
}

void OdDwgR24FileSplitStream::writeObjectType(OdUInt16 type) {
  // One byte holds only 0 to 255; the types from 256 to 495 need the two-byte form.
  if (type < 256) {
    writeBitPair(0);
    writeUInt8(static_cast<OdUInt8>(type));
  } else if (type >= kSecondRangeBase && type < kSecondRangeBase + 256) {
    writeBitPair(1);
    // Type 500 (0x1F4) becomes prefix 1 and the byte 4; readObjectType adds the base again.
    writeUInt8(static_cast<OdUInt8>(type - kSecondRangeBase));
  } else {
    writeBitPair(2);
    writeRawShort(type);
  }
}

void OdDwgR24FileSplitStream::splitAtDataEnd() {
  locateStringStream(m_dataSize);
  m_handleStream.seekTo(static_cast<OdInt64>(m_dataSize), kSeekFromStart);
}

OdBinaryData OdDwgR24FileSplitStream::detachBuffer() {
  if (!isWriting()) return OdDwgR21FileSplitStream::detachBuffer();
  appendWrittenStrings();
  // Recorded after the strings and before the handles, so it marks where the handle stream starts.
  m_dataSize = bitPosition();
  if (handlesSeparate()) appendHandleStream();
  return OdDwgFileStream::detachBuffer();
}
