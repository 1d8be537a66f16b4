// libtiff opened when a TIFF picture is first written, in place of linking it: it brings seven
// libraries of its own (JPEG, WebP, LERC, zstd, ...) that a job writing any other format never uses,
// and loading them is a tenth of a short job's start. Each function of the library that the system
// calls is defined here and forwards to the library; without the library each answers as it does
// for a picture it cannot write (null, 0, -1). A program that exports its symbols must not export
// these (the library's own calls to its functions would reach them): app/CMakeLists.txt keeps them out.

#include <cstdarg>

#include <tiffio.h>

#include "platform/OpenedLibrary.h"

namespace {

const OpenedLibrary& library() {
  static const OpenedLibrary opened{"libtiff.so.6"};
  return opened;
}

}  // namespace

// R(result, name, parameters, arguments, answer without the library); V for those without a result.
// clang-format off
#define RASTOVA_TIFF_FUNCTIONS(R, V) \
  R(TIFF*, TIFFClientOpen, (const char* name, const char* mode, thandle_t client, TIFFReadWriteProc read, TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close, TIFFSizeProc size, TIFFMapFileProc map, TIFFUnmapFileProc unmap), (name, mode, client, read, write, seek, close, size, map, unmap), nullptr) \
  V(TIFFClose, (TIFF* tif), (tif)) \
  R(uint32_t, TIFFDefaultStripSize, (TIFF* tif, uint32_t request), (tif, request), request) \
  R(TIFF*, TIFFFdOpen, (int fd, const char* name, const char* mode), (fd, name, mode), nullptr) \
  R(int, TIFFFlush, (TIFF* tif), (tif), 0) \
  R(TIFF*, TIFFOpen, (const char* name, const char* mode), (name, mode), nullptr) \
  R(TIFFErrorHandler, TIFFSetErrorHandler, (TIFFErrorHandler handler), (handler), nullptr) \
  R(TIFFErrorHandler, TIFFSetWarningHandler, (TIFFErrorHandler handler), (handler), nullptr) \
  R(int, TIFFVSetField, (TIFF* tif, uint32_t tag, va_list arguments), (tif, tag, arguments), 0) \
  R(int, TIFFWriteDirectory, (TIFF* tif), (tif), 0) \
  R(int, TIFFWriteScanline, (TIFF* tif, void* buffer, uint32_t row, uint16_t sample), (tif, buffer, row, sample), -1)
// clang-format on

RASTOVA_TIFF_FUNCTIONS(RASTOVA_OPENED_RESULT, RASTOVA_OPENED_VOID)

// The one call with a variable list of arguments goes through the library's va_list form.
extern "C" int TIFFSetField(TIFF* tif, uint32_t tag, ...) {
  va_list arguments;
  va_start(arguments, tag);
  const int set = TIFFVSetField(tif, tag, arguments);
  va_end(arguments);
  return set;
}
