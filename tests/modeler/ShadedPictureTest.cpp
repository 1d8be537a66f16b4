// A box solid drawn shaded as the converter draws it, seen from above: the middle of the
// picture shows the colour its faces draw in. Faces without a colour of their own draw in the
// entity's true colour (also after a face that has one); by-layer faces in the layer's colour and
// by-block faces, outside any block, in colour 7.
#include <gtest/gtest.h>

#include <vector>

#include "app/OdEngineModules.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/color/OdCmColor.h"
#include "database/core/OdDbDatabase.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLayerTableRecordImpl.h"
#include "solid/OdDb3dSolid.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiModule.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "modeler/OdModelerModule.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace modeler_shaded_picture_test {

namespace {

constexpr int kSize = 120;

const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("TD_Gi.dll"), odGiCreateModule},
                                          {OD_T("ModelerGeometry"), createModelerGeometryModule},
                                          {nullptr, nullptr}};

// The device's own draw, asking for shaded faces, filled.
class ShadingDraw : public OdGiWorldDraw {
 public:
  explicit ShadingDraw(OdGiWorldDraw* inner) : m_inner(inner) {}
  OdInt32 regenerationKind() const override { return kGiRegenHideOrShade; }
  bool isAbortRequested() const override { return m_inner->isAbortRequested(); }
  OdGiSubEntityTraits* entityTraits() const override { return m_inner->entityTraits(); }
  OdGiWorldGeometry* worldGeometry() const override { return m_inner->worldGeometry(); }
  double tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const override {
    return m_inner->tessellationDeviation(kind, point);
  }
  OdUInt32 isolineCount() const override { return m_inner->isolineCount(); }
  OdGiContext* drawContext() const override { return m_inner->drawContext(); }

 private:
  OdGiWorldDraw* m_inner;
};

// Draws the solid through the shading draw; its traits are the solid's.
class ShadedSolid : public OdGiDrawable {
 public:
  explicit ShadedSolid(OdDb3dSolid* solid) : m_solid(solid) {}
  bool isDatabaseResident() const override { return false; }
  OdDbIdStub* objectIdentity() const override { return nullptr; }
  void attachGsNode(OdGsCache*) override {}
  OdGsCache* attachedGsNode() const override { return nullptr; }

 protected:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override { return m_solid->setDrawTraits(traits); }
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override {
    if (OdGiSubEntityTraits* traits = worldDraw->entityTraits()) traits->assignFillMode(kGiFillAlways);
    OdStaticRxObject<ShadingDraw> shading(worldDraw);
    m_solid->produceWorldGeometry(&shading);
    return true;
  }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}

 private:
  OdDb3dSolid* m_solid;
};

class ShadedPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_db_module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    ASSERT_FALSE(m_db_module.isNull());
    m_gi = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Gi.dll")), true);
    ASSERT_FALSE(m_gi.isNull());
  }
  void TearDown() override {
    m_gi = nullptr;
    m_db_module = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("ModelerGeometry")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_Gi.dll")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }
  OdRxModulePtr m_db_module;
  OdRxModulePtr m_gi;
};

// The picture of the drawable seen from above, 3 units across, centred on the target.
testpicture::Picture pictureOf(OdDbDatabase* db, OdGiDrawable* drawable, const OdGePoint3d& target,
                               const std::string& name) {
  OdSmartPtr<OdGiContextForDbDatabase> context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
  context->bindDatabase(db, true);
  testpicture::Frame frame;
  frame.width = frame.height = kSize;
  frame.target = target;
  frame.direction = OdGeVector3d(0, 0, 10);
  frame.fieldWidth = frame.fieldHeight = 3.0;
  return testpicture::draw(*context, {drawable}, name, frame);
}

// The lit pixels (red, green, blue) of the picture of the drawable seen from above.
std::vector<OdUInt32> litPixels(OdDbDatabase* db, OdGiDrawable* drawable, const OdGePoint3d& target) {
  const testpicture::Picture picture = pictureOf(db, drawable, target, "shaded_block");
  std::vector<OdUInt32> lit;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (const OdUInt32 rgb = picture.rgb(x, y)) lit.push_back(rgb);
  return lit;
}

// Red, green and blue of the pixel in the middle of the picture of the solid seen from above.
OdUInt32 middlePixel(OdDbDatabase* db, OdDb3dSolid* solid) {
  OdStaticRxObject<ShadedSolid> shaded(solid);
  return pictureOf(db, &shaded, OdGePoint3d(), "shaded_middle").rgb(kSize / 2, kSize / 2);
}

OdCmColor colorOf(OdUInt32 raw) {
  OdCmColor color;
  color.setRawValue(raw);
  return color;
}

}  // namespace

TEST_F(ShadedPictureTest, FacesDrawInTheirOwnEntityLayerAndBlockColours) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  ASSERT_FALSE(db.isNull());
  db->createDefaultContents(0);
  // Layer "0" is red.
  OdDbObjectPtr layerObject;
  ASSERT_EQ(db->getCLAYER().openObject(layerObject, OdDb::kForRead), eOk);
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::tryCast(layerObject.get());
  ASSERT_FALSE(layer.isNull());
  OdDbLayerTableRecordImpl::getImpl(layer.get())->m_color.setColorIndexValue(1);
  layer = nullptr;
  layerObject = nullptr;

  struct Case {
    const char* name;
    // The faces' colour word, 0 for none; face 1 is always blue.
    OdUInt32 faces;
    OdUInt32 middle;
  };
  const Case cases[] = {
      {"no face colour: the entity's true colour", 0, 0x00FF00},
      {"by layer: the layer's red", 0xC0000000u, 0xFF0000},
      {"by block outside a block: colour 7", 0xC1000000u, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    solid->makeBox(1, 1, 1);
    // The entity's colour first: a new entity colour clears the faces' own.
    solid->applyDatabaseDefaults(db.get());
    ASSERT_EQ(solid->setColorFrom(colorOf(0xC200FF00u)), eOk);
    OdModelerGeometry* model = solid->modelerGeometry();
    ASSERT_NE(model, nullptr);
    model->dropColorAttributes();
    for (OdInt32 face = 2; face <= 6; ++face)
      if (c.faces) {
        ASSERT_EQ(model->setSubentityColor(1, face, colorOf(c.faces)), eOk) << c.name;
      }
    // The first face drawn has a colour of its own; the entity's colour must come back after it.
    ASSERT_EQ(model->setSubentityColor(1, 1, colorOf(0xC20000FFu)), eOk);
    EXPECT_EQ(middlePixel(db.get(), solid.get()), c.middle) << c.name;
  }
}

// Inside a red block reference, the wires of a green (index 3) solid whose faces and edges are by block
// draw red, drawn anew and replayed from the entity's wire cache: the by-block words reach the
// traits, which take the reference's colour.
TEST_F(ShadedPictureTest, ByBlockFacesInABlockDrawInTheReferenceColour) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  ASSERT_FALSE(db.isNull());
  db->createDefaultContents(0);
  OdSmartPtr<OdDbBlockTable> table(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite));
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("SOLIDS")));
  const OdDbObjectId blockId = table->addRecord(block.get());
  table = nullptr;
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->makeBox(1, 1, 1);
  // The entity's colour first: a new entity colour clears the faces' own.
  solid->applyDatabaseDefaults(db.get());
  // An indexed colour: a true colour would make every draw go through the modeler again.
  ASSERT_EQ(solid->setColorFrom(colorOf(0xC3000003u)), eOk);
  OdModelerGeometry* model = solid->modelerGeometry();
  ASSERT_NE(model, nullptr);
  model->dropColorAttributes();
  for (OdInt32 face = 1; face <= 6; ++face) ASSERT_EQ(model->setSubentityColor(1, face, colorOf(0xC1000000u)), eOk);
  block->addEntity(solid.get());
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  reference->applyDatabaseDefaults(db.get());
  reference->assignBlockRecord(blockId);
  reference->assignPosition(OdGePoint3d(10, 0, 0));
  ASSERT_EQ(reference->setColorIndexValue(1), eOk);
  OdDbBlockTableRecordPtr modelSpace(OdDbDatabaseCachedIds::of(db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite));
  modelSpace->addEntity(reference.get());
  modelSpace = nullptr;
  solid = nullptr;
  block = nullptr;
  // A second picture of the same drawing must come out the same as the first.
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<OdUInt32> lit = litPixels(db.get(), reference.get(), OdGePoint3d(10, 0, 0));
    // Edge pixels that a wire covers in part are darker reds.
    int red = 0, other = 0;
    for (OdUInt32 rgb : lit) ((rgb & 0x00FFFF) == 0 ? red : other) += 1;
    EXPECT_GT(red, kSize) << pass;
    EXPECT_EQ(other, 0) << pass;
  }
}

}  // namespace modeler_shaded_picture_test
