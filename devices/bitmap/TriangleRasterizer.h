#pragma once
// One triangle into the bitmap device's 24-bit picture: one colour (flat), a colour per corner
// blended across it (shaded), or texels of the bound image (textured); edges stepped in 16.16
// fixed point, or in doubles in precision mode. A triangle that crosses the clip is cut at the
// clip edges first, so that no edge is stepped from far outside the picture.
//
// Corners are whole device pixels, x to the right and y downwards; triangle row y is buffer row
// height - 1 - y. Rows are half-open: an edge from y0 to y1 covers rows y0 to y1 - 1. A run takes
// the pixels from its left edge's to its right edge's, both included, so two triangles that share
// an edge both write that edge's pixels.

#include "runtime/base/OdTypes.h"

// Half up: the floor, plus one for a fraction of 0.5 or more; kept inside +-2^30 so that the
// integer arithmetic of the rasterizer cannot overflow.
OdInt32 roundPixelHalfUp(double value);

// The writing rule: opacity 255 replaces the pixel (blue, green, red), 0 leaves it, others move
// each byte towards the source by opacity / 256, the shift of a negative difference rounding
// towards minus infinity.
inline void bitmapBlendPixel(OdUInt8* pixel, OdUInt8 red, OdUInt8 green, OdUInt8 blue, OdUInt8 opacity) {
  if (opacity == 255) {
    pixel[0] = blue, pixel[1] = green, pixel[2] = red;
    return;
  }
  if (opacity == 0) return;
  const int source[3] = {blue, green, red};
  for (int i = 0; i < 3; ++i) {
    const int old = pixel[i];
    pixel[i] = OdUInt8(old - ((opacity * (old - source[i])) >> 8));
  }
}

// A corner; the channels of shaded fills (0-255), the texel coordinates of textured ones.
struct TriangleVertex {
  OdInt32 x = 0, y = 0;
  OdInt32 red = 0, green = 0, blue = 0;
  double u = 0.0, v = 0.0;
};

struct TriangleRasterizer {
  // Brings a texel position into the texture.
  using AddressTexel = void (*)(OdInt32& column, OdInt32& row, OdInt32 width, OdInt32 height);
  // Writes the texel at (column, row) into a pixel (blue, green, red); a transparent one leaves it.
  // Palette formats read a palette of 256 entries.
  using FetchTexel = void (*)(const OdUInt8* rows, const OdUInt32* palette, OdInt32 rowBytes, OdInt32 column,
                              OdInt32 row, OdUInt8* pixel);

  static void clampTexel(OdInt32& column, OdInt32& row, OdInt32 width, OdInt32 height);
  static void wrapTexel(OdInt32& column, OdInt32& row, OdInt32 width, OdInt32 height);
  // One coordinate of the two addressings.
  static OdInt32 clampCoordinate(OdInt32 c, OdInt32 size) { return c < 0 ? 0 : c >= size ? size - 1 : c; }
  static OdInt32 wrapCoordinate(OdInt32 c, OdInt32 size);
  // By the texture's format (0: 1 bit, 1: 4 bits, 2: 8 bits, 3: 24 bits, 4: 32 bits a pixel), whether
  // transparent texels are skipped and whether the image keeps red in its lowest byte.
  static FetchTexel texelFetcher(int format, bool transparent, bool swapped);

  OdInt32 width = 0, height = 0;
  OdInt32 rowBytes = 0;
  OdInt32 clipX0 = 0;  // first drawable column
  OdInt32 clipYTop = 0;  // first drawable triangle row
  OdInt32 clipXEnd = 0;  // one past the last drawable column
  OdInt32 clipYEnd = 0;  // one past the last drawable triangle row
  OdUInt8* pixels = nullptr;
  // The clip mask, one byte a pixel (non-zero drawable) over buffer rows maskY0 on; null for none.
  OdInt32 maskX0 = 0, maskY0 = 0, maskStride = 0, maskHeight = 0;
  const OdUInt8* maskBits = nullptr;
  OdInt32 textureWidth = 0, textureHeight = 0;
  const OdUInt8* texturePixels = nullptr;
  OdInt32 textureRowBytes = 0;
  const OdUInt32* texturePalette = nullptr;
  AddressTexel addressTexel = clampTexel;
  FetchTexel fetchTexel = nullptr;

  // Flat: the colour word's red in bits 0-7, green 8-15, blue 16-23, opacity 24-31.
  void fillFlatFixed(const TriangleVertex& v0, const TriangleVertex& v1, const TriangleVertex& v2, OdUInt32 color);
  void fillFlatPrecise(const TriangleVertex& v0, const TriangleVertex& v1, const TriangleVertex& v2, OdUInt32 color);
  // Shaded and textured: one opacity for the whole triangle.
  void fillShadedFixed(const TriangleVertex& v0, const TriangleVertex& v1, const TriangleVertex& v2, OdUInt8 opacity);
  void fillShadedPrecise(const TriangleVertex& v0, const TriangleVertex& v1, const TriangleVertex& v2, OdUInt8 opacity);
  void fillTexturedFixed(const TriangleVertex& v0, const TriangleVertex& v1, const TriangleVertex& v2, OdUInt8 opacity);
  void fillTexturedPrecise(const TriangleVertex& v0, const TriangleVertex& v1, const TriangleVertex& v2,
                           OdUInt8 opacity);

  // Bits of a corner beyond the clip: 1 left, 2 above, 4 right, 8 below.
  OdUInt32 outcode(const TriangleVertex& p) const;

  // Integer segments P1-P2 and P3-P4: 0 apart, 1 collinear, 2 crossing at the point given.
  struct SegmentPoint {
    OdInt64 x = 0, y = 0;
  };
  static int intersectSegments(const SegmentPoint& p1, const SegmentPoint& p2, const SegmentPoint& p3,
                               const SegmentPoint& p4, SegmentPoint& at);

  // Cuts cap the depth of pieces cut again (each cut settles one clip edge for its pieces, so four
  // levels do); past it a piece is scanned as it is, which the clamps keep inside the picture.
  static constexpr int kMaxCutDepth = 12;

  // What a fill writes with: a colour and an opacity.
  struct Paint {
    OdUInt8 red = 0, green = 0, blue = 0, opacity = 255;
  };
  enum class Kind { kFlat, kShaded, kTextured };

 private:
  template <Kind K, bool Precise>
  void fill(TriangleVertex v0, TriangleVertex v1, TriangleVertex v2, const Paint& paint, int depth);
  // Cuts the triangle at the first clip edge that its edges cross twice and fills the pieces;
  // false when no clip edge cuts it.
  template <Kind K, bool Precise>
  bool splitAtClipEdge(const TriangleVertex (&v)[3], OdUInt32 codes, const Paint& paint, int depth);
  template <Kind K, class Edge>
  void writeRun(OdInt32 y, OdInt64 xl, OdInt64 xr, const Edge& left, const Edge& right, const Paint& paint);
  template <Kind K, class Edge>
  void fillSingleRow(OdInt32 y, const TriangleVertex& a, const TriangleVertex& b, const Paint& paint);
  bool drawable(OdInt32 x, OdInt32 row) const;
};
