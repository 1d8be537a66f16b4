// Grips of raster images, heavy polylines and viewports: what each offers, and what dragging one
// does to the frame, the clip, the vertices or the viewport and its view.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/raster/OdDbRasterImage.h"
#include "entities/polylines/OdDbVertex.h"
#include "entities/wipeout/OdDbWipeout.h"
#include "layouts/OdDbViewport.h"
#include "tests/dynblocks/DynamicReferenceFixture.h"

namespace dynblocks_image_grip_test {

using Points = std::vector<OdGePoint3d>;

// The size check is fatal only inside this helper: it returns before an index could run past a
// shorter array, while the calling test goes on to its next statement. Order counts as well, since
// point i is compared with wanted[i]; the same points in another order fail.
void expectPoints(const OdGePoint3dArray& got, const Points& wanted, const char* what) {
  ASSERT_EQ(got.size(), wanted.size()) << what;
  for (std::size_t i = 0; i < wanted.size(); ++i)
    EXPECT_TRUE(got[static_cast<unsigned>(i)].isEqualTo(wanted[i], OdGeTolerance(1e-9, 1e-9)))
        << what << " " << i << ": (" << got[static_cast<unsigned>(i)].x << ", " << got[static_cast<unsigned>(i)].y
        << ")";
}

// The static_cast checks nothing, so it relies on queryInterface answering with the interface
// whose descriptor was asked for. kOdAdopt hands the returned pointer to the smart pointer, which
// then releases it.
OdSmartPtr<OdDbGripPointsPE> extensionOf(const OdDbEntity* entity) {
  return OdSmartPtr<OdDbGripPointsPE>(static_cast<OdDbGripPointsPE*>(entity->queryInterface(OdDbGripPointsPE::desc())),
                                      kOdAdopt);
}

// The tests ask for mode 1 for end snaps, 2 and 3 for the centre. The pick point, last point and
// view matrix are defaults, so a mode whose result depends on them needs another helper. A failed
// status is recorded without stopping, and whatever was collected is still returned.
OdGePoint3dArray snaps(const OdDbEntity* entity, int mode) {
  OdGePoint3dArray points;
  EXPECT_EQ(extensionOf(entity)->getOsnapPoints(entity, mode, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points),
            eOk);
  return points;
}

// A 4 by 2 picture at the origin (one pixel of the default size).
template <class T = OdDbRasterImage>
OdSmartPtr<T> image() {
  OdSmartPtr<T> picture = T::createObject();
  // The two vectors are the full edges of the picture, not unit directions, so the centre is half
  // of each: (2, 1, 0).
  picture->assignOrientation(OdGePoint3d(0, 0, 0), OdGeVector3d(4, 0, 0), OdGeVector3d(0, 2, 0));
  return picture;
}

class ImageAndPolylineGripPointsTest : public dyntest::DynamicReferenceFixture {};

TEST_F(ImageAndPolylineGripPointsTest, ImageCornersScaleAboutTheOppositeCornerKeepingTheAspect) {
  OdSmartPtr<OdDbRasterImage> picture = image();
  OdGePoint3dArray grips, stretch;
  ASSERT_EQ(picture->gripPointList(grips), eOk);
  expectPoints(grips, {{2, 1, 0}, {0, 0, 0}, {0, 2, 0}, {4, 2, 0}, {4, 0, 0}}, "grips");
  // Stretch points leave out the centre, so the same corner has a number one lower here than among
  // the grips: the far corner (4, 2, 0) is grip 3 but stretch point 2.
  ASSERT_EQ(picture->stretchPointList(stretch), eOk);
  expectPoints(stretch, {{0, 0, 0}, {0, 2, 0}, {4, 2, 0}, {4, 0, 0}}, "stretch points");
  expectPoints(snaps(picture.get(), 3), {{2, 1, 0}}, "centre snap");
  expectPoints(snaps(picture.get(), 1), {{0, 0, 0}, {0, 2, 0}, {4, 2, 0}, {4, 0, 0}}, "end snaps");

  struct Case {
    const char* what;
    int grip;
    OdGeVector3d drag;
    OdGePoint3d origin;
    OdGeVector3d u, v;
  };
  // Both edges take one factor, from whichever changes less in proportion. Dragging the far corner
  // by (-1, -0.5) takes 1/4 off the width and 1/4 off the height, giving 3 by 1.5. Dragging it by
  // (-1, 0) changes the height by nothing, so the picture stays 4 by 2. For the origin corner the
  // fixed point is (4, 2, 0): the origin moves to (1, 0.5) and the edges shrink to 3 and 1.5.
  const Case cases[] = {
      {"far corner inwards", 3, {-1, -0.5, 0}, {0, 0, 0}, {3, 0, 0}, {0, 1.5, 0}},
      {"far corner along u only: the smaller change is none", 3, {-1, 0, 0}, {0, 0, 0}, {4, 0, 0}, {0, 2, 0}},
      {"far corner outwards", 3, {2, 1, 0}, {0, 0, 0}, {6, 0, 0}, {0, 3, 0}},
      {"origin corner inwards", 1, {1, 0.5, 0}, {1, 0.5, 0}, {3, 0, 0}, {0, 1.5, 0}},
      {"centre moves the whole picture", 0, {1, 1, 0}, {1, 1, 0}, {4, 0, 0}, {0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case drags a new picture, so no drag builds on the result of an earlier one.
    OdSmartPtr<OdDbRasterImage> moved = image();
    ASSERT_EQ(moved->moveGripPoints(dyntest::indices({c.grip}), c.drag), eOk);
    OdGePoint3d origin;
    OdGeVector3d u, v;
    moved->fetchOrientation(origin, u, v);
    EXPECT_TRUE(origin.isEqualTo(c.origin)) << origin.x << "," << origin.y;
    EXPECT_TRUE(u.isEqualTo(c.u)) << u.x;
    EXPECT_TRUE(v.isEqualTo(c.v)) << v.y;
  }
}

TEST_F(ImageAndPolylineGripPointsTest, ClippedImagesOfferTheirClipPointsAndKeepThemClosed) {
  for (bool wipeout : {false, true}) {
    SCOPED_TRACE(wipeout ? "wipeout" : "image");
    OdSmartPtr<OdDbRasterImage> picture =
        wipeout ? OdSmartPtr<OdDbRasterImage>(image<OdDbWipeout>()) : image<OdDbRasterImage>();
    OdArray<OdGeFlatPoint> clip;
    // The triangle is given open, with three points. The boundary read back below has four because
    // the first is repeated at the end, while the grips stay at one plus the three distinct
    // points.
    for (const OdGeFlatPoint& p : {OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 0), OdGeFlatPoint(0.5, 1)}) clip.push_back(p);
    picture->assignClipBoundary(clip);
    picture->assignDisplayOption(OdDbRasterImage::kClip, true);
    OdGePoint3dArray grips;
    ASSERT_EQ(picture->gripPointList(grips), eOk);
    ASSERT_EQ(grips.size(), 4u);
    // Dragging the first clip point far left moves the closing point with it; an image clamps it
    // to its pixels, a wipeout does not.
    ASSERT_EQ(picture->moveGripPoints(dyntest::indices({1}), OdGeVector3d(-8, 0, 0)), eOk);
    const OdArray<OdGeFlatPoint> after = picture->clipBoundary();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_TRUE(after.first().isEqualTo(after.last()));
    // The picture is 4 units wide and one pixel across, so a drag of -8 is -2 in clip coordinates.
    // Starting from 0 the wipeout's point ends at -2, and the image's is held at 0.
    EXPECT_DOUBLE_EQ(after.first().x, wipeout ? -2.0 : 0.0);
    // A clip point past the boundary is refused.
    EXPECT_THROW(picture->moveGripPoints(dyntest::indices({9}), OdGeVector3d(1, 0, 0)), OdError);
  }
}

TEST_F(ImageAndPolylineGripPointsTest, HeavyPolylinesOfferTheVerticesTheUserPlaced) {
  // A 2D polyline has stretch points only; vertices that fitting made are not among them.
  OdDb2dPolylinePtr flat = OdDb2dPolyline::createObject();
  // The vertices with flags 1 and 8 are the ones that must be missing from the stretch points
  // below.
  const struct {
    OdGePoint3d at;
    OdUInt8 flags;
  } vertices[] = {{{0, 0, 0}, 0}, {{1, 1, 0}, 1}, {{2, 0, 0}, 0}, {{3, 1, 0}, 8}, {{4, 0, 0}, 0}};
  for (const auto& v : vertices) {
    OdSmartPtr<OdDb2dVertex> vertex = OdDb2dVertex::createObject();
    vertex->assignPosition(v.at);
    vertex->assignFlags(v.flags);
    flat->appendVertexEntity(vertex.get());
  }
  OdGePoint3dArray none, stretch;
  EXPECT_EQ(flat->gripPointList(none), eNotImplementedYet);
  ASSERT_EQ(flat->stretchPointList(stretch), eOk);
  expectPoints(stretch, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, "2D stretch points");
  // Index 1 counts the points offered, not the vertices stored: it means the vertex at (2, 0, 0),
  // third in the polyline. Counting stored vertices would move (1, 1, 0) instead.
  ASSERT_EQ(flat->moveStretchPoints(dyntest::indices({1}), OdGeVector3d(0, 3, 0)), eOk);
  OdGePoint3dArray moved;
  flat->stretchPointList(moved);
  expectPoints(moved, {{0, 0, 0}, {2, 3, 0}, {4, 0, 0}}, "2D after the stretch");

  // A spline-fit 3D polyline: its control points are the grips, the fit points its end snaps, and
  // a move fits it again.
  OdDb3dPolylinePtr spatial = OdDb3dPolyline::createObject();
  for (const OdGePoint3d& at :
       {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 2, 1), OdGePoint3d(4, 0, 0)}) {
    OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
    vertex->assignPosition(at);
    spatial->appendVertexEntity(vertex.get());
  }
  // The conversion follows the appends because these four vertices are the control points it fits
  // the curve to.
  spatial->convertToPolyType(2);
  OdGePoint3dArray grips;
  ASSERT_EQ(spatial->gripPointList(grips), eOk);
  expectPoints(grips, {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}}, "3D grips");
  const OdGePoint3dArray fitted = snaps(spatial.get(), 1);
  EXPECT_GT(fitted.size(), 4u);
  // Mode 2 finds nothing yet still has to return eOk, which the helper checks.
  EXPECT_TRUE(snaps(spatial.get(), 2).isEmpty());
  ASSERT_EQ(spatial->moveGripPoints(dyntest::indices({1}), OdGeVector3d(0, 2, 0)), eOk);
  OdGePoint3dArray after;
  spatial->gripPointList(after);
  expectPoints(after, {{0, 0, 0}, {1, 4, 0}, {3, 2, 1}, {4, 0, 0}}, "3D after the move");
  // Raising one control point from y = 2 to y = 4 must lift the curve's middle. The equal count
  // makes the two middle indices stand for matching places, so it is asserted before they are
  // compared.
  const OdGePoint3dArray refitted = snaps(spatial.get(), 1);
  ASSERT_EQ(refitted.size(), fitted.size());
  EXPECT_GT(refitted[refitted.size() / 2].y, fitted[fitted.size() / 2].y);
}

TEST_F(ImageAndPolylineGripPointsTest, ViewportCornersResizeItAndKeepTheModelInPlace) {
  struct Case {
    const char* what;
    OdArray<int> grips;
    OdGeVector3d drag;
    OdGePoint3d centre;
    double width, height;
  };
  // The edges start at x 8 and 12, y 9 and 11. Corners 1 and 2 share the right edge, which goes to
  // 13 and not 14; the bottom goes to 10 and the top to 12, so the size is 5 by 2 about (10.5,
  // 11). In the second case the left edge goes from 8 to 14, past 12, so the new edges are 12 and
  // 14 and the width stays positive at 2.
  const Case cases[] = {
      {"two right corners: each edge moves once", dyntest::indices({1, 2}), {1, 1, 0}, {10.5, 11, 0}, 5, 2},
      {"a corner dragged past the far edge swaps them", dyntest::indices({0}), {6, 0, 0}, {13, 10, 0}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbViewportPtr viewport = OdDbViewport::createObject();
    viewport->setCenterPointValue(OdGePoint3d(10, 10, 0));
    viewport->setWidthValue(4);
    viewport->setHeightValue(2);
    viewport->setViewHeightValue(20);
    viewport->setViewCenterValue(OdGeFlatPoint(100, 50));
    OdGePoint3dArray grips;
    ASSERT_EQ(viewport->gripPointList(grips), eOk);
    expectPoints(grips, {{8, 9, 0}, {12, 9, 0}, {12, 11, 0}, {8, 11, 0}}, "grips");
    ASSERT_EQ(viewport->moveGripPoints(c.grips, c.drag), eOk);
    EXPECT_TRUE(viewport->fetchCenterPoint().isEqualTo(c.centre));
    EXPECT_DOUBLE_EQ(viewport->fetchWidth(), c.width);
    EXPECT_DOUBLE_EQ(viewport->fetchHeight(), c.height);
    // Ten model units per sheet unit: the view pans with the centre and keeps its scale.
    EXPECT_DOUBLE_EQ(viewport->fetchViewHeight(), 10 * c.height);
    // In the first case the centre moves by (0.5, 1), so the view centre goes from (100, 50) to
    // (105, 60); in the second it moves by 3 along x, giving (130, 50).
    EXPECT_DOUBLE_EQ(viewport->fetchViewCenter().x, 100 + 10 * (c.centre.x - 10));
    EXPECT_DOUBLE_EQ(viewport->fetchViewCenter().y, 50 + 10 * (c.centre.y - 10));
  }
  // Corner numbers are 0 to 3; NaN is refused; both leave the viewport as it was.
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  viewport->setWidthValue(4);
  viewport->setHeightValue(2);
  // The two refusals differ in kind: a bad corner number throws, while a bad offset comes back as
  // a status that the caller has to check.
  EXPECT_THROW(viewport->moveGripPoints(dyntest::indices({4}), OdGeVector3d(1, 0, 0)), OdError);
  EXPECT_EQ(
      viewport->moveGripPoints(dyntest::indices({0}), OdGeVector3d(std::numeric_limits<double>::quiet_NaN(), 0, 0)),
      eInvalidInput);
  EXPECT_DOUBLE_EQ(viewport->fetchWidth(), 4);
}

}  // namespace dynblocks_image_grip_test
