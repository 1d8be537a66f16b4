// Photometric web files: the header forms, the value scanning, the symmetry that fills a full
// turn of planes, the normalisation to the peak, the drawn web, and files that end or break early.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/core/OdDbHostAppServices.h"
#include "solid/OdPhotometricWeb.h"
#include "geometry/math/OdGePoint3d.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_solid_photometric_web_test {

namespace {

class PhotometricWebTest : public DatabaseModuleFixture {};

OdMemoryStreamPtr streamOf(const std::string& text) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1024);
  stream->writeBytes(text.data(), static_cast<OdUInt32>(text.size()));
  stream->rewind();
  return stream;
}

// A file with the given header, TILT line and angle and candela lines.
std::string file(const std::string& header, const std::string& tilt, int vertical, int horizontal,
                 const std::string& angles) {
  return header + "[TEST] lamp\n" + tilt + "\n1 1000 1 " + std::to_string(vertical) + " " + std::to_string(horizontal) +
         " 1 2 0.1 0.2 0.3\n1.0 1.0 50\n" + angles;
}

struct Read {
  bool ok = false;
  PhotometricFileData data;
};

Read read(const std::string& text) {
  Read r;
  r.ok = readPhotometricStream(streamOf(text).get(), r.data);
  return r;
}

class SegmentCount : public OdGiGeometry {
 public:
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, OdInt32) override {
    if (count == 2) ++segments;
    for (OdInt32 i = 0; i < count; ++i) reach = std::max(reach, points[i].asVector().length());
  }
  int segments = 0;
  double reach = 0.0;
};

}  // namespace

TEST_F(PhotometricWebTest, HeaderAndValueForms) {
  const std::string angles = "0 45 90\n0\n100 50 0\n";
  struct Case {
    const char* name;
    std::string text;
    OdInt32 format;
    const char* firstKeyword;
    const char* tilt;
  };
  const Case cases[] = {
      {"1995 with blanks", file("IESNA:LM-63-1995   \n", "TILT=NONE", 3, 1, angles), 2, "[TEST] lamp", "NONE"},
      {"1991", file("IESNA91\n", "TILT=NONE", 3, 1, angles), 1, "[TEST] lamp", "NONE"},
      {"lower case", file("iesna:lm-63-1995\n", "TILT=NONE", 3, 1, angles), 0, "iesna:lm-63-1995", "NONE"},
      {"none with more", file("IESNA91\n", "TILT=NONE and more", 3, 1, angles), 1, "[TEST] lamp", "NONE"},
      {"commas", file("IESNA91\n", "TILT=NONE", 3, 1, "0,45,90\n0\n100,50,0\n"), 1, "[TEST] lamp", "NONE"},
      {"list over lines", file("IESNA91\n", "TILT=NONE", 3, 1, "0\n45\n90\n0\n100 50\n0\n"), 1, "[TEST] lamp", "NONE"},
      {"tilt included", file("IESNA91\n", "TILT=INCLUDE\n1\n2\n0 90\n1 0.5", 3, 1, angles), 1, "[TEST] lamp",
       "INCLUDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = read(c.text);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.data.format, c.format);
    ASSERT_FALSE(r.data.keywordLines.empty());
    EXPECT_EQ(r.data.keywordLines.front(), OdString(c.firstKeyword));
    EXPECT_EQ(r.data.tiltValue, OdString(c.tilt));
    EXPECT_EQ(r.data.verticalAngles, (std::vector<float>{0, 45, 90}));
    ASSERT_EQ(r.data.candela.size(), 1u);
    EXPECT_EQ(r.data.candela[0], (std::vector<float>{100, 50, 0}));
    EXPECT_EQ(r.data.photometricType, 1);
    EXPECT_EQ(r.data.unitsType, 2);
  }
  const Read tilt = read(cases[6].text);
  EXPECT_EQ(tilt.data.tiltPairCount, 2);
  EXPECT_EQ(tilt.data.tiltFactors, (std::vector<float>{1.0f, 0.5f}));
}

TEST_F(PhotometricWebTest, BrokenFilesKeepNothing) {
  const std::string good = file("IESNA91\n", "TILT=NONE", 3, 1, "0 45 90\n0\n100 50 0\n");
  const struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"no tilt line", "IESNA91\n[TEST] a\n[TEST] b\n"},
      {"ends in the candela", good.substr(0, good.size() - 6)},
      {"blank where values start", file("IESNA91\n", "TILT=NONE", 3, 1, "   \n0 45 90\n0\n100 50 0\n")},
      {"a data line too long",
       file("IESNA91\n", "TILT=NONE", 3, 1, "0 45 90" + std::string(200, ' ') + "\n0\n1 1 1\n")},
      {"a keyword line too long", "IESNA91\n" + std::string(100, 'k') + "\nTILT=NONE\n"},
      {"tilt file without a host", file("IESNA91\n", "TILT=other.tlt", 3, 1, "0 45 90\n0\n100 50 0\n")},
      {"letters for numbers", file("IESNA91\n", "TILT=NONE", 3, 1, "0 45 ninety\n0\n100 50 0\n")},
      {"negative count", file("IESNA91\n", "TILT=NONE", -3, 1, "0 45 90\n0\n100 50 0\n")},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = read(c.text);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.data.keywordLines.empty());
    EXPECT_TRUE(r.data.candela.empty());
  }
}

// The planes the symmetry adds, and the rows normalised to the file's peak.
TEST_F(PhotometricWebTest, SymmetryFillsTheTurn) {
  struct Case {
    const char* name;
    std::vector<double> horizontal;
    OdInt32 kind;
    bool flag90;
    std::vector<double> planes;
    std::vector<double> seconds;  // each plane's second value: the row it carries
  };
  const std::vector<double> quadrantPlanes = {0, 45, 90, 135, 180, 225, 270, 315};
  const Case cases[] = {
      {"one angle",
       {0},
       PhotometricWeb::kRotational,
       false,
       {0, 22.5, 45, 67.5, 90, 112.5, 135, 157.5, 180, 202.5, 225, 247.5, 270, 292.5, 315, 337.5},
       std::vector<double>(16, 0.0)},
      {"full turn",
       {0, 90, 180, 270, 360},
       PhotometricWeb::kFull,
       false,
       {0, 90, 180, 270, 360},
       {0, 0.25, 0.5, 0.75, 1.0}},
      {"bilateral", {0, 90, 180}, PhotometricWeb::kBilateral, false, {0, 90, 180, 270}, {0, 0.25, 0.5, 0.25}},
      {"quadrant",
       {0, 45, 90},
       PhotometricWeb::kQuadrant,
       false,
       quadrantPlanes,
       {0, 0.25, 0.5, 0.25, 0, 0.25, 0.5, 0.25}},
      {"bilateral about 90-270",
       {90, 135, 180, 225, 270},
       PhotometricWeb::kBilateral,
       true,
       quadrantPlanes,
       {0.5, 0.25, 0, 0.25, 0.5, 0.75, 1.0, 0.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<double>> rows;
    for (std::size_t i = 0; i < c.horizontal.size(); ++i)
      rows.push_back({400.0, 100.0 * static_cast<double>(i)});  // the peak is 400
    PhotometricWeb web;
    web.expandSymmetry(c.horizontal, rows, {0, 90});
    EXPECT_EQ(web.symmetry(), c.kind);
    EXPECT_EQ(web.bilateral90Flag(), c.flag90);
    EXPECT_EQ(web.horizontalAngles(), c.planes);
    ASSERT_EQ(web.rows().size(), c.planes.size());
    EXPECT_EQ(web.peak(), 400.0);
    for (const std::vector<double>& row : web.rows()) EXPECT_EQ(row.front(), 1.0);
    std::vector<double> seconds;
    for (const std::vector<double>& row : web.rows()) seconds.push_back(row[1]);
    EXPECT_EQ(seconds, c.seconds);
  }
}

TEST_F(PhotometricWebTest, StraightWebIsDrawnToScale) {
  const Read r = read(file("IESNA91\n", "TILT=NONE", 3, 1, "0 45 90\n0\n200 100 50\n"));
  ASSERT_TRUE(r.ok);
  PhotometricWeb web;
  web.build(r.data);
  EXPECT_EQ(web.horizontalAngles().size(), 16u);
  OdStaticRxObject<SegmentCount> count;
  web.drawWeb(count, 2.0, 0);
  // Each of the 16 plane pairs: three rings and two meridian steps on each side.
  EXPECT_EQ(count.segments, 16 * (3 + 2 * 2));
  EXPECT_NEAR(count.reach, 2.0, 1e-12);
  OdStaticRxObject<SegmentCount> smooth;
  web.drawWeb(smooth, 2.0, 4);
  EXPECT_EQ(smooth.segments, 0);  // the smoothed web draws whole curves
}

// Clearing forgets the web: no angles, rows or peak, the full symmetry and no flag.
TEST_F(PhotometricWebTest, ClearedWebHoldsNothing) {
  const Read r = read(file("IESNA91\n", "TILT=NONE", 3, 1, "0 45 90\n0\n200 100 50\n"));
  ASSERT_TRUE(r.ok);
  PhotometricWeb web;
  web.build(r.data);
  ASSERT_FALSE(web.rows().empty());
  web.clear();
  EXPECT_TRUE(web.verticalAngles().empty());
  EXPECT_TRUE(web.horizontalAngles().empty());
  EXPECT_TRUE(web.rows().empty());
  EXPECT_EQ(web.peak(), 0.0);
  EXPECT_EQ(web.photometricType(), 0);
  EXPECT_EQ(web.symmetry(), PhotometricWeb::kFull);
  EXPECT_FALSE(web.bilateral90Flag());
  OdStaticRxObject<SegmentCount> count;
  web.drawWeb(count, 1.0, 0);
  EXPECT_EQ(count.segments, 0);
}

// The basis of the uniform cubic B-spline, by hand: the span over (0, 0, 6, 0) is 1 at its start,
// 4 at its end and 2.875 (23/48 of 6) half way.
TEST_F(PhotometricWebTest, UniformBSplineSpans) {
  const double identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const double rows[4][4] = {{1, 2, 3, 4}, {0, 0, 0, 1}, {-1, 0, 1, 0}, {2, 2, 2, 2}};
  const double values[4] = {1, 10, 100, 1000};
  double out[4];
  multiplyBasisVector(identity, values, out);
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{1, 10, 100, 1000}));
  multiplyBasisVector(rows, values, out);
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{4321, 1000, 99, 2222}));
  const double controls[4] = {0, 0, 6, 0};
  struct Case {
    double t, value;
  };
  for (const Case c : {Case{0.0, 1.0}, Case{1.0, 4.0}, Case{0.5, 2.875}}) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(evaluateUniformBSpline(controls, c.t), c.value, 1e-12);
  }
  // A constant stays constant along the span.
  const double flat[4] = {3, 3, 3, 3};
  EXPECT_NEAR(evaluateUniformBSpline(flat, 0.3), 3.0, 1e-12);
}

class CurveLog : public OdGiGeometry {
 public:
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                          OdInt32 marker) override {
    curves.emplace_back(points, points + count);
    plain = plain && normal == nullptr && marker == -1;
  }
  std::vector<std::vector<OdGePoint3d>> curves;
  bool plain = true;
};

// The fixture's single plane (candela 100, 200, 50 at 0, 90 and 180 degrees) turns into 16 planes
// 22.5 degrees apart, normalised to 0.5, 1 and 0.25. The smoothed web draws the three rings, then
// the 16 meridians, with 4 points per span.
TEST_F(PhotometricWebTest, SmoothedWebFollowsTheSplineOfTheSamples) {
  OdStaticRxObject<OdDbHostAppServices> host;
  PhotometricWeb web;
  ASSERT_TRUE(web.load(OdString(std::string(RASTOVA_FIXTURE_DIR "/solid/rotational.ies").c_str()), &host, nullptr));
  ASSERT_EQ(web.horizontalAngles().size(), 16u);
  const double s = 2.0;
  OdStaticRxObject<CurveLog> log;
  web.drawWeb(log, s, 4);
  EXPECT_TRUE(log.plain);
  ASSERT_EQ(log.curves.size(), 3u + 16u);
  const double pi = 3.14159265358979323846;
  // Ring at 90 degrees: 16 spans of 4 points and the closing point. A span starts at
  // (P[k-1] + 4 P[k] + P[k+1]) / 6, which for a regular 16-gon lies on plane k at
  // (4 + 2 cos 22.5) / 6 of the radius.
  const std::vector<OdGePoint3d>& ring = log.curves[1];
  ASSERT_EQ(ring.size(), 16u * 4u + 1u);
  const double start = s * (4.0 + 2.0 * std::cos(22.5 * pi / 180.0)) / 6.0;
  for (std::size_t k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    const OdGePoint3d& p = ring[4 * k];
    EXPECT_NEAR(p.x, start * std::cos(22.5 * k * pi / 180.0), 1e-9);
    EXPECT_NEAR(p.y, start * std::sin(22.5 * k * pi / 180.0), 1e-9);
    EXPECT_NEAR(p.z, 0.0, 1e-12);
  }
  EXPECT_TRUE(ring.back().isEqualTo(ring.front()));
  // Half way through a span the point lies half way between two planes, at
  // (2 cos 33.75 + 46 cos 11.25) / 48 of the radius.
  const double middle = s * (2.0 * std::cos(33.75 * pi / 180.0) + 46.0 * std::cos(11.25 * pi / 180.0)) / 48.0;
  EXPECT_NEAR(ring[2].asVector().length(), middle, 1e-9);
  EXPECT_NEAR(std::atan2(ring[2].y, ring[2].x), 11.25 * pi / 180.0, 1e-9);
  // The rings at the poles shrink to their points on the axis.
  for (const OdGePoint3d& p : log.curves[0]) EXPECT_TRUE(p.isEqualTo(OdGePoint3d(0, 0, 0.5 * s)));
  for (const OdGePoint3d& p : log.curves[2]) EXPECT_TRUE(p.isEqualTo(OdGePoint3d(0, 0, -0.25 * s)));
  // Meridian of plane 0 over P0 = (0, 0, 0.5), P1 = (1, 0, 0), P2 = (0, 0, -0.25) (times the
  // scale) with its ends tripled: 4 spans, starting on P0, the next span at (5 P0 + P1) / 6, the
  // third at (P0 + 4 P1 + P2) / 6, ending on P2.
  const std::vector<OdGePoint3d>& meridian = log.curves[3];
  ASSERT_EQ(meridian.size(), 4u * 4u + 1u);
  const struct {
    std::size_t at;
    OdGePoint3d point;
  } expected[] = {{0, OdGePoint3d(0, 0, 0.5 * s)},
                  {4, OdGePoint3d(s / 6.0, 0, 2.5 * s / 6.0)},
                  {8, OdGePoint3d(4.0 * s / 6.0, 0, 0.25 * s / 6.0)},
                  {12, OdGePoint3d(s / 6.0, 0, -1.25 * s / 6.0)},
                  {16, OdGePoint3d(0, 0, -0.25 * s)}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.at);
    EXPECT_NEAR(meridian[e.at].x, e.point.x, 1e-12);
    EXPECT_NEAR(meridian[e.at].y, e.point.y, 1e-12);
    EXPECT_NEAR(meridian[e.at].z, e.point.z, 1e-12);
  }
  // The meridian of plane 4 (90 degrees) is that of plane 0 turned about the axis.
  const std::vector<OdGePoint3d>& quarter = log.curves[3 + 4];
  ASSERT_EQ(quarter.size(), meridian.size());
  for (std::size_t i = 0; i < quarter.size(); ++i) {
    EXPECT_NEAR(quarter[i].x, -meridian[i].y, 1e-12);
    EXPECT_NEAR(quarter[i].y, meridian[i].x, 1e-12);
  }
  // An empty web draws nothing.
  PhotometricWeb empty;
  OdStaticRxObject<CurveLog> none;
  empty.drawWeb(none, s, 4);
  EXPECT_TRUE(none.curves.empty());
}

TEST_F(PhotometricWebTest, FileOnDiskLoadsThroughTheHost) {
  OdStaticRxObject<OdDbHostAppServices> host;
  const OdString path(std::string(RASTOVA_FIXTURE_DIR "/solid/bilateral.ies").c_str());
  PhotometricWeb web;
  ASSERT_TRUE(web.load(path, &host, nullptr));
  EXPECT_EQ(web.symmetry(), PhotometricWeb::kBilateral);
  EXPECT_EQ(web.horizontalAngles(), (std::vector<double>{0, 90, 180, 270}));
  EXPECT_EQ(web.verticalAngles(), (std::vector<double>{0, 22.5, 45, 67.5, 90}));
  EXPECT_EQ(web.peak(), 800.0);
  ASSERT_EQ(web.rows().size(), 4u);
  // The plane at 270 mirrors the one at 90.
  EXPECT_EQ(web.rows()[3], web.rows()[1]);
  EXPECT_EQ(web.rows()[2][1], 500.0 / 800.0);
  PhotometricWeb missing;
  EXPECT_FALSE(missing.load(OdString("no such web.ies"), &host, nullptr));
}

}  // namespace entities_solid_photometric_web_test
