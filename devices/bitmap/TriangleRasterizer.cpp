/*
 * Fills triangles with a flat colour, blended corner colours or a texture, row by row between two
 * edges. The public fills skip zero opacity and choose an instance of fill, with 16.16 fixed point
 * or doubles for the edges. fill rejects or cuts what crosses the clip, getting the pieces back
 * through splitAtClipEdge, then sorts the corners by y and walks one long edge against two short
 * ones. writeRun clips each run in x, tests the mask and writes the pixels. Picture, clip, mask
 * and texture are members that must be set before a fill.
 */
#include "devices/bitmap/TriangleRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

// Halves go up below zero too: 2.5 gives 3 and -2.5 gives -2, so a shape keeps its form when it
// moves across the origin. The limits of 2^30 keep the conversion to OdInt32 defined for huge or
// infinite values.
OdInt32 roundPixelHalfUp(double value) {
  constexpr double kLimit = 1073741824.0;
  if (!(value > -kLimit)) return -1073741824;  // NaN too
  if (value > kLimit) return 1073741824;
  return OdInt32(std::floor(value + 0.5));
}

namespace {

using Kind = TriangleRasterizer::Kind;

// The rows of an edge from a down to e (a.y <= e.y) inside [top, end), and the rows skipped above top.
OdInt32 edgeRows(const TriangleVertex& a, const TriangleVertex& e, OdInt32 top, OdInt32 end, OdInt64& skipped) {
  // An edge owns its first row but not its last, so two edges stacked on one corner never share a
  // row. From -5 to 10 in the range [0, 8), 5 rows are skipped and 8 remain; a horizontal edge has
  // none.
  skipped = std::max<OdInt64>(0, OdInt64(top) - a.y);
  if (e.y <= top || a.y >= end) return 0;
  const OdInt64 first = std::max<OdInt64>(a.y, top), last = std::min<OdInt64>(e.y, end);
  return OdInt32(std::max<OdInt64>(0, last - first));
}

// x and the channels in 16.16 fixed point (held in 64 bits, so that coordinates far outside the
// picture cannot overflow), texel coordinates in doubles.
struct FixedEdge {
  static constexpr bool kPrecise = false;
  OdInt32 rows = 0;
  OdInt64 x = 0, step = 0;
  OdInt64 c[3] = {}, cStep[3] = {};
  double u = 0.0, v = 0.0, uStep = 0.0, vStep = 0.0;

  void setUp(const TriangleVertex& a, const TriangleVertex& e, OdInt32 top, OdInt32 end) {
    OdInt64 skipped = 0;
    rows = edgeRows(a, e, top, end, skipped);
    const OdInt64 rise = OdInt64(e.y) - a.y;
    // One integer reciprocal per edge.
    const OdInt64 inverse = rise < 1 ? 0 : 0x10000 / rise;
    // From (0, 0) to (10, 4) the reciprocal is 16384 and the step 163840, which is 2.5 pixels a
    // row. The steps of the skipped rows are added at once, so the edge starts on its first
    // visible row.
    step = inverse * (OdInt64(e.x) - a.x);
    x = OdInt64(a.x) * 65536 + step * skipped;
    const OdInt32 ca[3] = {a.red, a.green, a.blue}, ce[3] = {e.red, e.green, e.blue};
    for (int i = 0; i < 3; ++i) {
      cStep[i] = inverse * (OdInt64(ce[i]) - ca[i]);
      c[i] = OdInt64(ca[i]) * 65536 + cStep[i] * skipped;
    }
    uStep = rise == 0 ? 0.0 : (e.u - a.u) / double(rise);
    vStep = rise == 0 ? 0.0 : (e.v - a.v) / double(rise);
    u = a.u + uStep * double(skipped);
    v = a.v + vStep * double(skipped);
  }
  // The values of a corner, for a single row.
  static FixedEdge at(const TriangleVertex& p) {
    FixedEdge e;
    e.x = OdInt64(p.x) * 65536;
    e.c[0] = OdInt64(p.red) * 65536, e.c[1] = OdInt64(p.green) * 65536, e.c[2] = OdInt64(p.blue) * 65536;
    e.u = p.u, e.v = p.v;
    return e;
  }
  void advance() {
    x += step;
    for (int i = 0; i < 3; ++i) c[i] += cStep[i];
    u += uStep;
    v += vStep;
  }
};

// Has the same members and calls as FixedEdge, so that fill and writeRun can take either. Here x
// counts whole pixels and the channels run from 0 to 255 without the factor 65536, so code reading
// them has to ask kPrecise first.
struct PreciseEdge {
  static constexpr bool kPrecise = true;
  OdInt32 rows = 0;
  double x = 0.0, step = 0.0;
  double c[3] = {}, cStep[3] = {};
  double u = 0.0, v = 0.0, uStep = 0.0, vStep = 0.0;

  void setUp(const TriangleVertex& a, const TriangleVertex& e, OdInt32 top, OdInt32 end) {
    OdInt64 skipped = 0;
    rows = edgeRows(a, e, top, end, skipped);
    const OdInt64 rise = OdInt64(e.y) - a.y;
    const double inverse = rise == 0 ? 0.0 : 1.0 / double(rise);
    step = inverse * (double(e.x) - a.x);
    x = a.x + step * double(skipped);
    const OdInt32 ca[3] = {a.red, a.green, a.blue}, ce[3] = {e.red, e.green, e.blue};
    for (int i = 0; i < 3; ++i) {
      cStep[i] = inverse * double(ce[i] - ca[i]);
      c[i] = ca[i] + cStep[i] * double(skipped);
    }
    uStep = inverse * (e.u - a.u);
    vStep = inverse * (e.v - a.v);
    u = a.u + uStep * double(skipped);
    v = a.v + vStep * double(skipped);
  }
  static PreciseEdge at(const TriangleVertex& p) {
    PreciseEdge e;
    e.x = p.x;
    e.c[0] = p.red, e.c[1] = p.green, e.c[2] = p.blue;
    e.u = p.u, e.v = p.v;
    return e;
  }
  void advance() {
    x += step;
    for (int i = 0; i < 3; ++i) c[i] += cStep[i];
    u += uStep;
    v += vStep;
  }
};

OdUInt8 channelByte(double value) { return OdUInt8(std::clamp(value, 0.0, 255.0)); }

// The texel fetches: palette entries and texels into pixel bytes blue, green, red.
template <bool Transparent>
void fromPalette(OdUInt32 entry, OdUInt8* pixel) {
  // A zero top byte marks an entry that is not drawn, and the pixel keeps its bytes. Entries have
  // red in the low byte while pixels start with blue: 0xFF0000FF writes 0, 0, 255.
  if (Transparent && (entry >> 24) == 0) return;
  pixel[0] = OdUInt8(entry >> 16), pixel[1] = OdUInt8(entry >> 8), pixel[2] = OdUInt8(entry);
}

template <bool Transparent>
void fetch1(const OdUInt8* rows, const OdUInt32* palette, OdInt32 rowBytes, OdInt32 column, OdInt32 row,
            OdUInt8* pixel) {
  const OdUInt8 byte = rows[std::size_t(row) * std::size_t(rowBytes) + std::size_t(column / 8)];
  // The leftmost texel sits in the highest bit: column 10 is in byte 1 at bit 5.
  fromPalette<Transparent>(palette[(byte >> (7 - column % 8)) & 1u], pixel);
}

void fetch4(const OdUInt8* rows, const OdUInt32* palette, OdInt32 rowBytes, OdInt32 column, OdInt32 row,
            OdUInt8* pixel) {
  const OdUInt8 byte = rows[std::size_t(row) * std::size_t(rowBytes) + std::size_t(column / 2)];
  fromPalette<false>(palette[column % 2 == 0 ? byte >> 4 : byte & 0x0Fu], pixel);
}

void fetch8(const OdUInt8* rows, const OdUInt32* palette, OdInt32 rowBytes, OdInt32 column, OdInt32 row,
            OdUInt8* pixel) {
  fromPalette<false>(palette[rows[std::size_t(row) * std::size_t(rowBytes) + std::size_t(column)]], pixel);
}

template <int Bytes, bool Transparent, bool Swapped>
void fetchDirect(const OdUInt8* rows, const OdUInt32*, OdInt32 rowBytes, OdInt32 column, OdInt32 row, OdUInt8* pixel) {
  const OdUInt8* t = rows + std::size_t(row) * std::size_t(rowBytes) + std::size_t(column) * Bytes;
  // This reads a fourth byte, so Transparent goes only with Bytes 4, as texelFetcher pairs them.
  // Alpha 0 leaves the pixel alone; any other alpha writes the texel in full.
  if (Transparent && t[3] == 0) return;
  if (Swapped)
    pixel[0] = t[2], pixel[1] = t[1], pixel[2] = t[0];
  else
    pixel[0] = t[0], pixel[1] = t[1], pixel[2] = t[2];
}

}  // namespace

void TriangleRasterizer::clampTexel(OdInt32& column, OdInt32& row, OdInt32 width, OdInt32 height) {
  column = clampCoordinate(column, width);
  row = clampCoordinate(row, height);
}

void TriangleRasterizer::wrapTexel(OdInt32& column, OdInt32& row, OdInt32 width, OdInt32 height) {
  column = wrapCoordinate(column, width);
  row = wrapCoordinate(row, height);
}

OdInt32 TriangleRasterizer::wrapCoordinate(OdInt32 c, OdInt32 size) {
  if (size <= 0) return 0;
  OdInt64 w = c;
  // Integer division rounds towards zero, so the added multiple of size makes the value positive
  // before the remainder is taken. With size 4, -1 and -9 both become 3, while -4 becomes 4 and
  // then 0. The sum is made in 64 bits so that it cannot overflow.
  if (w < 0) w += (1 - w / size) * OdInt64(size);
  return OdInt32(w % size);
}

// The choice is made here so that the pixel loop need not test the format. Formats 0 to 2 go
// through the palette with 1, 4 and 8 bits, 3 reads three bytes and any other value four.
// Transparency matters only to the 1-bit and four-byte texels, swapping only to those without a
// palette.
TriangleRasterizer::FetchTexel TriangleRasterizer::texelFetcher(int format, bool transparent, bool swapped) {
  switch (format) {
    case 0: return transparent ? fetch1<true> : fetch1<false>;
    case 1: return fetch4;
    case 2: return fetch8;
    case 3: return swapped ? fetchDirect<3, false, true> : fetchDirect<3, false, false>;
    default:
      if (transparent) return swapped ? fetchDirect<4, true, true> : fetchDirect<4, true, false>;
      return swapped ? fetchDirect<4, false, true> : fetchDirect<4, false, false>;
  }
}

// One bit for each clip side the corner lies beyond. clipYEnd itself counts as inside, because the
// rows of an edge stop before its end, but a run includes its right pixel, so clipXEnd is already
// outside. With clipXEnd 100 and clipYEnd 50, (100, 50) gives 4 and (120, 60) gives 12.
OdUInt32 TriangleRasterizer::outcode(const TriangleVertex& p) const {
  return OdUInt32((p.x < clipX0 ? 1 : 0) | (p.y < clipYTop ? 2 : 0) | (p.x >= clipXEnd ? 4 : 0) |
                  (p.y > clipYEnd ? 8 : 0));
}

// The row is the one in memory that writeRun computes, not the y of the triangle. Without a mask
// every pixel counts; with one, a pixel outside its rectangle does not.
bool TriangleRasterizer::drawable(OdInt32 x, OdInt32 row) const {
  if (!maskBits) return true;
  if (x < maskX0 || OdInt64(x) >= OdInt64(maskX0) + maskStride || row < maskY0 ||
      OdInt64(row) >= OdInt64(maskY0) + maskHeight)
    return false;
  return maskBits[std::size_t(row - maskY0) * std::size_t(maskStride) + std::size_t(x - maskX0)] != 0;
}

// Returns 2 with the crossing in at, 1 when the segments lie along one line and 0 when they do not
// meet; at is written only for 2.
int TriangleRasterizer::intersectSegments(const SegmentPoint& p1, const SegmentPoint& p2, const SegmentPoint& p3,
                                          const SegmentPoint& p4, SegmentPoint& at) {
  // An axis-parallel P3-P4: the crossing on the line through it, where P1-P2 spans that line.
  auto acrossAxis = [&at](OdInt64 a1, OdInt64 b1, OdInt64 a2, OdInt64 b2, OdInt64 line, bool vertical) {
    // Ordered along the axis, so that the range test and the fraction work for either direction.
    // The extent of P3-P4 is not tested, which suits splitAtClipEdge, whose clip edges reach past
    // the triangle.
    if (a2 < a1) std::swap(a1, a2), std::swap(b1, b2);
    if (line < a1 || line > a2) return 0;
    if (a1 == a2) return 1;
    // From (0, 0) to (10, 5) across x = 4, the fraction 0.4 of 5 is 2 and the point is (4, 2).
    const OdInt64 b = b1 + OdInt64(std::trunc(double(line - a1) / double(a2 - a1) * double(b2 - b1)));
    at = vertical ? SegmentPoint{line, b} : SegmentPoint{b, line};
    return 2;
  };
  if (p3.x == p4.x) return acrossAxis(p1.x, p1.y, p2.x, p2.y, p3.x, true);
  if (p3.y == p4.y) return acrossAxis(p1.y, p1.x, p2.y, p2.x, p3.y, false);
  // Any other: the line test with integer coefficients, exact in 128 bits, rounded to the nearest point.
  using Wide = __int128;
  auto sign = [](Wide r) { return r > 0 ? 1 : r < 0 ? -1 : 0; };
  const Wide a1 = Wide(p2.y) - p1.y, b1 = Wide(p1.x) - p2.x, c1 = Wide(p2.x) * p1.y - Wide(p1.x) * p2.y;
  // Both ends strictly on one side of the other line means no crossing; a zero sign is an end on
  // the line and counts as touching.
  const int s3 = sign(a1 * p3.x + b1 * p3.y + c1), s4 = sign(a1 * p4.x + b1 * p4.y + c1);
  if (s3 != 0 && s4 != 0 && s3 == s4) return 0;
  const Wide a2 = Wide(p4.y) - p3.y, b2 = Wide(p3.x) - p4.x, c2 = Wide(p4.x) * p3.y - Wide(p3.x) * p4.y;
  const int s1 = sign(a2 * p1.x + b2 * p1.y + c2), s2 = sign(a2 * p2.x + b2 * p2.y + c2);
  if (s1 != 0 && s2 != 0 && s1 == s2) return 0;
  const Wide d = a1 * b2 - a2 * b1;
  if (d == 0) return 1;
  // Half the divisor is added away from zero before the truncating division: with d 4, 7 becomes 9
  // / 4 = 2 and -7 becomes -2.
  const Wide half = (d < 0 ? -d : d) / 2;
  const Wide nx = b1 * c2 - b2 * c1, ny = a2 * c1 - a1 * c2;
  at = {OdInt64((nx < 0 ? nx - half : nx + half) / d), OdInt64((ny < 0 ? ny - half : ny + half) / d)};
  return 2;
}

template <Kind K, class Edge>
void TriangleRasterizer::writeRun(OdInt32 y, OdInt64 xl, OdInt64 xr, const Edge& left, const Edge& right,
                                  const Paint& paint) {
  // Only the ends are clipped. The steps below still come from the full run between xl and xr, so
  // colours and texels do not shift when the clip cuts it.
  const OdInt64 lo = std::max<OdInt64>(xl, clipX0), hi = std::min<OdInt64>(xr, clipXEnd);
  if (lo >= hi) return;
  // y counts from the opposite end to the rows in memory: with height 100, y 0 is row 99.
  const OdInt32 row = height - 1 - y;
  OdUInt8* p = pixels + std::size_t(row) * std::size_t(rowBytes) + 3 * std::size_t(lo);
  if constexpr (K == Kind::kFlat) {
    for (OdInt64 x = lo; x < hi; ++x, p += 3)
      if (drawable(OdInt32(x), row)) bitmapBlendPixel(p, paint.red, paint.green, paint.blue, paint.opacity);
  } else if constexpr (K == Kind::kShaded) {
    const OdInt64 n = xr - xl;
    double value[3], step[3];
    for (int i = 0; i < 3; ++i) {
      if constexpr (Edge::kPrecise) {
        step[i] = n > 0 ? (1.0 / double(n)) * (right.c[i] - left.c[i]) : 0.0;
        value[i] = left.c[i] + step[i] * double(lo - xl);
      } else {
        const OdInt64 t = n > 0 ? 0x10000 / n : 0;
        // Over 4 pixels from red 0 to 200, t is 16384 and the step is 50 in 16.16, giving 0, 50,
        // 100 and 150. xr lies one past the run, so the right edge's own value is not reached.
        const OdInt64 s = (t * (right.c[i] - left.c[i])) >> 16;
        step[i] = double(s);
        value[i] = double(left.c[i] + s * (lo - xl));
      }
    }
    for (OdInt64 x = lo; x < hi; ++x, p += 3) {
      if (drawable(OdInt32(x), row)) {
        OdUInt8 c[3];
        for (int i = 0; i < 3; ++i)
          c[i] = channelByte(Edge::kPrecise ? std::trunc(value[i]) : double(OdInt64(value[i]) >> 16));
        bitmapBlendPixel(p, c[0], c[1], c[2], paint.opacity);
      }
      // Steps on masked pixels too, or the colours after a gap would lag behind.
      for (int i = 0; i < 3; ++i) value[i] += step[i];
    }
  } else {
    const OdInt64 n = xr - xl;
    double uStep = 0.0, vStep = 0.0;
    if (n > 0) {
      if constexpr (Edge::kPrecise) {
        uStep = (1.0 / double(n)) * (right.u - left.u);
        vStep = (1.0 / double(n)) * (right.v - left.v);
      } else {
        uStep = (right.u - left.u) / double(n);
        vStep = (right.v - left.v) / double(n);
      }
    }
    double u = left.u + uStep * double(lo - xl), v = left.v + vStep * double(lo - xl);
    for (OdInt64 x = lo; x < hi; ++x, p += 3, u += uStep, v += vStep) {
      if (!drawable(OdInt32(x), row)) continue;
      OdInt32 column = roundPixelHalfUp(u), texelRow = roundPixelHalfUp(v);
      // This has to come before the fetch, because the fetchers index the texture without a range
      // check.
      addressTexel(column, texelRow, textureWidth, textureHeight);
      if (paint.opacity == 255) {
        fetchTexel(texturePixels, texturePalette, textureRowBytes, column, texelRow, p);
      } else {
        // Starts as the pixel's own colour, so a transparent texel, which writes nothing, blends
        // that colour with itself. Its bytes are blue first, hence the reversed order in the blend
        // call.
        OdUInt8 scratch[3] = {p[0], p[1], p[2]};
        fetchTexel(texturePixels, texturePalette, textureRowBytes, column, texelRow, scratch);
        bitmapBlendPixel(p, scratch[2], scratch[1], scratch[0], paint.opacity);
      }
    }
  }
}

template <Kind K, class Edge>
void TriangleRasterizer::fillSingleRow(OdInt32 y, const TriangleVertex& a, const TriangleVertex& b,
                                       const Paint& paint) {
  // These rows do not come from edgeRows, and writeRun clips only in x, so y is tested here.
  if (y < clipYTop || y >= clipYEnd) return;
  const TriangleVertex& l = a.x <= b.x ? a : b;
  const TriangleVertex& r = a.x <= b.x ? b : a;
  writeRun<K>(y, l.x, OdInt64(r.x) + 1, Edge::at(l), Edge::at(r), paint);
}

// Cuts the triangle at the first clip side named in codes that yields two crossings, and hands the
// three pieces back to fill, which deals with the remaining sides in turn. False means that
// nothing was drawn and the caller has to fill the triangle uncut.
template <Kind K, bool Precise>
bool TriangleRasterizer::splitAtClipEdge(const TriangleVertex (&v)[3], OdUInt32 codes, const Paint& paint, int depth) {
  const OdInt64 minX = std::min({OdInt64(v[0].x), OdInt64(v[1].x), OdInt64(v[2].x)}) - 1;
  const OdInt64 minY = std::min({OdInt64(v[0].y), OdInt64(v[1].y), OdInt64(v[2].y)}) - 1;
  const OdInt64 maxX = std::max({OdInt64(v[0].x), OdInt64(v[1].x), OdInt64(v[2].x)});
  const OdInt64 maxY = std::max({OdInt64(v[0].y), OdInt64(v[1].y), OdInt64(v[2].y)}) + 2;
  struct ClipEdge {
    OdUInt32 code;
    SegmentPoint from, to;
    int dx, dy;  // one pixel beyond the edge
  };
  // The right cut lies on the last visible column, the other three on the clip values themselves,
  // so that one step of dx or dy is just enough for outcode to see a point as outside. With
  // clipXEnd 100 the cut is at 99 and the moved point at 100.
  const ClipEdge edges[4] = {{1, {clipX0, minY}, {clipX0, maxY}, -1, 0},
                             {2, {minX, clipYTop}, {maxX, clipYTop}, 0, -1},
                             {4, {clipXEnd - 1, minY}, {clipXEnd - 1, maxY}, 1, 0},
                             {8, {minX, clipYEnd}, {maxX, clipYEnd}, 0, 1}};
  for (const ClipEdge& e : edges) {
    if (!(codes & e.code)) continue;
    SegmentPoint hit[2];
    int side[2] = {-1, -1};
    int found = 0;
    bool collinear = false;
    for (int k = 0; k < 3 && found < 2; ++k) {
      const TriangleVertex &a = v[k], &b = v[(k + 1) % 3];
      SegmentPoint at;
      const int r = intersectSegments({a.x, a.y}, {b.x, b.y}, e.from, e.to, at);
      // A triangle side lying on the cutting line has no single crossing, so this clip side is
      // passed over.
      if (r == 1) {
        collinear = true;
        break;
      }
      if (r == 2) hit[found] = at, side[found++] = k;
    }
    if (collinear || found < 2) continue;
    // The corner the two cut edges share; the other two lie across the clip edge from it.
    const int s = side[0] == 0 ? (side[1] == 2 ? 0 : 1) : 2;
    // Side k runs from corner k to the next one: cuts on sides 0 and 1 share corner 1, on 0 and 2
    // corner 0, on 1 and 2 corner 2.
    const TriangleVertex& shared = v[s];
    // A crossing with the channels and texel coordinates of its place between the shared corner
    // and the other end of its edge, moved by (offX, offY).
    auto crossing = [&](const SegmentPoint& at, int edge, int offX, int offY) {
      // Side s starts at the shared corner and ends at the next one; the other cut side starts at
      // its far corner.
      const TriangleVertex& other = v[edge == s ? (s + 1) % 3 : edge];
      const double length = std::hypot(double(other.x) - shared.x, double(other.y) - shared.y);
      const double f = length <= 1e-10 ? 0.0 : std::hypot(double(at.x) - shared.x, double(at.y) - shared.y) / length;
      TriangleVertex out;
      out.x = OdInt32(std::clamp<OdInt64>(at.x + offX, -2147483647, 2147483647));
      out.y = OdInt32(std::clamp<OdInt64>(at.y + offY, -2147483647, 2147483647));
      out.red = shared.red + OdInt32(std::trunc(f * (other.red - shared.red)));
      out.green = shared.green + OdInt32(std::trunc(f * (other.green - shared.green)));
      out.blue = shared.blue + OdInt32(std::trunc(f * (other.blue - shared.blue)));
      out.u = shared.u + f * (other.u - shared.u);
      out.v = shared.v + f * (other.v - shared.v);
      return out;
    };
    bool sharedOut = false;
    // These comparisons have to match outcode, or the piece moved outwards would not be the one
    // fill rejects.
    switch (e.code) {
      case 1: sharedOut = shared.x < clipX0; break;
      case 2: sharedOut = shared.y < clipYTop; break;
      case 4: sharedOut = shared.x >= clipXEnd; break;
      default: sharedOut = shared.y > clipYEnd; break;
    }
    // The piece beyond the edge moves one pixel further out, so that it is rejected whole.
    const int sx = sharedOut ? e.dx : 0, sy = sharedOut ? e.dy : 0;
    const int qx = sharedOut ? 0 : e.dx, qy = sharedOut ? 0 : e.dy;
    const TriangleVertex a = crossing(hit[0], side[0], 0, 0), b = crossing(hit[1], side[1], 0, 0);
    const TriangleVertex aS = crossing(hit[0], side[0], sx, sy), bS = crossing(hit[1], side[1], sx, sy);
    const TriangleVertex aQ = crossing(hit[0], side[0], qx, qy), bQ = crossing(hit[1], side[1], qx, qy);
    fill<K, Precise>(aS, shared, bS, paint, depth);
    // The first triangle of the quadrilateral keeps a crossing on the edge itself where the
    // shared corner is not the last one.
    if (s == 2) {
      // The quadrilateral runs v0, v1, crossing a, crossing b and is divided along the diagonal
      // from v0; the other branches do the same from v1 and v2.
      fill<K, Precise>(v[0], v[1], aQ, paint, depth);
      fill<K, Precise>(v[0], aQ, bQ, paint, depth);
    } else if (s == 0) {
      fill<K, Precise>(v[1], v[2], b, paint, depth);
      fill<K, Precise>(v[1], bQ, aQ, paint, depth);
    } else {
      fill<K, Precise>(v[2], v[0], a, paint, depth);
      fill<K, Precise>(v[2], aQ, bQ, paint, depth);
    }
    return true;
  }
  return false;
}

template <Kind K, bool Precise>
void TriangleRasterizer::fill(TriangleVertex v0, TriangleVertex v1, TriangleVertex v2, const Paint& paint, int depth) {
  if (!pixels || clipX0 >= clipXEnd || clipYTop >= clipYEnd) return;
  if constexpr (K == Kind::kTextured) {
    if (!texturePixels || !fetchTexel || textureWidth <= 0 || textureHeight <= 0) return;
  }
  using Edge = std::conditional_t<Precise, PreciseEdge, FixedEdge>;
  const OdUInt32 c0 = outcode(v0), c1 = outcode(v1), c2 = outcode(v2);
  // Wholly beyond one clip edge: nothing to draw.
  if (c0 & c1 & c2) return;
  // Across the clip: cut at its edges first, where the fixed-point steps of a long edge stepped
  // from far outside would lose their precision.
  if ((c0 | c1 | c2) != 0 && depth < kMaxCutDepth) {
    // The depth limit ends the recursion. A triangle that reaches it is filled uncut, and the row
    // limits of the edges and the clipping in writeRun still keep it inside the clip.
    const TriangleVertex corners[3] = {v0, v1, v2};
    if (splitAtClipEdge<K, Precise>(corners, c0 | c1 | c2, paint, depth + 1)) return;
  }
  // Top, middle, bottom by y; equal values keep their order.
  if (v1.y < v0.y) std::swap(v0, v1);
  if (v2.y < v1.y) std::swap(v1, v2);
  if (v1.y < v0.y) std::swap(v0, v1);
  // The long edge spans all rows and the short ones share them: with y 2, 5 and 9 it has 7 rows,
  // the upper edge 3 and the lower 4.
  const TriangleVertex &top = v0, &middle = v1, &bottom = v2;

  // Both edges are taken by reference and stay advanced, so the long edge enters the lower half at
  // the right row.
  auto fillRows = [&](OdInt32 start, OdInt32 rows, Edge& left, Edge& right) {
    for (OdInt32 i = 0; i < rows; ++i) {
      OdInt64 xl, xr;
      if constexpr (Precise) {
        xl = roundPixelHalfUp(left.x);
        xr = OdInt64(roundPixelHalfUp(right.x)) + 1;
      } else {
        // Fixed point drops the fraction where the precise form rounds to the nearest pixel: edges
        // at 2.5 and 6.25 cover pixels 2 to 6 here and 3 to 6 there.
        xl = left.x >> 16;
        xr = (right.x >> 16) + 1;
        // A run of one pixel where both edges meet on one pixel of the next row reaches towards
        // it when the right edge runs more than a pixel a row sideways.
        if (K == Kind::kFlat && xr - xl == 1) {
          // With both edges at 10 and both at 7 in the next row, the run becomes 8 to 10; with 13
          // in the next row it becomes 10 to 12.
          const OdInt64 nextLeft = (left.x + left.step) >> 16, nextRight = (right.x + right.step) >> 16;
          if (nextLeft == nextRight) {
            if (right.step < -65536)
              xl = nextLeft + 1;
            else if (right.step >= 131072)
              xr = nextRight;
          }
        }
      }
      writeRun<K>(start + i, xl, xr, left, right, paint);
      left.advance();
      right.advance();
    }
  };

  Edge longEdge;
  longEdge.setUp(top, bottom, clipYTop, clipYEnd);
  if (longEdge.rows == 0) {
    if (top.y == bottom.y) fillSingleRow<K, Edge>(top.y, top, bottom, paint);
    return;
  }
  OdInt32 start = std::max(top.y, clipYTop);
  Edge upper;
  upper.setUp(top, middle, clipYTop, clipYEnd);
  if (upper.rows > 0) {
    // Both edges leave the same corner, so the one with the larger step is the right one.
    if (upper.step >= longEdge.step)
      fillRows(start, upper.rows, longEdge, upper);
    else
      fillRows(start, upper.rows, upper, longEdge);
    start += upper.rows;
  } else if (top.y == middle.y) {
    fillSingleRow<K, Edge>(start, top, middle, paint);
  }
  Edge lower;
  lower.setUp(middle, bottom, clipYTop, clipYEnd);
  if (lower.rows > 0) {
    // These two meet only at the bottom, so their present x decides. That needs the long edge to
    // have been advanced through the upper rows first.
    if (lower.x >= longEdge.x)
      fillRows(start, lower.rows, longEdge, lower);
    else
      fillRows(start, lower.rows, lower, longEdge);
  } else if (middle.y == bottom.y) {
    // A flat bottom belongs to no edge's rows and is drawn by itself. Where the clip ended the
    // upper rows early, start is clipYEnd and fillSingleRow drops it.
    fillSingleRow<K, Edge>(start, middle, bottom, paint);
  }
}

namespace {

// Red comes from the low byte and opacity from the top one: 0x80FF0000 is blue at opacity 128.
TriangleRasterizer::Paint paintOf(OdUInt32 color) {
  return {OdUInt8(color), OdUInt8(color >> 8), OdUInt8(color >> 16), OdUInt8(color >> 24)};
}

}  // namespace

void TriangleRasterizer::fillFlatFixed(const TriangleVertex& v0, const TriangleVertex& v1, const TriangleVertex& v2,
                                       OdUInt32 color) {
  // Any smaller value has a top byte of 0, so it is wholly transparent and there is nothing to
  // fill.
  if (color >= 0x01000000u) fill<Kind::kFlat, false>(v0, v1, v2, paintOf(color), 0);
}

void TriangleRasterizer::fillFlatPrecise(const TriangleVertex& v0, const TriangleVertex& v1, const TriangleVertex& v2,
                                         OdUInt32 color) {
  if (color >= 0x01000000u) fill<Kind::kFlat, true>(v0, v1, v2, paintOf(color), 0);
}

void TriangleRasterizer::fillShadedFixed(const TriangleVertex& v0, const TriangleVertex& v1, const TriangleVertex& v2,
                                         OdUInt8 opacity) {
  // The colours come from the corners, so the paint carries only the opacity.
  if (opacity) fill<Kind::kShaded, false>(v0, v1, v2, Paint{0, 0, 0, opacity}, 0);
}

void TriangleRasterizer::fillShadedPrecise(const TriangleVertex& v0, const TriangleVertex& v1, const TriangleVertex& v2,
                                           OdUInt8 opacity) {
  if (opacity) fill<Kind::kShaded, true>(v0, v1, v2, Paint{0, 0, 0, opacity}, 0);
}

void TriangleRasterizer::fillTexturedFixed(const TriangleVertex& v0, const TriangleVertex& v1, const TriangleVertex& v2,
                                           OdUInt8 opacity) {
  // The texels come from the texture members; fill draws nothing while no texture or fetcher is
  // set.
  if (opacity) fill<Kind::kTextured, false>(v0, v1, v2, Paint{0, 0, 0, opacity}, 0);
}

void TriangleRasterizer::fillTexturedPrecise(const TriangleVertex& v0, const TriangleVertex& v1,
                                             const TriangleVertex& v2, OdUInt8 opacity) {
  if (opacity) fill<Kind::kTextured, true>(v0, v1, v2, Paint{0, 0, 0, opacity}, 0);
}
