// Generic textures of materials: their definitions filed whole by undo and copy records, kept out
// of file records and carried through the channel containers of the extension dictionary, and the
// bounds on what a definition may hold.
#include <gtest/gtest.h>

#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdDbObjectImpl.h"
#include "gi/interfaces/OdGiGenericTexture.h"
#include "render/OdDbMaterial.h"
#include "render/OdDbMaterialTextureFiling.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace render_material_generic_texture_test {

class MaterialGenericTexture : public NewDatabaseFixture {
 protected:
  OdDbMaterialPtr make() { return rendertest::resident<OdDbMaterial>(m_db.get()); }
  static OdGiVariantPtr value() { return OdGiVariant::createObject(); }
  // A table with every kind of value, a nested table and an element of no type.
  static OdGiVariantPtr definition() {
    OdGiVariantPtr root = value(), nested = value(), item = value();
    item->setBooleanValue(true);
    nested->setTableElement(OdString(OD_T("flag")), *item);
    item->setColorValue(OdCmRawColor(0xC2102030u));
    nested->setTableElement(OdString(OD_T("tint")), *item);
    item->setIntegerValue(-12);
    root->setTableElement(OdString(OD_T("count")), *item);
    item->setDoubleValue(2.5);
    root->setTableElement(OdString(OD_T("scale")), *item);
    item->setStringValue(OdString(OD_T("checker")));
    root->setTableElement(OdString(OD_T("name")), *item);
    root->setTableElement(OdString(OD_T("inner")), *nested);
    return root;
  }
  static OdGiVariantPtr withUndefined(const OdGiVariant& base) {
    OdGiVariantPtr result = value();
    result->assignFrom(base);
    result->setTableElement(OdString(OD_T("none")), *value());
    return result;
  }
  static OdGiGenericTexturePtr texture(const OdGiVariant& definition) {
    OdGiGenericTexturePtr generic = OdGiGenericTexturePtr::cast(OdGiGenericTexture::desc()->createInstance().get());
    generic->assignDefinition(&definition);
    return generic;
  }
  static void putTexture(OdDbMaterial* material, int channel, const OdGiVariant& definition) {
    OdGiMaterialMapData map = material->map(channel);
    map.source = OdGiMaterialMapData::kProcedural;
    map.texture = texture(definition);
    material->setMap(channel, map);
  }
  static OdGiGenericTexturePtr genericOn(const OdDbMaterial* material, int channel) {
    return OdGiGenericTexturePtr::cast(material->map(channel).texture.get());
  }
};

TEST_F(MaterialGenericTexture, MemoryRecordsKeepTheWholeDefinition) {
  OdDbMaterialPtr source = make();
  putTexture(source.get(), OdDbMaterial::kBump, *withUndefined(*definition()));
  putTexture(source.get(), OdDbMaterial::kDiffuse, *definition());
  for (bool dxf : {false, true}) {
    SCOPED_TRACE(dxf ? "DXF" : "DWG");
    OdDbMaterialPtr target = make();
    const OdResult result =
        dxf ? rendertest::dxfRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013, OdDbFiler::kCopyFiler)
            : rendertest::dwgRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013, OdDbFiler::kCopyFiler);
    ASSERT_EQ(result, eOk);
    for (int channel : {int(OdDbMaterial::kDiffuse), int(OdDbMaterial::kBump)}) {
      OdGiGenericTexturePtr back = genericOn(target.get(), channel);
      ASSERT_FALSE(back.isNull());
      // The element of no type is dropped by both forms.
      EXPECT_TRUE(back->definition()->isEqualTo(*definition()));
    }
  }
}

TEST_F(MaterialGenericTexture, FileRecordsLeaveThemToContainers) {
  OdDbMaterialPtr material = make();
  putTexture(material.get(), OdDbMaterial::kDiffuse, *definition());
  // A file record names no generic texture: the record gives a plain map.
  OdDbMaterialPtr fromFile = make();
  ASSERT_EQ(rendertest::dwgRoundTrip(material.get(), fromFile.get(), OdDb::kDwgVersionR2007), eOk);
  EXPECT_EQ(fromFile->map(OdDbMaterial::kDiffuse).source, OdGiMaterialMapData::kFile);
  EXPECT_TRUE(fromFile->map(OdDbMaterial::kDiffuse).texture.isNull());
  // The live map is untouched by the save.
  EXPECT_FALSE(genericOn(material.get(), OdDbMaterial::kDiffuse).isNull());

  // Saved for a version with containers, and loaded back.
  OdDbObjectImpl::getImpl(material.get())->downgradeForSave(material.get(), 0, 27);
  EXPECT_FALSE(material->extensionDictionaryId().isNull());
  material->setMap(OdDbMaterial::kDiffuse, OdGiMaterialMapData());
  OdDbObjectImpl::getImpl(material.get())->upgradeAfterLoad(material.get(), 0, 27);
  OdGiGenericTexturePtr back = genericOn(material.get(), OdDbMaterial::kDiffuse);
  ASSERT_FALSE(back.isNull());
  EXPECT_TRUE(back->definition()->isEqualTo(*definition()));
  EXPECT_EQ(material->map(OdDbMaterial::kDiffuse).source, OdGiMaterialMapData::kProcedural);
  EXPECT_TRUE(material->extensionDictionaryId().isNull());

  // Version 16 has no containers: the texture does not survive.
  OdDbObjectImpl::getImpl(material.get())->downgradeForSave(material.get(), 0, 16);
  EXPECT_TRUE(material->extensionDictionaryId().isNull());
}

TEST_F(MaterialGenericTexture, BoundsOfADefinition) {
  // Integers are filed in 16 bits.
  OdGiVariantPtr big = value();
  big->setIntegerValue(70000);
  OdDbMaterialPtr source = make(), target = make();
  putTexture(source.get(), OdDbMaterial::kSpecular, *big);
  ASSERT_EQ(rendertest::dwgRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013, OdDbFiler::kCopyFiler), eOk);
  EXPECT_EQ(genericOn(target.get(), OdDbMaterial::kSpecular)->definition()->integerValue(), 70000 - 65536);

  // A tree deeper than the limit is refused on writing and on reading.
  OdGiVariantPtr deep = value();
  deep->setBooleanValue(true);
  for (int level = 0; level <= kTextureVariantDepthLimit; ++level) {
    OdGiVariantPtr outer = value();
    outer->setTableElement(OdString(OD_T("x")), *deep);
    deep = outer;
  }
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, OdDb::kDwgVersionR2013);
  EXPECT_EQ(dbtest::codeOf([&] { writeTextureVariantDwg(dwg.get(), *deep); }), eInvalidInput);
  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kCopyFiler, OdDb::kDwgVersionR2013);
  for (int level = 0; level <= kTextureVariantDepthLimit + 1; ++level) dxf->writeString(300, OdString(OD_T("x")));
  dxf->writeBool(291, true);
  dxf->rewind();
  OdGiVariantPtr read = value();
  EXPECT_EQ(dbtest::codeOf([&] { readTextureVariantDxf(dxf.get(), *read); }), eInvalidInput);
}

}  // namespace render_material_generic_texture_test
