// Copying objects into another drawing and within one: what is copied, what maps onto the
// destination's own records, owners, and the errors of bad requests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/nongraphical/OdDbSortentsTable.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "tests/xref/XrefFixtures.h"
#include "copying/OdDbObjectCopying.h"
#include "database/blocks/OdEntityContainer.h"
#include "database/object/OdDbObjectImpl.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDbVertex.h"
#include "text/attributes/OdDbAttribute.h"

namespace xref_CopyTest {

using namespace xreftest;

// Builds a source whose model space holds a line on "WALLS" followed by an insert of "DOOR", and a
// target with nothing added. Tests rely on that order: index 0 is the line, index 1 the insert,
// and whatever they add comes after.
class Copying : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_source = m_host.newDatabase(true, 1);
    m_target = m_host.newDatabase(true, 1);
    addLine(m_source.get(), {"WALLS", 0, 0, 10, 0});
    // A block "DOOR" with one line on its own layer, and an insert of it in model space.
    OdDbSymbolTablePtr blocks =
        OdDbSymbolTable::castOrThrow(m_source->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbBlockTableRecordPtr door = OdDbBlockTableRecord::newInstance();
    door->setRecordName(OdString("DOOR"));
    m_doorId = blocks->addRecord(door.get());
    // The layer has to exist before the line below is put on it by name.
    ensureLayer(m_source.get(), "FRAMES");
    OdDbLinePtr leaf = OdDbLine::createObject();
    leaf->assignEndPoint(OdGePoint3d(1, 2, 0));
    door->addEntity(leaf.get());
    // Set after addEntity, when the line already belongs to the drawing whose layer table holds
    // the name.
    leaf->setLayerByName(OdString("FRAMES"));
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::castOrThrow(m_source->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbBlockReferencePtr insert = OdDbBlockReference::newInstance();
    insert->assignBlockRecord(m_doorId);
    space->addEntity(insert.get());
  }
  void TearDown() override {
    // The drawings are let go before the base class tears the module down.
    m_source = nullptr;
    m_target = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  // Lists the ids in the order the block's iterator gives them, which is what lets tests pair the
  // nth source with the nth copy.
  std::vector<OdDbObjectId> modelSpaceEntities(OdDbDatabase* db) {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::castOrThrow(db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      ids.push_back(it->currentId());
    return ids;
  }
  // Looks in the table of the given drawing, so layers of the same name in two drawings yield
  // different ids.
  OdDbObjectId layerIdOf(OdDbDatabase* db, const char* name) {
    OdDbSymbolTablePtr layers =
        OdDbSymbolTable::castOrThrow(db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead).get());
    return layers->lookupId(OdString(name));
  }

  OdStaticRxObject<FolderHost> m_host;
  OdDbDatabasePtr m_source;
  OdDbDatabasePtr m_target;
  OdDbObjectId m_doorId;
};

struct IntoCase {
  const char* name;
  bool targetHasWalls;  // the destination has a layer "WALLS" of its own already
};

class CopyInto : public Copying, public ::testing::WithParamInterface<IntoCase> {};

TEST_P(CopyInto, CopiesEntitiesWithTheRecordsTheyNeed) {
  const IntoCase& c = GetParam();
  // Made before the copy, so that the copied line meets a "WALLS" already there. Without it the id
  // stays null and is not compared later.
  const OdDbObjectId ownWalls = c.targetHasWalls ? ensureLayer(m_target.get(), "WALLS") : OdDbObjectId();
  const std::vector<OdDbObjectId> sources = modelSpaceEntities(m_source.get());
  ASSERT_EQ(sources.size(), 2u);
  OdArray<OdDbObjectId> ids;
  for (const OdDbObjectId& id : sources) ids.push_back(id);
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  duplicateObjectsInto(m_source.get(), ids, m_target->idOfModelSpace(), *map, 1);

  const std::vector<OdDbObjectId> copies = modelSpaceEntities(m_target.get());
  ASSERT_EQ(copies.size(), 2u);
  for (std::size_t n = 0; n < sources.size(); ++n) {
    // The pair is keyed by the source id; lookUpPair fills in the id reached in the destination
    // and flag1, which is set when the copy made a new object.
    OdDbIdMapPair pair(sources[n]);
    ASSERT_TRUE(map->lookUpPair(pair));
    // Copies appear in the target in the order their sources were requested.
    EXPECT_EQ(pair.value, copies[n]);
    EXPECT_TRUE(pair.flag1);
    OdDbObjectPtr copy = copies[n].fetchObjectOrThrow(OdDb::kForRead);
    // The copy must be owned by the target's model space, not still name the source's.
    EXPECT_EQ(copy->recordedOwnerId(), m_target->idOfModelSpace());
    EXPECT_EQ(copy->residentDatabase(), m_target.get());
  }

  // The line's layer: the destination's own when it has one of that name, else a copy.
  OdDbEntityPtr line = OdDbEntityPtr::cast(copies[0].fetchObjectOrThrow(OdDb::kForRead));
  const OdDbObjectId walls = layerIdOf(m_target.get(), "WALLS");
  ASSERT_FALSE(walls.isNull());
  EXPECT_EQ(line->fetchLayerId(), walls);
  if (c.targetHasWalls) {
    EXPECT_EQ(walls, ownWalls);
  }
  // The layer was never in the requested ids; it has a pair because the line refers to it.
  OdDbIdMapPair layerPair(layerIdOf(m_source.get(), "WALLS"));
  ASSERT_TRUE(map->lookUpPair(layerPair));
  EXPECT_EQ(layerPair.value, walls);
  // With "fresh_target" the layer was copied and flag1 is set. With "target_has_layer" the pair
  // reaches the target's own layer and flag1 is clear.
  EXPECT_EQ(layerPair.flag1 != 0, !c.targetHasWalls);

  // The insert brings its block, which brings its line and that line's layer.
  OdDbBlockReferencePtr insert = OdDbBlockReference::tryCast(copies[1].fetchObjectOrThrow(OdDb::kForRead).get());
  ASSERT_FALSE(insert.isNull());
  OdDbBlockTableRecordPtr door = blockNamed(m_target.get(), "DOOR");
  ASSERT_FALSE(door.isNull());
  // The copied insert must point at the target's "DOOR", not back at the source's block.
  EXPECT_EQ(insert->fetchBlockRecordId(), door->ownId());
  EXPECT_EQ(door->recordedOwnerId(), m_target->idOfBlockTable());
  EXPECT_EQ(entityCount(door.get()), 1);
  OdDbObjectIteratorPtr inside = door->makeEntityIterator();
  OdDbEntityPtr leaf = OdDbEntityPtr::cast(inside->openCurrent(OdDb::kForRead));
  // Ownership is checked one level further down: the line inside the block belongs to the copied
  // block and uses the target's "FRAMES".
  EXPECT_EQ(leaf->recordedOwnerId(), door->ownId());
  EXPECT_EQ(leaf->fetchLayerId(), layerIdOf(m_target.get(), "FRAMES"));
  // Layer "0" and the standard records map onto the destination's.
  OdDbIdMapPair zero(layerIdOf(m_source.get(), "0"));
  ASSERT_TRUE(map->lookUpPair(zero));
  EXPECT_EQ(zero.value, layerIdOf(m_target.get(), "0"));
  // Clear because the destination's own layer was reached and nothing was copied.
  EXPECT_FALSE(zero.flag1);
}

INSTANTIATE_TEST_SUITE_P(Targets, CopyInto,
                         ::testing::Values(IntoCase{"fresh_target", false}, IntoCase{"target_has_layer", true}),
                         [](const ::testing::TestParamInfo<IntoCase>& info) { return std::string(info.param.name); });

// Within one drawing only the requested entity is doubled, while the records it refers to are
// shared with the original.
TEST_F(Copying, WithinOneDrawingMakesNewEntitiesOnTheSameLayers) {
  const std::vector<OdDbObjectId> sources = modelSpaceEntities(m_source.get());
  OdArray<OdDbObjectId> ids;
  ids.push_back(sources[0]);
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  duplicateObjects(m_source.get(), ids, m_source->idOfModelSpace(), *map);
  const std::vector<OdDbObjectId> after = modelSpaceEntities(m_source.get());
  // Two entities from the fixture plus one copy; the copy comes last, at index 2.
  ASSERT_EQ(after.size(), 3u);
  OdDbEntityPtr original = OdDbEntityPtr::cast(sources[0].fetchObjectOrThrow(OdDb::kForRead));
  OdDbEntityPtr copy = OdDbEntityPtr::cast(after[2].fetchObjectOrThrow(OdDb::kForRead));
  EXPECT_NE(copy->ownId(), original->ownId());
  // The same layer id, not merely a layer of the same name.
  EXPECT_EQ(copy->fetchLayerId(), original->fetchLayerId());
  EXPECT_EQ(blockNamed(m_source.get(), "DOOR")->ownId(), m_doorId);
}

// A block copied within its drawing brings the entities its entities own: an insert's attributes
// and a polyline's vertices stay with the copies of their owners.
TEST_F(Copying, ABlockCopiedWithinItsDrawingKeepsWhatItsEntitiesOwn) {
  OdDbSymbolTablePtr blocks =
      OdDbSymbolTable::castOrThrow(m_source->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbBlockTableRecordPtr frame = OdDbBlockTableRecord::newInstance();
  // An anonymous block, whose copy must become a second record in the same block table and not map
  // back onto itself.
  frame->setRecordName(OdString("*U"));
  const OdDbObjectId frameId = blocks->addRecord(frame.get());
  // Lets go of the block table, which was opened for writing and which the copy adds a record to.
  blocks = nullptr;
  OdDbBlockReferencePtr insert = OdDbBlockReference::newInstance();
  insert->assignBlockRecord(m_doorId);
  frame->addEntity(insert.get());
  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  attribute->setTag(OdString("SIZE"));
  attribute->setPlainString(OdString("M8"));
  // The attribute is owned by the insert, not by the block, so walking the block's own entities
  // does not reach it.
  insert->addAttribute(attribute.get());
  OdDb2dPolylinePtr polyline = OdDb2dPolyline::createObject();
  frame->addEntity(polyline.get());
  for (double x : {0.0, 4.0}) {
    OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
    vertex->assignPosition(OdGePoint3d(x, 1, 0));
    polyline->appendVertexEntity(vertex.get());
  }
  // All objects are released, owned ones first and the block last, so that the copy can open them
  // itself.
  attribute = nullptr;
  insert = nullptr;
  polyline = nullptr;
  frame = nullptr;

  OdArray<OdDbObjectId> ids;
  ids.push_back(frameId);
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  // The new owner is the block table because the object being copied is a block record, not an
  // entity.
  duplicateObjects(m_source.get(), ids, m_source->idOfBlockTable(), *map);
  OdDbIdMapPair pair(frameId);
  ASSERT_TRUE(map->lookUpPair(pair));
  ASSERT_FALSE(pair.value.isNull());
  // A pair that led back to the source block would make the checks below pass on the originals.
  ASSERT_NE(pair.value, frameId);
  OdDbBlockTableRecordPtr copy = OdDbBlockTableRecord::castOrThrow(pair.value.fetchObjectOrThrow().get());
  std::vector<std::string> seen;
  for (OdDbObjectIteratorPtr it = copy->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr entity = it->openCurrent();
    // Each entity must name the copied block as its owner; an owner id carried over from the
    // source would show here.
    ASSERT_EQ(entity->recordedOwnerId(), copy->ownId());
    // The two kinds of owner keep their parts differently: attributes come from the insert's own
    // iterator, vertices from the entity container behind the polyline.
    if (OdDbBlockReference* reference = dynamic_cast<OdDbBlockReference*>(entity.get())) {
      for (OdDbObjectIteratorPtr a = reference->makeAttributeIterator(); !a->isAtEnd(); a->stepOnce()) {
        OdDbObjectPtr owned = a->openCurrent();
        EXPECT_EQ(owned->recordedOwnerId(), reference->ownId());
        seen.push_back("attribute " + dbtest::narrow(static_cast<OdDbAttribute*>(owned.get())->plainString()));
      }
    } else if (OdDb2dPolyline* copiedPolyline = dynamic_cast<OdDb2dPolyline*>(entity.get())) {
      OdEntityContainer* vertices = OdDbObjectImpl::getImpl(copiedPolyline)->entityContainerPart();
      ASSERT_NE(vertices, nullptr);
      for (OdDbObjectIteratorPtr v = vertices->createEntityIterator(); !v->isAtEnd(); v->stepOnce()) {
        OdDbObjectPtr owned = v->openCurrent();
        EXPECT_EQ(owned->recordedOwnerId(), copiedPolyline->ownId());
        // std::to_string writes six decimals, so x = 4 becomes "vertex 4.000000".
        seen.push_back("vertex " + std::to_string(static_cast<OdDb2dVertex*>(owned.get())->fetchPosition().x));
      }
    }
  }
  // Comparing the full list catches a part that is missing, doubled or out of order, as well as a
  // wrong value.
  EXPECT_EQ(seen, (std::vector<std::string>{"attribute M8", "vertex 0.000000", "vertex 4.000000"}));
}

// The dictionaries an entity's extension dictionary holds, and what they hold, are copied with the
// block within its drawing: the copy's entries name the copies, never the originals.
TEST_F(Copying, DictionariesInsideACopiedEntitysExtensionDictionaryAreCopiedToo) {
  OdDbSymbolTablePtr blocks =
      OdDbSymbolTable::castOrThrow(m_source->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbBlockTableRecordPtr frame = OdDbBlockTableRecord::newInstance();
  frame->setRecordName(OdString("*U"));
  const OdDbObjectId frameId = blocks->addRecord(frame.get());
  blocks = nullptr;
  OdDbLinePtr leaf = OdDbLine::createObject();
  leaf->assignEndPoint(OdGePoint3d(1, 2, 0));
  frame->addEntity(leaf.get());
  // Asked for once the line is in the block. The chain built from here is line, extension
  // dictionary, "NOTES", "FIRST" and the record with the text.
  leaf->ensureExtensionDictionary();
  OdDbDictionaryPtr extension =
      OdDbDictionaryPtr::cast(leaf->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbDictionaryPtr notes = OdDbDictionary::createObject();
  // The nested dictionary goes into its parent before it gets entries of its own. The returned id
  // is kept to show later that the copy has a different one.
  const OdDbObjectId notesId = extension->putEntry(OdString("NOTES"), notes.get());
  OdDbXrecordPtr note = OdDbXrecord::createObject();
  OdResBufPtr text = OdResBuf::newWithString(1, OdString("hinge left"));
  note->replaceItems(text.get());
  const OdDbObjectId noteId = notes->putEntry(OdString("FIRST"), note.get());
  const OdDbObjectId leafId = leaf->ownId();
  // Released from the innermost object outwards, so nothing is still open when the block is
  // copied.
  note = nullptr;
  notes = nullptr;
  extension = nullptr;
  leaf = nullptr;
  frame = nullptr;

  OdArray<OdDbObjectId> ids;
  ids.push_back(frameId);
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  duplicateObjects(m_source.get(), ids, m_source->idOfBlockTable(), *map);
  OdDbIdMapPair pair(frameId);
  ASSERT_TRUE(map->lookUpPair(pair));
  ASSERT_FALSE(pair.value.isNull());
  ASSERT_NE(pair.value, frameId);
  OdDbBlockTableRecordPtr copy = OdDbBlockTableRecord::castOrThrow(pair.value.fetchObjectOrThrow().get());
  // The block holds a single entity, so the iterator's first position is the copied line.
  OdDbEntityPtr copiedLeaf = OdDbEntityPtr::cast(copy->makeEntityIterator()->openCurrent().get());
  ASSERT_FALSE(copiedLeaf.isNull());
  ASSERT_NE(copiedLeaf->ownId(), leafId);
  OdDbDictionaryPtr copiedExtension =
      OdDbDictionaryPtr::cast(copiedLeaf->extensionDictionaryId().fetchObjectOrThrow().get());
  ASSERT_FALSE(copiedExtension.isNull());
  const OdDbObjectId copiedNotesId = copiedExtension->entryId(OdString("NOTES"));
  ASSERT_FALSE(copiedNotesId.isNull());
  EXPECT_NE(copiedNotesId, notesId) << "the copy shares the original's dictionary";
  OdDbDictionaryPtr copiedNotes = OdDbDictionaryPtr::cast(copiedNotesId.fetchObjectOrThrow().get());
  // At each level both the id and the owner are checked: a new object must hang under the copied
  // parent, not under the original one.
  EXPECT_EQ(copiedNotes->recordedOwnerId(), copiedExtension->ownId());
  const OdDbObjectId copiedNoteId = copiedNotes->entryId(OdString("FIRST"));
  ASSERT_FALSE(copiedNoteId.isNull());
  EXPECT_NE(copiedNoteId, noteId);
  OdDbXrecordPtr copiedNote = OdDbXrecordPtr::cast(copiedNoteId.fetchObjectOrThrow().get());
  EXPECT_EQ(copiedNote->recordedOwnerId(), copiedNotesId);
  OdResBufPtr items;
  // Fills items with the record's chain, whose first and only value is the text put in above.
  copiedNote->itemChain(items);
  ASSERT_FALSE(items.isNull());
  EXPECT_EQ(dbtest::narrow(items->stringValue()), "hinge left");
  // The originals stay where they were.
  EXPECT_EQ(OdDbDictionaryPtr::cast(notesId.fetchObjectOrThrow().get())->entryId(OdString("FIRST")), noteId);
}

TEST_F(Copying, RefusesBadRequestsWithTheirCodes) {
  OdArray<OdDbObjectId> ids;
  ids.push_back(modelSpaceEntities(m_source.get())[0]);
  // Runs a call and returns its error code as a number, or -1 when nothing was thrown, so a
  // request accepted by mistake fails the comparison.
  auto code = [](auto&& call) {
    try {
      call();
    } catch (const OdError& e) {
      return static_cast<int>(e.code());
    }
    return -1;
  };
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  // A null destination is refused by both copying functions with the same code.
  EXPECT_EQ(code([&] { duplicateObjectsInto(m_source.get(), ids, OdDbObjectId(), *map, 1); }), eOwnerNotSet);
  EXPECT_EQ(code([&] { duplicateObjectsInto(m_source.get(), ids, m_target->idOfModelSpace(), *map, 3); }),
            eInvalidInput);
  OdDbIdMappingPtr other = OdDbIdMapping::newInstance();
  // duplicateObjects works within one drawing, so an owner from the target is refused even though
  // the id itself is good.
  EXPECT_EQ(code([&] { duplicateObjects(m_source.get(), ids, m_target->idOfModelSpace(), *other); }), eWrongDatabase);
  EXPECT_EQ(code([&] { duplicateObjects(m_source.get(), ids, OdDbObjectId(), *other); }), eOwnerNotSet);
  // None of the refused requests may leave anything behind in the target.
  EXPECT_EQ(modelSpaceEntities(m_target.get()).size(), 0u);
}

// With the added line the source order is 0 for the first line, 1 for the insert and 2 for the new
// line.
TEST_F(Copying, CarriesTheDrawOrderWhereItDepartsFromTheStoredOrder) {
  addLine(m_source.get(), {"WALLS", 0, 5, 10, 5});
  const std::vector<OdDbObjectId> sources = modelSpaceEntities(m_source.get());
  ASSERT_EQ(sources.size(), 3u);
  struct Case {
    const char* name;
    std::vector<int> reorder;  // entities given these draw positions among themselves, in order
    std::vector<int> expected;  // the source order the copies end up in; empty: no table made
  } cases[] = {
      {"stored_order", {0, 1}, {}},
      {"last_drawn_first", {2, 0}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass gets a new target, but the source keeps its draw order from one pass to the next.
    // The case that leaves the stored order alone therefore has to come first.
    m_target = m_host.newDatabase(true, 1);
    {
      // The scope releases model space, opened here for writing, before the copy reads it.
      OdDbBlockTableRecordPtr space =
          OdDbBlockTableRecord::castOrThrow(m_source->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
      OdArray<OdDbObjectId> slots;
      for (int i : c.reorder) slots.push_back(sources[static_cast<std::size_t>(i)]);
      // The listed entities share out the positions they already hold. For {2, 0} those are the
      // first and the last: entity 2 takes the first, entity 0 the last and entity 1 stays between
      // them, giving 2, 1, 0. The true argument makes the table if the source has none.
      space->sortentsTable(true)->reassignDrawSlots(slots);
    }
    OdArray<OdDbObjectId> ids;
    for (const OdDbObjectId& id : sources) ids.push_back(id);
    OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
    duplicateObjectsInto(m_source.get(), ids, m_target->idOfModelSpace(), *map, 1);
    // Has to follow the copy, because it finds the copied entities through the pairs the copy put
    // in the map.
    copyDrawOrder(*map, m_source->idOfModelSpace(), m_target->idOfModelSpace());

    OdDbBlockTableRecordPtr target =
        OdDbBlockTableRecord::castOrThrow(m_target->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    // Passing false asks for the table without making one, so null shows that copyDrawOrder added
    // none.
    OdDbSortentsTablePtr order = target->sortentsTable(false);
    if (c.expected.empty()) {
      // The source does have a table at this point, but its order equals the stored order, so the
      // target needs none.
      EXPECT_TRUE(order.isNull());
      continue;
    }
    ASSERT_FALSE(order.isNull());
    OdArray<OdDbObjectId> drawn;
    order->collectDrawOrder(drawn);
    std::vector<OdDbObjectId> want, got;
    for (int i : c.expected) {
      // The expected order is given as source positions, and the map turns each into the id of its
      // copy.
      OdDbIdMapPair pair(sources[static_cast<std::size_t>(i)]);
      ASSERT_TRUE(map->lookUpPair(pair));
      want.push_back(pair.value);
    }
    for (OdUInt32 i = 0; i < drawn.length(); ++i) got.push_back(drawn[i]);
    EXPECT_EQ(got, want);
  }
}

// Copies of annotation scales join the destination's scale list without doubling its scales.
struct IncomingScale {
  const char* name;
  // An incoming "1:2" with units 1 and 3 is not equal to the destination's "1:2" with units 1 and
  // 2, so it has to take another name.
  double paper;
  double drawing;
  const char* expected;  // the name the copy ends up under
  bool ontoExisting;  // maps onto the destination's scale of that name
};

struct ScaleMergeCase {
  const char* label;
  bool reference;  // the map loads an external reference
  OdUInt32 mode;
  std::vector<IncomingScale> scales;
};

// Adds helpers that look at a drawing's scale list, using the two drawings prepared by the base
// fixture.
class ScaleMerge : public Copying, public ::testing::WithParamInterface<ScaleMergeCase> {
 protected:
  // Asks with true, so the list exists by the time the tests pass false for the same id.
  static OdDbDictionaryPtr list(OdDbDatabase* db, OdDb::OpenMode mode = OdDb::kForRead) {
    return OdDbDictionaryPtr::cast(db->idOfScaleListDictionary(true).fetchObjectOrThrow(mode));
  }
  // Goes by the name stored in the scale, not by the dictionary key, since the tests file their
  // scales under "*A". Entries that are not scales are skipped.
  static std::vector<OdDbObjectId> scalesNamed(OdDbDatabase* db, const char* name) {
    std::vector<OdDbObjectId> ids;
    OdDbDictionaryPtr scales = list(db);
    for (OdDbDictionaryIteratorPtr it = scales->makeIterator(); !it->isDone(); it->advance()) {
      OdDbScalePtr scale = OdDbScalePtr::cast(it->openEntryObject());
      if (!scale.isNull() && scale->scaleName() == OdString(name)) ids.push_back(it->entryObjectId());
    }
    return ids;
  }
  // Counts all entries, whatever their kind, so an object added under an unexpected key is noticed
  // too.
  static int entries(OdDbDatabase* db) {
    int n = 0;
    for (OdDbDictionaryIteratorPtr it = list(db)->makeIterator(); !it->isDone(); it->advance()) ++n;
    return n;
  }
};

// Copies the listed scales in one request, then checks for each the name it ended under, the
// object its pair reaches and the growth of the list.
TEST_P(ScaleMerge, MapsEqualScalesAndRenamesTheOthers) {
  const ScaleMergeCase& c = GetParam();
  const int before = entries(m_target.get());
  // The cases are built around the "1:2" in the target's default list, so there must be exactly
  // one to begin with.
  const std::vector<OdDbObjectId> targetHalf = scalesNamed(m_target.get(), "1:2");
  ASSERT_EQ(targetHalf.size(), 1u);
  list(m_source.get());  // the source's default list
  OdArray<OdDbObjectId> ids;
  {
    // The scope closes the source list, open for writing, before the copy starts.
    OdDbDictionaryPtr scales = list(m_source.get(), OdDb::kForWrite);
    for (const IncomingScale& in : c.scales) {
      OdDbScalePtr scale = OdDbScale::newInstance();
      scale->setScaleName(OdString(in.name));
      scale->setPaperUnits(in.paper);
      scale->setDrawingUnits(in.drawing);
      // Marks the copy apart from an equal scale of the destination.
      scale->setIsUnitScale(true);
      // Several scales of one case may carry the same name, so they are told apart by the ids
      // returned here.
      ids.push_back(scales->putEntry(OdString("*A"), scale.get()));
    }
  }
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  // Giving the map an extra id is what makes it count as loading a reference, which changes the
  // suffix of renamed scales. The id of the target's model space serves for that here.
  if (c.reference) {
    OdDbIdMappingImpl* impl = dynamic_cast<OdDbIdMappingImpl*>(map.get());
    ASSERT_NE(impl, nullptr);
    impl->setExtraId(m_target->idOfModelSpace());
  }
  duplicateObjectsInto(m_source.get(), ids, m_target->idOfScaleListDictionary(false), *map, c.mode);

  int added = 0;
  for (std::size_t n = 0; n < c.scales.size(); ++n) {
    const IncomingScale& in = c.scales[n];
    SCOPED_TRACE(in.expected);
    OdDbIdMapPair pair(ids[static_cast<unsigned>(n)]);
    ASSERT_TRUE(map->lookUpPair(pair));
    const std::vector<OdDbObjectId> found = scalesNamed(m_target.get(), in.expected);
    // Exactly one scale may carry the expected name; two would mean the list was doubled.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(pair.value, found[0]);
    OdDbScalePtr result = OdDbScalePtr::cast(pair.value.fetchObjectOrThrow(OdDb::kForRead));
    EXPECT_EQ(result->recordedOwnerId(), m_target->idOfScaleListDictionary(false));
    if (in.ontoExisting) {
      // The destination's id survives in both modes. Mode 1 leaves the existing scale as it was,
      // while mode 2 puts the incoming one under the same id.
      EXPECT_EQ(pair.value, targetHalf[0]);
      // Duplicate-record mode 2 puts the copy in the place of the scale it equals.
      EXPECT_EQ(result->isUnitScale(), c.mode == 2);
    } else {
      ++added;
      EXPECT_TRUE(result->isUnitScale());
      // The new scale must also be found by the lookup by name, not only by walking the list.
      EXPECT_FALSE(odDbAnnotationScaleNamed(m_target.get(), OdString(in.expected)).isNull());
    }
  }
  // Only scales that did not map onto an existing one make the list longer: "plain_names_count_on"
  // adds three, "equal_scale_replaces_the_own" none.
  EXPECT_EQ(entries(m_target.get()), before + added);
}

// With "1:2" taken, plain copies become "1:2_1" and "1:2_2", while copies for a reference become
// "1:2_XREF" and then "1:2_XREF(2)". A decorated name that is free keeps its number, as with
// "1:2_XREF(3)". A number of twenty digits, too long for a 64-bit integer, comes out as
// 1000000000.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleMerge,
    ::testing::Values(
        ScaleMergeCase{"equal_scale_maps_onto_the_own", false, 1, {{"1:2", 1, 2, "1:2", true}}},
        ScaleMergeCase{"equal_scale_replaces_the_own", false, 2, {{"1:2", 1, 2, "1:2", true}}},
        ScaleMergeCase{"plain_names_count_on",
                       false,
                       1,
                       {{"1:2", 1, 3, "1:2_1", false}, {"1:2", 1, 5, "1:2_2", false}, {"MINE", 1, 7, "MINE", false}}},
        ScaleMergeCase{"reference_names_count_on",
                       true,
                       1,
                       {{"1:2", 1, 3, "1:2_XREF", false}, {"1:2", 1, 5, "1:2_XREF(2)", false}}},
        ScaleMergeCase{"decorated_name_starts_at_its_number", true, 1, {{"1:2_XREF(3)", 1, 3, "1:2_XREF(3)", false}}},
        ScaleMergeCase{"huge_number_stays_bounded",
                       true,
                       1,
                       {{"1:2_XREF(99999999999999999999)", 1, 3, "1:2_XREF(1000000000)", false}}}),
    [](const ::testing::TestParamInfo<ScaleMergeCase>& info) { return std::string(info.param.label); });

TEST_F(ScaleMerge, ReplacingCandidateFoundUnderADecoratedName) {
  // The destination holds 1:2 (1, 2) and 1:2_XREF (1, 3); an incoming 1:2 (1, 3) of a reference
  // equals the second and, in mode 2, takes its place.
  OdDbObjectId decorated;
  {
    OdDbScalePtr scale = OdDbScale::newInstance();
    scale->setScaleName(OdString("1:2_XREF"));
    scale->setPaperUnits(1);
    scale->setDrawingUnits(3);
    // This id must outlive the replacement, as other objects may refer to the scale by it.
    decorated = list(m_target.get(), OdDb::kForWrite)->putEntry(OdString("*A"), scale.get());
  }
  OdArray<OdDbObjectId> ids;
  {
    OdDbScalePtr scale = OdDbScale::newInstance();
    scale->setScaleName(OdString("1:2"));
    scale->setPaperUnits(1);
    scale->setDrawingUnits(3);
    // The scale in the target is not given this mark, so finding it there later proves that the
    // incoming scale took the place.
    scale->setIsUnitScale(true);
    ids.push_back(list(m_source.get(), OdDb::kForWrite)->putEntry(OdString("*A"), scale.get()));
  }
  // Counted after the decorated scale was added, so a replacement must leave the number unchanged.
  const int before = entries(m_target.get());
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  // The reference form of the cast throws if the map is of another class, so no null check is
  // needed.
  dynamic_cast<OdDbIdMappingImpl&>(*map).setExtraId(m_target->idOfModelSpace());
  duplicateObjectsInto(m_source.get(), ids, m_target->idOfScaleListDictionary(false), *map, 2);
  OdDbIdMapPair pair(ids[0]);
  ASSERT_TRUE(map->lookUpPair(pair));
  EXPECT_EQ(pair.value, decorated);
  OdDbScalePtr result = OdDbScalePtr::cast(decorated.fetchObjectOrThrow(OdDb::kForRead));
  EXPECT_TRUE(result->isUnitScale());
  // The replacing scale came in as "1:2" but takes over the name of the one it replaced; keeping
  // its own would clash with the target's other "1:2".
  EXPECT_EQ(dbtest::narrow(result->scaleName()), "1:2_XREF");
  EXPECT_EQ(entries(m_target.get()), before);
}

// One foreign object in the target's list is enough to have the whole request refused, even though
// the incoming scale itself is in order.
TEST_F(ScaleMerge, RefusesAListHoldingAnotherKindOfObject) {
  {
    OdDbXrecordPtr stray = OdDbXrecord::newInstance();
    list(m_target.get(), OdDb::kForWrite)->putEntry(OdString("STRAY"), stray.get());
  }
  OdArray<OdDbObjectId> ids;
  {
    OdDbScalePtr scale = OdDbScale::newInstance();
    scale->setScaleName(OdString("1:3"));
    scale->setPaperUnits(1);
    scale->setDrawingUnits(3);
    ids.push_back(list(m_source.get(), OdDb::kForWrite)->putEntry(OdString("*A"), scale.get()));
  }
  const int before = entries(m_target.get());
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  // Stays -1 if nothing is thrown, which makes the comparison below fail.
  int code = -1;
  try {
    duplicateObjectsInto(m_source.get(), ids, m_target->idOfScaleListDictionary(false), *map, 1);
  } catch (const OdError& e) {
    code = static_cast<int>(e.code());
  }
  EXPECT_EQ(code, eNotThatKindOfClass);
  // The count was taken with the stray record already in the list, so equality means that nothing
  // was added or removed.
  EXPECT_EQ(entries(m_target.get()), before);
  EXPECT_TRUE(scalesNamed(m_target.get(), "1:3").empty());
}

}  // namespace xref_CopyTest

namespace xref_CopyTest {

// A layer copied into another drawing under each naming rule of the map.
struct RecordNamingCase {
  // The cases vary the map's context, the mode and the names already taken. Together cloned and
  // replaces tell three outcomes apart: a new record, the destination's record kept, or its id
  // taken over by the copy.
  const char* label;
  int context;  // the map's clone context
  OdUInt32 mode;  // duplicate-record mode
  bool bindBlock;  // the map names the host block "XREF" (binding a reference)
  const char* source;  // the layer's name in the source
  const char* taken;  // a layer the destination holds already ("" for none)
  const char* expected;  // the name the copy's pair reaches
  bool cloned;  // the pair reaches a new record, not the one the destination had
  bool replaces = false;  // the copy took the place and id of the destination's record
};

class RecordNaming : public Copying, public ::testing::WithParamInterface<RecordNamingCase> {};

TEST_P(RecordNaming, CopiedLayersTakeTheNameTheirMapAsksFor) {
  const RecordNamingCase& c = GetParam();
  const OdDbObjectId sourceLayer = ensureLayer(m_source.get(), c.source);
  {
    OdDbLayerTableRecordPtr layer =
        OdDbLayerTableRecord::tryCast(sourceLayer.fetchObjectOrThrow(OdDb::kForWrite).get());
    // Set before the copy so that it travels along; layers made in the target are not given it.
    layer->setLineWeight(50);
  }
  // Stays null when the target holds no such layer, and then no pair can equal it.
  OdDbObjectId taken;
  if (*c.taken) taken = ensureLayer(m_target.get(), c.taken);
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  OdDbIdMappingImpl* impl = dynamic_cast<OdDbIdMappingImpl*>(map.get());
  ASSERT_NE(impl, nullptr);
  impl->setCloneContext(c.context);
  if (c.bindBlock) {
    OdDbSymbolTablePtr blocks =
        OdDbSymbolTable::castOrThrow(m_target->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString("XREF"));
    // The map learns the host block by its id, and the block's name becomes the prefix of bound
    // layers: "WALLS" turns into "XREF$0$WALLS".
    impl->setExtraId(blocks->addRecord(block.get()));
  }
  OdArray<OdDbObjectId> ids;
  ids.push_back(sourceLayer);
  // Layers are copied straight into the layer table, so the table is the new owner.
  duplicateObjectsInto(m_source.get(), ids, m_target->idOfLayerTable(), *map, c.mode);

  OdDbIdMapPair pair(sourceLayer);
  ASSERT_TRUE(map->lookUpPair(pair));
  EXPECT_EQ(pair.value, layerIdOf(m_target.get(), c.expected));
  // flag1 is set for a new record and also for a copy that took over an existing id; it is clear
  // only when the destination's record was kept.
  EXPECT_EQ(pair.flag1 != 0, c.cloned || c.replaces);
  // Keeping and replacing both reach the id of the layer that was there, and a clone never does,
  // even when it only moves on to the next free number.
  EXPECT_EQ(pair.value == taken, !c.cloned);
  OdDbSymbolTableRecordPtr record =
      OdDbSymbolTableRecord::castOrThrow(pair.value.fetchObjectOrThrow(OdDb::kForRead).get());
  // The source layer's lineweight marks which record holds the id now.
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::tryCast(record.get());
  ASSERT_FALSE(layer.isNull());
  EXPECT_EQ(layer->lineWeight() == 50, c.cloned || c.replaces);
  EXPECT_EQ(dbtest::narrow(record->recordName()), c.expected);
  EXPECT_EQ(record->recordedOwnerId(), m_target->idOfLayerTable());
  // The copied layer belongs to the destination outright and does not depend on an external
  // reference.
  EXPECT_FALSE(record->isDependent());
  if (*c.taken) {
    // Whatever the rule, the name that was taken must still be in the table afterwards.
    EXPECT_TRUE(hasLayer(m_target.get(), c.taken));
  }
}

// Binding and mangling count up until a name is free: with "$0$WALLS" taken, the copy becomes
// "$1$WALLS". Unmangling strips the prefix, so "$3$WALLS" becomes "WALLS" and maps onto a "WALLS"
// already there. For equal names mode 1 keeps the destination's record and mode 2 replaces it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordNaming,
    ::testing::Values(RecordNamingCase{"bind", 3, 1, true, "WALLS", "", "XREF$0$WALLS", true},
                      RecordNamingCase{"bind_next_free", 3, 1, true, "WALLS", "XREF$0$WALLS", "XREF$1$WALLS", true},
                      RecordNamingCase{"mangle", 0, 4, false, "WALLS", "", "$0$WALLS", true},
                      RecordNamingCase{"mangle_next_free", 0, 4, false, "WALLS", "$0$WALLS", "$1$WALLS", true},
                      RecordNamingCase{"unmangle", 0, 5, false, "$3$WALLS", "", "WALLS", true},
                      RecordNamingCase{"unmangle_onto_own", 0, 5, false, "$3$WALLS", "WALLS", "WALLS", false},
                      RecordNamingCase{"keep_own", 0, 1, false, "WALLS", "WALLS", "WALLS", false},
                      RecordNamingCase{"replace_own", 0, 2, false, "WALLS", "WALLS", "WALLS", false, true},
                      RecordNamingCase{"plain", 0, 1, false, "WALLS", "", "WALLS", true}),
    [](const ::testing::TestParamInfo<RecordNamingCase>& info) { return std::string(info.param.label); });

}  // namespace xref_CopyTest

namespace xref_CopyTest {

// An insert of a reference block copied into another drawing: what its block becomes there.
struct ReferenceBlockCase {
  const char* label;
  bool overlay;  // the source block is an overlay
  bool forReference;  // the map serves a reference block (it names one)
  bool targetHasIt;  // the destination has an external reference block of the same name
  const char* reached;  // "same": the destination's own, "copy": a new copy, "placeholder": its "*U"
};

// Uses the fixture's drawings, to which each case adds reference blocks.
class ReferenceBlockCopy : public Copying, public ::testing::WithParamInterface<ReferenceBlockCase> {};

TEST_P(ReferenceBlockCopy, MapsOntoWhatTheDestinationHas) {
  using Impl = OdDbBlockTableRecordImpl;
  const ReferenceBlockCase& c = GetParam();
  // Besides the block this leaves an insert of it at the end of model space, which is what the
  // test copies.
  const OdDbObjectId sourceBlock = addXref(m_source.get(), {"WALLS", "walls.dwg", c.overlay, 3, 0});
  {
    // As if its drawing were loaded.
    OdDbBlockTableRecordPtr block =
        OdDbBlockTableRecord::castOrThrow(sourceBlock.fetchObjectOrThrow(OdDb::kForWrite).get());
    // The flag is set on the source so that the "copy" case can show that it does not travel to
    // the new block.
    Impl::getImpl(block.get())->setFlagBit(Impl::kXrefResolved, true);
  }
  OdDbObjectId own;
  if (c.targetHasIt) {
    own = addXref(m_target.get(), {"WALLS", "walls.dwg", c.overlay, 0, 0});
  }
  const std::vector<OdDbObjectId> entities = modelSpaceEntities(m_source.get());
  OdArray<OdDbObjectId> ids;
  // Only the insert is requested; its block must follow because the insert refers to it.
  ids.push_back(entities.back());
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  if (c.forReference) {
    OdDbIdMappingImpl* impl = dynamic_cast<OdDbIdMappingImpl*>(map.get());
    ASSERT_NE(impl, nullptr);
    // Any block id marks the map as serving a reference, and the target's model space is at hand.
    impl->setExtraId(m_target->idOfModelSpace());
  }
  duplicateObjectsInto(m_source.get(), ids, m_target->idOfModelSpace(), *map, 1);

  OdDbIdMapPair insertPair(ids[0]);
  ASSERT_TRUE(map->lookUpPair(insertPair));
  OdDbBlockReferencePtr insert = OdDbBlockReference::tryCast(insertPair.value.fetchObjectOrThrow(OdDb::kForRead).get());
  ASSERT_FALSE(insert.isNull());
  // The block is reached through the copied insert, so this also shows that the insert was pointed
  // at its new block.
  const OdDbObjectId reached = insert->fetchBlockRecordId();
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(reached.fetchObjectOrThrow(OdDb::kForRead).get());
  // Whatever the outcome, the insert may not refer to a block of the source drawing.
  EXPECT_EQ(block->residentDatabase(), m_target.get());
  const std::string kind = c.reached;
  if (kind == "same") {
    EXPECT_EQ(reached, own);
  } else if (kind == "placeholder") {
    // The placeholder only gives the insert something to refer to: it has no name of its own, no
    // reference and no entities.
    EXPECT_TRUE(block->isAnonymous());
    EXPECT_FALSE(block->isExternalReference());
    EXPECT_EQ(entityCount(block.get()), 0);
    // A second overlay copied in reaches the same placeholder.
    const OdDbObjectId other = addXref(m_source.get(), {"PIPES", "pipes.dwg", true, 0, 0});
    OdArray<OdDbObjectId> more;
    more.push_back(modelSpaceEntities(m_source.get()).back());
    // Uses the same map again, as the shared placeholder is checked within one copy operation.
    duplicateObjectsInto(m_source.get(), more, m_target->idOfModelSpace(), *map, 1);
    // Looked up by the id of the block, not of the insert, unlike the first lookup.
    OdDbIdMapPair otherPair(other);
    ASSERT_TRUE(map->lookUpPair(otherPair));
    EXPECT_EQ(otherPair.value, reached);
  } else {
    EXPECT_NE(reached, own);
    EXPECT_TRUE(block->isExternalReference());
    // Name and path are carried over, so the copy still says which drawing it refers to.
    EXPECT_EQ(dbtest::narrow(block->recordName()), "WALLS");
    EXPECT_EQ(dbtest::narrow(block->pathName()), "walls.dwg");
    // The copy has not loaded anything.
    EXPECT_FALSE(Impl::getImpl(block.get())->flagBit(Impl::kXrefResolved));
  }
}

// A block of the same name in the destination is reused for attached and overlay references alike.
// Without one, an ordinary copy brings the reference along unresolved, while an overlay copied for
// a reference is cut off and becomes the placeholder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceBlockCopy,
    ::testing::Values(ReferenceBlockCase{"onto_same_name", false, false, true, "same"},
                      ReferenceBlockCase{"overlay_onto_same_name", true, false, true, "same"},
                      ReferenceBlockCase{"copied_unresolved", false, false, false, "copy"},
                      ReferenceBlockCase{"overlay_for_reference", true, true, false, "placeholder"},
                      ReferenceBlockCase{"attached_for_reference", false, true, true, "same"}),
    [](const ::testing::TestParamInfo<ReferenceBlockCase>& info) { return std::string(info.param.label); });

}  // namespace xref_CopyTest
