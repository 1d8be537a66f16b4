// What the explode collectors make of each primitive: point lists, polygons, infinite lines, arcs,
// shells and meshes become the entity kinds their shape calls for, with bounds on damaged data.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "database/core/OdDbLayoutHooks.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/planar/OdDbFace.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/curves/OdDbRay.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/planar/OdDbTrace.h"
#include "entities/mesh/OdDbPolyFaceMesh.h"
#include "entities/mesh/OdDbPolygonMesh.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeAsR12.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeGeometry.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/bridge/context/GraphicsModules.h"
#include "tests/entities/BlockReferenceTestSupport.h"

namespace entities_explode_collector_test {

namespace explodetest {

// An entity whose drawing is a function of the test.
class Drawn : public OdDbEntity {
 public:
  // The runtime class members declared here are defined by the macro after the class, which names
  // construct as the factory. kinds later reads class names through the same descriptor mechanism
  // on the exploded pieces.
  ODRX_DECLARE_MEMBERS(Drawn);
  Drawn() : OdDbEntity(new OdDbEntityImpl()) {}
  static OdRxObjectPtr construct() { return OdRxObjectPtr(new Drawn(), kOdAdopt); }
  // Both callbacks are optional and run in this order, so an entity with neither set draws nothing
  // in the world pass. draw gets the geometry and traits alone, which is enough for single
  // primitives; drawWhole gets the draw context, for tests that must hand it on to another entity.
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override {
    if (draw) draw(worldDraw->worldGeometry(), worldDraw->entityTraits());
    if (drawWhole) drawWhole(worldDraw);
    // Returns true when no per-viewport function is set, which means the world pass was the whole
    // drawing. False asks for the viewport pass that ends up in produceViewportGeometryImpl.
    return !drawPerViewport;
  }
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override {
    // Calling an empty std::function throws, so the test is needed for an entity that has no
    // viewport drawing.
    if (drawPerViewport) drawPerViewport(viewportDraw);
  }
  // Functions that capture test locals by reference must be run while those locals are alive. The
  // tests do so by exploding within the same scope.
  std::function<void(OdGiWorldGeometry*, OdGiSubEntityTraits*)> draw;
  std::function<void(OdGiWorldDraw*)> drawWhole;
  // Set: the world drawing leaves the rest to this.
  std::function<void(OdGiViewportDraw*)> drawPerViewport;
};
// The linkage argument is inline, and the definition sits in the same namespace as the class. The
// fixture still has to call rxInit before a test uses the class.
ODRX_DEFINE_MEMBERS_LINKAGE(inline, Drawn, OdDbEntity, OD_T("EntityExplodeDrawn"), Drawn::construct, 0, 0, 0,
                            OD_T("ENTITYEXPLODEDRAWN"), OD_T(""), 0)

}  // namespace explodetest

using explodetest::Drawn;
using Draw = std::function<void(OdGiWorldGeometry*, OdGiSubEntityTraits*)>;

// Joins the class names of the pieces with single spaces, in array order, so one string comparison
// checks kind, count and order together. A line followed by a circle gives "AcDbLine AcDbCircle";
// an empty array gives "".
std::string kinds(const OdRxObjectPtrArray& pieces) {
  std::string out;
  for (const OdRxObjectPtr& p : pieces) {
    if (!out.empty()) out += ' ';
    OdString name = p->classDescriptor()->className();
    // Narrowing a code unit to char keeps the name intact as long as it is ASCII, as the expected
    // names in these tests are.
    for (int i = 0; i < name.getLength(); ++i) out += static_cast<char>(name.codeUnitAt(i));
  }
  return out;
}

// Gives the tests an entity with a drawing of their choice and a one-call way to explode it. The
// class of that entity is registered for the length of one test.
class ExplodeCollector : public BlockFixture {
 protected:
  // The base fixture comes up first and goes down last, so the Drawn class is registered and
  // unregistered while the base set-up still stands.
  void SetUp() override {
    BlockFixture::SetUp();
    Drawn::rxInit();
  }
  void TearDown() override {
    Drawn::rxUninit();
    BlockFixture::TearDown();
  }
  // Makes an entity in model space that draws with the given function. A null function is
  // accepted, because the world pass tests it before the call; tests then fill in drawWhole or
  // drawPerViewport on the returned entity.
  OdSmartPtr<Drawn> drawn(Draw draw) {
    OdSmartPtr<Drawn> entity(Drawn::construct());
    append(modelSpaceId(), entity.get());
    // The function is set after the append, so the entity has no drawing of its own while it is
    // being added.
    entity->draw = std::move(draw);
    return entity;
  }
  // The collector type defaults to the plain explode; tests name another one to compare the
  // variants.
  template <class Collector = OdGiDrawObjectForExplode>
  OdResult explode(Draw draw, OdRxObjectPtrArray& pieces) {
    // A new collector lives on the stack for one call, so no state passes from one case to the
    // next. The test that wants a collector used twice builds its own instead.
    OdStaticRxObject<Collector> collector;
    return collector.gatherPieces(drawn(std::move(draw)).get(), pieces);
  }
};

// A square of side 2 whose fifth point repeats the first. Tests take prefixes of it: 2 points make
// a line, 3 a right triangle, 4 an open run of three sides, and 5 a closed ring.
const OdGePoint3d kSquare[5] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};

// Runs one primitive per row and compares the resulting class names. Rows that differ in one
// input, such as the fill mode or the number of points, show which property decides the kind.
TEST_F(ExplodeCollector, EachPrimitiveBecomesTheEntityKindItsShapeCallsFor) {
  // Points on one straight line fix no plane, so a planar polyline has no normal to take from them
  // and the 3D kind is expected.
  const OdGePoint3d collinear[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  // These points lie in the plane z = 5, parallel to XY, so the planar polyline can hold them by
  // its elevation.
  const OdGePoint3d raised[3] = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}};
  // These points lie in the plane x = 0, upright to XY. They are still planar, so the 2D kind is
  // expected with a plane of its own.
  const OdGePoint3d tilted[3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Five corners are one more than the four that an AcDbSolid holds, which is why the filled case
  // ends up as a face mesh.
  const OdGePoint3d pentagon[5] = {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}};
  struct Case {
    const char* name;
    Draw draw;
    // An empty string stands for no pieces, and the loop below also takes it to mean that the
    // explode must be refused.
    const char* kinds;
  };
  const Case cases[] = {
      {"two points", [](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawPolylinePoints(2, kSquare, nullptr, -1); },
       "AcDbLine"},
      {"one point", [](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawPolylinePoints(1, kSquare, nullptr, -1); },
       ""},
      {"closed square",
       [](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawPolylinePoints(5, kSquare, nullptr, -1); },
       "AcDb2dPolyline"},
      {"collinear",
       [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawPolylinePoints(3, collinear, nullptr, -1); },
       "AcDb3dPolyline"},
      {"filled triangle",
       [](OdGiWorldGeometry* g, OdGiSubEntityTraits* t) {
         // Filling is what turns the polygon into a solid. The outline quadrilateral further down
         // leaves the fill mode alone and becomes a polyline.
         t->assignFillMode(kGiFillAlways);
         g->drawPolygonPoints(3, kSquare);
       },
       "AcDbSolid"},
      {"outline quadrilateral", [](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawPolygonPoints(4, kSquare); },
       "AcDb2dPolyline"},
      {"filled pentagon",
       [&](OdGiWorldGeometry* g, OdGiSubEntityTraits* t) {
         t->assignFillMode(kGiFillAlways);
         g->drawPolygonPoints(5, pentagon);
       },
       "AcDbPolyFaceMesh"},
      {"infinite line", [](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawInfiniteLine(kSquare[0], kSquare[1]); },
       "AcDbXline"},
      {"ray", [](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawRayLine(kSquare[0], kSquare[2]); }, "AcDbRay"},
      {"zero ray", [](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawRayLine(kSquare[0], kSquare[0]); }, ""},
      {"sector",
       [](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
         // A sweep of 1 radian from the +X direction. A sector encloses an area, so a hatch is
         // expected after the arc that bounds it.
         g->drawArcByCenter(OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.0, kGiArcSector);
       },
       "AcDbArc AcDbHatch"},
      {"chord",
       [](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
         // The negative sweep turns clockwise from +X, so the chord case covers the other
         // direction as well as the other closed shape.
         g->drawArcByCenter(OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), -1.0, kGiArcChord);
       },
       "AcDbArc AcDbHatch"},
      {"circle",
       [](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
         // A full circle without a thickness stays a single entity and gets no hatch, since the
         // fill mode was not set.
         g->drawCircleByCenter(OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1));
       },
       "AcDbCircle"},
      {"raised", [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawPolylinePoints(3, raised, nullptr, -1); },
       "AcDb2dPolyline"},
      {"tilted", [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawPolylinePoints(3, tilted, nullptr, -1); },
       "AcDb2dPolyline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdRxObjectPtrArray pieces;
    const OdResult result = explode(c.draw, pieces);
    EXPECT_EQ(kinds(pieces), c.kinds);
    // The first character of the expected string is zero when the string is empty. So one point or
    // a ray of no direction must return eCanNotExplodeEntity, not eOk with an empty array.
    EXPECT_EQ(result, *c.kinds ? eOk : eCanNotExplodeEntity);
  }
}

TEST_F(ExplodeCollector, PolylinesKeepTheirPlaneElevationAndClosure) {
  // The fourth point equals the first, which closes the ring. The polyline should then keep three
  // vertices and a closed flag, not four vertices with a doubled one.
  const OdGePoint3d raised[4] = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 0, 5}};
  // Going from (0,0) to (0,1) to (1,0) turns clockwise, so a normal taken straight from the
  // winding would be -Z.
  const OdGePoint3d flipped[3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(explode(
                [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
                  // Three runs go into one drawing, and the pieces are read back below in the
                  // order of these calls.
                  g->drawPolylinePoints(4, raised, nullptr, -1);
                  g->drawPolylinePoints(3, flipped, nullptr, -1);
                  g->drawPolylinePoints(5, kSquare, nullptr, -1);
                },
                pieces),
            eOk);
  ASSERT_EQ(pieces.length(), 3u);
  OdDb2dPolylinePtr first = OdDb2dPolylinePtr::cast(pieces[0].get());
  // The common z of 5 moves into the elevation of the polyline, as the normal is +Z.
  EXPECT_NEAR(first->fetchElevation(), 5.0, 1e-12);
  EXPECT_TRUE(first->fetchNormal().isEqualTo(OdGeVector3d(0, 0, 1)));
  EXPECT_TRUE(first->isClosedCurve());
  double end = 0.0;
  ASSERT_EQ(first->fetchEndParam(end), eOk);
  EXPECT_EQ(end, 3.0);  // closed: three vertices, three segments
  OdGePoint3d at;
  // Parameter 1 is the second vertex. Reading it as a point shows that the elevation is applied
  // again on the way out.
  ASSERT_EQ(first->pointForParam(1.0, at), eOk);
  EXPECT_TRUE(at.isEqualTo(OdGePoint3d(1, 0, 5)));
  // A list wound clockwise still lies in the XY plane with the normal +Z.
  EXPECT_TRUE(OdDb2dPolylinePtr::cast(pieces[1].get())->fetchNormal().isEqualTo(OdGeVector3d(0, 0, 1)));
  OdDb2dPolylinePtr square = OdDb2dPolylinePtr::cast(pieces[2].get());
  ASSERT_EQ(square->fetchEndParam(end), eOk);
  // Five points went in, and the last one repeats the first, so four vertices remain and the
  // closing segment makes four segments.
  EXPECT_EQ(end, 4.0);
}

TEST_F(ExplodeCollector, ArcsSolidsAndTransformsFollowTheDrawing) {
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(explode(
                [](OdGiWorldGeometry* g, OdGiSubEntityTraits* t) {
                  // A quarter turn clockwise from +X runs from angle 0 to -90 degrees. An arc
                  // entity runs counter-clockwise, so the ends are exchanged: it starts at 3π/2,
                  // about 4.712, and ends at 0.
                  g->drawArcByCenter(OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                                     -1.5707963267948966, kGiArcOpen);
                  // The fill mode stays on for the rest of this drawing. The ray and the circle
                  // drawn after the triangle must keep their kinds regardless.
                  t->assignFillMode(kGiFillAlways);
                  g->drawPolygonPoints(3, kSquare);
                  // Neither matrix is taken off again, so the ray sees the translation alone and
                  // the circle sees both.
                  g->stackMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 0)));
                  g->drawRayLine(kSquare[0], kSquare[1]);
                  // This matrix goes inside the translation. The centre (1,0,0) is first scaled to
                  // (2,0,0) and then moved to (12,0,0); the other order would give (22,0,0).
                  g->stackMatrix(OdGeMatrix3d().setToScalingAbout(OdGeVector3d(2, 2, 2)));
                  g->drawCircleByCenter(OdGePoint3d(1, 0, 0), 1.0, OdGeVector3d(0, 0, 1));
                },
                pieces),
            eOk);
  ASSERT_EQ(kinds(pieces), "AcDbArc AcDbSolid AcDbRay AcDbCircle");
  OdDbArcPtr arc = OdDbArcPtr::cast(pieces[0].get());
  EXPECT_NEAR(arc->fetchStartAngle(), 4.71238898038469, 1e-12);
  EXPECT_NEAR(arc->fetchEndAngle(), 0.0, 1e-12);
  OdDbSolidPtr solid = OdDbSolidPtr::cast(pieces[1].get());
  EXPECT_TRUE(solid->pointAt(2).isEqualTo(kSquare[2]));  // a triangle repeats its third point
  EXPECT_TRUE(solid->pointAt(3).isEqualTo(kSquare[2]));
  EXPECT_TRUE(OdDbRayPtr::cast(pieces[2].get())->fetchBasePoint().isEqualTo(OdGePoint3d(10, 0, 0)));
  OdDbCirclePtr circle = OdDbCirclePtr::cast(pieces[3].get());
  EXPECT_TRUE(circle->fetchCenter().isEqualTo(OdGePoint3d(12, 0, 0)));
  // The scale is the same in all directions, so the circle stays a circle and its radius of 1
  // becomes 2.
  EXPECT_NEAR(circle->fetchRadius(), 2.0, 1e-12);
}

// An arc of a thickness is extruded as it is drawn: it comes out as the polyline of its points with
// that thickness, a sector or chord closed and not filled; a circle of a thickness stays a circle.
TEST_F(ExplodeCollector, AnArcOfAThicknessBecomesTheExtrudedPolylineOfItsPoints) {
  struct Case {
    const char* name;
    // In radians; a negative value turns clockwise about the +Z normal.
    double sweep;
    OdInt32 kind;
    bool closed;
  };
  const Case cases[] = {
      {"open, counter-clockwise", 1.5707963267948966, kGiArcOpen, false},
      {"open, clockwise", -1.5707963267948966, kGiArcOpen, false},
      {"sector", 1.0, kGiArcSector, true},
      {"chord", -1.0, kGiArcChord, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(explode(
                  [&](OdGiWorldGeometry* g, OdGiSubEntityTraits* t) {
                    // The thickness must be set before the arc is drawn, because the traits apply
                    // to what is drawn after them.
                    t->assignThickness(3.0);
                    // The start direction is +X from the centre (5,0,0) at radius 2, so the first
                    // point is expected at (7,0,0).
                    g->drawArcByCenter(OdGePoint3d(5, 0, 0), 2.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), c.sweep,
                                       c.kind);
                  },
                  pieces),
              eOk);
    ASSERT_EQ(kinds(pieces), "AcDb2dPolyline");
    OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(pieces[0].get());
    EXPECT_EQ(polyline->fetchThickness(), 3.0);
    EXPECT_EQ(polyline->isClosedCurve(), c.closed);
    OdGePoint3d first, last;
    double end = 0.0;
    ASSERT_EQ(polyline->fetchEndParam(end), eOk);
    // At least two segments show that the arc was sampled along its length and not replaced by its
    // chord alone.
    ASSERT_GE(end, 2.0);
    ASSERT_EQ(polyline->pointForParam(0.0, first), eOk);
    // On a closed polyline the end parameter is back at the first vertex, so the last vertex is
    // one lower. With n vertices the end is n and the last vertex is at n - 1.
    ASSERT_EQ(polyline->pointForParam(c.closed ? end - 1.0 : end, last), eOk);
    // From the start point, turned by the sweep; a sector's points end at the centre.
    EXPECT_TRUE(first.isEqualTo(OdGePoint3d(7, 0, 0), OdGeTolerance(1e-9, 1e-9)));
    const OdGePoint3d swept(5 + 2 * std::cos(c.sweep), 2 * std::sin(c.sweep), 0);
    EXPECT_TRUE(last.isEqualTo(c.kind == kGiArcSector ? OdGePoint3d(5, 0, 0) : swept, OdGeTolerance(1e-9, 1e-9)));
    // Whole parameters are vertices, and they must lie at radius 2. On a sector, end - 1 is the
    // centre, at distance 0, so its loop stops at end - 2. An open arc or a chord can go up to
    // end, which for the chord is the start point again.
    for (double p = 0.0; p <= end - (c.kind == kGiArcSector ? 2.0 : 0.0); p += 1.0) {
      OdGePoint3d at;
      ASSERT_EQ(polyline->pointForParam(p, at), eOk);
      EXPECT_NEAR((at - OdGePoint3d(5, 0, 0)).length(), 2.0, 1e-9) << p;
    }
  }
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(explode(
                [](OdGiWorldGeometry* g, OdGiSubEntityTraits* t) {
                  t->assignThickness(3.0);
                  g->drawCircleByCenter(OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1));
                },
                pieces),
            eOk);
  ASSERT_EQ(kinds(pieces), "AcDbCircle");
  EXPECT_EQ(OdDbCirclePtr::cast(pieces[0].get())->fetchThickness(), 3.0);
}

TEST_F(ExplodeCollector, ShellsAndMeshesBecomeFacesAndMeshes) {
  // Three rows of four points with x from 0 to 3 and y from 0 to 2. The point in row r and column
  // c is at index 4r + c, so the cell at the origin has the corners 0, 1, 5 and 4.
  const OdGePoint3d grid[12] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                {2, 1, 0}, {3, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {3, 2, 0}};
  // A face list holds a corner count followed by that many zero-based vertex indices, so a
  // triangle takes four entries.
  const OdInt32 triangle[] = {3, 0, 1, 2};
  const OdInt32 pentagonFace[] = {5, 0, 1, 2, 3, 4};
  // A mesh of 3 by 4 points has 2 × 3 = 6 cells, and here is one colour for each.
  const OdUInt16 faceColors[6] = {1, 2, 3, 4, 5, 6};
  // One flag per edge in drawing order; the 0 hides the second edge.
  const OdUInt8 edgeVisible[4] = {1, 0, 1, 1};
  struct Case {
    const char* name;
    Draw draw;
    const char* kinds;
  };
  const Case cases[] = {
      {"triangle",
       [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
         g->drawShellFaces(3, grid, 4, triangle, nullptr, nullptr, nullptr);
       },
       "AcDbFace"},
      {"coloured triangle",
       [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
         OdGiFaceData faces;
         // Colours given by face change the result: the same triangle without them becomes a
         // single AcDbFace.
         faces.colors = faceColors;
         g->drawShellFaces(3, grid, 4, triangle, nullptr, &faces, nullptr);
       },
       "AcDbPolyFaceMesh"},
      {"five-sided face",
       [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
         // The five corners are the first row of the grid and the start of the second. A face
         // entity has room for four, so the face mesh takes over.
         g->drawShellFaces(5, grid, 6, pentagonFace, nullptr, nullptr, nullptr);
       },
       "AcDbPolyFaceMesh"},
      {"1 by 2 mesh",
       [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawMeshGrid(1, 2, grid, nullptr, nullptr, nullptr); },
       "AcDbLine"},
      {"1 by 3 mesh",
       [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawMeshGrid(1, 3, grid, nullptr, nullptr, nullptr); },
       "AcDb3dPolyline"},
      {"2 by 2 mesh",
       [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
         // A mesh reads its points row by row, so the cell is copied out as 0, 1 then 4, 5.
         // Passing the grid itself would take its first four points, which lie on one line.
         const OdGePoint3d cell[4] = {grid[0], grid[1], grid[4], grid[5]};
         OdGiEdgeData edges;
         // A hidden edge alone does not force a mesh; one cell with edge flags is still expected
         // as a face.
         edges.visibilities = edgeVisible;
         g->drawMeshGrid(2, 2, cell, &edges, nullptr, nullptr);
       },
       "AcDbFace"},
      {"3 by 4 mesh",
       [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawMeshGrid(3, 4, grid, nullptr, nullptr, nullptr); },
       "AcDbPolygonMesh"},
      {"3 by 4 coloured mesh",
       [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
         OdGiFaceData faces;
         // With colours by cell the regular mesh gives way to a face mesh, whose face records can
         // each carry a colour.
         faces.colors = faceColors;
         g->drawMeshGrid(3, 4, grid, nullptr, &faces, nullptr);
       },
       "AcDbPolyFaceMesh"},
      {"empty mesh",
       [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawMeshGrid(0, 4, grid, nullptr, nullptr, nullptr); }, ""},
      {"huge mesh",
       [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
         // Twice 0x7fffffff is 4294967294, which does not fit in a signed 32-bit count, and the
         // grid has just 12 points. The size has to be refused before a vertex is read.
         g->drawMeshGrid(0x7fffffff, 2, grid, nullptr, nullptr, nullptr);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdRxObjectPtrArray pieces;
    explode(c.draw, pieces);
    EXPECT_EQ(kinds(pieces), c.kinds);
  }
}

// Draws four meshes into one explode and opens the pieces, to check what the kinds alone do not
// show: vertex counts, index order, colours and hidden edges.
TEST_F(ExplodeCollector, MeshPiecesCarryTheirVerticesFacesAndHiddenEdges) {
  const OdGePoint3d grid[12] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                {2, 1, 0}, {3, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {3, 2, 0}};
  const OdUInt16 faceColors[6] = {1, 2, 3, 4, 5, 6};
  const OdUInt8 edgeVisible[4] = {1, 0, 1, 1};
  // The corner cell of the grid written as a shell face, going round its edge: 0, 1, 5, 4.
  const OdInt32 quad[] = {4, 0, 1, 5, 4};
  const OdInt32 pentagonFace[] = {5, 0, 1, 2, 3, 4};
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(explode(
                [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
                  OdGiFaceData faces;
                  faces.colors = faceColors;
                  g->drawMeshGrid(3, 4, grid, nullptr, &faces, nullptr);
                  OdGiEdgeData edges;
                  edges.visibilities = edgeVisible;
                  // The whole grid of 12 vertices is passed although the face uses four of them,
                  // so the face indices stay those of the grid.
                  g->drawShellFaces(12, grid, 5, quad, &edges, nullptr, nullptr);
                  g->drawShellFaces(5, grid, 6, pentagonFace, nullptr, nullptr, nullptr);
                  g->drawMeshGrid(3, 4, grid, nullptr, nullptr, nullptr);
                },
                pieces),
            eOk);
  ASSERT_EQ(kinds(pieces), "AcDbPolyFaceMesh AcDbPolyFaceMesh AcDbPolyFaceMesh AcDbPolygonMesh");
  OdDbPolyFaceMeshPtr cells = OdDbPolyFaceMeshPtr::cast(pieces[0].get());
  EXPECT_EQ(cells->numVertices(), 12);
  EXPECT_EQ(cells->numFaces(), 6);
  std::vector<OdDbFaceRecordPtr> records;
  // The iterator walks the vertices and the face records in one sequence. The cast is null for a
  // vertex, which leaves the face records alone in the vector.
  for (OdDbObjectIteratorPtr it = cells->makeVertexIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbFaceRecordPtr record = OdDbFaceRecord::tryCast(it->openCurrent().get());
    if (!record.isNull()) records.push_back(record);
  }
  ASSERT_EQ(records.size(), 6u);
  // Face records count vertices from 1, as 0 stands for no corner. The cell 0, 1, 5, 4 is
  // therefore stored as 1, 2, 6, 5.
  const OdInt16 firstCell[4] = {1, 2, 6, 5};
  for (OdUInt16 i = 0; i < 4; ++i) EXPECT_EQ(records[0]->vertexIndexAt(i), firstCell[i]);
  // The third cell takes the third entry of the colour list, so cells and colours run in the same
  // order.
  EXPECT_EQ(records[2]->fetchColorIndex(), 3);
  // The quadrilateral's second edge is hidden: its index is negative.
  OdDbPolyFaceMeshPtr quadMesh = OdDbPolyFaceMeshPtr::cast(pieces[1].get());
  for (OdDbObjectIteratorPtr it = quadMesh->makeVertexIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbFaceRecordPtr record = OdDbFaceRecord::tryCast(it->openCurrent().get());
    if (record.isNull()) continue;
    // The zero-based corners 0, 1 and 5 are stored as 1, 2 and 6. The sign carries visibility and
    // the magnitude the vertex.
    EXPECT_EQ(record->vertexIndexAt(0), 1);
    EXPECT_EQ(record->vertexIndexAt(1), -2);
    EXPECT_EQ(record->vertexIndexAt(2), 6);
  }
  EXPECT_GE(OdDbPolyFaceMeshPtr::cast(pieces[2].get())->numFaces(), 1);  // the pentagon as triangles
  OdDbPolygonMeshPtr mesh = OdDbPolygonMeshPtr::cast(pieces[3].get());
  // M counts the rows and N the points in a row, in the order of the arguments to drawMeshGrid.
  EXPECT_EQ(mesh->mVertexCount(), 3);
  EXPECT_EQ(mesh->nVertexCount(), 4);
}

// A face of more than four vertices, or one with holes, becomes triangles that cover the face and
// nothing else, every edge of them hidden.
TEST_F(ExplodeCollector, LargeFacesAndFacesWithHolesBecomeTrianglesWithin) {
  // The third point cuts a notch into the right side. The area is the 4 by 4 square less the
  // triangle (4,0), (1,2), (4,4): 16 - 4 × 3 / 2 = 10.
  const OdGePoint3d notched[5] = {{0, 0, 0}, {4, 0, 0}, {1, 2, 0}, {4, 4, 0}, {0, 4, 0}};
  const OdInt32 notchedFace[] = {5, 0, 1, 2, 3, 4};
  // The outer square runs counter-clockwise and the inner one clockwise. The area left is 4 × 4 -
  // 2 × 2 = 12.
  const OdGePoint3d framed[8] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                 {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};
  // A negative count opens a hole in the face before it, so -4 is followed by the four corners of
  // the inner square.
  const OdInt32 framedFace[] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
  struct Case {
    const char* name;
    const OdGePoint3d* points;
    OdInt32 count;
    const OdInt32* list;
    OdInt32 listSize;
    // The exact area of the face, against which the sum over the triangles is held.
    double area;
  };
  const Case cases[] = {{"a notched pentagon", notched, 5, notchedFace, 6, 10.0},
                        {"a square with a square hole", framed, 8, framedFace, 10, 12.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(explode(
                  [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
                    g->drawShellFaces(c.count, c.points, c.listSize, c.list, nullptr, nullptr, nullptr);
                  },
                  pieces),
              eOk);
    ASSERT_EQ(kinds(pieces), "AcDbPolyFaceMesh");
    OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMeshPtr::cast(pieces[0].get());
    // Unsigned areas are added, so a triangle outside the face raises the sum. A plain fan from
    // the first corner of the notched pentagon would give 4 + 2 + 8 = 14 instead of 10.
    double area = 0.0;
    for (OdDbObjectIteratorPtr it = mesh->makeVertexIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbFaceRecordPtr record = OdDbFaceRecord::tryCast(it->openCurrent().get());
      // Vertices come through the same iterator as the face records and are passed over.
      if (record.isNull()) continue;
      OdGePoint3d corner[3];
      for (OdUInt16 i = 0; i < 3; ++i) {
        const OdInt16 index = record->vertexIndexAt(i);
        EXPECT_LT(index, 0) << "edge " << i << " is shown";
        // Turns a stored index back into a position in the input: -3 is a hidden edge at the third
        // vertex, points[2]. This relies on the mesh keeping the vertices in the order they were
        // drawn.
        corner[i] = c.points[std::abs(index) - 1];
      }
      // A fourth index of 0 means that the record is a triangle.
      EXPECT_EQ(record->vertexIndexAt(3), 0);
      // Half the length of the cross product is the area of a triangle; the points have z = 0, so
      // the z component is the whole length.
      area += std::fabs((corner[1] - corner[0]).crossProduct(corner[2] - corner[0]).z) / 2.0;
    }
    EXPECT_NEAR(area, c.area, 1e-9);
  }
}

TEST_F(ExplodeCollector, LargeShellsSplitAndDamagedOnesRefuse) {
  // A strip of 40000 vertices in quadrilaterals: more than one face-record mesh can index.
  const OdInt32 columns = 20000;
  std::vector<OdGePoint3d> vertices;
  // Each column adds a lower and an upper point, at the indices 2c and 2c + 1.
  for (OdInt32 c = 0; c < columns; ++c) vertices.emplace_back(c, 0, 0), vertices.emplace_back(c, 1, 0);
  std::vector<OdInt32> faces;
  // Goes round each cell counter-clockwise; the first one is 0, 2, 3, 1. There are 19999 cells, as
  // the last column has no neighbour to the right.
  for (OdInt32 c = 0; c + 1 < columns; ++c) faces.insert(faces.end(), {4, 2 * c, 2 * c + 2, 2 * c + 3, 2 * c + 1});
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(explode(
                [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
                  g->drawShellFaces(static_cast<OdInt32>(vertices.size()), vertices.data(),
                                    static_cast<OdInt32>(faces.size()), faces.data(), nullptr, nullptr, nullptr);
                },
                pieces),
            eOk);
  // 40000 vertices with fewer than 32767 in a piece cannot fit into one piece.
  ASSERT_GE(pieces.length(), 2u);
  // Face records hold signed 16-bit indices that start at 1, so 32767 is the highest vertex a
  // record could name.
  for (const OdRxObjectPtr& p : pieces) EXPECT_LT(OdDbPolyFaceMeshPtr::cast(p.get())->numVertices(), 32767);
  // With a hole the shell cannot be split: nothing.
  faces.insert(faces.end(), {-3, 0, 1, 2});
  OdRxObjectPtrArray none;
  EXPECT_EQ(explode(
                [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
                  g->drawShellFaces(static_cast<OdInt32>(vertices.size()), vertices.data(),
                                    static_cast<OdInt32>(faces.size()), faces.data(), nullptr, nullptr, nullptr);
                },
                none),
            eCanNotExplodeEntity);
  // A face naming a vertex out of range, or a count past the list, refuses the explode.
  const OdInt32 outOfRange[] = {3, 0, 1, 9};
  // The count claims seven corners while the list ends after two, so it has to be compared with
  // the entries left before they are read.
  const OdInt32 pastTheEnd[] = {7, 0, 1};
  for (const OdInt32* list : {outOfRange, pastTheEnd}) {
    OdRxObjectPtrArray refused;
    EXPECT_EQ(explode(
                  [&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
                    // The list size follows the list: four entries for the first and three for the
                    // second.
                    g->drawShellFaces(3, vertices.data(), list == outOfRange ? 4 : 3, list, nullptr, nullptr, nullptr);
                  },
                  refused),
              eCanNotExplodeEntity);
    // A refused explode must also leave the caller's array empty.
    EXPECT_TRUE(refused.isEmpty());
  }
}

TEST_F(ExplodeCollector, VariantsChangeWhatCurvesAndPolylinesBecome) {
  // R12: a full ellipse is sampled eight points a quarter turn; infinite lines become lines.
  OdRxObjectPtrArray r12;
  ASSERT_EQ(explode<OdGiDrawObjectForExplodeAsR12>(
                [](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
                  // The half axes are 4 and 1. Four quarter turns of eight steps give 32 steps and
                  // so 33 samples.
                  const OdGeEllipArc3d ellipse(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 4.0, 1.0);
                  g->drawEllipticalArc(ellipse, nullptr, kGiArcOpen);
                  g->drawInfiniteLine(kSquare[0], kSquare[1]);
                },
                r12),
            eOk);
  ASSERT_EQ(kinds(r12), "AcDb2dPolyline AcDbLine");
  double end = 0.0;
  ASSERT_EQ(OdDb2dPolylinePtr::cast(r12[0].get())->fetchEndParam(end), eOk);
  EXPECT_EQ(end, 32.0);  // 33 samples; the last repeats the first, so the polyline closes on 32

  // The polyline-geometry variant: one line per segment of a run.
  OdRxObjectPtrArray lines;
  // The same four points drawn with the plain collector would make one polyline. Here the three
  // segments come out separately, and the run is not closed.
  ASSERT_EQ(
      explode<OdGiDrawObjectForExplodePolylineGeometry>(
          [](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawPolylinePoints(4, kSquare, nullptr, -1); }, lines),
      eOk);
  EXPECT_EQ(kinds(lines), "AcDbLine AcDbLine AcDbLine");

  // A lightweight polyline is copied whole, except under a non-uniform scale in the geometry
  // explode, where its segments are moved one by one.
  OdDbPolylinePtr pline = OdDbPolyline::createObject();
  pline->insertVertexAt(0, OdGeFlatPoint(0, 0));
  // The bulge belongs to the segment that starts at this vertex. A bulge is the tangent of a
  // quarter of the arc's angle, so 1.0 is a half circle from (2,0) to (2,2).
  pline->insertVertexAt(1, OdGeFlatPoint(2, 0), 1.0);
  pline->insertVertexAt(2, OdGeFlatPoint(2, 2));
  append(modelSpaceId(), pline.get());
  // With the x and z factors fixed at 2, the first value gives a uniform scale and the second a
  // non-uniform one. Under the latter the half circle would become half an ellipse, which a bulge
  // cannot express.
  for (const double yScale : {2.0, 1.0}) {
    SCOPED_TRACE(yScale);
    OdSmartPtr<Drawn> holder = drawn(nullptr);
    // The polyline needs the whole draw context to draw itself, so this uses drawWhole. The
    // references captured here stay valid because the explode happens in the same pass of the
    // loop.
    holder->drawWhole = [&](OdGiWorldDraw* wd) {
      OdGeMatrix3d scale;
      scale.setToScalingAbout(OdGeVector3d(2.0, yScale, 2.0));
      wd->worldGeometry()->stackMatrix(scale);
      pline->produceWorldGeometry(wd);
      wd->worldGeometry()->unstackMatrix();
    };
    OdStaticRxObject<OdGiDrawObjectForExplodeGeometry> collector;
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(collector.gatherPieces(holder.get(), pieces), eOk);
    if (yScale == 2.0) {
      ASSERT_EQ(kinds(pieces), "AcDbPolyline");
      OdGePoint3d corner;
      OdDbPolylinePtr::cast(pieces[0].get())->fetchPoint3dAt(2, corner);
      // The last vertex (2,2) doubled by the scale; it shows that the copy was transformed and not
      // merely cloned.
      EXPECT_TRUE(corner.isEqualTo(OdGePoint3d(4, 4, 0)));
    } else {
      // Three vertices of an open polyline make two segments, and none of the pieces may be a
      // lightweight polyline.
      EXPECT_EQ(pieces.length(), 2u);
      EXPECT_EQ(kinds(pieces).find("AcDbPolyline"), std::string::npos);
    }
  }
}

// A clip boundary of the rectangle (0,0)-(4,4) in the drawn coordinates.
OdGiClipBoundary squareClip() {
  // Two points stand for the opposite corners of a rectangle. The members not set here keep their
  // defaults.
  OdGiClipBoundary boundary;
  boundary.normal = OdGeVector3d(0, 0, 1);
  boundary.points.append(OdGeFlatPoint(0, 0));
  boundary.points.append(OdGeFlatPoint(4, 4));
  return boundary;
}

TEST_F(ExplodeCollector, WhatAnEntityDrawsPerViewportIsExplodedToo) {
  OdSmartPtr<Drawn> entity = drawn([](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
    const OdGePoint3d line[2] = {{0, 0, 0}, {1, 0, 0}};
    g->drawPolylinePoints(2, line, nullptr, -1);
  });
  // Starts at a value that the viewport drawing is expected to replace with the regeneration kind
  // it is given.
  OdInt32 kind = -1;
  entity->drawPerViewport = [&](OdGiViewportDraw* vd) {
    kind = vd->regenerationKind();
    // Set in the viewport pass, so the colour on the circle proves that traits given there reach
    // the pieces.
    vd->entityTraits()->assignColorIndex(3);
    OdGiViewportGeometry* g = vd->viewportGeometry();
    // Moves the circle from the origin to (5,0,0), which shows that the viewport geometry keeps a
    // matrix stack of its own effect on the pieces.
    g->stackMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5, 0, 0)));
    g->drawCircleByCenter(OdGePoint3d(0, 0, 0), 2.0, OdGeVector3d(0, 0, 1));
    g->unstackMatrix();
    // Eye and device coordinates have no view to land in.
    const OdGePoint3d eye[2] = {{0, 0, 0}, {9, 9, 0}};
    // This line must leave no piece, so the expected kinds below hold a single AcDbLine, the one
    // from the world pass.
    g->drawPolylineInEyeCoords(2, eye);
  };
  // The same entity goes through both collectors, and the result must not differ between them.
  for (bool geometry : {false, true}) {
    SCOPED_TRACE(geometry ? "geometry" : "entities");
    OdRxObjectPtrArray pieces;
    OdResult result = eOk;
    if (geometry) {
      OdStaticRxObject<OdGiDrawObjectForExplodeGeometry> collector;
      result = collector.gatherPieces(entity.get(), pieces);
    } else {
      OdStaticRxObject<OdGiDrawObjectForExplode> collector;
      result = collector.gatherPieces(entity.get(), pieces);
    }
    ASSERT_EQ(result, eOk);
    EXPECT_EQ(kind, kGiRegenForExplode);
    ASSERT_EQ(kinds(pieces), "AcDbLine AcDbCircle");
    OdDbCirclePtr circle = OdDbCirclePtr::cast(pieces[1].get());
    EXPECT_TRUE(circle->fetchCenter().isEqualTo(OdGePoint3d(5, 0, 0)));
    EXPECT_EQ(circle->fetchColorIndex(), 3);
  }
}

namespace {
// The hook is a plain function and cannot capture the test's locals, so the identifier it returns
// is kept at namespace scope.
OdDbObjectId g_layoutViewport;
OdDbObjectId layoutViewport(OdDbDatabase*) { return g_layoutViewport; }
}  // namespace

TEST_F(ExplodeCollector, AnAnnotativeEntityExplodedInPaperSpaceIsSeenByTheLayoutsViewport) {
  // Taken by value before anything is installed, so the copy both seeds the changed hooks and
  // serves to put the old ones back. The other hooks keep working during the test.
  const OdDbLayoutHooks installed = odDbLayoutHooks();
  OdDbLayoutHooks hooks = installed;
  hooks.currentViewportId = layoutViewport;
  odDbInstallLayoutHooks(&hooks);
  struct Restore {
    const OdDbLayoutHooks& hooks;
    // A destructor restores the hooks on every way out of the test, including the early return of
    // a failed ASSERT. The set it refers to is declared earlier and so outlives it.
    ~Restore() { odDbInstallLayoutHooks(&hooks); }
  } restore{installed};
  // Any object stands for the viewport here.
  g_layoutViewport = m_db->idOfLayerTable();

  OdSmartPtr<Drawn> entity = drawn(nullptr);
  OdDbIdStub* seen = nullptr;
  entity->drawPerViewport = [&](OdGiViewportDraw* vd) {
    // Records which viewport the collector reports. The line drawn afterwards gives the explode a
    // piece, as it would otherwise be refused.
    seen = vd->drawnViewportRef();
    const OdGePoint3d line[2] = {{0, 0, 0}, {1, 0, 0}};
    vd->viewportGeometry()->drawPolylinePoints(2, line, nullptr, -1);
  };
  struct Case {
    const char* what;
    bool annotative;
    // 0 selects paper space and 1 model space.
    int tilemode;
    bool seesViewport;
  };
  const Case cases[] = {{"annotative in paper space", true, 0, true},
                        {"annotative in model space", true, 1, false},
                        {"plain in paper space", false, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One entity serves the three cases, so its annotative state is set afresh in each pass.
    OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(entity.get());
    impl->resetScaleMap();
    OdDbAnnotativeObjectPE::setAnnotativeXData(entity.get(), c.annotative);
    // A kind without context records of its own keeps a plain record of the current scale.
    if (c.annotative)
      impl->contextDataStore()->addContextData(
          OdString(kAnnotationScalesCollection),
          OdDbObjectContexts::createContextData(entity.get(),
                                                OdDbObjectContexts::currentAnnotationScale(entity.get()).get())
              .get(),
          true);
    m_db->setTILEMODE(c.tilemode);
    // A marker that is neither null nor the viewport and is never followed. Without it, a viewport
    // pass that did not run would look like one that reported no viewport.
    seen = reinterpret_cast<OdDbIdStub*>(1);
    OdStaticRxObject<OdGiDrawObjectForExplode> collector;
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(collector.gatherPieces(entity.get(), pieces), eOk);
    // Both conditions are needed: an annotative entity in model space and a plain one in paper
    // space report null.
    EXPECT_EQ(seen, c.seesViewport ? g_layoutViewport.stub() : nullptr);
  }
  m_db->setTILEMODE(1);
}

TEST_F(ExplodeCollector, TheGeometryExplodeKeepsOnlyWhatAClipBoundaryShows) {
  // Stacked under a translation: a line crossing the boundary, a circle inside, one outside, an
  // infinite line; after the clip ends a line outside stays whole.
  const Draw draw = [](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
    g->stackMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 0)));
    // The boundary is stacked under the translation, so its range of 0 to 4 in x covers 10 to 14
    // in the result.
    g->stackClipOutline(squareClip());
    const OdGePoint3d crossing[2] = {{-2, 1, 0}, {2, 1, 0}};
    g->drawPolylinePoints(2, crossing, nullptr, -1);
    g->drawCircleByCenter(OdGePoint3d(2, 2, 0), 1.0, OdGeVector3d(0, 0, 1));
    // Wholly outside the rectangle, so this circle must leave no piece.
    g->drawCircleByCenter(OdGePoint3d(20, 20, 0), 1.0, OdGeVector3d(0, 0, 1));
    // Runs across the boundary at y = 3 and so has two ends once it is cut: an AcDbLine and not an
    // AcDbXline is expected.
    g->drawInfiniteLine(OdGePoint3d(0, 3, 0), OdGePoint3d(1, 3, 0));
    // The clip comes off before the matrix, the reverse of the order in which they were stacked.
    g->unstackClipOutline();
    const OdGePoint3d outside[2] = {{-2, 8, 0}, {2, 8, 0}};
    g->drawPolylinePoints(2, outside, nullptr, -1);
    g->unstackMatrix();
  };
  // The clip stage is the graphics module's.
  struct Drop {
    // Declared before the module pointer, so it is destroyed after it: the pointer lets go of the
    // module before the module is dropped. It also runs when an ASSERT leaves the test early.
    ~Drop() { bridge_graphics_modules::dropGiModule(); }
  } drop;
  OdRxModulePtr gi = bridge_graphics_modules::loadGiModule();
  ASSERT_FALSE(gi.isNull());
  OdRxObjectPtrArray clipped;
  ASSERT_EQ(explode<OdGiDrawObjectForExplodeGeometry>(draw, clipped), eOk);
  ASSERT_EQ(kinds(clipped), "AcDbLine AcDbCircle AcDbLine AcDbLine");
  // Compares both ends of the piece at an index. The index is printed on failure, since the calls
  // below differ only in their numbers.
  const auto ends = [&](std::size_t i, const OdGePoint3d& a, const OdGePoint3d& b) {
    OdDbLinePtr line = OdDbLinePtr::cast(clipped[static_cast<OdUInt32>(i)].get());
    ASSERT_FALSE(line.isNull()) << i;
    EXPECT_TRUE(line->fetchStartPoint().isEqualTo(a)) << i;
    EXPECT_TRUE(line->fetchEndPoint().isEqualTo(b)) << i;
  };
  // Drawn from x = -2 to 2, the line is cut at 0 and then moved by 10, which leaves 10 to 12.
  ends(0, OdGePoint3d(10, 1, 0), OdGePoint3d(12, 1, 0));
  OdDbCirclePtr circle = OdDbCirclePtr::cast(clipped[1].get());
  EXPECT_TRUE(circle->fetchCenter().isEqualTo(OdGePoint3d(12, 2, 0)));  // moved once, not twice
  EXPECT_NEAR(circle->fetchRadius(), 1.0, 1e-12);
  // The infinite line is cut to the full width of the rectangle, 0 to 4, and moved to 10 to 14.
  ends(2, OdGePoint3d(10, 3, 0), OdGePoint3d(14, 3, 0));
  // Drawn at y = 8, above the rectangle, yet whole from -2 to 2 because the clip had already
  // ended; the translation still applies.
  ends(3, OdGePoint3d(8, 8, 0), OdGePoint3d(12, 8, 0));

  // The plain collector ignores clip boundaries.
  OdRxObjectPtrArray whole;
  ASSERT_EQ(explode(draw, whole), eOk);
  // Five primitives give five pieces: the outer circle is kept and the infinite line stays
  // infinite.
  EXPECT_EQ(kinds(whole), "AcDbLine AcDbCircle AcDbCircle AcDbXline AcDbLine");
}

// An entity whose drawing fails cannot be exploded; memory that runs out while it is drawn is not
// the entity's and reaches the caller. Either way the collector explodes the next entity afresh.
TEST_F(ExplodeCollector, OnlyTheEntitysOwnFailureIsAnsweredWithNoPieces) {
  struct Case {
    const char* what;
    // Throws in the middle of the drawing, so the failure comes from inside the entity's own draw
    // call.
    std::function<void()> fail;
    bool reachesCaller;
  };
  const Case cases[] = {
      {"a damaged entity", [] { throw OdError(eInvalidInput); }, false},
      {"memory running out", [] { throw std::bad_alloc(); }, true},
      {"the engine's memory running out", [] { throw OdError(eOutOfMemory); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One collector explodes both the failing entity and the next one, so anything left over from
    // the failure would show in the second result.
    OdStaticRxObject<OdGiDrawObjectForExplode> collector;
    OdSmartPtr<Drawn> failing = drawn([&](OdGiWorldGeometry* g, OdGiSubEntityTraits*) {
      // A piece is already drawn when the failure comes, which gives the collector something to
      // discard.
      g->drawPolylinePoints(2, kSquare, nullptr, -1);
      c.fail();
    });
    OdRxObjectPtrArray pieces;
    bool reached = false;
    try {
      EXPECT_EQ(collector.gatherPieces(failing.get(), pieces), eCanNotExplodeEntity);
    } catch (const std::bad_alloc&) {
      reached = true;
    } catch (const OdError& error) {
      // The engine's own error type carries running out of memory as a code, so the code decides
      // whether this counts as the failure that must reach the caller.
      reached = error.code() == eOutOfMemory;
    }
    EXPECT_EQ(reached, c.reachesCaller);
    // Holds for both outcomes: the line drawn before the failure must not appear in the caller's
    // array.
    EXPECT_TRUE(pieces.isEmpty());
    OdSmartPtr<Drawn> next =
        drawn([](OdGiWorldGeometry* g, OdGiSubEntityTraits*) { g->drawPolylinePoints(2, kSquare + 1, nullptr, -1); });
    OdRxObjectPtrArray after;
    ASSERT_EQ(collector.gatherPieces(next.get(), after), eOk);
    // Exactly one line; had the line from the failed drawing survived in the collector, there
    // would be two.
    EXPECT_EQ(kinds(after), "AcDbLine");
  }
}

}  // namespace entities_explode_collector_test
