#pragma once
// The LZ format of the pages of the paged DWG container: literal runs and back-references of up to
// 0xBFFF bytes into the output already produced. One codec serves both directions; it keeps the
// encoder's table between calls and is not for use by two threads at once.

#include "runtime/containers/OdArray.h"
#include "runtime/base/OdTypes.h"

class OdDwgR18LzCodec {
 public:
  OdDwgR18LzCodec();
  ~OdDwgR18LzCodec();
  OdDwgR18LzCodec(const OdDwgR18LzCodec&) = delete;
  OdDwgR18LzCodec& operator=(const OdDwgR18LzCodec&) = delete;

  // Expands one compressed stream into the output and returns the number of bytes produced. Input
  // that would write past the capacity, reach before the output start, read past the input end or
  // that holds an undefined opcode raises OdError 5 "Invalid input". Bytes after the end marker are
  // ignored.
  static OdUInt32 decompressR18Data(const OdUInt8* input, OdUInt32 inputSize, OdUInt8* output, OdUInt32 capacity);

  // Compresses the whole input; the output array is resized to the compressed length. An input of 1
  // to 3 bytes cannot be expressed in the format and raises OdError 5.
  void compressR18Data(const OdUInt8* input, OdUInt32 inputSize, OdArray<OdUInt8>& output);

  // The most bytes that inputSize compressed bytes can expand to (about 255 per byte).
  static OdUInt64 maxExpandedSize(OdUInt64 inputSize);

 private:
  struct Match {
    OdUInt32 length;
    OdUInt32 offset;
  };
  Match findMatch(OdUInt32 position);

  // The encoder's hash table: input position + 1 of the last entry per slot, 0 for none.
  OdUInt32* m_table = nullptr;
  const OdUInt8* m_input = nullptr;
  OdUInt32 m_inputSize = 0;
};
