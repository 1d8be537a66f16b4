// The entity queries shared by the modeler geometry entities: whether a model is held, and filling a
// B-rep access object from it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "database/entity/OdDbEntity.h"
#include "entities/OdDbModelerGeometryImpl.h"
#include "runtime/OdError.h"
#include "runtime/OdRxObjectImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_modeler_geometry_test {

namespace {

// A model whose fill points the B-rep at itself, or fails in the chosen way first.
class FakeModel : public OdModelerGeometry {
 public:
  // Picks what fillBrep does after it has set the model: kNone returns true, the others throw.
  // kOdError and kNotInitialized throw the same type with different codes, kOther a standard
  // exception.
  enum Failure { kNone, kOdError, kNotInitialized, kOther };
  bool fillBrep(OdBrBrep& brep) const override {
    // Set before the switch, so a fill that throws still leaves the B-rep pointing at this model;
    // the failure test checks exactly that.
    brep.setModel(this);
    switch (failure) {
      case kOdError: throw OdError(eInvalidInput);
      case kNotInitialized: throw OdError(eNotInitializedYet);
      case kOther: throw std::runtime_error("modeler");
      case kNone: break;
    }
    return true;
  }
  Failure failure = kNone;
};

// Supplies the model on demand. The chosen failure is copied into the model when it is made, so a
// test must set it before the first fill; with canMake off a null pointer is returned instead.
class FakeModelerImpl : public OdDbModelerGeometryImpl {
 public:
  bool canMake = true;
  FakeModel::Failure failure = FakeModel::kNone;

 protected:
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
  static OdSmartPtr<FakeSolid> create() { return OdSmartPtr<FakeSolid>(new FakeSolid(), kOdAdopt); }
  // The cast holds because the constructor hands a FakeModelerImpl to the base class.
  FakeModelerImpl* impl() const { return static_cast<FakeModelerImpl*>(OdDbObjectImpl::getImpl(this)); }
};
ODRX_DEFINE_MEMBERS_LINKAGE(inline, FakeSolid, OdDbEntity, OD_T("ModelerTestSolid"), nullptr, 0, 0, 0,
                            OD_T("MODELERTESTSOLID"), OD_T(""), 0)

class ModelerGeometryTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // Registered after the base fixture is up and, in TearDown, unregistered before it goes down.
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
  // The first fill makes the model and the impl keeps it in m_modeler, so the entity is no longer
  // empty and the B-rep points at that same object.
  modelerEntityFillBrep(solid.get(), brep);
  EXPECT_NE(brep.model(), nullptr);
  EXPECT_FALSE(modelerEntityIsEmpty(solid.get()));
  EXPECT_EQ(brep.model(), solid->impl()->m_modeler.get());
}

// Of the three failures only eNotInitializedYet reaches the caller. An OdError with another code
// and an exception of a foreign type both end inside the fill.
TEST_F(ModelerGeometryTest, FillFailuresAreSwallowedExceptNotInitialized) {
  struct Case {
    FakeModel::Failure failure;
    bool throws;
  };
  for (const Case c : {Case{FakeModel::kOdError, false}, Case{FakeModel::kOther, false},
                       Case{FakeModel::kNotInitialized, true}}) {
    SCOPED_TRACE(static_cast<int>(c.failure));
    // A new solid for each case, since a model keeps the failure it was made with.
    OdSmartPtr<FakeSolid> solid = FakeSolid::create();
    solid->impl()->failure = c.failure;
    OdBrBrep brep;
    if (c.throws) {
      try {
        modelerEntityFillBrep(solid.get(), brep);
        // Reached only when the fill returned without throwing.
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
  // The factory now gives null, so fillBrep has no object to run on: the B-rep keeps its null
  // model and the entity stays empty.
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
  // The other tests query a solid straight after creating it and are not refused. This one joins a
  // database first, so that dropping the last pointer closes the object without destroying it.
  const OdDbObjectId id = db->addObjectToDatabase(solid.get(), db->idOfBlockTable());
  ASSERT_FALSE(id.isNull());
  // Released: the database's stub keeps the object, which is no longer open.
  const FakeSolid* closed = solid.get();
  solid = nullptr;
  OdBrBrep brep;
  for (int query = 0; query < 2; ++query) {
    try {
      if (query == 0) modelerEntityIsEmpty(closed);
      else modelerEntityFillBrep(closed, brep);
      ADD_FAILURE() << "query " << query << " ran on a closed entity";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), eNotOpenedForRead);
    }
  }
  // Both refusals came before any model was set in the B-rep.
  EXPECT_EQ(brep.model(), nullptr);
}

}  // namespace

}  // namespace entities_modeler_geometry_test
