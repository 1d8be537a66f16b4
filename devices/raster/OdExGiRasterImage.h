#pragma once
// An image in memory as the raster file services read it: rows in file order (bottom row first),
// each padded to 4 bytes; palette entries of 4 bytes (blue, green, red, reserved).

#include <vector>

#include "devices/raster/OdGiRasterImageStoredParams.h"

class OdExGiRasterImage : public OdGiRasterImageStoredParams {
 public:
  static OdSmartPtr<OdExGiRasterImage> createObject();

  OdUInt32 widthInPixels() const override { return OdUInt32(m_width); }
  OdUInt32 heightInPixels() const override { return OdUInt32(m_height); }
  OdUInt32 resolutionPerUnit(double& xResolution, double& yResolution) const override;
  OdUInt32 bitsPerPixel() const override { return m_bitsPerPixel; }
  OdUInt32 paletteColorCount() const override { return OdUInt32(m_palette.size() / 4); }
  int optionalColorValue() const override { return -1; }
  // (reserved << 24) | (blue << 16) | (green << 8) | red; OdError_InvalidIndex outside the palette.
  OdUInt32 paletteColor(int index) const override;
  OdUInt32 paletteByteSize() const override { return OdUInt32(m_palette.size()); }
  void copyPalette(OdUInt8* buffer) const override;
  OdUInt32 rowByteSize() const override;
  // OdError_InvalidIndex for rows outside the image.
  void copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const override;
  const OdUInt8* rowsPointer() const override { return m_pixels.empty() ? nullptr : m_pixels.data(); }
  void pixelLayout(OdGiPixelLayout& layout) const override;
  OdUInt32 rowAlignment() const override { return 4; }
  OdRxObjectPtr cloneObject() const override;
  void copyContentsFrom(const OdRxObject* source) override;

  // Size and depth; the caller sizes the pixels to match.
  void setFormat(OdInt32 width, OdInt32 height, OdUInt16 bitsPerPixel);
  void setResolution(double x, double y, OdUInt32 unit);
  std::vector<OdUInt8>& pixels() { return m_pixels; }
  const std::vector<OdUInt8>& pixels() const { return m_pixels; }
  std::vector<OdUInt8>& palette() { return m_palette; }

 private:
  OdInt32 m_width = 0;
  OdInt32 m_height = 0;
  OdUInt16 m_bitsPerPixel = 0;
  double m_xResolution = 0.0;
  double m_yResolution = 0.0;
  OdUInt32 m_resolutionUnit = 0;
  std::vector<OdUInt8> m_pixels;
  std::vector<OdUInt8> m_palette;
};

using OdExGiRasterImagePtr = OdSmartPtr<OdExGiRasterImage>;
