#pragma once
// The pixel, line, dot and triangle drawing of the software bitmap device on its 24-bit picture:
// rows bottom row first, 3 bytes a pixel (blue, green, red). Colour words hold red in bits 0-7,
// green 8-15, blue 16-23 and the opacity in 24-31. Callers give device positions (y downwards)
// except where a buffer row is named; every operation keeps to the clip rectangle and the clip mask.

#include <vector>

#include "devices/bitmap/TriangleRasterizer.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/base/OdTypes.h"

struct BitmapClipRect {
  OdInt32 x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive, buffer rows
};

class BitmapCanvas {
 public:
  // Sizes the picture (made unique) and fills it with the colour; the clip becomes the picture.
  void clear(OdInt32 width, OdInt32 height, OdUInt32 color);
  OdInt32 width() const { return m_width; }
  OdInt32 height() const { return m_height; }
  OdInt32 rowBytes() const { return m_rowBytes; }
  const std::vector<OdUInt8>& pixels() const { return m_pixels; }
  // Blue, green, red of a buffer position.
  const OdUInt8* pixelAt(OdInt32 x, OdInt32 row) const {
    return m_pixels.data() + std::size_t(row) * m_rowBytes + 3 * std::size_t(x);
  }

  // From a device rectangle (corners in any order); clamped to the picture.
  void setClipRect(OdInt32 ax, OdInt32 ay, OdInt32 bx, OdInt32 by);
  void resetClip();
  const BitmapClipRect& clipRect() const { return m_clip; }
  // One byte a pixel, non-zero drawable; not owned; null for none.
  void setMask(OdUInt8* bits, OdInt32 x0, OdInt32 y0, OdInt32 stride, OdInt32 rows);
  // The first byte of the picture, null while it is empty.
  OdUInt8* pixelBase() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
  const OdUInt8* maskBits() const { return m_maskBits; }
  OdInt32 maskX0() const { return m_maskX0; }
  OdInt32 maskY0() const { return m_maskY0; }
  OdInt32 maskStride() const { return m_maskStride; }
  OdInt32 maskHeight() const { return m_maskHeight; }

  static void blendPixel(OdUInt8* pixel, OdUInt8 red, OdUInt8 green, OdUInt8 blue, OdUInt8 opacity) {
    bitmapBlendPixel(pixel, red, green, blue, opacity);
  }
  void putPixel(OdInt32 x, OdInt32 row, OdUInt32 color);
  void plotPixel(OdInt32 x, OdInt32 y, OdUInt32 color);
  void fillRowSpan(OdInt32 row, OdInt32 xa, OdInt32 xb, OdUInt32 color);
  void markMaskSpan(OdInt32 row, OdInt32 xa, OdInt32 xb);
  void markMaskTriangle(OdInt32 x0, OdInt32 y0, OdInt32 x1, OdInt32 y1, OdInt32 x2, OdInt32 y2);
  void drawThinLine(OdInt32 x0, OdInt32 y0, OdInt32 x1, OdInt32 y1, OdUInt32 color);
  void drawDisc(OdInt32 x, OdInt32 y, double radius, OdUInt32 color);
  void drawWideLine(OdInt32 x0, OdInt32 y0, OdInt32 x1, OdInt32 y1, double width, OdUInt32 color);

  // Triangles: built from the picture, the clip and the mask (and the bound texture for textured
  // fills) and scan-converted by a TriangleRasterizer; edges in doubles rather than 16.16 fixed
  // point in precision mode.
  void setPrecisionMode(bool on) { m_precise = on; }
  bool precisionMode() const { return m_precise; }
  TriangleRasterizer triangleRasterizer();
  void fillTriangle(OdInt32 x0, OdInt32 y0, OdInt32 x1, OdInt32 y1, OdInt32 x2, OdInt32 y2, OdUInt32 color);
  // One colour word a vertex (its opacity ignored) and one opacity for the triangle.
  void fillShadedTriangle(OdInt32 x0, OdInt32 y0, OdUInt32 c0, OdInt32 x1, OdInt32 y1, OdUInt32 c1, OdInt32 x2,
                          OdInt32 y2, OdUInt32 c2, OdUInt8 opacity);

  // The image sampled by textured triangles: 1, 4, 8, 24 or 32 bits a pixel (OdError 4 for others,
  // 5 for rows shorter than the width). The mapping takes the image's one-pixel vectors in device
  // space; false (and nothing bound) when they span no area.
  void bindTexture(const OdGiRasterImage* image, bool transparency);
  bool bindTextureMapping(const OdGiRasterImage* image, bool transparency, const OdGePoint3d& origin,
                          const OdGeVector3d& u, const OdGeVector3d& v);
  void releaseTexture();
  bool textureBound() const { return m_texture.pixels != nullptr; }
  // Device points mapped to the texture by the mapping, texels clamped to the image.
  void fillTexturedTriangle(OdInt32 x0, OdInt32 y0, const OdGePoint3d& p0, OdInt32 x1, OdInt32 y1,
                            const OdGePoint3d& p1, OdInt32 x2, OdInt32 y2, const OdGePoint3d& p2, OdUInt8 opacity);
  // The same with the points taken as normalized texture coordinates when given (x and y, 0 to 1
  // across the image), and texels wrapped around the image instead of clamped when asked.
  void fillMappedTriangle(OdInt32 x0, OdInt32 y0, const OdGePoint3d& p0, OdInt32 x1, OdInt32 y1, const OdGePoint3d& p1,
                          OdInt32 x2, OdInt32 y2, const OdGePoint3d& p2, bool wrap, bool given, OdUInt8 opacity);

 private:
  struct Texture {
    OdInt32 width = 0, height = 0, rowBytes = 0;
    const OdUInt8* pixels = nullptr;
    std::vector<OdUInt8> copy;
    // 256 entries, red in the low byte, opacity in the high one; an index past the image's
    // palette reads black.
    std::vector<OdUInt32> palette;
    int format = 3;  // 0: 1 bit, 1: 4 bits, 2: 8 bits, 3: 24 bits, 4: 32 bits
    bool transparent = false, swapped = false;
    TriangleRasterizer::FetchTexel fetch = nullptr;
    OdGeMatrix3d matrix;
    OdGiRasterImagePtr image;
  };
  bool drawable(OdInt32 x, OdInt32 row) const;
  const OdUInt8* maskAt(OdInt32 x, OdInt32 row) const {
    return m_maskBits + std::size_t(row - m_maskY0) * m_maskStride + std::size_t(x - m_maskX0);
  }
  // A textured triangle of texel corners; wrap addressing or clamp.
  void fillTexels(const TriangleVertex& v0, const TriangleVertex& v1, const TriangleVertex& v2, bool wrap,
                  OdUInt8 opacity);

  OdInt32 m_width = 0, m_height = 0, m_rowBytes = 0;
  std::vector<OdUInt8> m_pixels;
  BitmapClipRect m_clip;
  OdUInt8* m_maskBits = nullptr;
  OdInt32 m_maskX0 = 0, m_maskY0 = 0, m_maskStride = 0, m_maskHeight = 0;
  bool m_precise = false;
  Texture m_texture;
};
