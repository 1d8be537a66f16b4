// The body's answers through the entities' interface: the NURBS queries of a one-face spline
// model, and the marker and path queries of a box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acis/file/File.h"
#include "acis/topology/Topology.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "runtime/errors/OdError.h"
#include "tests/modeler/ModelerTestSupport.h"

namespace modeler_queries_test {

using namespace modelertest;

namespace {

// Null when the fixture does not read, so a test has to assert the body before using it.
OdSmartPtr<OdModelerGeometryImpl> splineFace() { return bodyFromText(fixtureText("spline-face.sat")); }

template <class T>
std::vector<T> listOf(const OdArray<T>& array) {
  return std::vector<T>(array.begin(), array.end());
}

// The cast gives null when kind 1, index 1 is no face. The checks are EXPECT because ASSERT
// returns without a value, which this function cannot do; after a failure the test goes on with a
// default surface.
OdGeNurbSurface surfaceOf(OdModelerGeometryImpl& body) {
  OdGeNurbSurface nurbs;
  auto* face = dynamic_cast<ACIS::Face*>(body.file()->subentityByKind(1, 1));
  EXPECT_NE(face, nullptr);
  if (face) {
    EXPECT_TRUE(face->surfaceAsNurbs(nurbs));
  }
  return nurbs;
}

}  // namespace

// The spline face of the fixture: degree 2 by 1 over a net of three by two points.
TEST(ModelerNurbsQueries, OneSplineFaceAnswersFromItsSurface) {
  OdSmartPtr<OdModelerGeometryImpl> body = splineFace();
  ASSERT_FALSE(body.isNull());
  const OdGeNurbSurface surface = surfaceOf(*body);

  // The numbers and the flag start at values the fixture does not give, so a call that answers eOk
  // without writing them is caught.
  int degreeU = -1, degreeV = -1, countU = -1, countV = -1;
  bool rational = true;
  OdGePoint3dArray points;
  OdGeDoubleArray knotsU, knotsV;
  ASSERT_EQ(body->nurbSurfaceData(degreeU, degreeV, rational, countU, countV, points, knotsU, knotsV), eOk);
  EXPECT_EQ(degreeU, 2);
  EXPECT_EQ(degreeV, 1);
  EXPECT_FALSE(rational);
  EXPECT_EQ(countU, 3);
  EXPECT_EQ(countV, 2);
  EXPECT_EQ(points.size(), 6u);
  // A knot vector has as many knots as control points plus degree plus one: 3 + 2 + 1 = 6 in u and
  // 2 + 1 + 1 = 4 in v.
  EXPECT_EQ(knotsU.size(), 6u);
  EXPECT_EQ(knotsV.size(), 4u);

  struct IntCase {
    const char* name;
    OdResult (OdModelerGeometry::*query)(int&) const;
    int expected;
  };
  const IntCase ints[] = {
      {"controlPointCountU", &OdModelerGeometry::controlPointCountU, 3},
      {"controlPointCountV", &OdModelerGeometry::controlPointCountV, 2},
      {"knotCountU", &OdModelerGeometry::knotCountU, 6},
      {"knotCountV", &OdModelerGeometry::knotCountV, 4},
      {"degreeU", &OdModelerGeometry::degreeU, 2},
      {"degreeV", &OdModelerGeometry::degreeV, 1},
  };
  for (const IntCase& c : ints) {
    int value = -1;
    EXPECT_EQ((body.get()->*c.query)(value), eOk) << c.name;
    EXPECT_EQ(value, c.expected) << c.name;
  }
  OdGeDoubleArray knots;
  ASSERT_EQ(body->knotsU(knots), eOk);
  EXPECT_EQ(listOf(knots), listOf(knotsU));
  // The array still holds the six knots of u here, so the comparison also shows that the call
  // replaces the content rather than appending to it.
  ASSERT_EQ(body->knotsV(knots), eOk);
  EXPECT_EQ(listOf(knots), listOf(knotsV));
  // closedU and periodic start true and period at -1, so the expected false and 0.0 must come from
  // the calls. A direction without a period answers eOk with 0.0, not an error.
  bool closedU = true, again = false, periodic = true;
  double period = -1;
  EXPECT_EQ(body->isClosedU(closedU), eOk);
  EXPECT_FALSE(closedU);
  EXPECT_EQ(body->nurbsQueryS(again), eOk);
  EXPECT_EQ(again, closedU);
  EXPECT_EQ(body->isPeriodicV(periodic), eOk);
  EXPECT_FALSE(periodic);
  EXPECT_EQ(body->periodU(period), eOk);
  EXPECT_EQ(period, 0.0);

  // The net point by point: the surface's own, placed u index times the count in v plus v index,
  // so that the corners are where the surface starts and ends.
  OdGePoint3dArray triple;
  ASSERT_EQ(body->surfaceTriple(triple, countU, countV), eOk);
  EXPECT_EQ(listOf(triple), listOf(points));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      OdGePoint3d point;
      double weight = -1;
      bool flag = true;
      ASSERT_EQ(body->controlPointAt(i, j, point, weight, flag), eOk);
      // The 2 is the count in v: net point (1, 1) is points[3] and (2, 0) is points[4].
      EXPECT_EQ(point, points[static_cast<unsigned>(i * 2 + j)]) << i << "," << j;
      EXPECT_EQ(weight, 0.0);
      EXPECT_EQ(flag, closedU);
    }
  const double u0 = knotsU.first(), u1 = knotsU.last(), v0 = knotsV.first(), v1 = knotsV.last();
  OdGePoint3d corner;
  double weight = 0;
  bool flag = false;
  // These two corners tell the directions apart. With u and v swapped in the layout, (0, 0) and
  // (2, 1) would still be the first and last point, but (2, 0) would move from points[4] to
  // points[2].
  ASSERT_EQ(body->controlPointAt(2, 0, corner, weight, flag), eOk);
  EXPECT_TRUE(surface.evalPoint(OdGeFlatPoint(u1, v0)).isEqualTo(corner));
  ASSERT_EQ(body->controlPointAt(0, 1, corner, weight, flag), eOk);
  EXPECT_TRUE(surface.evalPoint(OdGeFlatPoint(u0, v1)).isEqualTo(corner));

  // Outside the net.
  const int outside[][2] = {{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {1, 3}};
  // Valid indices are 0 to 2 in u and 0 to 1 in v, each checked by itself. The pair {0, 2} would
  // give 0 * 2 + 2 = 2 and {1, 3} would give 5, both inside the six points, so checking the
  // combined position alone would let them through.
  for (const auto& at : outside) {
    OdGePoint3d point;
    // On a spline face a bad index is thrown and not returned, so reaching the line after the call
    // is the failure.
    try {
      body->controlPointAt(at[0], at[1], point, weight, flag);
      ADD_FAILURE() << at[0] << "," << at[1] << " gave a point";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), eInvalidIndex);
    }
  }
}

// A model that is not one spline face answers 5 and leaves the outputs alone; the operations of
// the run the modeler does not do answer 3.
TEST(ModelerNurbsQueries, OtherModelsAreRefused) {
  OdSmartPtr<OdModelerGeometryImpl> box = newBody();
  box->makeBox(1, 2, 3);
  OdSmartPtr<OdModelerGeometryImpl> models[] = {newBody(), box, bodyFromText(fixtureText("region.sat"))};
  for (const OdSmartPtr<OdModelerGeometryImpl>& body : models) {
    ASSERT_FALSE(body.isNull());
    int count = -1;
    bool closed = true;
    double period = -1;
    OdGeDoubleArray knots;
    OdGePoint3dArray points;
    int countU = -1, countV = -1;
    OdGePoint3d point(7, 7, 7);
    double weight = -1;
    EXPECT_EQ(body->controlPointCountU(count), eInvalidInput);
    EXPECT_EQ(body->degreeV(count), eInvalidInput);
    EXPECT_EQ(body->isClosedV(closed), eInvalidInput);
    EXPECT_EQ(body->periodV(period), eInvalidInput);
    EXPECT_EQ(body->knotsU(knots), eInvalidInput);
    EXPECT_EQ(body->surfaceTriple(points, countU, countV), eInvalidInput);
    // Without a spline face the refusal is a returned eInvalidInput, not a thrown index error.
    // closed is passed as the flag, so the check below covers this call as well as isClosedV.
    EXPECT_EQ(body->controlPointAt(0, 0, point, weight, closed), eInvalidInput);
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(period, -1);
    EXPECT_TRUE(knots.isEmpty());
    EXPECT_EQ(point, OdGePoint3d(7, 7, 7));
    EXPECT_EQ(body->nurbsQueryO(1), eNotImplementedYet);
    EXPECT_EQ(body->nurbsOperationI(1), eNotImplementedYet);
    EXPECT_EQ(body->setNurbSurfaceData(1, 1, false, 2, 2, points, OdGeDoubleArray(), knots, knots), eNotImplementedYet);
  }
}

// Through the interface the marker and path queries of a box answer as the body's own, with the
// wide marker and index checked before they are narrowed, and nothing appended on an error.
TEST(ModelerMarkerQueries, TheInterfaceAnswersAsTheBody) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeBox(1, 2, 3);
  const OdModelerGeometry& model = *body;
  OdArray<OdDbObjectId> ids;
  ids.append(OdDbObjectId());
  struct Case {
    OdInt32 kind;
    OdInt64 marker;
    OdResult result;
    size_t paths;
  };
  // The markers in this test fit 4 times the index plus 1 for a face and plus 2 for an edge: 5 is
  // face 1, 10 is edge 2. Asked for faces, an edge marker gives the two that meet there. 8 leaves
  // remainder 0 and is refused. The wide marker would narrow to 10, a valid edge, so it has to be
  // refused before the cast; the last row shows that the kind is checked before the marker.
  const Case cases[] = {
      {2, 10, eOk, 1},
      {1, 10, eOk, 2},
      {1, 5, eOk, 1},
      {3, 10, eWrongSubentityType, 0},
      {2, 8, eInvalidInput, 0},
      {2, (OdInt64(1) << 32) + 10, eInvalidInput, 0},
      {0, (OdInt64(1) << 32) + 10, eWrongSubentityType, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.marker));
    OdDbFullSubentPathArray paths;
    paths.append(OdDbFullSubentPath());  // what was there stays
    EXPECT_EQ(model.subentPathsAtMarker(c.kind, c.marker, OdGePoint3d(), OdGeMatrix3d(), paths, ids), c.result);
    ASSERT_EQ(paths.size(), c.paths + 1);
    OdArray<OdBrSubentPath> own;
    if (c.result == eOk) {
      ASSERT_EQ(body->subentPathsByGsMarker(c.kind, static_cast<OdInt32>(c.marker), ids, own), eOk);
      for (unsigned i = 0; i < own.size(); ++i) {
        // paths[0] is the entry put there before the call, so the answers are compared from 1 on.
        EXPECT_EQ(paths[i + 1].kind, own[i].kind);
        EXPECT_EQ(paths[i + 1].index, own[i].index);
        EXPECT_EQ(paths[i + 1].ids.size(), 1u);
      }
    }
  }

  OdDbFullSubentPath face;
  face.ids = ids;
  face.kind = 1;
  face.index = 1;
  OdArray<OdInt64> markers;
  ASSERT_EQ(model.subentityGeometryAt(face, markers), eOk);
  // The face's own marker comes first, then one for each of the four edges round a box face.
  ASSERT_EQ(markers.size(), 5u);
  EXPECT_EQ(markers[0], 5);
  for (unsigned i = 1; i < markers.size(); ++i) EXPECT_EQ(markers[i] % 4, 2) << i;
  face.index = OdInt64(1) << 32;
  EXPECT_EQ(model.subentityGeometryAt(face, markers), eInvalidIndex);
  // The index is made valid again so that the kind alone is wrong.
  face.index = 1;
  face.kind = 3;
  EXPECT_EQ(model.subentityGeometryAt(face, markers), eWrongSubentityType);
  // Both refused calls left the five markers of the first answer in place.
  EXPECT_EQ(markers.size(), 5u);
  OdDbFullSubentPath edge;
  edge.ids = ids;
  edge.kind = 2;
  edge.index = 3;
  ASSERT_EQ(model.subentityGeometryAt(edge, markers), eOk);
  // One marker after five: a successful call replaces the list. Edge 3 gives 4 * 3 + 2 = 14.
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0], 14);
}

}  // namespace modeler_queries_test
