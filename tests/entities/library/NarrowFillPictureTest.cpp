// Filled figures narrower than a pixel, drawn as the converter draws them: wide polylines (light
// and heavy, straight and bulged), solids, traces and solid hatches under a pixel wide keep every
// piece of themselves rather than the few pixel centres their fills happen to cover. With
// RASTOVA_PICTURE_DIR set, each picture is also written there as PNG for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/polylines/OdDbPolyline.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/PictureFixture.h"

namespace entities_narrow_fill_picture_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

using Path = std::vector<OdGePoint3d>;

// Points along the path, ten a segment, its ends left out (a join's pixels say nothing).
std::vector<OdGePoint3d> probesAlong(const Path& path) {
  std::vector<OdGePoint3d> probes;
  for (std::size_t i = 0; i + 1 < path.size(); ++i)
    for (int k = 1; k < 10; ++k) probes.push_back(path[i] + (path[i + 1] - path[i]) * (k / 10.0));
  return probes;
}

class NarrowFillPicture : public PictureFixture {
 protected:
  // False (with a message) when the file is absent.
  bool load(const std::string& path) { return loadBytes(fileBytes(path)); }

  // Every probe of the path drawn, or the first that is not.
  static void expectDrawnAlong(const testpicture::Picture& p, const Path& path) {
    for (const OdGePoint3d& q : probesAlong(path))
      if (!p.drawnNear(q.x, q.y, 1)) {
        ADD_FAILURE() << "nothing drawn at " << q.x << ", " << q.y;
        return;
      }
  }
};

}  // namespace

// A file of ours, 1000 x 750 units at 400 x 300 pixels (about 0.39 pixel a unit), of figures 1.2
// units wide, about half a pixel: their centre lines are drawn from end to end.
TEST_F(NarrowFillPicture, FiguresHalfAPixelWideAreDrawnWhole) {
  ASSERT_TRUE(load(std::string(RASTOVA_FIXTURE_DIR) + "/entities/narrow_fills.dxf"));
  const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "narrow_fills", 400, 300);
  Path arc;  // the bulged light-weight polyline: half a circle below its chord
  for (int k = 0; k <= 12; ++k) {
    const double a = kPi + kPi * k / 12.0;
    arc.push_back(OdGePoint3d(650.0 + 100.0 * std::cos(a), 100.0 + 100.0 * std::sin(a), 0.0));
  }
  const struct {
    const char* name;
    Path path;
  } cases[] = {
      {"light-weight polyline", {{50, 50, 0}, {250, 150, 0}, {450, 50, 0}}},
      {"bulged light-weight polyline", arc},
      {"solid", {{50, 300.6, 0}, {450, 310.6, 0}}},
      {"trace", {{50, 400.6, 0}, {450, 410.6, 0}}},
      {"heavy polyline", {{550, 250, 0}, {750, 350, 0}, {950, 250, 0}}},
      {"solid hatch", {{550, 400.6, 0}, {950, 420.6, 0}}},
      {"first loop of a hatch of two", {{50, 550.6, 0}, {450, 560.6, 0}}},
      {"second loop of a hatch of two", {{550, 550.6, 0}, {950, 560.6, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectDrawnAlong(p, c.path);
  }
}

// The shared reproducer: U-shaped light-weight polylines of constant widths 0, 0.18, 0.5, 1, 2 and
// 5 at about 1.5 pixels a unit; each of their segments is drawn along its whole length.
TEST_F(NarrowFillPicture, WidePolylinesOfEveryWidthKeepEverySegment) {
  const std::string path = std::string(RASTOVA_TESTDATA_DIR) + "/../repro/lwpoly_subpixel_widths.dxf";
  if (!load(path)) GTEST_SKIP() << path << " is absent";
  const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "lwpoly_subpixel_widths", 1600, 1200);
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject());
  int polylines = 0;
  for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbPolylinePtr polyline = OdDbPolylinePtr::cast(it->openCurrent().get());
    if (polyline.isNull()) continue;
    ++polylines;
    SCOPED_TRACE(testing::Message() << "width " << polyline->fetchConstantWidth() << ", polyline " << polylines);
    Path corners;
    for (OdUInt32 i = 0; i < polyline->fetchVertexCount(); ++i) {
      OdGePoint3d v;
      polyline->fetchPoint3dAt(i, v);
      corners.push_back(v);
    }
    expectDrawnAlong(p, corners);
  }
  EXPECT_EQ(polylines, 12);
}

}  // namespace entities_narrow_fill_picture_test
