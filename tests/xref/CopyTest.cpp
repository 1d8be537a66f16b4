// Copying objects into another drawing and within one: what is copied, what maps onto the
// destination's own records, owners, and the errors of bad requests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "tests/xref/XrefFixtures.h"
#include "xref/OdDbObjectCopying.h"

namespace xref_CopyTest {

using namespace xreftest;

// Copies model space entities between two drawings, or within one, and follows the id map to see
// which records were made and which were matched with existing ones. The fixture fills m_source
// with a line on layer "WALLS" and an insert of block "DOOR", whose own line lies on "FRAMES",
// while m_target starts without entities in model space. Tests take the ids before the copy, run
// it, then list model space again and compare by position. The order in SetUp therefore matters:
// the line is entity 0 and the insert entity 1.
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
    // The block joins the table first, so the line and the layer name set below belong to a block
    // already resident in m_source.
    m_doorId = blocks->addRecord(door.get());
    ensureLayer(m_source.get(), "FRAMES");
    OdDbLinePtr leaf = OdDbLine::createObject();
    leaf->assignEndPoint(OdGePoint3d(1, 2, 0));
    door->addEntity(leaf.get());
    // The name is set after ensureLayer has provided "FRAMES" and after the leaf has joined the
    // block, so there is a drawing and a layer to find it in.
    leaf->setLayerByName(OdString("FRAMES"));
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::castOrThrow(m_source->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbBlockReferencePtr insert = OdDbBlockReference::newInstance();
    insert->assignBlockRecord(m_doorId);
    space->addEntity(insert.get());
  }
  void TearDown() override {
    // Both drawings are released while the host and the base environment still exist.
    m_source = nullptr;
    m_target = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  std::vector<OdDbObjectId> modelSpaceEntities(OdDbDatabase* db) {
    // The ids are gathered into a separate vector, so a list taken before a copy stays as it was
    // when model space grows.
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::castOrThrow(db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      ids.push_back(it->currentId());
    return ids;
  }
  OdDbObjectId layerIdOf(OdDbDatabase* db, const char* name) {
    OdDbSymbolTablePtr layers = OdDbSymbolTable::castOrThrow(db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead).get());
    return layers->lookupId(OdString(name));
  }

  // Declared ahead of the drawings, the host is destroyed after them, since members go in reverse
  // order.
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
  // The layer has to exist before the copy to create the name clash. In the other case the null id
  // is not compared with anything.
  const OdDbObjectId ownWalls = c.targetHasWalls ? ensureLayer(m_target.get(), "WALLS") : OdDbObjectId();
  const std::vector<OdDbObjectId> sources = modelSpaceEntities(m_source.get());
  ASSERT_EQ(sources.size(), 2u);
  OdArray<OdDbObjectId> ids;
  for (const OdDbObjectId& id : sources) ids.push_back(id);
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  // With 1 as the last argument, a record whose name the destination already has keeps the
  // destination's version, as the layer checks below show.
  duplicateObjectsInto(m_source.get(), ids, m_target->idOfModelSpace(), *map, 1);

  const std::vector<OdDbObjectId> copies = modelSpaceEntities(m_target.get());
  ASSERT_EQ(copies.size(), 2u);
  for (std::size_t n = 0; n < sources.size(); ++n) {
    // The pair starts with just the source id as its key; lookUpPair fills in the destination id
    // and the flags.
    OdDbIdMapPair pair(sources[n]);
    ASSERT_TRUE(map->lookUpPair(pair));
    EXPECT_EQ(pair.value, copies[n]);
    // flag1 is set for objects this copy made and clear for those matched with a record the
    // destination already had.
    EXPECT_TRUE(pair.flag1);
    OdDbObjectPtr copy = copies[n].fetchObjectOrThrow(OdDb::kForRead);
    EXPECT_EQ(copy->recordedOwnerId(), m_target->idOfModelSpace());
    EXPECT_EQ(copy->residentDatabase(), m_target.get());
  }

  // The line's layer: the destination's own when it has one of that name, else a copy.
  OdDbEntityPtr line = OdDbEntityPtr::cast(copies[0].fetchObjectOrThrow(OdDb::kForRead));
  const OdDbObjectId walls = layerIdOf(m_target.get(), "WALLS");
  ASSERT_FALSE(walls.isNull());
  EXPECT_EQ(line->fetchLayerId(), walls);
  // The id must be the one from before the copy, so the layer was neither replaced nor added a
  // second time.
  if (c.targetHasWalls) { EXPECT_EQ(walls, ownWalls); }
  OdDbIdMapPair layerPair(layerIdOf(m_source.get(), "WALLS"));
  ASSERT_TRUE(map->lookUpPair(layerPair));
  EXPECT_EQ(layerPair.value, walls);
  // Comparing with 0 turns the flag into a bool. With "WALLS" already in the target the pair is
  // present but flag1 is 0; in a fresh target it is set.
  EXPECT_EQ(layerPair.flag1 != 0, !c.targetHasWalls);

  // The insert brings its block, which brings its line and that line's layer.
  OdDbBlockReferencePtr insert = OdDbBlockReference::tryCast(copies[1].fetchObjectOrThrow(OdDb::kForRead).get());
  ASSERT_FALSE(insert.isNull());
  OdDbBlockTableRecordPtr door = blockNamed(m_target.get(), "DOOR");
  ASSERT_FALSE(door.isNull());
  EXPECT_EQ(insert->fetchBlockRecordId(), door->ownId());
  EXPECT_EQ(door->recordedOwnerId(), m_target->idOfBlockTable());
  // One entity shows that the block's line came along once, even though the block was reached
  // through the insert.
  EXPECT_EQ(entityCount(door.get()), 1);
  OdDbObjectIteratorPtr inside = door->makeEntityIterator();
  OdDbEntityPtr leaf = OdDbEntityPtr::cast(inside->openCurrent(OdDb::kForRead));
  // The owner has to be the new block in the target, not the source's "DOOR".
  EXPECT_EQ(leaf->recordedOwnerId(), door->ownId());
  EXPECT_EQ(leaf->fetchLayerId(), layerIdOf(m_target.get(), "FRAMES"));
  // Layer "0" and the standard records map onto the destination's.
  OdDbIdMapPair zero(layerIdOf(m_source.get(), "0"));
  ASSERT_TRUE(map->lookUpPair(zero));
  EXPECT_EQ(zero.value, layerIdOf(m_target.get(), "0"));
  EXPECT_FALSE(zero.flag1);
}

INSTANTIATE_TEST_SUITE_P(Targets, CopyInto,
                         ::testing::Values(IntoCase{"fresh_target", false}, IntoCase{"target_has_layer", true}),
                         [](const ::testing::TestParamInfo<IntoCase>& info) { return std::string(info.param.name); });

TEST_F(Copying, WithinOneDrawingMakesNewEntitiesOnTheSameLayers) {
  const std::vector<OdDbObjectId> sources = modelSpaceEntities(m_source.get());
  OdArray<OdDbObjectId> ids;
  // Just the line is copied, so model space grows from two entities to three and the copy comes
  // last, at after[2].
  ids.push_back(sources[0]);
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  duplicateObjects(m_source.get(), ids, m_source->idOfModelSpace(), *map);
  const std::vector<OdDbObjectId> after = modelSpaceEntities(m_source.get());
  ASSERT_EQ(after.size(), 3u);
  OdDbEntityPtr original = OdDbEntityPtr::cast(sources[0].fetchObjectOrThrow(OdDb::kForRead));
  OdDbEntityPtr copy = OdDbEntityPtr::cast(after[2].fetchObjectOrThrow(OdDb::kForRead));
  EXPECT_NE(copy->ownId(), original->ownId());
  EXPECT_EQ(copy->fetchLayerId(), original->fetchLayerId());
  // The name still leads to the original block, so copying the line did not replace it.
  EXPECT_EQ(blockNamed(m_source.get(), "DOOR")->ownId(), m_doorId);
}

TEST_F(Copying, RefusesBadRequestsWithTheirCodes) {
  OdArray<OdDbObjectId> ids;
  ids.push_back(modelSpaceEntities(m_source.get())[0]);
  // Runs a call and gives back the code of the OdError it throws. A call that throws nothing gives
  // -1, which then fails the comparison with the expected code.
  auto code = [](auto&& call) {
    try {
      call();
    } catch (const OdError& e) {
      return static_cast<int>(e.code());
    }
    return -1;
  };
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  EXPECT_EQ(code([&] { duplicateObjectsInto(m_source.get(), ids, OdDbObjectId(), *map, 1); }), eOwnerNotSet);
  // The last argument 3 is refused even though the ids and the owner are the ones a good request
  // uses.
  EXPECT_EQ(code([&] { duplicateObjectsInto(m_source.get(), ids, m_target->idOfModelSpace(), *map, 3); }), eInvalidInput);
  OdDbIdMappingPtr other = OdDbIdMapping::newInstance();
  // duplicateObjects works inside one drawing, so an owner from m_target is an error here, while
  // duplicateObjectsInto accepts the same owner.
  EXPECT_EQ(code([&] { duplicateObjects(m_source.get(), ids, m_target->idOfModelSpace(), *other); }), eWrongDatabase);
  EXPECT_EQ(code([&] { duplicateObjects(m_source.get(), ids, OdDbObjectId(), *other); }), eOwnerNotSet);
  // The refused requests must leave no partial copies behind in the target.
  EXPECT_EQ(modelSpaceEntities(m_target.get()).size(), 0u);
}

}  // namespace xref_CopyTest
