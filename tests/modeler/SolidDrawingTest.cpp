// A 3D solid drawn through the modeler as a converter draws it: its isolines are kept in the
// entity and replayed while ISOLINES holds, its edges follow, and with DISPSILH on each viewport
// adds the silhouette of its view, kept while the view holds.
#include <gtest/gtest.h>

#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/object/OdDbObjectImpl.h"

#include <cmath>
#include <vector>

#include "app/OdEngineModules.h"
#include "database/core/OdDbDatabase.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbSolidModelImpl.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "modeler/OdModelerGeometryImpl.h"
#include "modeler/OdModelerModule.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace modeler_solid_drawing_test {

namespace {

const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("ModelerGeometry"), createModelerGeometryModule},
                                          {nullptr, nullptr}};

struct Drawn {
  std::vector<std::vector<OdGePoint3d>> polylines;
  int circles = 0;  // circles and elliptical arcs
  int loopCircles = 0;  // circles by their centres (the face loops' edges)
  std::vector<OdGePoint3d> arcCentres;  // of the elliptical arcs, under the matrices pushed
  int shells = 0;
  std::vector<OdGeMatrix3d> stack;
};

// The geometry both draw kinds record into.
template <class Base>
class Recorder : public OdStaticRxObject<Base> {
 public:
  explicit Recorder(Drawn& drawn) : m_drawn(drawn) {}
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, OdInt32) override {
    m_drawn.polylines.emplace_back(points, points + count);
    for (OdGePoint3d& p : m_drawn.polylines.back())
      for (const OdGeMatrix3d& m : m_drawn.stack) p.transformBy(m);
  }
  void drawCircleBy3Points(const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&) override { ++m_drawn.circles; }
  void drawCircleByCenter(const OdGePoint3d&, double, const OdGeVector3d&) override { ++m_drawn.loopCircles; }
  void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d*, OdInt32) override {
    ++m_drawn.circles;
    OdGePoint3d centre = arc.center();
    for (const OdGeMatrix3d& m : m_drawn.stack) centre.transformBy(m);
    m_drawn.arcCentres.push_back(centre);
  }
  void stackMatrix(const OdGeMatrix3d& m) override { m_drawn.stack.insert(m_drawn.stack.begin(), m); }
  void unstackMatrix() override { m_drawn.stack.erase(m_drawn.stack.begin()); }
  void drawShellFaces(OdInt32, const OdGePoint3d*, OdInt32, const OdInt32*, const OdGiEdgeData*, const OdGiFaceData*,
                      const OdGiVertexData*) override {
    ++m_drawn.shells;
  }

 private:
  Drawn& m_drawn;
};

class Context : public DummyContext {
 public:
  OdRxObject* drawingDatabase() const override { return database; }
  OdDbDatabase* database = nullptr;
};

class WorldDraw : public OdStaticRxObject<OdGiWorldDraw> {
 public:
  WorldDraw(Context& context, OdInt32 kind) : m_context(context), m_kind(kind), m_geometry(drawn) {}
  OdInt32 regenerationKind() const override { return m_kind; }
  OdGiContext* drawContext() const override { return &m_context; }
  OdGiSubEntityTraits* entityTraits() const override {
    return const_cast<OdStaticRxObject<OdGiSubEntityTraits>*>(&m_traits);
  }
  OdGiWorldGeometry* worldGeometry() const override { return const_cast<Recorder<OdGiWorldGeometry>*>(&m_geometry); }
  OdUInt32 isolineCount() const override {
    return m_context.database ? static_cast<OdUInt32>(m_context.database->getISOLINES()) : 4u;
  }
  Drawn drawn;

 private:
  Context& m_context;
  OdInt32 m_kind;
  OdStaticRxObject<OdGiSubEntityTraits> m_traits;
  Recorder<OdGiWorldGeometry> m_geometry;
};

class Viewport : public OdStaticRxObject<OdGiViewport> {
 public:
  OdGeMatrix3d modelToEyeMatrix() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d eyeToModelMatrix() const override { return OdGeMatrix3d(); }
  void deviceCorners(OdGeFlatPoint&, OdGeFlatPoint&) const override {}
  OdGeVector3d viewDirectionVector() const override { return eye - OdGePoint3d(); }
  OdGeVector3d upDirection() const override { return OdGeVector3d(0, 0, 1); }
  OdGePoint3d eyePoint() const override { return eye; }
  OdGePoint3d lookAtPoint() const override { return OdGePoint3d(); }
  OdGePoint3d eye = OdGePoint3d(10, 0, 0);
};

class ViewportDraw : public OdStaticRxObject<OdGiViewportDraw> {
 public:
  ViewportDraw(Context& context, Viewport& viewport, OdDbIdStub* viewportRef)
      : m_context(context), m_viewport(viewport), m_ref(viewportRef), m_geometry(drawn) {}
  OdInt32 regenerationKind() const override { return 2; }
  OdGiContext* drawContext() const override { return &m_context; }
  OdGiSubEntityTraits* entityTraits() const override {
    return const_cast<OdStaticRxObject<OdGiSubEntityTraits>*>(&m_traits);
  }
  OdGiViewportGeometry* viewportGeometry() const override {
    return const_cast<Recorder<OdGiViewportGeometry>*>(&m_geometry);
  }
  OdGiViewport* currentViewport() const override { return &m_viewport; }
  OdDbIdStub* drawnViewportRef() const override { return m_ref; }
  double tessellationDeviation(OdUInt32, const OdGePoint3d&) const override { return 0.001; }
  Drawn drawn;

 private:
  Context& m_context;
  Viewport& m_viewport;
  OdDbIdStub* m_ref;
  OdStaticRxObject<OdGiSubEntityTraits> m_traits;
  Recorder<OdGiViewportGeometry> m_geometry;
};

class SolidDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    ASSERT_FALSE(m_module.isNull());
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_context.database = m_db.get();
  }
  void TearDown() override {
    m_context.database = nullptr;
    m_db = nullptr;
    m_module = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("ModelerGeometry")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }
  static OdDbSolidModelImpl* impl(OdDb3dSolid* solid) {
    return static_cast<OdDbSolidModelImpl*>(OdDbObjectImpl::getImpl(solid));
  }
  OdRxModulePtr m_module;
  OdDbDatabasePtr m_db;
  Context m_context;
};

}  // namespace

// A cylinder standing on z: four isolines along its side, and its two circles as edges. The
// isolines are kept for ISOLINES 4 and replayed; ISOLINES 8 makes them anew for 8.
TEST_F(SolidDrawingTest, StandardDisplayKeepsItsIsolinesAndDrawsTheEdges) {
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->makeFrustum(4, 1, 1, 1);
  const ModelerWireCache& cache = impl(solid.get())->m_isolineCache;
  EXPECT_EQ(cache.isolineCount, -1);
  for (int pass = 0; pass < 2; ++pass) {
    WorldDraw draw(m_context, 2);
    // The viewport drawing follows the world drawing.
    EXPECT_FALSE(solid->produceWorldGeometry(&draw)) << pass;
    EXPECT_EQ(draw.drawn.polylines.size(), 4u) << pass;
    EXPECT_EQ(draw.drawn.circles, 2) << pass;
    EXPECT_EQ(cache.isolineCount, 4) << pass;
    EXPECT_EQ(cache.wires.size(), 4u) << pass;
    for (const wrWire& wire : cache.wires) {
      EXPECT_EQ(wire.kind, wrWire::kPolyline);
      EXPECT_LE(wire.id, 0);
    }
  }
  m_db->setISOLINES(8);
  WorldDraw more(m_context, 2);
  solid->produceWorldGeometry(&more);
  EXPECT_EQ(cache.isolineCount, 8);
  EXPECT_EQ(cache.wires.size(), 8u);
  EXPECT_EQ(more.drawn.polylines.size(), 8u);
  // A box has no isolines of its own: an empty cache that still fits, and its twelve edges.
  OdDb3dSolidPtr box = OdDb3dSolid::createObject();
  box->makeBox(1, 2, 3);
  for (int pass = 0; pass < 2; ++pass) {
    WorldDraw draw(m_context, 2);
    box->produceWorldGeometry(&draw);
    EXPECT_EQ(draw.drawn.polylines.size(), 12u) << pass;
    EXPECT_EQ(impl(box.get())->m_isolineCache.isolineCount, 8) << pass;
    EXPECT_TRUE(impl(box.get())->m_isolineCache.wires.isEmpty()) << pass;
  }
  // The extents pass (no kind named) measures the same wires without keeping them.
  WorldDraw extents(m_context, 0);
  OdDb3dSolidPtr fresh = OdDb3dSolid::createObject();
  fresh->makeFrustum(4, 1, 1, 1);
  fresh->produceWorldGeometry(&extents);
  EXPECT_EQ(extents.drawn.circles, 2);
  EXPECT_FALSE(extents.drawn.polylines.empty());
  EXPECT_EQ(impl(fresh.get())->m_isolineCache.isolineCount, -1);
}

// Kept wires of exact edge curves draw the curves of the entity's edges model, the one with a
// transform placed by it; a wire naming no curve shows its points, and without an edges model
// the wires show their points.
TEST_F(SolidDrawingTest, KeptExactCurveWiresDrawTheEdgesModelCurves) {
  OdSmartPtr<OdModelerGeometryImpl> cylinder = OdRxObjectImpl<OdModelerGeometryImpl>::createObject();
  cylinder->makeFrustum(4, 1, 1, 1);
  OdGeCurve3dSharedArray curves;
  ASSERT_TRUE(cylinder->collectEdgeCurves(curves));
  ASSERT_EQ(curves.size(), 2u);
  for (const auto& curve : curves) EXPECT_EQ(curve->type(), OdGe::kEllipArc3d);
  OdSmartPtr<OdModelerGeometryImpl> empty = OdRxObjectImpl<OdModelerGeometryImpl>::createObject();
  EXPECT_TRUE(empty->collectEdgeCurves(curves));
  EXPECT_EQ(curves.size(), 2u);

  for (bool withEdgesModel : {true, false}) {
    SCOPED_TRACE(withEdgesModel);
    OdDb3dSolidPtr box = OdDb3dSolid::createObject();
    box->makeBox(1, 1, 1);
    OdDbSolidModelImpl* solid = impl(box.get());
    if (withEdgesModel) solid->ensureEdgesModel() = cylinder;
    ModelerWireCache& cache = solid->m_isolineCache;
    cache.isolineCount = 4;
    cache.validated = true;
    for (int i = 0; i < 4; ++i) {
      wrWire wire;
      wire.kind = wrWire::kExactCurve;
      wire.curveIndex = i == 2 ? 99 : i % 2;
      wire.points.push_back(OdGePoint3d(0, 0, i));
      wire.points.push_back(OdGePoint3d(1, 0, i));
      if (i == 3) {
        wire.transform = std::make_shared<wrTransform>();
        wire.transform->origin = OdGePoint3d(5, 0, 0);
      }
      cache.wires.push_back(wire);
    }
    WorldDraw draw(m_context, 2);
    box->produceWorldGeometry(&draw);
    const size_t boxEdges = 12;
    if (!withEdgesModel) {
      EXPECT_EQ(draw.drawn.circles, 0);
      ASSERT_EQ(draw.drawn.polylines.size(), boxEdges + 4);
      // The points were saved transformed: the wire's transform does not move them again.
      EXPECT_EQ(draw.drawn.polylines[3][0], OdGePoint3d(0, 0, 3));
      continue;
    }
    ASSERT_EQ(draw.drawn.circles, 3);
    EXPECT_EQ(draw.drawn.polylines.size(), boxEdges + 1);
    EXPECT_TRUE(draw.drawn.stack.empty());
    // The cylinder's two circles, then the second again moved by 5 in x.
    EXPECT_FALSE(draw.drawn.arcCentres[0].isEqualTo(draw.drawn.arcCentres[1]));
    EXPECT_TRUE(draw.drawn.arcCentres[2].isEqualTo(draw.drawn.arcCentres[1] + OdGeVector3d(5, 0, 0)));
  }
}

// A colour set on a face reaches that face's kept isolines at once; one set on the edge that
// shares the face's number leaves them as they were.
TEST_F(SolidDrawingTest, KeptIsolinesTakeTheirFaceColourButNotAnEdgeColour) {
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->makeFrustum(4, 1, 1, 1);
  WorldDraw draw(m_context, 2);
  solid->produceWorldGeometry(&draw);
  const ModelerWireCache& cache = impl(solid.get())->m_isolineCache;
  ASSERT_FALSE(cache.wires.isEmpty());
  const OdInt32 side = -cache.wires[0].id;
  ASSERT_GT(side, 0);
  const OdUInt32 before = cache.wires[0].color;
  struct ColourCase {
    OdInt32 kind;
    OdInt16 index;
    bool reachesIsolines;
  };
  const ColourCase cases[] = {{2, 1, false}, {1, 3, true}, {2, 5, false}};
  OdUInt32 expected = before;
  for (const ColourCase& c : cases) {
    OdCmColor colour;
    colour.setColorIndexValue(c.index);
    ASSERT_EQ(solid->setSubentityColor(c.kind, side, colour), eOk) << c.kind;
    if (c.reachesIsolines) expected = colour.rawValue();
    for (const wrWire& wire : cache.wires)
      if (wire.id == -side) {
        EXPECT_EQ(wire.color, expected) << c.kind << " " << c.index;
      }
  }
  EXPECT_NE(expected, before);
}

// DISPSILH on: the view from +x shows the lines where the side turns away, at y = -1 and 1; they
// are kept for the viewport and replayed while its view holds, and made anew for another view.
TEST_F(SolidDrawingTest, ViewportsAddTheirSilhouetteWhenDispsilhIsOn) {
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->makeFrustum(4, 1, 1, 1);
  // A handle of the drawing stands for the viewport being drawn.
  const OdDbObjectId viewportId = m_db->idFromHandle(OdObjectHandle(0x4F2), true);
  ASSERT_FALSE(viewportId.isNull());
  Viewport viewport;
  {
    ViewportDraw off(m_context, viewport, viewportId);
    solid->produceViewportGeometry(&off);
    EXPECT_TRUE(off.drawn.polylines.empty()) << "DISPSILH is off";
  }
  m_db->setDISPSILH(true);
  auto sides = [](const Drawn& drawn, int& left, int& right) {
    left = right = 0;
    for (const auto& line : drawn.polylines) {
      ASSERT_EQ(line.size(), 2u);
      EXPECT_NEAR(std::fabs(line[0].y), 1.0, 0.01);
      EXPECT_NEAR(line[0].y, line[1].y, 1e-9);
      (line[0].y > 0 ? right : left) += 1;
    }
  };
  ViewportDraw first(m_context, viewport, viewportId);
  solid->produceViewportGeometry(&first);
  int left = 0, right = 0;
  sides(first.drawn, left, right);
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  const wrSilhouetteCache& cache = impl(solid.get())->m_silhouettes;
  ASSERT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache[0].wires.size(), first.drawn.polylines.size());
  EXPECT_TRUE(cache[0].saved);
  // The same view: the kept wires are replayed.
  ViewportDraw again(m_context, viewport, viewportId);
  solid->produceViewportGeometry(&again);
  EXPECT_EQ(again.drawn.polylines.size(), first.drawn.polylines.size());
  ASSERT_EQ(cache.size(), 1u);
  // Seen from +y the lines are at x = -1 and 1.
  viewport.eye = OdGePoint3d(0, 10, 0);
  ViewportDraw turned(m_context, viewport, viewportId);
  solid->produceViewportGeometry(&turned);
  ASSERT_FALSE(turned.drawn.polylines.empty());
  for (const auto& line : turned.drawn.polylines) EXPECT_NEAR(std::fabs(line[0].x), 1.0, 0.01);
  EXPECT_EQ(cache.size(), 1u);
  // A view with no viewport object still shows the silhouette, and keeps nothing for it.
  ViewportDraw loose(m_context, viewport, nullptr);
  solid->produceViewportGeometry(&loose);
  EXPECT_EQ(loose.drawn.polylines.size(), turned.drawn.polylines.size());
  EXPECT_EQ(cache.size(), 1u);
}

// Drawing for another file's form (explode) and for recording follows the host's save-as and
// proxy modes: shaded faces for save-as mode 0 and proxy mode off, the faces' edges otherwise.
TEST_F(SolidDrawingTest, SaveAndRecordingFormsFollowTheHostModes) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->makeBox(1, 1, 1);
  struct Case {
    OdInt16 saveAsMode;
    bool proxyMode;
    OdInt32 kind;
    bool shaded;
  };
  const Case cases[] = {{0, true, kGiRegenForExplode, true},
                        {1, true, kGiRegenForExplode, false},
                        {0, true, kGiRegenForRecording, false},
                        {0, false, kGiRegenForRecording, true},
                        {1, false, kGiRegenForRecording, true}};
  for (const Case& c : cases) {
    host.setAcisSaveAsMode(c.saveAsMode);
    host.setAcisProxyMode(c.proxyMode ? 1 : 0);
    WorldDraw draw(m_context, c.kind);
    solid->produceWorldGeometry(&draw);
    EXPECT_EQ(draw.drawn.shells > 0, c.shaded) << c.saveAsMode << " " << c.proxyMode << " " << c.kind;
    EXPECT_EQ(draw.drawn.polylines.empty() && draw.drawn.circles == 0, c.shaded) << c.kind;
    // The save form of the entries takes the same turn for the save-as mode.
    if (c.kind == kGiRegenForExplode) {
      WorldDraw save(m_context, kGiRegenForExplode);
      impl(solid.get())->drawForSave(&save, solid.get(), 16);
      EXPECT_EQ(save.drawn.shells > 0, c.shaded) << c.saveAsMode;
    }
  }
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
}

// Drawn into the form of a file (explode, proxy graphics) under a save-as mode that keeps wires:
// above R12 the kept isolines are replayed before the faces' edges, for R12 only the edges come.
TEST_F(SolidDrawingTest, DrawnForAFileVersionReplaysTheKeptIsolinesAboveR12) {
  OdStaticRxObject<OdDbHostAppServices> host;
  host.setAcisSaveAsMode(1);
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->makeFrustum(4, 1, 1, 1);
  WorldDraw standard(m_context, 2);
  solid->produceWorldGeometry(&standard);
  const ModelerWireCache& cache = impl(solid.get())->m_isolineCache;
  ASSERT_EQ(cache.wires.size(), 4u);
  WorldDraw r2004(m_context, kGiRegenForExplode), r12(m_context, kGiRegenForExplode);
  EXPECT_TRUE(solid->drawForExplode(&r2004, 25));
  EXPECT_TRUE(solid->drawForExplode(&r12, 16));
  EXPECT_EQ(r12.drawn.loopCircles, 4);  // each edge twice, once for each of its faces
  EXPECT_TRUE(r12.drawn.polylines.empty());
  EXPECT_EQ(r2004.drawn.loopCircles, 4);
  EXPECT_EQ(r2004.drawn.polylines.size(), 4u);
  EXPECT_EQ(r2004.drawn.shells + r12.drawn.shells, 0);
  // Save-as mode 0: shaded faces whatever the version.
  host.setAcisSaveAsMode(0);
  WorldDraw shaded(m_context, kGiRegenForExplode);
  solid->drawForExplode(&shaded, 16);
  EXPECT_GT(shaded.drawn.shells, 0);
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
}

}  // namespace modeler_solid_drawing_test
