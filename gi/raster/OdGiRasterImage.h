#pragma once
// A raster image as the graphics interface reads it.

#include "runtime/OdRxClass.h"

class OdGiRasterImage : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiRasterImage);

  // The first operations of the image interface, in their fixed order, with least bodies: what
  // the geometry output and the extents read of an image. The raster image work completes them.
  virtual OdUInt32 widthInPixels() const { return 0; }
  virtual OdUInt32 heightInPixels() const { return 0; }
  virtual OdUInt32 resolutionPerUnit(double& xResolution, double& yResolution) const {
    xResolution = yResolution = 0.0;
    return 0;
  }
  virtual OdUInt32 bitsPerPixel() const { return 0; }
  virtual OdUInt32 paletteColorCount() const { return 0; }
  virtual int optionalColorValue() const { return -1; }
  virtual OdUInt32 paletteColor(int index) const {
    (void)index;
    return 0;
  }
  virtual OdUInt32 paletteByteSize() const { return 0; }
  virtual void copyPalette(OdUInt8* buffer) const { (void)buffer; }
  // Bytes of one pixel row; 0 when the image has no rows.
  virtual OdUInt32 rowByteSize() const { return 0; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiRasterImage, OdRxObject, OD_T("OdGiRasterImage"))

using OdGiRasterImagePtr = OdSmartPtr<OdGiRasterImage>;
