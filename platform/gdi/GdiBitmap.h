#pragma once
// Bitmaps with real pixels (stands in for CreateBitmap, CreateCompatibleBitmap, CreateDIBSection,
// SetDIBColorTable and GetObject on a bitmap).
//
// Every bitmap is kept as a DIB of 1, 2, 4, 8, 16 (5-5-5), 24 or 32 bits per pixel with rows
// padded to 4 bytes (2 for CreateBitmap), bottom up unless made top down. The pixels stay at one
// address for the bitmap's life. A bitmap of one colour throughout (a new one, or one filled whole)
// keeps that colour alone until a pixel differs or its bits are asked for: a back buffer that is
// only cleared never touches its memory.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

class GdiDC;

class GdiBitmap : public GdiObject {
 public:
  // CreateBitmap: one plane only; rows of `bits` are padded to 2 bytes and run top down.
  // A 1-bit bitmap is monochrome: 0 black, 1 white. Null for bad sizes or depths.
  static std::shared_ptr<GdiBitmap> create(std::int32_t width, std::int32_t height, std::uint32_t planes,
                                           std::uint32_t bitsPerPixel, const void* bits);
  // CreateDIBSection. With DIB_PAL_COLORS the colour table holds indices into the palette
  // selected in `dc` (which may be null: the default palette). Null for sizes outside 1..32767,
  // a depth other than 1, 2, 4, 8, 16, 24, 32, or compression other than BI_RGB.
  static std::shared_ptr<GdiBitmap> createDIBSection(const GdiDC* dc, const GdiBitmapInfo32& info, std::uint32_t usage);
  // CreateCompatibleBitmap: the depth of the bitmap selected in a memory context, 32 bits for
  // other contexts.
  static std::shared_ptr<GdiBitmap> createCompatible(const GdiDC& dc, std::int32_t width, std::int32_t height);

  Kind kind() const override { return Kind::kBitmap; }
  int objectType() const override { return gdi::OBJ_BITMAP; }

  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  std::uint32_t bitsPerPixel() const { return m_bpp; }
  std::uint32_t stride() const { return m_stride; }
  bool topDown() const { return m_topDown; }
  bool isDibSection() const { return m_dibSection; }
  std::uint8_t* bits() {
    realize();
    return m_bits.get();
  }
  const std::uint8_t* bits() const {
    realize();
    return m_bits.get();
  }
  const std::vector<GdiRgbQuad>& colorTable() const { return m_colors; }
  // SetDIBColorTable: entries from `start` of a DIB section of 8 bits or fewer; answers how many
  // were set (0 for another bitmap or a start past the table).
  std::uint32_t setColorTable(std::uint32_t start, const GdiRgbQuad* colors, std::uint32_t count);

  // Pixel access for the drawing layer; x and y must lie inside, y counted from the top.
  GdiColorRef pixel(std::int32_t x, std::int32_t y) const;
  void setPixel(std::int32_t x, std::int32_t y, GdiColorRef color);
  // The raw value of a pixel (an index below 16 bits per pixel).
  std::uint32_t rawPixel(std::int32_t x, std::int32_t y) const;
  void setRawPixel(std::int32_t x, std::int32_t y, std::uint32_t value);
  // Pixels x0 up to x1 of row y set to one colour; the range must lie inside.
  void fillSpan(std::int32_t y, std::int32_t x0, std::int32_t x1, GdiColorRef color);
  // Every pixel set to one colour.
  void fillAll(GdiColorRef color);
  // The value a colour is stored as: its nearest table entry below 16 bits per pixel.
  std::uint32_t rawValueOf(GdiColorRef color) const;
  GdiColorRef colorOfRaw(std::uint32_t raw) const;

 private:
  std::int32_t m_width = 0, m_height = 0;
  std::uint32_t m_bpp = 0, m_stride = 0;
  bool m_topDown = false;
  bool m_dibSection = false;
  struct FreeBits {
    FreeBits() : mappedSize(0) {}
    explicit FreeBits(std::size_t size) : mappedSize(size) {}
    std::size_t mappedSize;  // a mapping of its own, or 0 for the heap's
    void operator()(std::uint8_t* p) const;
  };
  // Zeroed when made without a pass over them: a large bitmap's pages are the system's untouched
  // zero pages until drawn into.
  std::unique_ptr<std::uint8_t[], FreeBits> m_bits;
  std::size_t m_size = 0;
  // While set, every pixel holds m_uniformRaw whatever m_bits says.
  mutable bool m_uniform = true;
  mutable std::uint32_t m_uniformRaw = 0;
  void realize() const;
  void fillRawSpan(std::int32_t y, std::int32_t x0, std::int32_t x1, std::uint32_t raw);
  std::vector<GdiRgbQuad> m_colors;
  mutable GdiColorRef m_lastColor = 0xFFFFFFFF;
  mutable std::uint32_t m_lastRaw = 0;
  static std::shared_ptr<GdiBitmap> make(std::int32_t width, std::int32_t height, std::uint32_t bpp,
                                         std::uint32_t rowAlign, bool topDown);
};
