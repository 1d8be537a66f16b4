#pragma once
// A memory device context with real pixels (stands in for CreateCompatibleDC and the drawing
// calls on a DC with a bitmap selected): lines, fills, text, blits and gradients are rasterized
// into the selected bitmap of 1 to 32 bits per pixel, following GDI's rules: cosmetic lines
// leave out their last pixel, polygons cover the pixels whose centres lie inside (right and
// bottom edges left out), geometric pens have their caps, joins and dashes, and every pixel
// written passes the clip. Below 16 bits per pixel a colour becomes its nearest table entry.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/GdiDC.h"

class GdiBitmap;

class GdiMemoryDC : public GdiDC {
 public:
  // CreateCompatibleDC: a 1 x 1 monochrome bitmap is selected until another one is.
  GdiMemoryDC();
  ~GdiMemoryDC() override;

  int objectType() const override { return gdi::OBJ_MEMDC; }
  const GdiBitmap* sourceBitmap() const override { return m_state.bitmap.get(); }
  bool sourcePixel(std::int32_t x, std::int32_t y, GdiColorRef& color) const override;
  // SetDIBColorTable on the selected bitmap (a DIB section of 8 bits or fewer).
  std::uint32_t setDIBColorTable(std::uint32_t start, std::uint32_t count, const GdiRgbQuad* colors);
  // GetPixel: the colour of a device pixel, 0xFFFFFFFF outside the bitmap.
  GdiColorRef getPixel(std::int32_t x, std::int32_t y) const;

  bool lineTo(std::int32_t x, std::int32_t y) override;
  bool polyline(const GdiPoint* points, int count) override;
  bool polyPolygon(const GdiPoint* points, const int* counts, int polygonCount) override;
  bool rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
  GdiColorRef setPixel(std::int32_t x, std::int32_t y, GdiColorRef color) override;
  void blendRow(std::int32_t x, std::int32_t y, const std::uint32_t* argb, std::int32_t count) override;
  bool polyDraw(const GdiPoint* points, const std::uint8_t* types, int count) override;
  bool fillRect(const GdiRect& rect, const std::shared_ptr<GdiBrush>& brush) override;
  bool fillRgn(const std::shared_ptr<GdiRegion>& region, const std::shared_ptr<GdiBrush>& brush) override;
  bool gradientFill(const GdiTriVertex* vertices, std::uint32_t vertexCount, const GdiGradientTriangle* triangles,
                    std::uint32_t triangleCount, std::uint32_t mode) override;
  bool strokePath() override;
  bool fillPath() override;
  bool strokeAndFillPath() override;
  bool bitBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const GdiDC* source,
              std::int32_t sourceX, std::int32_t sourceY, std::uint32_t rop) override;
  bool stretchBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const GdiDC* source,
                  std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth, std::int32_t sourceHeight,
                  std::uint32_t rop) override;
  int stretchDIBits(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t sourceX,
                    std::int32_t sourceY, std::int32_t sourceWidth, std::int32_t sourceHeight, const void* bits,
                    std::size_t bitsSize, const GdiBitmapInfo32& info, std::uint32_t usage, std::uint32_t rop) override;
  int setDIBitsToDevice(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height, std::int32_t sourceX,
                        std::int32_t sourceY, std::uint32_t startScan, std::uint32_t scanCount, const void* bits,
                        std::size_t bitsSize, const GdiBitmapInfo32& info, std::uint32_t usage) override;
  bool extTextOutW(std::int32_t x, std::int32_t y, std::uint32_t options, const GdiRect* rect, const char16_t* text,
                   std::uint32_t count, const std::int32_t* dx) override;

  // The selected bitmap's pixels.
  bool clipFrame(GdiRect& frame) const override;

 protected:
  void onBitmapSelected() override;

 private:
  struct Raster;
  std::unique_ptr<Raster> m_raster;
};
