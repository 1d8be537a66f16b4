/*
 * Draws pixels, lines, discs and triangles into a 24-bit buffer, limited by an inclusive clip
 * rectangle and an optional mask with one byte for each pixel. The buffer, clip and mask work in
 * rows, while lines, discs and plotted pixels take a y that is turned into a row as m_height - y.
 * Triangles go to a TriangleRasterizer that is filled with the canvas state for each call. clear
 * comes first, since it sizes the buffer, opens the clip and drops the mask; textured triangles
 * draw nothing until a texture is bound.
 */
#include "devices/bitmap/BitmapCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "devices/raster/OdRasterProcessor.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/errors/OdError.h"

namespace {

// The lowest colour with a non-zero top byte. The top byte is the opacity, so any colour below
// this value is fully transparent and can be skipped.
constexpr OdUInt32 kVisible = 0x01000000u;

OdUInt8 channel(OdUInt32 color, int shift) { return OdUInt8(color >> shift); }

}  // namespace

void BitmapCanvas::clear(OdInt32 width, OdInt32 height, OdUInt32 color) {
  m_width = std::max(0, width);
  m_height = std::max(0, height);
  // Rows are padded, so a row starts at row * m_rowBytes and not at row * 3 * m_width.
  m_rowBytes = OdInt32(odGiRowBytes(OdUInt64(m_width), 24, 4));
  m_pixels.resize(std::size_t(m_rowBytes) * m_height);
  // Colours carry red in the low byte, while the buffer stores blue first.
  const OdUInt8 bytes[3] = {channel(color, 16), channel(color, 8), channel(color, 0)};
  for (OdInt32 y = 0; y < m_height; ++y) {
    OdUInt8* p = m_pixels.data() + std::size_t(y) * m_rowBytes;
    for (OdInt32 x = 0; x < m_width; ++x, p += 3) p[0] = bytes[0], p[1] = bytes[1], p[2] = bytes[2];
  }
  // The clip is derived from the new size, so it is reset after the size is set. A canvas of zero
  // width gets x1 = -1, an empty clip that lets nothing through.
  resetClip();
  m_maskBits = nullptr;
}

void BitmapCanvas::resetClip() { m_clip = {0, 0, m_width - 1, m_height - 1}; }

// Takes two opposite corners in either order. With a height of 100, y values 10 and 40 become rows
// 90 and 60, which are swapped to 60 to 90. A rectangle wholly off the canvas leaves a lower bound
// above its upper one, and nothing is drawn.
void BitmapCanvas::setClipRect(OdInt32 ax, OdInt32 ay, OdInt32 bx, OdInt32 by) {
  OdInt32 x0 = ax, x1 = bx, y0 = m_height - ay, y1 = m_height - by;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  m_clip = {std::max(x0, 0), std::max(y0, 0), std::min(x1, m_width - 1), std::min(y1, m_height - 1)};
}

// Keeps the caller's pointer without copying, so the bytes must outlive the drawing. x0 and y0
// place the first byte on the canvas in columns and rows; the stride is also the mask's width.
void BitmapCanvas::setMask(OdUInt8* bits, OdInt32 x0, OdInt32 y0, OdInt32 stride, OdInt32 rows) {
  m_maskBits = bits;
  m_maskX0 = x0;
  m_maskY0 = y0;
  m_maskStride = stride;
  m_maskHeight = rows;
}

// With a mask set, pixels outside its rectangle are refused just like those whose byte is zero.
bool BitmapCanvas::drawable(OdInt32 x, OdInt32 row) const {
  if (x < m_clip.x0 || x > m_clip.x1 || row < m_clip.y0 || row > m_clip.y1) return false;
  if (!m_maskBits) return true;
  if (x < m_maskX0 || x >= m_maskX0 + m_maskStride || row < m_maskY0 || row >= m_maskY0 + m_maskHeight) return false;
  return *maskAt(x, row) != 0;
}

// Checks only the buffer bounds; clip and mask are left to the caller, as plotPixel does with
// drawable.
void BitmapCanvas::putPixel(OdInt32 x, OdInt32 row, OdUInt32 color) {
  if (x < 0 || x >= m_width || row < 0 || row >= m_height) return;
  blendPixel(m_pixels.data() + std::size_t(row) * m_rowBytes + 3 * std::size_t(x), channel(color, 0), channel(color, 8),
             channel(color, 16), channel(color, 24));
}

void BitmapCanvas::plotPixel(OdInt32 x, OdInt32 y, OdUInt32 color) {
  const OdInt32 row = m_height - y;
  if (drawable(x, row)) putPixel(x, row, color);
}

void BitmapCanvas::fillRowSpan(OdInt32 row, OdInt32 xa, OdInt32 xb, OdUInt32 color) {
  if (row < m_clip.y0 || row > m_clip.y1 || color < kVisible) return;
  // Both ends are inclusive and may come in either order. Limiting them to the clip, which lies
  // within the buffer, is what keeps the pointer below in range.
  const OdInt32 lo = std::max(std::min(xa, xb), m_clip.x0), hi = std::min(std::max(xa, xb), m_clip.x1);
  if (lo > hi) return;
  OdUInt8* p = m_pixels.data() + std::size_t(row) * m_rowBytes + 3 * std::size_t(lo);
  const OdUInt8 r = channel(color, 0), g = channel(color, 8), b = channel(color, 16), a = channel(color, 24);
  for (OdInt32 x = lo; x <= hi; ++x, p += 3)
    if (!m_maskBits || drawable(x, row)) blendPixel(p, r, g, b, a);
}

// Sets bit 2 and keeps the other bits. Since drawable accepts any non-zero byte, marked pixels
// become drawable even where the byte was zero.
void BitmapCanvas::markMaskSpan(OdInt32 row, OdInt32 xa, OdInt32 xb) {
  if (!m_maskBits || row < m_clip.y0 || row > m_clip.y1 || row < m_maskY0 || row >= m_maskY0 + m_maskHeight) return;
  const OdInt32 lo = std::max({std::min(xa, xb), m_clip.x0, m_maskX0});
  const OdInt32 hi = std::min({std::max(xa, xb), m_clip.x1, m_maskX0 + m_maskStride - 1});
  for (OdInt32 x = lo; x <= hi; ++x)
    m_maskBits[std::size_t(row - m_maskY0) * m_maskStride + std::size_t(x - m_maskX0)] |= 2;
}

// Sorts the corners by row and marks, on each row, the span between the long edge (top to bottom)
// and the short edge on that row. For (row, x) corners (0, 0), (10, 10) and (20, 0), row 5 spans 0
// to 5.
void BitmapCanvas::markMaskTriangle(OdInt32 x0, OdInt32 y0, OdInt32 x1, OdInt32 y1, OdInt32 x2, OdInt32 y2) {
  std::pair<OdInt32, OdInt32> v[3] = {{m_height - y0, x0}, {m_height - y1, x1}, {m_height - y2, x2}};
  std::stable_sort(v, v + 3, [](const auto& a, const auto& b) { return a.first < b.first; });
  const OdInt64 rt = v[0].first, xt = v[0].second, rm = v[1].first, xm = v[1].second, rb = v[2].first, xb = v[2].second;
  // All corners share one row: the long edge has no height to divide by, so the full x extent is
  // marked at once.
  if (rt == rb) {
    markMaskSpan(OdInt32(rt), std::min({x0, x1, x2}), std::max({x0, x1, x2}));
    return;
  }
  const OdInt64 first = std::max<OdInt64>(rt, m_clip.y0), last = std::min<OdInt64>(rb, m_clip.y1);
  for (OdInt64 r = first; r <= last; ++r) {
    const OdInt64 longX = xt + ((xb - xt) * (r - rt)) / (rb - rt);
    OdInt64 shortX;
    // Here rm is above rt, so the division is defined. In the next case rm equals rb, a flat
    // bottom edge, and only its own row gets there.
    if (r < rm)
      shortX = xt + ((r - rt) * (xm - xt)) / (rm - rt);
    else if (rm == rb)
      shortX = xm;
    else
      shortX = xm + ((r - rm) * (xb - xm)) / (rb - rm);
    markMaskSpan(OdInt32(r), OdInt32(longX), OdInt32(shortX));
  }
}

void BitmapCanvas::drawThinLine(OdInt32 ax, OdInt32 ay, OdInt32 bx, OdInt32 by, OdUInt32 color) {
  if (color < kVisible || m_clip.x0 > m_clip.x1 || m_clip.y0 > m_clip.y1) return;
  // 64-bit values keep the differences and products of far-off coordinates from overflowing.
  OdInt64 first[2] = {ax, m_height - OdInt64(ay)}, second[2] = {bx, m_height - OdInt64(by)};
  // Moves p along the line to q into [lo, hi] on the axis; false when both lie beyond one bound.
  auto clip = [](OdInt64* p, const OdInt64* q, int axis, OdInt64 lo, OdInt64 hi) {
    const int other = 1 - axis;
    for (const OdInt64 bound : {lo, hi}) {
      const bool beyond = bound == lo ? p[axis] < lo : p[axis] > hi;
      if (!beyond) continue;
      // With q beyond the same bound the line never crosses it. Otherwise p and q differ on this
      // axis, so the division below cannot be by zero.
      if (bound == lo ? q[axis] < lo : q[axis] > hi) return false;
      // For p (-10, 0), q (10, 20) and a lower bound of 0, the other coordinate gains 10 * 20 /
      // 20, which moves p to (0, 10).
      p[other] += (bound - p[axis]) * (q[other] - p[other]) / (q[axis] - p[axis]);
      p[axis] = bound;
    }
    return true;
  };
  const OdInt64 cx0 = m_clip.x0, cx1 = m_clip.x1, cy0 = m_clip.y0, cy1 = m_clip.y1;
  if (!clip(first, second, 0, cx0, cx1) || !clip(second, first, 0, cx0, cx1) || !clip(first, second, 1, cy0, cy1) ||
      !clip(second, first, 1, cy0, cy1))
    return;
  const OdInt64 x0 = first[0], y0 = first[1], x1 = second[0], y1 = second[1];
  // A line that passes beside a corner of the clip ends outside it: its pixels are tested one by one.
  const bool inside = x0 >= cx0 && x0 <= cx1 && x1 >= cx0 && x1 <= cx1;
  const bool test = !inside || m_maskBits;
  const OdUInt8 r = channel(color, 0), g = channel(color, 8), b = channel(color, 16), a = channel(color, 24);
  auto put = [&](OdInt64 x, OdInt64 row) {
    if (!test || drawable(OdInt32(x), OdInt32(row)))
      blendPixel(m_pixels.data() + std::size_t(row) * m_rowBytes + 3 * std::size_t(x), r, g, b, a);
  };
  const OdInt64 dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
  OdInt64 pos[2] = {x0, y0};
  const OdInt64 steps[2] = {x1 >= x0 ? 1 : -1, y1 >= y0 ? 1 : -1};
  // The major axis steps every pixel, the minor one by the decision; ties make x the major axis.
  const int major = dx < dy ? 1 : 0, minor = 1 - major;
  const OdInt64 dMajor = major ? dy : dx, dMinor = major ? dx : dy;
  // The first pixel is put before the loop, so a line of zero length still shows one pixel.
  put(pos[0], pos[1]);
  // The sign of d decides when the minor axis steps. A line from (0, 0) to (4, 2) starts with d =
  // 0 and visits (0, 0), (1, 0), (2, 1), (3, 1) and (4, 2).
  OdInt64 d = 2 * dMinor - dMajor;
  for (OdInt64 i = 0; i < dMajor; ++i) {
    if (d < 1) {
      d += 2 * dMinor;
    } else {
      d += 2 * (dMinor - dMajor);
      pos[minor] += steps[minor];
    }
    pos[major] += steps[major];
    put(pos[0], pos[1]);
  }
}

void BitmapCanvas::drawDisc(OdInt32 x, OdInt32 y, double radius, OdUInt32 color) {
  const OdInt32 diameter = roundPixelHalfUp(2.0 * radius);
  if (diameter < 2) {
    plotPixel(x, y, color);
    return;
  }
  const OdInt64 n = diameter / 2, c = OdInt64(m_height) - y;
  // Rejects a disc whose bounding box misses the clip before any row is computed.
  if (x - n > m_clip.x1 || x + n < m_clip.x0 || c - n > m_clip.y1 || c + n < m_clip.y0) return;
  for (OdInt64 h = -n; h <= n; ++h) {
    // The chord at height h. For n = 2 it is 4 at the middle, 3 at h = 1 or -1, and 0 at the top
    // and bottom, which are skipped.
    const OdInt32 w = roundPixelHalfUp(2.0 * std::sqrt(double(n * n - h * h)));
    if (w > 0) {
      const OdInt64 row = c + h - 1;
      if (row < m_clip.y0 || row > m_clip.y1) continue;
      const OdInt64 left = OdInt64(x) - w / 2;
      fillRowSpan(OdInt32(row), OdInt32(left), OdInt32(left + w), color);
    }
  }
}

// A rectangle of two triangles with a disc at each end for round caps. From (0, 0) to (10, 0) with
// width 4 the corners are (0, -2), (10, -2), (10, 2) and (0, 2). Equal end points have no
// direction, so only the discs are drawn.
void BitmapCanvas::drawWideLine(OdInt32 x0, OdInt32 y0, OdInt32 x1, OdInt32 y1, double width, OdUInt32 color) {
  double dx = double(x1) - x0, dy = double(y1) - y0;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length > 1e-10) {
    dx /= length, dy /= length;
    // The direction crossed with the z axis: (dy, -dx), half the width long.
    const double ox = dy * width / 2, oy = -dx * width / 2;
    const OdInt32 ax = roundPixelHalfUp(x0 + ox), ay = roundPixelHalfUp(y0 + oy), bx = roundPixelHalfUp(x1 + ox),
                  by = roundPixelHalfUp(y1 + oy), cx = roundPixelHalfUp(x1 - ox), cy = roundPixelHalfUp(y1 - oy),
                  ex = roundPixelHalfUp(x0 - ox), ey = roundPixelHalfUp(y0 - oy);
    fillTriangle(ax, ay, bx, by, cx, cy, color);
    fillTriangle(ax, ay, cx, cy, ex, ey, color);
  }
  drawDisc(x0, y0, width / 2, color);
  drawDisc(x1, y1, width / 2, color);
}

// Built anew for each triangle, so that it carries the clip, mask and texture of that moment. Its
// pointers are borrowed from the canvas and must not be kept past a clear or a texture change.
TriangleRasterizer BitmapCanvas::triangleRasterizer() {
  TriangleRasterizer r;
  r.width = m_width;
  r.height = m_height;
  r.rowBytes = m_rowBytes;
  r.clipX0 = m_clip.x0;
  // The rasterizer's clip counts y from the other edge and excludes its ends: with a height of
  // 100, rows 10 to 29 become 70 up to, not including, 90.
  r.clipYTop = m_height - 1 - m_clip.y1;
  r.clipXEnd = m_clip.x1 + 1;
  r.clipYEnd = m_height - m_clip.y0;
  r.pixels = pixelBase();
  r.maskX0 = m_maskX0;
  r.maskY0 = m_maskY0;
  r.maskStride = m_maskStride;
  r.maskHeight = m_maskHeight;
  r.maskBits = m_maskBits;
  if (textureBound()) {
    r.textureWidth = m_texture.width;
    r.textureHeight = m_texture.height;
    r.texturePixels = m_texture.pixels;
    r.textureRowBytes = m_texture.rowBytes;
    r.texturePalette = m_texture.palette.empty() ? nullptr : m_texture.palette.data();
    r.fetchTexel = m_texture.fetch;
  }
  return r;
}

void BitmapCanvas::fillTriangle(OdInt32 x0, OdInt32 y0, OdInt32 x1, OdInt32 y1, OdInt32 x2, OdInt32 y2,
                                OdUInt32 color) {
  TriangleRasterizer r = triangleRasterizer();
  const TriangleVertex a{x0, y0}, b{x1, y1}, c{x2, y2};
  if (m_precise)
    r.fillFlatPrecise(a, b, c, color);
  else
    r.fillFlatFixed(a, b, c, color);
}

void BitmapCanvas::fillShadedTriangle(OdInt32 x0, OdInt32 y0, OdUInt32 c0, OdInt32 x1, OdInt32 y1, OdUInt32 c1,
                                      OdInt32 x2, OdInt32 y2, OdUInt32 c2, OdUInt8 opacity) {
  // The top byte of a corner's colour is ignored; one opacity holds for the whole triangle.
  auto vertex = [](OdInt32 x, OdInt32 y, OdUInt32 c) {
    return TriangleVertex{x, y, channel(c, 0), channel(c, 8), channel(c, 16)};
  };
  TriangleRasterizer r = triangleRasterizer();
  if (m_precise)
    r.fillShadedPrecise(vertex(x0, y0, c0), vertex(x1, y1, c1), vertex(x2, y2, c2), opacity);
  else
    r.fillShadedFixed(vertex(x0, y0, c0), vertex(x1, y1, c1), vertex(x2, y2, c2), opacity);
}

void BitmapCanvas::bindTexture(const OdGiRasterImage* image, bool transparency) {
  // The old texture goes first, and the new one is built in a local, so a throw or an early return
  // leaves none bound.
  releaseTexture();
  if (!image) throw OdError(eInvalidInput);
  Texture t;
  t.width = OdInt32(std::min<OdUInt32>(image->widthInPixels(), 0x7FFFFFFF));
  t.height = OdInt32(std::min<OdUInt32>(image->heightInPixels(), 0x7FFFFFFF));
  t.rowBytes = OdInt32(std::min<OdUInt32>(image->rowByteSize(), 0x7FFFFFFF));
  const OdUInt32 bits = image->bitsPerPixel();
  switch (bits) {
    // An optional colour of -1 means that the image has no transparent entry.
    case 1: t.format = 0, t.transparent = transparency && image->optionalColorValue() != -1; break;
    case 4: t.format = 1; break;
    case 8: t.format = 2; break;
    case 24:
    case 32: {
      OdGiPixelLayout layout;
      image->pixelLayout(layout);
      t.format = bits == 24 ? 3 : 4;
      t.swapped = isRgb24Layout(layout) || isRgba32Layout(layout);
      t.transparent = bits == 32 && transparency;
      break;
    }
    default: throw OdError(eNotApplicable);
  }
  // An empty image is no error but binds nothing, so callers must ask textureBound afterwards.
  if (t.width <= 0 || t.height <= 0) return;
  // A row must hold all its texels: 10 texels of 1 bit need 2 bytes.
  if (OdUInt64(t.rowBytes) < (OdUInt64(t.width) * bits + 7) / 8) throw OdError(eInvalidInput);
  if (t.format <= 2) {
    // Every index the texels can hold has an entry, so that no fetch reads past the palette.
    t.palette.assign(256, 0xFF000000u);
    const OdUInt32 count = std::min<OdUInt32>(image->paletteColorCount(), 256);
    for (OdUInt32 i = 0; i < count; ++i) t.palette[i] = image->paletteColor(int(i)) | 0xFF000000u;
    // Runs after the palette is filled, since filling makes each entry opaque. The unsigned
    // comparison also rejects negative indexes.
    if (t.transparent && OdUInt32(image->optionalColorValue()) < count)
      t.palette[std::size_t(image->optionalColorValue())] &= 0x00FFFFFFu;
  }
  t.fetch = TriangleRasterizer::texelFetcher(t.format, t.transparent, t.swapped);
  t.pixels = image->rowsPointer();
  // An image that offers no direct pointer has its rows copied into the texture.
  if (!t.pixels) {
    t.copy.resize(std::size_t(t.rowBytes) * std::size_t(t.height));
    image->copyRows(t.copy.data(), 0, OdUInt32(t.height));
    t.pixels = t.copy.data();
  }
  // t.pixels may point into the image's own rows, so the texture holds a pointer to the image
  // beside it.
  t.image = OdGiRasterImagePtr(const_cast<OdGiRasterImage*>(image));
  // Moved and not copied, because t.pixels may point into t.copy and a copy would have a buffer of
  // its own.
  m_texture = std::move(t);
}

bool BitmapCanvas::bindTextureMapping(const OdGiRasterImage* image, bool transparency, const OdGePoint3d& origin,
                                      const OdGeVector3d& u, const OdGeVector3d& v) {
  const OdGeVector3d normal = u.crossProduct(v);
  // Parallel or zero axes span no plane and have no inverse. Returning before bindTexture leaves
  // the earlier texture bound.
  if (normal.length() <= 1e-10) return false;
  bindTexture(image, transparency);
  if (!textureBound()) return false;
  OdGeMatrix3d axes;
  axes.setFromAxes(origin, u, v, normal);
  OdGeMatrix3d scale;
  scale(0, 0) = 1.0 / m_texture.width;
  scale(1, 1) = 1.0 / m_texture.height;
  // The inverse acts first and expresses a point in steps of u and v; the scale then divides by
  // the texture size. With a width of 64, origin + 32 * u gives 0.5.
  m_texture.matrix = scale * axes.inverse();
  return true;
}

void BitmapCanvas::releaseTexture() { m_texture = Texture(); }

// Expects u and v already in texels; wrap chooses how coordinates outside the texture are brought
// back into it.
void BitmapCanvas::fillTexels(const TriangleVertex& v0, const TriangleVertex& v1, const TriangleVertex& v2, bool wrap,
                              OdUInt8 opacity) {
  if (!textureBound()) return;
  TriangleRasterizer r = triangleRasterizer();
  r.addressTexel = wrap ? TriangleRasterizer::wrapTexel : TriangleRasterizer::clampTexel;
  if (m_precise)
    r.fillTexturedPrecise(v0, v1, v2, opacity);
  else
    r.fillTexturedFixed(v0, v1, v2, opacity);
}

void BitmapCanvas::fillTexturedTriangle(OdInt32 x0, OdInt32 y0, const OdGePoint3d& p0, OdInt32 x1, OdInt32 y1,
                                        const OdGePoint3d& p1, OdInt32 x2, OdInt32 y2, const OdGePoint3d& p2,
                                        OdUInt8 opacity) {
  // The points are positions, not texture coordinates, so the matrix from bindTextureMapping must
  // be set before this call.
  fillMappedTriangle(x0, y0, p0, x1, y1, p1, x2, y2, p2, false, false, opacity);
}

void BitmapCanvas::fillMappedTriangle(OdInt32 x0, OdInt32 y0, const OdGePoint3d& p0, OdInt32 x1, OdInt32 y1,
                                      const OdGePoint3d& p1, OdInt32 x2, OdInt32 y2, const OdGePoint3d& p2, bool wrap,
                                      bool given, OdUInt8 opacity) {
  if (!textureBound()) return;
  // Normalized texture coordinates to texels (the height taken as unsigned).
  auto vertex = [&](OdInt32 x, OdInt32 y, OdGePoint3d p) {
    // With given set, p already holds normalized coordinates and the matrix is left out.
    if (!given) p.transformBy(m_texture.matrix);
    TriangleVertex out{x, y};
    // A coordinate of 0.25 on a texture 64 wide becomes texel 16.
    out.u = p.x * m_texture.width;
    out.v = p.y * double(OdUInt32(m_texture.height));
    return out;
  };
  fillTexels(vertex(x0, y0, p0), vertex(x1, y1, p1), vertex(x2, y2, p2), wrap, opacity);
}
