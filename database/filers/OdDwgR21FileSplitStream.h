#pragma once
// The object stream of R2007 files: between the data and the handles lies a string stream that holds
// every text of the object as TU. Its size fields sit at its end, just before the handle stream:
// a flag bit (1 when there are texts) and, before the flag, the size in bits as one RS, or two when
// the size needs 15 bits or more (the high part first in the block, the low part with bit 0x8000).

#include "database/filers/OdDwgFileSplitStream.h"
#include "database/filers/OdDwgR21Stream.h"

class OdDwgR21FileSplitStream : public OdDwgFileSplitStream {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgR21FileSplitStream);

  OdDwgR21FileSplitStream();
  ~OdDwgR21FileSplitStream() override;

  // Texts pass to the string stream.
  OdString readString() override;
  void writeString(const OdString& value) override;

  OdBinaryData detachBuffer() override;
  void beginObjectRead(const OdBinaryData& bytes, OdUInt32 bitCount, OdDbFilerController* controller) override;
  const OdBinaryData& openObjectBuffer(const OdBinaryData& bytes, OdDbFilerController* controller) override;
  void openObjectBytes(const OdUInt8* bytes, OdUInt32 byteCount, OdUInt32 paddedCount,
                       OdDbFilerController* controller) override;
  void beginObjectWrite(OdDbFilerController* controller) override;
  // Reads the RL handle-stream start, then locates the string stream backwards from it.
  void splitAtDataEnd() override;

  void streamPositions(OdInt64& dataPosition, OdInt64& stringPosition, OdInt64& handlePosition) override;
  void seekBoth(OdInt64 dataPosition, OdInt64 stringPosition, OdInt64 handlePosition) override;
  OdDwgStream* stringStream() override;

  // The end of the string data in bits (where its size fields begin).
  OdUInt64 stringDataEnd() const { return m_stringDataEnd; }
  // Finds the string stream whose flag is the bit before handleStart, places the string stream at its
  // data and cuts the data part in front of it; the data position stays. OdError 83 when the size
  // fields do not fit the block.
  void locateStringStream(OdUInt64 handleStart);

 protected:
  // Appends the string stream and its size fields to the data being written.
  void appendWrittenStrings();

  OdStaticRxObject<OdDwgR21Stream> m_stringStream;
  OdUInt64 m_stringDataEnd = 0;
};

// The string stream of an object block written for an R2007 or later file: the bits, then the size
// fields and the flag 1; an empty string stream is the flag 0 alone.
void appendStringStreamBits(OdDwgStream& stream, const OdBinaryData& stringBytes, OdUInt32 stringBits);
// Cuts the string stream off the end of an object's data part (bits of the data, ending with the
// flag): dataBits becomes the data proper, the string data goes to stringBytes / stringBits.
// OdError 83 when the size fields do not fit the data.
void splitStringStream(OdBinaryData& dataBytes, OdUInt32& dataBits, OdBinaryData& stringBytes, OdUInt32& stringBits);
// Puts a string stream back after the data with its size fields and flag.
void appendStringStream(OdBinaryData& dataBytes, OdUInt32& dataBits, const OdBinaryData& stringBytes,
                        OdUInt32 stringBits);
