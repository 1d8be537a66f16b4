// The block begin and end markers a block record opens on demand: made when missing, without an
// undo entry, opened in the asked mode, refused when the id names another class, and none for a
// record outside a database.

#include "BlockRecordTestSupport.h"
#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockEnd.h"
#include "database/filers/OdDbIdRefFiler.h"
#include "database/object/OdDbIdMappingImpl.h"

namespace database_block_markers_test {

class BlockMarkersTest : public BlockRecordFixture {
 protected:
  // A block whose close made its markers, with both taken away again (as a damaged file leaves it).
  OdDbObjectId makeBareBlock(const char* name) {
    const OdDbObjectId id = makeBlock(name);
    OdDbBlockTableRecordPtr block = openBlock(id);
    blockImpl(block)->m_blockBeginId = OdDbObjectId();
    blockImpl(block)->m_blockEndId = OdDbObjectId();
    return id;
  }
};

TEST_F(BlockMarkersTest, MissingMarkersAreMadeWhenOpenedAndKeptAfterwards) {
  const OdDbObjectId id = makeBareBlock("Bare");
  m_db->finishUndoStep();
  OdDbObjectId beginId, endId;
  {
    // Open for read only: the record upgrades itself to store the new ids.
    OdDbBlockTableRecordPtr block = openBlock(id, OdDb::kForRead);
    OdDbBlockBeginPtr begin = block->openBlockBegin(OdDb::kForWrite);
    OdDbBlockEndPtr end = block->openBlockEnd();
    ASSERT_FALSE(begin.isNull());
    ASSERT_FALSE(end.isNull());
    EXPECT_TRUE(begin->isOpenForWrite());
    EXPECT_FALSE(end->isOpenForWrite());
    beginId = begin->ownId();
    endId = end->ownId();
    EXPECT_EQ(block->blockBeginId(), beginId);
    EXPECT_EQ(block->blockEndId(), endId);
    EXPECT_EQ(begin->recordedOwnerId(), id);
    EXPECT_EQ(end->recordedOwnerId(), id);
  }
  m_db->finishUndoStep();
  // The markers come with the record: undo does not take them away again.
  m_db->undoLastStep();
  OdDbBlockTableRecordPtr block = openBlock(id, OdDb::kForRead);
  EXPECT_EQ(block->blockBeginId(), beginId);
  EXPECT_EQ(block->blockEndId(), endId);
  // A second request opens the same markers.
  EXPECT_EQ(block->openBlockBegin()->ownId(), beginId);
  EXPECT_EQ(block->openBlockEnd()->ownId(), endId);
  EXPECT_FALSE(beginId.isErasedOrMissing());
}

TEST_F(BlockMarkersTest, PresentMarkersOpenInTheAskedModeWithoutChangingTheRecord) {
  const OdDbObjectId id = makeBlock("Made");
  OdDbBlockTableRecordPtr block = openBlock(id, OdDb::kForRead);
  const OdDbObjectId beginId = block->blockBeginId();
  ASSERT_FALSE(beginId.isNull());
  OdDbBlockBeginPtr begin = block->openBlockBegin(OdDb::kForWrite);
  EXPECT_EQ(begin->ownId(), beginId);
  EXPECT_TRUE(begin->isOpenForWrite());
  EXPECT_FALSE(block->isOpenForWrite());
}

TEST_F(BlockMarkersTest, MarkerIdOfAnotherClassIsRefused) {
  const OdDbObjectId id = makeBlock("Crossed");
  OdDbBlockTableRecordPtr block = openBlock(id);
  // The end marker's id where the begin marker belongs.
  blockImpl(block)->m_blockBeginId = block->blockEndId();
  EXPECT_THROW(block->openBlockBegin(), OdError_NotThatKindOfClass);
  EXPECT_FALSE(block->openBlockEnd().isNull());
}

TEST_F(BlockMarkersTest, RecordOutsideADatabaseHasNoMarkers) {
  OdDbBlockTableRecordPtr loose = OdDbBlockTableRecord::newInstance();
  EXPECT_TRUE(loose->openBlockBegin(OdDb::kForWrite).isNull());
  EXPECT_TRUE(loose->openBlockEnd().isNull());
  EXPECT_TRUE(loose->blockBeginId().isNull());
}

// The block begin marker stands before the first entity: the entity after it is the first of the
// list, or for an external reference with an attached drawing the first of that drawing's model
// space; every other id is answered by the list.
TEST_F(BlockMarkersTest, TheEntityAfterTheBlockBeginIsTheFirstOfTheBlockOrOfTheReferencedDrawing) {
  const OdDbObjectId id = makeBlock("Walked");
  const OdDbObjectId first = appendBox(id, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  const OdDbObjectId second = appendBox(id, OdGePoint3d(2, 0, 0), OdGePoint3d(3, 1, 1));
  OdDbBlockTableRecordPtr block = openBlock(id);
  OdEntityContainer* entities = blockImpl(block)->entityContainerPart();
  const OdDbObjectId begin = block->blockBeginId();
  ASSERT_FALSE(begin.isNull());
  EXPECT_EQ(entities->nextSubEntityId(begin), first);
  EXPECT_EQ(entities->nextSubEntityId(first), second);
  EXPECT_TRUE(entities->nextSubEntityId(second).isNull());
  EXPECT_EQ(entities->nextSubEntityId(OdDbObjectId()), first);

  OdDbDatabasePtr referenced = dbtest::newDatabase();
  referenced->createInitialContents(0);
  struct Case {
    const char* what;
    bool withEntity;
    bool externalFlag;
    bool expectReferenced;
  } cases[] = {
      {"an external reference: the referenced model space's first", true, true, true},
      {"an external reference whose drawing has no entity: none", false, true, false},
      {"a block holding a drawing without the reference flag: its own first", true, false, false},
  };
  OdDbObjectId inReferenced;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.withEntity && inReferenced.isNull()) {
      OdDbBlockTableRecordPtr space =
          OdDbBlockTableRecord::castOrThrow(referenced->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
      inReferenced = space->addEntity(blocktest::BoxEntity::create(OdGeExtents3d(OdGePoint3d(), OdGePoint3d(1, 1, 1))));
    }
    OdDbDatabasePtr attached = c.withEntity ? referenced : dbtest::newDatabase();
    if (!c.withEntity) attached->createInitialContents(0);
    blockImpl(block)->setFlagBit(OdDbBlockTableRecordImpl::kExternalReference, c.externalFlag);
    block->setXrefDatabase(attached.get());
    const OdDbObjectId after = entities->nextSubEntityId(begin);
    if (c.expectReferenced)
      EXPECT_EQ(after, inReferenced);
    else if (c.externalFlag)
      EXPECT_TRUE(after.isNull());
    else
      EXPECT_EQ(after, first);
    // Other ids keep the list's answer.
    EXPECT_EQ(entities->nextSubEntityId(first), second);
    block->setXrefDatabase(nullptr);
  }
}

// Filers that gather references (id, count and purge filers) reach through an external reference
// to the entities of its drawing's model space, which the record stands for.
class NotedIds : public OdIdFiler {
 public:
  void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) override {
    (void)kind;
    ids.push_back(id);
  }
  std::vector<OdDbObjectId> ids;
};

TEST_F(BlockMarkersTest, GatheringFilersReachTheEntitiesOfAReferencedDrawing) {
  const OdDbObjectId id = makeBlock("Referencing");
  const OdDbObjectId own = appendBox(id, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  OdDbDatabasePtr referenced = dbtest::newDatabase();
  referenced->createInitialContents(0);
  OdDbObjectId inReferenced;
  {
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::castOrThrow(referenced->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
    inReferenced = space->addEntity(blocktest::BoxEntity::create(OdGeExtents3d(OdGePoint3d(), OdGePoint3d(1, 1, 1))));
  }
  OdDbBlockTableRecordPtr block = openBlock(id);
  auto noted = [&] {
    OdStaticRxObject<NotedIds> filer;
    block->writeDwgFields(&filer);
    return filer.ids;
  };
  auto holds = [](const std::vector<OdDbObjectId>& ids, const OdDbObjectId& wanted) {
    return std::find(ids.begin(), ids.end(), wanted) != ids.end();
  };
  EXPECT_TRUE(holds(noted(), own));
  blockImpl(block)->setFlagBit(OdDbBlockTableRecordImpl::kExternalReference, true);
  EXPECT_FALSE(holds(noted(), own));
  EXPECT_FALSE(holds(noted(), inReferenced));
  block->setXrefDatabase(referenced.get());
  EXPECT_TRUE(holds(noted(), inReferenced));
  block->setXrefDatabase(nullptr);
}

// A record of a referenced drawing brought into the host: one that is itself an external or
// overlaid reference is nested in the block the copy works for; any other record adds nothing, and
// a block id that names no block record is refused.
TEST_F(BlockMarkersTest, AReferenceBroughtInIsNestedInTheBlockTheCopyWorksFor) {
  const OdDbObjectId host = makeBlock("Host");
  const OdDbObjectId brought = makeBlock("Brought");
  const OdDbObjectId line = appendBox(host, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  struct Case {
    const char* what;
    OdUInt8 flag;  // 0: an ordinary block
    bool nested;
  } cases[] = {{"an ordinary block", 0, false},
               {"an external reference", OdDbBlockTableRecordImpl::kExternalReference, true},
               {"an overlay", OdDbBlockTableRecordImpl::kOverlaid, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openBlock(host)->clearNestedXrefIds();
    OdDbBlockTableRecordPtr record = openBlock(brought);
    blockImpl(record)->setFlagBit(OdDbBlockTableRecordImpl::kExternalReference,
                                  c.flag == OdDbBlockTableRecordImpl::kExternalReference);
    blockImpl(record)->setFlagBit(OdDbBlockTableRecordImpl::kOverlaid, c.flag == OdDbBlockTableRecordImpl::kOverlaid);
    OdDbIdMappingPtr map = OdDbIdMappingImpl::createObject(m_db.get(), m_db.get(), 3, 1, 0);
    static_cast<OdDbIdMappingImpl*>(map.get())->setExtraId(host);
    blockImpl(record)->bindXrefRecord(brought, *map);
    record = nullptr;
    const std::vector<OdDbObjectId> nested = openBlock(host, OdDb::kForRead)->nestedXrefIds();
    EXPECT_EQ(nested, c.nested ? std::vector<OdDbObjectId>{brought} : std::vector<OdDbObjectId>{});
  }
  OdDbIdMappingPtr map = OdDbIdMappingImpl::createObject(m_db.get(), m_db.get(), 3, 1, 0);
  static_cast<OdDbIdMappingImpl*>(map.get())->setExtraId(line);
  EXPECT_THROW(blockImpl(openBlock(brought))->bindXrefRecord(brought, *map), OdError_NotThatKindOfClass);
}

}  // namespace database_block_markers_test
