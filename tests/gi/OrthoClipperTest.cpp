// The ortho clipper: when it is bypassed, which primitives go through the filter and which to the
// exact cut, the rectangle shortcut, the boundary that encloses nothing, and extents records.
#include <gtest/gtest.h>

#include <cfloat>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/conveyor/OdGiOrthoClipperImpl.h"
#include "runtime/errors/OdError.h"
#include "tests/gi/PipelineTestSupport.h"

namespace gi_ortho_clipper_test {

namespace {

using gitest::Primitive;

// Writes an extents record into the log as its two corners, so tests can see whether and how
// extents arrive. The flag that comes with the box is not kept.
class ExtentsRecorder : public gitest::RecordingGeometry {
 public:
  void receiveExtents(const OdGePoint3d* box, bool) override { add("extents").points = {box[0], box[1]}; }
};

class OrthoClipperTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    gitest::GiModuleTest::SetUp();
    clipper = odGiCreateStage<OdGiOrthoClipper>();
    // The same object as clipper, seen through its implementation class for queries such as
    // isRectangle() and dropsAll(). It owns nothing and is valid only while clipper holds the
    // object.
    impl = static_cast<OdGiOrthoClipperImpl*>(clipper.get());
    clipper->outputSide().routeTo(out);
    clipper->inputSide().attachSource(entry);
    clipper->bindConveyorContext(&context);
    OdArray<double> deviations;
    for (int i = 0; i < 5; ++i) deviations.append(0.01);
    clipper->assignDeviationValues(deviations);
  }
  void TearDown() override {
    clipper->inputSide().detachSource(entry);
    clipper = nullptr;
    gitest::GiModuleTest::TearDown();
  }
  // Each plane value counts only when its flag is on. An empty list sets no outline, which leaves
  // the planes alone to clip.
  void boundary(std::initializer_list<OdGeFlatPoint> points, bool lowerOn = false, double lower = 0.0,
                bool upperOn = false, double upper = 0.0) {
    OdGeFlatPointArray array;
    for (const OdGeFlatPoint& p : points) array.append(p);
    clipper->setBoundaryArray(array, lowerOn, lower, upperOn, upper);
  }
  void line(double x0, double y0, double x1, double y1) {
    const OdGePoint3d pts[2] = {OdGePoint3d(x0, y0, 0), OdGePoint3d(x1, y1, 0)};
    entry.geometry().receivePolyline(2, pts, nullptr, nullptr, -1);
  }
  // The address is taken as the geometry base class, the type that entry.geometry() refers to, so
  // the two can be compared even if the base lies at an offset inside the object.
  OdGiConveyorGeometry* receiver() { return static_cast<OdGiConveyorGeometry*>(impl); }

  pipetest::TraitsContext context;
  ExtentsRecorder out;
  OdGiConveyorEntryPoint entry;
  OdGiOrthoClipperPtr clipper;
  OdGiOrthoClipperImpl* impl = nullptr;
};

TEST_F(OrthoClipperTest, BypassedWithoutPrismAndActiveWithAnyPartOfIt) {
  // No boundary has been set yet, so the entry leads straight to the recorder.
  EXPECT_EQ(&entry.geometry(), &out);
  struct Case {
    const char* name;
    bool lowerOn, upperOn;
    bool withOutline;
    bool active;
  } cases[] = {
      {"nothing", false, false, false, false},
      {"lower plane", true, false, false, true},
      {"upper plane", false, true, false, true},
      {"outline", false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeFlatPointArray points;
    if (c.withOutline) points.append(OdGeFlatPoint(0, 0)), points.append(OdGeFlatPoint(10, 10));
    clipper->setBoundaryArray(points, c.lowerOn, -1.0, c.upperOn, 1.0);
    // One plane or an outline is enough to put the clipper in the path; with none of them the
    // entry must lead to the recorder again.
    EXPECT_EQ(&entry.geometry(), c.active ? receiver() : &out);
    OdGeFlatPointArray back;
    // Both flags start as true, so the rows with a plane off fail if boundary() does not write
    // them.
    bool lowerOn = true, upperOn = true;
    double lower = 0, upper = 0;
    clipper->boundary(back, lowerOn, lower, upperOn, upper);
    EXPECT_EQ(lowerOn, c.lowerOn);
    EXPECT_EQ(upperOn, c.upperOn);
    // A lower plane that is off reads back as -DBL_MAX, meaning no limit, and not as the -1.0 that
    // was passed in.
    EXPECT_EQ(lower, c.lowerOn ? -1.0 : -DBL_MAX);
    EXPECT_EQ(back.size(), c.withOutline ? 2u : 0u);
  }
}

TEST_F(OrthoClipperTest, RectangleOutlinesPassInsideCurvesWholeOthersAreCutExactly) {
  // Two corners count as a rectangle, and so do four axis-aligned points in either direction of
  // travel. A square standing on its corner does not, although it has four equal sides.
  struct Case {
    const char* name;
    std::vector<OdGeFlatPoint> outline;
    bool rectangle;
  } cases[] = {
      {"two corners", {{0, 0}, {10, 10}}, true},
      {"axis-aligned four", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
      {"four starting upright", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true},
      {"rotated square", {{5, 0}, {10, 5}, {5, 10}, {0, 5}}, false},
      {"triangle", {{0, 0}, {10, 0}, {0, 10}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeFlatPointArray points;
    for (const OdGeFlatPoint& p : c.outline) points.append(p);
    clipper->setBoundaryArray(points, false, 0, false, 0);
    EXPECT_EQ(impl->isRectangle(), c.rectangle);
    out.log.clear();
    // A small circle near the centre lies inside every outline above.
    entry.geometry().receiveCircle(OdGePoint3d(4, 4, 0), 0.5, geAxisZ, nullptr);
    ASSERT_FALSE(out.log.empty());
    // Whole through the filter into a rectangle; the intersector passes an uncut curve on whole too.
    EXPECT_EQ(out.log[0].kind, "circle");
  }
  // A line through the triangle's box but outside the triangle keeps only its inside part.
  boundary({{0, 0}, {10, 0}, {0, 10}});
  out.log.clear();
  // At y 8 the slanted side x + y = 10 is met at x 2, so the part from 0 to 2 remains. Cutting
  // against the bounding box alone would leave 0 to 10.
  line(-5, 8, 15, 8);
  ASSERT_EQ(out.log.size(), 1u);
  EXPECT_NEAR(out.log[0].points.front().x, 0.0, 1e-9);
  EXPECT_NEAR(out.log[0].points.back().x, 2.0, 1e-9);
}

TEST_F(OrthoClipperTest, SwappedCornersDropEverythingUntilTheNextBoundary) {
  // The first corner has the larger y, so the rectangle has no inside and the clipper drops
  // geometry instead of reordering the corners.
  boundary({{0, 10}, {10, 0}});
  EXPECT_TRUE(impl->dropsAll());
  line(2, 5, 8, 5);
  entry.geometry().receiveCircle(OdGePoint3d(5, 5, 0), 1, geAxisZ, nullptr);
  const OdGePoint3d box[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1)};
  entry.geometry().receiveExtents(box, true);
  OdUInt32 flags = 0;
  entry.geometry().receiveBoundingBoxInfo(OdGeBoundBlock3d(), flags);
  // The line, the circle and the extents are swallowed. The bounding box record still arrives, and
  // its flags, passed in as 0, tell the receiver that everything is dropped.
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"box"}));
  EXPECT_EQ(out.log[0].flags, kGiBoxDropAll | kGiBoxDropAllToo);

  // A sound boundary clips again instead of dropping.
  boundary({{0, 0}, {10, 10}});
  EXPECT_FALSE(impl->dropsAll());
  out.log.clear();
  line(-5, 5, 15, 5);
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polyline"}));
  EXPECT_NEAR(out.log[0].points.front().x, 0.0, 1e-9);
  EXPECT_NEAR(out.log[0].points.back().x, 10.0, 1e-9);
}

TEST_F(OrthoClipperTest, ExtentsPassUnclippedAndABadOutlineLeavesThePrism) {
  boundary({{0, 0}, {10, 10}});
  // Reaches 50 units out on each side of a boundary that ends at 0 and 10; both corners must
  // arrive unchanged.
  const OdGePoint3d box[2] = {OdGePoint3d(-50, -50, 0), OdGePoint3d(50, 50, 0)};
  entry.geometry().receiveExtents(box, true);
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"extents"}));
  EXPECT_EQ(out.log[0].points[0], box[0]);
  EXPECT_EQ(out.log[0].points[1], box[1]);

  const OdGeFlatPoint one[1] = {OdGeFlatPoint(3, 3)};
  EXPECT_THROW(clipper->setBoundary(1, one, false, 0, false, 0), OdError);
  // One point makes no outline. The call must throw without touching the boundary in force, so the
  // rectangle and its two points are still there afterwards.
  EXPECT_TRUE(impl->isRectangle());
  EXPECT_EQ(impl->boundaryPointCount(), 2u);
}

TEST_F(OrthoClipperTest, PlanesAloneCutAlongZ) {
  // Without an outline x and y are unlimited. The line from z -5 to 15 is cut to the space between
  // the planes, 0 to 5.
  boundary({}, true, 0.0, true, 5.0);
  const OdGePoint3d pts[2] = {OdGePoint3d(0, 0, -5), OdGePoint3d(0, 0, 15)};
  entry.geometry().receivePolyline(2, pts, nullptr, nullptr, -1);
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polyline"}));
  EXPECT_NEAR(out.log[0].points.front().z, 0.0, 1e-9);
  EXPECT_NEAR(out.log[0].points.back().z, 5.0, 1e-9);
  // Curves go through the filter: between the planes they pass, beyond them they are dropped.
  out.log.clear();
  // The circle at z 2 lies between the planes and passes, the one at z 9 is above 5 and is
  // dropped, so a single record is left.
  entry.geometry().receiveCircle(OdGePoint3d(0, 0, 2), 1, geAxisZ, nullptr);
  entry.geometry().receiveCircle(OdGePoint3d(0, 0, 9), 1, geAxisZ, nullptr);
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"circle"}));
}

}  // namespace

}  // namespace gi_ortho_clipper_test
