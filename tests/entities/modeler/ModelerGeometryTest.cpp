// The entity queries shared by the modeler geometry entities: whether a model is held, filling a
// B-rep access object from it, and the entry points into the model operations.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "database/entity/OdDbEntity.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/modeler/OdDbModelerGeometryEntries.h"
#include "entities/modeler/OdDbModelerGeometryImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/entities/DrawRecordingFake.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_modeler_geometry_test {

namespace {

// A model whose fill points the B-rep at itself, or fails in the chosen way first.
class FakeModel : public OdModelerGeometry {
 public:
  enum Failure { kNone, kOdError, kNotInitialized, kOther };
  // The B-rep is pointed at this model before the switch can throw, so a failed fill still leaves
  // its mark on the object. The failure test depends on this order to see that the fill was
  // reached.
  bool fillBrep(OdBrBrep& brep) const override {
    brep.setModel(this);
    switch (failure) {
      case kOdError: throw OdError(eInvalidInput);
      case kNotInitialized: throw OdError(eNotInitializedYet);
      case kOther: throw std::runtime_error("modeler");
      case kNone: break;
    }
    return true;
  }
  // Keeps the arguments for later comparison by address and touches neither pointer. The returned
  // code comes from nowhere else in these fakes, so a caller that reports eInvalidGroupCode must
  // have passed on the model's own result.
  OdResult readModel(OdStreamBuf* stream, OdUInt32* typeAndVersion, bool modelStreamFlag) override {
    readArguments = {stream, typeAndVersion, modelStreamFlag};
    return eInvalidGroupCode;
  }
  Failure failure = kNone;
  struct ReadArguments {
    OdStreamBuf* stream = nullptr;
    OdUInt32* typeAndVersion = nullptr;
    bool flag = false;
  } readArguments;
};

// Logs the model operations the entry points pick; the plane is the xy plane moved up by 2 and
// tilted towards y when a model is held.
class FakeModelerImpl : public OdDbModelerGeometryImpl {
 public:
  // When false, makeModelerGeometry gives a null pointer, which stands for an entity that can get
  // no model.
  bool canMake = true;
  // Copied into the model at the moment it is made. Set it before the first call that makes the
  // model, as a later change does not reach a model already held.
  FakeModel::Failure failure = FakeModel::kNone;
  // Mutable because most of the logged operations are const. Entries are appended with a closing
  // semicolon, so comparing the whole string checks which operations ran, how often and in what
  // order.
  mutable std::string log;

  // Goes on to the base writer after logging, unlike the other writing and drawing overrides, so
  // the base's own output still reaches the filer.
  void writeModelDxf(OdDbDxfFiler* filer) const override {
    log += "dxf out;";
    OdDbModelerGeometryImpl::writeModelDxf(filer);
  }
  // Reads nothing and returns a distinctive code, by which the filing test tells the model
  // reader's result from that of the entity part.
  OdResult readModelDxf(OdDbDxfFiler*) override {
    log += "dxf in;";
    return eInvalidIndex;
  }
  void writeModelDwg(OdDbDwgFiler*) const override { log += "dwg out;"; }
  // The drawing overrides all answer false. An entry point that returns true has therefore decided
  // that itself, and one that returns false can be passing the model's answer on.
  bool drawWireframe(OdGiWorldDraw*) const override {
    log += "wireframe;";
    return false;
  }
  bool drawForRegenerationKind(OdGiWorldDraw*, OdInt32 kind) const override {
    log += "kind " + std::to_string(kind) + ";";
    return false;
  }
  bool drawModelForExplode(OdGiWorldDraw*, const OdDbEntity*, OdInt32 versionCode) const override {
    log += "explode draw " + std::to_string(versionCode) + ";";
    return false;
  }
  // Without a model the base's answer stands. With one, the normal (0, 0.6, 0.8) already has unit
  // length, since 0.36 + 0.64 = 1, so it can be compared directly with what the entry points
  // return.
  OdResult modelPlane(OdGePlane& plane) const override {
    if (!holdsModelerGeometry()) return OdDbModelerGeometryImpl::modelPlane(plane);
    plane = OdGePlane(OdGePoint3d(0, 0, 2), OdGeVector3d(0, 0.6, 0.8));
    return eOk;
  }
  // Adds one point so that a test can see that the caller's own array reached the operation.
  OdResult intersectModelWith(const OdDbEntity* other, OdInt32 kind, const OdGePlane* projection,
                              OdGePoint3dArray& points) const override {
    log += "intersect " + std::to_string(kind) + (projection ? " on plane;" : ";");
    (void)other;
    points.push_back(OdGePoint3d(1, 2, 3));
    return eOk;
  }
  void resetCachedData() override { log += "reset;"; }

 protected:
  // The failure mode is handed over here, before the model can be filled for the first time. The
  // result is a second smart pointer to the same model, which keeps it alive when the local one
  // goes out of scope.
  OdModelerGeometryPtr makeModelerGeometry() override {
    if (!canMake) return OdModelerGeometryPtr();
    OdSmartPtr<OdRxObjectImpl<FakeModel>> model = OdRxObjectImpl<FakeModel>::createObject();
    model->failure = failure;
    return OdModelerGeometryPtr(model.get());
  }
};

class FakeSolid : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(FakeSolid);
  FakeSolid() : OdDbEntity(new FakeModelerImpl()) {}
  // kOdAdopt lets the smart pointer take over the reference the new object starts with; an extra
  // reference here would keep the solid from being freed.
  static OdSmartPtr<FakeSolid> create() { return OdSmartPtr<FakeSolid>(new FakeSolid(), kOdAdopt); }
  // The static cast holds because the only constructor installs a FakeModelerImpl.
  FakeModelerImpl* impl() const { return static_cast<FakeModelerImpl*>(OdDbObjectImpl::getImpl(this)); }
};
ODRX_DEFINE_MEMBERS_LINKAGE(inline, FakeSolid, OdDbEntity, OD_T("ModelerTestSolid"), nullptr, 0, 0, 0,
                            OD_T("MODELERTESTSOLID"), OD_T(""), 0)

class ModelerGeometryTest : public DatabaseModuleFixture {
 protected:
  // FakeSolid derives from a database class, so it is registered only after the base fixture is
  // set up, and TearDown unregisters it before the base fixture goes down.
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    FakeSolid::rxInit();
  }
  void TearDown() override {
    FakeSolid::rxUninit();
    DatabaseModuleFixture::TearDown();
  }
};

TEST_F(ModelerGeometryTest, EmptyUntilAModelIsMadeAndTheQueryMakesNone) {
  OdSmartPtr<FakeSolid> solid = FakeSolid::create();
  EXPECT_TRUE(modelerEntityIsEmpty(solid.get()));
  EXPECT_TRUE(modelerEntityIsEmpty(solid.get()));  // asking made nothing
  OdBrBrep brep;
  modelerEntityFillBrep(solid.get(), brep);
  EXPECT_NE(brep.model(), nullptr);
  EXPECT_FALSE(modelerEntityIsEmpty(solid.get()));
  // The B-rep must point at the model the entity stores, not at a temporary one. Filling thus has
  // a lasting side effect: it turns an empty entity into one that holds a model.
  EXPECT_EQ(brep.model(), solid->impl()->m_modeler.get());
}

// Both an OdError and a foreign exception are swallowed, and only eNotInitializedYet gets through
// to the caller.
TEST_F(ModelerGeometryTest, FillFailuresAreSwallowedExceptNotInitialized) {
  struct Case {
    FakeModel::Failure failure;
    bool throws;
  };
  for (const Case c :
       {Case{FakeModel::kOdError, false}, Case{FakeModel::kOther, false}, Case{FakeModel::kNotInitialized, true}}) {
    SCOPED_TRACE(static_cast<int>(c.failure));
    OdSmartPtr<FakeSolid> solid = FakeSolid::create();
    solid->impl()->failure = c.failure;
    OdBrBrep brep;
    if (c.throws) {
      try {
        modelerEntityFillBrep(solid.get(), brep);
        // Reached only when nothing was thrown; without it a swallowed error would pass the test
        // unnoticed.
        ADD_FAILURE() << "not passed on";
      } catch (const OdError& error) {
        EXPECT_EQ(error.code(), eNotInitializedYet);
      }
    } else {
      EXPECT_NO_THROW(modelerEntityFillBrep(solid.get(), brep));
    }
    // The object stays as the fill step left it.
    EXPECT_EQ(brep.model(), solid->impl()->m_modeler.get());
  }
}

TEST_F(ModelerGeometryTest, NoModelToBeHadFillsNothing) {
  OdSmartPtr<FakeSolid> solid = FakeSolid::create();
  // With no model made there is nothing to fill from. The call must return quietly and leave the
  // B-rep's model null, and the entity still counts as empty afterwards.
  solid->impl()->canMake = false;
  OdBrBrep brep;
  modelerEntityFillBrep(solid.get(), brep);
  EXPECT_EQ(brep.model(), nullptr);
  EXPECT_TRUE(modelerEntityIsEmpty(solid.get()));
}

TEST_F(ModelerGeometryTest, QueriesNeedTheEntityOpen) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createInitialContents(0);
  OdSmartPtr<FakeSolid> solid = FakeSolid::create();
  const OdDbObjectId id = db->addObjectToDatabase(solid.get(), db->idOfBlockTable());
  ASSERT_FALSE(id.isNull());
  // Released: the database's stub keeps the object, which is no longer open.
  const FakeSolid* closed = solid.get();
  solid = nullptr;
  OdBrBrep brep;
  for (int query = 0; query < 2; ++query) {
    try {
      if (query == 0)
        modelerEntityIsEmpty(closed);
      else
        modelerEntityFillBrep(closed, brep);
      ADD_FAILURE() << "query " << query << " ran on a closed entity";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), eNotOpenedForRead);
    }
  }
  // The access check has to come before the fill, otherwise the B-rep would already point at a
  // model when the error is thrown.
  EXPECT_EQ(brep.model(), nullptr);
}

TEST_F(ModelerGeometryTest, RegionDrawingPicksTheOperationOfTheRegenerationKind) {
  struct Case {
    bool withDraw;
    OdInt32 kind;
    const char* log;
  };
  // Standard display has its own wireframe operation; the other kinds tried, 0 included, go to the
  // general one with the kind's number. In the first row the draw object is null, so the kind 2
  // never reaches the entry point and nothing is drawn.
  const Case cases[] = {
      {false, 2, ""},
      {true, kGiRegenStandardDisplay, "wireframe;"},
      {true, kGiRegenHideOrShade, "kind 3;"},
      {true, kGiRegenForExtents, "kind 7;"},
      {true, 0, "kind 0;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    OdSmartPtr<FakeSolid> solid = FakeSolid::create();
    drawtest::Recorder rec;
    rec.regeneration = c.kind;
    // The region answers true whatever the model's drawing answered.
    EXPECT_TRUE(modelerRegionWorldDraw(solid.get(), c.withDraw ? &rec.world : nullptr));
    EXPECT_EQ(solid->impl()->log, c.log);
  }
  OdSmartPtr<FakeSolid> solid = FakeSolid::create();
  drawtest::Recorder rec;
  EXPECT_FALSE(modelerDrawForExplode(solid.get(), &rec.world, 25));  // the model's own answer
  EXPECT_EQ(solid->impl()->log, "explode draw 25;");
}

TEST_F(ModelerGeometryTest, RegionFilingSkipsOldDxfAndOrdersEntityPartFirst) {
  for (const OdDb::DwgVersion version : {OdDb::kDwgVersionR12, OdDb::kDwgVersionAC1010, OdDb::kDwgVersionR2000}) {
    SCOPED_TRACE(static_cast<int>(version));
    OdSmartPtr<FakeSolid> solid = FakeSolid::create();
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kBagFiler, version);
    modelerRegionWriteDxf(solid.get(), filer.get());
    const std::string dump = filer->dump();
    // The limit is inclusive: for R12 itself neither the entity part nor the model is written, so
    // the dump and the log both stay empty.
    if (version <= OdDb::kDwgVersionR12) {
      EXPECT_EQ(dump, "");
      EXPECT_EQ(solid->impl()->log, "");
      continue;
    }
    const std::size_t entity = dump.find("wrString 100 \"AcDbEntity\"");
    const std::size_t model = dump.find("wrString 100 \"AcDbModelerGeometry\"");
    ASSERT_NE(entity, std::string::npos) << dump;
    ASSERT_NE(model, std::string::npos) << dump;
    EXPECT_LT(entity, model);
    EXPECT_EQ(solid->impl()->log, "dxf out;");

    // Reading back: the entity part succeeds, so the model reader's result is the answer.
    OdSmartPtr<FakeSolid> read = FakeSolid::create();
    // The reader takes back the groups just written to the same filer, so it has to start again
    // from the first one.
    filer->rewind();
    EXPECT_EQ(modelerRegionReadDxf(read.get(), filer.get()), eInvalidIndex);
    EXPECT_EQ(read->impl()->log, "dxf in;");
  }
  OdSmartPtr<FakeSolid> read = FakeSolid::create();
  OdSmartPtr<OdDbRecordingDwgFiler> dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kBagFiler);
  modelerWriteDwg(read.get(), dwg.get());
  EXPECT_NE(dwg->dump(), "");  // the entity part
  // Searches for the entry instead of comparing the whole log, which leaves room for other
  // operations. The model writer is called even though this entity holds no model.
  EXPECT_NE(read->impl()->log.find("dwg out;"), std::string::npos);
}

TEST_F(ModelerGeometryTest, PlaneNormalAndExplodeWithAndWithoutModel) {
  for (const bool withModel : {false, true}) {
    SCOPED_TRACE(withModel);
    OdSmartPtr<FakeSolid> solid = FakeSolid::create();
    if (withModel) {
      OdBrBrep brep;
      modelerEntityFillBrep(solid.get(), brep);  // makes the model
    }
    OdGePlane plane;
    // Starts at a value the call does not give, so the 1 below proves that planarity is set even
    // when the plane itself fails.
    OdInt32 planarity = -1;
    EXPECT_EQ(modelerRegionPlane(solid.get(), plane, planarity), withModel ? eOk : eGeneralModelingFailure);
    EXPECT_EQ(planarity, 1);
    // Starts away from both expected answers. Without a model the call reports an error and still
    // sets the normal to the z axis, so the old value does not survive.
    OdGeVector3d normal(5, 5, 5);
    EXPECT_EQ(modelerRegionNormal(solid.get(), normal), withModel ? eOk : eGeneralModelingFailure);
    EXPECT_TRUE(normal.isEqualTo(withModel ? OdGeVector3d(0, 0.6, 0.8) : OdGeVector3d(0, 0, 1)))
        << normal.x << " " << normal.y << " " << normal.z;
    OdRxObjectPtrArray pieces;
    // The result code tells an entity without a model from one whose model cannot be exploded yet;
    // neither adds pieces.
    EXPECT_EQ(modelerExplode(solid.get(), pieces), withModel ? eNotImplementedYet : eNotApplicable);
    EXPECT_TRUE(pieces.empty());
  }
}

TEST_F(ModelerGeometryTest, IntersectionOnlyWithPlanarEntities) {
  OdSmartPtr<FakeSolid> solid = FakeSolid::create();
  OdSmartPtr<FakeSolid> notPlanar = FakeSolid::create();
  OdDbCirclePtr circle = OdDbCircle::createObject();
  OdGePoint3dArray points;
  // The other entity is refused before the model operation is called, as the empty log shows. The
  // circle below is planar, so its kind and projection plane are passed on unchanged.
  EXPECT_EQ(modelerRegionIntersect(solid.get(), notPlanar.get(), 0, nullptr, points), eNotImplementedYet);
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(solid->impl()->log, "");
  const OdGePlane projection;
  EXPECT_EQ(modelerRegionIntersect(solid.get(), circle.get(), 2, &projection, points), eOk);
  EXPECT_EQ(solid->impl()->log, "intersect 2 on plane;");
  ASSERT_EQ(points.size(), 1u);
}

TEST_F(ModelerGeometryTest, LoadModelFromStreamMakesTheModelAndResetsCaches) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(256);
  OdUInt32 type = 0;
  // No model to be had: nothing happens, and the answer is 0.
  OdSmartPtr<FakeSolid> empty = FakeSolid::create();
  empty->impl()->canMake = false;
  EXPECT_EQ(modelerLoadModelFromStream(empty.get(), stream.get(), &type), eOk);
  // The caches are left alone when no model could be made.
  EXPECT_EQ(empty->impl()->log, "");
  EXPECT_TRUE(modelerEntityIsEmpty(empty.get()));

  OdSmartPtr<FakeSolid> solid = FakeSolid::create();
  EXPECT_EQ(modelerLoadModelFromStream(solid.get(), stream.get(), &type), eInvalidGroupCode);
  // The caches are reset even though the read failed. The fake model does not log its read, so
  // this does not tell which of the two came first.
  EXPECT_EQ(solid->impl()->log, "reset;");
  const FakeModel* model = static_cast<const FakeModel*>(solid->impl()->m_modeler.get());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->readArguments.stream, stream.get());
  EXPECT_EQ(model->readArguments.typeAndVersion, &type);
  // The caller passes only the stream and the type, so the true flag is supplied by the entry
  // point.
  EXPECT_TRUE(model->readArguments.flag);
}

TEST_F(ModelerGeometryTest, EntryPointsCheckAccess) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createInitialContents(0);
  OdSmartPtr<FakeSolid> solid = FakeSolid::create();
  ASSERT_FALSE(db->addObjectToDatabase(solid.get(), db->idOfBlockTable()).isNull());
  // A raw pointer, valid only as long as db keeps the solid. It is not const because loading
  // changes the entity.
  FakeSolid* closed = solid.get();
  solid = nullptr;
  OdGePlane plane;
  OdInt32 planarity = 0;
  OdUInt32 type = 0;
  drawtest::Recorder rec;
  struct Case {
    const char* name;
    std::function<void()> run;
    OdResult code;
  };
  // Drawing and the plane query need the entity open for read, loading needs it open for write.
  // The null stream does no harm here, since the access check throws before it is used.
  const Case cases[] = {
      {"draw", [&] { modelerRegionWorldDraw(closed, &rec.world); }, eNotOpenedForRead},
      {"plane", [&] { modelerRegionPlane(closed, plane, planarity); }, eNotOpenedForRead},
      {"load", [&] { modelerLoadModelFromStream(closed, nullptr, &type); }, eNotOpenedForWrite},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << c.name << " ran on a closed entity";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), c.code) << c.name;
    }
  }
  // No model operation ran ahead of its access check. The log can be read on a closed entity
  // because impl() goes straight to the implementation object.
  EXPECT_EQ(closed->impl()->log, "");
}

}  // namespace

}  // namespace entities_modeler_geometry_test
