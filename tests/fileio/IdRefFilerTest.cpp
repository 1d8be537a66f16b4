// Which objects a drawing references: the purge filter keeps the ids that nothing references, the
// count filer counts the hard references to each id; both walk the ownership graph once.

#include <gtest/gtest.h>

#include "tests/database/EntityTestSupport.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/object/OdDbIdStub.h"
#include "database/filers/OdDbIdRefFiler.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace fileio_id_ref_filer_test {

// Builds small reference chains on top of the entity fixture: an entity refers to a layer, and a
// layer may refer to a linetype. The helpers return ids and not open objects, so the tests can
// hand them to the database's reference walks.
class IdRefFilerTest : public EntityFixture {
 protected:
  // The record is named before it joins the table, which is opened for writing because adding
  // changes it.
  OdDbObjectId addLayer(const char* name) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(OdString(name));
    OdSmartPtr<OdDbSymbolTable> table =
        OdDbSymbolTable::castOrThrow(m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    return table->addRecord(layer.get());
  }
  OdDbObjectId addLinetype(const char* name) {
    OdDbLinetypeTableRecordPtr linetype = OdDbLinetypeTableRecord::newInstance();
    linetype->setRecordName(OdString(name));
    OdSmartPtr<OdDbSymbolTable> table =
        OdDbSymbolTable::castOrThrow(m_db->idOfLinetypeTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    return table->addRecord(linetype.get());
  }
  // An entity on the layer, in model space.
  OdDbObjectId addEntityOn(const OdDbObjectId& layer) {
    OdSmartPtr<entitytest::PlainEntity> entity = entitytest::PlainEntity::create();
    OdSmartPtr<OdDbBlockTableRecord> space =
        OdSmartPtr<OdDbBlockTableRecord>(modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite));
    // The entity joins model space before its layer is set, so the layer id is given to an entity
    // that already belongs to the database.
    const OdDbObjectId id = space->addEntity(entity.get());
    EXPECT_EQ(entity->setLayerById(layer), eOk);
    return id;
  }
};

TEST_F(IdRefFilerTest, FilterKeepsOnlyWhatNothingReferences) {
  const OdDbObjectId used = addLayer("Used");
  const OdDbObjectId unused = addLayer("Unused");
  const OdDbObjectId lineUsed = addLinetype("DASHEDX");
  const OdDbObjectId lineUnused = addLinetype("DOTTEDX");
  addEntityOn(used);
  {
    // The inner scope lets go of the writable layer before the filter walks the drawing.
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecordPtr(used.fetchObjectOrThrow(OdDb::kForWrite));
    // This makes a chain of two steps: the entity holds the layer, and the layer holds the
    // linetype, so lineUsed is in use without any entity naming it.
    layer->setLinetypeObjectId(lineUsed);
  }
  // Used and unused ids are mixed on purpose. The filter works in place, and the two that stay
  // must keep their order.
  OdArray<OdDbObjectId> ids;
  ids.append(unused);
  ids.append(used);
  ids.append(lineUsed);
  ids.append(lineUnused);
  ids.append(m_db->getCLAYER());  // the current layer is held by the header
  m_db->filterUnreferenced(ids);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], unused);
  EXPECT_EQ(ids[1], lineUnused);

  // The marks of the walk are gone afterwards: a second filter gives the same answer.
  OdArray<OdDbObjectId> again;
  again.append(unused);
  again.append(used);
  m_db->filterUnreferenced(again);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], unused);
  // Looks at the stub directly: flag 0x40 must be clear on an id that the walk found to be
  // referenced.
  EXPECT_FALSE(used.stub()->flagSet(0x40));
}

TEST_F(IdRefFilerTest, CountsHardReferencesAndLeavesErasedIdsAlone) {
  const OdDbObjectId layer = addLayer("Three");
  const OdDbObjectId erased = addLayer("Erased");
  for (int n = 0; n < 3; ++n) addEntityOn(layer);
  // The erased layer does have an entity on it, so its unchanged count comes from its being erased
  // and not from a lack of references.
  addEntityOn(erased);
  erased.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);

  OdArray<OdDbObjectId> ids;
  ids.append(layer);
  ids.append(erased);
  ids.append(OdDbObjectId());
  // Counts pair with ids by index. Each starts at a different value, so a result that was reset,
  // or added to the wrong entry, can be told apart.
  OdArray<OdInt32> counts;
  counts.append(10);
  counts.append(7);
  counts.append(5);
  m_db->countReferencesTo(ids, &counts);
  // Three entities on the layer add 3 to the 10.
  EXPECT_EQ(counts[0], 13);  // added to what was there
  EXPECT_EQ(counts[1], 7);
  // A null id is passed over and its count stays.
  EXPECT_EQ(counts[2], 5);
  // The counts array may be null; the call must then go through without storing a result.
  EXPECT_NO_THROW(m_db->countReferencesTo(ids, nullptr));
}

// Uses a filer on its own, with no database and no controller, to fix what its methods answer when
// there is nothing behind them.
TEST(IdFilerTest, ReadersAreNeutralAndSoftPointersNoteNothing) {
  OdStaticRxObject<OdDbPurgeFiler> filer;
  EXPECT_EQ(filer.kindOfFiler(), OdDbFiler::kPurgeFiler);
  // Starts at 0, so the 1 expected below must have been written by the filer.
  OdInt32 maintenance = 0;
  EXPECT_EQ(filer.fileVersion(&maintenance), OdDb::kDwgVersionR2013);
  EXPECT_EQ(maintenance, 1);
  const OdGeScale3d scale = filer.readScale3d();
  // The neutral scale is 1 and not 0, since a zero scale would collapse whatever it is applied to.
  EXPECT_EQ(scale.sx, 1.0);
  EXPECT_TRUE(filer.readHardPointerRef().isNull());
  EXPECT_EQ(filer.readString().getLength(), 0);
  // No controller: nothing is noted, nothing breaks.
  filer.writeHardPointerRef(OdDbObjectId());
  filer.writeSoftOwnerRef(OdDbObjectId());
}

}  // namespace fileio_id_ref_filer_test
