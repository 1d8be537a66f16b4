// What a hatch does as an entity: transformation, explode, associativity with its boundary objects,
// audit, the stroke cap, and hatches rebuilt from the extended data of old files' block references.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/entity/OdDbEvalWatcherPE.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/xdata/OdResBuf.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/frames/OdDbOle2Frame.h"
#include "entities/planar/OdDbFace.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/raster/OdDbRasterImage.h"
#include "entities/planar/OdDbTrace.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "hatch/OdDbHatchImpl.h"
#include "hatch/OdHatchXDataFiler.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "tests/support/TestText.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/entities/OdDbText.h"
#include "text/mtext/OdDbMText.h"
#include "tests/hatch/HatchTestSupport.h"

namespace entities_hatch_behaviour_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

class HatchBehaviourTest : public HatchFixture {
 protected:
  // The default side of 20 is the base of the sums below: one loop with an area of 400 and its far
  // corner at (20, 20). Tests that check either number rely on it, so a new default must be
  // carried through to them.
  OdDbHatchPtr patternSquare(double size = 20) {
    OdDbHatchPtr h = newHatch(OD_T("ANSI31"));
    addSquare(h.get(), 0, 0, size, OdDbHatch::kExternal);
    return h;
  }
};

// Each case reads stroke 0 before and after the transform and compares the two in world
// coordinates. It also checks the pattern's scale and angle and the area, so strokes, definition
// and loops have to agree on the same matrix.
TEST_F(HatchBehaviourTest, TransformationKeepsStrokesInStep) {
  struct Case {
    const char* what;
    OdGeMatrix3d xform;
    double scale;  // expected pattern scale
    double angle;  // expected pattern angle
    bool sameCount;  // the stroke count is kept
  } cases[] = {
      {"move", OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5, 7, 0)), 1.0, 0.0, true},
      {"rotate a quarter turn", OdGeMatrix3d::makeRotationMatrix(kPi / 2, OdGeVector3d(0, 0, 1)), 1.0, kPi / 2, true},
      {"scale by 2", OdGeMatrix3d::makeUniformScaling(2.0), 2.0, 0.0, true},
      {"mirror in the y axis", OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-1, 1, 1)), 1.0, kPi, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbHatchPtr h = patternSquare();
    // The strokes are asked for before the transform, so that there are some to carry along.
    // Without this the hatch could reach applyTransform with nothing evaluated, and the check on
    // m_evaluated would say nothing about moved strokes.
    const int before = h->strokeCount();
    OdGeFlatPoint s0, e0;
    h->fetchStroke(0, s0, e0);
    ASSERT_EQ(h->applyTransform(c.xform), eOk);
    // The flag is read straight after the transform, ahead of the next call for strokes. It
    // therefore shows the state that applyTransform itself left behind, not one that a later
    // question to the hatch might have brought about.
    OdDbHatchImpl* impl = OdDbHatchImpl::getImpl(h.get());
    EXPECT_TRUE(impl->m_evaluated) << "the strokes moved with the hatch";
    EXPECT_EQ(h->strokeCount(), before);
    EXPECT_NEAR(h->patternScaleValue(), c.scale, 1e-9);
    // Angles are compared modulo a whole turn. The added 4 pi keeps the dividend positive, since
    // fmod takes the sign of its first argument. In the mirror case an answer of -pi would count
    // as pi: -pi - pi + 4 pi is 2 pi, which leaves 0.
    EXPECT_NEAR(std::fmod(h->patternAngleValue() - c.angle + 4 * kPi, 2 * kPi), 0.0, 1e-9);
    // Stroke 0 is where the matrix puts it (in the plane of the new normal).
    OdGeFlatPoint s1, e1;
    h->fetchStroke(0, s1, e1);
    // Strokes are two-dimensional points in the hatch's own plane. The right-hand factor acts
    // first: it lifts a point by the elevation along the local z, then the frame of the normal
    // turns it into the world. Comparing there keeps the check valid whichever normal the hatch
    // has after the transform.
    const OdGeMatrix3d toWorld = OdGeMatrix3d::normalFrameToWorld(h->normalVector()) *
                                 OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0, 0, h->elevationValue()));
    const OdGePoint3d moved = OdGeMatrix3d::transformPoint(c.xform, OdGePoint3d(s0.x, s0.y, 0));
    const OdGePoint3d now = OdGeMatrix3d::transformPoint(toWorld, OdGePoint3d(s1.x, s1.y, 0));
    EXPECT_NEAR(moved.distanceTo(now), 0.0, 1e-9);
    double area = 0;
    ASSERT_EQ(h->computeArea(area), eOk);
    // An area grows with the square of the scale: the square of 20 has 400, and scaled by 2 it has
    // 400 * 2 * 2 = 1600. Moving, turning and mirroring leave it at 400.
    EXPECT_NEAR(area, 400.0 * c.scale * c.scale, 1e-6);
  }
  // A non-uniform scale is refused by the hatch and accepted by a transformed copy.
  OdDbHatchPtr h = patternSquare();
  const OdGeMatrix3d squash = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1));
  EXPECT_EQ(h->applyTransform(squash), eCannotTransformByNonUniformScalingMatrix);
  OdDbEntityPtr copy;
  ASSERT_EQ(h->transformedCopyDefault(squash, copy), eOk);
  // The copy's loops are stretched in x alone, so its area is 400 * 2 * 1 = 800.
  double area = 0;
  ASSERT_EQ(OdDbHatchPtr::cast(copy)->computeArea(area), eOk);
  EXPECT_NEAR(area, 800.0, 1e-6);
}

TEST_F(HatchBehaviourTest, TiltingThePlaneMovesNormalAndElevation) {
  OdDbHatchPtr h = patternSquare();
  // The quarter turn about x acts first and the lift by 3 second. The turn takes the z axis to (0,
  // -1, 0), the normal expected below, and the corner (20, 20, 0) to (20, 0, 20); the lift then
  // puts that corner at (20, 0, 23). Swapping the factors would shift the square along the new
  // normal instead.
  const OdGeMatrix3d tilt = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0, 0, 3)) *
                            OdGeMatrix3d::makeRotationMatrix(kPi / 2, OdGeVector3d(1, 0, 0));
  ASSERT_EQ(h->applyTransform(tilt), eOk);
  EXPECT_NEAR((h->normalVector() - OdGeVector3d(0, -1, 0)).length(), 0.0, 1e-9);
  // The square's corners are where the matrix puts them.
  OdGeFlatPointArray v;
  OdGeDoubleArray b;
  h->fetchLoopPolyline(0, v, b);
  const OdGeMatrix3d toWorld = OdGeMatrix3d::normalFrameToWorld(h->normalVector()) *
                               OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0, 0, h->elevationValue()));
  // Vertex 2 is the corner that started at (20, 20). Lying off both axes, it shows an error in
  // either direction of the plane, which the corner at the origin would not.
  const OdGePoint3d corner = OdGeMatrix3d::transformPoint(toWorld, OdGePoint3d(v[2].x, v[2].y, 0));
  EXPECT_NEAR(corner.distanceTo(OdGeMatrix3d::transformPoint(tilt, OdGePoint3d(20, 20, 0))), 0.0, 1e-9);
}

// The area a sector or chord arc closes, as its explode fills it: one outermost loop of the arc
// and its straight edges, solid, in the plane of the arc.
TEST_F(HatchBehaviourTest, TheAreaOfASectorOrChordIsFilledSolid) {
  // The fill is reached through a table of hooks, as a plain function pointer. The assertion after
  // it has to end the test on a null, because the loop below calls the pointer without asking
  // again.
  const auto fill = odDbEntityHooks().arcAreaFill;
  ASSERT_NE(fill, nullptr);
  // With radius 2 a sector has half of r squared times the sweep, so a quarter turn gives 2 * pi /
  // 2 = pi. A chord takes off the triangle, 2 * (sweep - sin sweep): 2 pi for a half turn, 2 * (pi
  // / 2 - 1) for a quarter. A sector has the arc and two radii as edges and a chord the arc and
  // one line; a whole turn closes on itself and needs the arc alone.
  struct Case {
    const char* what;
    double sweep;
    bool sector;
    int edges;
    double area;  // of radius 2
  } cases[] = {
      {"sector of a quarter turn", kPi / 2, true, 3, kPi},
      {"chord of a half turn", kPi, false, 2, 2 * kPi},
      {"chord of a quarter turn, clockwise", -kPi / 2, false, 2, 2 * (kPi / 2 - 1)},
      {"sector of a whole turn", 2 * kPi, true, 1, 4 * kPi},
  };
  const OdGePoint3d center(1, 1, 5);
  const OdGeVector3d normal(0, 0, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto at = [&](double angle) { return center + OdGeVector3d(std::cos(angle), std::sin(angle), 0) * 2.0; };
    // The arc is handed over as start, middle and end point. The middle one settles which way
    // round it runs: for the clockwise quarter it lies at -45 degrees, and for the whole turn,
    // where start and end coincide, it is the point opposite them.
    OdDbEntityPtr made = fill(normal, center, at(0), at(c.sweep / 2), at(c.sweep), c.sector);
    OdDbHatchPtr h = OdDbHatchPtr::cast(made);
    ASSERT_FALSE(h.isNull());
    EXPECT_TRUE(h->solidFillFlag());
    EXPECT_TRUE(h->patternNameText() == OdString(OD_T("SOLID")));
    EXPECT_TRUE(h->normalVector().isEqualTo(normal));
    EXPECT_NEAR(h->elevationValue(), 5.0, 1e-12);
    ASSERT_EQ(h->loopCount(), 1);
    EXPECT_EQ(h->loopFlagsAt(0), OdInt32(OdDbHatch::kOutermost));
    OdDbHatchEdgeArray edges;
    h->fetchLoopEdges(0, edges);
    EXPECT_EQ(static_cast<int>(edges.length()), c.edges);
    double area = 0.0;
    ASSERT_EQ(h->computeArea(area), eOk);
    // The size of the area is compared without its sign, so the direction in which the loop runs,
    // clockwise in one case, does not matter here.
    EXPECT_NEAR(std::fabs(area), c.area, 1e-6);
  }
}

TEST_F(HatchBehaviourTest, ExplodeGivesLinesOrSolids) {
  struct Case {
    const char* what;
    bool solid;
  } cases[] = {{"pattern strokes become lines", false}, {"a solid fill becomes solids", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // newHatch without a pattern name gives a solid fill. It comes without a loop, so the square
    // is added on the next line, while patternSquare brings its own.
    OdDbHatchPtr h = c.solid ? newHatch() : patternSquare();
    if (c.solid) addSquare(h.get(), 0, 0, 20, OdDbHatch::kExternal);
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(h->explodeToList(pieces), eOk);
    ASSERT_FALSE(pieces.isEmpty());
    double solidArea = 0;
    for (const OdRxObjectPtr& piece : pieces) {
      if (c.solid) {
        OdDbSolidPtr s = OdDbSolidPtr::cast(piece);
        ASSERT_FALSE(s.isNull());
        OdGePoint3d p[4];
        for (int k = 0; k < 4; ++k) p[k] = s->pointAt(static_cast<OdUInt16>(k));
        // Corners 0, 1, 3, 2 go round the outline.
        const OdGeVector3d d1 = p[1] - p[0], d2 = p[3] - p[0], d3 = p[2] - p[0];
        // The piece is split from corner 0 into the triangles 0, 1, 3 and 0, 3, 2, each half the
        // length of a cross product. A three-sided piece that repeats its last corner adds nothing
        // for the second triangle, since d2 and d3 are then equal. The sum reaches 400 when the
        // pieces cover the square without gap or overlap.
        solidArea += 0.5 * (d1.crossProduct(d2).length() + d2.crossProduct(d3).length());
      } else {
        OdDbLinePtr line = OdDbLinePtr::cast(piece);
        ASSERT_FALSE(line.isNull());
        EXPECT_NEAR(line->fetchStartPoint().z, 0.0, 1e-12);
      }
    }
    if (c.solid) {
      EXPECT_NEAR(solidArea, 400.0, 1e-6);
    }
    if (!c.solid) {
      // Each stroke gives one line, so a lost stroke or one cut in two would show up in the count.
      EXPECT_EQ(static_cast<int>(pieces.length()), h->strokeCount());
    }
  }
}

TEST_F(HatchBehaviourTest, StrokeMarkersAnswerPathsAndLines) {
  OdDbHatchPtr h = patternSquare();
  const int n = h->strokeCount();
  ASSERT_GT(n, 0);
  OdArray<OdInt32> paths;
  // Markers count from 1 and strokes from 0, so the valid markers are 1 to n, and both ends are
  // tried along with their neighbours 0 and n + 1. Type 2 is the type that strokes answer to; type
  // 1 is refused for its type even though marker 1 exists.
  struct Case {
    OdInt32 type, marker;
    OdResult result;
  } cases[] = {{2, 1, eOk}, {2, n, eOk}, {2, 0, eInvalidIndex}, {2, n + 1, eInvalidIndex}, {1, 1, eWrongSubentityType}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " marker " << c.marker);
    EXPECT_EQ(h->strokePathsAtMarker(c.type, c.marker, paths), c.result);
  }
  // Marker 1 stands for stroke 0, so the line made for it has to start where fetchStroke(0) does.
  OdDbLinePtr line = OdDbLinePtr::cast(h->strokeEntityAt(2, 1));
  ASSERT_FALSE(line.isNull());
  OdGeFlatPoint s, e;
  h->fetchStroke(0, s, e);
  EXPECT_NEAR(line->fetchStartPoint().distanceTo(OdGePoint3d(s.x, s.y, 0)), 0.0, 1e-9);
  OdDbHatchPtr solid = newHatch();
  addSquare(solid.get(), 0, 0, 1, OdDbHatch::kExternal);
  // A solid fill has no strokes to mark. It answers that the input is invalid, which a caller can
  // tell from the eInvalidIndex of a marker out of range on a pattern.
  EXPECT_EQ(solid->strokePathsAtMarker(2, 1, paths), eInvalidInput);
}

TEST_F(HatchBehaviourTest, StrokeCapStopsDenseHatches) {
  OdDbHostAppServices& host = hostServicesFor(m_db.get());
  // The limit belongs to the host services and not to the hatch, so it outlives this test. The old
  // value is kept here and put back as soon as the strokes have been counted, before the fatal
  // assertion further down could end the test early.
  const OdInt32 kept = host.getMAXHATCHDENSITY();
  host.setMAXHATCHDENSITY(50);
  OdDbHatchPtr h = newHatch(OD_T("ANSI31"));
  h->assignPatternScale(0.01);
  addSquare(h.get(), 0, 0, 100, OdDbHatch::kExternal);
  // The count has to be taken while the limit is still 50. With the old limit back in place, the
  // same hatch could be evaluated with its strokes.
  const int count = h->strokeCount();
  host.setMAXHATCHDENSITY(kept);
  // No strokes are kept; the hatch is filled instead and says why.
  EXPECT_EQ(count, 0);
  const OdDbHatchImpl* impl = OdDbHatchImpl::getImpl(h.get());
  EXPECT_TRUE(impl->m_tooDense);
  EXPECT_EQ(impl->m_lastEvaluation, eHatchIsTooDenseIgnoring);
  ASSERT_NE(impl->m_fillCache, nullptr);
  EXPECT_FALSE(impl->m_fillCache->faces.isEmpty());
}

TEST_F(HatchBehaviourTest, LoopsFromObjectsKeepTheirSourcesAssociated) {
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
  OdDbPolylinePtr outline = OdDbPolyline::createObject();
  const OdGeFlatPointArray corners = square(0, 0, 10);
  for (OdUInt32 i = 0; i < corners.length(); ++i) outline->insertVertexAt(i, corners[i]);
  outline->assignClosed(true);
  const OdDbObjectId outlineId = space->addEntity(outline.get());
  // Letting go of the pointer closes the polyline, so that the hatch can open it by its id. The id
  // was kept on the line above, as the pointer is no longer there to ask.
  outline = nullptr;
  OdDbHatchPtr h = newHatch();
  h->assignAssociative(true);
  OdArray<OdDbObjectId> ids;
  ids.append(outlineId);
  h->addLoopFromObjects(OdDbHatch::kExternal, ids);
  // The id is taken while the hatch is still open. After the release it is the one way back to the
  // hatch, and it is also what the search among the outline's reactors looks for.
  const OdDbObjectId hatchId = h->ownId();
  h = nullptr;  // closing attaches the hatch to its source
  OdDbObjectPtr source = outlineId.fetchObject();
  bool found = false;
  for (const OdDbObjectId& r : source->persistentReactorIds()) found = found || r == hatchId;
  EXPECT_TRUE(found);
  h = OdDbHatchPtr::cast(hatchId.fetchObject());
  double area = 0;
  ASSERT_EQ(h->computeArea(area), eOk);
  EXPECT_NEAR(area, 100.0, 1e-9);
  OdArray<OdDbObjectId> kept;
  // The link is checked from both ends: the outline lists the hatch among its persistent reactors,
  // and the loop lists the outline as its single source.
  h->fetchLoopSourceIds(0, kept);
  ASSERT_EQ(kept.length(), 1u);
  EXPECT_EQ(kept[0], outlineId);
}

// A loop from a text, an MText or a spline: the text's box, a third (an MText's a quarter) of its
// height wider on every side, so that a hatch round it leaves the text clear; the spline's own curve.
TEST_F(HatchBehaviourTest, LoopsFromTextsAndSplinesFollowTheirShapes) {
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
  // Makes a hatch of a large square, from -100 to 200 both ways, with the object's loop inside it,
  // and widens box by the ends of that loop's edges. The ends are enough because the edges
  // expected here are straight. It returns the number of edges, -1 if the loop was not added or no
  // area could be computed, and -2 if the loop takes nothing off the 90000 of the square.
  auto boxOf = [&](OdDbObjectId id, OdGeFlatExtents& box) {
    OdDbHatchPtr h = newHatch();
    addSquare(h.get(), -100, -100, 300);
    OdArray<OdDbObjectId> ids;
    ids.append(id);
    h->addLoopFromObjects(OdDbHatch::kOutermost, ids);
    if (h->loopCount() != 2) return -1;
    OdDbHatchEdgeArray edges;
    h->fetchLoopEdges(1, edges);
    for (const OdGeCurve2d* edge : edges) {
      OdGeParamInterval interval;
      edge->getInterval(interval);
      for (double t : {interval.lowerLimit(), interval.upperLimit()}) box.includePoint(edge->evalPoint(t));
    }
    const int count = int(edges.length());
    double area = 0;
    if (h->computeArea(area) != eOk) return -1;
    return area < 300.0 * 300.0 - 1e-6 ? count : -2;
  };

  OdDbTextPtr text = OdDbText::createObject();
  text->setPlainString(OdString("HATCH"));
  text->setCharHeight(6.0);
  text->setBasePoint(OdGePoint3d(20, 30, 0));
  OdDbObjectId textId = space->addEntity(text.get());
  OdArray<OdGePoint3d> points;
  // The corners are read while the text is open, to be compared with the loop afterwards. As used
  // below, points[2] is the lower left corner and points[1] the upper right one. A third of the
  // height 6 is 2, the margin expected on each side.
  text->boundingPoints(points);
  ASSERT_EQ(points.length(), 4u);
  text = nullptr;
  OdGeFlatExtents box;
  EXPECT_EQ(boxOf(textId, box), 4);
  EXPECT_NEAR(box.minPoint().x, points[2].x - 2.0, 1e-9);
  EXPECT_NEAR(box.minPoint().y, points[2].y - 2.0, 1e-9);
  EXPECT_NEAR(box.maxPoint().x, points[1].x + 2.0, 1e-9);
  EXPECT_NEAR(box.maxPoint().y, points[1].y + 2.0, 1e-9);

  OdDbMTextPtr note = OdDbMText::createObject();
  note->setRawContents(OdString("NOTE"));
  note->setCharHeight(4.0);
  note->setInsertionPoint(OdGePoint3d(60, 80, 0));
  const OdDbObjectId noteId = space->addEntity(note.get());
  // The size is measured before the note is closed. A quarter of the height 4 is a margin of 1, so
  // the loop should run from 59 to 61 + w across and be h + 2 high.
  const double w = note->measuredWidth(), h = note->measuredHeight();
  ASSERT_GT(w, 0.0);
  note = nullptr;
  // boxOf only widens the box it is given, so a fresh one is needed for each object; otherwise the
  // extents of the text would still be in it.
  box = OdGeFlatExtents();
  EXPECT_EQ(boxOf(noteId, box), 4);
  // Attached at its top left: the block hangs below the insertion point.
  EXPECT_NEAR(box.minPoint().x, 60.0 - 1.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().x, 60.0 + w + 1.0, 1e-6);
  EXPECT_NEAR(box.maxPoint().y - box.minPoint().y, h + 2.0, 1e-6);

  // A face, an image and an OLE frame bound by their four sides.
  OdDbFacePtr face = OdDbFace::createObject();
  const OdGePoint3d faceCorners[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(30, 0, 0), OdGePoint3d(30, 10, 0),
                                      OdGePoint3d(0, 10, 0)};
  for (OdUInt16 i = 0; i < 4; ++i) face->assignVertexAt(i, faceCorners[i]);
  const OdDbObjectId faceId = space->addEntity(face.get());
  face = nullptr;
  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  ASSERT_TRUE(image->assignOrientation(OdGePoint3d(50, 0, 0), OdGeVector3d(20, 0, 0), OdGeVector3d(0, 15, 0)));
  const OdDbObjectId imageId = space->addEntity(image.get());
  image = nullptr;
  OdDbOle2FramePtr ole = OdDbOle2Frame::createObject();
  // The frame's corners are listed row by row, the upper two and then the lower two, each from
  // left to right. This is not the order round the outline, so a loop joining them as they come
  // would cross itself. The box expected below runs from (0, 40) to (25, 60).
  ole->assignFrameCorners(
      {OdGePoint3d(0, 60, 0), OdGePoint3d(25, 60, 0), OdGePoint3d(0, 40, 0), OdGePoint3d(25, 40, 0)});
  const OdDbObjectId oleId = space->addEntity(ole.get());
  ole = nullptr;
  // These three have no margin, unlike the texts: the loop has to match the object's own sides.
  // The image starts at (50, 0) with sides of 20 and 15, so its far corner is (70, 15).
  for (const auto& [id, low, high] : {std::tuple{faceId, OdGePoint3d(0, 0, 0), OdGePoint3d(30, 10, 0)},
                                      std::tuple{imageId, OdGePoint3d(50, 0, 0), OdGePoint3d(70, 15, 0)},
                                      std::tuple{oleId, OdGePoint3d(0, 40, 0), OdGePoint3d(25, 60, 0)}}) {
    box = OdGeFlatExtents();
    EXPECT_EQ(boxOf(id, box), 4);
    EXPECT_NEAR(box.minPoint().x, low.x, 1e-9);
    EXPECT_NEAR(box.minPoint().y, low.y, 1e-9);
    EXPECT_NEAR(box.maxPoint().x, high.x, 1e-9);
    EXPECT_NEAR(box.maxPoint().y, high.y, 1e-9);
  }

  OdDbSplinePtr spline = OdDbSpline::createObject();
  OdGePoint3dArray fit;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(40, 20, 0), OdGePoint3d(80, 0, 0)}) fit.append(p);
  spline->assignFitData(fit, 3, 0.0, OdGeVector3d(), OdGeVector3d());
  const OdDbObjectId splineId = space->addEntity(spline.get());
  spline = nullptr;
  OdDbLinePtr chord = OdDbLine::createObject();
  // The line runs back from the spline's last fit point to its first and so closes the loop. The
  // spline alone is open.
  chord->assignStartPoint(OdGePoint3d(80, 0, 0));
  chord->assignEndPoint(OdGePoint3d(0, 0, 0));
  const OdDbObjectId chordId = space->addEntity(chord.get());
  chord = nullptr;
  OdDbHatchPtr cap = newHatch();
  OdArray<OdDbObjectId> ids;
  ids.append(splineId);
  ids.append(chordId);
  cap->addLoopFromObjects(OdDbHatch::kExternal, ids);
  ASSERT_EQ(cap->loopCount(), 1);
  OdDbHatchEdgeArray edges;
  cap->fetchLoopEdges(0, edges);
  ASSERT_EQ(edges.length(), 2u);
  // Either edge may come first in the loop, so both places are tried. What matters is that the
  // spline stays a curve and is not broken into straight pieces, which would also change the
  // number of edges.
  EXPECT_TRUE(edges[0]->entityKind() == OdGe::kNurbCurve2d || edges[1]->entityKind() == OdGe::kNurbCurve2d);
  // The cap under the curve through (40, 20): more than the triangle of its three fit points.
  double area = 0;
  // The triangle has 80 * 20 / 2 = 800 and the rectangle round it 80 * 20 = 1600. A curve reduced
  // to straight lines between its fit points would give exactly 800 and fail the lower bound.
  ASSERT_EQ(cap->computeArea(area), eOk);
  EXPECT_GT(area, 800.0);
  EXPECT_LT(area, 1600.0);
}

// The watcher of the hatch's class hears of an associative hatch closed changed, not of one closed
// new (its sources are attached then), unchanged, or that follows nothing.
TEST_F(HatchBehaviourTest, TheClassWatcherHearsOfAnAssociativeHatchClosedChanged) {
  // Counts closed objects that really are hatches, so a notice for an object of another class
  // would not be mistaken for one. It lives on the stack of this test, and its lifetime is not
  // governed by references.
  struct Watcher : OdStaticRxObject<OdDbEvalWatcherPE> {
    int closed = 0;
    void watchedObjectClosed(OdDbObject* object) override { closed += OdDbHatchPtr::cast(object).isNull() ? 0 : 1; }
  } watcher;
  // The extension is set on the class itself and so holds for hatches outside this test too. It
  // has to be removed at the end, before watcher goes out of scope, or the class would keep
  // pointing at an object that is gone. The checks inside the loop are non-fatal, so a failed one
  // does not skip the removal.
  OdDbHatch::desc()->addExtension(OdDbEvalWatcherPE::desc(), &watcher);
  const struct {
    const char* name;
    bool associative;
    int heard;
  } cases[] = {{"an associative hatch", true, 1}, {"a hatch that follows nothing", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    watcher.closed = 0;
    OdDbHatchPtr h = newHatch();
    // The flag alone sets the two cases apart. The square is added as plain points, so neither
    // hatch has source objects, and the first is heard of all the same.
    h->assignAssociative(c.associative);
    addSquare(h.get(), 0, 0, 10, OdDbHatch::kExternal);
    const OdDbObjectId id = h->ownId();
    h = nullptr;
    EXPECT_EQ(watcher.closed, 0);
    // The pointer returned is dropped at the end of the statement, so this opens the hatch for
    // reading and closes it again unchanged.
    id.fetchObject(OdDb::kForRead);
    EXPECT_EQ(watcher.closed, 0);
    h = OdDbHatchPtr::cast(id.fetchObject(OdDb::kForWrite));
    // Being opened for writing is not what this case is about: the new elevation makes a real
    // change before the close, and one notice is expected if the hatch is associative.
    h->assignElevation(5.0);
    h = nullptr;
    EXPECT_EQ(watcher.closed, c.heard);
  }
  OdDbHatch::desc()->removeExtension(OdDbEvalWatcherPE::desc());
}

// An ellipse bounds a loop of one elliptical edge, seen from either side of the hatch's plane.
TEST_F(HatchBehaviourTest, LoopsFromEllipsesFollowThem) {
  const double pi = 3.14159265358979323846;
  for (const OdGeVector3d& normal : {OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, -1)}) {
    SCOPED_TRACE(normal.z);
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
    // The major axis is 3 and the ratio 0.5, so the minor one is 1.5 and the area 3 * 1.5 * pi,
    // about 14.14. With the normal turned to -z the same outline is run through the other way when
    // seen from above, and the area must still come out positive.
    ellipse->setFromCenterAxesRatio(OdGePoint3d(1, 1, 0), normal, OdGeVector3d(3, 0, 0), 0.5, 0, 2 * pi);
    OdArray<OdDbObjectId> ids;
    ids.append(space->addEntity(ellipse.get()));
    OdDbHatchPtr h = newHatch();
    h->addLoopFromObjects(OdDbHatch::kExternal, ids);
    OdDbHatchEdgeArray edges;
    h->fetchLoopEdges(0, edges);
    ASSERT_EQ(edges.length(), 1u);
    ASSERT_EQ(edges[0]->entityKind(), OdGe::kEllipArc2d);
    double area = 0;
    ASSERT_EQ(h->computeArea(area), eOk);
    EXPECT_NEAR(area, pi * 3 * 1.5, 1e-4);
  }
}

TEST_F(HatchBehaviourTest, AuditReportsAndRepairs) {
  struct Case {
    const char* what;
    // A function rather than a finished hatch, because each case runs twice, reporting and then
    // fixing. The second run needs the damage back, and a fixed or erased hatch could not be used
    // again.
    std::function<OdDbHatchPtr(HatchBehaviourTest&)> build;
    int errors;
    bool erasedWhenFixed;
  } cases[] = {
      {"a sound hatch",
       [](HatchBehaviourTest& t) {
         OdDbHatchPtr h = t.newHatch();
         // The flag is switched off so that the last case's error, associative without sources,
         // does not count here as well. The cases with no loops and with a repeated vertex do the
         // same, to be left with the one error each is about.
         h->assignAssociative(false);
         addSquare(h.get(), 0, 0, 5, OdDbHatch::kExternal);
         return h;
       },
       0, false},
      {"no loops",
       [](HatchBehaviourTest& t) {
         OdDbHatchPtr h = t.newHatch();
         h->assignAssociative(false);
         return h;
       },
       1, true},
      {"a repeated vertex",
       [](HatchBehaviourTest& t) {
         OdDbHatchPtr h = t.newHatch();
         h->assignAssociative(false);
         OdGeFlatPointArray v = square(0, 0, 5);
         // The first corner is put in twice, giving five vertices. Fixing should drop the double
         // and leave the four that are checked below.
         v.insertAt(1, v[0]);
         h->addPolylineLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, v, OdGeDoubleArray());
         return h;
       },
       1, false},
      {"associative without sources",
       [](HatchBehaviourTest& t) {
         OdDbHatchPtr h = t.newHatch();
         addSquare(h.get(), 0, 0, 5, OdDbHatch::kExternal);
         h->assignAssociative(true);
         return h;
       },
       1, false},
  };
  for (const Case& c : cases) {
    for (bool fix : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.what << (fix ? " fixed" : " reported"));
      OdDbHatchPtr h = c.build(*this);
      OdDbAuditInfo audit(fix);
      h->auditObject(&audit);
      EXPECT_EQ(audit.foundErrorTotal(), c.errors);
      EXPECT_EQ(audit.fixedErrorTotal(), fix ? c.errors : 0);
      // An erased new object with no undo to bring it back leaves the database at once.
      const bool gone = h->ownId().isNull() || h->isErasedChecked();
      EXPECT_EQ(gone, fix && c.erasedWhenFixed);
      if (fix && std::string(c.what) == "a repeated vertex") {
        OdGeFlatPointArray v;
        OdGeDoubleArray b;
        h->fetchLoopPolyline(0, v, b);
        EXPECT_EQ(v.length(), 4u);
      }
      if (fix && std::string(c.what) == "associative without sources") {
        EXPECT_FALSE(h->associativeFlag());
      }
    }
  }
}

// The extended data that old files keep on a block reference standing for a hatch.
OdResBufPtr roundTripData(bool pattern, OdInt32 loops, const OdChar* name, bool truncate = false) {
  OdResBufPtr head = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
  OdResBufPtr tail = head;
  // Hangs an item behind the last one and makes it the new last one. head stays at the start
  // throughout, as the caller needs the chain from there.
  auto add = [&](const OdResBufPtr& item) { tail = tail->linkNext(item.get()); };
  if (pattern) {
    add(OdResBuf::newWithString(1000, OdString(OD_T("HATCH"))));
    add(OdResBuf::newWithString(1002, OdString(OD_T("{"))));
    add(OdResBuf::newWithInt16(1070, 19));
    add(OdResBuf::newWithString(1000, OdString(name)));
    // Here the scale 2.0 comes before the angle 0.5; behind the loops the same two values stand
    // the other way round, angle first. The order carries the meaning, since both are items of
    // type 1040.
    add(OdResBuf::newWithDouble(1040, 2.0));
    add(OdResBuf::newWithDouble(1040, 0.5));
  } else {
    add(OdResBuf::newWithString(1002, OdString(OD_T("{"))));
  }
  add(OdResBuf::newWithString(1000, OdString(OD_T("R14_HATCH_DATA"))));
  add(OdResBuf::newWithString(1000, OdString(OD_T("2F"))));
  add(OdResBuf::newWithPoint3d(1011, OdGePoint3d(1, 0, 0)));
  add(OdResBuf::newWithPoint3d(1011, OdGePoint3d(0, 1, 0)));
  add(OdResBuf::newWithPoint3d(1011, OdGePoint3d(0, 0, 1)));
  add(OdResBuf::newWithDouble(1040, 0.0));
  add(OdResBuf::newWithPoint3d(1010, OdGePoint3d(0, 0, 1)));
  add(OdResBuf::newWithString(1000, OdString(name)));
  add(OdResBuf::newWithInt16(1070, pattern ? 0 : 1));
  add(OdResBuf::newWithInt16(1070, 1));
  add(OdResBuf::newWithInt32(1071, loops));
  if (truncate) return head;
  // Each loop has its flags, two short integers, the number of vertices and then the coordinates
  // as single reals, x before y: (0, 0), (10, 0), (10, 10), (0, 10). That is a square of area 100,
  // the figure the rebuilt hatch is checked against. The type of each item matters as much as its
  // place.
  for (OdInt32 l = 0; l < loops; ++l) {
    add(OdResBuf::newWithInt32(1071, OdDbHatch::kExternal | OdDbHatch::kPolyline));
    add(OdResBuf::newWithInt16(1070, 0));
    add(OdResBuf::newWithInt16(1070, 1));
    add(OdResBuf::newWithInt32(1071, 4));
    for (double xy : {0.0, 0.0, 10.0, 0.0, 10.0, 10.0, 0.0, 10.0}) add(OdResBuf::newWithDouble(1040, xy));
    add(OdResBuf::newWithInt32(1071, 0));
  }
  add(OdResBuf::newWithInt16(1070, 0));
  add(OdResBuf::newWithInt16(1070, 1));
  if (pattern) {
    add(OdResBuf::newWithDouble(1040, 0.5));
    add(OdResBuf::newWithDouble(1040, 2.0));
    add(OdResBuf::newWithInt16(1070, 0));
    add(OdResBuf::newWithInt16(1070, 1));
    // The one line of the pattern: 0.785... is pi / 4, followed by a base point at the origin and
    // the offset (-4.49, 4.49), which is square to the line's direction. The short integer 1 ahead
    // of it is the number of lines, checked later with patternLineCount.
    for (double v : {0.7853981633974483, 0.0, 0.0, -4.49, 4.49}) add(OdResBuf::newWithDouble(1040, v));
    add(OdResBuf::newWithInt16(1070, 0));
  }
  add(OdResBuf::newWithInt32(1071, 0));
  add(OdResBuf::newWithString(1002, OdString(OD_T("}"))));
  return head;
}

TEST_F(HatchBehaviourTest, OldFilesHatchesRebuildFromExtendedData) {
  struct Case {
    const char* what;
    OdResBufPtr data;
    bool rebuilt;
    bool solid;
    const char* pattern;
    OdInt32 style;
  } cases[] = {
      {"solid form", roundTripData(false, 1, OD_T("SOLID")), true, true, "SOLID", 0},
      {"pattern form", roundTripData(true, 1, OD_T("ANSI31")), true, false, "ANSI31", 0},
      {"pattern name with a style suffix", roundTripData(true, 1, OD_T("ANSI31,_O")), true, false, "ANSI31", 0},
      {"no loops", roundTripData(false, 0, OD_T("SOLID")), false, false, "", 0},
      {"data ending inside the loops", roundTripData(false, 1, OD_T("SOLID"), true), false, false, "", 0},
      {"no hatch data", OdResBuf::newWithString(1001, OdString(OD_T("ACAD"))), false, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
    OdDbHatchPtr hatch = OdDbHatch::newInstance();
    OdDbHatchImpl* impl = OdDbHatchImpl::getImpl(hatch.get());
    // The reader is called directly on a hatch that belongs to no database. Its return value tells
    // a rebuilt hatch from a refused one, and nothing further is asked of a refused one, so what
    // such data leaves in the hatch is not settled here.
    ASSERT_EQ(impl->readRoundTripXData(c.data.get(), reference.get()), c.rebuilt);
    if (!c.rebuilt) continue;
    EXPECT_EQ(hatch->solidFillFlag(), c.solid);
    EXPECT_EQ(dbtest::narrow(hatch->patternNameText()), c.pattern);
    EXPECT_EQ(hatch->hatchStyleValue(), c.style);
    EXPECT_EQ(hatch->loopCount(), 1);
    EXPECT_FALSE(hatch->associativeFlag());
    double area = 0;
    ASSERT_EQ(hatch->computeArea(area), eOk);
    EXPECT_NEAR(area, 100.0, 1e-9);
    if (!c.solid) {
      EXPECT_NEAR(hatch->patternScaleValue(), 2.0, 1e-12);
      EXPECT_NEAR(hatch->patternAngleValue(), 0.5, 1e-12);
      EXPECT_EQ(hatch->patternLineCount(), 1);
    }
  }
}

TEST_F(HatchBehaviourTest, ExtendedDataFilerReadsWhatItWrites) {
  // This first item is an anchor: the writer hangs its items behind it and a reader begins with
  // the item after it. That is why the codes are collected from start->next().
  OdResBufPtr start = OdResBuf::createWithTypeCode(5000);
  {
    OdStaticRxObject<HatchXDataFiler> out(start.get());
    out.writeBool(true);
    out.writeInt16(-7);
    out.writeInt32(123456);
    out.writeDouble(2.5);
    out.writePoint2d(OdGeFlatPoint(1, 2));
  }
  std::vector<int> codes;
  for (OdResBufPtr item = start->next(); !item.isNull(); item = item->next()) codes.push_back(item->typeCode());
  // Five writes make six items. A bool goes out as a short integer, 1070, like the -7 after it,
  // and a two-dimensional point as two reals of type 1040, not as one point item.
  EXPECT_EQ(codes, (std::vector<int>{1070, 1070, 1071, 1040, 1040, 1040}));
  // The items carry a type but no name, so they must be read in the order in which they were
  // written.
  OdStaticRxObject<HatchXDataFiler> in(start.get());
  EXPECT_TRUE(in.readBool());
  EXPECT_EQ(in.readInt16(), -7);
  EXPECT_EQ(in.readInt32(), 123456);
  EXPECT_EQ(in.readDouble(), 2.5);
  const OdGeFlatPoint p = in.readPoint2d();
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.y, 2.0);
  // Past the end, or an item of another type, is an invalid buffer.
  try {
    // The reads above have used up all six items, the point having taken two. One more must throw
    // rather than return a zero that would look like data.
    in.readDouble();
    ADD_FAILURE() << "read past the end";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidResBuf);
  }
  // A new reader starts at the front again, at the 1070 item of the bool. Asking it for a 32-bit
  // integer must throw, although the value itself would fit.
  OdStaticRxObject<HatchXDataFiler> wrong(start.get());
  try {
    wrong.readInt32();
    ADD_FAILURE() << "read 1071 from 1070";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidResBuf);
  }
}

// What a world drawing of a hatch sends: polygons and shells counted apart.
class CountedFills : public OdGiWorldGeometry {
 public:
  void addReference() override {}
  void releaseReference() override {}
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d*) override {
    ++polygons;
    lastPolygonCount = count;
  }
  void drawShellFaces(OdInt32, const OdGePoint3d*, OdInt32, const OdInt32*, const OdGiEdgeData* edges,
                      const OdGiFaceData*, const OdGiVertexData*) override {
    // The fill cache comes with its edge data, a shell of the loops without.
    if (edges)
      ++cacheShells;
    else
      ++loopShells;
  }
  int polygons = 0, cacheShells = 0, loopShells = 0;
  OdInt32 lastPolygonCount = 0;
};

// The least a hatch needs to draw itself: somewhere to send geometry and a context to ask for the
// mode. The context is borrowed, has to be set before drawing and must outlive it. The geometry is
// mutable because the const accessor has to hand out a pointer through which the counters change.
class WorldDrawInContext : public OdGiWorldDraw {
 public:
  OdGiWorldGeometry* worldGeometry() const override { return &geometry; }
  OdGiContext* drawContext() const override { return context; }
  OdGiContext* context = nullptr;
  mutable OdStaticRxObject<CountedFills> geometry;
};

// The drawing context's polygon mode sends the loops of a solid fill: one loop as a polygon, two as
// one shell; mode 1 instead of the fill cache, mode 2 with it. A pattern's strokes are never affected.
TEST_F(HatchBehaviourTest, PolygonModeSendsTheLoopsOfSolidFills) {
  OdDbHatchPtr one = newHatch();
  addSquare(one.get(), 0, 0, 10);
  OdDbHatchPtr two = newHatch();
  // The second square, from (3, 3) to (7, 7), lies inside the first, so the area has a hole. One
  // polygon cannot show that, which is why two loops are expected as a single shell.
  addSquare(two.get(), 0, 0, 10, OdDbHatch::kExternal);
  addSquare(two.get(), 3, 3, 4);
  // Read the expected counts with the flags: 0x100 replaces the fill cache, so no cache shell is
  // sent, while 0x200 adds the loops to it. With both bits set, 0x300, the result is the same as
  // with neither.
  struct Case {
    const char* name;
    OdDbHatch* hatch;
    OdUInt32 flags;
    int polygons, loopShells, cacheShells;
  } cases[] = {
      {"one loop, no mode", one.get(), 0x0, 0, 0, 1},   {"one loop, mode 1", one.get(), 0x100, 1, 0, 0},
      {"one loop, mode 2", one.get(), 0x200, 1, 0, 1},  {"both bits count as none", one.get(), 0x300, 0, 0, 1},
      {"two loops, mode 1", two.get(), 0x100, 0, 1, 0}, {"two loops, mode 2", two.get(), 0x200, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Context and drawing are made anew for each case, so the counters start at zero and no flag
    // is carried over from the case before.
    OdStaticRxObject<OdGiContextForDbDatabase> context;
    context.bindDatabase(m_db.get(), false);
    context.setOptionFlags(c.flags);
    OdStaticRxObject<WorldDrawInContext> draw;
    draw.context = &context;
    EXPECT_TRUE(c.hatch->produceWorldGeometryImpl(&draw));
    EXPECT_EQ(draw.geometry.polygons, c.polygons);
    EXPECT_EQ(draw.geometry.loopShells, c.loopShells);
    EXPECT_EQ(draw.geometry.cacheShells, c.cacheShells);
    if (c.polygons) {
      // At least four, not exactly four: a polygon that repeats its first point at the end is
      // accepted as well.
      EXPECT_GE(draw.geometry.lastPolygonCount, 4);
    }
    // The context lets go of the database before it is destroyed at the end of this pass; the
    // database belongs to the fixture and is used again by the next case.
    context.bindDatabase(nullptr, false);
  }
}

}  // namespace

}  // namespace entities_hatch_behaviour_test
