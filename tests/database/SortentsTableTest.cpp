// The draw order table: the draw list built from the block and the moved entities, the iterator in
// both directions, exchanging draw positions, sorting ids, DWG and DXF fields, and the audit.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/entity/OdDbEntity.h"
#include "database/nongraphical/OdDbSortentsTable.h"
#include "database/nongraphical/OdDbSortentsTableImpl.h"
#include "database/nongraphical/OdDbSortentsTableIterator.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdObjectHandle.h"
#include "runtime/strings/OdAnsiString.h"

namespace database_sortents_table_test {

namespace {
using Ids = std::vector<OdDbObjectId>;

// A minimal entity for the draw order tests: it adds no data of its own and rests on a plain
// OdDbObjectImpl, because the table is tested here by id and handle alone. Its class must be
// registered through rxInit before use, which the fixture's SetUp does.
class SortTestEntity : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(SortTestEntity);
  SortTestEntity() : OdDbEntity(new OdDbObjectImpl()) {}
  static OdSmartPtr<SortTestEntity> create() { return OdSmartPtr<SortTestEntity>(new SortTestEntity(), kOdAdopt); }
};
ODRX_DEFINE_MEMBERS_LINKAGE(inline, SortTestEntity, OdDbEntity, OD_T("SortentsTestEntity"), nullptr, 0, 0, 0,
                            OD_T("SORTENTSTESTENTITY"), OD_T(""), 0)

Ids asVector(const OdArray<OdDbObjectId>& ids) { return Ids(ids.begin(), ids.end()); }
// Gives the handle as a plain integer, so that tests can compare it with stored sort handles and
// do arithmetic on it, such as taking the value just below an entity's handle.
OdUInt64 handleOf(const OdDbObjectId& id) { return static_cast<OdUInt64>(id.handleValue()); }

// Restarts the iterator itself, so its earlier position doesn't matter, and passes the same two
// flags to restart and advance so that both skip by the same rule. The iterator is left at its
// end, so a caller must restart or reposition it before reading from it again.
Ids walk(OdDbSortedEntitiesIterator* it, bool forward, bool skipErased) {
  Ids ids;
  for (it->restart(forward, skipErased); !it->isDone(); it->advance(forward, skipErased))
    ids.push_back(it->currentId());
  return ids;
}

Ids reversed(Ids ids) { return Ids(ids.rbegin(), ids.rend()); }

// The {entity, sort handle} pairs that a DWG write stores after the count and the block reference.
std::vector<std::pair<OdDbObjectId, OdUInt64>> storedEntries(const OdDbFilerLog& log, const OdDbObjectId& blockId,
                                                             OdInt64* count) {
  const auto& e = log.entries();
  std::vector<std::pair<OdDbObjectId, OdUInt64>> out;
  // The table's fields are found by their header, an Int32 directly followed by a soft pointer to
  // the block, so whatever was filed earlier is passed over. Testing i + 1 against the size also
  // keeps an empty log from underflowing.
  for (std::size_t i = 0; i + 1 < e.size(); ++i) {
    if (e[i].type != OdDbFilerLog::kInt32 || e[i + 1].type != OdDbFilerLog::kSoftPointerId || e[i + 1].id != blockId)
      continue;
    *count = e[i].integer;
    // After the header, records are taken two at a time up to the end of the log, handle first and
    // entity id second, and swapped into {entity, handle}. This relies on the table's entries
    // being the last thing filed.
    for (std::size_t k = i + 2; k + 1 < e.size(); k += 2) out.emplace_back(e[k + 1].id, OdUInt64(e[k].handle));
    return out;
  }
  // ADD_FAILURE marks the test as failed without returning, which a function with a return value
  // needs; the fatal gtest macros work only in void functions. The caller's count keeps its
  // initial value.
  ADD_FAILURE() << "no table fields in the log";
  return out;
}

// Records audit reports in place of the base handling, so a test can check the number of reports
// and the exact text of the latest one. The inherited constructors let it be built directly from
// the fix flag.
class NotedAudit : public OdDbAuditInfo {
 public:
  using OdDbAuditInfo::OdDbAuditInfo;
  void reportObjectError(const OdDbObject*, const OdString& value, const OdString& validation,
                         const OdString& fix) override {
    ++reports;
    // The first "|" has to be a std::string: it turns the chain into string concatenation, where
    // two raw character pointers could not be added.
    last = OdAnsiString(value).c_str() + std::string("|") + OdAnsiString(validation).c_str() + "|" +
           OdAnsiString(fix).c_str();
  }
  int reports = 0;
  std::string last;  // value|validation|repair of the last report
};
}  // namespace

class SortentsTableTest : public DatabaseModuleFixture {
 protected:
  // The test entity class is registered before the database exists, so it is known by the time
  // makeBlock adds entities. The ASSERT leaves SetUp early on a null database, before the pointer
  // is used.
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    SortTestEntity::rxInit();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->impl()->suspendUndo(false);
  }
  void TearDown() override {
    // The database reference is dropped first, because its entities belong to the class that the
    // next line unregisters.
    m_db = nullptr;
    SortTestEntity::rxUninit();
    DatabaseModuleFixture::TearDown();
  }

  // A block with n entities (ascending handles) and its table in an extension-style dictionary.
  void makeBlock(int n, Ids& entities, OdDbObjectId& blockId, OdDbObjectId& tableId) {
    blockId = m_db->addObjectToDatabase(OdDbBlockTableRecord::newInstance(), m_db->ownId());
    // Ids are appended, so callers pass in an empty vector. Since handles ascend with creation,
    // the vector order is also the draw order while nothing has been moved.
    for (int i = 0; i < n; ++i) entities.push_back(m_db->addObjectToDatabase(SortTestEntity::create(), blockId));
    setBlockEntities(blockId, entities);
    const OdDbObjectId dictId = m_db->addObjectToDatabase(OdDbDictionary::createObject(), blockId);
    tableId = m_db->addObjectToDatabase(OdDbSortentsTable::newInstance(), dictId);
  }
  // Fills the block's entity list through its plain filing.
  void setBlockEntities(const OdDbObjectId& blockId, const Ids& ids) {
    // Builds the stream that readDwgIdsPlain expects, a count followed by one hard owner reference
    // per entity, then rewinds so that reading starts at the count. A second call replaces the
    // earlier list, which is how a test takes an entity out of its block.
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
    filer->setDatabase(m_db);
    filer->writeInt32(static_cast<OdInt32>(ids.size()));
    for (const OdDbObjectId& id : ids) filer->writeHardOwnerRef(id);
    filer->rewind();
    OdDbBlockTableRecordPtr block(blockId.fetchObjectOrThrow(OdDb::kForWrite));
    OdDbBlockTableRecordImpl::getImpl(block.get())->m_entities.readDwgIdsPlain(filer);
  }
  OdDbSortentsTablePtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite) {
    return OdDbSortentsTablePtr(id.fetchObjectOrThrow(mode));
  }
  static OdDbSortentsTableImpl* implOf(const OdDbSortentsTable* table) { return OdDbSortentsTableImpl::getImpl(table); }
  // A failed ASSERT returns from this helper only; the calling test runs on, though it is already
  // marked as failed.
  void erase(const OdDbObjectId& id) { ASSERT_EQ(id.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true), eOk); }
  static Ids drawOrder(const OdDbSortentsTable* table) {
    OdArray<OdDbObjectId> ids;
    table->collectDrawOrder(ids);
    return asVector(ids);
  }

  OdDbDatabasePtr m_db;
};

TEST_F(SortentsTableTest, DrawOrderPutsOwnHandleFirstThenMovedInAssignmentOrder) {
  Ids e;
  OdDbObjectId blockId, tableId;
  makeBlock(5, e, blockId, tableId);
  OdDbSortentsTablePtr table = open(tableId);
  EXPECT_EQ(table->owningBlockId(), blockId);
  // Two entities moved onto e0's handle: e0 first, then the movers in the order they were assigned.
  implOf(table)->assignSortHandle(handleOf(e[0]), e[4]);
  implOf(table)->assignSortHandle(handleOf(e[0]), e[3]);
  // The entries were assigned straight on the implementation, so the flag is set by hand. A table
  // read from DWG fields ends up with it set as well.
  implOf(table)->indexValid = true;
  // The sort handles are now e0, e4 and e3 on e0's handle, and e1 and e2 on their own. The tie on
  // e0's handle goes to its owner first, then to e4 and e3 as assigned, although e3 has the lower
  // handle of the two.
  const Ids expected{e[0], e[4], e[3], e[1], e[2]};
  EXPECT_EQ(drawOrder(table), expected);

  // Created in the backward direction, the iterator starts on the last entity drawn, e2.
  OdDbSortedEntitiesIteratorPtr it = OdDbSortedEntitiesIterator::createObject(table, blockId, false, true);
  EXPECT_EQ(it->currentId(), e[2]);
  EXPECT_EQ(walk(it, false, true), reversed(expected));

  // Erased entities are skipped unless asked for, in both directions.
  erase(e[4]);
  EXPECT_EQ(drawOrder(table), (Ids{e[0], e[3], e[1], e[2]}));
  // The iterator made before the erase is used again; with skipping off it still meets e4 in its
  // old place.
  EXPECT_EQ(walk(it, true, false), expected);
  EXPECT_EQ(walk(it, false, true), (Ids{e[2], e[1], e[3], e[0]}));

  // Moving to an id lands on it; an erased one passes on to the next live entry.
  it->restart(true, true);
  ASSERT_TRUE(it->moveToId(e[3]));
  EXPECT_EQ(it->currentId(), e[3]);
  // The move succeeds although e4 is erased: the order is e0, e4, e3, e1, e2, so going forward the
  // next live entry is e3.
  ASSERT_TRUE(it->moveToId(e[4]));
  EXPECT_EQ(it->currentId(), e[3]);
  // Stepping backward from e1 gives e3, the live entry drawn just before it.
  it->repositionAt(e[1], false, true);
  it->advance(false, true);
  EXPECT_EQ(it->currentId(), e[3]);
  EXPECT_EQ(OdDbObjectId(it->openCurrentEntity()->ownId()), e[3]);
}

TEST_F(SortentsTableTest, EmptyBlockGivesNothingInBothDirections) {
  Ids e;
  OdDbObjectId blockId, tableId;
  makeBlock(0, e, blockId, tableId);
  OdDbSortentsTablePtr table = open(tableId);
  EXPECT_TRUE(drawOrder(table).empty());
  for (bool forward : {true, false}) {
    OdDbSortedEntitiesIteratorPtr it = OdDbSortedEntitiesIterator::createObject(table, blockId, forward, true);
    EXPECT_TRUE(it->isDone());
    EXPECT_TRUE(it->currentId().isNull());
  }
  // An empty list must be accepted; an exception here would fail the test.
  table->reassignDrawSlots(OdArray<OdDbObjectId>());
}

TEST_F(SortentsTableTest, ReassigningSlotsExchangesOnlyTheGivenEntities) {
  Ids e;
  OdDbObjectId blockId, tableId;
  makeBlock(4, e, blockId, tableId);
  OdDbSortentsTablePtr table = open(tableId);
  OdArray<OdDbObjectId> ids;
  ids.push_back(e[3]);
  ids.push_back(e[1]);
  // The listed entities share out the slots they already hold, lowest slot to the first id. Here
  // e3 takes e1's handle and e1 takes e3's, while e0 and e2 stay where they are.
  table->reassignDrawSlots(ids);
  EXPECT_EQ(drawOrder(table), (Ids{e[0], e[3], e[2], e[1]}));

  // Only the two entities away from their own handles are stored.
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  filer->setDatabase(m_db);
  table->writeDwgFields(filer);
  // Starting from -1 keeps a missing header from passing as a real count.
  OdInt64 count = -1;
  const auto stored = storedEntries(filer->log(), blockId, &count);
  EXPECT_EQ(count, 2);
  // The pairs are expected in ascending order of entity, e1 before e3, even though e1 now carries
  // the higher sort handle.
  EXPECT_EQ(stored, (std::vector<std::pair<OdDbObjectId, OdUInt64>>{{e[1], handleOf(e[3])}, {e[3], handleOf(e[1])}}));

  // An entity of another block is not found and nothing changes.
  Ids other;
  OdDbObjectId otherBlock, otherTable;
  makeBlock(1, other, otherBlock, otherTable);
  OdArray<OdDbObjectId> foreign;
  foreign.push_back(e[0]);
  // The first id is valid, so the rejection can come only from this one, which belongs to the
  // other block.
  foreign.push_back(other[0]);
  try {
    table->reassignDrawSlots(foreign);
    // FAIL returns from the test rather than throwing, so the catch below sees only errors from
    // the table.
    FAIL() << "a foreign id was accepted";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eKeyNotFound);
  }
  EXPECT_EQ(drawOrder(table), (Ids{e[0], e[3], e[2], e[1]}));
}

TEST_F(SortentsTableTest, ReassigningAmongEqualSortHandlesAndRepeatedIdsLosesNoEntity) {
  Ids e;
  OdDbObjectId blockId, tableId;
  makeBlock(4, e, blockId, tableId);
  OdDbSortentsTablePtr table = open(tableId);
  // e2 and e3 both moved onto e0's handle: equivalent in the order, still told apart by id.
  implOf(table)->assignSortHandle(handleOf(e[0]), e[2]);
  implOf(table)->assignSortHandle(handleOf(e[0]), e[3]);
  implOf(table)->indexValid = true;
  ASSERT_EQ(drawOrder(table), (Ids{e[0], e[2], e[3], e[1]}));

  struct Case {
    const char* what;
    std::vector<int> order;
    std::vector<int> expected;
  };
  // Indices into e. The cases share one table and build on each other: the first turns 0, 2, 3, 1
  // into 0, 3, 2, 1, and the second starts from there, with e1 taking the front slot and e0 the
  // last. Reordering the cases would change the expected results.
  const Case cases[] = {
      {"movers exchanged", {3, 2}, {0, 3, 2, 1}},
      {"a repeated id counts once", {1, 0, 0}, {1, 3, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdArray<OdDbObjectId> ids;
    for (int i : c.order) ids.push_back(e[static_cast<std::size_t>(i)]);
    table->reassignDrawSlots(ids);
    Ids expected;
    for (int i : c.expected) expected.push_back(e[static_cast<std::size_t>(i)]);
    EXPECT_EQ(drawOrder(table), expected);
  }
}

TEST_F(SortentsTableTest, ArrangingIdsFollowsSortHandles) {
  Ids e;
  OdDbObjectId blockId, tableId;
  makeBlock(4, e, blockId, tableId);
  OdDbSortentsTablePtr table = open(tableId);
  OdArray<OdDbObjectId> ids;
  for (int i : {2, 0, 3, 1}) ids.push_back(e[static_cast<std::size_t>(i)]);
  // Nothing has been moved yet, so the shuffled ids 2, 0, 3, 1 sort by their own handles back into
  // creation order.
  table->arrangeIdsByDrawOrder(ids);
  EXPECT_EQ(asVector(ids), e);

  // One below e0's handle is lower than the handle of any entity in the block, so e3 must come to
  // the front.
  implOf(table)->assignSortHandle(handleOf(e[0]) - 1, e[3]);
  table->arrangeIdsByDrawOrder(ids);
  EXPECT_EQ(asVector(ids), (Ids{e[3], e[0], e[1], e[2]}));
}

TEST_F(SortentsTableTest, DwgFieldsRoundTripAndCloneFilersStoreNoEntries) {
  Ids e;
  OdDbObjectId blockId, tableId;
  makeBlock(3, e, blockId, tableId);
  OdDbSortentsTablePtr table = open(tableId);
  implOf(table)->assignSortHandle(handleOf(e[0]), e[2]);
  implOf(table)->indexValid = true;
  struct Case {
    OdDbFiler::FilerKind kind;
    OdInt64 count;
  };
  for (const Case& c :
       {Case{OdDbFiler::kCopyFiler, 1}, Case{OdDbFiler::kDeepCloneFiler, 0}, Case{OdDbFiler::kWblockCloneFiler, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    auto filer = OdDbRecordingDwgFiler::createObject(c.kind);
    filer->setDatabase(m_db);
    table->writeDwgFields(filer);
    OdInt64 count = -1;
    // The clone filers still write the count and the block reference, with a count of 0;
    // storedEntries needs that header to succeed.
    EXPECT_EQ(storedEntries(filer->log(), blockId, &count).size(), static_cast<std::size_t>(c.count));
    EXPECT_EQ(count, c.count);
    filer->rewind();
    OdDbSortentsTablePtr copy = OdDbSortentsTable::newInstance();
    // The copy is added without naming an owner, so the block id checked below has to come from
    // the filed data.
    m_db->addObjectToDatabase(copy);
    ASSERT_EQ(copy->readDwgFields(filer), eOk);
    // Reading must consume exactly what was written, in the empty case too.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(implOf(copy)->blockId, blockId);
    EXPECT_TRUE(implOf(copy)->indexValid);
    EXPECT_EQ(implOf(copy)->movedEntries.size(), static_cast<std::size_t>(c.count));
  }
}

TEST_F(SortentsTableTest, DxfSortHandleBeforeAnyEntityIsNeverDrawn) {
  Ids e;
  OdDbObjectId blockId, tableId;
  makeBlock(3, e, blockId, tableId);
  OdDbSortentsTablePtr source = open(tableId);
  auto dxf = OdDbRecordingDxfFiler::createObject();
  source->writeDxfFields(dxf);
  // Releases the table before it is opened for writing again below.
  source = nullptr;
  // This sort handle has no entity group 331 before it, unlike the second one, which follows e2.
  dxf->writeHandle(5, OdObjectHandle(handleOf(e[0])));
  dxf->writeObjectId(331, e[2]);
  dxf->writeHandle(5, OdObjectHandle(handleOf(e[0])));
  dxf->writeInt16(71, 1);  // unknown groups are passed over
  dxf->rewind();
  OdDbSortentsTablePtr table = open(tableId);
  ASSERT_EQ(table->readDxfFields(dxf), eOk);
  EXPECT_TRUE(dxf->atEnd());
  // Both sort handles leave an entry, but the one without an entity adds nothing to the draw
  // order; e2 alone moves, to just behind e0.
  EXPECT_EQ(implOf(table)->movedEntries.size(), 2u);
  EXPECT_EQ(drawOrder(table), (Ids{e[0], e[2], e[1]}));
}

TEST_F(SortentsTableTest, MovedEntityGoneFromTheBlockIsNotDrawnButStaysStored) {
  Ids e;
  OdDbObjectId blockId, tableId;
  makeBlock(3, e, blockId, tableId);
  // Refills the block without e1, which still exists in the database and can still be given a sort
  // handle.
  setBlockEntities(blockId, Ids{e[0], e[2]});
  OdDbSortentsTablePtr table = open(tableId);
  implOf(table)->assignSortHandle(handleOf(e[0]), e[1]);
  implOf(table)->indexValid = true;
  EXPECT_EQ(drawOrder(table), (Ids{e[0], e[2]}));
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  filer->setDatabase(m_db);
  table->writeDwgFields(filer);
  OdInt64 count = -1;
  // Called for the count alone: e1's entry is filed although the entity is not drawn.
  storedEntries(filer->log(), blockId, &count);
  EXPECT_EQ(count, 1);
}

TEST_F(SortentsTableTest, AuditRepairsDuplicateSortHandles) {
  Ids e;
  OdDbObjectId blockId, tableId;
  makeBlock(3, e, blockId, tableId);
  {
    OdDbSortentsTablePtr table = open(tableId);
    implOf(table)->assignSortHandle(handleOf(e[0]), e[1]);
    implOf(table)->assignSortHandle(handleOf(e[0]), e[2]);
    implOf(table)->indexValid = true;
  }
  // The pass without fixing comes first and must leave the duplicates in place, or the fixing pass
  // would have nothing to report.
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    NotedAudit audit(fix);
    OdDbSortentsTablePtr table = open(tableId);
    table->auditObject(&audit);
    // e1 and e2 both sit on e0's handle, yet this run of duplicates gives one report.
    EXPECT_EQ(audit.reports, 1);
    // The second entry's sort handle and the handle the run goes on from, each in parentheses.
    const std::string first =
        "(" + std::string(OdAnsiString(handleToText(OdObjectHandle(handleOf(e[0])))).c_str()) + ")";
    EXPECT_EQ(audit.last, first + "|Duplicate keys were found|" + first);
    EXPECT_EQ(audit.foundErrorTotal(), 1);
    EXPECT_EQ(audit.fixedErrorTotal(), fix ? 1 : 0);
  }
  // The repaired list gives each entity its own slot and keeps the order.
  OdDbSortentsTablePtr table = open(tableId);
  NotedAudit again(true);
  table->auditObject(&again);
  // No reports on this pass shows that the fixing pass changed the stored entries and did not just
  // count an error.
  EXPECT_EQ(again.reports, 0);
  EXPECT_EQ(drawOrder(table), (Ids{e[0], e[1], e[2]}));
}

}  // namespace database_sortents_table_test
