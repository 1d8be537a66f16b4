// The material object: what a new material writes, its records per version and filer kind, maps
// and procedural textures, names that follow the dictionary, the erase veto and the default
// materials of a new drawing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "database/nongraphical/OdDbDictionary.h"
#include "gi/interfaces/OdGiWoodTexture.h"
#include "gs/vectorizer/OdGiMaterialTraitsTaker.h"
#include "render/OdDbMaterial.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace render_material_object_test {

using dbtest::narrow;

// Checks materials from two sides: single ones sent through recording filers, and those a new
// drawing keeps in its material dictionary. For filing, a source is written and a second material
// reads the record back, and the test states what that version and filer kind should keep. Where a
// record must be odd or broken, the base class part is written first and the groups after the
// marker by hand. The dictionary tests rename, recreate and try to erase the defaults, and compare
// ids to see whether an object was kept or replaced. The last tests pin the channel codes and
// names that the filing depends on.
class MaterialObjectTest : public NewDatabaseFixture {
 protected:
  OdDbMaterialPtr make() { return rendertest::resident<OdDbMaterial>(m_db.get()); }
  OdDbDictionaryPtr materials() {
    return OdDbDictionaryPtr::cast(m_db->idOfMaterialDictionary().fetchObject(OdDb::kForWrite).get());
  }
};

TEST_F(MaterialObjectTest, NewMaterialWritesOnlyWhatDiffersFromTheDefaults) {
  OdDbMaterialPtr source = make();
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  source->writeDxfFields(filer.get());
  // Groups equal to their defaults are left out, so a 2007 record holds just these three. Adding a
  // group, or changing a default, changes this list.
  EXPECT_EQ(rendertest::codesAfterMarker(filer.get(), OD_T("AcDbMaterial")), (std::vector<int>{1, 72, 94}));
  filer->rewind();
  OdDbMaterialPtr target = make();
  target->setGlossFactor(0.9);
  // Set away from 127 so that the check below shows the 94 group being read, while the gloss
  // factor of 0.9 stays because its group is absent.
  target->setChannelFlags(1);
  ASSERT_EQ(target->readDxfFields(filer.get()), eOk);
  EXPECT_EQ(target->glossFactor(), 0.9);  // absent groups leave values as they were
  EXPECT_EQ(target->channelFlags(), 127);
  EXPECT_EQ(target->map(OdDbMaterial::kRefraction).source, 0);
  EXPECT_EQ(target->map(OdDbMaterial::kDiffuse).source, 1);
  // Before version 26 the diffuse source of 1 is a default too.
  auto older = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
  source->writeDxfFields(older.get());
  EXPECT_EQ(rendertest::codesAfterMarker(older.get(), OD_T("AcDbMaterial")), (std::vector<int>{1}));
}

// One source with values differing from the defaults is sent through six kinds of record. The
// table gives the three values that depend on the version or the filer; the rest must survive in
// all six.
TEST_F(MaterialObjectTest, RecordsByVersionAndFilerKind) {
  OdDbMaterialPtr source = make();
  source->setName(OdString("Brick"));
  source->setDescription(OdString("red"));
  OdGiMaterialColor diffuse;
  diffuse.method = 1;
  diffuse.factor = 0.5;
  diffuse.color = OdCmRawColor(0xC2FF0000u);
  source->setDiffuse(diffuse);
  OdGiMaterialMapData map;
  map.fileName = OdString("brick.png");
  map.blendFactor = 0.75;
  // A file record carries one tiling, so 2 by 3 comes back as 2 by 2. Copy and undo records keep
  // both numbers.
  map.mapper.uTiling = 2;
  map.mapper.vTiling = 3;
  map.mapper.transform.entry[0][3] = 5.0;
  source->setMap(OdDbMaterial::kDiffuse, map);
  source->setTranslucence(0.3);
  source->setChannelFlags(3);
  // File records leave advanced values out, so the luminance returns as 0.0 there and as 12.0
  // through copy and undo.
  source->setLuminance(12.0);
  const struct {
    const char* name;
    OdDb::DwgVersion version;
    OdDbFiler::FilerKind kind;
    bool dxf;
    double translucence;
    OdInt32 vTiling;
    double luminance;
  } cases[] = {
      {"DWG 2007 file", OdDb::kDwgVersionR2007, OdDbFiler::kFileFiler, false, 0.3, 2, 0.0},
      {"DWG 2004 file", OdDb::kDwgVersionR2004, OdDbFiler::kFileFiler, false, 0.0, 2, 0.0},
      {"DWG copy", OdDb::kDwgVersionR2013, OdDbFiler::kCopyFiler, false, 0.3, 3, 12.0},
      {"DXF 2013 file", OdDb::kDwgVersionR2013, OdDbFiler::kFileFiler, true, 0.3, 2, 0.0},
      {"DXF 2004 file", OdDb::kDwgVersionR2004, OdDbFiler::kFileFiler, true, 0.0, 2, 0.0},
      {"DXF undo", OdDb::kDwgVersionR2013, OdDbFiler::kUndoFiler, true, 0.3, 3, 12.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMaterialPtr target = make();
    ASSERT_EQ(c.dxf ? rendertest::dxfRoundTrip(source.get(), target.get(), c.version, c.kind)
                    : rendertest::dwgRoundTrip(source.get(), target.get(), c.version, c.kind),
              eOk);
    EXPECT_EQ(narrow(target->name()), "Brick");
    EXPECT_EQ(narrow(target->description()), "red");
    EXPECT_EQ(target->diffuse(), diffuse);
    const OdGiMaterialMapData back = target->map(OdDbMaterial::kDiffuse);
    EXPECT_EQ(narrow(back.fileName), "brick.png");
    EXPECT_EQ(back.blendFactor, 0.75);
    EXPECT_EQ(back.mapper.uTiling, 2);
    EXPECT_EQ(back.mapper.vTiling, c.vTiling);
    EXPECT_EQ(back.mapper.transform.entry[0][3], 5.0);
    EXPECT_EQ(target->translucence(), c.translucence);
    EXPECT_EQ(target->luminance(), c.luminance);
    // The mark has to agree with the data: a target that read no advanced values must not claim to
    // have them.
    EXPECT_EQ(target->hasAdvancedData(), c.luminance != 0.0);
  }
}

// The first part sends a wood texture through file records in both forms. The second gives a DXF
// reader a transform that breaks off early.
TEST_F(MaterialObjectTest, ProceduralTexturesAndShortTransforms) {
  OdDbMaterialPtr source = make();
  OdGiMaterialMapData map;
  map.source = OdGiMaterialMapData::kProcedural;
  OdSmartPtr<OdGiWoodTexture> wood = OdSmartPtr<OdGiWoodTexture>::cast(OdGiWoodTexture::desc()->createInstance().get());
  ASSERT_FALSE(wood.isNull());
  OdGiMaterialColor ring;
  ring.method = 1;
  ring.color = OdCmRawColor(0xC2804020u);
  wood->assignSecondColor(ring);
  wood->assignThirdValue(0.625);
  map.texture = wood;
  source->setMap(OdDbMaterial::kDiffuse, map);
  for (bool dxf : {false, true}) {
    SCOPED_TRACE(dxf ? "DXF" : "DWG");
    OdDbMaterialPtr target = make();
    ASSERT_EQ(dxf ? rendertest::dxfRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013)
                  : rendertest::dwgRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013),
              eOk);
    // The cast gives null if the reader made another kind of texture, so the assertion below
    // checks the kind before the values are compared.
    OdSmartPtr<OdGiWoodTexture> back =
        OdSmartPtr<OdGiWoodTexture>::cast(target->map(OdDbMaterial::kDiffuse).texture.get());
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back->secondColor(), ring);
    EXPECT_EQ(back->thirdValue(), 0.625);
  }

  // Eleven transform entries, then another group: identity, and the group still counts.
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  source->OdDbObject::writeDxfFields(filer.get());
  filer->writeString(100, OdString("AcDbMaterial"));
  // Eleven entries are too few for a 4 by 4 matrix. The reader must fall back to identity and not
  // keep a half-filled one.
  for (int i = 0; i < 11; ++i) filer->writeDouble(43, 2.0);
  // This group is what ends the transform, so the reader has to handle it in its own right and not
  // lose it while looking for the next entry.
  filer->writeDouble(44, 0.25);
  filer->rewind();
  OdDbMaterialPtr cut = make();
  ASSERT_EQ(cut->readDxfFields(filer.get()), eOk);
  EXPECT_TRUE(cut->map(OdDbMaterial::kDiffuse).mapper.transform.isEqualTo(OdGeMatrix3d()));
  EXPECT_EQ(cut->glossFactor(), 0.25);
}

// These errors are thrown, not returned: the lambdas drop the result of the call, so codeOf can
// see just what is thrown.
TEST_F(MaterialObjectTest, BadInputIsRefused) {
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  OdDbMaterialPtr writer = make();
  writer->OdDbObject::writeDxfFields(filer.get());
  filer->writeString(100, OdString("AcDbMaterial"));
  filer->writeInt16(70, 1);
  // Follows a colour method of 1, and the reader refuses this value as a colour. The whole read
  // fails with eInvalidInput.
  filer->writeInt32(90, 0x05000001);
  filer->rewind();
  OdDbMaterialPtr target = make();
  EXPECT_EQ(dbtest::codeOf([&] { target->readDxfFields(filer.get()); }), eInvalidInput);
  // A wood colour group without a wood texture on the diffuse map.
  auto lonely = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  writer->OdDbObject::writeDxfFields(lonely.get());
  lonely->writeString(100, OdString("AcDbMaterial"));
  // Inside the material record this code belongs to a wood colour, while in the advanced xrecord
  // the same number is the reflectance scale.
  lonely->writeDouble(462, 1.0);
  lonely->rewind();
  EXPECT_EQ(dbtest::codeOf([&] { make()->readDxfFields(lonely.get()); }), eNullObjectPointer);
  // Channels run from 0 to 5, so 6 is the first number past the end.
  EXPECT_EQ(dbtest::codeOf([&] { target->map(6); }), eInvalidIndex);
}

// The mark says that a material holds advanced values. The setters for what the advanced xrecord
// carries turn it on, while those for translucence, gloss, self-illumination and maps must leave
// it alone. A new advanced setter needs a row here.
TEST_F(MaterialObjectTest, AdvancedSettersMarkTheMaterial) {
  const struct {
    const char* name;
    std::function<void(OdDbMaterial*)> set;
    bool marks;
  } cases[] = {
      {"colour bleed", [](OdDbMaterial* m) { m->setColorBleedScale(50.0); }, true},
      {"two-sided", [](OdDbMaterial* m) { m->setTwoSided(false); }, true},
      {"final gather", [](OdDbMaterial* m) { m->setFinalGather(1); }, true},
      {"anonymous", [](OdDbMaterial* m) { m->setAnonymous(true); }, true},
      {"translucence", [](OdDbMaterial* m) { m->setTranslucence(0.5); }, false},
      {"gloss", [](OdDbMaterial* m) { m->setGlossFactor(0.1); }, false},
      {"map", [](OdDbMaterial* m) { m->setMap(OdDbMaterial::kBump, OdGiMaterialMapData()); }, false},
      {"indirect bump", [](OdDbMaterial* m) { m->assignIndirectBumpScale(20.0); }, true},
      {"reflectance", [](OdDbMaterial* m) { m->assignReflectanceScale(20.0); }, true},
      {"transmittance", [](OdDbMaterial* m) { m->assignTransmittanceScale(20.0); }, true},
      {"luminance mode", [](OdDbMaterial* m) { m->assignLuminanceMode(1); }, true},
      {"global illumination", [](OdDbMaterial* m) { m->assignGlobalIllumination(1); }, true},
      {"self-illumination", [](OdDbMaterial* m) { m->assignSelfIllumination(0.5); }, false},
      {"bump map", [](OdDbMaterial* m) { m->assignBump(OdGiMaterialMapData()); }, false},
      {"normal map", [](OdDbMaterial* m) { m->assignNormalMap(OdGiMaterialMapData(), 2, 0.5); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new material per row keeps a mark set by one setter from hiding that the next one sets
    // none.
    OdDbMaterialPtr material = make();
    c.set(material.get());
    EXPECT_EQ(material->hasAdvancedData(), c.marks);
  }
}

// What a material hands to material traits, in their slots; the drawing's "ByBlock" and "ByLayer"
// materials say which they are in the attribute flags.
TEST_F(MaterialObjectTest, HandsItsValuesToTheDrawingTraits) {
  OdDbMaterialPtr material = make();
  OdGiMaterialColor diffuse;
  diffuse.method = 1;
  diffuse.color = OdCmRawColor(0xC2102030u);
  // The same map goes to the diffuse and bump channels, so both slots of the traits can be checked
  // against one set of values.
  OdGiMaterialMapData bump;
  bump.fileName = OdString("bump.png");
  bump.blendFactor = 0.25;
  material->assignDiffuse(diffuse, bump);
  material->assignBump(bump);
  material->assignOpacity(0.4, OdGiMaterialMapData());
  material->assignTranslucence(0.3);
  material->assignSelfIllumination(0.2);
  material->assignIlluminationModel(1);
  material->assignChannelFlags(5);
  material->assignTransmittanceScale(60.0);
  material->assignTwoSided(false);
  material->assignFinalGather(2);
  // The normal map keeps its defaults: no record carries it.
  material->assignNormalMap(bump, 3, 0.5);
  // Takes the place of a drawing target and keeps what it is handed, so the values can be read
  // back slot by slot.
  OdGiMaterialTraitsTaker taker;
  // A material that is neither "ByBlock" nor "ByLayer" gives no flag.
  EXPECT_EQ(material->setDrawTraits(&taker), 0u);
  const OdGiMaterialTraitsData& data = taker.data();
  EXPECT_EQ(data.diffuse.color.rawValue(), 0xC2102030u);
  EXPECT_EQ(data.diffuseMap.fileName, OdString("bump.png"));
  EXPECT_EQ(data.bumpMap.blendFactor, 0.25);
  EXPECT_EQ(data.opacity, 0.4);
  // The slots are told apart by index alone, so the compiler would not notice a swap. Translucence
  // goes to factor 0 and self-illumination to 1; the illumination model goes to mode 0 and the
  // channel flags to 1; transmittance is the fourth scale.
  EXPECT_EQ(data.factors[0], 0.3);
  EXPECT_EQ(data.factors[1], 0.2);
  EXPECT_EQ(data.modes[0], 1);
  EXPECT_EQ(data.modes[1], 5);
  EXPECT_EQ(data.scales[3], 60.0);
  EXPECT_FALSE(data.switchA);
  EXPECT_EQ(data.modeF, 2);
  EXPECT_EQ(data.normalMapMethod, 0);
  EXPECT_EQ(data.normalMapStrength, 1.0);
  EXPECT_TRUE(data.normalMap.fileName.isEmpty());

  OdGiMaterialColor color;
  OdGiMaterialMapData map;
  material->fetchDiffuse(color, map);
  EXPECT_EQ(color.color.rawValue(), 0xC2102030u);
  EXPECT_EQ(map.fileName, OdString("bump.png"));

  struct Case {
    OdDbObjectId id;
    OdUInt32 flags;
  };
  // The flag depends on which of the drawing's materials is asked, so these are opened by their
  // ids. "Global" is a default material too but has no flag.
  for (const Case c : {Case{m_db->idOfByBlockMaterial(), 0x8000u}, Case{m_db->idOfByLayerMaterial(), 0x10000u},
                       Case{m_db->idOfGlobalMaterial(), 0u}}) {
    OdGiMaterialTraitsTaker plain;
    EXPECT_EQ(OdDbMaterialPtr::cast(c.id.fetchObject(OdDb::kForRead))->setDrawTraits(&plain), c.flags);
  }
}

// No range is applied: -7 comes back as -7. Setting the mode does not mark the material as
// advanced either.
TEST_F(MaterialObjectTest, ModeValueIsKeptAsGiven) {
  OdDbMaterialPtr material = make();
  EXPECT_EQ(material->mode(), 0);
  for (OdInt32 value : {1, 2, -7}) {
    material->setModeValue(value);
    EXPECT_EQ(material->mode(), value);
  }
  EXPECT_FALSE(material->hasAdvancedData());
}

// The steps build on one another: the three defaults are checked, "Global" is renamed, and the gap
// this leaves is what the later call has to fill.
TEST_F(MaterialObjectTest, NewDrawingHoldsTheDefaultMaterials) {
  OdDbDictionaryPtr dictionary = materials();
  ASSERT_FALSE(dictionary.isNull());
  EXPECT_EQ(dictionary->entryCount(), 3u);
  for (const char* name : {"ByLayer", "ByBlock", "Global"}) {
    SCOPED_TRACE(name);
    OdDbMaterialPtr material = OdDbMaterialPtr::cast(dictionary->openEntry(OdString(name)).get());
    ASSERT_FALSE(material.isNull());
    // This grey is what a new drawing gives its defaults. The material recreated further down gets
    // another colour, which tells the two ways of making them apart.
    EXPECT_EQ(material->diffuse().color.rawValue(), 0xC2808080u);
    EXPECT_EQ(material->ambient().color.rawValue(), 0xC2808080u);
    EXPECT_EQ(material->specular().method, 0);
  }
  EXPECT_EQ(m_db->getCMATERIAL(), dictionary->entryId(OdString("ByLayer")));

  // Renaming follows the dictionary entry.
  const OdDbObjectId globalId = dictionary->entryId(OdString("Global"));
  // Let go before the rename, because setName has to change the entry in this same dictionary.
  dictionary = nullptr;
  OdDbMaterialPtr global = OdDbMaterialPtr::cast(globalId.fetchObject(OdDb::kForWrite).get());
  EXPECT_EQ(global->setName(OdString("World")), eOk);
  EXPECT_EQ(narrow(global->name()), "World");
  global = nullptr;
  // The same id under the new name shows that the entry was renamed, not that a second material
  // was added.
  EXPECT_EQ(materials()->entryId(OdString("World")), globalId);

  // Missing defaults come back with the plain colours; the existing ones keep their ids.
  const OdDbObjectId byLayer = materials()->entryId(OdString("ByLayer"));
  ensureDefaultMaterials(m_db.get());
  // "World" still counts and "Global" is made again, so three entries become four.
  EXPECT_EQ(materials()->entryCount(), 4u);
  EXPECT_EQ(materials()->entryId(OdString("ByLayer")), byLayer);
  OdDbMaterialPtr again = OdDbMaterialPtr::cast(materials()->openEntry(OdString("Global")).get());
  ASSERT_FALSE(again.isNull());
  EXPECT_EQ(again->diffuse().color.rawValue(), 0xC2000000u);
  again = nullptr;
  // With nothing missing a second call adds nothing, so it can be repeated freely.
  ensureDefaultMaterials(m_db.get());
  EXPECT_EQ(materials()->entryCount(), 4u);
}

// Making the defaults anew puts a fresh dictionary under the name; the grey reset keeps a
// material's maps and gloss.
TEST_F(MaterialObjectTest, DefaultMaterialsMadeAnewAreGrey) {
  // The id is taken before the defaults are remade, since afterwards the drawing's name for the
  // dictionary leads to another object.
  const OdDbObjectId before = m_db->idOfMaterialDictionary();
  // An extra entry shows whether the old dictionary was refilled or replaced: "Mine" would survive
  // a refill.
  materials()->putEntry(OdString("Mine"), OdDbMaterial::newInstance().get());
  m_db->createDefaultMaterials();
  const OdDbObjectId after = m_db->idOfMaterialDictionary();
  EXPECT_NE(after, before);
  EXPECT_EQ(materials()->entryCount(), 3u);
  EXPECT_TRUE(materials()->entryId(OdString("Mine")).isNull());
  // The current material has to follow to the new "ByLayer", or it would still name an entry of
  // the replaced dictionary.
  EXPECT_EQ(m_db->getCMATERIAL(), materials()->entryId(OdString("ByLayer")));

  OdDbMaterialPtr material = make();
  OdGiMaterialMapData map;
  map.fileName = OdString("grain.png");
  // Method, factor and colour all differ from the values expected after the reset, so a field the
  // reset misses shows up.
  OdGiMaterialColor red;
  red.method = 1;
  red.factor = 0.5;
  red.color = OdCmRawColor(0xC2FF0000u);
  material->assignDiffuse(red, map);
  material->assignSpecular(red, map, 0.75);
  resetDefaultMaterialColors(material.get());
  OdGiMaterialColor color;
  OdGiMaterialMapData back;
  // Starts at 0.0 so that the 0.75 below must have been filled in by the fetch.
  double gloss = 0.0;
  material->fetchSpecular(color, back, gloss);
  EXPECT_EQ(gloss, 0.75);
  EXPECT_EQ(narrow(back.fileName), "grain.png");
  // The reset covers the ambient, diffuse and specular colours. Ambient was not set to red
  // beforehand, but it has to end up at the same three values.
  for (const OdGiMaterialColor& c : {material->ambient(), material->diffuse(), color}) {
    EXPECT_EQ(c.method, 0);
    EXPECT_EQ(c.factor, 1.0);
    EXPECT_EQ(c.color.rawValue(), 0xC2808080u);
  }
  EXPECT_EQ(narrow(material->map(OdDbMaterial::kDiffuse).fileName), "grain.png");
}

// The hook is asked directly, so the answer is tested without carrying out an erase. The argument
// tells erasing (true) from bringing back (false), and the current material refuses just the
// first. "ByBlock" is not current and agrees.
TEST_F(MaterialObjectTest, TheCurrentMaterialCannotBeErased) {
  const OdDbObjectId byLayer = materials()->entryId(OdString("ByLayer"));
  const OdDbObjectId byBlock = materials()->entryId(OdString("ByBlock"));
  OdDbObjectPtr current = byLayer.fetchObject(OdDb::kForWrite);
  EXPECT_EQ(current->eraseRequestHook(true), eObjectCanTBeErased);
  EXPECT_EQ(current->eraseRequestHook(false), eOk);
  OdDbObjectPtr other = byBlock.fetchObject(OdDb::kForWrite);
  EXPECT_EQ(other->eraseRequestHook(true), eOk);
}

// What a record does to a map's texture: only a procedural record replaces it, and a kind with
// no texture clears it, in DWG and in a memory DXF block alike.
TEST_F(MaterialObjectTest, OnlyProceduralRecordsReplaceTheTexture) {
  // One texture object is held by the targets throughout, so comparing pointers tells a kept
  // texture from an equal one made by the reader.
  OdSmartPtr<OdGiWoodTexture> wood = OdSmartPtr<OdGiWoodTexture>::cast(OdGiWoodTexture::desc()->createInstance().get());
  ASSERT_FALSE(wood.isNull());
  const struct {
    const char* name;
    OdInt32 source;
    bool textureWritten;
    bool dxf;
    bool kept;
  } cases[] = {
      {"DWG file name record", OdGiMaterialMapData::kFile, false, false, true},
      {"DWG scene record", OdGiMaterialMapData::kScene, false, false, true},
      {"DWG procedural record without a texture", OdGiMaterialMapData::kProcedural, false, false, false},
      {"DWG procedural wood record", OdGiMaterialMapData::kProcedural, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMaterialPtr source = make();
    OdGiMaterialMapData written;
    written.source = c.source;
    if (c.textureWritten)
      written.assignTexture(OdGiMaterialTexturePtr::cast(OdGiWoodTexture::desc()->createInstance().get()).get());
    source->setMap(OdDbMaterial::kSpecular, written);
    // The target holds the wood texture before it reads, because the question is what the record
    // does to a texture already there.
    OdDbMaterialPtr target = make();
    OdGiMaterialMapData held;
    held.source = OdGiMaterialMapData::kProcedural;
    held.assignTexture(wood.get());
    target->setMap(OdDbMaterial::kSpecular, held);
    ASSERT_EQ(rendertest::dwgRoundTrip(source.get(), target.get(), OdDb::kDwgVersionR2013, OdDbFiler::kUndoFiler), eOk);
    const OdGiMaterialTexturePtr back = target->map(OdDbMaterial::kSpecular).textureObject();
    // There are three outcomes: a file name or scene record keeps the very same object, a
    // procedural record with a texture puts another object in its place, and a procedural record
    // without one leaves null.
    if (c.kept) {
      EXPECT_EQ(back.get(), wood.get());
    } else if (c.textureWritten) {
      ASSERT_FALSE(back.isNull());
      EXPECT_NE(back.get(), wood.get());
    } else {
      EXPECT_TRUE(back.isNull());
    }
  }

  // A memory DXF block of a kind with no texture takes the named channel's texture away.
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kUndoFiler, OdDb::kDwgVersionR2013);
  OdDbMaterialPtr writer = make();
  writer->OdDbObject::writeDxfFields(filer.get());
  filer->writeString(100, OdString("AcDbMaterial"));
  // Opens a texture block of the kind that memory records use. Code 277 then comes twice with two
  // meanings: first the channel, here bump, then the kind of texture.
  filer->writeBool(292, true);
  filer->writeInt16(277, OdDbMaterial::kBump);
  // A kind that has no texture class. The reader must clear the bump texture and carry on, not
  // stop with an error.
  filer->writeInt16(277, 7);
  filer->writeDouble(44, 0.25);
  filer->rewind();
  OdDbMaterialPtr target = make();
  OdGiMaterialMapData held;
  held.assignTexture(wood.get());
  target->setMap(OdDbMaterial::kBump, held);
  ASSERT_EQ(target->readDxfFields(filer.get()), eOk);
  EXPECT_TRUE(target->map(OdDbMaterial::kBump).textureObject().isNull());
  // The group after the block is still read, so the unknown kind did not swallow it.
  EXPECT_EQ(target->glossFactor(), 0.25);
}

// The codes follow no step, so they are listed one by one in channel order. They are also the
// codes of the source items in the round-trip xrecord, which ties stored data to this order.
// Channels outside 0 to 5 give 0.
TEST(MaterialChannels, SourceCodesFollowTheChannelNumbers) {
  const int codes[] = {72, 77, 171, 175, 179, 273};
  for (int channel = 0; channel < 6; ++channel)
    EXPECT_EQ(materialChannelSourceCode(channel), codes[channel]) << channel;
  EXPECT_EQ(materialChannelSourceCode(-1), 0);
  EXPECT_EQ(materialChannelSourceCode(6), 0);
}

// These are also the names under which container xrecords are stored, and the tile records add
// "TILE" to them, as in "DIFFUSETILE". Changing a name here would leave records in existing
// drawings unfound. Channels outside the range give a null pointer, not an empty name.
TEST(MaterialChannels, NamesFollowTheChannelNumbers) {
  const struct {
    int channel;
    const char* name;
  } cases[] = {{0, "DIFFUSE"}, {1, "SPECULAR"},   {2, "REFLECTION"}, {3, "OPACITY"},
               {4, "BUMP"},    {5, "REFRACTION"}, {-1, nullptr},     {6, nullptr}};
  for (const auto& c : cases) {
    const OdChar* name = materialChannelName(c.channel);
    if (!c.name) {
      EXPECT_EQ(name, nullptr) << c.channel;
    } else {
      // Stops the test before a null pointer would be turned into a string on the next line.
      ASSERT_NE(name, nullptr) << c.channel;
      EXPECT_EQ(narrow(OdString(name)), c.name) << c.channel;
    }
  }
}

}  // namespace render_material_object_test
