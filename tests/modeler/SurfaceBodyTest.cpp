// The older surface bodies ("ASSURFACE"): their class comes with its module, their records file in
// DWG and DXF with their analytic description and wire data, versions that know no such record get
// a proxy, and a body with wire data draws its wires.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/OdEngineModules.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbBagFiler.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/xdata/OdResBuf.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "modeler/OdModelerGeometryImpl.h"
#include "modeler/OdModelerModule.h"
#include "modeler/surfbody/OdAsSurfBody.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace modeler_surface_body_test {

namespace {

const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("ModelerGeometry"), createModelerGeometryModule},
                                          {OD_T("AutoSurfServices"), createAutoSurfServicesModule},
                                          {nullptr, nullptr}};

const OdString kSurfModule(OD_T("AutoSurfServices"));

class SurfaceBodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    ASSERT_FALSE(m_module.isNull());
    ASSERT_FALSE(dynamicLinker()->loadApplication(kSurfModule, true).isNull());
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->createInitialContents(0);
  }
  void TearDown() override {
    m_db = nullptr;
    m_module = nullptr;
    dynamicLinker()->dropModule(kSurfModule);
    dynamicLinker()->dropModule(OdString(OD_T("ModelerGeometry")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }

  static OdAsSurfBodyPtr newBody() { return OdAsSurfBodyPtr(OdAsSurfBody::desc()->createInstance().get()); }

  OdDbObjectId appendToModelSpace(OdDbEntity* entity) {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    return space->addEntity(entity);
  }

  // Every entity of model space, by class.
  template <class T>
  std::vector<OdSmartPtr<T>> modelEntities(OdDbDatabase* db) {
    std::vector<OdSmartPtr<T>> found;
    dbtest::forEachBlockEntity(db, [&](const std::string& block, const OdDbObjectPtr& entity) {
      if (block != "*MODEL_SPACE") return;
      OdSmartPtr<T> typed = OdSmartPtr<T>::cast(entity);
      if (!typed.isNull()) found.push_back(typed);
    });
    return found;
  }

  OdRxModulePtr m_module;
  OdDbDatabasePtr m_db;
};

// A cylinder description with distinct values in every field.
std::unique_ptr<OdAsSurface> cylinder() {
  auto c = std::make_unique<OdAsCylinder>();
  c->origin = OdGePoint3d(1, 2, 3);
  c->axis = OdGeVector3d(0, 0, 1);
  c->reference = OdGeVector3d(1, 0, 0);
  c->startAngle = 0.25;
  c->endAngle = 1.5;
  c->real42 = 4.0;
  c->real44 = 5.0;
  return c;
}

// A bilinear patch over [0,1] x [0,1] whose corner (1, 1) has weight 2, and two wire curves:
// the diagonal and the edge v = 0.
void giveWireData(OdAsSurfBody* body) {
  OdGePoint3dArray points;
  points.push_back(OdGePoint3d(0, 0, 0));
  points.push_back(OdGePoint3d(0, 10, 0));
  points.push_back(OdGePoint3d(10, 0, 0));
  points.push_back(OdGePoint3d(10, 10, 5));
  OdGeDoubleArray weights;
  for (double w : {1.0, 1.0, 1.0, 2.0}) weights.push_back(w);
  OdGeDoubleArray knots;
  for (double k : {0.0, 0.0, 1.0, 1.0}) knots.push_back(k);
  OdGeNurbSurface surface;
  surface.set(1, 1, 0, 0, 2, 2, points, weights, OdGeKnotSequence(knots), OdGeKnotSequence(knots));
  OdAsWireGroups groups(1);
  OdAsWireGroup group;
  for (int i = 0; i < 2; ++i) {
    OdGeFlatPointArray ends;
    ends.push_back(OdGeFlatPoint(0, 0));
    ends.push_back(i == 0 ? OdGeFlatPoint(1, 1) : OdGeFlatPoint(1, 0));
    OdAsWireCurve wire;
    wire.tag = static_cast<OdInt16>(7 + i);
    wire.curve.set(1, OdGeKnotSequence(knots), ends, OdGeDoubleArray(), false);
    group.push_back(wire);
  }
  groups.push_back(group);
  body->setWireData(surface, groups);
}

OdSmartPtr<OdDbRecordingDwgFiler> dwgFiler(OdDb::DwgVersion version) {
  return OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
}

struct Drawn {
  std::vector<std::vector<OdGePoint3d>> polylines;
  int shells = 0;
};

class Geometry : public OdStaticRxObject<OdGiWorldGeometry> {
 public:
  explicit Geometry(Drawn& drawn) : m_drawn(drawn) {}
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, OdInt32) override {
    m_drawn.polylines.emplace_back(points, points + count);
  }
  void drawShellFaces(OdInt32, const OdGePoint3d*, OdInt32, const OdInt32*, const OdGiEdgeData*, const OdGiFaceData*,
                      const OdGiVertexData*) override {
    ++m_drawn.shells;
  }

 private:
  Drawn& m_drawn;
};

class Draw : public OdStaticRxObject<OdGiWorldDraw> {
 public:
  Draw() : m_geometry(drawn) {}
  OdInt32 regenerationKind() const override { return 2; }
  OdGiContext* drawContext() const override { return const_cast<OdStaticRxObject<DummyContext>*>(&m_context); }
  OdGiSubEntityTraits* entityTraits() const override {
    return const_cast<OdStaticRxObject<OdGiSubEntityTraits>*>(&m_traits);
  }
  OdGiWorldGeometry* worldGeometry() const override { return const_cast<Geometry*>(&m_geometry); }
  Drawn drawn;

 private:
  OdStaticRxObject<DummyContext> m_context;
  OdStaticRxObject<OdGiSubEntityTraits> m_traits;
  Geometry m_geometry;
};

}  // namespace

// The module registers the class once, as a body, and a stop without it is an error.
TEST_F(SurfaceBodyTest, TheModuleRegistersTheClassOnce) {
  ASSERT_NE(OdAsSurfBody::desc(), nullptr);
  EXPECT_TRUE(OdAsSurfBody::desc()->isDerivedFromClass(OdDbBody::desc()));
  EXPECT_EQ(OdAsSurfBody::desc()->dxfName(), OdString(OD_T("ASSURFACE")));
  EXPECT_EQ(newBody()->bodyKindCode(), 13);
  OdRxModule* second = createAutoSurfServicesModule(kSurfModule);
  try {
    second->initializeModule();
    ADD_FAILURE() << "registered twice";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eExtendedError);
  }
  ASSERT_TRUE(dynamicLinker()->dropModule(kSurfModule));
  EXPECT_EQ(OdAsSurfBody::desc(), nullptr);
  try {
    second->uninitializeModule();
    ADD_FAILURE() << "stopped without a class";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNotInitializedYet);
  }
  second->deleteModule();
}

// Each description kind with its wire data comes back from the DWG fields of R2000 to R2007; a
// rational control point is stored weighted; older files keep the record as a proxy.
TEST_F(SurfaceBodyTest, DwgFieldsCarryTheDescriptionAndTheWires) {
  for (int kind = 0; kind <= 5; ++kind) {
    for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007}) {
      SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(version));
      OdAsSurfBodyPtr body = newBody();
      std::unique_ptr<OdAsSurface> description = makeAsSurface(kind);
      if (auto* placed = dynamic_cast<OdAsPlacedSurface*>(description.get())) {
        placed->origin = OdGePoint3d(1, 2, 3);
        placed->real42 = 4.0;
        placed->real43 = 6.0;
        placed->real44 = 5.0;
      } else if (auto* revolve = dynamic_cast<OdAsRevolve*>(description.get())) {
        revolve->order = 3;
        revolve->knots.push_back(0.5);
        revolve->controlPoints.push_back(OdGePoint3d(1, 1, 1));
        revolve->weights.push_back(0.75);
      } else {
        static_cast<OdAsUndefined*>(description.get())->word2 = 9;
      }
      body->setSurfaceDescription(std::move(description));
      giveWireData(body.get());
      OdSmartPtr<OdDbRecordingDwgFiler> filer = dwgFiler(version);
      body->writeDwgFields(filer.get());
      bool weighted = false;
      for (const OdDbFilerLog::Entry& e : filer->log().entries())
        weighted |= e.type == OdDbFilerLog::kPoint3d && e.real[0] == 20 && e.real[1] == 20 && e.real[2] == 10;
      EXPECT_TRUE(weighted);
      filer->rewind();
      OdAsSurfBodyPtr back = newBody();
      ASSERT_EQ(back->readDwgFields(filer.get()), eOk);
      EXPECT_TRUE(filer->atEnd());
      ASSERT_NE(back->surfaceDescription(), nullptr);
      EXPECT_EQ(back->surfaceDescription()->kindCode(), kind);
      if (auto* placed = dynamic_cast<const OdAsPlacedSurface*>(back->surfaceDescription())) {
        EXPECT_EQ(placed->origin, OdGePoint3d(1, 2, 3));
        EXPECT_EQ(placed->real42, 4.0);
        EXPECT_EQ(placed->real43, kind == 2 || kind == 4 ? 6.0 : 0.0);
        EXPECT_EQ(placed->real44, kind == 1 || kind == 2 ? 5.0 : 0.0);
      } else if (auto* revolve = dynamic_cast<const OdAsRevolve*>(back->surfaceDescription())) {
        EXPECT_EQ(revolve->order, 3);
        ASSERT_EQ(revolve->weights.size(), 1u);
        EXPECT_EQ(revolve->weights[0], 0.75);
      } else {
        EXPECT_EQ(static_cast<const OdAsUndefined*>(back->surfaceDescription())->word2, 9);
      }
      OdGeNurbSurface surface;
      ASSERT_TRUE(back->getBaseSurface(surface));
      OdGePoint3dArray points;
      surface.getControlPoints(points);
      ASSERT_EQ(points.size(), 4u);
      EXPECT_EQ(points[3], OdGePoint3d(10, 10, 5));
      OdAsWireGroups groups;
      ASSERT_TRUE(back->getWireGroups(groups));
      ASSERT_EQ(groups.size(), 1u);
      ASSERT_EQ(groups[0].size(), 2u);
      EXPECT_EQ(groups[0][1].tag, 8);
    }
  }
  OdSmartPtr<OdDbRecordingDwgFiler> old = dwgFiler(OdDb::kDwgVersionR14);
  EXPECT_EQ(newBody()->readDwgFields(old.get()), eMakeMeProxy);
}

// Damaged records: a format, a description kind or counts that cannot be make the record a proxy;
// a record that ends early throws and is handled by the loader.
TEST_F(SurfaceBodyTest, DamagedDwgFieldsMakeAProxyOrStop) {
  OdAsSurfBodyPtr good = newBody();
  good->setSurfaceDescription(cylinder());
  giveWireData(good.get());
  OdSmartPtr<OdDbRecordingDwgFiler> reference = dwgFiler(OdDb::kDwgVersionR2004);
  good->writeDwgFields(reference.get());
  // The record's own entries follow the body's: format, real40, 71, 72, kind, the cylinder's seven,
  // the wire flag, the surface header (seven), four weighted points, eight knots, the wire word
  // and real, then the group count and the first curve's header.
  OdSmartPtr<OdDbRecordingDwgFiler> bodyPart = dwgFiler(OdDb::kDwgVersionR2004);
  good->OdDbBody::writeDwgFields(bodyPart.get());
  const size_t format = bodyPart->log().size();
  const size_t groupCount = format + 38;
  ASSERT_EQ(reference->log().entries()[format].integer, 2);
  ASSERT_EQ(reference->log().entries()[groupCount].integer, 1);
  struct Case {
    const char* name;
    size_t entry;
    OdInt64 value;
  };
  const Case cases[] = {
      {"format 3", format, 3},
      {"kind 9", format + 4, 9},
      {"negative group count", groupCount, -1},
      {"curve of order 1", groupCount + 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbRecordingDwgFiler> filer = dwgFiler(OdDb::kDwgVersionR2004);
    for (size_t i = 0; i < reference->log().size(); ++i) {
      OdDbFilerLog::Entry entry = reference->log().entries()[i];
      if (i == c.entry) entry.integer = c.value;
      filer->log().append(entry.type, entry.groupCode) = entry;
    }
    OdAsSurfBodyPtr back = newBody();
    EXPECT_EQ(back->readDwgFields(filer.get()), eMakeMeProxy);
    OdAsWireGroups groups;
    EXPECT_FALSE(back->getWireGroups(groups));
  }
  OdSmartPtr<OdDbRecordingDwgFiler> shortRecord = dwgFiler(OdDb::kDwgVersionR2004);
  for (size_t i = 0; i < groupCount + 4; ++i) {
    const OdDbFilerLog::Entry& entry = reference->log().entries()[i];
    shortRecord->log().append(entry.type, entry.groupCode) = entry;
  }
  EXPECT_THROW(newBody()->readDwgFields(shortRecord.get()), OdError);
}

// Whole drawings: R2000 and newer keep the record; R14 gets a proxy in its place.
TEST_F(SurfaceBodyTest, SavedDrawingsKeepTheBodyOrAProxy) {
  struct Case {
    int kind;  // 0 DWG, 1 DXF
    OdDb::DwgVersion version;
    bool withModel;
    bool itself;
  };
  const Case cases[] = {
      {0, OdDb::kDwgVersionR2000, true, true},
      {0, OdDb::kDwgVersionR2004, true, true},
      {0, OdDb::kDwgVersionR2007, true, true},
      {0, OdDb::kDwgVersionR14, true, false},
      {0, OdDb::kDwgVersionR2010, true, true},
      {0, OdDb::kDwgVersionR2013, true, true},
      {1, OdDb::kDwgVersionR2000, true, true},
      {1, OdDb::kDwgVersionR2013, true, true},
      {1, OdDb::kDwgVersionR14, true, false},
      // Without a model the DXF record is a proxy entity of the body, under its handle, which
      // turns back into the body where the class is known.
      {1, OdDb::kDwgVersionR2000, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.version) + (c.withModel ? "" : " no model"));
    m_db = dbtest::newDatabase();
    m_db->createInitialContents(0);
    OdAsSurfBodyPtr body = newBody();
    if (c.withModel) {
      OdSmartPtr<OdModelerGeometryImpl> model = OdRxObjectImpl<OdModelerGeometryImpl>::createObject();
      model->makeBox(1, 2, 3);
      ASSERT_EQ(body->assignModelerGeometry(model.get()), eOk);
    }
    body->setSurfaceDescription(cylinder());
    giveWireData(body.get());
    const OdUInt64 handle = OdUInt64(appendToModelSpace(body.get()).handleValue());
    body = nullptr;
    std::string bytes;
    OdDbDatabasePtr again;
    try {
      bytes = dbtest::writeDrawingBytes(m_db.get(), c.kind, c.version);
      again = dbtest::loadDrawingBytes(bytes);
    } catch (const OdError& error) {
      FAIL() << "error " << error.code();
    }
    if (c.kind == 1) {
      char text[64];
      std::snprintf(text, sizeof text, "ACAD_PROXY_ENTITY\r\n  5\r\n%llX\r\n", static_cast<unsigned long long>(handle));
      EXPECT_EQ(bytes.find(text) != std::string::npos, !c.withModel || !c.itself);
    }
    const auto bodies = modelEntities<OdAsSurfBody>(again.get());
    const auto proxies = modelEntities<OdDbProxyEntity>(again.get());
    if (!c.itself) {
      EXPECT_TRUE(bodies.empty());
      ASSERT_EQ(proxies.size(), 1u);
      EXPECT_EQ(OdUInt64(proxies[0]->ownId().handleValue()), handle);
      continue;
    }
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(OdUInt64(bodies[0]->ownId().handleValue()), handle);
    const auto* described = dynamic_cast<const OdAsCylinder*>(bodies[0]->surfaceDescription());
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->origin, OdGePoint3d(1, 2, 3));
    EXPECT_EQ(described->real44, 5.0);
    // DXF carries no wire data; a proxy carries the DWG form.
    OdAsWireGroups groups;
    EXPECT_EQ(bodies[0]->getWireGroups(groups), c.kind == 0 || !c.withModel);
  }
}

// DXF groups: the record's own groups end at 72 and the description's kind follows; a group 70
// other than 0 or an unknown group makes a proxy, and a missing subclass marker is a bad sequence.
TEST_F(SurfaceBodyTest, DxfGroupsOfTheRecordAndItsDescriptions) {
  OdAsSurfBodyPtr body = newBody();
  body->setSurfaceDescription(cylinder());
  OdSmartPtr<OdDbRecordingDxfFiler> whole = OdDbRecordingDxfFiler::createObject();
  body->writeDxfFields(whole.get());
  whole->rewind();
  OdAsSurfBodyPtr back = newBody();
  ASSERT_EQ(back->readDxfFields(whole.get()), eOk);
  ASSERT_NE(dynamic_cast<const OdAsCylinder*>(back->surfaceDescription()), nullptr);
  EXPECT_EQ(dynamic_cast<const OdAsCylinder*>(back->surfaceDescription())->endAngle, 1.5);

  struct Case {
    const char* name;
    bool marker;
    std::vector<std::pair<int, int>> groups;  // code, 16-bit value
    OdResult result;
  };
  const Case cases[] = {
      {"undefined kind in 73", true, {{70, 0}, {72, 0}, {73, 0}, {75, 4}}, eOk},
      {"group 70 of 1", true, {{70, 1}, {72, 0}, {72, 1}}, eMakeMeProxy},
      {"unknown group", true, {{70, 0}, {74, 0}, {72, 0}, {72, 1}}, eMakeMeProxy},
      {"kind 6", true, {{72, 0}, {72, 6}}, eMakeMeProxy},
      {"no subclass marker", false, {{72, 0}, {72, 1}}, eBadDxfSequence},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbRecordingDxfFiler> f = OdDbRecordingDxfFiler::createObject();
    newBody()->OdDbBody::writeDxfFields(f.get());
    if (c.marker) f->writeString(100, OdString(OD_T("AcAsSurfBody")));
    for (const auto& [code, value] : c.groups) f->writeInt16(code, static_cast<OdInt16>(value));
    f->rewind();
    OdAsSurfBodyPtr read = newBody();
    EXPECT_EQ(read->readDxfFields(f.get()), c.result);
    if (c.result == eOk) {
      ASSERT_NE(read->surfaceDescription(), nullptr);
      EXPECT_EQ(read->surfaceDescription()->kindCode(), 0);
      EXPECT_EQ(static_cast<const OdAsUndefined*>(read->surfaceDescription())->word2, 4);
    }
  }
}

// The record's own values are stored and handed out as the file gives them.
TEST_F(SurfaceBodyTest, StoredValuesComeBackAsRead) {
  OdSmartPtr<OdDbRecordingDxfFiler> f = OdDbRecordingDxfFiler::createObject();
  newBody()->OdDbBody::writeDxfFields(f.get());
  f->writeString(100, OdString(OD_T("AcAsSurfBody")));
  f->writeDouble(40, 2.75);
  f->writeInt16(71, -3);
  f->writeInt16(72, 12);
  f->writeInt16(73, 0);
  f->writeInt16(75, 1);
  f->rewind();
  OdAsSurfBodyPtr read = newBody();
  ASSERT_EQ(read->readDxfFields(f.get()), eOk);
  EXPECT_EQ(read->real40(), 2.75);
  EXPECT_EQ(read->count71(), -3);
  EXPECT_EQ(read->count72(), 12);
  const OdAsSurfBodyPtr fresh = newBody();
  EXPECT_EQ(fresh->real40(), 0.0);
  EXPECT_EQ(fresh->count71(), 0);
  EXPECT_EQ(fresh->count72(), 0);
}

// A revolve keeps the first knots its count names, reads back without weights as it was written,
// and refuses a weight beyond its control points.
TEST_F(SurfaceBodyTest, RevolveDxfCountsBoundTheArrays) {
  OdAsRevolve plain;
  plain.order = 2;
  plain.knots.push_back(0.0);
  plain.controlPoints.push_back(OdGePoint3d(1, 2, 3));
  OdSmartPtr<OdDbRecordingDxfFiler> written = OdDbRecordingDxfFiler::createObject();
  plain.writeDxf(written.get());
  EXPECT_NE(written->dump().find("76 0"), std::string::npos) << written->dump();
  written->rewind();
  written->nextGroupCode();  // the kind group belongs to the body
  written->readInt16();
  OdAsRevolve read;
  ASSERT_EQ(read.readDxf(written.get()), eOk);
  EXPECT_TRUE(read.weights.isEmpty());
  ASSERT_EQ(read.controlPoints.size(), 1u);
  EXPECT_EQ(read.controlPoints[0], OdGePoint3d(1, 2, 3));

  OdSmartPtr<OdDbRecordingDxfFiler> extra = OdDbRecordingDxfFiler::createObject();
  extra->writeInt16(77, 2);
  for (double k : {1.0, 2.0, 3.0, 4.0}) extra->writeDouble(45, k);
  extra->writeInt16(78, 1);
  extra->writePoint3d(13, OdGePoint3d(1, 1, 1));
  extra->writeDouble(46, 0.5);
  extra->rewind();
  OdAsRevolve kept;
  ASSERT_EQ(kept.readDxf(extra.get()), eOk);
  ASSERT_EQ(kept.knots.size(), 2u);
  EXPECT_EQ(kept.knots[1], 2.0);
  ASSERT_EQ(kept.weights.size(), 1u);

  extra->writeDouble(46, 0.25);
  extra->rewind();
  OdAsRevolve tooMany;
  EXPECT_THROW(tooMany.readDxf(extra.get()), OdError);
}

// With wire data only the wires draw, 40 points each, on the base surface; without it the body's
// own drawing runs.
TEST_F(SurfaceBodyTest, WireDataDrawsTheWiresOnTheBaseSurface) {
  OdAsSurfBodyPtr body = newBody();
  body->setSurfaceDescription(cylinder());
  giveWireData(body.get());
  Draw draw;
  EXPECT_TRUE(body->produceWorldGeometry(&draw));
  ASSERT_EQ(draw.drawn.polylines.size(), 2u);
  EXPECT_EQ(draw.drawn.shells, 0);
  for (const auto& line : draw.drawn.polylines) {
    ASSERT_EQ(line.size(), 40u);
    EXPECT_EQ(line.front(), OdGePoint3d(0, 0, 0));
  }
  // The diagonal ends at the heavy corner; the edge v = 0 runs to (10, 0, 0).
  EXPECT_TRUE(draw.drawn.polylines[0].back().isEqualTo(OdGePoint3d(10, 10, 5)));
  EXPECT_TRUE(draw.drawn.polylines[1].back().isEqualTo(OdGePoint3d(10, 0, 0)));
  for (const OdGePoint3d& p : draw.drawn.polylines[1]) EXPECT_NEAR(p.y, 0.0, 1e-12);

  OdAsSurfBodyPtr plain = newBody();
  Draw none;
  plain->produceWorldGeometry(&none);
  EXPECT_TRUE(none.drawn.polylines.empty());
}

}  // namespace modeler_surface_body_test
