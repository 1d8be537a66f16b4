// The rectangle intersection detector chained to a selector: what meets the box selects its
// drawable once; what only comes near does not.

#include <functional>
#include <string>
#include <vector>

#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/stages/OdGiSelectProc.h"
#include "gi/stages/OdGiSelector.h"
#include "tests/gi/PipelineTestSupport.h"
#include "runtime/errors/OdError.h"

// Drawings are sent through a chain of two stages, and the tests count how often the drawable
// behind them is reported as selected. Geometry enters at the conveyor entry, the detector passes
// on what meets its box, and the selector reports the current drawable to the reactor. The box
// must be set before drawing, and the context must name a drawable while geometry flows. The
// fixture shares one context and one reactor across the cases of a test, so the count is reset for
// each drawing.
void odGiSegmentClassCounts(int counts[3]);

namespace gi_selector_test {

namespace {

class DrawableContext : public pipetest::TraitsContext {
 public:
  // Points at a descriptor on the stack of select, so it is set only while a drawing runs.
  OdGiDrawableDesc* current = nullptr;
  const OdGiDrawableDesc* activeDrawableDescriptor() const override { return current; }
};

class CountingReactor : public SelectionReactor {
 public:
  int selected = 0;
  // Answering -1 leaves the path undecided, so the selection arrives at drawableSelected, where it
  // is counted.
  OdInt32 pathSelected(const OdGiPathNode&, const OdGiViewport*) override { return -1; }
  void drawableSelected(const OdGiDrawableDesc&) override { ++selected; }
};

using Draw = std::function<void(OdGiConveyorGeometry&)>;

// The points are captured by value, so the returned function can be kept in a case table and run
// later. A polyline is not closed for the caller: an outline has to repeat its first point.
Draw polyline(std::vector<OdGePoint3d> p) {
  return [p](OdGiConveyorGeometry& g) { g.receivePolyline(OdInt32(p.size()), p.data(), nullptr, nullptr, -1); };
}
Draw polygon(std::vector<OdGePoint3d> p) {
  return [p](OdGiConveyorGeometry& g) { g.receivePolygon(OdInt32(p.size()), p.data(), nullptr, nullptr); };
}
// Counterclockwise from the lower left corner, without repeating the first point, as a polygon
// needs it.
std::vector<OdGePoint3d> square(double lo, double hi, double z = 0) {
  return {{lo, lo, z}, {hi, lo, z}, {hi, hi, z}, {lo, hi, z}};
}

class SelectorTest : public gitest::GiModuleTest {
 protected:
  // The base set-up comes first because the stages are created from the module. Both stages get
  // the same context, so they see the same traits and current drawable.
  void SetUp() override {
    GiModuleTest::SetUp();
    detector = odGiCreateStage<OdGiRectIntersDetector>();
    selector = odGiCreateStage<OdGiSelector>();
    detector->bindConveyorContext(&context);
    selector->bindConveyorContext(&context);
    selector->assignSelectionReactor(&reactor);
    detector->inputSide().attachSource(entry);
    selector->inputSide().attachSource(detector->outputSide());
    setBox(0, 0, 10, 10);
  }
  // The links are undone from the far end back to the entry, and the stages are released before
  // the base class takes the module down.
  void TearDown() override {
    selector->inputSide().detachSource(detector->outputSide());
    detector->inputSide().detachSource(entry);
    detector.releaseHeld();
    selector.releaseHeld();
    GiModuleTest::TearDown();
  }
  // By default both depth limits are off, and the box then reaches through the whole depth.
  void setBox(double x0, double y0, double x1, double y1, bool frontOn = false, double front = 0, bool backOn = false,
              double back = 0) {
    OdGiFlatBox box{{x0, y0}, {x1, y1}};
    detector->setBox(box, frontOn, front, backOn, back);
  }
  // How often the drawing selected one drawable.
  int select(const Draw& draw) {
    OdGiDrawableDesc* slot = nullptr;
    OdGiLocalDrawableDesc desc(slot);
    // The descriptor is current just for the drawing and is cleared before it goes out of scope,
    // so the context is not left with a dangling pointer.
    context.current = &desc;
    reactor.selected = 0;
    draw(entry.geometry());
    context.current = nullptr;
    return reactor.selected;
  }

  OdGiRectIntersDetectorPtr detector;
  OdGiSelectorPtr selector;
  OdGiConveyorEntryPoint entry;
  DrawableContext context;
  CountingReactor reactor;
};

TEST_F(SelectorTest, EndPointClassTableHasItsFixedCounts) {
  int counts[3];
  odGiSegmentClassCounts(counts);
  // The three counts add up to 729, so an entry that moves from one class to another upsets two of
  // them.
  EXPECT_EQ(counts[0], 386);
  EXPECT_EQ(counts[1], 284);
  EXPECT_EQ(counts[2], 59);
}

TEST_F(SelectorTest, WhatMeetsTheBoxSelectsItsDrawableOnce) {
  // Vertices 0 to 3 are an outer square from -10 to 20, and 4 to 7 an inner one from -5 to 15. The
  // box from 0 to 10 lies inside both without touching an edge.
  const OdGePoint3d faceVertices[] = {{-10, -10, 0}, {20, -10, 0}, {20, 20, 0}, {-10, 20, 0},
                                      {-5, -5, 0},   {15, -5, 0},  {15, 15, 0}, {-5, 15, 0}};
  struct Case {
    const char* name;
    // The two clipper cases differ in where they cross x = 0: from (-2, 7) to (3, 12) the line is
    // at y = 9, within the box, while from (-5, 8) to (2, 15) it is at y = 13, above it.
    Draw draw;
    int selected;
  } cases[] = {
      {"one end inside", polyline({{5, 5, 0}, {50, 70, 0}}), 1},
      {"straight through along x", polyline({{-5, 5, 0}, {15, 5, 0}}), 1},
      {"both ends left", polyline({{-5, -20, 0}, {-1, 40, 0}}), 0},
      {"corner to corner, meeting (clipper)", polyline({{-2, 7, 0}, {3, 12, 0}}), 1},
      {"corner to corner, missing (clipper)", polyline({{-5, 8, 0}, {2, 15, 0}}), 0},
      {"a point inside", polyline({{3, 3, 0}}), 1},
      {"a point outside", polyline({{30, 3, 0}}), 0},
      {"outline around the box", polyline({{-5, -5, 0}, {15, -5, 0}, {15, 15, 0}, {-5, 15, 0}, {-5, -5, 0}}), 0},
      // No edge touches the box, yet its area covers it.
      {"polygon around the box", polygon(square(-5, 15)), 1},
      {"polygon beside the box", polygon(square(20, 30)), 0},
      {"tilted polygon around the box", polygon({{-5, -5, -5}, {15, -5, 15}, {15, 15, 15}, {-5, 15, -5}}), 1},
      {"many pieces, reported once",
       [](OdGiConveyorGeometry& g) {
         // Five separate segments, at x = 0 to 4, meet the box under one drawable, yet one
         // selection is expected.
         for (int i = 0; i < 5; ++i) {
           const OdGePoint3d p[] = {{double(i), 1, 0}, {double(i), 2, 0}};
           g.receivePolyline(2, p, nullptr, nullptr, -1);
         }
       },
       1},
      {"filled face whose hole holds the box",
       [&](OdGiConveyorGeometry& g) {
         // The negative count marks the second loop as a hole in the face before it. Its vertices
         // run in the opposite direction to the outer loop.
         const OdInt32 faces[] = {4, 0, 1, 2, 3, -4, 7, 6, 5, 4};
         g.receiveShell(8, faceVertices, 10, faces, nullptr, nullptr, nullptr);
       },
       0},
      {"filled face without the hole",
       [&](OdGiConveyorGeometry& g) {
         const OdInt32 faces[] = {4, 0, 1, 2, 3};
         g.receiveShell(8, faceVertices, 5, faces, nullptr, nullptr, nullptr);
       },
       1},
      {"image over the box",
       [](OdGiConveyorGeometry& g) {
         // The vectors are the steps of one pixel, so 40 pixels from -10 reach to 30 and cover the
         // box.
         OdGiRasterImagePtr image = pipetest::SizedImage::create(40, 40, 24);
         g.receiveRasterImage(OdGePoint3d(-10, -10, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), image.get(),
                              nullptr, 0, false, 50, 50, 0);
       },
       1},
      {"image clipped away from the box",
       [](OdGiConveyorGeometry& g) {
         OdGiRasterImagePtr image = pipetest::SizedImage::create(40, 40, 24);
         // The two corners give a clip rectangle in pixels. Pixels 35 to 39 lie at x = 25 to 29,
         // well right of the box's edge at 10.
         const OdGeFlatPoint corners[] = {{35, 35}, {39, 39}};
         g.receiveRasterImage(OdGePoint3d(-10, -10, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), image.get(),
                              corners, 2, false, 50, 50, 0);
       },
       0},
      {"metafile frame over the box",
       [](OdGiConveyorGeometry& g) {
         // The frame runs from -1 to 19 both ways. The metafile itself is null, so the frame alone
         // decides.
         g.receiveMetafile(OdGePoint3d(-1, -1, 0), OdGeVector3d(20, 0, 0), OdGeVector3d(0, 20, 0), nullptr, false,
                           false);
       },
       1},
  };
  // The shell cases rely on filled faces. The polyline around the box still selects nothing, as it
  // has no area.
  context.traits.data().fillType = kGiFillAlways;
  for (const Case& c : cases) EXPECT_EQ(select(c.draw), c.selected) << c.name;
}

TEST_F(SelectorTest, DepthLimitsBoundTheBox) {
  // The limits keep depths from -1 to 1, with z growing away from the front. A segment from z = -5
  // to 5 has both ends outside yet passes through.
  setBox(0, 0, 10, 10, true, -1, true, 1);
  struct Case {
    const char* name;
    Draw draw;
    int selected;
  } cases[] = {
      {"inside between the limits", polyline({{2, 2, 0}, {3, 3, 0}}), 1},
      {"behind the back limit", polyline({{2, 2, 5}, {3, 3, 5}}), 0},
      {"in front of the front limit", polyline({{2, 2, -5}, {3, 3, -5}}), 0},
      {"through both limits", polyline({{2, 2, -5}, {2, 2, 5}}), 1},
      // Seen edge on: the chord between the limits lies over the box.
      {"edge-on polygon through the box", polygon({{-5, 5, -5}, {15, 5, -5}, {15, 5, 5}, {-5, 5, 5}}), 1},
      {"edge-on polygon beside the box", polygon({{-5, 20, -5}, {15, 20, -5}, {15, 20, 5}, {-5, 20, 5}}), 0},
      {"level polygon behind the box", polygon(square(-5, 15, 5)), 0},
      {"level polygon around the box between the limits", polygon(square(-5, 15, 0.5)), 1},
  };
  // With a limit on, polygons are simplified first: filled ones reach the tests as triangles.
  context.traits.data().fillType = kGiFillAlways;
  for (const Case& c : cases) EXPECT_EQ(select(c.draw), c.selected) << c.name;
}

TEST_F(SelectorTest, PointBoxWithoutLimitsLetsEverythingThrough) {
  // A box without width and height and without limits switches the test off, so even a line at
  // (100, 100) is selected.
  setBox(3, 3, 3, 3);
  EXPECT_EQ(select(polyline({{100, 100, 0}, {200, 100, 0}})), 1);
  // A depth limit makes it test again.
  setBox(3, 3, 3, 3, true, 0);
  EXPECT_EQ(select(polyline({{100, 100, 0}, {200, 100, 0}})), 0);
}

TEST_F(SelectorTest, BoxCornersAreOrderedAndChecked) {
  OdArray<OdGeFlatPoint> corners;
  // The corners are given upper right first, so the ordering has work to do: the box must come
  // back as (2, 1) and (10, 8).
  corners.push_back(OdGeFlatPoint(10, 8));
  corners.push_back(OdGeFlatPoint(2, 1));
  detector->setBoxFromPoints(corners, false, 0, true, 4);
  OdArray<OdGeFlatPoint> got;
  // The outputs start with values opposite to the expected ones, so one that is not written fails
  // its check.
  bool frontOn = true, backOn = false;
  double front = 1, back = 0;
  detector->box(got, frontOn, front, backOn, back);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_DOUBLE_EQ(got[0].x, 2);
  EXPECT_DOUBLE_EQ(got[0].y, 1);
  EXPECT_DOUBLE_EQ(got[1].x, 10);
  EXPECT_DOUBLE_EQ(got[1].y, 8);
  EXPECT_FALSE(frontOn);
  EXPECT_TRUE(backOn);
  EXPECT_DOUBLE_EQ(back, 4);
  // Depth 0 lies before the back limit of 4, and the front limit is off, so the line counts as
  // inside.
  EXPECT_EQ(select(polyline({{5, 5, 0}, {6, 6, 0}})), 1);
  // One point does not make a box, so the call throws.
  corners.resize(1);
  EXPECT_THROW(detector->setBoxFromPoints(corners, false, 0, false, 0), OdError);
}

}  // namespace

}  // namespace gi_selector_test
