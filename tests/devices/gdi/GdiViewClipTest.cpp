// What the GDI view lets reach its device: only what lies between its front and back planes (a
// perspective view never draws at or behind its eye), only what lies inside its clip contours, and
// faded drawables in colours moved toward the background. Then the converter's pictures of the
// shared reproducers: a paper viewport clipped by a circle, a model view with a back plane.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGsGDIVectorizeDevice.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "tests/devices/gdi/GdiCanvas.h"
#include "tests/devices/gdi/GdiTestDrawables.h"
#include "tests/gs/GsTestSupport.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/PictureFixture.h"

namespace devices_gdi_view_clip_test {

namespace {

using gditest::Canvas;
using gditest::kRed;
using gditest::kWhite;

// Red horizontal lines at heights z = 5, 0 and -5 (at y = 1, 0 and -1), and a line that climbs
// from z = -5 to z = 5 along y = -1.5.
class DepthLines : public gditest::RedDrawable {
 public:
  bool fade = false;
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (fade) {
      if (auto* vectorizer = dynamic_cast<OdGsBaseVectorizer*>(draw)) vectorizer->setFaded(true);
    }
    for (int level = 0; level < 3; ++level) {
      const double y = 1.0 - level, z = 5.0 - 5.0 * level;
      const OdGePoint3d points[] = {{-1.5, y, z}, {1.5, y, z}};
      draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    }
    const OdGePoint3d climbing[] = {{-1.5, -1.5, -5.0}, {1.5, -1.5, 5.0}};
    draw->worldGeometry()->drawPolylinePoints(2, climbing, nullptr, -1);
    return true;
  }
};

// A white 80 x 60 canvas drawn by a GDI device with one view of the drawable, from above or in
// perspective, with the view's set-up done by `prepare` before the update.
struct Drawn {
  std::shared_ptr<Canvas> canvas;
  OdGeMatrix3d toDevice;
};

template <class Prepare>
Drawn drawThroughView(OdGiDrawable* drawable, Prepare&& prepare, bool perspective = false) {
  Drawn out;
  out.canvas = std::make_shared<Canvas>(80, 60);
  const OdUInt32 id = ExGsHandleTable::registerDc(std::shared_ptr<GdiDC>(out.canvas, &out.canvas->dc));
  OdStaticRxObject<gstest::TestContext> context;
  OdSmartPtr<ExGsGDIVectorizeDevice> device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
  device->assignDrawingContext(&context);
  const OdUInt32 palette[] = {kWhite, kRed};
  device->assignPalette(palette, 2);
  device->assignBackdropColor(kWhite);
  OdGsViewPtr made = device->makeView(nullptr, nullptr);
  device->adoptView(made.get());
  device->setOutputRect({0, 0, 80, 60});
  auto* view = static_cast<ExGDIVectorizeView*>(made.get());
  view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 4, 4, perspective ? 1 : 0);
  prepare(*view);
  view->attachDrawable(drawable, nullptr);
  device->setWindowHdc(id);
  device->updateDevice(nullptr);
  out.toDevice = view->combinedTransform();
  view->detachDrawable(drawable);
  made.releaseHeld();
  device.releaseHeld();
  ExGsHandleTable::releaseId(id);
  return out;
}

// The columns of red pixels in the row nearest to where the world point (x = 0, y) lands.
std::vector<int> redColumnsAt(const Drawn& d, double y) {
  const OdGePoint3d p = OdGeMatrix3d::transformPoint(d.toDevice, OdGePoint3d(0.0, y, 0.0));
  std::vector<int> columns;
  for (int dy = -1; dy <= 1; ++dy) {
    const int row = int(std::lround(p.y)) + dy;
    for (int x = 0; x < 80; ++x)
      if (d.canvas->at(x, row) == kRed) columns.push_back(x);
    if (!columns.empty()) break;
  }
  return columns;
}

class GdiViewClipTest : public gstest::GsTest {};

TEST_F(GdiViewClipTest, FrontAndBackPlanesLeaveWhatLiesBetweenThem) {
  struct Case {
    const char* name;
    bool front;
    double frontAt;
    bool back;
    double backAt;
    bool drawn[3];  // the lines at z = 5, 0, -5
    double climbFrom, climbTo;  // the part of the climbing line drawn, in x
  };
  const Case cases[] = {
      {"no planes", false, 0.0, false, 0.0, {true, true, true}, -1.5, 1.5},
      {"back plane at -2", false, 0.0, true, -2.0, {true, true, false}, -0.6, 1.5},
      {"front plane at 2", true, 2.0, false, 0.0, {false, true, true}, -1.5, 0.6},
      {"both", true, 2.0, true, -2.0, {false, true, false}, -0.6, 0.6},
      // Off planes keep their distances, which then clip nothing.
      {"planes off", false, -1.0, false, 1.0, {true, true, true}, -1.5, 1.5},
  };
  OdSmartPtr<DepthLines> lines = OdRxObjectImpl<DepthLines>::createObject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = drawThroughView(lines.get(), [&](ExGDIVectorizeView& view) {
      view.assignNearPlane(c.frontAt);
      view.enableNearPlane(c.front);
      view.assignFarPlane(c.backAt);
      view.enableFarPlane(c.back);
    });
    for (int level = 0; level < 3; ++level)
      EXPECT_EQ(!redColumnsAt(d, 1.0 - level).empty(), c.drawn[level]) << "line at z = " << 5 - 5 * level;
    const std::vector<int> climb = redColumnsAt(d, -1.5);
    ASSERT_FALSE(climb.empty());
    const double from = OdGeMatrix3d::transformPoint(d.toDevice, OdGePoint3d(c.climbFrom, 0, 0)).x;
    const double to = OdGeMatrix3d::transformPoint(d.toDevice, OdGePoint3d(c.climbTo, 0, 0)).x;
    EXPECT_NEAR(climb.front(), from, 2.0);
    EXPECT_NEAR(climb.back(), to, 2.0);
  }
}

TEST_F(GdiViewClipTest, APerspectiveViewDrawsNothingAtOrBehindItsEye) {
  // From z = 10 the lens sees the lines below it; a line above the eye (z = 12) is never drawn,
  // where a plain projection would turn it over into the picture.
  class AboveTheEye : public gditest::RedDrawable {
   public:
    bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
      const OdGePoint3d below[] = {{-1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}};
      const OdGePoint3d above[] = {{-1.0, 1.0, 12.0}, {1.0, 1.0, 12.0}};
      draw->worldGeometry()->drawPolylinePoints(2, below, nullptr, -1);
      draw->worldGeometry()->drawPolylinePoints(2, above, nullptr, -1);
      return true;
    }
  };
  OdSmartPtr<AboveTheEye> drawable = OdRxObjectImpl<AboveTheEye>::createObject();
  int inked = 0;
  const Drawn d = drawThroughView(
      drawable.get(), [](ExGDIVectorizeView&) {}, true);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x)
      if (d.canvas->at(x, y) == kRed) ++inked;
  // The line below the eye alone: one row of it, about its projected length.
  EXPECT_GT(inked, 5);
  EXPECT_FALSE(redColumnsAt(d, 0.0).empty());
  int rows = 0;
  for (int y = 0; y < 60; ++y) {
    bool any = false;
    for (int x = 0; x < 80; ++x) any = any || d.canvas->at(x, y) == kRed;
    rows += any ? 1 : 0;
  }
  EXPECT_LE(rows, 2);
}

TEST_F(GdiViewClipTest, ClipContoursLeaveOnlyWhatLiesInsideThem) {
  // Horizontal lines over the whole field, every fifth of a unit.
  class Hatching : public gditest::RedDrawable {
   public:
    bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
      for (int i = -15; i <= 15; ++i) {
        const OdGePoint3d points[] = {{-4.0, i / 5.0 + 0.01, 0.0}, {4.0, i / 5.0 + 0.01, 0.0}};
        draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
      }
      return true;
    }
  };
  struct Case {
    const char* name;
    std::vector<OdInt32> counts;
    std::vector<OdGeFlatPoint> points;  // device points
    // Device points that must stay white, and device rows that must hold red.
    std::vector<OdGeFlatPoint> outside;
    std::vector<OdGeFlatPoint> insideBand;  // a column range [x, y] known to be inside
  };
  const Case cases[] = {
      {"a square", {4}, {{20, 10}, {50, 10}, {50, 40}, {20, 40}}, {{10, 25}, {60, 25}, {35, 5}, {35, 50}}, {{22, 48}}},
      // Two contours by the alternate rule: the inner square is a hole.
      {"a square with a hole",
       {4, 4},
       {{10, 5}, {70, 5}, {70, 55}, {10, 55}, {30, 20}, {50, 20}, {50, 40}, {30, 40}},
       {{5, 30}, {75, 30}, {35, 30}, {45, 30}},
       {{12, 28}, {52, 68}}},
  };
  OdSmartPtr<Hatching> hatching = OdRxObjectImpl<Hatching>::createObject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = drawThroughView(hatching.get(), [&](ExGDIVectorizeView& view) {
      view.assignClipContours(OdInt32(c.counts.size()), c.counts.data(), OdInt32(c.points.size()), c.points.data());
    });
    // Every red pixel lies inside: no red in a whole column or row outside.
    for (const OdGeFlatPoint& p : c.outside) {
      const int x = int(p.x), y = int(p.y);
      for (int dy = -2; dy <= 2; ++dy) EXPECT_NE(d.canvas->at(x, y + dy), kRed) << x << "," << y + dy;
    }
    for (const OdGeFlatPoint& band : c.insideBand) {
      int red = 0;
      for (int y = 12; y < 38; ++y)
        for (int x = int(band.x); x <= int(band.y); ++x) red += d.canvas->at(x, y) == kRed ? 1 : 0;
      EXPECT_GT(red, 10) << band.x << ".." << band.y;
    }
  }
}

TEST_F(GdiViewClipTest, FadedDrawablesMoveTowardTheBackground) {
  // Intensity 50 (the default context's) keeps 128 of 255: red on white becomes (255, 128, 128).
  for (bool faded : {false, true}) {
    SCOPED_TRACE(faded);
    OdSmartPtr<DepthLines> lines = OdRxObjectImpl<DepthLines>::createObject();
    lines->fade = faded;
    const Drawn d = drawThroughView(lines.get(), [](ExGDIVectorizeView&) {});
    const OdGePoint3d p = OdGeMatrix3d::transformPoint(d.toDevice, OdGePoint3d(0.0, 0.0, 0.0));
    const GdiColorRef expected = faded ? GdiColorRef(0x8080FF) : kRed;
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy)
      found = d.canvas->at(int(std::lround(p.x)), int(std::lround(p.y)) + dy) == expected;
    EXPECT_TRUE(found);
  }
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string reproducer(const char* name) {
  return fileBytes(std::string(RASTOVA_TESTDATA_DIR) + "/../repro/draw-branches/" + name);
}

class ClipReproducerPicture : public PictureFixture {};

// A paper viewport of a 10-unit grid clipped by a circle of radius 50 at (150, 100) on the sheet,
// and the same viewport unclipped: the grid's corners only in the second.
TEST_F(ClipReproducerPicture, AViewportClippedByACircleShowsTheModelInsideItOnly) {
  struct Case {
    const char* file;
    bool clipped;
  };
  for (const Case& c : {Case{"vp_clip_circle.dxf", true}, Case{"vp_clip_none.dxf", false}}) {
    SCOPED_TRACE(c.file);
    if (!loadBytes(reproducer(c.file))) {
      std::cout << "[  SKIPPED ] " << c.file << " is absent\n";
      continue;
    }
    m_db->activateLayoutByName(OdString(OD_T("Layout1")));
    const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, c.file, 640, 480);
    ASSERT_GT(p.width(), 0);
    // Inside the circle the grid is drawn either way; at the grid's corner, outside the circle,
    // only without the clip.
    EXPECT_GT(p.drawnIn(135, 85, 165, 115), 20);
    for (const OdGeFlatPoint corner :
         {OdGeFlatPoint(95, 45), OdGeFlatPoint(205, 45), OdGeFlatPoint(95, 155), OdGeFlatPoint(205, 155)}) {
      const int drawn = p.drawnIn(corner.x - 4, corner.y - 4, corner.x + 4, corner.y + 4);
      if (c.clipped)
        EXPECT_EQ(drawn, 0) << corner.x << "," << corner.y;
      else
        EXPECT_GT(drawn, 0) << corner.x << "," << corner.y;
    }
  }
}

// A model view looking down on a line, a circle of radius 10 at z = 0 and one of radius 30 at
// z = -50, both about (50, 50): its back plane at -10 leaves the far circle out, a front plane at
// -20 (the same drawing with the front plane on, away from the eye, instead) the near one.
TEST_F(ClipReproducerPicture, AModelViewDrawsWhatLiesBetweenItsPlanes) {
  const std::string bytes = reproducer("backclip_model.dxf");
  if (bytes.empty()) {
    std::cout << "[  SKIPPED ] backclip_model.dxf is absent\n";
    return;
  }
  // The view's mode (71) and front distance (43) of the *Active record.
  const auto withView = [&](const char* mode, const char* front) {
    std::string s = bytes;
    const std::size_t active = s.find("*Active");
    const std::size_t m = s.find("\n 71\n", active), f = s.find("\n 43\n", active);
    if (active == std::string::npos || m == std::string::npos || f == std::string::npos) return std::string();
    // The later group first, so that the earlier one's place holds.
    const auto put = [&s](std::size_t at, const char* value) {
      s.replace(at + 5, s.find('\n', at + 5) - (at + 5), value);
    };
    put(std::max(m, f), m > f ? mode : front);
    put(std::min(m, f), m > f ? front : mode);
    return s;
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool nearCircle, farCircle;
  };
  const Case cases[] = {
      {"back plane at -10", bytes, true, false},
      {"front plane at -20", withView("18", "-20.0"), false, true},
      {"no planes", withView("0", "0.0"), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(loadBytes(c.bytes));
    const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "backclip", 480, 480);
    ASSERT_GT(p.width(), 0);
    // Points of each circle away from the line, and the line's middle (at z = 0 with the near
    // circle).
    EXPECT_EQ(p.drawnNear(60, 50, 2), c.nearCircle);
    EXPECT_EQ(p.drawnNear(40, 50, 2), c.nearCircle);
    EXPECT_EQ(p.drawnNear(80, 50, 2), c.farCircle);
    EXPECT_EQ(p.drawnNear(50, 80, 2), c.farCircle);
    EXPECT_EQ(p.drawnNear(30, 30, 2), c.nearCircle);
  }
}

}  // namespace

}  // namespace devices_gdi_view_clip_test
