#pragma once
// FreeImage_Save without its unchecked writes: the file is encoded in memory and written with every
// step checked (platform/FileWrite.h), so a full disk fails the save with its reason.

#include <FreeImage.h>
#include <tiffio.h>

#include <string>

#include "platform/FileWrite.h"

// The TIFF library's own messages (a line on standard error for every tag it does not know as the
// codec library writes its fields) say nothing a user can act on; every TIFF step is checked by its
// result instead.
inline void quietTiffLibrary() {
  static const bool quiet = (TIFFSetWarningHandler(nullptr), TIFFSetErrorHandler(nullptr), true);
  (void)quiet;
}

inline bool saveFreeImageChecked(FREE_IMAGE_FORMAT format, FIBITMAP* dib, const std::string& path, int flags) {
  if (format == FIF_TIFF) quietTiffLibrary();
  FIMEMORY* memory = FreeImage_OpenMemory();
  if (!memory) return false;
  BYTE* bytes = nullptr;
  DWORD size = 0;
  const bool encoded = FreeImage_SaveToMemory(format, dib, memory, flags) == TRUE &&
                       FreeImage_AcquireMemory(memory, &bytes, &size) == TRUE;
  const bool written = encoded && writeWholeFile(path, bytes, size);
  FreeImage_CloseMemory(memory);
  return written;
}
