// The in-place edit of a long transaction: the reference moves onto a locked RefEdit layer of its
// own and the sources of its copies hide; at the end the layer goes, the reference returns, the
// sources show again unless they stay hidden, and an external reference's copied current layer
// gives way to the one current before.

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbLongTransaction.h"
#include "database/core/OdDbLongTransactionImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "entities/curves/OdDbLine.h"

namespace database_long_transaction_edit_test {

using Impl = OdDbLongTransactionImpl;
using dbtest::narrow;

// Works the implementation object of a long transaction directly, against a new database, and
// checks what each step does to layers, visibility and the current layer. SetUp puts one reference
// and three source lines with their copies on layer WALLS, ties source to copy in the id mapping
// and gives each copy a state in the work set. The tests then begin or end an edit and read the
// result back from the database by id. Mapping and work set must name the same copies, because a
// source hides or shows by the state of its copy.
class LongTransactionEditTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A fatal assertion in the base set-up only returns from that function, so this has to stop
    // here before m_db is used.
    if (HasFatalFailure()) return;
    m_walls = addLayer(OD_T("WALLS"));
    m_transaction = OdDbLongTransaction::createObject();
    m_db->addObjectToDatabase(m_transaction);
    impl()->m_idMapping = OdDbIdMapping::newInstance();
    m_reference = addLine(m_walls);
    // Three sources with copies in the work set: a plain member, one that stays hidden, and a
    // removed entry that is no member.
    const OdUInt8 states[] = {Impl::kMember, Impl::kMember | Impl::kStaysHidden, 0};
    for (OdUInt8 state : states) {
      const OdDbObjectId source = addLine(m_walls);
      const OdDbObjectId copy = addLine(m_walls);
      // The pair is keyed by the source and holds the copy, while the work set is keyed by the
      // copy, so getting from a work set entry to its source goes through the mapping's values.
      impl()->m_idMapping->storePair(OdDbIdMapPair(source, copy, 1, 0));
      impl()->m_workSet[copy] = state;
      // Pushed in the order of states, so entry n of sourceVisibility() belongs to states[n].
      m_sources.push_back(source);
    }
  }
  void TearDown() override {
    // The transaction is let go before the base class takes down the database it belongs to.
    m_transaction = nullptr;
    NewDatabaseFixture::TearDown();
  }

  Impl* impl() const { return Impl::getImpl(m_transaction); }
  // Opens the table anew on each call and keeps nothing in the fixture, so a check sees the table
  // as the last step left it.
  OdDbSymbolTablePtr layers() const {
    return OdDbSymbolTable::castOrThrow(m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead).heldObject());
  }
  OdDbObjectId addLayer(const OdChar* name) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(OdString(name));
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite).heldObject());
    return table->addRecord(layer.get());
  }
  // The line joins model space first and gets its layer afterwards, as an entity that already
  // belongs to the database.
  OdDbObjectId addLine(const OdDbObjectId& layerId) {
    OdDbLinePtr line = OdDbLine::createObject();
    OdDbBlockTableRecordPtr space(m_db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite));
    const OdDbObjectId id = space->addEntity(line.get());
    line->setLayerById(layerId);
    return id;
  }
  static OdDbEntityPtr read(const OdDbObjectId& id) {
    return OdDbEntityPtr::cast(id.fetchObjectOrThrow(OdDb::kForRead));
  }
  // Gives one value per source in m_sources order; in the expectations 0 is shown and 1 is hidden.
  std::vector<OdInt32> sourceVisibility() const {
    std::vector<OdInt32> out;
    for (const OdDbObjectId& id : m_sources) out.push_back(read(id)->effectiveVisibility());
    return out;
  }

  OdDbObjectId m_walls;
  OdDbObjectId m_reference;
  std::vector<OdDbObjectId> m_sources;
  OdDbLongTransactionPtr m_transaction;
};

TEST_F(LongTransactionEditTest, EditPutsTheReferenceOnItsOwnLockedLayerAndHidesTheSources) {
  // Takes number 0 in advance, so the edit of a reference on WALLS has to count on to
  // WALLS-RefEdit1.
  addLayer(OD_T("WALLS-RefEdit0"));
  impl()->beginInPlaceEdit(m_reference);
  EXPECT_EQ(impl()->m_savedLayerId, m_walls);
  const OdDbObjectId editLayer = layers()->lookupId(OdString(OD_T("WALLS-RefEdit1")));
  ASSERT_FALSE(editLayer.isNull()) << "the taken name is passed over";
  EXPECT_EQ(read(m_reference)->fetchLayerId(), editLayer);
  EXPECT_TRUE(OdDbLayerTableRecordPtr::cast(editLayer.fetchObjectOrThrow(OdDb::kForRead))->isLocked());
  EXPECT_EQ(sourceVisibility(), (std::vector<OdInt32>{1, 1, 0})) << "only the members' sources hide";

  // Ending takes two calls: the first turns the visibility 1, 1, 0 into 0, 1, 0, the second puts
  // the reference back on WALLS and erases the edit layer.
  impl()->showSourceObjects();
  impl()->restoreOriginEntity();
  EXPECT_EQ(read(m_reference)->fetchLayerId(), m_walls);
  EXPECT_TRUE(editLayer.isErasedOrMissing());
  EXPECT_EQ(sourceVisibility(), (std::vector<OdInt32>{0, 1, 0})) << "a source flagged to stay hidden stays";
}

TEST_F(LongTransactionEditTest, AnEntityThatIsNotThereIsOnlyRemembered) {
  const OdDbObjectId gone = addLine(m_walls);
  // Leaves an id that is not null but has no live object behind it.
  OdDbObjectPtr(gone.fetchObjectOrThrow(OdDb::kForWrite))->setErasedState(true);
  const OdUInt32 layerCount = [&] {
    OdUInt32 n = 0;
    for (OdDbSymbolTableIteratorPtr it = layers()->makeIterator(); !it->isDone(); it->advance()) ++n;
    return n;
  }();
  // Planted so that the null check below proves the call clears an older value instead of leaving
  // it.
  impl()->m_savedLayerId = m_walls;
  impl()->beginInPlaceEdit(gone);
  EXPECT_EQ(impl()->m_originEntityId, gone);
  EXPECT_TRUE(impl()->m_savedLayerId.isNull());
  OdUInt32 after = 0;
  for (OdDbSymbolTableIteratorPtr it = layers()->makeIterator(); !it->isDone(); it->advance()) ++after;
  EXPECT_EQ(after, layerCount);
  EXPECT_EQ(sourceVisibility(), (std::vector<OdInt32>{0, 0, 0}));
  impl()->restoreOriginEntity();  // nothing to put back
}

TEST_F(LongTransactionEditTest, CopiedCurrentLayerGivesWayAfterAnExternalReferenceEdit) {
  const OdDbObjectId copiedLayer = addLayer(OD_T("COPIED"));
  const OdDbObjectId before = addLayer(OD_T("BEFORE"));
  impl()->m_destinationBlockId = m_db->idOfModelSpace();
  impl()->m_savedCurrentLayerId = before;
  // Type 1 and the copied flag are needed together: type 1 with flag 0, or flag 1 with type 0 or
  // 2, leaves the copied layer current.
  struct Case {
    OdInt32 type;
    OdUInt8 copiedFlag;
    bool restored;
  } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}, {2, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " flag " << int(c.copiedFlag));
    impl()->m_transactionType = c.type;
    // The mapping is shared by all cases, so each pass relies on its pair taking the place of the
    // one stored before under the same key.
    impl()->m_idMapping->storePair(OdDbIdMapPair(copiedLayer, copiedLayer, c.copiedFlag, 0));
    // Set again in each pass, because the first case ends with BEFORE as the current layer.
    m_db->setCLAYER(copiedLayer);
    impl()->restoreCurrentLayer();
    EXPECT_EQ(m_db->getCLAYER(), c.restored ? before : copiedLayer);
  }
}

// An origin that is no entity is refused before anything changes.
TEST_F(LongTransactionEditTest, AnOriginThatIsNoEntityIsRefused) {
  try {
    impl()->beginInPlaceEdit(m_walls);
    FAIL() << "a layer as origin entity";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNotThatKindOfClass);
  }
  // No edit layer and no hidden source may remain, so the check of the origin's class has to come
  // before both steps.
  EXPECT_TRUE(layers()->lookupId(OdString(OD_T("0-RefEdit0"))).isNull());
  EXPECT_EQ(sourceVisibility(), (std::vector<OdInt32>{0, 0, 0}));
  // The fixture never sets an origin entity, so this second refusal rests on the id the first call
  // left behind.
  try {
    impl()->restoreOriginEntity();
    FAIL() << "a layer as origin entity";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNotThatKindOfClass);
  }
}

}  // namespace database_long_transaction_edit_test
