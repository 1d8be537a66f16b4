// Editing a block's entities in another block: take-out, put-back, cancel, vetoes and refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/core/OdDbLongTransaction.h"
#include "database/object/OdDbIdMapping.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "tests/xref/XrefFixtures.h"
#include "longtransactions/OdApLongTransactionManager.h"

namespace xref_LongTransactionTest {

using namespace xreftest;

class Recorder : public OdApLongTransactionReactor {
 public:
  void beginTakeOut(OdDbLongTransaction&, OdArray<OdDbObjectId>& ids) override {
    log.push_back("beginTakeOut " + std::to_string(ids.length()));
    if (veto) m_veto = 1;
    if (detach) odapLongTransactionManager()->detachReactor(detach);
  }
  void endTakeOut(OdDbLongTransaction&) override { log.push_back("endTakeOut"); }
  void beginPutBack(OdDbLongTransaction&) override { log.push_back("beginPutBack"); }
  void endPutBack(OdDbLongTransaction&) override { log.push_back("endPutBack"); }
  void abortTransaction(OdDbLongTransaction&) override { log.push_back("abort"); }

  bool veto = false;
  OdApLongTransactionReactor* detach = nullptr;  // detached by this reactor's first notice
  std::vector<std::string> log;
};

class LongTransaction : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = m_host.newDatabase(true, 1);
    m_manager = odapLongTransactionManager();
    ASSERT_NE(m_manager, nullptr);
    m_doorId = addBlock("DOOR");
    m_editId = addBlock("EDIT");
    for (int i = 0; i < 3; ++i) m_lines.push_back(addLineTo(m_doorId, i));
    m_manager->attachReactor(&m_recorder);
  }
  void TearDown() override {
    if (m_manager) m_manager->detachReactor(&m_recorder);
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdDbObjectId addBlock(const char* name) {
    OdDbSymbolTablePtr blocks =
        OdDbSymbolTable::castOrThrow(m_db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(name));
    return blocks->addRecord(block.get());
  }
  OdDbObjectId addLineTo(const OdDbObjectId& blockId, int n) {
    OdDbBlockTableRecordPtr block =
        OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(OdGePoint3d(n, 0, 0));
    line->assignEndPoint(OdGePoint3d(n, 1, 0));
    return block->addEntity(line.get());
  }
  int count(const OdDbObjectId& blockId) {
    return entityCount(OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForRead).get()).get());
  }
  std::vector<OdDbObjectId> entitiesOf(const OdDbObjectId& blockId) {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForRead).get());
    for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      ids.push_back(it->currentId());
    return ids;
  }
  OdResult takeOut(const OdArray<OdDbObjectId>& ids, OdDbObjectId& transactionId, OdDbIdMapping* errors = nullptr) {
    OdDbIdMappingPtr own = OdDbIdMapping::newInstance();
    return m_manager->takeOutForEditing(transactionId, ids, m_editId, errors ? *errors : *own);
  }
  OdArray<OdDbObjectId> allLines() {
    OdArray<OdDbObjectId> ids;
    for (const OdDbObjectId& id : m_lines) ids.push_back(id);
    return ids;
  }

  OdStaticRxObject<FolderHost> m_host;
  OdDbDatabasePtr m_db;
  OdApLongTransactionManager* m_manager = nullptr;
  OdStaticRxObject<Recorder> m_recorder;
  OdDbObjectId m_doorId, m_editId;
  std::vector<OdDbObjectId> m_lines;
};

TEST_F(LongTransaction, RefusesBadRequestsBeforeCreatingAnything) {
  OdDbObjectId transactionId;
  EXPECT_EQ(takeOut(OdArray<OdDbObjectId>(), transactionId), eInvalidInput);
  OdArray<OdDbObjectId> one;
  one.push_back(m_lines[0]);
  {
    OdDbIdMappingPtr errors = OdDbIdMapping::newInstance();
    EXPECT_EQ(m_manager->takeOutForEditing(transactionId, one, OdDbObjectId(), *errors), eInvalidInput);
  }
  // Entities of two blocks.
  OdArray<OdDbObjectId> mixed = one;
  mixed.push_back(addLineTo(m_db->idOfModelSpace(), 9));
  EXPECT_EQ(takeOut(mixed, transactionId), eInvalidOwnerObject);
  // An object that is no entity.
  OdArray<OdDbObjectId> notEntity;
  notEntity.push_back(m_db->idOfLayerTable());
  EXPECT_THROW(takeOut(notEntity, transactionId), OdError);
  // An excluded class names its entities in the error map.
  ASSERT_EQ(m_manager->excludeClass(OdDbLine::desc()), eOk);
  OdDbIdMappingPtr errors = OdDbIdMapping::newInstance();
  EXPECT_EQ(takeOut(one, transactionId, errors.get()), eEntityIsExcludedFromLongTransaction);
  OdDbIdMapPair named(m_lines[0]);
  EXPECT_TRUE(errors->lookUpPair(named));
  EXPECT_TRUE(named.value.isNull());

  // An entity that no longer opens.
  OdArray<OdDbObjectId> erased;
  erased.push_back(m_lines[1]);
  m_lines[1].fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);
  EXPECT_EQ(takeOut(erased, transactionId), eAnObjectInEntitiesToMoveIsNotAnEntity);

  EXPECT_TRUE(m_manager->activeTransactionOf(m_db.get()).isNull());
  EXPECT_EQ(count(m_editId), 0);
  EXPECT_TRUE(m_recorder.log.empty());
}

TEST_F(LongTransaction, KeepsItsListOfExcludedClasses) {
  EXPECT_TRUE(m_manager->isClassExcluded(OdDbProxyEntity::desc()));
  EXPECT_TRUE(m_manager->isClassExcluded(OdDbProxyObject::desc()));
  EXPECT_EQ(m_manager->excludeClass(nullptr), eNullObjectPointer);
  EXPECT_EQ(m_manager->excludeClass(OdDbEntity::desc()), eWrongObjectType);
  EXPECT_EQ(m_manager->excludeClass(OdDbObject::desc()), eWrongObjectType);
  EXPECT_FALSE(m_manager->isClassExcluded(OdDbEntity::desc()));
  EXPECT_EQ(m_manager->excludeClass(OdDbLine::desc()), eOk);
  EXPECT_EQ(m_manager->excludeClass(OdDbLine::desc()), eOk);
  EXPECT_TRUE(m_manager->isClassExcluded(OdDbLine::desc()));
  // Exact classes only: a parent of an excluded class is not excluded itself.
  EXPECT_FALSE(m_manager->isClassExcluded(OdDbEntity::desc()));
}

TEST_F(LongTransaction, TakesOutTheFirstGroupAndMarksTheSecond) {
  m_manager->attachReactor(&m_recorder);  // a second attach keeps one entry
  OdArray<OdDbObjectId> ids;
  ids.push_back(m_lines[0]);
  ids.push_back(m_lines[1]);
  ids.push_back(OdDbObjectId());
  ids.push_back(m_lines[2]);
  OdDbObjectId transactionId;
  ASSERT_EQ(takeOut(ids, transactionId), eOk);
  EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"beginTakeOut 4", "endTakeOut"}));
  EXPECT_EQ(m_manager->activeTransactionOf(m_db.get()), transactionId);
  EXPECT_EQ(count(m_editId), 2);
  EXPECT_EQ(count(m_doorId), 3);
  OdDbLongTransactionPtr transaction = OdDbLongTransactionPtr::cast(transactionId.fetchObjectOrThrow(OdDb::kForRead));
  ASSERT_FALSE(transaction.isNull());
  for (const OdDbObjectId& copy : entitiesOf(m_editId)) EXPECT_TRUE(transaction->isInWorkSet(copy));
  // The id after the null one is not copied but belongs to the work set.
  EXPECT_TRUE(transaction->isInWorkSet(m_lines[2]));
  EXPECT_FALSE(transaction->isInWorkSet(m_lines[0]));
  transaction = nullptr;

  ASSERT_EQ(m_manager->cancelTransaction(transactionId), eOk);
  EXPECT_TRUE(m_manager->activeTransactionOf(m_db.get()).isNull());
  EXPECT_EQ(count(m_editId), 0);
  // The sources stay, the one listed without being copied too.
  EXPECT_EQ(entitiesOf(m_doorId), m_lines);
  EXPECT_TRUE(transactionId.fetchObject().isNull());
  EXPECT_EQ(m_recorder.log.back(), "abort");
}

TEST_F(LongTransaction, AVetoEndsTheTransactionAndAllReactorsHearTheAbort) {
  OdStaticRxObject<Recorder> second;
  m_manager->attachReactor(&second);
  m_recorder.veto = true;
  OdDbObjectId transactionId;
  EXPECT_EQ(takeOut(allLines(), transactionId), eVetoed);
  m_manager->detachReactor(&second);
  EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"beginTakeOut 3", "abort"}));
  EXPECT_EQ(second.log, m_recorder.log);
  EXPECT_EQ(m_recorder.m_veto, 0);
  EXPECT_TRUE(m_manager->activeTransactionOf(m_db.get()).isNull());
  EXPECT_TRUE(transactionId.isNull() || transactionId.fetchObject().isNull());
  EXPECT_EQ(count(m_editId), 0);
}

TEST_F(LongTransaction, AReactorDetachedDuringANoticeHearsNoMore) {
  OdStaticRxObject<Recorder> second;
  m_manager->attachReactor(&second);
  m_recorder.detach = &second;
  OdDbObjectId transactionId;
  ASSERT_EQ(takeOut(allLines(), transactionId), eOk);
  EXPECT_TRUE(second.log.empty());
  EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"beginTakeOut 3", "endTakeOut"}));
  EXPECT_EQ(m_manager->cancelTransaction(transactionId), eOk);
}

TEST_F(LongTransaction, PutBackGivesTheSourceIdsTheEditedContent) {
  OdDbObjectId transactionId;
  ASSERT_EQ(takeOut(allLines(), transactionId), eOk);
  const std::vector<OdDbObjectId> copies = entitiesOf(m_editId);
  ASSERT_EQ(copies.size(), 3u);
  {
    OdDbLinePtr line = OdDbLinePtr::cast(copies[1].fetchObjectOrThrow(OdDb::kForWrite));
    line->assignEndPoint(OdGePoint3d(7, 8, 0));
  }
  copies[2].fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);

  OdDbIdMappingPtr errors = OdDbIdMapping::newInstance();
  ASSERT_EQ(m_manager->putBackEdited(transactionId, *errors), eOk);
  EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"beginTakeOut 3", "endTakeOut", "beginPutBack", "endPutBack"}));
  EXPECT_TRUE(m_manager->activeTransactionOf(m_db.get()).isNull());
  EXPECT_EQ(count(m_editId), 0);
  // The edited line is back under its own id, the erased copy took its source along.
  EXPECT_EQ(entitiesOf(m_doorId), (std::vector<OdDbObjectId>{m_lines[0], m_lines[1]}));
  OdDbLinePtr edited = OdDbLinePtr::cast(m_lines[1].fetchObjectOrThrow(OdDb::kForRead));
  EXPECT_EQ(edited->fetchEndPoint(), OdGePoint3d(7, 8, 0));
  EXPECT_EQ(edited->recordedOwnerId(), m_doorId);
  EXPECT_TRUE(m_lines[2].fetchObject().isNull());
}

TEST_F(LongTransaction, PutBackAfterEveryCopyWasErasedErasesTheSources) {
  OdDbObjectId transactionId;
  ASSERT_EQ(takeOut(allLines(), transactionId), eOk);
  for (const OdDbObjectId& copy : entitiesOf(m_editId)) copy.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);
  OdDbIdMappingPtr errors = OdDbIdMapping::newInstance();
  ASSERT_EQ(m_manager->putBackEdited(transactionId, *errors), eOk);
  EXPECT_EQ(count(m_doorId), 0);
  for (const OdDbObjectId& id : m_lines) EXPECT_TRUE(id.fetchObject().isNull());
}

TEST_F(LongTransaction, EditsABlockOfAnotherDrawing) {
  OdDbDatabasePtr other = m_host.newDatabase(true, 1);
  OdDbSymbolTablePtr blocks =
      OdDbSymbolTable::castOrThrow(other->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbBlockTableRecordPtr window = OdDbBlockTableRecord::newInstance();
  window->setRecordName(OdString("WINDOW"));
  const OdDbObjectId windowId = blocks->addRecord(window.get());
  window = nullptr;
  blocks = nullptr;
  OdArray<OdDbObjectId> ids;
  ids.push_back(addLineTo(windowId, 4));
  OdDbObjectId transactionId;
  ASSERT_EQ(takeOut(ids, transactionId), eOk);
  const std::vector<OdDbObjectId> copies = entitiesOf(m_editId);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].fetchObjectOrThrow(OdDb::kForRead)->residentDatabase(), m_db.get());
  OdDbLinePtr::cast(copies[0].fetchObjectOrThrow(OdDb::kForWrite))->assignStartPoint(OdGePoint3d(-1, -2, 0));

  OdDbIdMappingPtr errors = OdDbIdMapping::newInstance();
  ASSERT_EQ(m_manager->putBackEdited(transactionId, *errors), eOk);
  EXPECT_EQ(count(m_editId), 0);
  EXPECT_EQ(entitiesOf(windowId), (std::vector<OdDbObjectId>{ids[0]}));
  OdDbLinePtr edited = OdDbLinePtr::cast(ids[0].fetchObjectOrThrow(OdDb::kForRead));
  EXPECT_EQ(edited->fetchStartPoint(), OdGePoint3d(-1, -2, 0));
  EXPECT_EQ(edited->residentDatabase(), other.get());
  edited = nullptr;
  other = nullptr;
}

}  // namespace xref_LongTransactionTest
