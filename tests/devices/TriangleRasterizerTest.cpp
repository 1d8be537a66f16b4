// The triangle rasterizer of the bitmap device: meshes whose triangles share edges leave no pixel
// out and write twice only along the shared edges; triangles across the clip are cut there and
// never touch a pixel outside it; degenerate triangles; the fixed-point and the precision edges;
// corner colours and texels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "devices/bitmap/BitmapCanvas.h"
#include "devices/raster/OdExGiRasterImage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace devices_triangle_rasterizer_test {

namespace {

constexpr OdUInt32 kBlack = 0xFF000000u;
// White at opacity 128 over black: one write gives 128, two 192, three 224, four 240.
constexpr OdUInt32 kHalfWhite = 0x80FFFFFFu;

struct Corner {
  double x, y;
};
struct Triangle {
  Corner a, b, c;
};

// How often each pixel of the picture was written (by its blue byte after half-white writes),
// indexed [device y][x].
std::vector<std::vector<int>> writes(const BitmapCanvas& c) {
  std::vector<std::vector<int>> out(std::size_t(c.height()), std::vector<int>(std::size_t(c.width()), 0));
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const int value = c.pixelAt(x, c.height() - 1 - y)[0];
      int n = 0;
      for (int level = 0; level < value && n < 8; ++n) level = 255 - ((255 - level) >> 1);
      out[std::size_t(y)][std::size_t(x)] = n;
    }
  return out;
}

double segmentDistance(Corner p, Corner a, Corner b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  const double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool insideTriangle(Corner p, const Triangle& t) {
  auto side = [](Corner a, Corner b, Corner q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
  const double d0 = side(t.a, t.b, p), d1 = side(t.b, t.c, p), d2 = side(t.c, t.a, p);
  return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

// Distance of a pixel from the nearest edge of the mesh, and whether that edge is shared by two
// triangles (an edge given twice, in either direction).
struct EdgeDistances {
  double boundary = 1e300, shared = 1e300;
};
EdgeDistances edgeDistances(Corner p, const std::vector<Triangle>& mesh) {
  struct Segment {
    Corner a, b;
  };
  std::vector<Segment> segments;
  for (const Triangle& t : mesh) segments.insert(segments.end(), {{t.a, t.b}, {t.b, t.c}, {t.c, t.a}});
  auto same = [](Corner a, Corner b) { return a.x == b.x && a.y == b.y; };
  EdgeDistances d;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    bool shared = false;
    for (std::size_t k = 0; k < segments.size() && !shared; ++k)
      shared = k != i && ((same(segments[i].a, segments[k].a) && same(segments[i].b, segments[k].b)) ||
                          (same(segments[i].a, segments[k].b) && same(segments[i].b, segments[k].a)));
    const double distance = segmentDistance(p, segments[i].a, segments[i].b);
    (shared ? d.shared : d.boundary) = std::min(shared ? d.shared : d.boundary, distance);
  }
  return d;
}

void fill(BitmapCanvas& c, const Triangle& t, OdUInt32 color) {
  c.fillTriangle(OdInt32(t.a.x), OdInt32(t.a.y), OdInt32(t.b.x), OdInt32(t.b.y), OdInt32(t.c.x), OdInt32(t.c.y), color);
}

// A fan of triangles round a centre through the corners of a polygon.
std::vector<Triangle> fan(Corner centre, const std::vector<Corner>& polygon) {
  std::vector<Triangle> out;
  for (std::size_t i = 0; i < polygon.size(); ++i)
    out.push_back({centre, polygon[i], polygon[(i + 1) % polygon.size()]});
  return out;
}

}  // namespace

// Meshes of triangles that share edges, drawn at half opacity so that every write shows: every
// pixel well inside the mesh is written, none well outside, and a pixel written more than once
// lies on an edge two triangles share or on a horizontal top edge (whose row a triangle writes
// twice).
TEST(TriangleRasterizer, SharedEdgesLeaveNoPixelOut) {
  struct Case {
    const char* name;
    std::vector<Triangle> mesh;
  };
  std::vector<Triangle> strip;
  for (int i = 0; i < 8; ++i)  // long slivers leaning more than two pixels a row
    strip.push_back({{2.0 + 7 * i, 4}, {9.0 + 7 * i, 4}, {30.0 + 7 * i, 12}}),
        strip.push_back({{2.0 + 7 * i, 4}, {30.0 + 7 * i, 12}, {23.0 + 7 * i, 12}});
  const Case cases[] = {
      {"square, one diagonal", {{{3, 3}, {40, 3}, {40, 30}}, {{3, 3}, {40, 30}, {3, 30}}}},
      {"square, the other diagonal", {{{3, 3}, {40, 3}, {3, 30}}, {{40, 3}, {40, 30}, {3, 30}}}},
      {"fan of a hexagon", fan({30, 22}, {{50, 22}, {40, 5}, {20, 5}, {10, 22}, {20, 39}, {40, 39}})},
      {"fan round an off-centre point", fan({14, 9}, {{2, 2}, {60, 4}, {55, 40}, {5, 35}})},
      {"slanted strip", strip},
  };
  for (bool precise : {false, true}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << k.name << (precise ? " precise" : " fixed"));
      BitmapCanvas c;
      c.clear(96, 48, kBlack);
      c.setPrecisionMode(precise);
      for (const Triangle& t : k.mesh) fill(c, t, kHalfWhite);
      const std::vector<std::vector<int>> n = writes(c);
      int missed = 0, outside = 0, doubledOffEdges = 0;
      for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
          const Corner p{double(x), double(y)};
          bool in = false;
          for (const Triangle& t : k.mesh) in = in || insideTriangle(p, t);
          const EdgeDistances d = edgeDistances(p, k.mesh);
          const int w = n[std::size_t(y)][std::size_t(x)];
          if (in && d.boundary > 1.5 && w == 0) ++missed;
          if (!in && d.boundary > 1.5 && w > 0) ++outside;
          bool horizontalTop = false;
          for (const Triangle& t : k.mesh) {
            const double top = std::min({t.a.y, t.b.y, t.c.y});
            const int onTop = (t.a.y == top) + (t.b.y == top) + (t.c.y == top);
            horizontalTop = horizontalTop || (onTop == 2 && std::fabs(y - top) < 0.5);
          }
          if (w > 1 && d.shared > 1.5 && !horizontalTop) ++doubledOffEdges;
        }
      EXPECT_EQ(missed, 0);
      EXPECT_EQ(outside, 0);
      EXPECT_EQ(doubledOffEdges, 0);
    }
  }
}

// Two triangles on either side of one slanted edge, less than a pixel a row: each run includes its
// right end, so exactly one pixel a row is written by both, on the edge; the top row of the one
// with a horizontal top edge is written twice by that triangle alone; the bottom row of a triangle
// is drawn only when its bottom edge is horizontal.
TEST(TriangleRasterizer, RowsAreHalfOpenAndRunsIncludeBothEnds) {
  for (bool precise : {false, true}) {
    SCOPED_TRACE(precise ? "precise" : "fixed");
    BitmapCanvas c;
    c.clear(40, 30, kBlack);
    c.setPrecisionMode(precise);
    fill(c, {{5, 20}, {10, 2}, {5, 2}}, kHalfWhite);  // left of the edge (10, 2)-(5, 20)
    fill(c, {{10, 2}, {25, 20}, {5, 20}}, kHalfWhite);  // right of it, its bottom edge horizontal
    const std::vector<std::vector<int>> n = writes(c);
    for (int y = 3; y < 20; ++y) {
      int twice = 0;
      for (int x = 0; x < 40; ++x) twice += n[std::size_t(y)][std::size_t(x)] == 2;
      EXPECT_EQ(twice, 1) << "row " << y;
    }
    // Row 2 is the left triangle's horizontal top edge: the single row and the first row of its lower half.
    EXPECT_EQ(n[2][5], 2);
    EXPECT_EQ(n[2][7], 2);
    // Row 20: the right triangle's horizontal bottom edge only.
    EXPECT_EQ(n[20][15], 1);
    EXPECT_EQ(n[21][15], 0);
  }
  // A lone triangle whose bottom corner is a point: its last row is not drawn.
  BitmapCanvas c;
  c.clear(20, 20, kBlack);
  fill(c, {{2, 2}, {12, 2}, {7, 12}}, kHalfWhite);
  const std::vector<std::vector<int>> n = writes(c);
  EXPECT_GT(n[11][7], 0);
  EXPECT_EQ(n[12][7], 0);
}

// Triangles that reach beyond the clip are cut at its edges: nothing outside the clip changes,
// the part inside is filled as if there were no cut, and one wholly beyond an edge draws nothing.
TEST(TriangleRasterizer, TrianglesAcrossTheClipKeepInsideIt) {
  struct Case {
    const char* name;
    Triangle t;
  };
  const Case cases[] = {
      {"one corner far left", {{-100000, 15}, {30, 5}, {25, 28}}},
      {"one corner far above", {{20, -90000}, {34, 25}, {6, 22}}},
      {"two corners outside, left and right", {{-500, 10}, {900, 14}, {18, 27}}},
      {"through every clip edge", {{-4000, -3000}, {5000, 12}, {16, 7000}}},
      {"a corner on the left clip edge and one beyond it", {{4, 20}, {8, 4}, {31, 26}}},
      {"wholly left", {{-50, 4}, {3, 9}, {-9, 25}}},
      {"wholly below", {{10, 33}, {20, 40}, {15, 36}}},
  };
  // The clip: columns 8 to 31, device rows 3 to 24.
  const OdInt32 cx0 = 8, cx1 = 31, cy0 = 3, cy1 = 24;
  for (bool precise : {false, true}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << k.name << (precise ? " precise" : " fixed"));
      BitmapCanvas c;
      c.clear(40, 30, kBlack);
      c.setPrecisionMode(precise);
      c.setClipRect(cx0, cy1 + 1, cx1, cy0 + 1);  // device rows 3 to 24 are buffer rows 5 to 26
      const BitmapClipRect clip = c.clipRect();
      ASSERT_EQ(clip.x0, cx0);
      ASSERT_EQ(30 - 1 - clip.y1, cy0);
      ASSERT_EQ(30 - 1 - clip.y0, cy1);
      fill(c, k.t, 0xFFFFFFFFu);
      int outsideClip = 0, missed = 0, beyond = 0;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
          const bool drawn = c.pixelAt(x, 30 - 1 - y)[0] != 0;
          const bool inClip = x >= cx0 && x <= cx1 && y >= cy0 && y <= cy1;
          const Corner p{double(x), double(y)};
          const double edge = std::min(
              {segmentDistance(p, k.t.a, k.t.b), segmentDistance(p, k.t.b, k.t.c), segmentDistance(p, k.t.c, k.t.a)});
          if (drawn && !inClip) ++outsideClip;
          if (inClip && insideTriangle(p, k.t) && edge > 1.5 && !drawn) ++missed;
          if (drawn && !insideTriangle(p, k.t) && edge > 1.5) ++beyond;
        }
      EXPECT_EQ(outsideClip, 0);
      EXPECT_EQ(missed, 0);
      EXPECT_EQ(beyond, 0);
    }
  }
}

// Triangles without area: three equal corners are one pixel; three on one row the run from the
// first to the last after sorting (the middle one does not widen it); three on a slanted line one
// pixel a row, the bottom row left out.
TEST(TriangleRasterizer, DegenerateTriangles) {
  struct Case {
    const char* name;
    Triangle t;
    std::vector<std::pair<int, int>> pixels;  // (x, device y)
  };
  const Case cases[] = {
      {"a point", {{6, 6}, {6, 6}, {6, 6}}, {{6, 6}}},
      {"one row", {{3, 4}, {9, 4}, {6, 4}}, {{3, 4}, {4, 4}, {5, 4}, {6, 4}}},
      {"one row, widest in the middle", {{5, 2}, {1, 2}, {8, 2}}, {{5, 2}, {6, 2}, {7, 2}, {8, 2}}},
      {"a slanted line", {{2, 1}, {4, 3}, {6, 5}}, {{2, 1}, {3, 2}, {4, 3}, {5, 4}}},
  };
  for (bool precise : {false, true}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << k.name << (precise ? " precise" : " fixed"));
      BitmapCanvas c;
      c.clear(12, 8, kBlack);
      c.setPrecisionMode(precise);
      fill(c, k.t, 0xFFFFFFFFu);
      std::vector<std::pair<int, int>> got;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
          if (c.pixelAt(x, 8 - 1 - y)[0]) got.emplace_back(x, y);
      std::vector<std::pair<int, int>> expected = k.pixels;
      std::sort(expected.begin(), expected.end(),
                [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
      EXPECT_EQ(got, expected);
    }
  }
}

// An edge of three rows and three columns steps (0x10000 / 3) x 3 = 65535 a row in 16.16 fixed
// point, a hair short of a pixel, so each of its rows ends a pixel short; doubles step it exactly.
TEST(TriangleRasterizer, FixedPointEdgesFallShortWherePrecisionDoesNot) {
  const int widths[2][4] = {{1, 1, 2, 4}, {1, 2, 3, 4}};  // rows 0-3: fixed, precise
  for (bool precise : {false, true}) {
    BitmapCanvas c;
    c.clear(8, 8, kBlack);
    c.setPrecisionMode(precise);
    fill(c, {{0, 0}, {3, 3}, {0, 3}}, 0xFFFFFFFFu);
    for (int y = 0; y < 4; ++y) {
      int run = 0;
      for (int x = 0; x < 8; ++x) run += c.pixelAt(x, 8 - 1 - y)[0] != 0;
      EXPECT_EQ(run, widths[precise][y]) << (precise ? "precise" : "fixed") << " row " << y;
    }
  }
}

// Corner colours run across a row from the left corner's towards the right one's, a step of
// 1 / (pixels of the row) each pixel, in both modes; at half opacity each pixel is blended once.
TEST(TriangleRasterizer, ShadedRowsRunBetweenTheirCornerColours) {
  for (bool precise : {false, true}) {
    BitmapCanvas c;
    c.clear(24, 12, kBlack);
    c.setPrecisionMode(precise);
    // Red at the left, blue at the right, a row of 21 pixels at y = 10 (the bottom edge).
    c.fillShadedTriangle(1, 10, 0x0000FF, 11, 0, 0x0000FF, 21, 10, 0xFF0000, 255);
    const OdUInt8* first = c.pixelAt(1, 12 - 1 - 10);
    const OdUInt8* last = c.pixelAt(21, 12 - 1 - 10);
    EXPECT_EQ(first[2], 255) << precise;
    EXPECT_EQ(first[0], 0) << precise;
    // The last pixel is 20 of the row's 21 steps along: short of the right corner's colour.
    EXPECT_EQ(last[0], 242) << precise;
    int previousRed = 256;
    for (int x = 1; x <= 21; ++x) {
      const OdUInt8* p = c.pixelAt(x, 12 - 1 - 10);
      EXPECT_LE(p[2], previousRed) << precise << " x " << x;
      EXPECT_EQ(int(p[0]) + int(p[2]) >= 240 && int(p[0]) + int(p[2]) <= 255, true) << precise << " x " << x;
      previousRed = p[2];
    }
    // The same triangle at opacity 128 over black: every channel halved once, rounding up.
    BitmapCanvas half;
    half.clear(24, 12, kBlack);
    half.setPrecisionMode(precise);
    half.fillShadedTriangle(1, 10, 0x0000FF, 11, 0, 0x0000FF, 21, 10, 0xFF0000, 128);
    for (int x = 1; x <= 21; ++x)
      EXPECT_EQ(half.pixelAt(x, 1)[2], (c.pixelAt(x, 1)[2] + 1) / 2) << precise << " x " << x;
  }
}

// The texel fetches by format, transparency and byte order: which bytes of which texel or palette
// entry reach the pixel's blue, green and red, and which texels leave the pixel alone.
TEST(TriangleRasterizer, TexelFetchesByFormat) {
  // Two texels a row, a second row after them; palette entries are colour words (red low).
  std::vector<OdUInt32> palette(256, 0xFF000000u);
  palette[0] = 0x00332211u;  // opacity 0
  palette[1] = 0xFF665544u;
  palette[5] = 0xFF998877u;
  struct Case {
    const char* name;
    int format;
    bool transparent, swapped;
    std::vector<OdUInt8> rows;  // row 0 then row 1, 8 bytes each
    OdInt32 column, row;
    std::vector<OdUInt8> pixel;  // blue, green, red after the fetch over 1, 2, 3
  };
  const std::vector<OdUInt8> untouched{1, 2, 3};
  const Case cases[] = {
      {"1 bit, set", 0, false, false, {0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0, {0x66, 0x55, 0x44}},
      {"1 bit, clear", 0, false, false, {0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, {0x33, 0x22, 0x11}},
      {"1 bit, clear, transparent",
       0,
       true,
       false,
       {0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       0,
       0,
       untouched},
      {"4 bits, odd column",
       1,
       false,
       false,
       {0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       1,
       0,
       {0x99, 0x88, 0x77}},
      {"4 bits, even column",
       1,
       false,
       false,
       {0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       0,
       0,
       {0x66, 0x55, 0x44}},
      {"8 bits, second row",
       2,
       false,
       false,
       {0, 0, 0, 0, 0, 0, 0, 0, 9, 5, 0, 0, 0, 0, 0, 0},
       1,
       1,
       {0x99, 0x88, 0x77}},
      {"24 bits", 3, false, false, {10, 20, 30, 40, 50, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0, {40, 50, 60}},
      {"24 bits, red low", 3, false, true, {10, 20, 30, 40, 50, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0, {60, 50, 40}},
      {"32 bits", 4, false, false, {10, 20, 30, 0, 40, 50, 60, 255, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, {10, 20, 30}},
      {"32 bits, clear alpha, transparent",
       4,
       true,
       false,
       {10, 20, 30, 0, 40, 50, 60, 255, 0, 0, 0, 0, 0, 0, 0, 0},
       0,
       0,
       untouched},
      {"32 bits, red low, transparent",
       4,
       true,
       true,
       {10, 20, 30, 0, 40, 50, 60, 255, 0, 0, 0, 0, 0, 0, 0, 0},
       1,
       0,
       {60, 50, 40}},
      {"32 bits, red low, clear alpha",
       4,
       false,
       true,
       {10, 20, 30, 0, 40, 50, 60, 255, 0, 0, 0, 0, 0, 0, 0, 0},
       0,
       0,
       {30, 20, 10}},
  };
  for (const Case& k : cases) {
    OdUInt8 pixel[3] = {1, 2, 3};
    TriangleRasterizer::texelFetcher(k.format, k.transparent, k.swapped)(k.rows.data(), palette.data(), 8, k.column,
                                                                         k.row, pixel);
    EXPECT_EQ(std::vector<OdUInt8>(pixel, pixel + 3), k.pixel) << k.name;
  }
}

namespace {

// A two-texel 1-bit image whose colour 0 is the transparent one.
class KeyedImage : public OdExGiRasterImage {
 public:
  int optionalColorValue() const override { return 0; }
};

}  // namespace

// Texel coordinates round half up (-0.5 to 0, 2.5 to 3) before they are clamped or wrapped; a
// 1-bit image with a transparent colour, bound with transparency, leaves the pixels of that colour.
TEST(TriangleRasterizer, TexelsRoundHalfUpAndTransparentTexelsLeaveThePixel) {
  struct Rounding {
    double value;
    OdInt32 rounded;
  } roundings[] = {{-0.5, 0}, {2.5, 3}, {-0.51, -1}, {0.49, 0}, {1e300, 1073741824}};
  for (const Rounding& r : roundings) EXPECT_EQ(roundPixelHalfUp(r.value), r.rounded) << r.value;

  OdSmartPtr<KeyedImage> image = OdRxObjectImpl<KeyedImage>::createObject();
  image->setFormat(2, 1, 1);
  image->pixels() = {0x40, 0, 0, 0};  // texel 0 colour 0, texel 1 colour 1
  image->palette() = {0, 0, 255, 0, 0, 255, 0, 0};  // red, then green
  for (bool transparency : {true, false}) {
    BitmapCanvas c;
    c.clear(12, 12, 0xFF808080u);
    // The image 10 x 5 pixels from device (0, 10) to the right and upwards.
    ASSERT_TRUE(c.bindTextureMapping(image.get(), transparency, OdGePoint3d(0, 10, 0), OdGeVector3d(5, 0, 0),
                                     OdGeVector3d(0, -5, 0)));
    const OdGePoint3d a(0, 10, 0), b(10, 10, 0), d(10, 5, 0), e(0, 5, 0);
    c.fillTexturedTriangle(0, 10, a, 10, 10, b, 10, 5, d, 255);
    c.fillTexturedTriangle(0, 10, a, 10, 5, d, 0, 5, e, 255);
    const OdUInt8* left = c.pixelAt(1, 12 - 1 - 8);
    const OdUInt8* right = c.pixelAt(8, 12 - 1 - 8);
    EXPECT_EQ(std::vector<OdUInt8>(left, left + 3),
              transparency ? (std::vector<OdUInt8>{0x80, 0x80, 0x80}) : (std::vector<OdUInt8>{0, 0, 255}));
    EXPECT_EQ(std::vector<OdUInt8>(right, right + 3), (std::vector<OdUInt8>{0, 255, 0})) << transparency;
  }
}

}  // namespace devices_triangle_rasterizer_test
