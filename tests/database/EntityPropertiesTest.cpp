// Entity properties: defaults and their lazy fallbacks, colour indexes, hidden layers, visual style
// indexes, plot styles in colour-dependent mode, name lookups, database defaults with sub-entities,
// drawing traits and the transform defaults.

#include <gtest/gtest.h>

#include <vector>

#include "EntityTestSupport.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "database/nongraphical/OdDbMaterialMapping.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"

namespace database_entity_properties_test {

using entitytest::PlainEntity;

namespace {

// Traits that keep what the entity hands them.
class RecordingTraits : public OdGiSubEntityTraits {
 public:
  // The colour is kept as its raw number, so a test wraps it in OdCmRawColor again before it asks
  // for the index.
  void assignTrueColor(const OdCmRawColor& color) override { this->color = color.rawValue(); }
  void assignLinetype(OdDbIdStub* id) override { linetype = OdDbObjectId(id); }
  void assignLineWeight(int value) override { lineweight = value; }
  void assignPlotStyle(OdUInt32 kind, OdDbIdStub* id) override {
    plotStyleKind = kind;
    plotStyleId = OdDbObjectId(id);
  }
  void assignTransparency(OdUInt32 value) override { transparency = value; }
  void assignThickness(double value) override { thickness = value; }
  // The flag records the call itself, because a null id alone would not tell a call with no
  // material from no call.
  void assignMaterial(OdDbIdStub* id) override { material = OdDbObjectId(id), materialSet = true; }
  void assignMapper(const OdGiMapper* value) override {
    // A null mapper is a valid answer meaning "none". It sets mapperSet but leaves mapperPresent
    // false and the stored copy untouched, so read mapper only after checking mapperPresent.
    mapperSet = true;
    mapperPresent = value != nullptr;
    if (value) mapper = *value;
  }
  void assignShadowMode(OdUInt32 value) override { shadow = value; }
  OdUInt32 contextMode() const override { return mode; }
  // Both request bits, 0x01 and 0x02, are set by default, so a test that does not touch the mode
  // is handed the plot style as well as the material, mapper and shadows.
  OdUInt32 mode = 3;
  OdUInt32 color = 0;
  // The start values here and below differ from what the tests expect to be handed over. A field
  // that still holds its start value, such as 99 in shadow, therefore shows that its call was not
  // made.
  double thickness = -1.0;
  OdDbObjectId material;
  bool materialSet = false;
  bool mapperSet = false;
  bool mapperPresent = false;
  OdGiMapper mapper;
  OdUInt32 shadow = 99;
  OdDbObjectId linetype;
  int lineweight = 0;
  OdUInt32 plotStyleKind = 99;
  OdDbObjectId plotStyleId;
  OdUInt32 transparency = 1;
};

}  // namespace

class EntityPropertiesTest : public EntityFixture {
 protected:
  // A layer added under an ordinary name, then renamed in place (the record's setter refuses "*").
  OdDbObjectId addLayer(const OdString& name, const OdString& storedName) {
    // The layer stays open through the whole helper, so the rename at the end reaches the same
    // record that was added. With "Hidden" and "*Hidden" the record enters the table under the
    // first name and ends up holding the second; with two equal names the rename is skipped.
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(name);
    OdSmartPtr<OdDbSymbolTable> table =
        OdDbSymbolTable::castOrThrow(m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    const OdDbObjectId id = table->addRecord(layer.get());
    if (storedName != name) OdDbSymbolTableRecordImpl::getImpl(layer.get())->storeName(storedName);
    return id;
  }
  // An owner in model space with one sub-entity; both closed.
  void addOwnerWithSubEntity(OdDbObjectId& ownerId, OdDbObjectId& subId) {
    // The ids go out through references because a gtest ASSERT works only in a function that
    // returns void. A failed ASSERT leaves this helper but not the calling test, which then goes
    // on with a null id. Both pointers are released on return, so callers can open either entity
    // afresh.
    OdSmartPtr<entitytest::OwnerEntity> owner = entitytest::OwnerEntity::create();
    ownerId = m_db->addObjectToDatabase(owner, modelSpaceId());
    subId = owner->list().addEntity(PlainEntity::create());
    ASSERT_FALSE(subId.isNull());
  }
};

TEST_F(EntityPropertiesTest, FreshEntityAnswersItsDefaultsAndTheDatabaseFallbacksOnceResident) {
  OdSmartPtr<PlainEntity> loose = PlainEntity::create();
  // 256 is the index that reads as ByLayer, as the colour table in the next test shows.
  EXPECT_EQ(loose->fetchColorIndex(), 256);
  EXPECT_EQ(loose->fetchLineweight(), -1);
  EXPECT_EQ(loose->fetchLinetypeScale(), 1.0);
  EXPECT_EQ(loose->fetchPlotStyleKind(), 0);
  EXPECT_EQ(loose->effectiveVisibility(), 0);
  EXPECT_TRUE(loose->fetchLayerId().isNull());  // no database: nothing to fall back to
  EXPECT_TRUE(loose->fetchLinetypeId().isNull());

  OdSmartPtr<PlainEntity> entity = addEntity();
  // These name lookups have to run before the two field checks below, since it is the reading that
  // fills m_layerId and m_linetypeId.
  EXPECT_EQ(entity->fetchLayerName(), OdString(OD_T("0")));
  EXPECT_EQ(entity->fetchLinetypeName().compareIgnoringCase(OD_T("ByLayer")), 0);
  // The fallbacks are stored back, as they belong to the entity's own database.
  EXPECT_EQ(entity->impl()->m_layerId, m_db->impl()->m_layerZeroId);
  EXPECT_EQ(entity->impl()->m_linetypeId, m_db->impl()->m_byLayerLinetypeId);
}

TEST_F(EntityPropertiesTest, ColourIndexesMapToTheirMethodsAndClearTheColourBook) {
  // The index goes in unsigned and is read back signed. 0, 256 and 257 select a method of their
  // own, while an ordinary index such as 7 is kept as an index; 257 still reads back as 257
  // although its method is kNone.
  struct Case {
    OdUInt16 index;
    OdUInt8 method;
    OdInt16 readBack;
  } cases[] = {{0, OdCmRawColor::kByBlock, 0},
               {256, OdCmRawColor::kByLayer, 256},
               {257, OdCmRawColor::kNone, 257},
               {7, OdCmRawColor::kColorIndex, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // A new entity for each row keeps the colour and the link of one case out of the next.
    OdSmartPtr<PlainEntity> entity = PlainEntity::create();
    // The link is written straight into the field, so that the setter has something to clear; a
    // new entity would pass the null check at the end anyway.
    entity->impl()->m_colorEntryId = m_db->idOfLayerTable();  // stands for a linked entry
    ASSERT_EQ(entity->setColorIndexValue(c.index), eOk);
    EXPECT_EQ(entity->colorObject().colorMethod(), c.method);
    EXPECT_EQ(entity->fetchColorIndex(), c.readBack);
    EXPECT_TRUE(entity->fetchColorEntryId().isNull());
  }
}

TEST_F(EntityPropertiesTest, HiddenLayersAreRefusedBeforeTheWriteCheckUnlessAllowed) {
  const OdDbObjectId hidden = addLayer(OD_T("Hidden"), OD_T("*Hidden"));
  const OdDbObjectId plain = addLayer(OD_T("Plain"), OD_T("Plain"));
  // The temporary pointer is released at the end of this statement, so the entity is closed again
  // before it is opened below.
  const OdDbObjectId id = addEntity()->ownId();
  {
    OdDbEntityPtr forRead = open(id, OdDb::kForRead);
    // The entity is open for read here, yet the answer is the layer error and not an exception.
    // That proves the order of the checks: layer first, write access second.
    EXPECT_EQ(forRead->setLayerById(hidden), eHiddenLayerNotAllowed);
    EXPECT_THROW(forRead->setLayerById(hidden, true, true), OdError);  // allowed: then the write check
  }
  // The read pointer went out of scope with the block above; opening for write comes after that.
  OdDbEntityPtr entity = open(id);
  EXPECT_EQ(entity->setLayerById(hidden, true, true), eOk);
  // A hidden layer in place refuses any change, too.
  EXPECT_EQ(entity->setLayerById(plain), eHiddenLayerNotAllowed);
  // The refused call must leave the old layer in place. The same flags that let the hidden layer
  // in are needed to get the entity off it again.
  EXPECT_EQ(entity->fetchLayerId(), hidden);
  EXPECT_EQ(entity->setLayerById(plain, true, true), eOk);
  EXPECT_EQ(entity->fetchLayerName(), OdString(OD_T("Plain")));
}

TEST_F(EntityPropertiesTest, VisualStyleIndexAboveTwoIsInvalidAndChangesNothing) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  // The test needs just a non-null id that it can recognise, and the setter takes the layer
  // table's id without objecting to its class.
  const OdDbObjectId style = m_db->idOfLayerTable();
  // The valid indexes are 0 to 2, so 3 and -1 test both sides of the range. The loop then checks
  // all three slots, in case a refused call wrote to one of them.
  EXPECT_EQ(entity->setVisualStyleId(style, 3), eInvalidIndex);
  EXPECT_EQ(entity->setVisualStyleId(style, -1), eInvalidIndex);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(entity->fetchVisualStyleId(i).isNull());
  }
  EXPECT_EQ(entity->setVisualStyleId(style, 2), eOk);
  EXPECT_EQ(entity->fetchVisualStyleId(2), style);
}

TEST_F(EntityPropertiesTest, PlotStyleReferenceRefusedInColourDependentModeAndKeptOnlyForKindThree) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  const OdDbObjectId style = m_db->idOfLayerTable();
  // The mode is read from the drawing header when the setter runs, so changing it here is enough
  // to switch the answer for an entity that already exists.
  m_db->impl()->header().PSTYLEMODE = 1;
  EXPECT_EQ(entity->setPlotStyleRef(3, style), ePlotStyleIsInColorDependentMode);
  EXPECT_EQ(entity->fetchPlotStyleKind(), 0);

  m_db->impl()->header().PSTYLEMODE = 0;
  // Kind 3 has to store an id first. Otherwise the null check after the change to kind 1 would
  // pass without showing that the id was dropped.
  ASSERT_EQ(entity->setPlotStyleRef(3, style), eOk);
  EXPECT_EQ(entity->impl()->m_plotStyleId, style);
  // The id is passed again with kind 1 and still not kept: the call succeeds, the kind changes and
  // the stored id becomes null.
  ASSERT_EQ(entity->setPlotStyleRef(1, style), eOk);
  EXPECT_EQ(entity->fetchPlotStyleKind(), 1);
  EXPECT_TRUE(entity->impl()->m_plotStyleId.isNull());
}

TEST_F(EntityPropertiesTest, NameSettersNeedADatabaseAndAKnownName) {
  OdSmartPtr<PlainEntity> loose = PlainEntity::create();
  // The unary plus turns each lambda into a plain function pointer. Without it the three lambdas
  // have three different types and the braced list in the loop could not be deduced.
  for (auto set : {+[](OdDbEntity* e) { e->setLayerByName(OD_T("0")); },
                   +[](OdDbEntity* e) { e->setLinetypeByName(OD_T("Continuous")); },
                   +[](OdDbEntity* e) { e->setMaterialByName(OD_T("Global")); }}) {
    try {
      set(loose.get());
      // Reached only if nothing was thrown. The try block is used in place of EXPECT_THROW because
      // the error code has to be checked too.
      ADD_FAILURE() << "no error without a database";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eNoDatabase);
    }
  }
  // With a database present the two lookups fail with different codes: an unknown layer gives
  // eKeyNotFound, an unknown linetype eInvalidSymbolTableName. A caller that handles both must
  // test for both.
  OdSmartPtr<PlainEntity> entity = addEntity();
  try {
    entity->setLayerByName(OD_T("NoSuchLayer"));
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eKeyNotFound);
  }
  try {
    entity->setLinetypeByName(OD_T("NoSuchLinetype"));
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidSymbolTableName);
  }
}

TEST_F(EntityPropertiesTest, LinetypeByNameReachesSubEntitiesLikeById) {
  OdDbObjectId ownerId, subId;
  addOwnerWithSubEntity(ownerId, subId);
  {
    // The block closes the owner before the sub-entity is opened on its own and read.
    OdDbEntityPtr owner = open(ownerId);
    ASSERT_EQ(owner->setLinetypeByName(OD_T("Continuous"), true), eOk);
  }
  OdDbEntityPtr sub = open(subId, OdDb::kForRead);
  EXPECT_EQ(sub->fetchLinetypeName(), OdString(OD_T("Continuous")));
}

TEST_F(EntityPropertiesTest, DatabaseDefaultsGiveSubEntitiesTheColourButNotTheLayer) {
  const OdDbObjectId layer = addLayer(OD_T("Current"), OD_T("Current"));
  OdDbObjectId ownerId, subId;
  addOwnerWithSubEntity(ownerId, subId);
  // The header changes after both entities exist, so the values found below can come only from
  // applyDatabaseDefaults and not from the way the entities were created.
  m_db->impl()->header().CLAYER = layer;
  OdCmColor red;
  red.setColorIndexValue(1);
  m_db->impl()->header().CECOLOR = red;
  m_db->impl()->header().CELTSCALE = 2.5;
  m_db->impl()->header().CSHADOW = 3;
  {
    OdDbEntityPtr owner = open(ownerId);
    // The owner is made invisible first, so that the 0 expected below shows the defaults resetting
    // the visibility.
    owner->setVisibilityState(1, false);
    // A null database means the entity's own one. For an entity that has none, the same call
    // throws eNoDatabase, as the next test shows.
    owner->applyDatabaseDefaults(nullptr, false);
    EXPECT_EQ(owner->fetchLayerId(), layer);
    EXPECT_EQ(owner->fetchColorIndex(), 1);
    EXPECT_EQ(owner->fetchLinetypeScale(), 2.5);
    EXPECT_EQ(owner->fetchShadowFlags(), 3);
    EXPECT_EQ(owner->effectiveVisibility(), 0);
  }
  OdDbEntityPtr sub = open(subId, OdDb::kForRead);
  EXPECT_EQ(sub->fetchColorIndex(), 1);
  // Of the values checked here only the colour reached the sub-entity. Its linetype scale stays at
  // 1.0 while the owner took 2.5 from CELTSCALE.
  EXPECT_NE(sub->fetchLayerId(), layer);
  EXPECT_EQ(sub->fetchLinetypeScale(), 1.0);
}

TEST_F(EntityPropertiesTest, DatabaseDefaultsNeedOneDatabase) {
  OdSmartPtr<PlainEntity> loose = PlainEntity::create();
  try {
    loose->applyDatabaseDefaults(nullptr);
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNoDatabase);
  }
  OdDbDatabasePtr other = dbtest::newDatabase();
  other->createInitialContents(0);
  OdSmartPtr<PlainEntity> entity = addEntity();
  try {
    // A resident entity refuses the defaults of any database but its own; this one belongs to
    // m_db.
    entity->applyDatabaseDefaults(other.get());
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eWrongDatabase);
  }
  // The entity that failed above is used again: with a database named in the call it takes the
  // defaults even though it has not been added to that database.
  loose->applyDatabaseDefaults(m_db.get());
  EXPECT_EQ(loose->fetchLayerName(), OdString(OD_T("0")));
}

TEST_F(EntityPropertiesTest, TraitsReceiveThePropertiesAndTheAnswerMarksInvisibleEntities) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  entity->setColorIndexValue(5);
  entity->setLineweightValue(211);
  entity->setTransparencyValue(0x020000FFu);
  // The traits live on the stack, so the test can read their fields directly once the entity has
  // filled them.
  OdStaticRxObject<RecordingTraits> traits;
  // 0x01 is the answer for a visible entity. Invisibility adds bit 0x10, so the same entity
  // answers 0x01 | 0x10 = 0x11 further down.
  EXPECT_EQ(entity->setDrawTraitsImpl(&traits), 0x01u);
  EXPECT_EQ(OdCmRawColor(traits.color).colorIndex(), 5);
  EXPECT_EQ(traits.linetype, m_db->impl()->m_byLayerLinetypeId);
  EXPECT_EQ(traits.lineweight, 211);
  EXPECT_EQ(traits.transparency, 0x020000FFu);
  EXPECT_EQ(traits.plotStyleKind, 0u);
  EXPECT_TRUE(traits.plotStyleId.isNull());

  entity->setVisibilityState(1);
  EXPECT_EQ(entity->setDrawTraitsImpl(&traits), 0x11u);
  // Traits of another kind still get the answer.
  OdStaticRxObject<OdGiDrawableTraits> plain;
  EXPECT_EQ(entity->setDrawTraitsImpl(&plain), 0x11u);
}

// The context's mode asks for the material, mapper and shadows (bit 0x02) and the plot style (bit
// 0x01); the thickness is handed on whatever the mode, 0 from a class that has none, so that a
// thickness the traits kept from an entity before is cleared.
TEST_F(EntityPropertiesTest, TraitsTakeMaterialMapperShadowAndPlotStyleByTheContextMode) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  entity->impl()->m_displayFlags |= 0x01;  // the first shadow bit, which the traits keep as 0x02
  OdDbMaterialMappingPtr mapping = OdDbMaterialMapping::createObject();
  mapping->projection = 2;
  mapping->uTiling = 2;
  // The two tilings differ, 2 and 3, so a copy that mixed up u and v would be caught below.
  mapping->vTiling = 3;
  mapping->transform = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1, 2, 3));
  ASSERT_EQ(entity->setMaterialMapping(mapping.get()), eOk);
  // No material was set on the entity, so this is the fallback id, and the traits are expected to
  // receive that same id.
  const OdDbObjectId byLayer = entity->fetchMaterialId();
  ASSERT_FALSE(byLayer.isNull()) << "the ByLayer material of the drawing";
  // Mode 1 has just the plot style bit, mode 2 just the material bit, and 3 has both. The material
  // column also decides about the mapper and the shadows, as the three are asked for by one bit.
  const struct {
    OdUInt32 mode;
    bool material;
    bool plotStyle;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // New traits in each pass bring back the start values, which the rows without a material or
    // plot style rely on.
    OdStaticRxObject<RecordingTraits> traits;
    traits.mode = c.mode;
    // A thickness left by an earlier entity is imitated here; it must come back as 0.0 in all four
    // modes.
    traits.thickness = 7.0;
    EXPECT_EQ(entity->setDrawTraitsImpl(&traits), 0x01u);
    EXPECT_EQ(traits.thickness, 0.0);
    EXPECT_EQ(OdCmRawColor(traits.color).colorIndex(), 256) << "the colour whatever the mode";
    EXPECT_EQ(traits.materialSet, c.material);
    EXPECT_EQ(traits.mapperSet, c.material);
    if (c.material) {
      EXPECT_EQ(traits.material, byLayer);
      ASSERT_TRUE(traits.mapperPresent);
      EXPECT_EQ(traits.mapper.projection, 2);
      EXPECT_EQ(traits.mapper.uTiling, 2);
      EXPECT_EQ(traits.mapper.vTiling, 3);
      EXPECT_TRUE(traits.mapper.transform.isEqualTo(mapping->transform));
      EXPECT_EQ(traits.shadow, 0x02u);
    } else {
      EXPECT_EQ(traits.shadow, 99u);
    }
    EXPECT_EQ(traits.plotStyleKind, c.plotStyle ? 0u : 99u);
  }
  // Without a mapper the traits are told there is none; the other shadow bit becomes 0x01.
  ASSERT_EQ(entity->setMaterialMapping(nullptr), eOk);
  // Both shadow bits are cleared before the second one is set, so the low two bits go from 01 to
  // 10 and the other flags are kept. The cast is needed because the bit operators widen the value
  // to int.
  entity->impl()->m_displayFlags = static_cast<OdUInt8>((entity->impl()->m_displayFlags & ~0x03) | 0x02);
  OdStaticRxObject<RecordingTraits> traits;
  entity->setDrawTraitsImpl(&traits);
  EXPECT_TRUE(traits.mapperSet);
  EXPECT_FALSE(traits.mapperPresent);
  EXPECT_EQ(traits.shadow, 0x01u);
}

// A drawing without its ByLayer material answers none to each entity that asks, without a lookup
// while nothing in the drawing changes; once the material is there again it is found.
TEST_F(EntityPropertiesTest, AMaterialNotFoundIsFoundOnceTheDrawingHoldsItAgain) {
  const OdDbObjectId material = addEntity()->fetchMaterialId();
  ASSERT_FALSE(material.isNull());
  // The lambda returns void so that ASSERT_TRUE can be used in it. The dictionary is closed again
  // when it returns, so the entities can look the material up afterwards.
  const auto rename = [&](const char* from, const char* to) {
    OdDbDictionaryPtr dictionary(m_db->idOfMaterialDictionary(false).fetchObject(OdDb::kForWrite).get());
    ASSERT_TRUE(dictionary->renameEntry(OdString(from), OdString(to)));
  };
  // All three entities are made before the rename, since adding one later would itself change the
  // drawing and blur what the lookups show. Only their ids are kept, so that they are closed.
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(addEntity()->ownId());
  const auto materialOf = [&](const OdDbObjectId& id) {
    return OdDbEntityPtr(id.fetchObject(OdDb::kForRead).get())->fetchMaterialId();
  };
  rename("ByLayer", "Moved");
  // The database keeps the id of its ByLayer material. Unless that is cleared, the id could be
  // answered from there and the missing dictionary entry would go unnoticed.
  m_db->impl()->m_byLayerMaterialId = OdDbObjectId();
  EXPECT_TRUE(materialOf(ids[0]).isNull());
  // The second entity asks right after a failed lookup and with no change in between, so this is
  // the repeated case.
  EXPECT_TRUE(materialOf(ids[1]).isNull());
  rename("Moved", "ByLayer");
  // The third entity has not asked before. Renaming the entry back changed the drawing, so the
  // earlier failure no longer counts.
  EXPECT_EQ(materialOf(ids[2]), material);
}

TEST_F(EntityPropertiesTest, PropertyAdoptionCopiesEverythingButTheMapperState) {
  OdSmartPtr<PlainEntity> source = addEntity();
  source->setColorIndexValue(3);
  source->setLinetypeScaleValue(4.0);
  source->setLineweightValue(50);
  source->setVisibilityState(1);
  // The flag is set by hand, without any mapper, so that the last check can show it was left out
  // of the copied display flags.
  source->impl()->m_displayFlags |= OdDbEntityImpl::kMapperLoaded;
  OdSmartPtr<PlainEntity> target = PlainEntity::create();
  target->adoptPropertiesOf(source.get());
  EXPECT_EQ(target->fetchColorIndex(), 3);
  EXPECT_EQ(target->fetchLinetypeScale(), 4.0);
  EXPECT_EQ(target->fetchLineweight(), 50);
  EXPECT_EQ(target->effectiveVisibility(), 1);
  // The target is in no database and would answer a null linetype by itself, so this id must have
  // come from the source.
  EXPECT_EQ(target->fetchLinetypeId(), m_db->impl()->m_byLayerLinetypeId);
  EXPECT_EQ(target->impl()->m_displayFlags & OdDbEntityImpl::kMapperLoaded, 0);
}

TEST_F(EntityPropertiesTest, SettersNeedWriteAccess) {
  const OdDbObjectId id = addEntity()->ownId();
  OdDbEntityPtr entity = open(id, OdDb::kForRead);
  try {
    // Missing write access is reported by an exception, not by the status code that the setter
    // returns for other refusals.
    entity->setColorIndexValue(1);
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotOpenedForWrite);
  }
}

TEST_F(EntityPropertiesTest, BaseTransformAcceptsOnlyUniformOrthogonalMatrices) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  // Even an accepted matrix gives eNotApplicable here, for the identity as for a uniform scaling
  // by 2. The non-uniform scaling (2, 1, 1) is told apart by its own code.
  EXPECT_EQ(entity->applyTransform(OdGeMatrix3d()), eNotApplicable);
  EXPECT_EQ(entity->applyTransform(OdGeMatrix3d::makeUniformScaling(2.0)), eNotApplicable);
  EXPECT_EQ(entity->applyTransform(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2.0, 1.0, 1.0))),
            eCannotTransformByNonUniformScalingMatrix);
  // The matrix starts as a translation by (1, 2, 3), so that its reset to the identity by the call
  // can be seen.
  OdGeMatrix3d m = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1, 2, 3));
  EXPECT_EQ(entity->compoundObjectTransform(m), eNotApplicable);
  EXPECT_EQ(m, OdGeMatrix3d());
}

TEST_F(EntityPropertiesTest, IdentityHooksMoveOrExchangeTheChainLinks) {
  const OdDbObjectId x = m_db->idOfLayerTable();
  const OdDbObjectId y = m_db->idOfLinetypeTable();
  OdSmartPtr<PlainEntity> first = addEntity();
  OdSmartPtr<PlainEntity> second = PlainEntity::create();
  // Handing over moves the links: the second entity ends up with x and y, and the first is left
  // with none.
  first->impl()->storeEntityLinks(x, y);
  first->identityHandOverHook(second.get());
  EXPECT_TRUE(first->impl()->hasNoEntityLinks());
  EXPECT_EQ(second->impl()->entityLinkPrevious(), x);
  EXPECT_EQ(second->impl()->entityLinkNext(), y);

  // The swap partner is opened for write, so it must be closed here.
  const OdDbObjectId otherId = addEntity()->ownId();
  first->impl()->storeEntityLinks(y, x);
  // The links are stored in the other order this time, y then x. The partner has none of its own,
  // so after the exchange the first entity has none and the partner holds y and x.
  first->identitySwapHook(otherId, false, false);
  EXPECT_TRUE(first->impl()->hasNoEntityLinks());
  OdSmartPtr<PlainEntity> other = open<PlainEntity>(otherId, OdDb::kForRead);
  EXPECT_EQ(other->impl()->entityLinkPrevious(), y);
  EXPECT_EQ(other->impl()->entityLinkNext(), x);

  // A symbol table is no entity and has no chain links to receive, so the hook must throw.
  OdDbObjectPtr table = m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite);
  EXPECT_THROW(first->identityHandOverHook(table.get()), OdError);
}

TEST_F(EntityPropertiesTest, ContentCopyCarriesTheProperties) {
  OdSmartPtr<PlainEntity> source = addEntity();
  source->setColorIndexValue(6);
  source->setLineweightValue(30);
  source->setVisualStyleId(m_db->idOfTextStyleTable(), 0);
  OdSmartPtr<PlainEntity> copy = PlainEntity::create();
  copy->copyContentsFrom(source.get());
  EXPECT_EQ(copy->fetchColorIndex(), 6);
  EXPECT_EQ(copy->fetchLineweight(), 30);
  EXPECT_EQ(copy->fetchVisualStyleId(0), m_db->idOfTextStyleTable());
  // The copy was never added to a database, where it would have found layer "0" by itself; the
  // name is reached through what was copied.
  EXPECT_EQ(copy->fetchLayerName(), OdString(OD_T("0")));
}

TEST_F(EntityPropertiesTest, MissingPlotStyleIdFallsBackToTheDictionaryDefault) {
  const OdDbObjectId dictionaryId = m_db->idOfPlotStyleNameDictionary(true);
  ASSERT_FALSE(dictionaryId.isNull());
  OdSmartPtr<OdDbDictionaryWithDefault> dictionary(dictionaryId.fetchObjectOrThrow(OdDb::kForRead));
  const OdDbObjectId normal = dictionary->defaultId();
  ASSERT_FALSE(normal.isNull());
  OdSmartPtr<PlainEntity> entity = addEntity();
  // The kind is written directly to get a state with kind "by id" but a null id, which is the case
  // the fallback exists for.
  entity->impl()->m_plotStyleKind = OdDbEntityImpl::kPlotStyleById;
  EXPECT_EQ(entity->fetchPlotStyleId(), normal);
  EXPECT_EQ(entity->impl()->m_plotStyleId, normal);  // stored back: it is this database's
  OdSmartPtr<PlainEntity> loose = PlainEntity::create();
  EXPECT_TRUE(loose->fetchPlotStyleId().isNull());
}

}  // namespace database_entity_properties_test
