/*
 * Translates between the codec's format numbers, four-letter type codes and option lists. One
 * table turns a format number into a type code, and a switch goes the other way for the types that
 * can be saved, adding save flags. The option lookups and the save mapping search the list through
 * one helper that returns a pointer, so a missing key stays distinct from a stored 0. Nothing here
 * keeps state, so calls may come in any order.
 */
#include "devices/raster/RasterTypes.h"

#include <iterator>

namespace {

// In the order of the codec's format numbers.
constexpr OdUInt32 kTypesByFormat[] = {
    imageTypeCode("BMP "), imageTypeCode("ICO "), imageTypeCode("JPEG"), imageTypeCode("JNG "), imageTypeCode("KOAL"),
    imageTypeCode("LBM "), imageTypeCode("MNG "), imageTypeCode("PBM "), imageTypeCode("PBMR"), imageTypeCode("PCD "),
    imageTypeCode("PCX "), imageTypeCode("PGM "), imageTypeCode("PGMR"), imageTypeCode("PNG "), imageTypeCode("PPM "),
    imageTypeCode("PPMR"), imageTypeCode("RAS "), imageTypeCode("TGA "), imageTypeCode("TIFF"), imageTypeCode("WBMP"),
    imageTypeCode("PSD "), imageTypeCode("CUT "), imageTypeCode("XBM "), imageTypeCode("XPM "), imageTypeCode("DDS "),
    imageTypeCode("GIF "), imageTypeCode("HDR "), imageTypeCode("FXG3"), imageTypeCode("SGI "), imageTypeCode("EXR "),
    imageTypeCode("J2K "), imageTypeCode("JP2 "), imageTypeCode("PFM "), imageTypeCode("PICT"), imageTypeCode("RAW "),
};

}  // namespace

OdUInt32 imageTypeFromFreeImageFormat(int format) {
  if (format < 0 || format >= int(std::size(kTypesByFormat))) return kUnknownImageType;
  return kTypesByFormat[format];
}

namespace {

// The value word of the first occurrence of the key, or null. The list ends at a key of 0; a
// bound keeps a list without its end from running on.
const OdUInt32* findOption(const OdUInt32* options, OdUInt32 key) {
  if (!options) return nullptr;
  // Each step skips a key together with its value, so a value word that happens to equal the key
  // is not taken for it.
  for (int i = 0; i < 1024 && options[0] != 0; ++i, options += 2)
    if (options[0] == key) return options + 1;
  return nullptr;
}

}  // namespace

OdUInt32 imageOptionValue(const OdUInt32* options, OdUInt32 key) {
  const OdUInt32* value = findOption(options, key);
  return value ? *value : 0;
}

OdUInt32 declaredImageType(const OdUInt32* options) {
  const OdUInt32* value = findOption(options, kOptionFormat);
  return value ? *value : kUnknownImageType;
}

FreeImageSave freeImageSaveFormatFor(OdUInt32 type, const OdUInt32* options) {
  switch (type) {
    case kImageTypeBmp: return {0, 0};
    case kImageTypePng: return {13, 0};
    case kImageTypeTga: return {17, 0};
    case kImageTypeGif: return {25, 0};
    case kImageTypeTiff: {
      // A missing option gives 0, which matches no named compression and ends at the 0x800 flags,
      // as an unknown code does.
      const OdUInt32 compression = imageOptionValue(options, kOptionTiffCompression);
      if (compression == kTiffZip) return {18, 0x200};
      if (compression == kTiffLzw) return {18, 0x4000};
      if (compression == kImageTypeJpeg) return {18, 0x8000};
      return {18, 0x800};
    }
    case kImageTypeJpeg: {
      const OdUInt32* given = findOption(options, kOptionJpegQuality);
      // An absent quality gives flags 0, while a given quality of 0 falls in the lowest band and
      // gives 0x4800.
      if (!given) return {2, 0};
      const OdUInt32 quality = *given;
      // The upper bounds are exclusive: 79 gives 0x4100, 80 gives 0x4080.
      if (quality < 20) return {2, 0x4800};
      if (quality < 40) return {2, 0x4400};
      if (quality < 60) return {2, 0x4200};
      if (quality < 80) return {2, 0x4100};
      return {2, 0x4080};
    }
    default: return {};
  }
}
