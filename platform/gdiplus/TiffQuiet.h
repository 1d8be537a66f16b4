#pragma once
// The TIFF library's own messages (a line on standard error for every tag it does not know as the
// codec library writes its fields) say nothing a user can act on; every TIFF step is checked by its
// result instead.

#include <tiffio.h>

inline void quietTiffLibrary() {
  static const bool quiet = (TIFFSetWarningHandler(nullptr), TIFFSetErrorHandler(nullptr), true);
  (void)quiet;
}
