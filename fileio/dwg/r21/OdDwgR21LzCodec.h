#pragma once
// The LZ77-style compression of R21 container pages and headers.

#include <vector>

#include "runtime/base/OdTypes.h"

class OdDwgR21LzCodec {
 public:
  OdDwgR21LzCodec();

  // Expands one stream into at most capacity bytes and returns the number written. Raises OdError 5
  // "Invalid input" for a literal run or copy that passes the end of the output, a copy that reaches
  // before its start, and input that ends inside an instruction or a length.
  OdUInt64 decompressR21Data(const OdUInt8* input, OdUInt64 inputSize, OdUInt8* output, OdUInt64 capacity);

  // Compresses the whole input into output (replaced).
  void compressR21Data(const OdUInt8* input, OdUInt64 inputSize, std::vector<OdUInt8>& output);

 private:
  int findMatch(const OdUInt8* input, OdUInt64 position, OdUInt64 inputSize);
  void writeLiteralLength(OdUInt64 count);
  void writeCopy(OdUInt64 length, OdUInt64 distance, bool afterLiterals);

  // Encoder state: 2^17 buckets of four earlier positions (position + 1; 0 is empty).
  std::vector<OdUInt32> m_table;
  std::vector<OdUInt8>* m_output = nullptr;
  OdUInt64 m_matchLength = 0;
  OdUInt64 m_matchDistance = 0;
};

// Copies a literal run of count bytes from its stored order into plain order.
void copyR21Literals(OdUInt8* destination, const OdUInt8* source, OdUInt64 count);
// The inverse: plain bytes into the stored order.
void storeR21Literals(OdUInt8* destination, const OdUInt8* source, OdUInt64 count);
