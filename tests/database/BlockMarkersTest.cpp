// The block begin and end markers a block record opens on demand: made when missing, without an
// undo entry, opened in the asked mode, refused when the id names another class, and none for a
// record outside a database.

#include "BlockRecordTestSupport.h"
#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockEnd.h"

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

}  // namespace database_block_markers_test
