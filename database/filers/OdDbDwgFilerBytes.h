#pragma once
// A block of bytes whose count comes from a file, read in pieces: a count beyond the data meets the
// end of the stream before a large block is allocated.

#include <algorithm>
#include <string>

#include "database/filers/OdDbDwgFiler.h"
#include "runtime/containers/OdArray.h"

inline constexpr OdUInt32 kOdDbBytesReadPiece = 0x10000;

namespace OdDbBytesDetail {
template <class T, class A>
void* at(OdArray<T, A>& bytes, OdUInt32 offset) {
  return bytes.asArrayPtr() + offset;
}
inline void* at(std::string& bytes, OdUInt32 offset) { return bytes.data() + offset; }
}  // namespace OdDbBytesDetail

// Replaces the contents with count bytes of the filer (an OdArray of bytes or a std::string).
template <class Bytes>
void odDbReadBytesInPieces(OdDbDwgFiler* filer, OdUInt32 count, Bytes& into) {
  into.clear();
  OdUInt32 done = 0;
  while (done < count) {
    const OdUInt32 piece = std::min<OdUInt32>(kOdDbBytesReadPiece, count - done);
    into.resize(done + piece);
    filer->readBytes(OdDbBytesDetail::at(into, done), piece);
    done += piece;
  }
}
