// Modelling through the 3D solid with the modeler loaded: the primitives make bodies of the sizes
// asked, each change is counted, a surface's wire profile comes back from the modeler's drawing,
// and the operations the modeler does not do answer so.
#include <gtest/gtest.h>

#include <cmath>

#include "app/OdEngineModules.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDbVertex.h"
#include "entities/solid/OdDb3dSolid.h"
#include "entities/solid/OdDbSurface.h"
#include "entities/solid/OdModelerService.h"
#include "entities/solid/OdSurfaceProfiles.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "modeler/OdModelerModule.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/modeler/ModelerTestSupport.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace modeler_solid_operations_test {

namespace {

const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("ModelerGeometry"), createModelerGeometryModule},
                                          {nullptr, nullptr}};

class SolidOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_database = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    ASSERT_FALSE(m_database.isNull());
  }
  void TearDown() override {
    m_database = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("ModelerGeometry")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }
  OdRxModulePtr m_database;
};

}  // namespace

// Each primitive's edges add up to what its sizes give.
TEST_F(SolidOperationsTest, PrimitivesMakeBodiesOfTheirSizes) {
  const double pi = 3.14159265358979323846;
  struct Case {
    const char* name;
    void (*make)(OdDb3dSolid*);
    double edgeLength;
    double tolerance;  // relative
  };
  const Case cases[] = {
      {"box", [](OdDb3dSolid* s) { s->makeBox(1, 2, 3); }, 4.0 * (1 + 2 + 3), 1e-9},
      // The modeler measures curved edges along a sampling of them.
      {"cylinder", [](OdDb3dSolid* s) { s->makeFrustum(5, 2, 2, 2); }, 2 * 2 * pi * 2, 5e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    const OdInt32 before = solid->currentModificationCount();
    c.make(solid.get());
    EXPECT_EQ(solid->currentModificationCount(), before + 1);
    double length = 0.0;
    ASSERT_EQ(solid->edgeLengthSum(length), eOk);
    EXPECT_NEAR(length, c.edgeLength, c.tolerance * c.edgeLength);
  }
  OdDb3dSolidPtr a = OdDb3dSolid::createObject();
  OdDb3dSolidPtr b = OdDb3dSolid::createObject();
  a->makeSphere(1);
  b->makeTorus(3, 1);
  EXPECT_EQ(a->booleanOperation(0, nullptr), eInvalidInput);
  EXPECT_EQ(a->booleanOperation(7, b.get()), eInvalidInput);
  EXPECT_EQ(a->booleanOperation(0, b.get()), eNotImplementedYet);
}

// With the modeler loaded, a 3D polyline profile travels as a wire body and comes back from the
// modeler's drawing of its edges.
TEST_F(SolidOperationsTest, WireProfilesComeBackThroughTheModeler) {
  OdDb3dPolylinePtr p = OdDb3dPolyline::createObject();
  for (const OdGePoint3d& q : {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 2, 1)}) {
    OdDb3dPolylineVertexPtr v = OdDb3dPolylineVertex::createObject();
    v->assignPosition(q);
    p->appendVertexEntity(v.get());
  }
  OdMemoryStreamPtr text = OdMemoryStream::createWithPageSize(1024);
  const std::string sat = polylineSatText(p.get());
  text->writeBytes(sat.data(), static_cast<OdUInt32>(sat.size()));
  text->rewind();
  OdModelerGeometryPtr model = createModelerFromStream(text.get(), true);
  ASSERT_FALSE(model.isNull());
  EXPECT_TRUE(OdSmartPtr<OdDummyModelerGeometry>::cast(model).isNull()) << "the modeler's own body";
  OdDb3dPolylinePtr back = OdDb3dPolylinePtr::cast(rebuildCurveFromSat(model.get(), 16));
  ASSERT_FALSE(back.isNull());
  EXPECT_FALSE(back->isClosedCurve());
  double length = 0.0;
  ASSERT_EQ(back->distanceForParam(2.0, length), eOk);
  EXPECT_NEAR(length, 2.0 + std::sqrt(5.0), 1e-9);
}

namespace {

// What a drawing shows: curve pieces of every kind, counted.
class CurveCount : public OdGiWorldGeometry {
 public:
  void drawPolylinePoints(OdInt32, const OdGePoint3d*, const OdGeVector3d*, OdInt32) override { ++pieces; }
  void drawEllipticalArc(const OdGeEllipArc3d&, const OdGePoint3d*, OdInt32) override { ++pieces; }
  void drawNurbsCurve(const OdGeNurbCurve3d&) override { ++pieces; }
  void drawCircleByCenter(const OdGePoint3d&, double, const OdGeVector3d&) override { ++pieces; }
  int pieces = 0;
};

class CountingDraw : public OdGiWorldDraw {
 public:
  OdGiWorldGeometry* worldGeometry() const override { return const_cast<OdStaticRxObject<CurveCount>*>(&geometry); }
  OdGiGeometry* baseGeometry() const override { return worldGeometry(); }
  OdGiSubEntityTraits* entityTraits() const override {
    return const_cast<OdStaticRxObject<modelertest::RecordingTraits>*>(&traits);
  }
  OdInt32 regenerationKind() const override { return kGiRegenStandardDisplay; }
  mutable OdStaticRxObject<CurveCount> geometry;
  modelertest::Drawn drawn;
  OdStaticRxObject<modelertest::RecordingTraits> traits{drawn};
};

}  // namespace

// A surface draws its model's edges with its own pair of isoline counts.
TEST_F(SolidOperationsTest, SurfacesDrawTheirIsolinePair) {
  OdDb3dSolidPtr ball = OdDb3dSolid::createObject();
  ball->makeFrustum(4, 2, 2, 1);
  OdMemoryStreamPtr model = OdMemoryStream::createWithPageSize(2048);
  ASSERT_EQ(ball->modelerGeometry()->writeModel(model.get(), 0, true), eOk);
  auto drawnWith = [&](OdUInt16 u, OdUInt16 v) {
    model->rewind();
    OdDbSurfacePtr surface = OdDbSurface::createObject();
    EXPECT_EQ(surface->readModelFromStream(model.get()), eOk);
    surface->setUIsolineCount(u);
    surface->setVIsolineCount(v);
    OdStaticRxObject<CountingDraw> draw;
    surface->produceWorldGeometryImpl(&draw);
    return draw.geometry.pieces;
  };
  const int bare = drawnWith(0, 0);
  const int dense = drawnWith(12, 12);
  EXPECT_GT(bare, 0);
  EXPECT_GT(dense, bare);
}

}  // namespace modeler_solid_operations_test
