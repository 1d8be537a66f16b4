// Regions made from curve entities: the curves are chained in the order given, each closed loop
// gives one planar region of the loop's area, and open or broken chains give none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/OdEngineModules.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbRay.h"
#include "geometry/surfaces/OdGePlane.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/polylines/OdDbPolyline.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbRegion.h"
#include "solid/OdDbSurface.h"
#include "modeler/OdModelerModule.h"
#include "modeler/brep/OdBrTraverser.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"
#include "tests/modeler/ModelerTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace modeler_regions_from_curves_test {

using namespace modelertest;

namespace {

const double kPi = 3.14159265358979323846;

const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("ModelerGeometry"), createModelerGeometryModule},
                                          {nullptr, nullptr}};

class RegionsFromCurvesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    ASSERT_FALSE(m_module.isNull());
    m_modeler = dynamicLinker()->findOrLoadModule(OdString(OD_T("ModelerGeometry")), false);
    ASSERT_FALSE(m_modeler.isNull());
  }
  void TearDown() override {
    m_modeler = nullptr;
    m_module = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("ModelerGeometry")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }
  OdRxModulePtr m_module;
  OdRxModulePtr m_modeler;
};

OdRxObjectPtr line(double x0, double y0, double x1, double y1, double z1 = 0.0) {
  OdDbLinePtr l = OdDbLine::createObject();
  l->assignStartPoint(OdGePoint3d(x0, y0, 0));
  l->assignEndPoint(OdGePoint3d(x1, y1, z1));
  return l;
}

OdRxObjectPtr circle(double x, double y, double r) {
  OdDbCirclePtr c = OdDbCircle::createObject();
  c->assignCenter(OdGePoint3d(x, y, 0));
  c->assignRadius(r);
  return c;
}

OdRxObjectPtr arc(double x, double y, double r, double from, double to) {
  OdDbArcPtr a = OdDbArc::createObject();
  a->assignCenter(OdGePoint3d(x, y, 0));
  a->assignRadius(r);
  a->assignStartAngle(from);
  a->assignEndAngle(to);
  return a;
}

OdRxObjectPtr emptyPolyline() { return OdDbPolyline::createObject(); }

OdRxObjectPtr closedPolyline(const std::vector<OdGeFlatPoint>& points) {
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  for (OdUInt32 i = 0; i < points.size(); ++i) p->insertVertexAt(i, points[i]);
  p->assignClosed(true);
  return p;
}

// The 2 x 2 square from the origin as a closed spline of degree 1.
OdRxObjectPtr squareSpline() {
  OdDbSplinePtr s = OdDbSpline::createObject();
  OdGePoint3dArray points;
  for (const OdGePoint3d& p :
       {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(0, 2, 0), OdGePoint3d(0, 0, 0)})
    points.push_back(p);
  OdGeDoubleArray knots;
  for (double k : {0.0, 0.0, 1.0, 2.0, 3.0, 4.0, 4.0}) knots.push_back(k);
  s->assignNurbsDataFromValues(1, false, true, false, points, knots, OdGeDoubleArray(), 1e-10, 1e-9);
  return s;
}

// The 2 x 3 rectangle from the origin, head to tail.
std::vector<OdRxObjectPtr> rectangle() {
  return {line(0, 0, 2, 0), line(2, 0, 2, 3), line(2, 3, 0, 3), line(0, 3, 0, 0)};
}

double regionArea(const OdModelerGeometryPtr& body) {
  auto* impl = dynamic_cast<OdModelerGeometryNRImpl*>(body.get());
  if (!impl) return -1.0;
  OdBrBrep brep;
  impl->fillBrep(brep);
  wrRenderCache cache;
  wrTessellateBrep(brep, wrRenderSettings(), 1e-4, cache);
  return measure(cache, 1e-7).area;
}

}  // namespace

TEST_F(RegionsFromCurvesTest, LoopsInOrderGiveRegionsOfTheirArea) {
  struct Case {
    const char* name;
    std::function<std::vector<OdRxObjectPtr>()> curves;
    OdResult result;
    std::vector<double> areas;  // of the regions, in order
    double tolerance;
  };
  const Case cases[] = {
      {"one circle", [] { return std::vector<OdRxObjectPtr>{circle(0, 0, 1)}; }, eOk, {kPi}, 2e-3},
      {"rectangle", rectangle, eOk, {6.0}, 1e-9},
      {"rectangle then circle",
       [] {
         auto c = rectangle();
         c.push_back(circle(10, 10, 2));
         return c;
       },
       eOk,
       {6.0, 4 * kPi},
       2e-3},
      {"a line the wrong way round ends the chain",
       [] {
         return std::vector<OdRxObjectPtr>{line(0, 0, 2, 0), line(2, 3, 2, 0), line(2, 3, 0, 3), line(0, 3, 0, 0)};
       },
       eOk,
       {},
       0},
      {"an open chain",
       [] {
         return std::vector<OdRxObjectPtr>{line(0, 0, 2, 0), line(2, 0, 2, 3), line(2, 3, 0, 3)};
       },
       eOk,
       {},
       0},
      {"an empty polyline inside the chain is passed over",
       [] {
         auto c = rectangle();
         c.insert(c.begin() + 2, emptyPolyline());
         return c;
       },
       eOk,
       {6.0},
       1e-9},
      {"a closed polyline",
       [] {
         return std::vector<OdRxObjectPtr>{closedPolyline({{0, 0}, {4, 0}, {4, 1}, {0, 1}})};
       },
       eOk,
       {4.0},
       1e-9},
      // A half disc: the arc across angle 0 keeps its sweep (from 270 to 90 degrees).
      {"arc across angle 0",
       [] {
         return std::vector<OdRxObjectPtr>{arc(0, 0, 1, 1.5 * kPi, 0.5 * kPi), line(0, 1, 0, -1)};
       },
       eOk,
       {kPi / 2},
       2e-3},
      // The last line climbs out of the plane of the others.
      {"not planar",
       [] {
         return std::vector<OdRxObjectPtr>{line(0, 0, 2, 0), line(2, 0, 2, 3, 1), line(2, 3, 0, 0)};
       },
       eInvalidInput,
       {},
       0},
      {"nothing", [] { return std::vector<OdRxObjectPtr>{}; }, eOk, {}, 0},
      // Loops never make holes or merge: each is a region of its own.
      {"a circle inside the rectangle",
       [] {
         auto c = rectangle();
         c.push_back(circle(1, 1.5, 0.5));
         return c;
       },
       eOk,
       {6.0, kPi / 4},
       2e-3},
      {"rectangles touching along a side",
       [] {
         auto c = rectangle();
         for (const OdRxObjectPtr& l : {line(2, 0, 4, 0), line(4, 0, 4, 3), line(4, 3, 2, 3), line(2, 3, 2, 0)})
           c.push_back(l);
         return c;
       },
       eOk,
       {6.0, 6.0},
       1e-9},
      {"overlapping circles",
       [] {
         return std::vector<OdRxObjectPtr>{circle(0, 0, 1), circle(1, 0, 1)};
       },
       eOk,
       {kPi, kPi},
       2e-3},
      {"a closed spline", [] { return std::vector<OdRxObjectPtr>{squareSpline()}; }, eOk, {4.0}, 1e-9},
      // A bow tie: its boundary crosses itself and bounds no region.
      {"self-crossing",
       [] {
         return std::vector<OdRxObjectPtr>{line(0, 0, 2, 2), line(2, 2, 2, 0), line(2, 0, 0, 2), line(0, 2, 0, 0)};
       },
       eInvalidInput,
       {},
       0},
      // A circle cut through by a chord that runs past it: the arcs and lines cross.
      {"arc crossed by its closing line",
       [] {
         return std::vector<OdRxObjectPtr>{arc(0, 0, 1, 0, kPi), line(-1, 0, 0.5, 2), line(0.5, 2, 1, 0)};
       },
       eInvalidInput,
       {},
       0},
  };
  OdSmartPtr<OdModelerGeometryCreatorABImpl> made = OdRxObjectImpl<OdModelerGeometryCreatorABImpl>::createObject();
  OdModelerGeometryCreatorABImpl& creator = *made;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdRxObjectPtrArray curves;
    for (const OdRxObjectPtr& curve : c.curves()) curves.append(curve);
    OdModelerGeometryArray regions;
    EXPECT_EQ(creator.regionsFromCurves(curves, regions), c.result);
    ASSERT_EQ(regions.size(), c.areas.size());
    for (size_t i = 0; i < c.areas.size(); ++i) {
      EXPECT_NEAR(regionArea(regions[i]), c.areas[i], c.tolerance * c.areas[i] + 1e-12) << i;
      // One face with one loop: a region.
      EXPECT_EQ(walk(*regions[i]).faces, 1) << i;
      EXPECT_EQ(walk(*regions[i]).loops, 1) << i;
    }
  }
}

// Regions made from loops measure their perimeter by the true lengths of their edges, and combine
// through the modeler, which settles empty operands and answers for the rest.
TEST_F(RegionsFromCurvesTest, RegionPerimetersAndBooleans) {
  OdSmartPtr<OdModelerGeometryCreatorABImpl> creator = OdRxObjectImpl<OdModelerGeometryCreatorABImpl>::createObject();
  auto regionOf = [&](const std::vector<OdRxObjectPtr>& loop) {
    OdRxObjectPtrArray curves;
    for (const OdRxObjectPtr& curve : loop) curves.append(curve);
    OdModelerGeometryArray made;
    EXPECT_EQ(creator->regionsFromCurves(curves, made), eOk);
    OdDbRegionPtr region = OdDbRegion::createObject();
    if (made.size() == 1) {
      EXPECT_EQ(region->assignModelerGeometry(made[0].get()), eOk);
    }
    return region;
  };
  struct Case {
    const char* name;
    std::vector<OdRxObjectPtr> loop;
    double perimeter;
  };
  const Case cases[] = {{"rectangle", rectangle(), 10.0},
                        {"circle", {circle(0, 0, 1.5)}, 3.0 * kPi},
                        {"half disc", {arc(0, 0, 1, 1.5 * kPi, 0.5 * kPi), line(0, 1, 0, -1)}, kPi + 2.0}};
  for (const Case& c : cases) {
    OdDbRegionPtr region = regionOf(c.loop);
    double length = 0.0;
    ASSERT_EQ(region->perimeter(length), eOk) << c.name;
    EXPECT_NEAR(length, c.perimeter, 1e-9 * c.perimeter) << c.name;
  }
  OdDbRegionPtr a = regionOf(rectangle());
  OdDbRegionPtr b = regionOf({circle(1, 1, 0.5)});
  EXPECT_EQ(a->booleanOperation(2, nullptr), eInvalidInput);
  EXPECT_EQ(a->booleanOperation(-1, b.get()), eInvalidInput);
  EXPECT_EQ(a->booleanOperation(2, b.get()), eNotImplementedYet);
  OdDbRegionPtr empty = OdDbRegion::createObject();
  EXPECT_EQ(empty->booleanOperation(0, a.get()), eOk);
  double length = 0.0;
  ASSERT_EQ(empty->perimeter(length), eOk);
  EXPECT_NEAR(length, 10.0, 1e-9);
}

// Breaking bodies up: a box's faces become six regions, a cylinder's caps regions and its side a
// surface; a region breaks into its boundary curves; single edges and vertices become curves and
// points, moved with the body.
TEST_F(RegionsFromCurvesTest, BodiesBreakIntoEntitiesOfTheirKinds) {
  auto count = [](const OdRxObjectPtrArray& entities, const OdRxClass* kind) {
    int n = 0;
    for (const OdRxObjectPtr& e : entities) n += e->supportsInterface(kind) ? 1 : 0;
    return n;
  };
  OdDb3dSolidPtr box = OdDb3dSolid::createObject();
  box->makeBox(1, 2, 3);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(box->explodeToList(pieces), eOk);
  EXPECT_EQ(pieces.size(), 6u);
  EXPECT_EQ(count(pieces, OdDbRegion::desc()), 6);

  OdDb3dSolidPtr cylinder = OdDb3dSolid::createObject();
  cylinder->makeFrustum(4, 1, 1, 1);
  pieces.clear();
  ASSERT_EQ(cylinder->explodeToList(pieces), eOk);
  EXPECT_EQ(pieces.size(), 3u);
  EXPECT_EQ(count(pieces, OdDbRegion::desc()), 2);
  EXPECT_EQ(count(pieces, OdDbSurface::desc()), 1);

  // One face of the box through the solid: a region.
  OdRxObjectPtr face;
  ASSERT_EQ(box->subentityToEntity(1, 1, face), eOk);
  EXPECT_TRUE(face->supportsInterface(OdDbRegion::desc()));
  EXPECT_EQ(box->subentityToEntity(2, 1000, face), eInvalidIndex);

  // A region: its loop's curves.
  OdSmartPtr<OdModelerGeometryCreatorABImpl> creator = OdRxObjectImpl<OdModelerGeometryCreatorABImpl>::createObject();
  OdRxObjectPtrArray loops;
  for (const OdRxObjectPtr& curve : rectangle()) loops.append(curve);
  loops.append(circle(10, 10, 2));
  OdModelerGeometryArray regions;
  ASSERT_EQ(creator->regionsFromCurves(loops, regions), eOk);
  ASSERT_EQ(regions.size(), 2u);
  OdRxObjectPtrArray lines, circles;
  ASSERT_TRUE(regions[0]->entitiesFromModel(lines));
  EXPECT_EQ(lines.size(), 4u);
  EXPECT_EQ(count(lines, OdDbLine::desc()), 4);
  ASSERT_TRUE(regions[1]->entitiesFromModel(circles));
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(count(circles, OdDbCircle::desc()), 1);
  EXPECT_TRUE(OdSmartPtr<OdDbCircle>::cast(circles[0])->fetchCenter().isEqualTo(OdGePoint3d(10, 10, 0)));

  // Single sub-entities of the cylinder, moved by (5, 0, 0).
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeFrustum(4, 1, 1, 1);
  OdGeMatrix3d move;
  move.setTranslation(OdGeVector3d(5, 0, 0));
  body->transformModel(move);
  const Counts counts = walk(*body);
  struct Case {
    OdInt32 kind, index;
    OdResult result;
    const OdRxClass* made;
  };
  const Case cases[] = {{2, 1, eOk, OdDbCircle::desc()},
                        {3, 1, eOk, OdDbPoint::desc()},
                        {1, 1, eOk, nullptr},
                        {2, counts.edges + 1, eInvalidIndex, nullptr},
                        {3, counts.vertices + 1, eInvalidIndex, nullptr},
                        {4, 1, eInvalidInput, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + ":" + std::to_string(c.index));
    OdRxObjectPtr made;
    EXPECT_EQ(body->subentityToEntity(c.kind, c.index, made), c.result);
    EXPECT_EQ(made.isNull(), c.result != eOk);
    if (c.made) {
      ASSERT_FALSE(made.isNull());
      EXPECT_TRUE(made->supportsInterface(c.made));
    }
  }
  OdRxObjectPtr edge;
  ASSERT_EQ(body->subentityToEntity(2, 1, edge), eOk);
  EXPECT_NEAR(OdSmartPtr<OdDbCircle>::cast(edge)->fetchCenter().x, 5.0, 1e-9);
  OdRxObjectPtr vertex;
  ASSERT_EQ(body->subentityToEntity(3, 1, vertex), eOk);
  EXPECT_GT(OdSmartPtr<OdDbPoint>::cast(vertex)->fetchPosition().x, 3.0);
  // An empty body breaks into nothing.
  OdRxObjectPtrArray none;
  EXPECT_FALSE(newBody()->entitiesFromModel(none));
  EXPECT_TRUE(none.isEmpty());
}

// Regions and solids meet other entities where their edges cross them: lines, arcs (their whole
// circles when extended), circles, rays, other regions, and along a projection plane; a region
// meets only entities that lie in a plane, and the placement of a moved body counts once.
TEST_F(RegionsFromCurvesTest, ModelEdgesMeetOtherEntities) {
  OdSmartPtr<OdModelerGeometryCreatorABImpl> creator = OdRxObjectImpl<OdModelerGeometryCreatorABImpl>::createObject();
  auto regionOf = [&](const std::vector<OdRxObjectPtr>& loop) {
    OdRxObjectPtrArray curves;
    for (const OdRxObjectPtr& curve : loop) curves.append(curve);
    OdModelerGeometryArray made;
    EXPECT_EQ(creator->regionsFromCurves(curves, made), eOk);
    OdDbRegionPtr region = OdDbRegion::createObject();
    if (made.size() == 1) {
      EXPECT_EQ(region->assignModelerGeometry(made[0].get()), eOk);
    }
    return region;
  };
  auto sorted = [](OdGePoint3dArray points) {
    std::sort(points.begin(), points.end(), [](const OdGePoint3d& a, const OdGePoint3d& b) {
      return a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z);
    });
    return points;
  };
  auto ray = [](const OdGePoint3d& base, const OdGeVector3d& direction) {
    OdDbRayPtr r = OdDbRay::createObject();
    r->assignBasePoint(base);
    r->assignUnitDir(direction);
    return OdRxObjectPtr(r);
  };
  const OdDbRegionPtr rectangleRegion = regionOf(rectangle());  // 2 x 3 from the origin
  const double d = std::sqrt(1.44 - 1.0);
  const OdGePlane ground;  // z = 0
  struct Case {
    const char* name;
    OdRxObjectPtr other;
    int kind;
    const OdGePlane* projection;
    OdResult result;
    std::vector<OdGePoint3d> expected;  // sorted by x, y, z
  };
  const Case cases[] = {
      {"line across", line(-1, 1, 3, 1), 0, nullptr, eOk, {{0, 1, 0}, {2, 1, 0}}},
      {"line inside", line(0.5, 0.5, 1.5, 0.5), 0, nullptr, eOk, {}},
      {"line inside, extended", line(0.5, 0.5, 1.5, 0.5), 2, nullptr, eOk, {{0, 0.5, 0}, {2, 0.5, 0}}},
      {"circle over a corner", circle(2, 0, 1), 0, nullptr, eOk, {{1, 0, 0}, {2, 1, 0}}},
      {"quarter arc", arc(1, 1.5, 1.2, 0.0, 0.5 * kPi), 0, nullptr, eOk, {{2, 1.5 + d, 0}}},
      {"quarter arc, extended",
       arc(1, 1.5, 1.2, 0.0, 0.5 * kPi),
       3,
       nullptr,
       eOk,
       {{0, 1.5 - d, 0}, {0, 1.5 + d, 0}, {2, 1.5 - d, 0}, {2, 1.5 + d, 0}}},
      {"line across, along the plane", line(-1, 1, 3, 1), 0, &ground, eOk, {{0, 1, 0}, {2, 1, 0}}},
      {"another region", regionOf({circle(2, 0, 1)}), 0, nullptr, eOk, {{1, 0, 0}, {2, 1, 0}}},
  };
  for (const Case& c : cases) {
    OdGePoint3dArray points;
    const OdDbEntity* other = static_cast<const OdDbEntity*>(c.other.get());
    const OdResult result = c.projection
                                ? rectangleRegion->intersectEntitiesOnPlane(other, c.kind, *c.projection, points, 0, 0)
                                : rectangleRegion->intersectEntities(other, c.kind, points, 0, 0);
    ASSERT_EQ(result, c.result) << c.name;
    const OdGePoint3dArray got = sorted(points);
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(got[i].isEqualTo(c.expected[i], OdGeTolerance(1e-9, 1e-9)))
          << c.name << " " << i << ": " << got[i].x << " " << got[i].y << " " << got[i].z;
  }

  // A line lifted off the region's plane meets it only seen along the plane's normal.
  OdDbLinePtr lifted = OdDbLine::createObject();
  lifted->assignStartPoint(OdGePoint3d(-1, 1, 5));
  lifted->assignEndPoint(OdGePoint3d(3, 1, 5));
  OdGePoint3dArray points;
  ASSERT_EQ(rectangleRegion->intersectEntities(lifted.get(), 0, points, 0, 0), eOk);
  EXPECT_TRUE(points.isEmpty());
  ASSERT_EQ(rectangleRegion->intersectEntitiesOnPlane(lifted.get(), 0, ground, points, 0, 0), eOk);
  EXPECT_EQ(sorted(points).size(), 2u);

  // A region does not meet a solid (which lies in no plane); a solid meets a line on its edges,
  // where the body is placed.
  OdDb3dSolidPtr box = OdDb3dSolid::createObject();
  box->makeBox(2, 2, 2);
  points.clear();
  EXPECT_EQ(rectangleRegion->intersectEntities(box.get(), 0, points, 0, 0), eNotImplementedYet);
  const OdGePoint3d top(1, 1, 1);  // the box's corner: it stands round the origin
  for (const OdGeVector3d& shift : {OdGeVector3d(), OdGeVector3d(10, 0, 0)}) {
    if (shift.length() > 0.0) {
      ASSERT_EQ(box->applyTransform(OdGeMatrix3d::makeTranslationMatrix(shift)), eOk);
    }
    const OdGePoint3d low = top + shift - OdGeVector3d(1, 3, 0), high = top + shift - OdGeVector3d(1, -1, 0);
    OdDbLinePtr across = OdDbLine::createObject();
    across->assignStartPoint(low);
    across->assignEndPoint(high);
    points.clear();
    ASSERT_EQ(box->intersectEntities(across.get(), 0, points, 0, 0), eOk);
    const OdGePoint3dArray got = sorted(points);
    ASSERT_EQ(got.size(), 2u) << shift.x;
    EXPECT_TRUE(got[0].isEqualTo(top + shift - OdGeVector3d(1, 2, 0), OdGeTolerance(1e-9, 1e-9))) << shift.x;
    EXPECT_TRUE(got[1].isEqualTo(top + shift - OdGeVector3d(1, 0, 0), OdGeTolerance(1e-9, 1e-9))) << shift.x;
    // A ray from inside the box's top meets the far edge, and both when extended backwards.
    const OdRxObjectPtr inside = ray(top + shift - OdGeVector3d(1, 1, 0), OdGeVector3d(0, 1, 0));
    for (int kind : {0, 2}) {
      points.clear();
      ASSERT_EQ(box->intersectEntities(static_cast<const OdDbEntity*>(inside.get()), kind, points, 0, 0), eOk);
      EXPECT_EQ(points.size(), kind == 0 ? 1u : 2u) << shift.x << " " << kind;
    }
  }
  // An empty region meets nothing.
  points.clear();
  EXPECT_EQ(OdDbRegion::createObject()->intersectEntities(lifted.get(), 0, points, 0, 0), eOk);
  EXPECT_TRUE(points.isEmpty());
}

}  // namespace modeler_regions_from_curves_test
