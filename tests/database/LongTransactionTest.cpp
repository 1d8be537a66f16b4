// Long transactions: the work set and its iterator, erasing the work set, and filing only for undo.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/object/OdDbIdStub.h"
#include "database/core/OdDbLongTransaction.h"
#include "database/core/OdDbLongTransactionImpl.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdMappingImpl.h"

namespace database_long_transaction_test {

using Impl = OdDbLongTransactionImpl;

class LongTransactionTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    ASSERT_NE(OdDbLongTransaction::desc(), nullptr);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_transaction = OdDbLongTransaction::createObject();
    m_db->addObjectToDatabase(m_transaction);
    // One entry per state: member, removed member, non-member, erased member, spared member.
    for (int i = 0; i < 5; ++i) m_ids.push_back(newObject());
    const OdUInt8 states[] = {Impl::kMember, Impl::kMember | Impl::kRemoved, 0, Impl::kMember,
                              Impl::kMember | Impl::kSpared};
    for (int i = 0; i < 5; ++i) impl()->m_workSet[m_ids[i]] = states[i];
    m_ids[3].stub()->setFlags(OdDbIdStub::kErased);
  }
  void TearDown() override {
    m_transaction = nullptr;
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  OdDbObjectId newObject() {
    OdDbObjectPtr object(OdDbPlaceHolder::newPairedObject());
    return m_db->addObjectToDatabase(object);
  }
  Impl* impl() const { return Impl::getImpl(m_transaction); }
  // The ids the iterator gives, in map order, with the expected ones sorted the same way.
  static std::vector<OdDbObjectId> walk(OdDbLongTransWorkSetIterator* it) {
    std::vector<OdDbObjectId> out;
    for (; !it->isDone(); it->advance()) out.push_back(it->currentId());
    return out;
  }
  std::vector<OdDbObjectId> inMapOrder(std::vector<int> indexes) const {
    std::vector<OdDbObjectId> out;
    for (const auto& entry : impl()->m_workSet)
      for (int i : indexes)
        if (m_ids[i] == entry.first) out.push_back(entry.first);
    return out;
  }

  OdDbDatabasePtr m_db;
  OdDbLongTransactionPtr m_transaction;
  std::vector<OdDbObjectId> m_ids;
};

TEST_F(LongTransactionTest, IteratorFlagsChooseRemovedAndNonMemberEntries) {
  struct Case {
    bool includeRemoved;
    bool includeNonMembers;
    std::vector<int> expected;
  };
  const Case cases[] = {{false, false, {0, 3, 4}},
                        {true, false, {0, 1, 3, 4}},
                        {false, true, {0, 2, 3, 4}},
                        {true, true, {0, 1, 2, 3, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.includeRemoved << c.includeNonMembers);
    OdDbLongTransWorkSetIteratorPtr it = m_transaction->makeWorkSetIterator(c.includeRemoved, c.includeNonMembers);
    EXPECT_EQ(walk(it), inMapOrder(c.expected));
    // Past the end the iterator stays put and answers the null id.
    it->advance();
    EXPECT_TRUE(it->isDone());
    EXPECT_TRUE(it->currentId().isNull());
    EXPECT_FALSE(it->currentIsMember());
  }

  OdDbLongTransWorkSetIteratorPtr it = m_transaction->makeWorkSetIterator(true, true);
  for (; !it->isDone(); it->advance()) {
    const OdDbObjectId id = it->currentId();
    EXPECT_EQ(it->currentIsErased(), id == m_ids[3]);
    EXPECT_EQ(it->currentIsRemoved(), id == m_ids[1]);
    EXPECT_EQ(it->currentIsMember(), id != m_ids[2]);
  }
}

TEST_F(LongTransactionTest, WorkSetMembershipOfRemovedErasedAndUnknownIds) {
  const OdDbObjectId stranger = newObject();
  struct Case {
    OdDbObjectId id;
    bool plain;
    bool withRemoved;
  };
  const Case cases[] = {
      {m_ids[0], true, true}, {m_ids[1], false, true}, {m_ids[3], false, true}, {stranger, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(m_transaction->isInWorkSet(c.id), c.plain);
    EXPECT_EQ(m_transaction->isInWorkSet(c.id, true), c.withRemoved);
  }
}

TEST_F(LongTransactionTest, ErasingTheWorkSetSkipsRemovedAndOptionallySpared) {
  for (bool spare : {true, false}) {
    SCOPED_TRACE(spare);
    // Fresh objects in the same states as the fixture's.
    Impl::WorkSet fresh;
    for (const auto& entry : impl()->m_workSet) {
      const OdDbObjectId id = newObject();
      if (entry.first == m_ids[3]) id.stub()->setFlags(OdDbIdStub::kErased);
      fresh[id] = entry.second;
    }
    impl()->m_workSet = fresh;
    impl()->eraseWorkSetObjects(spare);
    for (const auto& [id, status] : fresh) {
      bool expected = (status & Impl::kRemoved) == 0;  // non-members without the removed bit go too
      if (spare && (status & Impl::kSpared) != 0) expected = false;
      EXPECT_EQ(id.isErasedOrMissing(), expected) << int(status);
    }
  }
}

TEST_F(LongTransactionTest, OnlyUndoCarriesTheFields) {
  impl()->m_originBlockId = m_ids[0];
  impl()->m_destinationBlockId = m_ids[1];
  impl()->m_originEntityId = m_ids[2];
  impl()->m_savedLayerId = m_ids[4];
  impl()->m_transactionType = 1;

  for (OdDbFiler::FilerKind kind : {OdDbFiler::kFileFiler, OdDbFiler::kCopyFiler, OdDbFiler::kUndoFiler}) {
    SCOPED_TRACE(static_cast<int>(kind));
    auto dwg = OdDbRecordingDwgFiler::createObject(kind);
    dwg->setDatabase(m_db);
    m_transaction->writeDwgFields(dwg);
    dwg->rewind();
    OdDbLongTransactionPtr read = OdDbLongTransaction::createObject();
    Impl::getImpl(read)->m_workSet[m_ids[2]] = Impl::kMember;  // an undo read starts from an empty set
    ASSERT_EQ(read->readDwgFields(dwg), eOk);
    EXPECT_TRUE(dwg->atEnd());
    const Impl* r = Impl::getImpl(read);
    if (kind != OdDbFiler::kUndoFiler) {
      EXPECT_EQ(r->m_workSet.size(), 1u);
      EXPECT_TRUE(r->m_originBlockId.isNull());
      EXPECT_EQ(r->m_transactionType, 0);
      continue;
    }
    EXPECT_EQ(r->m_workSet, impl()->m_workSet);
    EXPECT_EQ(r->m_originBlockId, m_ids[0]);
    EXPECT_EQ(r->m_destinationBlockId, m_ids[1]);
    EXPECT_EQ(r->m_originEntityId, m_ids[2]);
    EXPECT_EQ(r->m_savedLayerId, m_ids[4]);
    EXPECT_EQ(r->m_transactionType, 1);
  }
}

// The mapping as "key>value/flag1/flag2" texts in the mapping's order, with the context, mode and
// reference block first; "none" for no mapping.
std::vector<std::string> describe(const OdDbIdMapping* map) {
  if (!map) return {"none"};
  OdDbObjectId extra;
  map->extraId(extra);
  std::vector<std::string> out{std::to_string(map->cloneContext()) + " " + std::to_string(map->duplicateRecordMode()) +
                               " " + std::to_string(extra.handleValue())};
  for (OdDbIdMappingIterPtr it = map->makeIterator(); !it->isExhausted(); it->advance()) {
    OdDbIdMapPair pair;
    it->currentPair(pair);
    out.push_back(std::to_string(pair.key.handleValue()) + ">" + std::to_string(pair.value.handleValue()) + "/" +
                  std::to_string(pair.flag1) + "/" + std::to_string(pair.flag2));
  }
  return out;
}

// Undoing the start of an edit lets go of its mapping and redoing it brings the mapping back;
// undoing its end brings back the mapping it ended with and redoing the end lets go of it again.
TEST_F(LongTransactionTest, UndoOfTheStartAndTheEndKeepsTheIdMappingForRedo) {
  m_db->impl()->suspendUndo(false);
  m_db->finishUndoStep();
  // A mapping keeps its pairs on the stubs of its keys: the test holds none while undo rebuilds one.
  auto newMapping = [&] {
    OdDbIdMappingPtr map = OdDbIdMappingImpl::createObject(m_db, m_db, 4, 3, 0);
    static_cast<OdDbIdMappingImpl*>(map.get())->setExtraId(m_ids[4]);
    map->storePair(OdDbIdMapPair(m_ids[0], m_ids[1], 1, 0));
    map->storePair(OdDbIdMapPair(m_ids[2], m_ids[3], 0, 1));
    return map;
  };
  const std::vector<std::string> expected = describe(newMapping().get());
  ASSERT_EQ(expected.size(), 3u);
  impl()->m_originBlockId = m_ids[0];
  const OdDbObjectId id = m_transaction->ownId();
  auto reopened = [&] {
    m_transaction = OdDbLongTransactionPtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite));
    return impl();
  };

  struct Case {
    bool start;
    std::vector<std::string> afterUndo, afterRedo;
  };
  const Case cases[] = {{true, {"none"}, expected}, {false, expected, {"none"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start ? "start" : "end");
    Impl* edit = reopened();
    edit->m_idMapping = nullptr;
    edit->m_idMapping = newMapping();
    if (c.start)
      edit->recordStart(m_transaction);
    else
      edit->recordEnd(m_transaction);
    if (!c.start) edit->m_idMapping = nullptr;
    m_transaction = nullptr;
    m_db->undoLastStep();
    EXPECT_EQ(describe(reopened()->m_idMapping.get()), c.afterUndo);
    m_transaction = nullptr;
    m_db->redoLastStep();
    EXPECT_EQ(describe(reopened()->m_idMapping.get()), c.afterRedo);
    m_transaction = nullptr;
    m_db->finishUndoStep();
  }
}

// An edit of another drawing's block: undoing the start or the end of the transaction takes that
// drawing back a step too, and redoing brings its step back.
TEST_F(LongTransactionTest, UndoAndRedoReachTheOriginDrawing) {
  OdDbDatabasePtr origin = dbtest::newDatabase();
  ASSERT_FALSE(origin.isNull());
  origin->createInitialContents(0);
  for (OdDbDatabase* db : {m_db.get(), origin.get()}) {
    db->impl()->suspendUndo(false);
    db->finishUndoStep();
  }
  OdDbObjectPtr originBlock(OdDbPlaceHolder::newPairedObject());
  impl()->m_originBlockId = origin->addObjectToDatabase(originBlock);
  originBlock = nullptr;
  const OdDbObjectId id = m_transaction->ownId();
  m_transaction = nullptr;

  for (const bool start : {true, false}) {
    SCOPED_TRACE(start ? "start" : "end");
    origin->finishUndoStep();
    const double before = origin->getANGBASE();
    origin->setANGBASE(start ? 0.5 : 1.5);
    m_db->finishUndoStep();
    {
      OdDbLongTransactionPtr transaction = OdDbLongTransactionPtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite));
      if (start)
        Impl::getImpl(transaction)->recordStart(transaction);
      else
        Impl::getImpl(transaction)->recordEnd(transaction);
    }
    m_db->undoLastStep();
    EXPECT_EQ(origin->getANGBASE(), before) << "the origin drawing's step is undone";
    m_db->redoLastStep();
    EXPECT_EQ(origin->getANGBASE(), start ? 0.5 : 1.5) << "and redone";
  }

  // An origin drawing with nothing to undo refuses the undo of the end.
  OdDbDatabasePtr bare = dbtest::newDatabase();
  OdDbObjectPtr bareBlock(OdDbPlaceHolder::newPairedObject());
  const OdDbObjectId bareId = bare->addObjectToDatabase(bareBlock);
  bareBlock = nullptr;
  m_db->finishUndoStep();
  {
    OdDbLongTransactionPtr transaction = OdDbLongTransactionPtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite));
    Impl::getImpl(transaction)->m_originBlockId = bareId;
    Impl::getImpl(transaction)->recordEnd(transaction);
  }
  EXPECT_EQ(symtest::codeOf([&] { m_db->undoLastStep(); }), eUndoOperationIsNotAvailable);
}

}  // namespace database_long_transaction_test
