#pragma once
// A raster image as the graphics interface reads it: size, depth, palette, rows and pixel layout.

#include "runtime/rx/OdRxClass.h"

// How a 32-bit colour value (a palette entry, or a pixel of an image without palette) holds its
// channels: each is (word >> shift) & ((1 << bits) - 1).
struct OdGiPixelLayout {
  OdUInt8 redShift = 0, redBits = 0;
  OdUInt8 greenShift = 0, greenBits = 0;
  OdUInt8 blueShift = 0, blueBits = 0;
  OdUInt8 alphaShift = 0, alphaBits = 0;
  OdUInt8 bitsPerEntry = 0;
};

class OdGiRasterImage : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiRasterImage);

  // Virtual operations in their fixed order. Images that hold no pixels keep the least bodies.
  virtual OdUInt32 widthInPixels() const { return 0; }
  virtual OdUInt32 heightInPixels() const { return 0; }
  // Writes the x and y resolution; answers the resolution unit (0 none).
  virtual OdUInt32 resolutionPerUnit(double& xResolution, double& yResolution) const {
    xResolution = yResolution = 0.0;
    return 0;
  }
  virtual OdUInt32 bitsPerPixel() const { return 0; }
  virtual OdUInt32 paletteColorCount() const { return 0; }
  // The palette index that stands for no colour; -1 for none.
  virtual int optionalColorValue() const { return -1; }
  // 0x00BBGGRR.
  virtual OdUInt32 paletteColor(int index) const {
    (void)index;
    return 0;
  }
  virtual OdUInt32 paletteByteSize() const { return 0; }
  virtual void copyPalette(OdUInt8* buffer) const { (void)buffer; }
  // ceil(width x depth / 8) rounded up to the row alignment.
  virtual OdUInt32 rowByteSize() const;
  // rowCount rows from firstRow, each rowByteSize bytes. OdError 4 for an image without rows.
  virtual void copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const;
  // All rows when the image can lend them, else null.
  virtual const OdUInt8* rowsPointer() const { return nullptr; }
  virtual void pixelLayout(OdGiPixelLayout& layout) const { layout = OdGiPixelLayout(); }
  virtual OdUInt32 rowAlignment() const { return 1; }
  // The source code of the image; -1 when not set.
  virtual OdInt32 parameterA() const { return -1; }
  virtual OdInt32 parameterB() const { return -1; }
  // A crop wrapper over this image, its rectangle clamped to the image.
  virtual OdSmartPtr<OdGiRasterImage> croppedCopy(OdUInt32 x, OdUInt32 y, OdUInt32 width, OdUInt32 height) const;
  virtual OdInt32 modeValue() const { return 0; }

  // The image marked with the source code: itself when it answers the code or can take it, else
  // a source wrapper over it.
  static OdSmartPtr<OdGiRasterImage> withSourceCode(OdGiRasterImage* image, OdInt32 code);
};

ODRX_DEFINE_RTTI_INLINE(OdGiRasterImage, OdRxObject, OD_T("OdGiRasterImage"))

using OdGiRasterImagePtr = OdSmartPtr<OdGiRasterImage>;

// ceil(width x depth / 8) rounded up to the alignment (1 when 0); the sizes in 64 bits.
OdUInt64 odGiRowBytes(OdUInt64 width, OdUInt64 bitsPerPixel, OdUInt64 alignment);
// Rows of device-independent bitmaps: 4-byte alignment. OdError 5 when a row does not fit 32 bits.
OdUInt32 alignedRowBytes(OdUInt32 width, OdUInt32 bitsPerPixel);
