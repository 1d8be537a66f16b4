#pragma once
// FreeImage_Save without its unchecked writes: the file is encoded in memory and written with every
// step checked (platform/FileWrite.h), so a full disk fails the save with its reason.

#include <FreeImage.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/FileWrite.h"

// The TIFF library's own messages (a line on standard error for every tag it does not know as the
// codec library writes its fields) say nothing a user can act on; every TIFF step is checked by its
// result instead.
inline void quietTiffLibrary() {
  static const bool quiet = (TIFFSetWarningHandler(nullptr), TIFFSetErrorHandler(nullptr), true);
  (void)quiet;
}

// The encoder's output stream: bytes it seeks past before writing (a TIFF pads its directory to an
// even offset that way) are zeros, where the library's own memory stream leaves what the heap held.
struct FreeImageZeroedStream {
  std::vector<BYTE> bytes;
  std::size_t at = 0;

  static unsigned read(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    auto* s = static_cast<FreeImageZeroedStream*>(handle);
    if (size == 0 || s->at >= s->bytes.size()) return 0;
    const std::size_t whole = std::min<std::size_t>(count, (s->bytes.size() - s->at) / size);
    std::memcpy(buffer, s->bytes.data() + s->at, whole * size);
    s->at += whole * size;
    return unsigned(whole);
  }
  static unsigned write(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    auto* s = static_cast<FreeImageZeroedStream*>(handle);
    const std::size_t length = std::size_t(size) * count;
    if (length == 0) return count;
    if (s->at + length > s->bytes.size()) s->bytes.resize(s->at + length);
    std::memcpy(s->bytes.data() + s->at, buffer, length);
    s->at += length;
    return count;
  }
  static int seek(fi_handle handle, long offset, int origin) {
    auto* s = static_cast<FreeImageZeroedStream*>(handle);
    const long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? long(s->at) : long(s->bytes.size());
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return -1;
    if (offset < -base || offset > (1L << 40)) return -1;
    s->at = std::size_t(base + offset);
    // Zeros up to a position past the end, so that a later write leaves no gap of unknown bytes.
    if (s->at > s->bytes.size()) s->bytes.resize(s->at);
    return 0;
  }
  static long tell(fi_handle handle) { return long(static_cast<FreeImageZeroedStream*>(handle)->at); }
};

inline bool saveFreeImageChecked(FREE_IMAGE_FORMAT format, FIBITMAP* dib, const std::string& path, int flags) {
  if (format == FIF_TIFF) quietTiffLibrary();
  FreeImageZeroedStream stream;
  FreeImageIO io{&FreeImageZeroedStream::read, &FreeImageZeroedStream::write, &FreeImageZeroedStream::seek,
                 &FreeImageZeroedStream::tell};
  if (FreeImage_SaveToHandle(format, dib, &io, &stream, flags) != TRUE) return false;
  return writeWholeFile(path, stream.bytes.data(), stream.bytes.size());
}
