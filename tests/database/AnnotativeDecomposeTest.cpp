// Annotative block references saved to versions without annotation scales: one copy per scale in
// an anonymous block, or the current scale's data kept, or nothing changed.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "entities/blocks/OdDbContextDataBlockReference.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/entity/OdDbEntityAnnotative.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "database/filers/OdDbDwgVersion.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "tests/support/TestText.h"

namespace database_annotative_decompose_test {

namespace {

// Runs the downgrade step of a save directly on block references that hold one placement per
// annotation scale, then checks what stands behind their object id. The fixture supplies one
// block, addReference builds a reference to it with context data for the given scales, and
// downgrade applies the target version. Depending on version, scale count, SAVEFIDELITY and the
// state of the data, the reference is replaced by one to an anonymous block of copies, takes over
// the default scale's placement, or stays as it was. One test leaves the save out and asks only
// which collections a reference supports.
const OdString kScales(kAnnotationScalesCollection);

struct ScaleCase {
  const char* name;
  OdGePoint3d position;
  double rotation;
  OdGeScale3d scale;
};

// The order matters: the tests expect the copies in this order and the first row as the default
// scale. The two placements differ from each other and from the (100, 100, 0) that addReference
// sets, so a position alone tells where it came from.
const ScaleCase kTwoScales[] = {
    {"1:1", OdGePoint3d(1.0, 2.0, 0.0), 0.0, OdGeScale3d(1.0, 1.0, 1.0)},
    {"1:2", OdGePoint3d(5.0, 6.0, 0.0), 1.5707963267948966, OdGeScale3d(2.0, 2.0, 2.0)},
};

using dbtest::narrow;

}  // namespace

class AnnotativeDecomposeTest : public EntityFixture {
 protected:
  // The base SetUp has to run first, because the block is added through m_db. The block "B" stays
  // empty; the tests need just its id as something to refer to.
  void SetUp() override {
    EntityFixture::SetUp();
    OdSmartPtr<OdDbBlockTable> table(m_db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite));
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(OD_T("B")));
    m_blockId = table->addRecord(block.get());
  }

  // A scale object "1:n" of one paper unit for n drawing units.
  OdSmartPtr<OdDbAnnotationScale> makeScale(const char* name) {
    OdDbScalePtr record = OdDbScale::newInstance();
    record->setScaleName(OdString(name));
    // Skips the two characters "1:", so "1:2" gives 2.0. A name without a number from its third
    // character on makes std::stod or substr throw.
    record->setDrawingUnits(std::stod(std::string(name).substr(2)));
    const OdDbObjectId id = m_db->addObjectToDatabase(record, m_db->idOfNamedObjectsDictionary());
    OdSmartPtr<OdDbAnnotationScale> scale = OdDbAnnotationScale::createScale(OdString(name));
    // This id links the context to its scale object in the database; the bad data test below
    // leaves out this step on purpose.
    scale->setScaleId(id);
    return scale;
  }

  // A reference in model space; annotative with the given scales' context data when asked.
  OdDbBlockReferencePtr addReference(bool annotative, const std::vector<ScaleCase>& scales) {
    OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
    reference->assignBlockRecord(m_blockId);
    reference->assignPosition(OdGePoint3d(100.0, 100.0, 0.0));
    m_db->addObjectToDatabase(reference, modelSpaceId());
    OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(reference.get());
    impl->resetScaleMap();
    // Each round makes a new scale object, even for a name used by an earlier reference in the
    // same database.
    for (const ScaleCase& c : scales) {
      OdDbBlkRefObjectContextDataPtr data = OdDbBlkRefObjectContextData::createObject();
      data->setContext(makeScale(c.name).get());
      data->assignContextPosition(c.position);
      data->assignContextRotation(c.rotation);
      data->assignContextScaleFactors(c.scale);
      impl->contextDataStore()->addContextData(kScales, data.get());
    }
    // A reference is annotative through its block; the reference's own annotative data must go too.
    OdDbAnnotativeObjectPE::setAnnotativeXData(m_blockId.fetchObjectOrThrow(OdDb::kForWrite).get(), annotative);
    // The reference gets its own "AcadAnnotative" data here, so that finding it gone after a
    // downgrade proves that the downgrade removed it.
    if (annotative) writeDecompositionMarker(reference.get(), OdString(OD_T("AcadAnnotative")));
    return reference;
  }

  // Calls the save's conversion step without writing a drawing. The object behind the entity's id
  // may be a different one afterwards, so callers fetch it again by id.
  void downgrade(OdDbEntity* entity, int version) {
    OdDbObjectImpl::getImpl(entity)->downgradeForSave(entity, 0, version);
  }

  // Used as a before and after pair: an equal count shows that no anonymous block was added.
  int blockCount() {
    OdSmartPtr<OdDbBlockTable> table(m_db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForRead));
    int count = 0;
    for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) ++count;
    return count;
  }

  // Shared by the references of a test. Each addReference call rewrites the block's annotative
  // data, so the latest call decides for the earlier references too.
  OdDbObjectId m_blockId;
};

TEST_F(AnnotativeDecomposeTest, TwoScalesBecomeOneReferencePerScaleInAnAnonymousBlock) {
  m_host.setSAVEFIDELITY(1);
  OdDbBlockReferencePtr original = addReference(true, {kTwoScales[0], kTwoScales[1]});
  // The id and the layer are read before the downgrade, which puts another object behind the id.
  // The original pointer keeps the old object alive, so the two addresses can be compared.
  const OdDbObjectId id = original->ownId();
  const OdDbObjectId homeLayer = original->fetchLayerId();
  downgrade(original.get(), OdDb::kDwgVersionR2000);

  OdDbBlockReferencePtr replacement = open<OdDbBlockReference>(id, OdDb::kForRead);
  ASSERT_NE(replacement.get(), original.get());
  EXPECT_TRUE(replacement->xDataFor(OdString(OD_T("AcadAnnotative"))).isNull());
  EXPECT_FALSE(replacement->xDataFor(OdString(OD_T("AcadAnnotativeDecomposition"))).isNull());
  // The copies carry their final positions, such as (5, 6, 0) for "1:2", so the replacement must
  // add no transform of its own or they would be moved twice.
  EXPECT_TRUE(replacement->blockTransform().isEqualTo(OdGeMatrix3d()));

  OdDbBlockTableRecordPtr block = open<OdDbBlockTableRecord>(replacement->fetchBlockRecordId(), OdDb::kForRead);
  EXPECT_TRUE(block->isAnonymous());
  std::vector<OdDbObjectId> copies;
  for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
    copies.push_back(it->currentId());
  // An assertion that ends the test, since the loop below uses n as an index into the two rows of
  // kTwoScales.
  ASSERT_EQ(copies.size(), 2u);
  for (std::size_t n = 0; n < copies.size(); ++n) {
    SCOPED_TRACE(kTwoScales[n].name);
    OdDbBlockReferencePtr copy = open<OdDbBlockReference>(copies[n], OdDb::kForRead);
    EXPECT_TRUE(copy->fetchPosition().isEqualTo(kTwoScales[n].position));
    EXPECT_DOUBLE_EQ(copy->fetchRotation(), kTwoScales[n].rotation);
    EXPECT_EQ(copy->fetchScaleFactors(), kTwoScales[n].scale);
    // The nesting is replacement, anonymous block, copy, and then the fixture's block, which the
    // copies still refer to directly.
    EXPECT_EQ(copy->fetchBlockRecordId(), m_blockId);
    EXPECT_TRUE(copy->xDataFor(OdString(OD_T("AcadAnnotative"))).isNull());
    // The copy keeps its own scale's data alone, as default.
    const OdDbContextDataStore* store = OdDbEntityImpl::getImpl(copy.get())->contextDataStore();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->dataCount(kScales), 1u);
    OdDbObjectContextDataPtr data(store->defaultData(kScales));
    EXPECT_TRUE(data->fetchDefaultFlag());
    EXPECT_EQ(narrow(data->context()->getName()), kTwoScales[n].name);
    // Its layer names the scale and the home layer.
    OdDbObjectPtr layer = copy->fetchLayerId().fetchObjectOrThrow(OdDb::kForRead);
    // The home layer is "0", so the first copy lies on "0 @ 1" and the second on "0 @ 2".
    EXPECT_EQ(narrow(OdDbSymbolTableRecordPtr(layer)->recordName()), std::string("0 @ ") + (n ? "2" : "1"));
    EXPECT_FALSE(layer->xDataFor(OdString(OD_T("AcadAnnotativeDecomposition"))).isNull());
    OdDbObjectId home;
    // The layer's data leads back to both the scale object, as the return value, and the home
    // layer, through the pointer.
    EXPECT_EQ(readAnnoScaleInfo(copy->fetchLayerId(), &home), data->context()->scaleId());
    EXPECT_EQ(home, homeLayer);
  }
}

TEST_F(AnnotativeDecomposeTest, ReferencesThatAreNotDecomposedKeepTheirIdentity) {
  struct Case {
    const char* what;
    bool annotative;
    int fidelity;
    int version;
    int scaleCount;
    bool keepsDefaultScale;  // the reference takes the default scale's placement
  };
  // Two rows leave the reference untouched and two move it to the default scale's placement, but
  // none splits it: one scale needs no copies, and with SAVEFIDELITY 0 even two scales are not
  // split.
  const Case cases[] = {
      {"not annotative", false, 1, OdDb::kDwgVersionR2000, 2, false},
      {"newer version", true, 1, OdDb::kDwgVersionR2010, 2, false},
      {"one scale", true, 1, OdDb::kDwgVersionR2000, 1, true},
      {"save fidelity off", true, 0, OdDb::kDwgVersionR2004, 2, true},
  };
  // The rounds share one database and earlier references stay in it, so the block count is taken
  // anew in each round.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_host.setSAVEFIDELITY(static_cast<OdInt16>(c.fidelity));
    // Takes the first scaleCount rows, so 1 leaves just "1:1"; the count must not exceed the two
    // rows of the array.
    std::vector<ScaleCase> scales(kTwoScales, kTwoScales + c.scaleCount);
    OdDbBlockReferencePtr reference = addReference(c.annotative, scales);
    const int blocksBefore = blockCount();
    downgrade(reference.get(), c.version);
    EXPECT_EQ(reference->ownId().fetchObject().get(), reference.get());
    EXPECT_EQ(blockCount(), blocksBefore);
    EXPECT_EQ(reference->fetchBlockRecordId(), m_blockId);
    // The row "one scale" ends at (1, 2, 0), while "newer version" stays at (100, 100, 0).
    const OdGePoint3d expected = c.keepsDefaultScale ? kTwoScales[0].position : OdGePoint3d(100.0, 100.0, 0.0);
    // Its own position: asking it gives the placement of the current scale.
    EXPECT_TRUE(OdDbBlockReferenceImpl::getImpl(reference.get())->m_position.isEqualTo(expected));
  }
}

// An object supports a collection when its context data store holds a list of that name.
TEST_F(AnnotativeDecomposeTest, SupportsTheCollectionsItsStoreHolds) {
  const struct {
    const char* what;
    bool scales;
    OdString collection;
    bool supported;
  } cases[] = {{"no context data", false, kScales, false},
               {"two scales", true, kScales, true},
               {"another collection", true, OdString(OD_T("ACDB_OTHER")), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ScaleCase> scales;
    if (c.scales) scales = {kTwoScales[0], kTwoScales[1]};
    // The reference is deliberately not annotative: the row "two scales" is supported all the
    // same, because the store's list decides and not the annotative data.
    OdDbBlockReferencePtr reference = addReference(false, scales);
    EXPECT_EQ(OdDbObjectContexts::supportsCollection(reference.get(), c.collection), c.supported);
  }
}

TEST_F(AnnotativeDecomposeTest, BadContextDataLeavesTheReferenceAsItIs) {
  m_host.setSAVEFIDELITY(1);
  struct Case {
    const char* what;
    bool foreignEntry;  // an entry that is no context data
    bool noScaleObject;  // a context whose scale names no scale object
  };
  const Case cases[] = {{"entry of another class", true, false}, {"scale without scale object", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbBlockReferencePtr reference = addReference(true, {kTwoScales[0], kTwoScales[1]});
    OdDbContextDataStore* store = OdDbEntityImpl::getImpl(reference.get())->contextDataStore();
    // The store takes context data only.
    if (c.foreignEntry) {
      EXPECT_THROW(store->addContextData(kScales, OdDbAnnotationScale::createScale(OdString(OD_T("x"))).get()),
                   OdError_NotThatKindOfClass);
      // The entry was refused, so the store holds nothing bad and there is no downgrade to try.
      continue;
    }
    if (c.noScaleObject) {
      OdDbBlkRefObjectContextDataPtr data = OdDbBlkRefObjectContextData::createObject();
      // No setScaleId call follows, so this context leads to no scale object. It joins two good
      // entries, which shows that one bad entry stops the whole decomposition.
      data->setContext(OdDbAnnotationScale::createScale(OdString(OD_T("1:4"))).get());
      store->addContextData(kScales, data.get());
    }
    const int blocksBefore = blockCount();
    EXPECT_NO_THROW(downgrade(reference.get(), OdDb::kDwgVersionR2000));
    EXPECT_EQ(reference->ownId().fetchObject().get(), reference.get());
    EXPECT_EQ(blockCount(), blocksBefore);
    // Unlike after a completed downgrade to this version, the annotative data stays, and the
    // position does not change to the default scale's (1, 2, 0).
    EXPECT_FALSE(reference->xDataFor(OdString(OD_T("AcadAnnotative"))).isNull());
    EXPECT_TRUE(OdDbBlockReferenceImpl::getImpl(reference.get())->m_position.isEqualTo(OdGePoint3d(100.0, 100.0, 0.0)));
  }
}

// R12 gets no anonymous block even with SAVEFIDELITY 1 and two scales, the settings that split the
// reference for R2000. The same object stays behind the id and loses its "AcadAnnotative" data.
TEST_F(AnnotativeDecomposeTest, OldestVersionsDropTheAnnotativeDataWithoutDecomposing) {
  m_host.setSAVEFIDELITY(1);
  OdDbBlockReferencePtr reference = addReference(true, {kTwoScales[0], kTwoScales[1]});
  const int blocksBefore = blockCount();
  downgrade(reference.get(), OdDb::kDwgVersionR12);
  EXPECT_EQ(reference->ownId().fetchObject().get(), reference.get());
  EXPECT_EQ(blockCount(), blocksBefore);
  EXPECT_TRUE(reference->xDataFor(OdString(OD_T("AcadAnnotative"))).isNull());
}

}  // namespace database_annotative_decompose_test
