// What files keep of a material in xrecords of its extension dictionary, put there by a save and
// taken back after a load:
// the values of older versions, the advanced values, per-channel tiling and procedural textures
// of channel containers; xrecords taken back are gone, others stay.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "gi/interfaces/OdGiGenericTexture.h"
#include "gi/interfaces/OdGiMarbleTexture.h"
#include "gi/interfaces/OdGiWoodTexture.h"
#include "render/OdDbMaterial.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/TestText.h"

namespace render_material_load_round_trip_test {

// Feeds hand-made xrecords to a material's load hook, and runs its save hook, to check which
// values travel in the extension dictionary at which version. The small builders make result
// buffer chains, the fixture stores them under a name and calls the load hook directly, and the
// tests then look at the material and at which records are left. A record that was taken back must
// be gone, and the dictionary goes with its last entry. The save test runs the opposite way: save,
// spoil the values, load, compare. The corpus test looks for leftover records in real DXF
// drawings. An empty list given to this builder yields a null chain.
OdResBufPtr chainOf(std::initializer_list<OdResBufPtr> items) {
  OdResBufPtr head, last;
  for (const OdResBufPtr& item : items) {
    if (head.isNull())
      head = item;
    else
      last->linkNext(item.get());
    // The end moves to the item itself, not to the tail of a chain that the item may already head,
    // so the callers pass single items here and join longer chains through lastInChain.
    last = item;
  }
  return head;
}
OdResBufPtr text(int code, const OdChar* value) { return OdResBuf::newWithString(code, OdString(value)); }
OdResBufPtr i16(int code, OdInt16 value) { return OdResBuf::newWithInt16(code, value); }
OdResBufPtr i32(int code, OdInt32 value) { return OdResBuf::newWithInt32(code, value); }
OdResBufPtr i8(int code, OdInt8 value) { return OdResBuf::newWithInt8(code, value); }
OdResBufPtr real(int code, double value) { return OdResBuf::newWithDouble(code, value); }
// The buffer gets its type from the code first and its value second, unlike the one-call builders
// above.
OdResBufPtr flag(int code, bool value) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(code);
  item->setBoolValue(value);
  return item;
}

// The round-trip items of a material after the 102 item: everything, or cut after the 94 item.
OdResBufPtr roundTripItems(bool whole) {
  // Place counts as well as code: of the two 149 items the first is read as self-illumination
  // (0.5) and the second as reflectivity (0.75). The text ahead of the 102 item stands for foreign
  // data that the reader has to skip.
  OdResBufPtr head = chainOf({text(1, OD_T("other data")), text(102, OD_T("MATERIAL")), real(148, 0.25), real(149, 0.5),
                              real(149, 0.75), i32(93, 1), i32(94, 63)});
  if (!whole) return head;
  // The second half hangs on the last item, because head still points at the first. It gives the
  // mode, then a source per channel: 72 with 2 makes the diffuse map procedural, 277 with 0 picks
  // wood and the items up to 144 fill it. Later 179 with 2 and 277 with 1 make the bump map
  // marble, whose second value is the 148 item.
  OdResBuf::lastInChain(head.get())
      ->linkNext(chainOf({i8(282, 2), i16(72, 2), i16(277, 0), i16(279, 1), real(141, 0.4),
                          i32(96, OdInt32(0xC2804020u)), real(144, 0.625), i16(77, 1), i16(171, 1), i16(175, 0),
                          i16(179, 2), i16(277, 1), real(148, 3.5), i16(273, 0)})
                     .get());
  return head;
}

class MaterialLoadRoundTripTest : public NewDatabaseFixture {
 protected:
  OdDbMaterialPtr make() { return rendertest::resident<OdDbMaterial>(m_db.get()); }
  // Called on new materials too, so the lookup by name has to yield a record even where there was
  // none before.
  void give(OdDbMaterial* material, const OdChar* name, const OdResBufPtr& items) {
    material->namedXrecordInExtensionDictionary(OdString(name))->replaceItems(items.get(), m_db.get());
  }
  bool holds(OdDbMaterial* material, const OdChar* name) {
    const OdDbObjectId id = material->extensionDictionaryId();
    // A material whose last record was taken back has no dictionary left. That counts as not
    // holding the name, and the early return keeps the lookup from going through a null object.
    if (id.isNull()) return false;
    return OdDbDictionaryPtr::cast(id.fetchObject().get())->hasName(OdString(name));
  }
  // Runs the step that follows a load without reading a file. The version passed here decides
  // which records are looked at.
  void load(OdDbMaterial* material, int version) {
    OdDbObjectImpl::getImpl(material)->upgradeAfterLoad(material, 0, version);
  }
};

// At version 24 the items give the material both its plain values and its textures. The same items
// are then tried cut short at version 25, and whole at version 27.
TEST_F(MaterialLoadRoundTripTest, OlderVersionsGiveBackTheirValuesAndTextures) {
  OdDbMaterialPtr material = make();
  give(material.get(), OD_T("ACAD_XREC_ROUNDTRIP"), roundTripItems(true));
  load(material.get(), 24);
  EXPECT_EQ(material->translucence(), 0.25);
  EXPECT_EQ(material->selfIllumination(), 0.5);
  EXPECT_EQ(material->reflectivity(), 0.75);
  EXPECT_EQ(material->illuminationModel(), 1);
  EXPECT_EQ(material->channelFlags(), 63);
  // Comes from the 282 item, the first one after the point where the short chain ends.
  EXPECT_EQ(material->mode(), 2);
  const OdGiMaterialMapData diffuse = material->map(OdDbMaterial::kDiffuse);
  EXPECT_EQ(diffuse.source, OdGiMaterialMapData::kProcedural);
  OdSmartPtr<OdGiWoodTexture> wood = OdSmartPtr<OdGiWoodTexture>::cast(diffuse.texture.get());
  ASSERT_FALSE(wood.isNull());
  EXPECT_EQ(wood->secondColor().method, 1);
  EXPECT_EQ(wood->secondColor().factor, 0.4);
  EXPECT_EQ(wood->secondColor().color.rawValue(), 0xC2804020u);
  EXPECT_EQ(wood->thirdValue(), 0.625);
  EXPECT_EQ(material->map(OdDbMaterial::kOpacity).source, 0);
  OdSmartPtr<OdGiMarbleTexture> marble =
      OdSmartPtr<OdGiMarbleTexture>::cast(material->map(OdDbMaterial::kBump).texture.get());
  ASSERT_FALSE(marble.isNull());
  EXPECT_EQ(marble->secondValue(), 3.5);
  EXPECT_EQ(material->map(OdDbMaterial::kRefraction).source, 0);
  // The round-trip record was the single entry, so taking it back removes the dictionary as well.
  EXPECT_TRUE(material->extensionDictionaryId().isNull());

  {
    SCOPED_TRACE("items stopping after 94 keep what came, and the record stays");
    OdDbMaterialPtr cut = make();
    give(cut.get(), OD_T("ACAD_XREC_ROUNDTRIP"), roundTripItems(false));
    // Being short is no failure for this record: one item is enough for it to be used and removed,
    // even though the cut record beside it stays.
    give(cut.get(), OD_T("ADVMATERIAL"), chainOf({real(460, 40.0)}));
    load(cut.get(), 25);
    EXPECT_EQ(cut->reflectivity(), 0.75);
    EXPECT_EQ(cut->channelFlags(), 63);
    // The 282 item never came, so the mode is still that of a new material.
    EXPECT_EQ(cut->mode(), 0);
    EXPECT_TRUE(holds(cut.get(), OD_T("ACAD_XREC_ROUNDTRIP")));
    EXPECT_EQ(cut->colorBleedScale(), 40.0);
    EXPECT_FALSE(holds(cut.get(), OD_T("ADVMATERIAL")));
  }
  SCOPED_TRACE("newer versions carry the values in the record: the round-trip items are not read");
  OdDbMaterialPtr newer = make();
  give(newer.get(), OD_T("ACAD_XREC_ROUNDTRIP"), roundTripItems(true));
  load(newer.get(), 27);
  EXPECT_EQ(newer->translucence(), 0.0);
  EXPECT_TRUE(holds(newer.get(), OD_T("ACAD_XREC_ROUNDTRIP")));
}

// One load at version 32 handles several kinds of record side by side, so what one gives must not
// disturb another.
TEST_F(MaterialLoadRoundTripTest, AdvancedValuesTilingAndContainers) {
  OdDbMaterialPtr material = make();
  // Distinct numbers make a swap of neighbouring scales show up. Codes have a meaning per record:
  // 273 is final gather here but the refraction source among the round-trip items, and 270 is the
  // luminance mode here but the U tiling in the tile record.
  give(material.get(), OD_T("ADVMATERIAL"),
       chainOf({real(460, 10.0), real(461, 20.0), real(462, 30.0), real(463, 40.0), flag(290, false), i16(270, 2),
                real(464, 5.5), flag(293, true), i16(272, 1), i16(273, 0), text(1, OD_T("passed over"))}));
  give(material.get(), OD_T("DIFFUSETILE"), chainOf({i16(270, 2), i16(271, 3)}));
  // The 300 item marks the record as a container, and 277 with 0 then picks wood. The 142 of 9.0
  // stands ahead of that choice and is passed over, while the 0.5 after it becomes the first
  // value. The 145 item does not belong to wood.
  give(material.get(), OD_T("BUMP"),
       chainOf({text(300, OD_T("Container")), i16(179, 2), real(142, 9.0), i16(277, 0), real(142, 0.5), i16(278, 1),
                i32(95, OdInt32(0xC2010203u)), real(145, 7.0)}));
  give(material.get(), OD_T("SPECULAR"), chainOf({text(300, OD_T("Container")), i32(90, 4)}));
  give(material.get(), OD_T("OPACITY"), chainOf({text(1, OD_T("no container"))}));
  // A new material is unmarked, so the mark found after the load must come from the advanced
  // record.
  ASSERT_FALSE(material->hasAdvancedData());
  load(material.get(), 32);

  EXPECT_TRUE(material->hasAdvancedData());
  EXPECT_EQ(material->colorBleedScale(), 10.0);
  EXPECT_EQ(material->indirectBumpScale(), 20.0);
  EXPECT_EQ(material->reflectanceScale(), 30.0);
  EXPECT_EQ(material->transmittanceScale(), 40.0);
  EXPECT_FALSE(material->isTwoSided());
  EXPECT_EQ(material->luminanceMode(), 2);
  EXPECT_EQ(material->luminance(), 5.5);
  EXPECT_TRUE(material->isAnonymous());
  EXPECT_EQ(material->globalIllumination(), 1);
  EXPECT_EQ(material->finalGather(), 0);

  EXPECT_EQ(material->map(OdDbMaterial::kDiffuse).mapper.uTiling, 2);
  EXPECT_EQ(material->map(OdDbMaterial::kDiffuse).mapper.vTiling, 3);

  // Items before the 277 and of the other kind change nothing.
  const OdGiMaterialMapData bump = material->map(OdDbMaterial::kBump);
  EXPECT_EQ(bump.source, OdGiMaterialMapData::kProcedural);
  OdSmartPtr<OdGiWoodTexture> wood = OdSmartPtr<OdGiWoodTexture>::cast(bump.texture.get());
  ASSERT_FALSE(wood.isNull());
  // An untouched wood texture supplies the expected defaults, so the test need not repeat their
  // numbers.
  OdSmartPtr<OdGiWoodTexture> fresh =
      OdSmartPtr<OdGiWoodTexture>::cast(OdGiWoodTexture::desc()->createInstance().get());
  EXPECT_EQ(wood->firstValue(), 0.5);
  EXPECT_EQ(wood->firstColor().method, 1);
  EXPECT_EQ(wood->firstColor().color.rawValue(), 0xC2010203u);
  EXPECT_EQ(wood->secondColor(), fresh->secondColor());
  EXPECT_EQ(wood->secondValue(), fresh->secondValue());

  for (const OdChar* gone : {OD_T("ADVMATERIAL"), OD_T("DIFFUSETILE"), OD_T("BUMP")})
    EXPECT_FALSE(holds(material.get(), gone)) << dbtest::narrow(OdString(gone));
  // Anything else after the marker is a generic definition (here of groups it skips); a record
  // without a container stays.
  EXPECT_FALSE(holds(material.get(), OD_T("SPECULAR")));
  const OdGiMaterialMapData specular = material->map(OdDbMaterial::kSpecular);
  EXPECT_EQ(specular.source, OdGiMaterialMapData::kProcedural);
  OdGiGenericTexturePtr generic = OdGiGenericTexturePtr::cast(specular.texture.get());
  ASSERT_FALSE(generic.isNull());
  EXPECT_EQ(generic->definition()->type(), OdGiVariant::kUndefined);
  EXPECT_TRUE(holds(material.get(), OD_T("OPACITY")));
}

// Each case saves, checks which xrecords appeared, overwrites the live values as an older record
// would lose them, and loads again. A value may come back just where its xrecord was made.
TEST_F(MaterialLoadRoundTripTest, SavesKeepWhatOlderRecordsLackForTheNextLoad) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  const struct {
    int version;
    bool roundTrip;
    // Version 16 makes none of the records, even with round trips on. Turning round trips off at
    // 24 costs just the older values. At 27 these need no xrecord, since the material's own record
    // carries them.
    bool advanced, tiling, older, container;  // which xrecords the save makes
  } cases[] = {{16, true, false, false, false, false},
               {24, true, true, true, true, true},
               {24, false, true, true, false, true},
               {25, true, true, true, true, true},
               {27, true, true, true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << (c.roundTrip ? " with" : " without") << " round trips");
    host.setSaveRoundTrip(c.roundTrip);
    OdDbMaterialPtr material = make();
    material->setTranslucence(0.25);
    material->setReflectivity(0.75);
    material->setColorBleedScale(50.0);
    OdGiMaterialMapData diffuse = material->map(OdDbMaterial::kDiffuse);
    // Unequal tiling is what calls for a tile record. The bump map keeps equal values and so gets
    // none.
    diffuse.mapper.uTiling = 2;
    diffuse.mapper.vTiling = 3;
    material->setMap(OdDbMaterial::kDiffuse, diffuse);
    OdGiMaterialMapData bump = material->map(OdDbMaterial::kBump);
    bump.source = OdGiMaterialMapData::kProcedural;
    OdSmartPtr<OdGiWoodTexture> wood =
        OdSmartPtr<OdGiWoodTexture>::cast(OdGiWoodTexture::desc()->createInstance().get());
    wood->assignThirdValue(0.625);
    bump.texture = wood;
    material->setMap(OdDbMaterial::kBump, bump);

    OdDbObjectImpl::getImpl(material.get())->downgradeForSave(material.get(), 0, c.version);
    EXPECT_EQ(holds(material.get(), OD_T("ADVMATERIAL")), c.advanced);
    EXPECT_EQ(holds(material.get(), OD_T("DIFFUSETILE")), c.tiling);
    EXPECT_FALSE(holds(material.get(), OD_T("BUMPTILE")));  // equal tiling needs no record
    EXPECT_EQ(holds(material.get(), OD_T("ACAD_XREC_ROUNDTRIP")), c.older);
    EXPECT_EQ(holds(material.get(), OD_T("BUMP")), c.container);

    // What the older record would not carry is lost, then comes back from the xrecords.
    material->setTranslucence(0.0);
    material->setColorBleedScale(100.0);
    // U and V are both 2, which is how a file record gives back a tiling of 2 by 3. The 3 can then
    // come from the tile record alone.
    OdGiMaterialMapData plain;
    plain.mapper.uTiling = plain.mapper.vTiling = 2;
    material->setMap(OdDbMaterial::kDiffuse, plain);
    material->setMap(OdDbMaterial::kBump, OdGiMaterialMapData());
    load(material.get(), c.version);
    // For version 27 this stays 0.0, because the test calls the load step without reading the
    // material record that would hold 0.25.
    EXPECT_EQ(material->translucence(), c.older ? 0.25 : 0.0);
    EXPECT_EQ(material->colorBleedScale(), c.advanced ? 50.0 : 100.0);
    EXPECT_EQ(material->map(OdDbMaterial::kDiffuse).mapper.vTiling, c.tiling ? 3 : 2);
    OdSmartPtr<OdGiWoodTexture> back =
        OdSmartPtr<OdGiWoodTexture>::cast(material->map(OdDbMaterial::kBump).texture.get());
    EXPECT_EQ(!back.isNull(), c.container);
    if (!back.isNull()) {
      EXPECT_EQ(back->thirdValue(), 0.625);
    }
    EXPECT_TRUE(material->extensionDictionaryId().isNull());
  }
  // The host is a local object while the drawing belongs to the fixture and outlives it, so the
  // pointer must be cleared before the test returns. The loop uses no ASSERT, which would return
  // early and skip this line.
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
}

using MaterialLoadCorpus = corpus::DrawingTest;

// Every material of a shared DXF drawing keeps none of the records a load takes back, and a file
// giving advanced values gives them to a material.
TEST_P(MaterialLoadCorpus, NoTakenBackRecordStays) {
  // Drawings that are not DXF, did not load or have no material dictionary end the test without a
  // failure.
  const corpus::Drawing& drawing = GetParam();
  if (!drawing.isDxf()) return;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) return;
  const OdDbObjectId dictionaryId = load.db->idOfMaterialDictionary();
  OdDbDictionaryPtr materials =
      dictionaryId.isNull() ? OdDbDictionaryPtr() : OdDbDictionaryPtr::cast(dictionaryId.fetchObject().get());
  if (materials.isNull()) return;
  int advanced = 0;
  for (OdDbDictionaryIteratorPtr it = materials->makeIterator(); !it->isDone(); it->advance()) {
    OdDbMaterialPtr material = OdDbMaterialPtr::cast(it->entryObjectId().fetchObject().get());
    // An entry that is not a material gives a null cast and is skipped.
    if (material.isNull()) continue;
    // Counted before the dictionary check, because a material whose records were all taken back
    // may have no dictionary left and still holds advanced values.
    if (material->hasAdvancedData()) ++advanced;
    const OdDbObjectId dictionary = material->extensionDictionaryId();
    if (dictionary.isNull()) continue;
    OdDbDictionaryPtr entries = OdDbDictionaryPtr::cast(dictionary.fetchObject().get());
    // Container names and the round-trip record are not in this list, since a load may rightly
    // leave those: one without the container marker, or one cut short, stays in place.
    for (const OdChar* name : {OD_T("ADVMATERIAL"), OD_T("DIFFUSETILE"), OD_T("SPECULARTILE"), OD_T("REFLECTIONTILE"),
                               OD_T("OPACITYTILE"), OD_T("BUMPTILE"), OD_T("REFRACTIONTILE")})
      EXPECT_FALSE(entries->hasName(OdString(name)))
          << dbtest::narrow(material->name()) << " keeps " << dbtest::narrow(OdString(name));
  }
  // The raw file text tells whether the drawing gives advanced values at all. If the name occurs
  // there, at least one material must have been marked by the load.
  if (load.bytes.find("ADVMATERIAL") != std::string::npos) {
    EXPECT_GT(advanced, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, MaterialLoadCorpus, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace render_material_load_round_trip_test
