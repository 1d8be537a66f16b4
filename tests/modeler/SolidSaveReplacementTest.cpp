// What a solid model entity is saved as for older versions: itself above R12; for R12 its
// explosion (a reference to a new block of its edges), or nothing when it explodes into nothing.
// The save of an R12 DXF file hands the entity's place to that explosion.
#include <gtest/gtest.h>

#include <string>

#include "app/OdEngineModules.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "entities/modeler/OdDbModelerGeometryImpl.h"
#include "modeler/OdModelerModule.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbBody.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace modeler_solid_save_replacement_test {

namespace {

const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("ModelerGeometry"), createModelerGeometryModule},
                                          {nullptr, nullptr}};

class SolidSaveReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    ASSERT_FALSE(m_module.isNull());
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->createDefaultContents(0);
  }
  void TearDown() override {
    m_db = nullptr;
    m_module = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("ModelerGeometry")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }
  // The entity added to model space, still open for write.
  void addToModelSpace(OdDbEntity* entity) {
    OdDbBlockTableRecordPtr modelSpace(
        OdDbDatabaseCachedIds::of(m_db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite));
    modelSpace->addEntity(entity);
  }
  OdRxModulePtr m_module;
  OdDbDatabasePtr m_db;
};

OdDbModelerGeometryImpl* modelerImpl(OdDbEntity* entity) {
  return dynamic_cast<OdDbModelerGeometryImpl*>(OdDbObjectImpl::getImpl(entity));
}

// The DXF text with its line ends made plain.
std::string dxfText(OdDbDatabase* db, int version) {
  std::string text;
  for (char c : dbtest::writeDrawingBytes(db, 1, version))
    if (c != '\r') text += c;
  return text;
}

size_t countOf(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

}  // namespace

TEST_F(SolidSaveReplacementTest, OnlyR12AndOlderGetAReplacement) {
  struct Case {
    int version;
    bool replaced;
  };
  const Case cases[] = {{OdDb::kDwgVersionR12, true},  {10, true},  {OdDb::kDwgVersionR12 + 1, false},
                        {OdDb::kDwgVersionR14, false}, {25, false}, {OdDb::kDwgVersionR2013, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdDb3dSolidPtr solid = OdDb3dSolid::newInstance();
    solid->makeBox(1, 2, 3);
    addToModelSpace(solid.get());
    const OdDbObjectId id = solid->ownId();
    OdDbObjectId replacementId = id;
    bool exchangeXData = true;
    OdDbObjectPtr replacement =
        modelerImpl(solid.get())->saveReplacement(solid.get(), c.version, replacementId, exchangeXData);
    EXPECT_TRUE(replacementId.isNull());
    EXPECT_FALSE(exchangeXData);
    // The entity keeps its place until the save hands it over.
    EXPECT_EQ(solid->ownId(), id);
    EXPECT_FALSE(solid->isErasedChecked());
    if (!c.replaced) {
      EXPECT_TRUE(replacement.isNull());
      continue;
    }
    // A box breaks into its edges: one reference to a new block of lines, not yet placed.
    OdDbBlockReferencePtr reference = OdDbBlockReferencePtr::cast(replacement);
    ASSERT_FALSE(reference.isNull());
    EXPECT_TRUE(reference->ownId().isNull());
    OdDbObjectPtr blockObject = reference->fetchBlockRecordId().fetchObject(OdDb::kForRead);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(blockObject);
    ASSERT_FALSE(block.isNull());
    int pieces = 0, lines = 0;
    for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      ++pieces;
      if (!OdDbLinePtr::cast(it->openCurrent()).isNull()) ++lines;
    }
    EXPECT_GE(pieces, 12);
    EXPECT_EQ(lines, pieces);
  }
}

// A body without a model draws nothing: for R12 there is nothing to save it as, and it goes.
TEST_F(SolidSaveReplacementTest, AnEmptyBodyIsErasedForR12) {
  OdDbBodyPtr body = OdDbBody::newInstance();
  addToModelSpace(body.get());
  const OdDbObjectId id = body->ownId();
  OdDbObjectId replacementId;
  bool exchangeXData = true;
  EXPECT_TRUE(modelerImpl(body.get())
                  ->saveReplacement(body.get(), OdDb::kDwgVersionR14, replacementId, exchangeXData)
                  .isNull());
  EXPECT_FALSE(id.isErasedOrMissing());
  EXPECT_TRUE(modelerImpl(body.get())
                  ->saveReplacement(body.get(), OdDb::kDwgVersionR12, replacementId, exchangeXData)
                  .isNull());
  EXPECT_TRUE(id.isErasedOrMissing());
  EXPECT_FALSE(exchangeXData);
}

// An R12 DXF file holds the solid's edges in a block inserted where the solid was; newer files
// hold the solid itself.
TEST_F(SolidSaveReplacementTest, R12DxfHoldsTheExplosionInTheSolidsPlace) {
  {
    OdDb3dSolidPtr solid = OdDb3dSolid::newInstance();
    solid->makeBox(1, 2, 3);
    addToModelSpace(solid.get());
  }
  const std::string newer = dxfText(m_db.get(), OdDb::kDwgVersionR2000);
  EXPECT_EQ(countOf(newer, "\n3DSOLID\n"), 1u);

  const std::string r12 = dxfText(m_db.get(), OdDb::kDwgVersionR12);
  EXPECT_EQ(countOf(r12, "\n3DSOLID\n"), 0u);
  const size_t entities = r12.find("\nENTITIES\n");
  ASSERT_NE(entities, std::string::npos);
  const std::string blocks = r12.substr(0, entities);
  const std::string placed = r12.substr(entities);
  EXPECT_EQ(countOf(placed, "\nINSERT\n"), 1u);
  EXPECT_EQ(countOf(placed, "\nLINE\n"), 0u);
  EXPECT_GE(countOf(blocks, "\nLINE\n"), 12u);

  // The drawing read back holds one insert in model space and no solid.
  std::string bytes = r12;
  OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes);
  int inserts = 0, solids = 0;
  dbtest::forEachBlockEntity(back.get(), [&](const std::string& block, const OdDbObjectPtr& entity) {
    if (block != "*MODEL_SPACE") return;
    if (!OdDbBlockReferencePtr::cast(entity).isNull()) ++inserts;
    if (!OdDb3dSolidPtr::cast(entity).isNull()) ++solids;
  });
  EXPECT_EQ(inserts, 1);
  EXPECT_EQ(solids, 0);
}

}  // namespace modeler_solid_save_replacement_test
