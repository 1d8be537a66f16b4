#include "devices/bitmap/BitmapCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "gi/raster/OdGiRasterImage.h"
#include "runtime/errors/OdError.h"

OdInt32 roundPixelHalfUp(double value) {
  constexpr double kLimit = 1073741824.0;
  if (!(value > -kLimit)) return -1073741824;  // NaN too
  if (value > kLimit) return 1073741824;
  return OdInt32(std::floor(value + 0.5));
}

namespace {

constexpr OdUInt32 kVisible = 0x01000000u;

OdUInt8 channel(OdUInt32 color, int shift) { return OdUInt8(color >> shift); }

}  // namespace

struct BitmapCanvas::Vertex {
  OdInt32 x = 0, y = 0;
  OdInt32 r = 0, g = 0, b = 0;
  double u = 0, v = 0;  // texels
};

// One triangle edge, stepped row by row: x (and the colour channels) in 16.16 fixed point held in
// 64 bits, or in doubles in precision mode.
struct BitmapCanvas::Edge {
  OdInt32 rows = 0;
  OdInt64 x = 0, step = 0;
  OdInt64 c[3] = {}, cStep[3] = {};
  double dx = 0, dStep = 0;
  double dc[3] = {}, dcStep[3] = {};
  double u = 0, v = 0, uStep = 0, vStep = 0;

  void setUp(const Vertex& a, const Vertex& e, OdInt32 clipTop, OdInt32 clipEnd, bool precise) {
    const OdInt32 first = std::max(a.y, clipTop), end = std::min(e.y, clipEnd);
    rows = (e.y <= clipTop || a.y >= clipEnd) ? 0 : std::max(0, end - first);
    const OdInt64 skipped = std::max<OdInt64>(0, OdInt64(clipTop) - a.y);
    const OdInt32 ca[3] = {a.r, a.g, a.b}, ce[3] = {e.r, e.g, e.b};
    const OdInt64 rise = OdInt64(e.y) - a.y, run = OdInt64(e.x) - a.x;
    uStep = rise == 0 ? 0.0 : (e.u - a.u) / double(rise);
    vStep = rise == 0 ? 0.0 : (e.v - a.v) / double(rise);
    u = a.u + uStep * double(skipped);
    v = a.v + vStep * double(skipped);
    if (precise) {
      const double inverse = rise == 0 ? 0.0 : 1.0 / double(rise);
      dStep = inverse * double(run);
      dx = a.x + dStep * double(skipped);
      for (int i = 0; i < 3; ++i) {
        dcStep[i] = inverse * double(ce[i] - ca[i]);
        dc[i] = ca[i] + dcStep[i] * double(skipped);
      }
    } else {
      const OdInt64 inverse = rise < 1 ? 0 : 0x10000 / rise;
      step = inverse * run;
      x = OdInt64(a.x) * 65536 + step * skipped;
      for (int i = 0; i < 3; ++i) {
        cStep[i] = inverse * (ce[i] - ca[i]);
        c[i] = OdInt64(ca[i]) * 65536 + cStep[i] * skipped;
      }
    }
  }
  void advance() {
    x += step;
    dx += dStep;
    u += uStep;
    v += vStep;
    for (int i = 0; i < 3; ++i) c[i] += cStep[i], dc[i] += dcStep[i];
  }
  double channelAt(int i, bool precise) const { return precise ? dc[i] : double(c[i] >> 16); }
};

void BitmapCanvas::clear(OdInt32 width, OdInt32 height, OdUInt32 color) {
  m_width = std::max(0, width);
  m_height = std::max(0, height);
  m_rowBytes = OdInt32(odGiRowBytes(OdUInt64(m_width), 24, 4));
  m_pixels.resize(std::size_t(m_rowBytes) * m_height);
  const OdUInt8 bytes[3] = {channel(color, 16), channel(color, 8), channel(color, 0)};
  for (OdInt32 y = 0; y < m_height; ++y) {
    OdUInt8* p = m_pixels.data() + std::size_t(y) * m_rowBytes;
    for (OdInt32 x = 0; x < m_width; ++x, p += 3) p[0] = bytes[0], p[1] = bytes[1], p[2] = bytes[2];
  }
  resetClip();
  m_mask = nullptr;
}

void BitmapCanvas::resetClip() { m_clip = {0, 0, m_width - 1, m_height - 1}; }

void BitmapCanvas::setClipRect(OdInt32 ax, OdInt32 ay, OdInt32 bx, OdInt32 by) {
  OdInt32 x0 = ax, x1 = bx, y0 = m_height - ay, y1 = m_height - by;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  m_clip = {std::max(x0, 0), std::max(y0, 0), std::min(x1, m_width - 1), std::min(y1, m_height - 1)};
}

void BitmapCanvas::setMask(OdUInt8* bits, OdInt32 x0, OdInt32 y0, OdInt32 stride, OdInt32 rows) {
  m_mask = bits;
  m_maskX0 = x0;
  m_maskY0 = y0;
  m_maskStride = stride;
  m_maskRows = rows;
}

bool BitmapCanvas::drawable(OdInt32 x, OdInt32 row) const {
  if (x < m_clip.x0 || x > m_clip.x1 || row < m_clip.y0 || row > m_clip.y1) return false;
  if (!m_mask) return true;
  if (x < m_maskX0 || x >= m_maskX0 + m_maskStride || row < m_maskY0 || row >= m_maskY0 + m_maskRows) return false;
  return *maskAt(x, row) != 0;
}

void BitmapCanvas::blendPixel(OdUInt8* pixel, OdUInt8 red, OdUInt8 green, OdUInt8 blue, OdUInt8 opacity) {
  if (opacity == 255) {
    pixel[0] = blue, pixel[1] = green, pixel[2] = red;
    return;
  }
  if (opacity == 0) return;
  const int source[3] = {blue, green, red};
  for (int i = 0; i < 3; ++i) {
    const int old = pixel[i];
    // The shift of a negative product rounds towards minus infinity.
    pixel[i] = OdUInt8(old - ((opacity * (old - source[i])) >> 8));
  }
}

void BitmapCanvas::putPixel(OdInt32 x, OdInt32 row, OdUInt32 color) {
  if (x < 0 || x >= m_width || row < 0 || row >= m_height) return;
  blendPixel(m_pixels.data() + std::size_t(row) * m_rowBytes + 3 * std::size_t(x), channel(color, 0),
             channel(color, 8), channel(color, 16), channel(color, 24));
}

void BitmapCanvas::plotPixel(OdInt32 x, OdInt32 y, OdUInt32 color) {
  const OdInt32 row = m_height - y;
  if (drawable(x, row)) putPixel(x, row, color);
}

void BitmapCanvas::fillRowSpan(OdInt32 row, OdInt32 xa, OdInt32 xb, OdUInt32 color) {
  if (row < m_clip.y0 || row > m_clip.y1 || color < kVisible) return;
  const OdInt32 lo = std::max(std::min(xa, xb), m_clip.x0), hi = std::min(std::max(xa, xb), m_clip.x1);
  if (lo > hi) return;
  OdUInt8* p = m_pixels.data() + std::size_t(row) * m_rowBytes + 3 * std::size_t(lo);
  const OdUInt8 r = channel(color, 0), g = channel(color, 8), b = channel(color, 16), a = channel(color, 24);
  for (OdInt32 x = lo; x <= hi; ++x, p += 3)
    if (!m_mask || drawable(x, row)) blendPixel(p, r, g, b, a);
}

void BitmapCanvas::markMaskSpan(OdInt32 row, OdInt32 xa, OdInt32 xb) {
  if (!m_mask || row < m_clip.y0 || row > m_clip.y1 || row < m_maskY0 || row >= m_maskY0 + m_maskRows) return;
  const OdInt32 lo = std::max({std::min(xa, xb), m_clip.x0, m_maskX0});
  const OdInt32 hi = std::min({std::max(xa, xb), m_clip.x1, m_maskX0 + m_maskStride - 1});
  for (OdInt32 x = lo; x <= hi; ++x) m_mask[std::size_t(row - m_maskY0) * m_maskStride + std::size_t(x - m_maskX0)] |= 2;
}

void BitmapCanvas::markMaskTriangle(OdInt32 x0, OdInt32 y0, OdInt32 x1, OdInt32 y1, OdInt32 x2, OdInt32 y2) {
  std::pair<OdInt32, OdInt32> v[3] = {{m_height - y0, x0}, {m_height - y1, x1}, {m_height - y2, x2}};
  std::stable_sort(v, v + 3, [](const auto& a, const auto& b) { return a.first < b.first; });
  const OdInt64 rt = v[0].first, xt = v[0].second, rm = v[1].first, xm = v[1].second, rb = v[2].first,
                xb = v[2].second;
  if (rt == rb) {
    markMaskSpan(OdInt32(rt), std::min({x0, x1, x2}), std::max({x0, x1, x2}));
    return;
  }
  const OdInt64 first = std::max<OdInt64>(rt, m_clip.y0), last = std::min<OdInt64>(rb, m_clip.y1);
  for (OdInt64 r = first; r <= last; ++r) {
    const OdInt64 longX = xt + ((xb - xt) * (r - rt)) / (rb - rt);
    OdInt64 shortX;
    if (r < rm) shortX = xt + ((r - rt) * (xm - xt)) / (rm - rt);
    else if (rm == rb) shortX = xm;
    else shortX = xm + ((r - rm) * (xb - xm)) / (rb - rm);
    markMaskSpan(OdInt32(r), OdInt32(longX), OdInt32(shortX));
  }
}

void BitmapCanvas::drawThinLine(OdInt32 ax, OdInt32 ay, OdInt32 bx, OdInt32 by, OdUInt32 color) {
  if (color < kVisible || m_clip.x0 > m_clip.x1 || m_clip.y0 > m_clip.y1) return;
  OdInt64 first[2] = {ax, m_height - OdInt64(ay)}, second[2] = {bx, m_height - OdInt64(by)};
  // Moves p along the line to q into [lo, hi] on the axis; false when both lie beyond one bound.
  auto clip = [](OdInt64* p, const OdInt64* q, int axis, OdInt64 lo, OdInt64 hi) {
    const int other = 1 - axis;
    for (const OdInt64 bound : {lo, hi}) {
      const bool beyond = bound == lo ? p[axis] < lo : p[axis] > hi;
      if (!beyond) continue;
      if (bound == lo ? q[axis] < lo : q[axis] > hi) return false;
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
  const bool test = !inside || m_mask;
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
  put(pos[0], pos[1]);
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
  if (x - n > m_clip.x1 || x + n < m_clip.x0 || c - n > m_clip.y1 || c + n < m_clip.y0) return;
  for (OdInt64 h = -n; h <= n; ++h) {
    const OdInt32 w = roundPixelHalfUp(2.0 * std::sqrt(double(n * n - h * h)));
    if (w > 0) {
      const OdInt64 row = c + h - 1;
      if (row < m_clip.y0 || row > m_clip.y1) continue;
      const OdInt64 left = OdInt64(x) - w / 2;
      fillRowSpan(OdInt32(row), OdInt32(left), OdInt32(left + w), color);
    }
  }
}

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

void BitmapCanvas::fillTriangle(OdInt32 x0, OdInt32 y0, OdInt32 x1, OdInt32 y1, OdInt32 x2, OdInt32 y2,
                                OdUInt32 color) {
  if (color < kVisible) return;
  fillTriangleImpl({x0, y0}, {x1, y1}, {x2, y2}, Fill::kFlat, color, channel(color, 24));
}

void BitmapCanvas::fillShadedTriangle(OdInt32 x0, OdInt32 y0, OdUInt32 c0, OdInt32 x1, OdInt32 y1, OdUInt32 c1,
                                      OdInt32 x2, OdInt32 y2, OdUInt32 c2, OdUInt8 opacity) {
  if (opacity == 0) return;
  auto vertex = [](OdInt32 x, OdInt32 y, OdUInt32 c) {
    return Vertex{x, y, channel(c, 0), channel(c, 8), channel(c, 16)};
  };
  fillTriangleImpl(vertex(x0, y0, c0), vertex(x1, y1, c1), vertex(x2, y2, c2), Fill::kShaded, 0, opacity);
}

void BitmapCanvas::bindTexture(const OdGiRasterImage* image, bool transparency) {
  releaseTexture();
  if (!image) throw OdError(eInvalidInput);
  Texture t;
  t.width = OdInt32(std::min<OdUInt32>(image->widthInPixels(), 0x7FFFFFFF));
  t.height = OdInt32(std::min<OdUInt32>(image->heightInPixels(), 0x7FFFFFFF));
  t.rowBytes = OdInt32(std::min<OdUInt32>(image->rowByteSize(), 0x7FFFFFFF));
  const OdUInt32 bits = image->bitsPerPixel();
  switch (bits) {
    case 1: t.format = 0, t.transparent = transparency && image->optionalColorValue() != -1; break;
    case 4: t.format = 1; break;
    case 8: t.format = 2; break;
    case 24:
    case 32: {
      OdGiPixelLayout layout;
      image->pixelLayout(layout);
      const bool redLow = layout.redShift == 0 && layout.greenShift == 8 && layout.blueShift == 16 &&
                          layout.redBits == 8 && layout.greenBits == 8 && layout.blueBits == 8 &&
                          (layout.bitsPerEntry == 24 || (layout.bitsPerEntry == 32 && layout.alphaShift == 24 && layout.alphaBits == 8));
      t.format = bits == 24 ? 3 : 4;
      t.swapped = redLow;
      t.transparent = bits == 32 && transparency;
      break;
    }
    default: throw OdError(eNotApplicable);
  }
  if (t.width <= 0 || t.height <= 0) return;
  if (OdUInt64(t.rowBytes) < (OdUInt64(t.width) * bits + 7) / 8) throw OdError(eInvalidInput);
  if (t.format <= 2) {
    const OdUInt32 count = std::min<OdUInt32>(image->paletteColorCount(), 256);
    for (OdUInt32 i = 0; i < count; ++i) t.palette.push_back(image->paletteColor(int(i)) | 0xFF000000u);
    if (t.transparent && OdUInt32(image->optionalColorValue()) < t.palette.size())
      t.palette[std::size_t(image->optionalColorValue())] &= 0x00FFFFFFu;
  }
  t.pixels = image->rowsPointer();
  if (!t.pixels) {
    t.copy.resize(std::size_t(t.rowBytes) * std::size_t(t.height));
    image->copyRows(t.copy.data(), 0, OdUInt32(t.height));
    t.pixels = t.copy.data();
  }
  t.image = OdGiRasterImagePtr(const_cast<OdGiRasterImage*>(image));
  m_texture = std::move(t);
}

bool BitmapCanvas::bindTextureMapping(const OdGiRasterImage* image, bool transparency, const OdGePoint3d& origin,
                                      const OdGeVector3d& u, const OdGeVector3d& v) {
  const OdGeVector3d normal = u.crossProduct(v);
  if (normal.length() <= 1e-10) return false;
  bindTexture(image, transparency);
  if (!textureBound()) return false;
  OdGeMatrix3d axes;
  axes.setFromAxes(origin, u, v, normal);
  OdGeMatrix3d scale;
  scale(0, 0) = 1.0 / m_texture.width;
  scale(1, 1) = 1.0 / m_texture.height;
  m_texture.matrix = scale * axes.inverse();
  return true;
}

void BitmapCanvas::releaseTexture() { m_texture = Texture(); }

bool BitmapCanvas::fetchTexel(OdInt32 column, OdInt32 row, OdUInt8* out) const {
  const Texture& t = m_texture;
  const OdUInt8* r = t.pixels + std::size_t(row) * std::size_t(t.rowBytes);
  auto fromPalette = [&](OdUInt32 index) {
    if (index >= t.palette.size()) return false;
    const OdUInt32 entry = t.palette[index];
    if (t.transparent && (entry >> 24) == 0) return false;
    out[0] = OdUInt8(entry >> 16), out[1] = OdUInt8(entry >> 8), out[2] = OdUInt8(entry);
    return true;
  };
  switch (t.format) {
    case 0: return fromPalette((r[column / 8] >> (7 - column % 8)) & 1u);
    case 1: return fromPalette(column % 2 == 0 ? r[column / 2] >> 4 : r[column / 2] & 0x0Fu);
    case 2: return fromPalette(r[column]);
    default: {
      const OdUInt8* p = r + std::size_t(column) * (t.format == 3 ? 3 : 4);
      if (t.format == 4 && t.transparent && p[3] == 0) return false;
      if (t.swapped) out[0] = p[2], out[1] = p[1], out[2] = p[0];
      else out[0] = p[0], out[1] = p[1], out[2] = p[2];
      return true;
    }
  }
}

void BitmapCanvas::fillTexturedTriangle(OdInt32 x0, OdInt32 y0, const OdGePoint3d& p0, OdInt32 x1, OdInt32 y1,
                                        const OdGePoint3d& p1, OdInt32 x2, OdInt32 y2, const OdGePoint3d& p2,
                                        OdUInt8 opacity) {
  if (!textureBound() || opacity == 0) return;
  auto vertex = [&](OdInt32 x, OdInt32 y, OdGePoint3d p) {
    p.transformBy(m_texture.matrix);
    Vertex out{x, y};
    out.u = p.x * m_texture.width;
    out.v = p.y * double(OdUInt32(m_texture.height));
    return out;
  };
  fillTriangleImpl(vertex(x0, y0, p0), vertex(x1, y1, p1), vertex(x2, y2, p2), Fill::kTextured, 0, opacity);
}

OdInt32 BitmapCanvas::wrapTexel(OdInt32 c, OdInt32 size) {
  if (size <= 0) return 0;
  OdInt64 w = c;
  if (w < 0) w += (1 - w / size) * OdInt64(size);
  return OdInt32(w % size);
}

void BitmapCanvas::fillMappedTriangle(OdInt32 x0, OdInt32 y0, const OdGePoint3d& p0, OdInt32 x1, OdInt32 y1,
                                      const OdGePoint3d& p1, OdInt32 x2, OdInt32 y2, const OdGePoint3d& p2,
                                      bool wrap, bool given, OdUInt8 opacity) {
  if (!textureBound() || opacity == 0) return;
  auto vertex = [&](OdInt32 x, OdInt32 y, OdGePoint3d p) {
    if (!given) p.transformBy(m_texture.matrix);
    Vertex out{x, y};
    out.u = p.x * m_texture.width;
    out.v = p.y * double(OdUInt32(m_texture.height));
    return out;
  };
  const Vertex v0 = vertex(x0, y0, p0), v1 = vertex(x1, y1, p1), v2 = vertex(x2, y2, p2);
  m_texture.wrap = wrap;
  try {
    fillTriangleImpl(v0, v1, v2, Fill::kTextured, 0, opacity);
  } catch (...) {
    m_texture.wrap = false;
    throw;
  }
  m_texture.wrap = false;
}

void BitmapCanvas::writeRun(OdInt32 y, OdInt32 xl, OdInt32 xr, const Edge* left, const Edge* right, Fill fill,
                            OdUInt32 color, OdUInt8 opacity, OdInt32 unclampedLeft, OdInt32 unclampedRight) {
  const OdInt32 row = m_height - 1 - y;
  OdUInt8* p = m_pixels.data() + std::size_t(row) * m_rowBytes + 3 * std::size_t(xl);
  if (fill == Fill::kTextured) {
    const double n = double(OdInt64(unclampedRight) - unclampedLeft);
    const double uStep = n > 0 ? (right->u - left->u) / n : 0.0, vStep = n > 0 ? (right->v - left->v) / n : 0.0;
    double u = left->u + uStep * (xl - unclampedLeft), v = left->v + vStep * (xl - unclampedLeft);
    const OdInt32 w = m_texture.width, h = m_texture.height;
    for (OdInt32 x = xl; x < xr; ++x, p += 3, u += uStep, v += vStep) {
      if (m_mask && !drawable(x, row)) continue;
      const OdInt32 iu = roundPixelHalfUp(u), iv = roundPixelHalfUp(v);
      const bool wrap = m_texture.wrap;
      const OdInt32 column = wrap ? wrapTexel(iu, w) : clampTexel(iu, w);
      const OdInt32 texelRow = wrap ? wrapTexel(iv, h) : clampTexel(iv, h);
      if (opacity == 255) {
        fetchTexel(column, texelRow, p);
      } else {
        OdUInt8 scratch[3] = {p[0], p[1], p[2]};
        fetchTexel(column, texelRow, scratch);
        blendPixel(p, scratch[2], scratch[1], scratch[0], opacity);
      }
    }
    return;
  }
  if (fill == Fill::kFlat) {
    const OdUInt8 r = channel(color, 0), g = channel(color, 8), b = channel(color, 16);
    for (OdInt32 x = xl; x < xr; ++x, p += 3)
      if (!m_mask || drawable(x, row)) blendPixel(p, r, g, b, opacity);
    return;
  }
  // Channels across the run, from the left edge's values to the right edge's.
  const OdInt64 n = OdInt64(unclampedRight) - unclampedLeft;
  double value[3], step[3];
  for (int i = 0; i < 3; ++i) {
    const double lc = left->channelAt(i, m_precise), rc = right->channelAt(i, m_precise);
    if (m_precise) {
      step[i] = n > 0 ? (1.0 / double(n)) * (rc - lc) : 0.0;
      value[i] = lc + step[i] * double(xl - unclampedLeft);
    } else {
      const OdInt64 t = n > 0 ? 0x10000 / n : 0;
      const OdInt64 l = left->c[i], r = right->c[i];
      const OdInt64 s = (t * (r - l)) >> 16;
      step[i] = double(s);
      value[i] = double(l + s * (xl - unclampedLeft));
    }
  }
  for (OdInt32 x = xl; x < xr; ++x, p += 3) {
    if (!m_mask || drawable(x, row)) {
      OdUInt8 c[3];
      for (int i = 0; i < 3; ++i) {
        const double v = m_precise ? value[i] : double(OdInt64(value[i]) >> 16);
        c[i] = OdUInt8(std::clamp(v, 0.0, 255.0));
      }
      blendPixel(p, c[0], c[1], c[2], opacity);
    }
    for (int i = 0; i < 3; ++i) value[i] += step[i];
  }
}

int BitmapCanvas::intersectSegments(const SegmentPoint& p1, const SegmentPoint& p2, const SegmentPoint& p3,
                                    const SegmentPoint& p4, SegmentPoint& at) {
  // An axis-parallel P3-P4: the crossing on the line through it, where P1-P2 spans that line.
  auto acrossAxis = [&at](OdInt64 a1, OdInt64 b1, OdInt64 a2, OdInt64 b2, OdInt64 line, bool vertical) {
    if (a2 < a1) std::swap(a1, a2), std::swap(b1, b2);
    if (line < a1 || line > a2) return 0;
    if (a1 == a2) return 1;
    const OdInt64 b = b1 + OdInt64(std::trunc(double(line - a1) / double(a2 - a1) * double(b2 - b1)));
    at = vertical ? SegmentPoint{line, b} : SegmentPoint{b, line};
    return 2;
  };
  if (p3.x == p4.x) return acrossAxis(p1.x, p1.y, p2.x, p2.y, p3.x, true);
  if (p3.y == p4.y) return acrossAxis(p1.y, p1.x, p2.y, p2.x, p3.y, false);
  // Any other: the line test with integer coefficients, rounded to the nearest point.
  const double a1 = double(p2.y - p1.y), b1 = double(p1.x - p2.x), c1 = double(p2.x) * p1.y - double(p1.x) * p2.y;
  const double r3 = a1 * p3.x + b1 * p3.y + c1, r4 = a1 * p4.x + b1 * p4.y + c1;
  if (r3 != 0 && r4 != 0 && (r3 > 0) == (r4 > 0)) return 0;
  const double a2 = double(p4.y - p3.y), b2 = double(p3.x - p4.x), c2 = double(p4.x) * p3.y - double(p3.x) * p4.y;
  const double r1 = a2 * p1.x + b2 * p1.y + c2, r2 = a2 * p2.x + b2 * p2.y + c2;
  if (r1 != 0 && r2 != 0 && (r1 > 0) == (r2 > 0)) return 0;
  const double d = a1 * b2 - a2 * b1;
  if (d == 0) return 1;
  const double half = std::fabs(d) / 2;
  const double nx = b1 * c2 - b2 * c1, ny = a2 * c1 - a1 * c2;
  at = {OdInt64(std::trunc((nx < 0 ? nx - half : nx + half) / d)), OdInt64(std::trunc((ny < 0 ? ny - half : ny + half) / d))};
  return 2;
}

bool BitmapCanvas::splitAtClipEdge(const Vertex (&v)[3], OdUInt32 codes, Fill fill, OdUInt32 color, OdUInt8 opacity,
                                   OdInt32 clipX0, OdInt32 clipYTop, OdInt32 clipXEnd, OdInt32 clipYEnd) {
  const OdInt64 minX = std::min({OdInt64(v[0].x), OdInt64(v[1].x), OdInt64(v[2].x)}) - 1;
  const OdInt64 minY = std::min({OdInt64(v[0].y), OdInt64(v[1].y), OdInt64(v[2].y)}) - 1;
  const OdInt64 maxX = std::max({OdInt64(v[0].x), OdInt64(v[1].x), OdInt64(v[2].x)});
  const OdInt64 maxY = std::max({OdInt64(v[0].y), OdInt64(v[1].y), OdInt64(v[2].y)}) + 2;
  struct ClipEdge {
    OdUInt32 code;
    SegmentPoint from, to;
    int dx, dy;
  };
  const ClipEdge edges[4] = {{1, {clipX0, minY}, {clipX0, maxY}, -1, 0},
                             {2, {minX, clipYTop}, {maxX, clipYTop}, 0, -1},
                             {4, {clipXEnd - 1, minY}, {clipXEnd - 1, maxY}, 1, 0},
                             {8, {minX, clipYEnd}, {maxX, clipYEnd}, 0, 1}};
  auto outside = [&](const ClipEdge& e, const Vertex& p) {
    switch (e.code) {
      case 1: return p.x < clipX0;
      case 2: return p.y < clipYTop;
      case 4: return p.x >= clipXEnd;
      default: return p.y > clipYEnd;
    }
  };
  for (const ClipEdge& e : edges) {
    if (!(codes & e.code)) continue;
    SegmentPoint hit[2];
    int side[2] = {-1, -1};
    int found = 0;
    bool collinear = false;
    for (int k = 0; k < 3 && found < 2; ++k) {
      const Vertex &a = v[k], &b = v[(k + 1) % 3];
      SegmentPoint at;
      const int r = intersectSegments({a.x, a.y}, {b.x, b.y}, e.from, e.to, at);
      if (r == 1) {
        collinear = true;
        break;
      }
      if (r == 2) hit[found] = at, side[found++] = k;
    }
    if (collinear) continue;
    if (found < 2) continue;
    // The vertex the two cut edges share; the other two lie across the clip edge from it.
    const int s = side[0] == 0 ? (side[1] == 2 ? 0 : 1) : 2;
    const Vertex& shared = v[s];
    // A crossing with the colours and texture coordinates of its place between the shared
    // vertex and the other end of its edge.
    auto crossing = [&](const SegmentPoint& at, int edge, int offX, int offY) {
      const Vertex& other = v[edge == s ? (s + 1) % 3 : edge];
      const double length = std::hypot(double(other.x) - shared.x, double(other.y) - shared.y);
      const double f = length <= 1e-10 ? 0.0 : std::hypot(double(at.x) - shared.x, double(at.y) - shared.y) / length;
      Vertex out;
      out.x = OdInt32(std::clamp<OdInt64>(at.x + offX, -2147483647, 2147483647));
      out.y = OdInt32(std::clamp<OdInt64>(at.y + offY, -2147483647, 2147483647));
      out.r = shared.r + OdInt32(std::trunc(f * (other.r - shared.r)));
      out.g = shared.g + OdInt32(std::trunc(f * (other.g - shared.g)));
      out.b = shared.b + OdInt32(std::trunc(f * (other.b - shared.b)));
      out.u = shared.u + f * (other.u - shared.u);
      out.v = shared.v + f * (other.v - shared.v);
      return out;
    };
    // The piece beyond the edge moves one pixel further out, so that it is rejected whole.
    const bool sharedOut = outside(e, shared);
    const int sx = sharedOut ? e.dx : 0, sy = sharedOut ? e.dy : 0;
    const int qx = sharedOut ? 0 : e.dx, qy = sharedOut ? 0 : e.dy;
    const Vertex aS = crossing(hit[0], side[0], sx, sy), bS = crossing(hit[1], side[1], sx, sy);
    const Vertex aQ = crossing(hit[0], side[0], qx, qy), bQ = crossing(hit[1], side[1], qx, qy);
    // Every piece now lies wholly on one side of the edge, so no piece is cut at it again (a
    // crossing left on the edge in a piece beyond it could give back the very triangle).
    fillTriangleImpl(aS, shared, bS, fill, color, opacity);
    if (s == 2) {
      fillTriangleImpl(v[0], v[1], aQ, fill, color, opacity);
      fillTriangleImpl(v[0], aQ, bQ, fill, color, opacity);
    } else if (s == 0) {
      fillTriangleImpl(v[1], v[2], bQ, fill, color, opacity);
      fillTriangleImpl(v[1], bQ, aQ, fill, color, opacity);
    } else {
      fillTriangleImpl(v[2], v[0], aQ, fill, color, opacity);
      fillTriangleImpl(v[2], aQ, bQ, fill, color, opacity);
    }
    return true;
  }
  return false;
}

void BitmapCanvas::fillTriangleImpl(Vertex v0, Vertex v1, Vertex v2, Fill fill, OdUInt32 color,
                                    OdUInt8 opacity) {
  if (m_pixels.empty() || m_clip.x0 > m_clip.x1 || m_clip.y0 > m_clip.y1) return;
  const OdInt32 clipX0 = m_clip.x0, clipXEnd = m_clip.x1 + 1;
  const OdInt32 clipYTop = m_height - 1 - m_clip.y1, clipYEnd = m_height - m_clip.y0;
  auto outcode = [&](const Vertex& p) {
    return OdUInt32((p.x < clipX0 ? 1 : 0) | (p.x >= clipXEnd ? 4 : 0) | (p.y < clipYTop ? 2 : 0) |
                    (p.y > clipYEnd ? 8 : 0));
  };
  const OdUInt32 c0 = outcode(v0), c1 = outcode(v1), c2 = outcode(v2);
  // Wholly beyond one clip edge: nothing to draw.
  if (c0 & c1 & c2) return;
  // Across the clip: cut at its edges first, so that no edge is stepped from far outside, where
  // the fixed-point steps of a long edge lose their precision.
  if ((c0 | c1 | c2) != 0 && m_cutDepth < kMaxCutDepth) {
    const Vertex corners[3] = {v0, v1, v2};
    ++m_cutDepth;
    bool cut = false;
    try {
      cut = splitAtClipEdge(corners, c0 | c1 | c2, fill, color, opacity, clipX0, clipYTop, clipXEnd, clipYEnd);
    } catch (...) {
      --m_cutDepth;
      throw;
    }
    --m_cutDepth;
    if (cut) return;
  }
  // Sort by y: top, middle, bottom; equal values keep their order.
  if (v1.y < v0.y) std::swap(v0, v1);
  if (v2.y < v1.y) std::swap(v1, v2);
  if (v1.y < v0.y) std::swap(v0, v1);
  const Vertex &top = v0, &middle = v1, &bottom = v2;

  auto run = [&](OdInt32 y, const Edge* left, const Edge* right, OdInt64 xl, OdInt64 xr) {
    const OdInt64 lo = std::max<OdInt64>(xl, clipX0), hi = std::min<OdInt64>(xr, clipXEnd);
    if (lo < hi) writeRun(y, OdInt32(lo), OdInt32(hi), left, right, fill, color, opacity, OdInt32(std::clamp<OdInt64>(xl, -2147483647, 2147483647)), OdInt32(std::clamp<OdInt64>(xr, -2147483647, 2147483647)));
  };
  // One row from a to b inclusive.
  auto singleRow = [&](OdInt32 y, const Vertex& a, const Vertex& b) {
    if (y < clipYTop || y >= clipYEnd) return;
    const Vertex& l = a.x <= b.x ? a : b;
    const Vertex& r = a.x <= b.x ? b : a;
    Edge el, er;
    for (int i = 0; i < 3; ++i) {
      const OdInt32 lc = i == 0 ? l.r : i == 1 ? l.g : l.b, rc = i == 0 ? r.r : i == 1 ? r.g : r.b;
      el.c[i] = OdInt64(lc) << 16, er.c[i] = OdInt64(rc) << 16;
      el.dc[i] = lc, er.dc[i] = rc;
    }
    el.u = l.u, el.v = l.v, er.u = r.u, er.v = r.v;
    run(y, &el, &er, l.x, OdInt64(r.x) + 1);
  };
  auto fillRows = [&](OdInt32 start, OdInt32 rows, Edge& left, Edge& right, bool upperHalf) {
    for (OdInt32 i = 0; i < rows; ++i) {
      const OdInt32 y = start + i;
      OdInt64 xl, xr;
      if (m_precise) {
        xl = roundPixelHalfUp(left.dx);
        xr = OdInt64(roundPixelHalfUp(right.dx)) + 1;
      } else {
        xl = left.x >> 16;
        xr = (right.x >> 16) + 1;
        if (xr - xl == 1) {
          const OdInt64 nextLeft = (left.x + left.step) >> 16, nextRight = (right.x + right.step) >> 16;
          if (right.step < -65536 && nextLeft == nextRight) xl = nextLeft + 1;
          else if (right.step >= 131072 && nextLeft == nextRight) xr = nextRight;
        }
      }
      (void)upperHalf;
      run(y, &left, &right, xl, xr);
      left.advance();
      right.advance();
    }
  };

  Edge longEdge;
  longEdge.setUp(top, bottom, clipYTop, clipYEnd, m_precise);
  if (longEdge.rows == 0) {
    if (top.y == bottom.y) singleRow(top.y, top, bottom);
    return;
  }
  OdInt32 start = std::max(top.y, clipYTop);
  Edge upper;
  upper.setUp(top, middle, clipYTop, clipYEnd, m_precise);
  if (upper.rows > 0) {
    const bool longLeft = m_precise ? !(longEdge.dStep > upper.dStep) : upper.step >= longEdge.step;
    if (longLeft) fillRows(start, upper.rows, longEdge, upper, true);
    else fillRows(start, upper.rows, upper, longEdge, true);
    start += upper.rows;
  } else if (top.y == middle.y) {
    singleRow(start, top, middle);
  }
  Edge lower;
  lower.setUp(middle, bottom, clipYTop, clipYEnd, m_precise);
  if (lower.rows > 0) {
    const bool longLeft = m_precise ? longEdge.dx <= lower.dx : lower.x >= longEdge.x;
    if (longLeft) fillRows(start, lower.rows, longEdge, lower, false);
    else fillRows(start, lower.rows, lower, longEdge, false);
  } else if (middle.y == bottom.y) {
    singleRow(start, middle, bottom);
  }
}
