// Lightweight, 2D and 3D polylines: segment kinds and vertex lists, the curve queries on straight
// and bulged segments, transformation and explode, drawing, and the records that follow a POLYLINE
// in DXF files, bad counts and nested records included.
#include <gtest/gtest.h>

#include "database/entity/OdDbFullSubentPath.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/entities/DrawRecordingFake.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/filers/OdDwgStream.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/curves/OdDbArc.h"
#include "database/filers/OdDbFiledCounts.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbPolylineImpl.h"
#include "entities/polylines/OdDbVertex.h"
#include "entities/mesh/OdDbPolyFaceMesh.h"
#include "entities/polylines/OdDbHeavyPolylineImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/blocks/OdEntityContainer.h"
#include "database/color/OdCmColor.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/filers/OdDbDwgVersion.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/entities/PolylineTestSupport.h"
#include "tests/database/BlockRecordTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DxfTestSupport.h"

namespace entities_polyline_test {

namespace {

using brtest::kPi;
using brtest::near;
using drawtest::Recorder;
using Calls = std::vector<std::string>;

// The bulge belongs to the segment that starts at the vertex and is the tangent of a quarter of
// its arc's angle: 0 is straight, 1 a half circle, and a positive value runs counter-clockwise.
struct Vertex {
  double x, y, bulge;
};

// The vertices are inserted one after another at the current end, which shows that an index equal
// to the vertex count is accepted. Widths are left to the defaults of insertVertexAt.
OdDbPolylinePtr lightweight(std::initializer_list<Vertex> vertices, bool closed) {
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  OdUInt32 i = 0;
  for (const Vertex& v : vertices) p->insertVertexAt(i++, OdGeFlatPoint(v.x, v.y), v.bulge);
  p->assignClosed(closed);
  return p;
}

// The same chain as a 2D polyline; a control point (not part of the curve) leads.
OdDb2dPolylinePtr heavy(std::initializer_list<Vertex> vertices, bool closed) {
  // The polyline is built outside any database. The control point at (50, 50) is met when the
  // vertex entities are iterated, so three vertices give four ids, yet it must not appear in any
  // curve query; a test that sees (50, 50) on the curve has found a mistake in the filtering.
  OdDb2dPolylinePtr p = OdDb2dPolyline::createObject();
  OdDb2dVertexPtr control = OdDb2dVertex::createObject();
  control->assignFlags(0x10);
  control->assignPosition(OdGePoint3d(50, 50, 0));
  p->appendVertexEntity(control.get());
  for (const Vertex& v : vertices) {
    OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
    vertex->assignPosition(OdGePoint3d(v.x, v.y, 0));
    vertex->assignBulge(v.bulge);
    p->appendVertexEntity(vertex.get());
  }
  if (closed) p->setPolylineClosed();
  return p;
}

// A straight segment of length 2, then a counter-clockwise half circle of radius 1 about (3, 0).
const std::initializer_list<Vertex> kLineThenArc = {{0, 0, 0}, {2, 0, 1}, {4, 0, 0}};
// Two vertices 5 apart with bulge 1 on both: a full circle of radius 2.5.
const std::initializer_list<Vertex> kDonut = {{0, 0, 1}, {5, 0, 1}};

// The recorder lives as long as the fixture, so a test that sets its database or its probe has to
// reset them before it ends.
class Polylines : public BlockFixture {
 protected:
  Recorder rec;
};

}  // namespace

TEST_F(Polylines, SegmentKindsAndVertexLists) {
  struct Case {
    const char* name;
    std::initializer_list<Vertex> vertices;
    bool closed;
    std::vector<int> kinds;  // for indexes 0 .. n
  };
  // The list of kinds runs one past the last vertex, where the answer is kEmpty and no exception.
  // The last vertex of an open polyline starts no segment and is a kPoint. In the closed chain
  // with coincident vertices, segment 1 joins two points at (1, 0), and segment 2 is the closing
  // line from there back to (0, 0).
  const Case cases[] = {
      {"closed single vertex", {{1, 1, 0}}, true, {OdDbPolyline::kPoint, OdDbPolyline::kEmpty}},
      {"open line", {{0, 0, 0}, {1, 0, 0}}, false, {OdDbPolyline::kLine, OdDbPolyline::kPoint, OdDbPolyline::kEmpty}},
      {"bulge and coincident",
       {{0, 0, 0.5}, {1, 0, 0}, {1, 0, 0}},
       true,
       {OdDbPolyline::kArc, OdDbPolyline::kCoincident, OdDbPolyline::kLine, OdDbPolyline::kEmpty}},
      {"bulge at the noise level",
       {{0, 0, 1e-11}, {1, 0, 0}},
       false,
       {OdDbPolyline::kLine, OdDbPolyline::kPoint, OdDbPolyline::kEmpty}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbPolylinePtr p = lightweight(c.vertices, c.closed);
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      EXPECT_EQ(p->segmentKindAt(static_cast<OdUInt32>(i)), c.kinds[i]) << i;
    }
  }

  // Width lists grow with the constant width; insertion stores only widths that are there.
  OdDbPolylinePtr p = lightweight({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
  // The constant width reaches all four vertices first; setting widths on vertex 3 afterwards
  // changes that vertex alone, so vertex 1 still reads 0.5 at both ends.
  p->assignConstantWidth(0.5);
  p->assignWidthsAt(3, 1, 2);
  double s = 0, e = 0;
  p->fetchWidthsAt(1, s, e);
  EXPECT_EQ(s, 0.5);
  EXPECT_EQ(e, 0.5);
  p->fetchWidthsAt(3, s, e);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 2);
  EXPECT_THROW(p->assignConstantWidth(-1), OdError);
  p->fetchWidthsAt(3, s, e);
  EXPECT_EQ(s, 1) << "a refused constant width changes nothing";
  // A constant width of 0 also removes the widths that vertex 3 had of its own.
  p->assignConstantWidth(0);
  EXPECT_FALSE(p->hasWidth());

  OdDbPolylinePtr q = OdDbPolyline::createObject();
  // Widths of 0 given on insertion count as no width. The next vertex goes in before this one with
  // 1 and 2, so the widths have to be found at index 0 and not at the end.
  q->insertVertexAt(0, OdGeFlatPoint(0, 0), 0, 0, 0);
  EXPECT_FALSE(q->hasWidth());
  q->insertVertexAt(0, OdGeFlatPoint(1, 0), 0, 1, 2);
  q->fetchWidthsAt(0, s, e);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 2);
  // The polyline has two vertices here, so index 5 lies past the end where insertion is allowed.
  // Reading the bulge at 2 raises as well, although segmentKindAt accepts an index equal to the
  // count.
  EXPECT_THROW(q->insertVertexAt(5, OdGeFlatPoint(0, 0)), OdError_InvalidIndex);
  EXPECT_THROW(q->fetchBulgeAt(2), OdError_InvalidIndex);
}

// Linetype generation is flag 0x80 of the polyline, beside the closed flag and untouched by it.
TEST_F(Polylines, LinetypeGenerationIsItsOwnFlag) {
  // The polyline starts closed, so the mask 0x81 covers both flags: closed is 1 and linetype
  // generation 0x80. Clearing them one after the other shows that neither call touches the other
  // bit.
  OdDb2dPolylinePtr p = heavy({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, true);
  EXPECT_FALSE(p->isLinetypeGenerated());
  p->setLinetypeGeneration();
  EXPECT_TRUE(p->isLinetypeGenerated());
  EXPECT_EQ(p->fetchFlags() & 0x81, 0x81);
  p->clearClosed();
  EXPECT_TRUE(p->isLinetypeGenerated());
  p->clearLinetypeGeneration();
  EXPECT_FALSE(p->isLinetypeGenerated());
  EXPECT_EQ(p->fetchFlags() & 0x81, 0);
}

// The same queries answer alike for a lightweight and a 2D polyline of the same chain.
TEST_F(Polylines, CurveQueriesOnStraightAndBulgedSegments) {
  // The distance at parameter 1.5: the whole straight segment of 2 and half of the half circle, a
  // quarter turn of radius 1, about 3.5708 in all.
  const double halfArc = 2 + kPi / 2;
  struct PointCase {
    double param;
    OdResult result;
    OdGePoint3d point;
  };
  struct Case {
    const char* name;
    std::initializer_list<Vertex> vertices;
    bool closed;
    double endParam, length, area;
    std::vector<PointCase> points;
  };
  // The open chain measures 2 for the line and pi for the arc, and closing it adds the chord of 4.
  // The area is pi / 2 either way, the half disc under the chord, since everything else lies on
  // one line. Counter-clockwise from (2, 0) to (4, 0) about (3, 0) passes below the axis, so
  // parameter 1.5 is (3, -1).
  const Case cases[] = {
      {"open",
       kLineThenArc,
       false,
       2,
       2 + kPi,
       kPi / 2,
       {{0.5, eOk, {1, 0, 0}},
        {1.5, eOk, {3, -1, 0}},
        {2, eOk, {4, 0, 0}},
        {2.5, eInvalidInput, {}},
        // A negative parameter is refused; it must not reach vertex -1.
        {-0.5, eInvalidInput, {}}}},
      {"closed", kLineThenArc, true, 3, 6 + kPi, kPi / 2, {{3, eOk, {0, 0, 0}}, {3.5, eInvalidInput, {}}}},
      {"donut", kDonut, true, 2, 5 * kPi, kPi * 2.5 * 2.5, {{0.5, eOk, {2.5, -2.5, 0}}, {1.5, eOk, {2.5, 2.5, 0}}}},
  };
  for (const Case& c : cases) {
    OdDbPolylinePtr lw = lightweight(c.vertices, c.closed);
    OdDb2dPolylinePtr pl = heavy(c.vertices, c.closed);
    const OdDbCurve* curves[] = {lw.get(), pl.get()};
    for (const OdDbCurve* curve : curves) {
      SCOPED_TRACE(std::string(c.name) + (curve == lw.get() ? " lightweight" : " 2D"));
      double end = 0, length = 0, area = 0, param = 0;
      ASSERT_EQ(curve->fetchEndParam(end), eOk);
      EXPECT_EQ(end, c.endParam);
      ASSERT_EQ(curve->distanceForParam(end, length), eOk);
      EXPECT_NEAR(length, c.length, 1e-9);
      ASSERT_EQ(curve->fetchArea(area), eOk);
      EXPECT_NEAR(area, c.area, 1e-9);
      // The full length must still be accepted as a distance and give the end parameter; a search
      // that stopped just short of it through rounding would refuse it.
      ASSERT_EQ(curve->paramForDistance(c.length, param), eOk);
      EXPECT_NEAR(param, c.endParam, 1e-9);
      for (const PointCase& pc : c.points) {
        OdGePoint3d point;
        EXPECT_EQ(curve->pointForParam(pc.param, point), pc.result) << pc.param;
        // A refused parameter has no point to compare, so the case ends with the result code.
        if (pc.result != eOk) continue;
        EXPECT_TRUE(near(point, pc.point)) << pc.param << " " << drawtest::pt(point);
        // The way back is not asked at the end parameter: on a closed polyline that point is also
        // the start, and parameter 0 would be as good an answer.
        if (pc.param == c.endParam) continue;
        ASSERT_EQ(curve->paramForPoint(pc.point, param), eOk) << pc.param;
        EXPECT_NEAR(param, pc.param, 1e-9);
      }
    }
  }

  // The closing segment runs back over the first one.
  OdGePoint3d onClosing;
  // Segment 2 runs from (4, 0) to (0, 0), so its middle is (2, 0). That is also vertex 1, reached
  // at parameter 1, so the point could not stand in the table above, which asks for the parameter
  // of each point again.
  ASSERT_EQ(lightweight(kLineThenArc, true)->pointForParam(2.5, onClosing), eOk);
  EXPECT_TRUE(near(onClosing, OdGePoint3d(2, 0, 0)));

  OdDbPolylinePtr lw = lightweight(kLineThenArc, false);
  double value = 0;
  EXPECT_EQ(lw->distanceForParam(1.5, value), eOk);
  EXPECT_NEAR(value, halfArc, 1e-9);
  EXPECT_EQ(lw->paramForDistance(halfArc, value), eOk);
  EXPECT_NEAR(value, 1.5, 1e-9);
  // The open chain is 2 + pi long, so this distance lies 1 beyond its end; an open polyline
  // refuses it and does not clamp to the last parameter.
  EXPECT_EQ(lw->paramForDistance(3 + kPi, value), eInvalidInput);
  EXPECT_EQ(lw->distanceForParam(-0.5, value), eInvalidInput);
  EXPECT_EQ(lw->paramForPoint(OdGePoint3d(1, 1, 0), value), eInvalidInput);
  OdGeVector3d d;
  // At the lowest point of a counter-clockwise arc the direction is along +x. The vector has
  // length 1: it is a tangent and not the rate of change by the parameter, which would be pi on
  // this arc.
  ASSERT_EQ(lw->firstDerivativeForParam(1.5, d), eOk);
  EXPECT_TRUE(near(d, OdGeVector3d(1, 0, 0))) << drawtest::vec(d);
  EXPECT_EQ(lw->firstDerivativeForParam(-1, d), eInvalidInput);

  // The half circle of the 2D polyline's own edge case: its end tangent points up.
  OdDb2dPolylinePtr half = heavy({{0, 0, 1}, {2, 0, 0}}, false);
  // Parameter 1 is the last vertex, where no segment starts, so the tangent has to come from the
  // end of segment 0. The half circle about (1, 0) comes up into (2, 0) from below.
  ASSERT_EQ(half->firstDerivativeForParam(1, d), eOk);
  EXPECT_TRUE(near(d, OdGeVector3d(0, 1, 0))) << drawtest::vec(d);
  OdGePoint3d point;
  ASSERT_EQ(half->pointForParam(0.5, point), eOk);
  EXPECT_TRUE(near(point, OdGePoint3d(1, -1, 0)));
}

TEST_F(Polylines, DistanceWalkAroundAClosedPolylineIsBounded) {
  // One round is 5 pi long and spans two parameters. The answer counts on over the rounds, so it
  // can exceed the end parameter, which pointForParam would refuse.
  OdDb2dPolylinePtr donut = heavy(kDonut, true);
  double param = 0;
  // One and a half rounds, then a distance whose round-by-round walk would not end.
  ASSERT_EQ(donut->paramForDistance(7.5 * kPi, param), eOk);
  // The distance 7.5 pi is one round, 2 parameters, and half of the next, 1 more.
  EXPECT_NEAR(param, 3, 1e-9);
  ASSERT_EQ(donut->paramForDistance(1e300, param), eOk);
  // The distance 1e300 divided by 5 pi and times 2 is about 1.27e299. The walk must divide out the
  // whole rounds: taking one round at a time from so large a number would not even change it.
  EXPECT_GT(param, 1e298);
  // No length at all: no parameter for a positive distance.
  OdDb2dPolylinePtr point = heavy({{1, 1, 0}, {1, 1, 0}}, true);
  EXPECT_EQ(point->paramForDistance(1, param), eInvalidInput);
  EXPECT_EQ(point->paramForDistance(-1, param), eInvalidInput);
  // An open polyline does not wrap.
  OdDb2dPolylinePtr open = heavy(kLineThenArc, false);
  EXPECT_EQ(open->paramForDistance(100, param), eInvalidInput);
}

// The transforms build on one another: the mirrored polyline is then scaled, and the refused
// transform comes last. Explode is checked on fresh polylines after that.
TEST_F(Polylines, TransformAndExplode) {
  OdDbPolylinePtr p = lightweight({{0, 0, 0.5}, {2, 0, 0}, {1, 1, 0}}, true);
  p->assignConstantWidth(0.25);
  // Mirroring in x turns the sense of rotation around, so the bulge of 0.5 becomes -0.5, and
  // vertex 1 moves from (2, 0) to (-2, 0).
  const OdGeMatrix3d mirror = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-1, 1, 1));
  ASSERT_EQ(p->applyTransformDefault(mirror), eOk);
  EXPECT_EQ(p->fetchBulgeAt(0), -0.5);
  OdGePoint3d v;
  p->fetchPoint3dAt(1, v);
  EXPECT_TRUE(near(v, OdGePoint3d(-2, 0, 0))) << drawtest::pt(v);
  // Uniform scaling by 2 takes the width along, from 0.25 to 0.5. The bulge describes an angle and
  // does not depend on size.
  ASSERT_EQ(p->applyTransformDefault(OdGeMatrix3d::makeUniformScaling(2.0)), eOk);
  EXPECT_EQ(p->fetchConstantWidth(), 0.5);
  // Stretching y alone would turn the arc into part of an ellipse, which a bulge cannot describe,
  // so the transform is refused with its own code.
  const OdGeMatrix3d squash = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 2, 1));
  EXPECT_EQ(p->applyTransformDefault(squash), eCannotTransformByNonUniformScalingMatrix);

  struct Case {
    const char* name;
    std::initializer_list<Vertex> vertices;
    bool closed;
    int lines, arcs;
  };
  // A closed polyline of three vertices gives three pieces and an open one two. A single vertex
  // without any segment still gives one line, unlike a polyline with no vertices, which is refused
  // at the end of the test.
  const Case cases[] = {
      {"closed triangle with one bulge", {{0, 0, 0.5}, {2, 0, 0}, {1, 1, 0}}, true, 2, 1},
      {"open triangle", {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}}, false, 2, 0},
      {"single vertex", {{3, 4, 0}}, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbPolylinePtr lw = lightweight(c.vertices, c.closed);
    lw->assignThickness(2);
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(lw->explodeDefault(pieces), eOk);
    int lines = 0, arcs = 0;
    for (const OdRxObjectPtr& piece : pieces) {
      if (OdDbLinePtr line = OdDbLinePtr::cast(piece.get()); !line.isNull()) {
        ++lines;
        EXPECT_EQ(line->fetchThickness(), 2);
      }
      if (OdDbArcPtr arc = OdDbArcPtr::cast(piece.get()); !arc.isNull()) {
        ++arcs;
        // The chord is 2 and the bulge 0.5, so the radius is chord times (1 + bulge squared) over
        // 4 times bulge: 2 * 1.25 / 2 = 1.25.
        EXPECT_NEAR(arc->fetchRadius(), 1.25, 1e-9);
      }
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(arcs, c.arcs);
  }
  OdRxObjectPtrArray none;
  EXPECT_EQ(OdDbPolyline::createObject()->explodeDefault(none), eDegenerateGeometry);
}

TEST_F(Polylines, EdgesAndVerticesAreNamedByMarkersUpToTheVertexCount) {
  OdDbPolylinePtr p = lightweight({{0, 0, 0}, {2, 0, 0}, {1, 1, 0}}, true);
  append(modelSpaceId(), p.get());
  struct Case {
    int type;
    OdInt64 marker;
    OdResult result;
  };
  // Type 2 is an edge and type 3 a vertex; 1 and 4 are refused even with a marker that is in
  // range. Markers count from 1, so the three vertices give 1 to 3, and 0 and 4 fall just outside
  // on either side.
  const Case cases[] = {{2, 1, eOk},           {3, 3, eOk},           {2, 0, eInvalidInput},
                        {3, 4, eInvalidInput}, {1, 1, eInvalidInput}, {4, 2, eInvalidInput}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.marker);
    OdDbFullSubentPathArray paths;
    EXPECT_EQ(p->subentPathsAtMarker(c.type, c.marker, OdGePoint3d(), OdGeMatrix3d(), paths, nullptr), c.result);
    // The second query goes the opposite way, from the path to the marker, and has to accept and
    // refuse exactly the same pairs of type and number as the first.
    OdDbFullSubentPath asked;
    asked.ids.push_back(p->ownId());
    asked.kind = c.type;
    asked.index = c.marker;
    OdArray<OdInt64> markers;
    EXPECT_EQ(p->markersAtSubentPath(asked, markers), c.result);
    // A refused query must leave the arrays empty, so a caller who overlooks the result code finds
    // nothing to use.
    if (c.result != eOk) {
      EXPECT_TRUE(paths.isEmpty());
      EXPECT_TRUE(markers.isEmpty());
      continue;
    }
    ASSERT_EQ(paths.length(), 1u);
    ASSERT_EQ(paths[0].ids.length(), 1u);
    EXPECT_EQ(paths[0].ids[0], p->ownId());
    EXPECT_EQ(paths[0].kind, c.type);
    EXPECT_EQ(paths[0].index, c.marker);
    ASSERT_EQ(markers.length(), 1u);
    EXPECT_EQ(markers[0], c.marker);
  }
}

TEST_F(Polylines, DrawingHandsThePolylineToThePipeline) {
  // The fill mode is set on this database below, so the drawing context has to name it before the
  // polyline is drawn.
  rec.context.database = m_db.get();
  OdDbPolylinePtr p = lightweight({{0, 0, 1}, {2, 0, 0}}, false);
  p->assignConstantWidth(0.5);
  m_db->setFILLMODE(false);
  EXPECT_TRUE(p->produceWorldGeometry(&rec.world));
  // The whole list of calls is compared, so an additional call fails the test as much as a missing
  // one.
  EXPECT_EQ(rec.log.calls,
            (Calls{"fill 2", "lwpolyline from=0 count=0 w=0.5 t=0 e=0 1:(0,0)w0.5/0.5 3:(2,0)w0.5/0.5"}));
  // The recorder belongs to the fixture and holds a plain pointer here, which must not stay behind
  // when the test is done with the database.
  rec.context.database = nullptr;
}

TEST_F(Polylines, TheDrawnPolylineCarriesItsLinetypeGenerationAndItsWorldSegments) {
  // A tilted plane and an elevation: the world segments are not the plane ones.
  const OdGeVector3d normal = OdGeVector3d(0, 1, 1).normal();
  for (const bool generated : {false, true}) {
    // Segment 1 runs from (2, 0) to (2, 3) in the plane, along an axis that the tilted normal
    // turns. A segment handed on in plane coordinates would therefore differ in direction and not
    // just by the elevation.
    OdDbPolylinePtr p = lightweight({{0, 0, 0}, {2, 0, 0}, {2, 3, 0}}, false);
    p->assignNormal(normal);
    p->assignElevation(1.5);
    p->assignPlinegen(generated);
    OdGeLineSeg3d expected;
    p->fetchLineSeg3dAt(1, expected);
    bool seen = false;
    // The probe captures locals of this round by reference. Each round installs its own, and the
    // last one is removed after the loop, because the locals it refers to are gone by then.
    rec.lwPolylineProbe = [&](const OdGiPolyline& polyline) {
      seen = true;
      // Dashes run on over the vertices exactly when the polyline asks for it.
      EXPECT_EQ(polyline.hasContinuousLinetype(), generated);
      OdGeLineSeg3d own, general;
      polyline.lineSegment3d(1, own);
      // Naming the base class in the call bypasses the virtual dispatch, so its general
      // computation is run as well as the answer of the polyline handed over, and both must match
      // fetchLineSeg3dAt.
      polyline.OdGiPolyline::lineSegment3d(1, general);
      for (const OdGeLineSeg3d* s : {&own, &general}) {
        EXPECT_TRUE(s->startPoint().isEqualTo(expected.startPoint(), OdGeTolerance(1e-9, 1e-9)));
        EXPECT_TRUE(s->endPoint().isEqualTo(expected.endPoint(), OdGeTolerance(1e-9, 1e-9)));
      }
    };
    EXPECT_TRUE(p->produceWorldGeometry(&rec.world));
    // The expectations inside the probe would pass unnoticed if it were never called; this makes
    // sure that it was.
    EXPECT_TRUE(seen);
  }
  rec.lwPolylineProbe = nullptr;
}

TEST_F(Polylines, SplineFitPolylineDrawsItsFrameBySplframe) {
  struct Case {
    const char* name;
    OdUInt16 flags;
    bool splframe;
    std::size_t calls;
  };
  // With the frame on, three calls remain after the fill calls are dropped: the fitted polyline, a
  // linetype change and the frame. When both kinds are set the fit curve decides, and no frame is
  // drawn although SPLFRAME is on.
  const Case cases[] = {
      {"cubic, frame on", 0x04, true, 3},
      {"cubic, frame off", 0x04, false, 1},
      {"fit curve wins over spline fit", 0x06, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    r.context.database = m_db.get();
    m_db->setSPLFRAME(c.splframe);
    OdDb2dPolylinePtr p = heavy({{0, 0, 0}, {1, 0, 0}}, true);
    // The spline kind is set first and the fit curve after it, so that the third case reaches the
    // state where polyKind has to answer with the fit curve.
    if (c.flags & 0x04) p->assignPolyKind(OdDb2dPolyline::kCubicSplinePoly);
    if (c.flags & 0x02) p->assignPolyKind(OdDb2dPolyline::kFitCurvePoly);
    if (c.flags == 0x06) {
      EXPECT_EQ(p->polyKind(), OdDb2dPolyline::kFitCurvePoly);
    }
    EXPECT_TRUE(p->produceWorldGeometry(&r.world));
    // The fitted vertices as a lightweight polyline (the control point left out), then the frame.
    std::vector<std::string> drawn;
    // A call that starts with "fill" is setup of the drawing state and not geometry, so it is left
    // out before the calls are counted.
    for (const std::string& call : r.log.calls)
      if (call.rfind("fill", 0) != 0) drawn.push_back(call);
    ASSERT_EQ(drawn.size(), c.calls);
    EXPECT_EQ(drawn[0], "lwpolyline from=0 count=0 closed w=0 t=0 e=0 0:(0,0) 0:(1,0)");
    if (c.calls == 3) {
      EXPECT_EQ(drawn[1].rfind("linetype", 0), 0u) << drawn[1];
      // The frame runs through the control points, and heavy makes one. The polyline is closed, so
      // that point is repeated at the end.
      EXPECT_EQ(drawn[2], "polyline (50,50,0) (50,50,0) n=(0,0,1) m=-1");
    }
    r.context.database = nullptr;
  }
}

TEST_F(Polylines, ThreeDPolylineQueries) {
  OdDb3dPolylinePtr p = OdDb3dPolyline::createObject();
  for (const OdGePoint3d& at : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0)}) {
    OdDb3dPolylineVertexPtr v = OdDb3dPolylineVertex::createObject();
    v->assignPosition(at);
    p->appendVertexEntity(v.get());
  }
  OdGeVector3d d;
  // Parameter 2 is the last vertex, where no segment starts, so the direction is that of the
  // segment arriving from (1, 0) to (1, 1).
  ASSERT_EQ(p->firstDerivativeForParam(2, d), eOk);
  EXPECT_TRUE(near(d, OdGeVector3d(0, 1, 0)));
  ASSERT_EQ(p->secondDerivativeForParam(0.5, d), eOk);
  EXPECT_TRUE(near(d, OdGeVector3d(0, 0, 0)));
  double param = 0;
  // The point lies a quarter of the way along segment 1, which gives 1 + 0.25.
  ASSERT_EQ(p->paramForPoint(OdGePoint3d(1, 0.25, 0), param), eOk);
  EXPECT_NEAR(param, 1.25, 1e-12);
  // The two segments have length 1 each, so 2.5 lies beyond the end of an open polyline.
  EXPECT_EQ(p->paramForDistance(2.5, param), eInvalidInput);
  // Without vertices there is nothing to measure the point against, and the code differs from the
  // eInvalidInput of a value out of range.
  EXPECT_EQ(OdDb3dPolyline::createObject()->paramForPoint(OdGePoint3d(), param), eNullExtents);
  OdDb3dPolylineVertexPtr v = OdDb3dPolylineVertex::createObject();
  EXPECT_THROW(v->assignVertexType(3), OdError);
}

// A new vertex of a 3D polyline carries the 3D polyline vertex flag, one of a polyface mesh its two
// mesh flags.
TEST_F(Polylines, NewVerticesCarryTheFlagsOfTheirKind) {
  EXPECT_EQ(OdDb3dPolylineVertex::createObject()->fetchFlags(), 0x20);
  EXPECT_EQ(OdDbPolyFaceMeshVertex::createObject()->fetchFlags(), 0xC0);
}

// Undoing the hand-over of a polyline's id gives the id back to a polyline with its vertices, which
// name it as their owner again.
TEST_F(Polylines, UndoOfAnIdentityHandOverGivesThePolylineBackWithItsVertices) {
  OdDb2dPolylinePtr source = heavy(kLineThenArc, false);
  const OdDbObjectId id = append(modelSpaceId(), source.get());
  std::vector<OdDbObjectId> vertexIds;
  for (OdDbObjectIteratorPtr it =
           OdDbObjectImpl::getImpl(source.get())->entityContainerPart()->createEntityIterator(true, true);
       !it->isAtEnd(); it->stepOnce())
    vertexIds.push_back(it->currentId());
  // Three vertices and the control point that heavy puts in front.
  ASSERT_EQ(vertexIds.size(), 4u);
  source = nullptr;
  // Ends the undo step that holds the creation of the polyline, so undoLastStep below takes back
  // the hand-over and nothing before it.
  m_db->finishUndoStep();
  {
    // The inner scope releases both the old polyline and the line before the id is opened again
    // for the checks.
    OdDbObjectPtr old = id.fetchObjectOrThrow(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    old->transferIdentityTo(line.get(), false, false);
  }
  EXPECT_EQ(id.fetchObjectOrThrow(OdDb::kForRead)->classDescriptor(), OdDbLine::desc());
  // With the id now naming a line, the vertices must not go on naming that id as their owner.
  EXPECT_TRUE(vertexIds[1].stub()->ownerId().isNull());
  m_db->undoLastStep();
  OdDbObjectPtr back = id.fetchObjectOrThrow(OdDb::kForRead);
  ASSERT_EQ(back->classDescriptor(), OdDb2dPolyline::desc());
  std::vector<OdDbObjectId> backIds;
  for (OdDbObjectIteratorPtr it =
           OdDbObjectImpl::getImpl(back.get())->entityContainerPart()->createEntityIterator(true, true);
       !it->isAtEnd(); it->stepOnce())
    backIds.push_back(it->currentId());
  EXPECT_EQ(backIds, vertexIds);
  // Every id is checked, the control point included, since the container and the owner stored in
  // each stub are separate records that both have to be restored.
  for (const OdDbObjectId& v : vertexIds) EXPECT_EQ(v.stub()->ownerId(), id);
  // Curve positions leave out the control point, so three are expected here against four ids
  // above.
  EXPECT_EQ(pltest::vertexPositions(OdDb2dPolylinePtr(back).get()).size(), 3u);
}

// ----- Files --------------------------------------------------------------------------------

using pltest::dxf;
using pltest::modelSpaceEntities;
using pltest::vertexPositions;

// Group 66 of 1 announces the vertices, 70 of 1 closes the polyline, and 40 of 2.0 is its default
// start width. The LINE after the sequence end shows that reading goes on as normal with the next
// entity.
TEST_F(Polylines, OldDxfPolylineReadsItsVerticesUpToTheSequenceEnd) {
  std::string bytes = dxf({"0", "SECTION", "2", "ENTITIES", "0", "POLYLINE", "8", "0", "66", "1", "40", "2.0", "70",
                           "1", "0", "VERTEX", "8", "0", "10", "0", "20", "0", "0", "VERTEX", "8", "0", "10", "4", "20",
                           "0", "42", "1", "0", "VERTEX", "8", "0", "10", "4", "20", "3", "40", "0.5", "41", "0.5",
                           // The sequence end may come in any case.
                           "0", "seqend", "8", "0", "0", "LINE", "8", "0", "10", "0", "20", "0", "11", "1", "21", "1",
                           "0", "ENDSEC", "0", "EOF"});
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
  const std::vector<OdDbObjectPtr> entities = modelSpaceEntities(db.get());
  // Had the lower-case sequence end been missed, the LINE would not be found as the second entity.
  ASSERT_EQ(entities.size(), 2u);
  OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(entities[0].get());
  ASSERT_FALSE(polyline.isNull());
  EXPECT_TRUE(polyline->isClosedCurve());
  const std::vector<OdGePoint3d> positions = vertexPositions(polyline.get());
  // The file has three VERTEX records. The polyline is closed, and the helper gives four positions
  // for it, while the open chain of three in the undo test gives three.
  ASSERT_EQ(positions.size(), 4u);
  EXPECT_TRUE(near(positions[1], OdGePoint3d(4, 0, 0)));
  EXPECT_TRUE(near(positions[2], OdGePoint3d(4, 3, 0)));
  // Vertices without widths take the polyline's defaults (start 2, end 0).
  OdDbPolylinePtr drawn = polyline->toLightweight();
  double s = 0, e = 0;
  drawn->fetchWidthsAt(0, s, e);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 0);
  drawn->fetchWidthsAt(2, s, e);
  EXPECT_EQ(s, 0.5);
  EXPECT_EQ(drawn->fetchBulgeAt(1), 1);
  EXPECT_FALSE(OdDbLinePtr::cast(entities[1].get()).isNull());
}

TEST_F(Polylines, ARecordThatIsNoVertexEndsAPolylinesVertices) {
  // The inner polyline ends the outer one's vertices, and the line the inner one's, each as a
  // SEQEND would: both keep the vertices read and get a sequence end; the line is read as itself,
  // and the vertex and the two sequence ends left after it, which nothing holds, are left out and
  // named.
  auto vertex = [](const char* x) { return std::vector<const char*>{"0", "VERTEX", "8", "0", "10", x, "20", "0"}; };
  std::vector<const char*> items = {"0", "SECTION", "2", "ENTITIES", "0", "POLYLINE", "8", "0", "66", "1"};
  auto add = [&items](const std::vector<const char*>& more) { items.insert(items.end(), more.begin(), more.end()); };
  // Each vertex adds eight strings. With the ten that open the section and the polyline, the first
  // polyline and its two vertices are the first 26, the number copied below for the cut-off
  // section.
  add(vertex("0"));
  add(vertex("1"));
  // Group 70 of 8 makes this a 3D polyline, so the two polylines can be told apart by class once
  // they are loaded.
  add({"0", "POLYLINE", "8", "0", "66", "1", "70", "8"});
  add(vertex("2"));
  add(vertex("3"));
  add({"0", "LINE", "8", "0", "10", "0", "20", "0", "11", "1", "21", "1"});
  add(vertex("4"));
  add({"0", "SEQEND", "8", "0", "0", "SEQEND", "8", "0", "0", "CIRCLE", "8", "0", "10", "0", "20", "0", "40", "1"});
  // The polyline and its two vertices.
  std::vector<const char*> unterminated(items.begin(), items.begin() + 26);
  add({"0", "ENDSEC", "0", "EOF"});
  auto text = [](const std::vector<const char*>& lines) {
    std::string out;
    for (const char* line : lines) out += std::string(line) + "\n";
    return out;
  };
  std::string bytes = text(items);
  // The host is passed to the loader so that the repairs made while reading can be read back from
  // its report.
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes, &host);
  const std::vector<OdDbObjectPtr> entities = modelSpaceEntities(db.get());
  // The outer polyline, the inner one, the line and the circle, all directly in model space: the
  // inner polyline does not become part of the outer one.
  ASSERT_EQ(entities.size(), 4u);
  // The outer polyline, simple, loads as a lightweight one.
  OdDbPolylinePtr outer = OdDbPolylinePtr::cast(entities[0].get());
  ASSERT_FALSE(outer.isNull());
  EXPECT_EQ(outer->fetchVertexCount(), 2u);
  OdDb3dPolylinePtr spatial = OdDb3dPolylinePtr::cast(entities[1].get());
  ASSERT_FALSE(spatial.isNull());
  const std::vector<OdGePoint3d> positions = vertexPositions(spatial.get());
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_TRUE(near(positions[1], OdGePoint3d(3, 0, 0)));
  // The file gave the inner polyline no SEQEND of its own before the LINE, so this one was made
  // while loading.
  EXPECT_FALSE(OdPolylineBaseImpl::getImpl(spatial.get())->sequenceEndId().isNull());
  EXPECT_EQ(entities[2]->classDescriptor()->className(), OdString(OD_T("AcDbLine")));
  EXPECT_EQ(entities[3]->classDescriptor()->className(), OdString(OD_T("AcDbCircle")));
  // Two sequences are closed early, one before POLYLINE and one before LINE, and three records are
  // left out: the vertex and the two SEQENDs. Each kind of repair makes one message with its total
  // and its first instance.
  EXPECT_EQ(host.repairReport().warnings(),
            (std::vector<std::string>{"2 sequences without their ends are closed where the next record begins, the "
                                      "first POLYLINE: no SEQEND before POLYLINE",
                                      "3 entities that their owners may not hold are left out, the first VERTEX "
                                      "(in BLOCK_RECORD \"$MODEL_SPACE\")"}));

  // A section that ends inside the vertices keeps the polyline with them.
  unterminated.insert(unterminated.end(), {"0", "ENDSEC", "0", "EOF"});
  std::string cut = text(unterminated);
  OdDbDatabasePtr second = dbtest::loadDrawingBytes(cut, &host);
  const std::vector<OdDbObjectPtr> kept = modelSpaceEntities(second.get());
  // ENDSEC ends the vertex list just as a new entity does, and the two vertices read until then
  // are kept.
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_FALSE(OdDbPolylinePtr::cast(kept[0].get()).isNull());
  EXPECT_EQ(OdDbPolylinePtr::cast(kept[0].get())->fetchVertexCount(), 2u);
  db = nullptr;
  second = nullptr;
}

// A heavy polyline made in memory gets its sequence end when it is first closed in a database,
// standing with it (colour, linetype scale); later closes keep that one.
TEST_F(Polylines, HeavyPolylinesGetTheirSequenceEndOnClose) {
  OdDb3dPolylinePtr spatial = OdDb3dPolyline::createObject();
  for (double x : {0.0, 1.0}) {
    OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
    vertex->assignPosition(OdGePoint3d(x, 0, x));
    spatial->appendVertexEntity(vertex.get());
  }
  // One array of entity pointers lets both classes run through the same steps; the class is asked
  // for again just to name the case.
  const OdDbEntityPtr polylines[] = {OdDbEntityPtr(heavy(kLineThenArc, false).get()), OdDbEntityPtr(spatial.get())};
  spatial = nullptr;
  for (const OdDbEntityPtr& made : polylines) {
    SCOPED_TRACE(OdDb3dPolylinePtr::cast(made.get()).isNull() ? "2D" : "3D");
    // Both values differ from those of a new entity and are set before the close, as the sequence
    // end takes its properties from the polyline at that moment.
    made->setColorIndexValue(3, false);
    made->setLinetypeScaleValue(2.5, false);
    const OdDbObjectId id = append(modelSpaceId(), made.get());
    // Being appended to the database is not enough; the sequence end is made by the close that
    // follows.
    EXPECT_TRUE(OdPolylineBaseImpl::getImpl(made.get())->sequenceEndId().isNull());
    made->closeAfterUse();
    const OdDbObjectId end = OdPolylineBaseImpl::getImpl(made.get())->sequenceEndId();
    ASSERT_FALSE(end.isNull());
    OdDbEntityPtr sequenceEnd = open<OdDbEntity>(end, OdDb::kForRead);
    EXPECT_EQ(sequenceEnd->recordedOwnerId(), id);
    EXPECT_EQ(sequenceEnd->fetchColorIndex(), 3);
    EXPECT_EQ(sequenceEnd->fetchLinetypeScale(), 2.5);
    sequenceEnd = nullptr;
    // Changes the polyline and closes it again within one statement. The id compared next must be
    // the same, so a later close does not make a second sequence end.
    open<OdDbEntity>(id)->setColorIndexValue(4, false);
    EXPECT_EQ(OdPolylineBaseImpl::getImpl(made.get())->sequenceEndId(), end);
  }
}

TEST_F(Polylines, ASequenceEndNamingAnotherOwnerIsBoundToItsPolylineAfterLoading) {
  OdDb2dPolylinePtr flat = heavy(kLineThenArc, false);
  OdDb3dPolylinePtr spatial = OdDb3dPolyline::createObject();
  for (double x : {0.0, 1.0}) {
    OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
    vertex->assignPosition(OdGePoint3d(x, 0, x));
    spatial->appendVertexEntity(vertex.get());
  }
  // The loop goes over plain entity pointers; flat and spatial, declared outside it, keep the
  // polylines alive.
  for (OdDbEntity* polyline : {static_cast<OdDbEntity*>(flat.get()), static_cast<OdDbEntity*>(spatial.get())}) {
    const OdDbObjectId id = append(modelSpaceId(), polyline);
    SCOPED_TRACE(polyline == flat.get() ? "2D" : "3D");
    OdPolylineBaseImpl::getImpl(polyline)->createSequenceEndIfMissing();
    const OdDbObjectId end = OdPolylineBaseImpl::getImpl(polyline)->sequenceEndId();
    ASSERT_FALSE(end.isNull());
    // Model space is put in as the owner, a valid id but not the polyline, to set up what a file
    // with a different owner would leave.
    open<OdDbEntity>(end)->assignOwnerId(modelSpaceId());

    // The polyline was made in memory, so its flag is cleared before notifyStubOnce in order to
    // take it through the step that follows loading. That step has to set the owner of the
    // sequence end back to the polyline.
    id.stub()->setFlags(OdDbIdStub::kUpgraded, false);
    open<OdDbEntity>(id)->notifyStubOnce(0, OdDb::kDwgVersionR2000, nullptr);
    EXPECT_EQ(open<OdDbEntity>(end, OdDb::kForRead)->recordedOwnerId(), id);
  }
}

TEST_F(Polylines, CountsFromFilesAreChecked) {
  struct Case {
    OdInt32 count;
    bool accepted;
  };
  // A few bytes of stream hold a handful of items, never 2^31 - 1, and never a negative count.
  const Case cases[] = {{3, true}, {-1, false}, {0x7FFFFFFF, false}, {-2147483647 - 1, false}};
  // The last count is the smallest 32-bit integer. It is written as a subtraction because
  // 2147483648 does not fit an int, so negating that literal would not give an int.
  for (const Case& c : cases) {
    OdStaticRxObject<OdDwgStream> out;
    out.openForWriting();
    out.writeInt32(c.count);
    for (int i = 0; i < 8; ++i) out.writeDouble(1.0);
    OdStaticRxObject<OdDwgStream> in;
    // The reader is given the exact number of bits written, so a count can be held against what is
    // really left in the stream.
    in.openForReading(out.bufferBytes(), out.bitPosition());
    if (c.accepted) {
      EXPECT_EQ(filed::readDwgItemCount(&in, 2), static_cast<OdUInt32>(c.count));
    } else {
      EXPECT_THROW(filed::readDwgItemCount(&in, 2), OdError) << c.count;
    }
  }

  // A DXF count of 2^31 - 1 over two vertices reserves little and reads two vertices.
  std::string bytes =
      dxf({"0",  "SECTION", "2",  "ENTITIES", "0",  "LWPOLYLINE", "8",  "0", "90", "2147483647", "70", "0",
           "10", "0",       "20", "0",        "42", "1e20",       "10", "1", "20", "0",          "0",  "LWPOLYLINE",
           "8",  "0",       "90", "-5",       "10", "0",          "20", "0", "0",  "ENDSEC",     "0",  "EOF"});
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
  const std::vector<OdDbObjectPtr> entities = modelSpaceEntities(db.get());
  // The second polyline announces -5 vertices in group 90 and is loaded all the same; neither
  // count decides how many vertices are read.
  ASSERT_EQ(entities.size(), 2u);
  OdDbPolylinePtr first = OdDbPolylinePtr::cast(entities[0].get());
  ASSERT_FALSE(first.isNull());
  // The points come from the 10 and 20 groups found, and group 90 is no more than a hint for
  // reserving memory.
  EXPECT_EQ(first->fetchVertexCount(), 2u);
  EXPECT_EQ(first->fetchBulgeAt(0), 0) << "a bulge of 1e16 or more is none";
  // One vertex from a file is doubled.
  EXPECT_EQ(OdDbPolylinePtr::cast(entities[1].get())->fetchVertexCount(), 2u);
}

namespace {

// A DWG stream that says it is a file's, so the vertices take the compact form.
class FileDwgStream : public OdDwgStream {
 public:
  FilerKind kindOfFiler() const override { return kFileFiler; }
};

}  // namespace

// The lists of a lightweight polyline's DWG fields, more vertices than one block of the reservation
// cap, and a record cut short among the vertices.
TEST_F(Polylines, DwgFieldsReadEveryListAcrossTheReservationBlocks) {
  // The count exceeds the reservation cap, so every list has to grow beyond its first block while
  // it is being read.
  const OdUInt32 n = filed::kReserveCap + 905;
  // The integer division gives the same x to three vertices in a row and then a new one, while y
  // changes at every vertex. Coordinates equal to the previous ones and different ones are thus
  // both written in the compact form.
  auto pointAt = [](OdUInt32 i) { return OdGeFlatPoint(double(i / 3) * 0.5, (i % 2) ? 1.25 : -3.0); };
  auto bulgeAt = [](OdUInt32 i) { return i == 7 ? 2e16 : double(i % 5) * 0.125; };
  OdStaticRxObject<FileDwgStream> out;
  out.openForWriting();
  // These flags announce the lists of bulges, identifiers and widths. Four counts follow, one for
  // the points and one for each list, all equal to n here.
  out.writeInt16(0x10 | 0x20 | 0x400);
  for (int list = 0; list < 4; ++list) out.writeInt32(static_cast<OdInt32>(n));
  OdUInt64 cut = 0;
  for (OdUInt32 i = 0; i < n; ++i) {
    // The first point has no predecessor and is written in full; each later coordinate is written
    // against that of the vertex before, which the reader must keep at hand.
    if (i == 0) {
      out.writePoint2d(pointAt(0));
    } else {
      out.writeDefaultedDouble(pointAt(i).x, pointAt(i - 1).x);
      out.writeDefaultedDouble(pointAt(i).y, pointAt(i - 1).y);
    }
    // The position is taken a few vertices into the second block, so the cut falls where some
    // vertices have already been stored and the list has already grown once.
    if (i == filed::kReserveCap + 10) cut = out.bitPosition();
  }
  for (OdUInt32 i = 0; i < n; ++i) out.writeDouble(bulgeAt(i));
  // The identifiers start at -7, which shows that they are read as signed numbers.
  for (OdUInt32 i = 0; i < n; ++i) out.writeInt32(static_cast<OdInt32>(i) - 7);
  for (OdUInt32 i = 0; i < n; ++i) {
    out.writeDouble(double(i) * 0.01);
    out.writeDouble(double(i) * 0.02);
  }

  OdStaticRxObject<FileDwgStream> in;
  in.openForReading(out.bufferBytes(), out.bitPosition());
  OdDbPolylinePtr read = OdDbPolylinePtr::cast(odDbReadRecordedPolyline(&in));
  ASSERT_FALSE(read.isNull());
  ASSERT_EQ(read->fetchVertexCount(), n);
  // Mismatches are counted rather than reported singly, as one slip in the stream would otherwise
  // produce a message for each of the many vertices. The values are compared exactly, since the
  // same expressions made the ones written.
  OdUInt32 wrong = 0;
  for (OdUInt32 i = 0; i < n; ++i) {
    OdGeFlatPoint point;
    read->fetchPoint2dAt(i, point);
    double start = 0, end = 0;
    read->fetchWidthsAt(i, start, end);
    const double bulge = i == 7 ? 0.0 : bulgeAt(i);  // 1e16 or more is none
    if (point.x != pointAt(i).x || point.y != pointAt(i).y || read->fetchBulgeAt(i) != bulge ||
        read->fetchVertexIdentifierAt(i) != static_cast<OdInt32>(i) - 7 || start != double(i) * 0.01 ||
        end != double(i) * 0.02)
      ++wrong;
  }
  EXPECT_EQ(wrong, 0u);

  OdStaticRxObject<FileDwgStream> shortIn;
  // The counts still promise n vertices while the stream ends among them. Reading must raise and
  // not return a polyline with part of its vertices.
  shortIn.openForReading(out.bufferBytes(), cut);
  EXPECT_THROW(odDbReadRecordedPolyline(&shortIn), OdError);
}

namespace {

using Record = std::vector<std::pair<int, std::string>>;

// The groups of each VERTEX record of a DXF text, in order.
std::vector<Record> vertexRecords(const std::string& text) {
  // A DXF text is pairs of lines, a group code and its value. Code 0 starts a new record, and its
  // value decides whether the groups that follow are collected; the 0 group itself is not stored.
  std::vector<Record> records;
  std::istringstream in(text);
  std::string code, value;
  bool inVertex = false;
  auto trim = [](std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    // For an empty string the search finds nothing and returns npos, and erasing from 0 then has
    // nothing to remove.
    s.erase(0, s.find_first_not_of(' '));
  };
  while (std::getline(in, code) && std::getline(in, value)) {
    trim(code);
    trim(value);
    if (std::stoi(code) == 0) {
      inVertex = value == "VERTEX";
      if (inVertex) records.emplace_back();
    } else if (inVertex) {
      // The records are filled in place, the last one being the vertex currently read.
      records.back().emplace_back(std::stoi(code), value);
    }
  }
  return records;
}

bool hasGroup(const Record& record, int group) {
  for (const auto& g : record)
    if (g.first == group) return true;
  return false;
}

double groupValue(const Record& record, int group) {
  for (const auto& g : record)
    if (g.first == group) return std::stod(g.second);
  // A missing group gives a NaN, which is equal to nothing, so an EXPECT_EQ on it fails instead of
  // passing by chance on 0.
  return std::nan("");
}

}  // namespace

// A 2D vertex lies at its polyline's elevation and writes its widths only where they differ from
// the polyline's default widths, in old and new DXF alike, so the file reads back as it was.
TEST_F(Polylines, TwoDVerticesWriteTheirPolylinesElevationAndOnlyWidthsOtherThanItsDefaults) {
  OdDb2dPolylinePtr polyline = OdDb2dPolyline::createObject();
  polyline->assignElevation(5);
  polyline->assignDefaultStartWidth(1);
  polyline->assignDefaultEndWidth(1);
  struct Made {
    double x, start, end, bulge;
  };
  // The middle vertex alone has widths other than the defaults of 1 and a bulge other than 0, so
  // groups 40, 41 and 42 must appear in record 1 and in no other.
  const Made made[] = {{0, 1, 1, 0}, {4, 2, 3, 0.5}, {8, 1, 1, 0}};
  for (const Made& m : made) {
    OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
    vertex->assignPosition(OdGePoint3d(m.x, 1, 99));  // the z gives way to the elevation
    vertex->assignStartWidth(m.start);
    vertex->assignEndWidth(m.end);
    vertex->assignBulge(m.bulge);
    polyline->appendVertexEntity(vertex.get());
  }
  append(modelSpaceId(), polyline.get());
  // The polyline is closed and let go before the database is written.
  polyline->closeAfterUse();
  polyline = nullptr;
  for (int version : {int(OdDb::kDwgVersionR12), int(OdDb::kDwgVersionR2000)}) {
    SCOPED_TRACE(version);
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), 1, version);
    const std::vector<Record> records = vertexRecords(bytes);
    ASSERT_EQ(records.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // The vertices were given a z of 99; the file must show the elevation of 5 instead.
      EXPECT_EQ(groupValue(records[i], 30), 5);
      EXPECT_EQ(hasGroup(records[i], 40), i == 1);
      EXPECT_EQ(hasGroup(records[i], 41), i == 1);
      EXPECT_EQ(hasGroup(records[i], 42), i == 1);
      // Group 70 holds the vertex flags and 50 the tangent direction. Neither was set, so both are
      // left out.
      EXPECT_FALSE(hasGroup(records[i], 70));
      EXPECT_FALSE(hasGroup(records[i], 50));
    }
    EXPECT_EQ(groupValue(records[1], 41), 3);

    OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes);
    const std::vector<OdDbObjectPtr> entities = modelSpaceEntities(back.get());
    ASSERT_EQ(entities.size(), 1u);
    OdDb2dPolylinePtr read = OdDb2dPolylinePtr::cast(entities[0].get());
    ASSERT_FALSE(read.isNull());
    // Vertices 0 and 2 were written without widths and get their 1 and 1 back from the defaults of
    // the polyline, so all three compare equal to what was made.
    OdDbPolylinePtr flat = read->toLightweight();
    ASSERT_EQ(flat->fetchVertexCount(), 3u);
    for (OdUInt32 i = 0; i < 3; ++i) {
      double s = 0, e = 0;
      flat->fetchWidthsAt(i, s, e);
      EXPECT_EQ(s, made[i].start);
      EXPECT_EQ(e, made[i].end);
      EXPECT_EQ(flat->fetchBulgeAt(i), made[i].bulge);
    }
    EXPECT_TRUE(near(vertexPositions(read.get())[1], OdGePoint3d(4, 1, 5)));
  }
}

// Without a 2D polyline for its owner a 2D vertex has no elevation or default widths to write:
// in new DXF and old it raises, whether it has no owner or one of another class.
TEST_F(Polylines, ATwoDVertexWithoutItsPolylineIsNotWrittenToDxf) {
  // The line is in the database but is no 2D polyline, which separates an owner of another class
  // from having no owner at all.
  const OdDbObjectId lineId = addLine(modelSpaceId(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  for (bool ownedByLine : {false, true}) {
    for (bool old : {false, true}) {
      SCOPED_TRACE(std::string(ownedByLine ? "line owner" : "no owner") + (old ? ", R12" : ""));
      OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
      vertex->assignPosition(OdGePoint3d(1, 2, 0));
      if (ownedByLine) m_db->addObjectToDatabase(vertex.get(), lineId);
      // The filer is set up anew for each combination, so groups left by an earlier attempt cannot
      // mix with this one.
      dxftest::Ascii h(old ? int(OdDb::kDwgVersionR12) : int(OdDb::kDwgVersionR2000), m_db.get());
      h.writeToMemory();
      // Caught by hand and not with EXPECT_THROW, because the code of the error is what tells the
      // two situations apart.
      try {
        if (old)
          vertex->writeDxfFieldsR12(h.filer.get());
        else
          vertex->writeDxfFields(h.filer.get());
        ADD_FAILURE() << "written";
      } catch (const OdError& e) {
        EXPECT_EQ(e.code(), ownedByLine ? eNotThatKindOfClass : eOwnerNotInDatabase);
      }
      // A vertex without an owner was never added to the database, so there is nothing to close.
      if (ownedByLine) vertex->closeAfterUse();
    }
  }
}
// The audit finds a polyline of fewer than two vertices and lists longer than its vertices; with
// fixing on it adds the vertices (copies of the one there is, or the origin) and cuts the lists,
// counting each finding once found and once fixed; without it the polyline stays as it is.
TEST_F(Polylines, AuditGivesAPolylineTwoVerticesAndCutsItsLongerLists) {
  struct Case {
    const char* name;
    std::vector<OdGeFlatPoint> points;
    OdUInt32 bulges, widths, ids;
    std::vector<std::string> findings;
    std::vector<OdGeFlatPoint> fixedPoints;
  };
  // An absent point is filled with the origin, and a single point is copied, so (3, 4) appears
  // twice. In the last case the three lists exceed the two vertices by different amounts, and each
  // gives a finding of its own.
  const Case cases[] = {
      {"sound", {{0, 0}, {1, 0}}, 2, 2, 2, {}, {{0, 0}, {1, 0}}},
      {"one vertex", {{3, 4}}, 0, 0, 0, {"Has only 1 vertices / Not >= 2 / 1 vertices added"}, {{3, 4}, {3, 4}}},
      {"no vertex", {}, 0, 0, 0, {"Has only 0 vertices / Not >= 2 / 2 vertices added"}, {{0, 0}, {0, 0}}},
      {"longer lists",
       {{0, 0}, {1, 0}},
       3,
       4,
       5,
       {"Has 2 vertices, but 3 bulges / num bulges > num vertices / Set num bulges to num vertices",
        "Has 2 vertices, but 4 widths / num widths > num vertices / Set num widths to num vertices",
        "Has 2 vertices, but 5 vertex identifiers / num identifiers > num vertices / Set num identifiers to num "
        "vertices"},
       {{0, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool fix : {false, true}) {
      // A new polyline for each mode, since fixing changes it. The lists are set directly in the
      // implementation object, which allows lengths that do not agree with the vertices.
      OdDbPolylinePtr p = OdDbPolyline::createObject();
      OdDbPolylineImpl* impl = OdDbPolylineImpl::getImpl(p.get());
      impl->m_points.clear();
      for (const OdGeFlatPoint& point : c.points) impl->m_points.push_back(point);
      impl->m_bulges.resize(c.bulges, 0.5);
      impl->m_widths.resize(c.widths, OdDbPolylineWidths{1.0, 2.0});
      impl->m_ids.resize(c.ids, 7);
      blocktest::KeepingAuditInfo info(fix);
      p->auditObject(&info);
      std::vector<std::string> got;
      for (const blocktest::Finding& f : info.findings)
        got.push_back(f.value + " / " + f.validation + " / " + f.repair);
      // The findings read the same in both modes: the repair text is given even when nothing is
      // repaired, and the fixed total alone tells the two apart.
      EXPECT_EQ(got, c.findings) << fix;
      EXPECT_EQ(info.foundErrorTotal(), static_cast<int>(c.findings.size()));
      EXPECT_EQ(info.fixedErrorTotal(), fix ? static_cast<int>(c.findings.size()) : 0);
      const std::vector<OdGeFlatPoint>& wanted = fix ? c.fixedPoints : c.points;
      ASSERT_EQ(p->fetchVertexCount(), wanted.size());
      for (OdUInt32 i = 0; i < wanted.size(); ++i) {
        OdGeFlatPoint at;
        p->fetchPoint2dAt(i, at);
        EXPECT_TRUE(at.x == wanted[i].x && at.y == wanted[i].y) << i;
      }
      const OdUInt32 n = p->fetchVertexCount();
      // Fixing shortens lists but does not fill them up: 5 identifiers over two vertices become 2,
      // while the empty lists of the polylines that gained vertices stay empty.
      EXPECT_EQ(impl->m_bulges.size(), fix ? std::min(c.bulges, n) : c.bulges);
      EXPECT_EQ(impl->m_widths.size(), fix ? std::min(c.widths, n) : c.widths);
      EXPECT_EQ(impl->m_ids.size(), fix ? std::min(c.ids, n) : c.ids);
    }
  }
}

// An old DXF polyline takes its elevation from group 30, or from group 38 when no 30 is given; its
// point's x and y are dropped.
TEST_F(Polylines, AnOldDxfPolylinesElevationComesFromItsZOrElseFromGroup38) {
  struct Case {
    const char* name;
    std::vector<const char*> groups;
    double elevation;
  };
  // An explicit 30 of 0 wins over a 38 of 5, so the reader has to note that the group was present
  // and cannot go by a value other than 0. The first two cases show that the order of the groups
  // makes no difference.
  const Case cases[] = {
      {"38 and 30", {"38", "5", "10", "3", "20", "4", "30", "7"}, 7},
      {"30 before 38", {"10", "3", "20", "4", "30", "7", "38", "5"}, 7},
      {"38 alone", {"38", "5"}, 5},
      {"30 of 0 and 38", {"30", "0", "38", "5"}, 0},
      {"neither", {"10", "3", "20", "4"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> lines = {"0", "SECTION", "2", "ENTITIES", "0", "POLYLINE", "8", "0", "66", "1"};
    lines.insert(lines.end(), c.groups.begin(), c.groups.end());
    // Two vertices at x 0 and 5, without a z of their own, so the z checked at the end can come
    // from the polyline alone.
    for (const char* x : {"0", "5"}) lines.insert(lines.end(), {"0", "VERTEX", "8", "0", "10", x, "20", "0"});
    lines.insert(lines.end(), {"0", "SEQEND", "8", "0", "0", "ENDSEC", "0", "EOF"});
    std::string bytes;
    for (const char* line : lines) bytes += std::string(line) + "\n";
    OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
    const std::vector<OdDbObjectPtr> entities = modelSpaceEntities(db.get());
    ASSERT_EQ(entities.size(), 1u);
    OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(entities[0].get());
    ASSERT_FALSE(polyline.isNull());
    EXPECT_EQ(polyline->fetchElevation(), c.elevation);
    EXPECT_TRUE(near(vertexPositions(polyline.get())[1], OdGePoint3d(5, 0, c.elevation)));
  }
}

// A heavy polyline's audit finds each vertex whose layer, linetype or colour is not its owner's (a
// true colour is not the index nearest to it) and a curve type other than 0, 5, 6 and 8; fixing
// gives the vertex its owner's properties and the polyline type 0.
TEST_F(Polylines, AuditGivesVerticesTheirPolylinesPropertiesAndResetsAnUnknownCurveType) {
  OdSmartPtr<OdDbSymbolTable> layers = open<OdDbSymbolTable>(m_db->idOfLayerTable());
  OdDbObjectId layerIds[2];
  const char* names[2] = {"A", "B"};
  for (int i = 0; i < 2; ++i) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(OdString(names[i]));
    layerIds[i] = layers->addRecord(layer.get());
  }
  // Lets go of the layer table once both layers are in it, before their ids are used.
  layers = nullptr;
  OdDb2dPolylinePtr polyline = heavy(kLineThenArc, false);
  append(modelSpaceId(), polyline.get());
  OdPolylineBaseImpl::getImpl(polyline.get())->createSequenceEndIfMissing();
  polyline->setLayerById(layerIds[1], false);
  polyline->setColorIndexValue(1, false);
  // The type is written into the implementation object; 7 lies between the accepted 6 and 8.
  OdPolylineBaseImpl::getImpl(polyline.get())->m_curveType = 7;
  // Every vertex is first given the layer and colour of the polyline, so the vertex altered below
  // is the one that can be found.
  for (const OdDbObjectPtr& object : OdPolylineBaseImpl::getImpl(polyline.get())->openVertices()) {
    object->upgradeToWrite();
    OdDbEntity* vertex = static_cast<OdDbEntity*>(object.get());
    vertex->setLayerById(layerIds[1], false);
    vertex->setColorIndexValue(1, false);
  }
  // This vector keeps the vertices open for as long as the plain pointer taken from it is used.
  // The vertex altered is at index 2, with the control point at 0.
  const std::vector<OdDbObjectPtr> vertices = OdPolylineBaseImpl::getImpl(polyline.get())->openVertices();
  OdDbEntity* odd = static_cast<OdDbEntity*>(vertices[2].get());
  odd->upgradeToWrite();
  odd->setLayerById(layerIds[0], false);
  odd->setLinetypeById(OdDbDatabaseCachedIds::of(m_db)->continuousLinetypeId(), false);
  OdCmColor red;
  red.setTrueColorRgb(255, 0, 0);  // its nearest index is the polyline's 1
  odd->setColorFrom(red, false);
  // One finding for each property of that vertex, then one for the polyline. The colour is
  // reported as 1, its nearest index, which looks the same as the 1 it is set to; the comparison
  // must therefore be made on the full colour.
  const std::vector<std::string> wanted = {
      "Layer A doesn't match to owner / Should match to owner / Set to default Layer \"B\"",
      "LineType Continuous doesn't match to owner / Should match to owner / Set to default LineType \"ByLayer\"",
      "Color 1 doesn't match to owner / Should match to owner / Set to 1",
      "Curves and smooth surface type (7) / Not 0, 5, 6, or 8 / Set to 0"};
  // Both passes run on the same polyline, finding before fixing. The second can report the same
  // four findings only if the first changed nothing.
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix ? "fixing" : "finding");
    blocktest::KeepingAuditInfo info(fix);
    polyline->auditObject(&info);
    std::vector<std::string> got;
    for (const blocktest::Finding& f : info.findings) got.push_back(f.value + " / " + f.validation + " / " + f.repair);
    EXPECT_EQ(got, wanted);
    EXPECT_EQ(info.foundErrorTotal(), 4);
    EXPECT_EQ(info.fixedErrorTotal(), fix ? 4 : 0);
  }
  // A third audit finds nothing more, so the repairs hold by the measure of the audit itself.
  blocktest::KeepingAuditInfo after(false);
  polyline->auditObject(&after);
  EXPECT_TRUE(after.findings.empty());
  EXPECT_EQ(odd->fetchLayerId(), layerIds[1]);
  // The raw values are compared because a true colour and an index may share the same nearest
  // index.
  EXPECT_EQ(odd->fetchColor().rawValue(), polyline->fetchColor().rawValue());
  EXPECT_EQ(OdPolylineBaseImpl::getImpl(polyline.get())->m_curveType, 0);
}

// A vertex has no extents of its own, and a 2D vertex is moved only with its polyline: a moved copy
// of one alone is not made.
TEST_F(Polylines, AVertexHasNoExtentsAndATwoDVertexNoTransformedCopy) {
  OdDb2dVertexPtr flat = OdDb2dVertex::createObject();
  OdDb3dPolylineVertexPtr spatial = OdDb3dPolylineVertex::createObject();
  OdGeExtents3d extents;
  EXPECT_EQ(flat->geometricExtents(extents), eInvalidExtents);
  EXPECT_EQ(spatial->geometricExtents(extents), eInvalidExtents);
  OdDbEntityPtr copy;
  // A translation is refused like any other matrix would be for a vertex alone, and the output
  // pointer stays null.
  EXPECT_EQ(flat->transformedCopy(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1, 0, 0)), copy), eNotApplicable);
  EXPECT_TRUE(copy.isNull());
}

}  // namespace entities_polyline_test
