// Solids and traces (corners, file forms, the faces they draw per viewport) and rays and
// construction lines (parameters, drawing, no extents).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/entities/DrawRecordingFake.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "entities/curves/OdDbRay.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/planar/OdDbTrace.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "runtime/errors/OdError.h"
#include "tests/entities/BlockReferenceTestSupport.h"

namespace entities_trace_and_ray_test {

namespace {

using brtest::near;
using drawtest::Recorder;
using Calls = std::vector<std::string>;

// Adds nothing to its base except a suite name for these tests. The tests that depend on FILLMODE
// set it on m_db, which the base supplies.
class TracesAndRays : public BlockFixture {};

// Corners are stored by index, exactly as passed, without being put into outline order. The square
// that most tests here pass as (0,0), (1,0), (0,1), (1,1) is therefore drawn around its outline as
// corners 0, 1, 3, 2. The solid is not added to a database.
OdDbSolidPtr solid(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGePoint3d& d) {
  OdDbSolidPtr s = OdDbSolid::createObject();
  const OdGePoint3d corners[] = {a, b, c, d};
  for (OdUInt16 i = 0; i < 4; ++i) s->assignPointAt(i, corners[i]);
  return s;
}

}  // namespace

// The expected shell text lists the vertices and then each face as indices into that list.
// Coinciding third and fourth corners still give four vertices, while a fourth corner on the first
// drops to a three-vertex face.
TEST_F(TracesAndRays, SolidFacesByCornerOrder) {
  struct Case {
    const char* name;
    OdGePoint3d corners[4];
    const char* shell;
    // One marker per edge, face after face. In the crossing case faces [0,1,4] and [4,2,3] carry
    // 1,2,3 and 2,4,3. Marker 2 appears twice because the edge from (1,0,0) to (0,1,0) is split at
    // vertex 4, and marker 3 repeats for the same reason on the other diagonal.
    std::vector<OdInt32> markers;
    // An empty list expects no visibility to be recorded with the shell. In the triangle case 1,
    // 1, 0 gives 0 to the third edge, the one that closes back from (1,1,0) to (0,0,0).
    std::vector<OdUInt8> visibility;
  };
  const Case cases[] = {
      {"third and fourth corner coincide",
       {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 1, 0}},
       "shell (0,0,0) (2,0,0) (1,1,0) (1,1,0) [0,1,2,3]",
       {1, 2, 3, 4},
       {}},
      {"fourth corner on the first: a triangle",
       {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}},
       "shell (0,0,0) (2,0,0) (1,1,0) [0,1,2]",
       {1, 2, 3},
       {1, 1, 0}},
      {"convex order of drawings",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
       "shell (0,0,0) (1,0,0) (1,1,0) (0,1,0) [0,1,2,3]",
       {1, 2, 3, 4},
       {}},
      {"around the outline: two triangles at the crossing",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       "shell (0,0,0) (1,0,0) (0,1,0) (1,1,0) (0.5,0.5,0) [0,1,4] [4,2,3]",
       {1, 2, 3, 2, 4, 3},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    r.regeneration = kGiRegenHideOrShade;
    OdDbSolidPtr s = solid(c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
    // The log is not cleared between this call and the next, so a shell drawn already in the world
    // pass would appear as an extra entry and fail the exact comparison below.
    EXPECT_FALSE(s->produceWorldGeometry(&r.world)) << "drawn per viewport";
    s->produceViewportGeometry(&r.viewport);
    ASSERT_EQ(r.log.only("shell"), Calls{c.shell});
    // Stops the test before element 0 is read from an empty list.
    ASSERT_EQ(r.log.edgeMarkers.size(), 1u);
    EXPECT_EQ(r.log.edgeMarkers[0], c.markers);
    EXPECT_EQ(r.log.edgeVisibility[0], c.visibility);
  }
}

// Here "fill 1" is the filled result and "fill 2" the unfilled one. With fill mode off the solid
// stays unfilled even when hiding or shading.
TEST_F(TracesAndRays, SolidFillFollowsFillmodeAndTheView) {
  struct Case {
    const char* name;
    bool fillmode;
    OdInt32 regeneration;
    const char* fill;
  };
  // The fake viewport looks along the world z axis.
  const Case cases[] = {
      {"fill mode off", false, kGiRegenHideOrShade, "fill 2"},
      {"plan view of standard display", true, kGiRegenStandardDisplay, "fill 1"},
      {"hide or shade", true, kGiRegenHideOrShade, "fill 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    // The solid belongs to no database, so the drawing context carries the one whose FILLMODE is
    // set below.
    r.context.database = m_db.get();
    r.regeneration = c.regeneration;
    m_db->setFILLMODE(c.fillmode);
    OdDbSolidPtr s = solid({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
    s->produceViewportGeometry(&r.viewport);
    EXPECT_EQ(r.log.only("fill"), Calls{c.fill});
    EXPECT_EQ(r.log.only("linetype"), Calls{"linetype"}) << "edges are always continuous";
    r.context.database = nullptr;
  }
  // A thick solid is a prism: the bottom edges carry the markers.
  Recorder r;
  OdDbSolidPtr s = solid({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
  s->assignThickness(2);
  s->produceViewportGeometry(&r.viewport);
  ASSERT_EQ(r.log.edgeMarkers.size(), 1u);
  // A prism over a quadrilateral has six four-sided faces, hence 6 * 4 = 24 edge markers. The
  // first four belong to the bottom face, and the fifth is already -1.
  ASSERT_EQ(r.log.edgeMarkers[0].size(), 24u);
  EXPECT_EQ(std::vector<OdInt32>(r.log.edgeMarkers[0].begin(), r.log.edgeMarkers[0].begin() + 5),
            (std::vector<OdInt32>{1, 2, 3, 4, -1}));
  OdGeExtents3d box;
  ASSERT_EQ(s->geometricExtents(box), eOk);
  // The corners lie at z = 0 and the thickness of 2 runs along the normal, so the box reaches z =
  // 2.
  EXPECT_TRUE(near(box.maxPoint(), OdGePoint3d(1, 1, 2)));
  EXPECT_THROW(s->pointAt(4), OdError_InvalidIndex);
}

// Arrowheads of a dimension whose block is flat (zero z scale) or folded to a point (zero
// scale): the model transform has no inverse, yet the solid draws, filled where the view looks
// along its normal.
// The plane of a planar entity (normal and thickness) under a matrix: the thickness takes the
// normal's scale, and a normal the matrix collapses keeps its direction.
TEST_F(TracesAndRays, PlanarEntitiesScaleThicknessByTheNormalAndKeepACollapsedNormal) {
  struct Case {
    const char* name;
    double zScale;
    // Goes into row 0, column 2, so the normal (0,0,1) maps to (zToX, 0, zScale).
    double zToX;  // the part of z the matrix sends along x
    // The expected result is the starting thickness 3 times the length of the mapped normal: 3 * 2
    // = 6 for the uniform scale, 3 * 1e-11 when z is folded onto x.
    double thickness;
  };
  const Case cases[] = {
      {"uniform scale 2", 2.0, 0.0, 6.0},
      {"z flattened to 1e-11", 1e-11, 0.0, 3e-11},
      {"z folded onto a 1e-11 x", 0.0, 1e-11, 3e-11},
      {"z flattened to zero", 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeMatrix3d m;
    m.entry[2][2] = c.zScale;
    m.entry[0][2] = c.zToX;
    if (c.zScale == 2.0) m.entry[0][0] = m.entry[1][1] = 2.0;
    OdDbPointPtr point = OdDbPoint::createObject();
    point->assignThickness(3.0);
    point->assign2dNormal(OdGeVector3d(0, 0, 1));
    ASSERT_EQ(point->applyTransformDefault(m), eOk);
    // The tolerance has to be far below 3e-11. With a customary 1e-10 a thickness wrongly cut to
    // zero would pass as well.
    EXPECT_NEAR(point->fetchThickness(), c.thickness, 1e-20);
    // In the folded case the mapped normal points along x but is only 1e-11 long. Its length still
    // scales the thickness, while the direction stays z.
    EXPECT_TRUE(point->fetchNormal().isEqualTo(OdGeVector3d(0, 0, 1)));
    OdDbSolidPtr s = solid({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
    s->assignThickness(3.0);
    ASSERT_EQ(s->applyTransformDefault(m), eOk);
    EXPECT_NEAR(s->fetchThickness(), c.thickness, 1e-20);
    EXPECT_TRUE(s->fetchNormal().isEqualTo(OdGeVector3d(0, 0, 1)));
  }
}

TEST_F(TracesAndRays, SolidUnderASingularBlockTransformStillDraws) {
  struct Case {
    const char* name;
    OdGeMatrix3d modelToEye;
    OdGeVector3d viewDirection;
    const char* fill;
  };
  OdGeMatrix3d flat;
  // An identity matrix with the z row emptied is singular, so anything that inverts modelToEye to
  // find the view direction has no inverse to use.
  flat.entry[2][2] = 0.0;
  OdGeMatrix3d folded;
  for (int i = 0; i < 3; ++i) folded.entry[i][i] = 0.0;
  // Only the angle between view direction and normal decides the fill: looking from above or below
  // fills, while (1,0,0) is perpendicular to the normal and does not.
  const Case cases[] = {
      {"zero z scale, plan view", flat, {0, 0, 1}, "fill 1"},
      {"zero z scale, seen from below", flat, {0, 0, -1}, "fill 1"},
      {"zero z scale, side view", flat, {1, 0, 0}, "fill 2"},
      {"zero scale, plan view", folded, {0, 0, 1}, "fill 1"},
  };
  m_db->setFILLMODE(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    r.context.database = m_db.get();
    r.view.modelToEye = c.modelToEye;
    r.view.viewDirection = c.viewDirection;
    OdDbSolidPtr s = solid({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
    EXPECT_NO_THROW(s->produceViewportGeometry(&r.viewport));
    EXPECT_EQ(r.log.only("fill"), Calls{c.fill});
    // The vertices are recorded in model coordinates, so the same square is expected even under
    // the matrix that folds everything to the origin.
    EXPECT_EQ(r.log.only("shell"), Calls{"shell (0,0,0) (1,0,0) (1,1,0) (0,1,0) [0,1,2,3]"});
    r.context.database = nullptr;
  }
}

TEST_F(TracesAndRays, TraceDxfCornersTakeTheFirstZAndTheNormalFrame) {
  OdSmartPtr<OdDbRecordingDxfFiler> filer =
      OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  filer->writeString(100, OdString(OD_T("AcDbEntity")));
  filer->writeString(100, OdString(OD_T("AcDbTrace")));
  filer->writePoint3d(10, OdGePoint3d(1, 2, 3));
  filer->writePoint3d(11, OdGePoint3d(4, 5, 9));
  filer->writePoint3d(12, OdGePoint3d(6, 7, 9));
  filer->writePoint3d(13, OdGePoint3d(8, 9, 9));
  // The normal arrives after the four corners, so the corners can be turned into world points only
  // once the rest of the record has been read.
  filer->writeVector3d(210, OdGeVector3d(0, 0, -1));
  filer->rewind();
  OdDbTracePtr trace = OdDbTrace::createObject();
  ASSERT_EQ(trace->readDxfFields(filer.get()), eOk);
  // The frame of (0, 0, -1) has the x axis (-1, 0, 0).
  EXPECT_TRUE(near(trace->pointAt(0), OdGePoint3d(-1, 2, -3)));
  // The file point (8,9,9) takes z = 3 from the first corner, and the frame then negates x and z,
  // giving (-8, 9, -3). Its own z would have given -9.
  EXPECT_TRUE(near(trace->pointAt(3), OdGePoint3d(-8, 9, -3)));
}

TEST_F(TracesAndRays, RayAndConstructionLineParameters) {
  OdDbRayPtr ray = OdDbRay::createObject();
  OdDbXlinePtr xline = OdDbXline::createObject();
  ray->assignBasePoint(OdGePoint3d(1, 2, 3));
  // The length of 2 is dropped by normalising. Parameter 2 therefore means a distance of 2 and
  // gives (1,2,5), not (1,2,7).
  ray->assignUnitDir(OdGeVector3d(0, 0, 2));
  xline->assignBasePoint(OdGePoint3d(1, 2, 3));
  xline->assignUnitDir(OdGeVector3d(0, 0, 1));
  struct Case {
    const OdDbCurve* curve;
    const char* name;
    double param;
    OdResult pointResult;
    OdGePoint3d point;
  };
  const Case cases[] = {
      {ray.get(), "ray ahead", 2.0, eOk, {1, 2, 5}},
      {ray.get(), "ray behind", -0.5, eInvalidInput, {}},
      {xline.get(), "line behind", -3.0, eOk, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGePoint3d point;
    ASSERT_EQ(c.curve->pointForParam(c.param, point), c.pointResult);
    if (c.pointResult == eOk) {
      EXPECT_TRUE(near(point, c.point));
    }
  }
  double param = 1;
  EXPECT_EQ(ray->paramForPoint(OdGePoint3d(1, 2, 0), param), eInvalidInput);
  ASSERT_EQ(xline->paramForPoint(OdGePoint3d(1, 2, 0), param), eOk);
  EXPECT_EQ(param, -3.0);
  // The base point itself belongs to the ray, with parameter 0.
  ASSERT_EQ(ray->paramForPoint(OdGePoint3d(1, 2, 3), param), eOk);
  EXPECT_EQ(param, 0.0);
  // This point lies level with parameter 1 but one unit to the side, so a projection alone would
  // accept it.
  EXPECT_EQ(ray->paramForPoint(OdGePoint3d(2, 2, 4), param), eInvalidInput) << "off the ray";
  // Too short to give a direction. The drawing check further down still finds the ray pointing
  // along +z, so the failed call left the old direction in place.
  EXPECT_THROW(ray->assignUnitDir(OdGeVector3d(0, 0, 1e-12)), OdError);
  OdGeExtents3d box;
  EXPECT_EQ(ray->geometricExtents(box), eInvalidExtents);
  EXPECT_EQ(xline->geometricExtents(box), eInvalidExtents);

  Recorder r;
  EXPECT_TRUE(ray->produceWorldGeometry(&r.world));
  EXPECT_TRUE(xline->produceWorldGeometry(&r.world));
  // The second point of each call is the base point plus the unit direction. Unlike the solids,
  // both curves finish in the world pass and return true.
  EXPECT_EQ(r.log.calls, (Calls{"ray (1,2,3) (1,2,4)", "xline (1,2,3) (1,2,4)"}));

  // Old files cannot hold them.
  OdSmartPtr<OdDbRecordingDxfFiler> old =
      OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
  ray->writeDxfFields(old.get());
  EXPECT_EQ(old->dump(), "");
}

}  // namespace entities_trace_and_ray_test
