#pragma once
// A small 24-bit DIB section in its own memory context: a picture that GDI paints into (a
// self-painting object, for the software bitmap device) and that reads back as a raster image.

#include <memory>

#include "gi/raster/OdGiRasterImage.h"
#include "platform/gdi/GdiTypes.h"

class GdiBitmap;
class GdiMemoryDC;

class GDI_BMP : public OdGiRasterImage {
 public:
  GDI_BMP();
  ~GDI_BMP() override;
  GDI_BMP(const GDI_BMP&) = delete;
  GDI_BMP& operator=(const GDI_BMP&) = delete;

  // A new section of width x height pixels (rows bottom up) selected into a new memory context;
  // what was made before goes. False when the context or the section cannot be made.
  bool create(OdInt32 width, OdInt32 height);
  // The context that paints into the section; null before a successful create.
  GdiMemoryDC* memoryDc() const { return m_dc.get(); }
  const GdiBitmapInfoHeader& header() const { return m_header; }

  OdUInt32 widthInPixels() const override;
  OdUInt32 heightInPixels() const override;
  OdUInt32 resolutionPerUnit(double& xResolution, double& yResolution) const override;
  OdUInt32 bitsPerPixel() const override { return m_header.bitCount; }
  OdUInt32 rowAlignment() const override { return 4; }
  void copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const override;
  const OdUInt8* rowsPointer() const override { return m_bits; }
  // Blue in the low byte: red 8 bits at 16, green at 8, blue at 0, no alpha, 24 bits.
  void pixelLayout(OdGiPixelLayout& layout) const override;

 private:
  void release();
  GdiBitmapInfoHeader m_header;
  std::unique_ptr<GdiMemoryDC> m_dc;
  std::shared_ptr<GdiBitmap> m_section;
  OdUInt8* m_bits = nullptr;
};

// A new GDI_BMP of that size, or null when it cannot be made.
OdSmartPtr<GDI_BMP> makeGdiBmp(OdInt32 width, OdInt32 height);
