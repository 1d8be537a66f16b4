#pragma once
// Raster file type codes (four ASCII letters, blank-padded, read as a little-endian word), option
// lists of (key, value) words ended by a key of 0, and the mapping of type codes to the codec
// library's format numbers and save flags.

#include "runtime/base/OdTypes.h"

// The code of a type name of up to four letters.
constexpr OdUInt32 imageTypeCode(const char (&name)[5]) {
  return OdUInt32(OdUInt8(name[0])) | OdUInt32(OdUInt8(name[1])) << 8 | OdUInt32(OdUInt8(name[2])) << 16 |
         OdUInt32(OdUInt8(name[3])) << 24;
}

inline constexpr OdUInt32 kUnknownImageType = 0xFFFFFFFFu;
inline constexpr OdUInt32 kImageTypeBmp = imageTypeCode("BMP ");
inline constexpr OdUInt32 kImageTypeJpeg = imageTypeCode("JPEG");
inline constexpr OdUInt32 kImageTypePng = imageTypeCode("PNG ");
inline constexpr OdUInt32 kImageTypeTga = imageTypeCode("TGA ");
inline constexpr OdUInt32 kImageTypeTiff = imageTypeCode("TIFF");
inline constexpr OdUInt32 kImageTypeGif = imageTypeCode("GIF ");
inline constexpr OdUInt32 kImageTypeIco = imageTypeCode("ICO ");

// Option keys.
inline constexpr OdUInt32 kOptionFormat = imageTypeCode("FMT ");
inline constexpr OdUInt32 kOptionTiffCompression = imageTypeCode("TCMP");
inline constexpr OdUInt32 kOptionJpegQuality = imageTypeCode("JQTY");
inline constexpr OdUInt32 kTiffZip = imageTypeCode("ZIP ");
inline constexpr OdUInt32 kTiffLzw = imageTypeCode("LZW ");

// Images whose header names more pixels than this are refused before anything is allocated.
inline constexpr OdUInt64 kMaxRasterPixels = 100'000'000ull;

// The type code of a codec format number 0..34; -1 for any other number.
OdUInt32 imageTypeFromFreeImageFormat(int format);
// The value of the first occurrence of the key; 0 when it is missing or there is no list.
OdUInt32 imageOptionValue(const OdUInt32* options, OdUInt32 key);
// The declared source type (option FMT); -1 when none is declared.
OdUInt32 declaredImageType(const OdUInt32* options);

// The codec format and save flags of one of the six writable types; format -1 for the others.
struct FreeImageSave {
  int format = -1;
  int flags = 0;
};
FreeImageSave freeImageSaveFormatFor(OdUInt32 type, const OdUInt32* options);
