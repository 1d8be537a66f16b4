// The commands that convert the older render add-on's lights and materials: the light entities
// and materials they make, what they skip, and the entities and layers moved to the new materials.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/color/OdCmColor.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "render/OdDbLight.h"
#include "render/OdDbMaterial.h"
#include "render/legacy/OdAveChain.h"
#include "render/legacy/OdAveConversion.h"
#include "render/legacy/OdAveMaterial.h"
#include "database/core/OdDbCommandContext.h"
#include "runtime/editor/OdEdCommandContext.h"
#include "runtime/editor/OdEdCommandStack.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/render/legacy/LegacyRenderTestSupport.h"
#include "tests/support/TestText.h"

namespace render_legacy_conversion_test {

using legacytest::Item;

// The smallest context the conversion commands accept. It answers both database questions with the
// same pointer, which it does not own, and offers no user interaction, so the conversions here
// have to get by without prompting.
class DrawingContext : public OdDbCommandContext {
 public:
  OdRxObject* baseDatabase() override { return database; }
  OdDbUserIO* userInteraction() override { return nullptr; }
  OdDbDatabase* contextDatabase() override { return database; }
  // Null until a test fills it in; the last test uses that state as a context without a drawing.
  OdDbDatabase* database = nullptr;
};

// A context of the editor that is no drawing command's, though it carries a drawing.
class EditorContext : public OdEdCommandContext {
 public:
  OdRxObject* baseDatabase() override { return database; }
  OdDbDatabase* database = nullptr;
};

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The helpers build legacy lights, materials and finish links as block references and extended
// data, run a command, and look up what it made in model space or in the material dictionary.
class LegacyConversion : public legacytest::LegacyRenderFixture {
 protected:
  // Goes through the command registry by name, so a command that is not registered under this name
  // makes the tests fail as well. The drawing is set before each run, so tests need not prepare
  // the context.
  void run(const char16_t* command) {
    m_context.database = m_db.get();
    registeredCommands()->runCommandByName(OdString(command), &m_context);
  }
  // A legacy light record with the given kind's block, map size, softness and cone.
  OdDbObjectId legacyLight(const char* block, const char* mapSize, const char* softness, const char* falloff,
                           const char* falloffMinusHotspot, const OdGePoint3d& at) {
    // The block name is used twice, for the inserted block and as the light's name in the data.
    // Target 10,0,0, intensity 2 and colour 1,0.5,0 are the same for all lights, so differences
    // between the results come from the kind, the position and the arguments.
    return reference(block,
                     legacytest::chainOf({{1001, "AVE_RENDER"},
                                          {1002, "{"},
                                          {1070, "0"},
                                          {1000, block},
                                          {1011, "10,0,0"},
                                          {1041, "2"},
                                          {1010, "1,0.5,0"},
                                          {1002, "{"},
                                          {1070, "257"},
                                          {1070, mapSize},
                                          {1040, falloff},
                                          {1040, falloffMinusHotspot},
                                          {1040, softness}}),
                     at);
  }
  // Keeps the order of the entities in model space, which lets a test check the order in which
  // lights were made. The cast gives null for anything that is not a light, such as the legacy
  // block references.
  std::vector<OdDbLightPtr> lightsInModelSpace() {
    std::vector<OdDbLightPtr> lights;
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::castOrThrow(m_db->idOfModelSpace().fetchObject().get());
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbLightPtr light = OdDbLightPtr::cast(it->openCurrent().get());
      if (!light.isNull()) lights.push_back(light);
    }
    return lights;
  }
  // Gives null both when the drawing has no material dictionary and when the name is not in it, so
  // a test can ask for a material that should not exist. The material stays open as long as the
  // caller holds the pointer.
  OdDbMaterialPtr materialNamed(const char16_t* name) {
    OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject().get());
    OdDbDictionaryPtr materials = OdDbDictionaryPtr::cast(named->openEntry(OdString(OD_T("ACAD_MATERIAL"))).get());
    return materials.isNull() ? OdDbMaterialPtr() : OdDbMaterialPtr::cast(materials->openEntry(OdString(name)).get());
  }
  // Kind 1 makes a granite material, a class of its own, in place of the standard one. The
  // returned id is that of the block reference that stores the material, which is what finish
  // links point to.
  OdDbObjectId legacyMaterial(const char16_t* name, const OdAveColor& diffuse, int kind = 0) {
    OdAveMaterialPtr material =
        kind == 1 ? OdAveMaterialPtr(createRegisteredObject<OdAveGraniteMaterial>()) : OdAveMaterial::createObject();
    material->impl()->materialName = OdString(name);
    material->impl()->diffuseColor = diffuse;
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that has to return an id.
    EXPECT_EQ(material->saveToReference(m_db), eOk);
    return material->blockReferenceId();
  }
  // A finish is extended data on an entity or layer, with group 1005 holding the handle of the
  // material's block reference.
  void linkFinish(const OdDbObjectId& objectId, const OdDbObjectId& materialReference) {
    setXData(objectId, legacytest::chainOf(
                           {{1001, "AVE_FINISH"}, {1002, "{"}, {1070, "0"}, {1005, handleOf(materialReference)}}));
  }

  OdStaticRxObject<DrawingContext> m_context;
};

TEST_F(LegacyConversion, LightsBecomeLightEntities) {
  // A run on a drawing without legacy lights must end quietly and make nothing.
  run(u"CONVERTOLDLIGHTS");
  EXPECT_TRUE(lightsInModelSpace().empty());

  // The lights are created as spot, point, distant, an order unlike the expected output, so the
  // check shows that the command sorts by kind and does not follow the drawing.
  const OdDbObjectId spot = legacyLight("sh_spot", "300", "3.9", "0.5", "0.2", OdGePoint3d(1, 2, 3));
  const OdDbObjectId point = legacyLight("overhead", "1024", "0.5", "0", "0", OdGePoint3d(4, 5, 6));
  const OdDbObjectId distant = legacyLight("direct", "-8192", "300", "0", "0", OdGePoint3d(7, 8, 9));
  run(u"CONVERTOLDLIGHTS");
  std::vector<OdDbLightPtr> lights = lightsInModelSpace();
  ASSERT_EQ(lights.size(), 3u);
  // The old block references are erased once their lights exist, so a second run would not convert
  // them again.
  for (const OdDbObjectId& old : {spot, point, distant}) EXPECT_TRUE(old.isErasedOrMissing());
  // Point lights first, then distant, then spot.
  const OdDbLightPtr& p = lights[0];
  EXPECT_EQ(p->lightType(), OdDbLight::kPoint);
  EXPECT_EQ(p->position(), OdGePoint3d(4, 5, 6));
  // A point light takes its own position as target and ignores the 10,0,0 in the data.
  EXPECT_EQ(p->targetLocation(), OdGePoint3d(4, 5, 6));
  // 1024 is kept as map size, while 300 for the spot light and -8192 for the distant one both come
  // out as 128.
  EXPECT_EQ(p->shadowParameters().mapSize, 1024);
  // Softness becomes a whole number with the fraction cut off, and stops at 255: 0.5 gives 0, 3.9
  // gives 3 and 300 gives 255.
  EXPECT_EQ(p->shadowParameters().softness, 0);
  EXPECT_EQ(p->lightAttenuation().startLimit, 0.2);
  EXPECT_EQ(p->lightAttenuation().endLimit, 1.2);
  EXPECT_EQ(p->lightAttenuation().type, 2);
  EXPECT_TRUE(p->shadowParameters().shadowsOn);
  EXPECT_EQ(p->shadowParameters().mode, 1);
  EXPECT_EQ(p->name(), OdString(OD_T("overhead")));
  EXPECT_DOUBLE_EQ(p->intensity(), 2.0);
  // The colour parts are scaled by 255 and cut off: 0.5 * 255 = 127.5 becomes 7F. The material
  // conversion rounds the same half up to 80.
  EXPECT_EQ(p->lightColor().rawValue(), 0xC2FF7F00u);

  const OdDbLightPtr& d = lights[1];
  EXPECT_EQ(d->lightType(), OdDbLight::kDistant);
  EXPECT_EQ(d->position(), OdGePoint3d());
  // A distant light matters by its direction, so it is moved to the origin and its target is the
  // old target minus the old position: (10,0,0) - (7,8,9) = (3,-8,-9).
  EXPECT_EQ(d->targetLocation(), OdGePoint3d(3, -8, -9));
  EXPECT_EQ(d->lightAttenuation().startLimit, 1.0);
  EXPECT_EQ(d->lightAttenuation().endLimit, 10.0);
  EXPECT_EQ(d->shadowParameters().mapSize, 128);
  EXPECT_FALSE(d->shadowParameters().mode);
  EXPECT_EQ(d->shadowParameters().softness, 255);

  const OdDbLightPtr& s = lights[2];
  EXPECT_EQ(s->lightType(), OdDbLight::kSpot);
  EXPECT_EQ(s->position(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(s->targetLocation(), OdGePoint3d(10, 0, 0));
  // The legacy record stores half angles, and the hotspot as its distance from the falloff.
  // Falloff is 2 * 0.5 = 1.0 and hotspot is 2 * (0.5 - 0.2) = 0.6.
  EXPECT_DOUBLE_EQ(s->hotspotAngle(), 0.6);
  EXPECT_DOUBLE_EQ(s->falloffAngle(), 1.0);
  EXPECT_EQ(s->shadowParameters().mapSize, 128);
  EXPECT_EQ(s->shadowParameters().softness, 3);
  // The light blocks stay.
  EXPECT_FALSE(blockNamed("sh_spot").isErasedOrMissing());
  (void)kDegree;
}

TEST_F(LegacyConversion, NamesColoursAndMaps) {
  // The characters not allowed in names turn into underscores. The backquote is replaced too, but
  // it makes the function answer false, and the conversion test below shows that such a material
  // is left out.
  const struct {
    const char16_t* name;
    const char16_t* cleaned;
    bool usable;
  } names[] = {{u"Wood:Oak", u"Wood_Oak", true},
               {u"a/b|c\\d?e*f\"g;h:i,j=k'l", u"a_b_c_d_e_f_g_h_i_j_k_l", true},
               {u"Old`Brick", u"Old_Brick", false},
               {u"Plain", u"Plain", true}};
  for (const auto& n : names) {
    // The function rewrites its argument in place, so each row works on its own copy.
    OdString name(n.name);
    EXPECT_EQ(makeValidMaterialName(name), n.usable);
    EXPECT_EQ(name, OdString(n.cleaned));
  }

  const OdGiMaterialColor own = makeMaterialColor(0x3020FF, 0.5, false);
  EXPECT_EQ(own.method, 1);
  EXPECT_EQ(own.factor, 0.5);
  // The packed legacy colour has red in its lowest byte: 0x3020FF is red FF, green 20, blue 30,
  // and the new raw value lists them in the opposite order after C2.
  EXPECT_EQ(own.color.rawValue(), 0xC2FF2030u);
  EXPECT_EQ(makeMaterialColor(0, 1.0, true).method, 0);

  const OdGiMaterialMapData none = makeMaterialMap(nullptr, false, false);
  EXPECT_EQ(none.source, 0);
  EXPECT_EQ(none.mapper.projection, 2);
  OdAveBitmapImpl bitmap;
  // A bitmap without a file name counts as no map, just like a null pointer.
  EXPECT_EQ(makeMaterialMap(&bitmap, false, false).source, 0);
  bitmap.setFileName(OD_T("brick.tga"));
  bitmap.setBlendFactor(0.75);
  bitmap.setUScale(2.0), bitmap.setVScale(4.0), bitmap.setUOffset(0.5), bitmap.setVOffset(0.25);
  // With sizeScale set the scale is inverted, so 2.0 gives 1 / 2.0 = 0.5. The invert argument
  // flips both flags: projection 0 and sizeScale 1 then act like 1 and 0, which gives the first
  // row's projection 2 and scale 2.0. With keepBox, projection 0 ends up as 2 where it would
  // otherwise give 1. Tile mode 1 becomes 2, and 2 becomes 1.
  const struct {
    const char* label;
    int tile;
    OdUInt8 projection, sizeScale;
    bool invert, keepBox;
    int tiling, projectionOut, autoOut;
    double uScale;
  } maps[] = {{"tiled, planar flag", 1, 1, 0, false, false, 2, 2, 1, 2.0},
              {"not tiled, scaled by size", 2, 0, 1, false, false, 1, 1, 2, 0.5},
              {"inverted", 2, 0, 1, true, false, 1, 2, 1, 2.0},
              {"box projection kept", 1, 0, 0, false, true, 2, 2, 1, 2.0}};
  for (const auto& m : maps) {
    SCOPED_TRACE(m.label);
    bitmap.setTileMode(m.tile);
    bitmap.setProjectionFlag(m.projection);
    bitmap.setSizeScaleFlag(m.sizeScale);
    const OdGiMaterialMapData map = makeMaterialMap(&bitmap, m.invert, m.keepBox);
    EXPECT_EQ(map.source, 1);
    EXPECT_EQ(map.fileName, OdString(OD_T("brick.tga")));
    EXPECT_EQ(map.blendFactor, 0.75);
    EXPECT_EQ(map.mapper.uTiling, m.tiling);
    EXPECT_EQ(map.mapper.vTiling, m.tiling);
    EXPECT_EQ(map.mapper.projection, m.projectionOut);
    EXPECT_EQ(map.mapper.autoTransform, m.autoOut);
    EXPECT_DOUBLE_EQ(map.mapper.transform.entry[0][0], m.uScale);
    // The offsets sit in the fourth column of the matrix and stay as they are, whether or not the
    // scale was inverted.
    EXPECT_DOUBLE_EQ(map.mapper.transform.entry[0][3], 0.5);
    EXPECT_DOUBLE_EQ(map.mapper.transform.entry[1][3], 0.25);
  }
  // Scaled by size with a zero scale: the identity transform.
  bitmap.setUScale(0.0);
  // A zero scale has no inverse, so the whole transform falls back to identity and the offsets 0.5
  // and 0.25 are dropped with it.
  bitmap.setSizeScaleFlag(1);
  EXPECT_TRUE(makeMaterialMap(&bitmap, false, false).mapper.transform.isEqualTo(OdGeMatrix3d()));
}

TEST_F(LegacyConversion, MaterialsReplaceTheirFinishes) {
  // Four materials for four outcomes: a name that can be cleaned, a name with a backquote, a
  // granite, and a diffuse colour with a negative part. The first and last are converted, the
  // other two are skipped.
  const OdDbObjectId oak = legacyMaterial(u"Wood:Oak", OdAveColor{{1.0, 0.5, 0.0}});
  const OdDbObjectId brick = legacyMaterial(u"Brick`s", OdAveColor{{1.0, 0.0, 0.0}});
  const OdDbObjectId granite = legacyMaterial(u"Stone", OdAveColor{{0.5, 0.5, 0.5}}, 1);
  const OdDbObjectId plain = legacyMaterial(u"Unset", OdAveColor{{-1.0, 0.5, 0.5}});
  const OdDbObjectId wall = reference("wall");
  const OdDbObjectId other = reference("wall");
  linkFinish(wall, oak);
  linkFinish(other, brick);
  OdDbSymbolTablePtr layers = OdDbSymbolTable::castOrThrow(m_db->idOfLayerTable().fetchObject().get());
  // Layers carry finishes too, so layer "0" is linked like an entity and must be moved to the new
  // material in the same run.
  const OdDbObjectId layerZero = layers->lookupId(OdString(OD_T("0")));
  linkFinish(layerZero, oak);

  run(u"CONVERTOLDMATERIALS");
  OdDbMaterialPtr converted = materialNamed(u"Wood_Oak");
  ASSERT_FALSE(converted.isNull());
  EXPECT_EQ(converted->diffuse().method, 1);
  // 0.5 becomes 80 here, the rounded value of 127.5.
  EXPECT_EQ(converted->diffuse().color.rawValue(), 0xC2FF8000u);
  EXPECT_EQ(converted->ambient().method, 0);
  EXPECT_EQ(converted->channelFlags(), 127);
  EXPECT_EQ(converted->illuminationModel(), 1);
  EXPECT_DOUBLE_EQ(converted->glossFactor(), 0.5);
  EXPECT_DOUBLE_EQ(converted->opacityPercentage(), 1.0);
  EXPECT_EQ(converted->map(OdDbMaterial::kDiffuse).source, 0);
  // One negative part is enough to make the colour count as not set, though green and blue are
  // valid. The material itself is still made.
  EXPECT_EQ(materialNamed(u"Unset")->diffuse().method, 0);
  EXPECT_TRUE(materialNamed(u"Stone").isNull());
  EXPECT_TRUE(materialNamed(u"Brick_s").isNull());

  // The finishes now name the new material; the untouched one keeps its link.
  OdDbObjectId linked;
  // The link is gone from the extended data; the entity and the layer now refer to the material
  // through their own material property, checked next.
  EXPECT_FALSE(entityFinishMaterialId(wall, linked));
  EXPECT_FALSE(entityFinishMaterialId(layerZero, linked));
  EXPECT_EQ(OdDbEntityPtr::cast(wall.fetchObject().get())->fetchMaterialId(), converted->ownId());
  EXPECT_EQ(OdSmartPtr<OdDbLayerTableRecord>::cast(layerZero.fetchObject().get())->materialId(), converted->ownId());
  EXPECT_TRUE(entityFinishMaterialId(other, linked));
  EXPECT_EQ(linked, brick);
  // The legacy material remembers what it became.
  char handle[32];
  // The legacy record keeps the handle as text in upper-case hex without leading zeros, so the
  // expected text is printed the same way before comparing.
  std::snprintf(handle, sizeof handle, "%llX",
                static_cast<unsigned long long>(OdUInt64(converted->ownId().handleValue())));
  EXPECT_EQ(readLegacyMaterial(oak)->impl()->convertedMaterialHandle, legacytest::wide(handle));
  // A skipped material has no handle recorded, whereas the one with the unset colour has, since it
  // was converted.
  EXPECT_TRUE(readLegacyMaterial(granite)->impl()->convertedMaterialHandle.isEmpty());
  EXPECT_TRUE(readLegacyMaterial(plain)->impl()->convertedMaterialHandle != OdString());

  // A second run makes new materials under the same names.
  const OdDbObjectId first = converted->ownId();
  converted = nullptr;
  run(u"CONVERTOLDMATERIALS");
  converted = materialNamed(u"Wood_Oak");
  ASSERT_FALSE(converted.isNull());
  // The legacy materials are still in the drawing after the first run, so they are converted
  // again, and the name now leads to a different object.
  EXPECT_NE(converted->ownId(), first);
}

TEST_F(LegacyConversion, TheContextMustCarryADrawing) {
  OdStaticRxObject<DrawingContext> empty;
  // The command functions are called directly here, because run() would put the drawing into the
  // context. A context of the right class without a drawing gives eNoDatabase; a null or wrong
  // class gives eNotThatKindOfClass.
  EXPECT_EQ(dbtest::codeOf([&] { convertOldLightsCommand(&empty); }), eNoDatabase);
  EXPECT_EQ(dbtest::codeOf([&] { convertOldMaterialsCommand(nullptr); }), eNotThatKindOfClass);
  OdStaticRxObject<EditorContext> editor;
  editor.database = m_db.get();
  // A light that could be converted is put in the drawing, so the empty result at the end shows
  // that the command refused before doing any work, not that it found nothing to do.
  legacyLight("overhead", "256", "1", "0", "0", OdGePoint3d());
  EXPECT_EQ(dbtest::codeOf([&] { convertOldLightsCommand(&editor); }), eNotThatKindOfClass);
  EXPECT_EQ(dbtest::codeOf([&] { convertOldMaterialsCommand(&editor); }), eNotThatKindOfClass);
  EXPECT_TRUE(lightsInModelSpace().empty());
}

}  // namespace render_legacy_conversion_test
