/*
 * Exercises the accessor that lets graphics code query database objects while holding them only as
 * OdRxObject pointers. The usual path has two steps: isOfKind or dataForKind matches an object to
 * a kind number, and the data object returned is cast to the class for that kind and then asked
 * about the same object. The remaining tests cover the ids of a database's spaces, live section
 * lookups and the reactor that reports a database going away. The fixture supplies a new database,
 * whose own layouts, blocks and tables serve as samples.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/context/OdGsIndirectEntityAccessorForDbDatabase.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "entities/blocks/OdDbMInsertBlock.h"
#include "layouts/OdDbLayout.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace bridge_indirect_accessor_test {

namespace {

class IndirectAccessor : public NewDatabaseFixture {
 protected:
  OdGiIndirectEntityAccessor& accessor() { return OdGsIndirectEntityAccessorForDbDatabase::instance(); }
  OdDbObjectPtr open(const OdDbObjectId& id) { return id.fetchObject(); }
  // A layout is reached by way of its block: the model space record is opened and names the layout
  // that belongs to it.
  OdDbObjectId modelLayoutId() { return OdDbBlockTableRecordPtr::cast(open(m_db->idOfModelSpace()))->layoutId(); }
};

TEST_F(IndirectAccessor, FoundThroughTheDatabaseContext) {
  // No database is bound to this context, so the lookup of the accessor does not depend on one.
  OdStaticRxObject<OdGiContextForDbDatabase> context;
  OdRxObject* found = context.queryInterface(OdGiIndirectEntityAccessor::desc());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, static_cast<OdRxObject*>(&accessor()));
  // queryInterface hands back a counted reference, which the caller has to give up.
  found->releaseReference();
}

TEST_F(IndirectAccessor, KindsOfDatabaseObjects) {
  OdDbObjectPtr layout = open(modelLayoutId());
  OdDbObjectPtr block = open(m_db->idOfModelSpace());
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  OdDbObjectPtr layers = open(m_db->idOfLayerTable());
  struct Case {
    const OdRxObject* object;
    OdInt32 kind;
    bool expected;
  };
  // Kinds 0, 1 and 2 fit the layout, the block record and the block reference in turn. A number
  // that does not fit the object, an out-of-range one such as -1, and a null object all answer
  // false instead of raising an error.
  const Case cases[] = {
      {layout.get(), 0, true},     {layout.get(), 1, false}, {block.get(), 1, true},   {reference.get(), 2, true},
      {reference.get(), 0, false}, {layers.get(), 5, false}, {layers.get(), 6, false}, {block.get(), 7, false},
      {block.get(), -1, false},    {nullptr, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << k.kind);
    EXPECT_EQ(accessor().isOfKind(k.object, k.kind), k.expected);
  }
}

TEST_F(IndirectAccessor, DataObjectsByKind) {
  OdDbObjectPtr layout = open(modelLayoutId());
  // Kind 3 yields its data object even without an object to describe, whereas a layout asked for
  // as kind 1 gets null because kind and class disagree.
  EXPECT_NE(accessor().dataForKind(nullptr, 3), nullptr);
  EXPECT_EQ(accessor().dataForKind(nullptr, 3)->constantQuery(), 1);
  EXPECT_EQ(accessor().dataForKind(layout.get(), 1), nullptr);
  EXPECT_EQ(accessor().dataForKind(layout.get(), 5), nullptr);
  EXPECT_EQ(accessor().dataForKind(nullptr, 9), nullptr);
  // The cast is unchecked, so the class named here has to be the one that belongs to kind 0.
  auto* layoutData = static_cast<OdGiIndirectEntityDataForLayout*>(accessor().dataForKind(layout.get(), 0));
  ASSERT_NE(layoutData, nullptr);
  EXPECT_EQ(layoutData->blockId(layout.get()), m_db->idOfModelSpace().stub());
  EXPECT_TRUE(layoutData->isModelLayout(layout.get()));
  EXPECT_FALSE(layoutData->isModelLayout(nullptr));
  OdDbObjectPtr paper = open(OdDbBlockTableRecordPtr::cast(open(m_db->idOfPaperSpace()))->layoutId());
  EXPECT_FALSE(layoutData->isModelLayout(paper.get()));

  OdDbObjectPtr block = open(m_db->idOfModelSpace());
  auto* blockData = static_cast<OdGiIndirectEntityDataForBlock*>(accessor().dataForKind(block.get(), 1));
  ASSERT_NE(blockData, nullptr);
  EXPECT_TRUE(blockData->isLayoutBlock(block.get()));
  // Model space is a layout block of its own database, hence no external reference and no external
  // database to return.
  EXPECT_FALSE(blockData->isExternalReference(block.get()));
  EXPECT_EQ(blockData->externalDatabase(block.get()), nullptr);
}

TEST_F(IndirectAccessor, BlockReferenceDataAndAttributes) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  // The reference shows paper space but is added to model space, so blockId cannot pass by
  // returning the owner instead of the block shown.
  reference->assignBlockRecord(m_db->idOfPaperSpace());
  OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite))->addEntity(reference.get());
  auto* data = static_cast<OdGiIndirectEntityDataForBlockRef*>(accessor().dataForKind(reference.get(), 2));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->blockId(reference.get()), m_db->idOfPaperSpace().stub());
  OdGeMatrix3d m;
  // A stray translation of 9 is planted first, to prove that the call overwrites the matrix it is
  // given.
  m.entry[0][3] = 9.0;
  EXPECT_EQ(data->blockTransform(m, reference.get()), reference->blockTransform());
  // A reference without attributes still gets an iterator, not null. It is done right after start,
  // and its id is then null.
  OdGiIndirectEntityDataForBlockRef::AttribIteratorPtr it = data->newAttribIterator(reference.get(), true);
  ASSERT_NE(it.get(), nullptr);
  it->start();
  EXPECT_TRUE(it->done());
  EXPECT_EQ(it->objectId(), nullptr);
}

TEST_F(IndirectAccessor, BlockReferenceTestWalksTheClassChain) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  OdDbMInsertBlockPtr multi = OdDbMInsertBlock::createObject();
  OdDbLinePtr line = OdDbLine::createObject();
  // The flag tells a multiple insert from a plain reference and is written only when the object is
  // a block reference. It starts true so that the plain reference has to clear it; later the line
  // must leave a true value alone.
  bool flag = true;
  EXPECT_TRUE(accessor().isBlockReference(reference.get(), &flag));
  EXPECT_FALSE(flag);
  EXPECT_TRUE(accessor().isBlockReference(multi.get(), &flag));
  EXPECT_TRUE(flag);
  flag = true;
  EXPECT_FALSE(accessor().isBlockReference(line.get(), &flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(accessor().isBlockReference(multi.get(), nullptr));
  EXPECT_FALSE(accessor().isBlockReference(nullptr, &flag));
}

TEST_F(IndirectAccessor, SpacesOfADatabaseAndWrongClasses) {
  EXPECT_EQ(accessor().modelSpaceId(m_db.get()), m_db->idOfModelSpace().stub());
  EXPECT_EQ(accessor().paperSpaceId(m_db.get()), m_db->idOfPaperSpace().stub());
  EXPECT_EQ(accessor().currentLayoutId(m_db.get()), m_db->layoutIdOfCurrentSpace().stub());
  // A null database quietly gives null ids, but an object of the wrong class, such as the layer
  // table below, is refused with an error.
  EXPECT_EQ(accessor().modelSpaceId(nullptr), nullptr);
  EXPECT_EQ(accessor().hostXrefBlockId(nullptr), nullptr);
  OdDbObjectPtr layers = open(m_db->idOfLayerTable());
  EXPECT_EQ(dbtest::codeOf([&] { accessor().modelSpaceId(layers.get()); }), eNotThatKindOfClass);
  EXPECT_EQ(dbtest::codeOf([&] { accessor().detachUnloadReactor(layers.get(), nullptr); }), eNotThatKindOfClass);
  // No live sections in these drawings.
  OdDbIdStub* settings = m_db->idOfLayerTable().stub();
  EXPECT_EQ(accessor().liveSectionOfBlock(m_db->idOfModelSpace().stub(), &settings), nullptr);
  EXPECT_EQ(settings, nullptr);
  EXPECT_EQ(accessor().classifyAgainstSection(nullptr, OdGeExtents3d()), -2);
}

// Keeps bare addresses that are compared but not dereferenced, since the databases behind them are
// being destroyed.
struct UnloadRecorder : OdGiIndirectEntityAccessor::DatabaseUnloadReactor {
  void databaseUnloading(OdRxObject* database) override { unloaded.push_back(database); }
  std::vector<OdRxObject*> unloaded;
};

TEST_F(IndirectAccessor, UnloadReactorReportsTheDatabasesGoodbye) {
  // Declared before the databases, so it outlives them: the reactors call back into it while a
  // database is being torn down.
  UnloadRecorder recorder;
  OdDbDatabasePtr xref = dbtest::newDatabase();
  xref->createInitialContents(0);
  // Taken now, because the smart pointer is cleared before the comparison.
  OdRxObject* const address = xref.get();
  OdRxObjectPtr reactor = accessor().attachUnloadReactor(xref.get(), nullptr, &recorder);
  ASSERT_FALSE(reactor.isNull());
  OdDbDatabasePtr detached = dbtest::newDatabase();
  detached->createInitialContents(0);
  OdRxObjectPtr other = accessor().attachUnloadReactor(detached.get(), nullptr, &recorder);
  // The second database loses its reactor before it goes, so its end must pass unreported and the
  // list holds one address, not two.
  accessor().detachUnloadReactor(detached.get(), other.get());
  xref = nullptr;
  detached = nullptr;
  EXPECT_EQ(recorder.unloaded, std::vector<OdRxObject*>{address});
}

}  // namespace

}  // namespace bridge_indirect_accessor_test
