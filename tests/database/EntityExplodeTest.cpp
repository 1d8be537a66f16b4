// Exploding an entity into a block record, and replacing an entity by its explosion when it is saved
// to a version that cannot hold it.
#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/library/OdDbEntitySaveReplacement.h"
#include "entities/curves/OdDbLine.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "geometry/math/OdGePoint3d.h"

namespace database_entity_explode_test {

namespace explodetest {

// An entity whose explode makes new plain entities and whose drawing is as many unit segments along x.
class PiecesEntity : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(PiecesEntity);
  PiecesEntity() : OdDbEntity(new OdDbEntityImpl()) {}
  static OdSmartPtr<PiecesEntity> create() { return OdSmartPtr<PiecesEntity>(new PiecesEntity(), kOdAdopt); }
  // New pieces each time, as an explode makes them.
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override {
    // A pointer made from a raw one adds its own reference before the temporary smart pointer
    // gives up the first, so the list keeps the pieces alive.
    for (int i = 0; i < segments; ++i) entities.append(OdRxObjectPtr(entitytest::PlainEntity::create().get()));
    if (nonEntityPiece) entities.append(OdRxObjectPtr(OdResBuf::newWithInt16(70, 1).get()));
    // The code is answered after the list is filled, so a failing result still comes with pieces
    // that the caller must drop.
    return result;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override {
    for (int i = 0; i < segments; ++i) {
      // Segment i runs from x = i to i + 1; three segments give 0-1, 1-2 and 2-3. As
      // explodeDefault makes PlainEntity pieces, a line among the results tells that it came from
      // this drawing.
      const OdGePoint3d points[2] = {OdGePoint3d(i, 0, 0), OdGePoint3d(i + 1, 0, 0)};
      worldDraw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    }
    return true;
  }
  OdResult result = eOk;
  int segments = 0;
  bool nonEntityPiece = false;
};
ODRX_DEFINE_MEMBERS_LINKAGE(inline, PiecesEntity, OdDbEntity, OD_T("EntityTestPieces"), nullptr, 0, 0, 0,
                            OD_T("ENTITYTESTPIECES"), OD_T(""), 0)

}  // namespace explodetest

using explodetest::PiecesEntity;

namespace {

// 1001 "ACAD", 1000 "kept".
OdResBufPtr acadKept() {
  // The 1001 item names the application and has to lead: in extended data the items after it
  // belong to that application.
  OdResBufPtr head = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
  head->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("kept"))).get());
  return head;
}

}  // namespace
using entitytest::PlainEntity;

class EntityExplodeTest : public EntityFixture {
 protected:
  void SetUp() override {
    EntityFixture::SetUp();
    PiecesEntity::rxInit();
  }
  void TearDown() override {
    PiecesEntity::rxUninit();
    EntityFixture::TearDown();
  }
  OdSmartPtr<PiecesEntity> addExploding(int pieceCount) {
    OdSmartPtr<PiecesEntity> entity = PiecesEntity::create();
    entity->segments = pieceCount;
    m_db->addObjectToDatabase(entity, modelSpaceId());
    return entity;
  }
  // Opens model space for reading. A test that holds it for writing lets go of its pointer first,
  // as the tests below do with space = nullptr.
  int modelSpaceCount() {
    OdSmartPtr<OdDbBlockTableRecord> space(modelSpaceId().fetchObjectOrThrow());
    int count = 0;
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(true, true, false); !it->isAtEnd();
         it->stepOnce(true, true))
      ++count;
    return count;
  }
};

TEST_F(EntityExplodeTest, IntoOwnerAppendsPiecesWithTheEntitysExtendedData) {
  OdSmartPtr<PiecesEntity> entity = addExploding(2);
  entity->replaceXData(acadKept().get());
  // Shows that the source has the data, so data missing on a piece cannot be blamed on the entity.
  const OdResBufPtr acad = entity->xDataFor(OdString(OD_T("ACAD")));
  ASSERT_FALSE(acad.isNull());
  const int before = modelSpaceCount();

  OdSmartPtr<OdDbBlockTableRecord> space(modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite));
  OdArray<OdDbObjectId> ids;
  ASSERT_EQ(entity->explodeIntoOwner(space.get(), &ids), eOk);
  ASSERT_EQ(ids.length(), 2u);
  for (const OdDbObjectId& id : ids) {
    OdDbObjectPtr piece = id.fetchObjectOrThrow();
    OdResBufPtr data = piece->xDataFor(OdString(OD_T("ACAD")));
    ASSERT_FALSE(data.isNull());
    // The first item is the application name, so the string sits in the second. The check comes
    // before the next line follows the link, because a bare name would have no second item.
    ASSERT_FALSE(data->next().isNull());
    EXPECT_EQ(data->next()->stringValue(), OdString(OD_T("kept")));
  }
  space = nullptr;
  EXPECT_EQ(modelSpaceCount(), before + 2);
}

TEST_F(EntityExplodeTest, GeometryIntoOwnerCopiesNoExtendedData) {
  OdSmartPtr<PiecesEntity> entity = addExploding(1);
  entity->replaceXData(acadKept().get());
  OdSmartPtr<OdDbBlockTableRecord> space(modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite));
  OdArray<OdDbObjectId> ids;
  ASSERT_EQ(entity->explodeGeometryIntoOwner(space.get(), &ids), eOk);
  ASSERT_EQ(ids.length(), 1u);
  // The entity carries the same data as in the test above; this way of exploding leaves its piece
  // without it.
  EXPECT_TRUE(ids[0].fetchObjectOrThrow()->xDataFor(OdString(OD_T("ACAD"))).isNull());
}

TEST_F(EntityExplodeTest, FailuresLeaveTheOwnerAlone) {
  OdSmartPtr<OdDbBlockTableRecord> space(modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite));
  {
    // A piece that is no entity: nothing is added, not even the good piece before it.
    OdSmartPtr<PiecesEntity> entity = addExploding(1);
    entity->nonEntityPiece = true;
    space = nullptr;
    const int before = modelSpaceCount();
    space = OdSmartPtr<OdDbBlockTableRecord>(modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite));
    // The throw must come before the first append: the list holds a good PlainEntity at 0 and the
    // OdResBuf at 1, and the count taken afterwards has to be unchanged.
    EXPECT_THROW(entity->explodeIntoOwner(space.get()), OdError_NotThatKindOfClass);
    space = nullptr;
    EXPECT_EQ(modelSpaceCount(), before);
    space = OdSmartPtr<OdDbBlockTableRecord>(modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite));
  }
  {
    // The explode's own failure is answered.
    OdSmartPtr<PiecesEntity> entity = addExploding(1);
    // explodeDefault still appends its one piece, but the error code has to win over it and ids
    // must stay empty.
    entity->result = eCanNotExplodeEntity;
    OdArray<OdDbObjectId> ids;
    EXPECT_EQ(entity->explodeIntoOwner(space.get(), &ids), eCanNotExplodeEntity);
    EXPECT_TRUE(ids.isEmpty());
  }
  OdSmartPtr<PiecesEntity> entity = addExploding(1);
  EXPECT_THROW(entity->explodeIntoOwner(nullptr), OdError);
}

// The last argument is the hand-over. With true the return is null and the outcome is found under
// the entity's old id; with false the replacement itself is returned and the entity is left as it
// was.
TEST_F(EntityExplodeTest, SaveReplacementByPieceCount) {
  {
    // No piece: the entity goes.
    OdSmartPtr<PiecesEntity> entity = addExploding(0);
    const OdDbObjectId id = entity->ownId();
    // Null here means that nothing takes the entity's place, unlike the null of the hand-overs
    // further down, where the id still resolves to an object.
    EXPECT_TRUE(buildSaveReplacement(entity.get(), 16, true).isNull());
    EXPECT_TRUE(id.isErasedOrMissing());
  }
  {
    // One loose piece without hand-over is the replacement itself, with the entity's properties.
    OdSmartPtr<PiecesEntity> entity = addExploding(1);
    entity->entityImpl()->m_lineweight = 35;
    OdDbObjectPtr replacement = buildSaveReplacement(entity.get(), 16, false);
    OdDbLinePtr line = OdDbLinePtr::cast(replacement.get());
    ASSERT_FALSE(line.isNull());
    EXPECT_EQ(line->fetchEndPoint(), OdGePoint3d(1, 0, 0));
    EXPECT_EQ(OdDbEntityImpl::getImpl(line.get())->m_lineweight, 35);
    // Without hand-over the entity stays in the database, and the line exists beside it.
    EXPECT_FALSE(entity->isErasedChecked());
  }
  {
    // One piece with hand-over takes the entity's identity.
    OdSmartPtr<PiecesEntity> entity = addExploding(1);
    const OdDbObjectId id = entity->ownId();
    EXPECT_TRUE(buildSaveReplacement(entity.get(), 23, true).isNull());
    // This pointer was taken for the old PiecesEntity. The id is resolved afresh below and must
    // give the line that took its place.
    entity = nullptr;
    EXPECT_FALSE(OdDbLinePtr::cast(id.fetchObjectOrThrow().get()).isNull());
  }
  {
    // Several pieces go into a "*X" block that a reference in the entity's place inserts.
    OdSmartPtr<PiecesEntity> entity = addExploding(3);
    entity->entityImpl()->m_lineweight = 50;
    OdDbObjectPtr replacement = buildSaveReplacement(entity.get(), 16, false);
    OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(replacement.get());
    ASSERT_FALSE(reference.isNull());
    // The lineweight was set on the exploded entity; the reference has to carry it, since it is
    // what stands in the entity's place.
    EXPECT_EQ(OdDbEntityImpl::getImpl(reference.get())->m_lineweight, 50);
    OdSmartPtr<OdDbBlockTableRecord> block(reference->fetchBlockRecordId().fetchObjectOrThrow());
    EXPECT_EQ(block->recordName().substring(0, 2), OdString(OD_T("*X")));
    int count = 0;
    for (OdDbObjectIteratorPtr it = block->makeEntityIterator(true, true, false); !it->isAtEnd();
         it->stepOnce(true, true))
      ++count;
    EXPECT_EQ(count, 3);
  }
  {
    // Two pieces are the smallest number that needs the block. With hand-over the block reference
    // must answer to the entity's id.
    OdSmartPtr<PiecesEntity> entity = addExploding(2);
    const OdDbObjectId id = entity->ownId();
    EXPECT_TRUE(buildSaveReplacement(entity.get(), 16, true).isNull());
    entity = nullptr;
    EXPECT_FALSE(OdDbBlockReference::tryCast(id.fetchObjectOrThrow().get()).isNull());
  }
}

}  // namespace database_entity_explode_test
