// 3D polylines made spline-fit and straight again, in a database and outside one, and their area.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/object/OdDbObjectIterator.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDbHeavyPolylineImpl.h"
#include "entities/polylines/OdDbVertex.h"
#include "runtime/errors/OdError.h"
#include "tests/entities/BlockReferenceTestSupport.h"

namespace entities_three_d_polyline_fit_test {

namespace {

using brtest::near;

// The vertices that are not erased, by type.
struct Census {
  // One list per vertex type, so a test can count the fit points apart from the control points
  // they were computed from and from the vertices of an unfitted polyline.
  std::vector<OdGePoint3d> controls, fits, plain;
};

Census census(const OdDb3dPolyline* polyline) {
  Census c;
  // The walk goes through the implementation object, which works for a polyline in a database and
  // for one outside it. Each vertex is opened for read only.
  for (OdDbObjectIteratorPtr it = OdPolylineBaseImpl::getImpl(polyline)->createEntityIterator(true, true);
       !it->isAtEnd(); it->stepOnce(true, true)) {
    OdDb3dPolylineVertexPtr v = OdDb3dPolylineVertexPtr::cast(it->openCurrent(OdDb::kForRead).get());
    // An entity that is no 3D polyline vertex gives a null cast and is left out of the counts.
    if (v.isNull()) continue;
    switch (v->vertexType()) {
      case OdDb3dPolylineVertex::kControlVertex: c.controls.push_back(v->fetchPosition()); break;
      case OdDb3dPolylineVertex::kFitVertex: c.fits.push_back(v->fetchPosition()); break;
      default: c.plain.push_back(v->fetchPosition()); break;
    }
  }
  return c;
}

class ThreeDPolylineFit : public BlockFixture {
 protected:
  OdDb3dPolylinePtr make(const std::vector<OdGePoint3d>& points, bool closed, bool resident) {
    OdDb3dPolylinePtr p = OdDb3dPolyline::createObject();
    // A resident polyline joins model space before it has vertices, so they are appended to an
    // object already in the database; otherwise the whole polyline stays in memory.
    if (resident) append(modelSpaceId(), p.get());
    for (const OdGePoint3d& at : points) {
      OdDb3dPolylineVertexPtr v = OdDb3dPolylineVertex::createObject();
      v->assignPosition(at);
      p->appendVertexEntity(v.get());
    }
    if (closed) p->setPolylineClosed();
    return p;
  }
};

}  // namespace

TEST_F(ThreeDPolylineFit, SplineFitAndStraightenAgain) {
  struct Case {
    const char* name;
    int controls;
    bool closed;
    int kind;
    bool resident;
    size_t fits;
    OdUInt16 curveType;
  };
  // The fit counts agree with eight pieces per spline span. An open cubic of five controls has two
  // spans: 2 * 8 + 1 = 17 points. A closed quadratic of four has four spans and no repeated end
  // point: 32. Three controls are too few for a cubic, so the middle one counts twice, giving one
  // span and 9 points.
  const Case cases[] = {
      {"open cubic of five", 5, false, 2, true, 17, 6},
      {"open cubic of five outside a database", 5, false, 2, false, 17, 6},
      {"closed quadratic of four", 4, true, 1, true, 32, 5},
      {"open cubic of three doubles the middle point", 3, false, 2, true, 9, 6},
      {"two points stay straight", 2, false, 2, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OdGePoint3d> points;
    // A zigzag that climbs: vertex 1 is (1, 2, 0.5) and vertex 4 is (4, 0, 2).
    for (int i = 0; i < c.controls; ++i) points.push_back(OdGePoint3d(i, (i % 2) * 2.0, i * 0.5));
    OdDb3dPolylinePtr p = make(points, c.closed, c.resident);
    ASSERT_EQ(p->convertToPolyType(c.kind), eOk);
    Census fitted = census(p.get());
    EXPECT_EQ(fitted.fits.size(), c.fits);
    EXPECT_EQ(OdPolylineBaseImpl::getImpl(p.get())->m_curveType, c.curveType);
    EXPECT_EQ((p->fetchFlags() & 0x04) != 0, c.fits > 0);
    // With two points the conversion still returns eOk but leaves the vertices plain, so the
    // checks on fitted curves don't apply.
    if (c.fits == 0) {
      EXPECT_EQ(fitted.plain.size(), points.size());
      continue;
    }
    EXPECT_EQ(fitted.controls.size(), points.size());
    EXPECT_EQ(p->fetchSplineKind(), c.kind);
    // The curve is drawn through the fit vertices; an open one starts and ends at its end points.
    if (!c.closed) {
      EXPECT_TRUE(near(fitted.fits.front(), points.front(), 1e-9));
      EXPECT_TRUE(near(fitted.fits.back(), points.back(), 1e-9));
      OdGePoint3d start;
      ASSERT_EQ(p->fetchStartPoint(start), eOk);
      EXPECT_TRUE(near(start, points.front(), 1e-9));
    }
    // Fitting again replaces the fit vertices instead of adding to them.
    ASSERT_EQ(p->convertToPolyType(c.kind), eOk);
    EXPECT_EQ(census(p.get()).fits.size(), c.fits);

    // Kind 0 drops the fit vertices and turns the control vertices back into plain ones, so the
    // plain count equals the number of points again.
    ASSERT_EQ(p->convertToPolyType(0), eOk);
    const Census straight = census(p.get());
    EXPECT_TRUE(straight.fits.empty());
    EXPECT_TRUE(straight.controls.empty());
    EXPECT_EQ(straight.plain.size(), points.size());
    EXPECT_EQ(p->fetchFlags() & 0x04, 0);
    EXPECT_EQ(OdPolylineBaseImpl::getImpl(p.get())->m_curveType, 0);
  }
  OdDb3dPolylinePtr p = make({OdGePoint3d(), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0)}, false, false);
  // Kinds outside 0 to 2 throw instead of returning an error code.
  EXPECT_THROW(p->convertToPolyType(3), OdError);
  EXPECT_THROW(p->convertToPolyType(-1), OdError);
}

TEST_F(ThreeDPolylineFit, AreaOfThePlaneTheVerticesSpan) {
  struct Case {
    const char* name;
    std::vector<OdGePoint3d> points;
    OdResult result;
    double area;
  };
  // The triangle's edges from the origin, (2,0,2) and (0,2,0), have the cross product (-4,0,4) of
  // length 4 * sqrt(2); half of that is the expected area. In the last case the first three points
  // lie in z = 0 and the fourth at z = 1.
  const Case cases[] = {
      {"unit square standing upright", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, eOk, 1.0},
      {"triangle in a tilted plane", {{0, 0, 0}, {2, 0, 2}, {0, 2, 0}}, eOk, 2.0 * std::sqrt(2.0)},
      {"points off one plane", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}, eNotApplicable, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDb3dPolylinePtr p = make(c.points, true, false);
    // Starting at -1 makes a call that returns eOk without writing the area fail the comparison
    // below.
    double area = -1;
    ASSERT_EQ(p->fetchArea(area), c.result);
    if (c.result == eOk) {
      EXPECT_NEAR(area, c.area, 1e-9);
    }
  }
  double area = 0;
  // A polyline without vertices spans no plane and reports degenerate geometry.
  EXPECT_EQ(OdDb3dPolyline::createObject()->fetchArea(area), eDegenerateGeometry);
}

}  // namespace entities_three_d_polyline_fit_test
