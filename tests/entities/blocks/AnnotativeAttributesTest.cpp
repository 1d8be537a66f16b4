// The attributes of annotative block references through the decomposed form of older versions: a
// per-scale copy keeps its attributes' data of that scale alone, and recomposing gives the attributes
// of the one reference their data of every scale again, their embedded MText following.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEntityAnnotative.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/blocks/OdDbAnnotativeDecompose.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbContextDataBlockReference.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/entities/OdDbTextContextData.h"

namespace entities_annotative_attributes_test {

namespace {

// Builds block references whose attributes hold data per annotation scale and follows them between
// the whole and the decomposed form. One test assembles a decomposition by hand and recomposes it;
// the other takes a reference apart as a save to R2000 does, inspects the copies and puts it
// together again. Both rely on the fixture's numbering: scale index n stands for m_scaleIds[n] and
// for an attribute at x = 10 + n, so a position tells which scale's data was used. Each test runs
// for single-line and multi-line attributes.
const OdString kScales(kAnnotationScalesCollection);

// Gives the data in the order the store lists them, which the tests compare with m_scaleIds by
// index. An entity without a store gives an empty list, the same as one without data.
std::vector<OdDbObjectContextDataPtr> scaleDataOf(const OdDbEntity* entity) {
  std::vector<OdDbObjectContextDataPtr> out;
  const OdDbContextDataStore* store = OdDbEntityImpl::getImpl(entity)->contextDataStore();
  if (!store) return out;
  for (const OdRxObjectPtr& entry : store->dataList(kScales)) out.push_back(odDbContextDataOf(entry));
  return out;
}

class AnnotativeAttributes : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before the database is used.
    if (HasFatalFailure()) return;
    // The order fixes the indices used throughout: 0 is 1:10 and 1 is 1:20.
    m_scaleIds = {listScale(u"1:10", 10.0), listScale(u"1:20", 20.0)};
    m_tag = makeBlock(u"Tag");
    // The host's save fidelity keeps every scale in the decomposed form.
    m_host.setSAVEFIDELITY(1);
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&m_host);
  }
  void TearDown() override {
    // The host is a member of this fixture, so it is taken out of the database before the base
    // fixture tears down. The null check covers a base SetUp that made no database.
    if (!m_db.isNull()) OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
    NewDatabaseFixture::TearDown();
  }

  // Opens for writing unless told otherwise, and throws when the object can't be opened. The tests
  // set such pointers to null before a later step opens the same object again.
  template <class T>
  OdSmartPtr<T> open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite) {
    return OdSmartPtr<T>(id.fetchObjectOrThrow(mode));
  }

  // The scale of the drawing's scale list ("1:n" is one paper unit for n drawing units).
  OdDbObjectId listScale(const char16_t* name, double drawingUnits) {
    return dbtest::addListedScale(m_db.get(), OdString(name), drawingUnits)->scaleId();
  }

  OdDbObjectId makeBlock(const char16_t* name) {
    OdSmartPtr<OdDbSymbolTable> table = open<OdDbSymbolTable>(m_db->idOfBlockTable());
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(name));
    return table->addRecord(block.get());
  }

  // A reference to "Tag" in the block with one attribute, multi-line or not; for each scale index
  // given the attribute holds data placing it at (10 + index, 0), the first the default.
  OdDbObjectId addTaggedReference(const OdDbObjectId& blockId, bool multiline, const std::vector<int>& scales) {
    OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
    reference->assignBlockRecord(m_tag);
    // The reference joins the database before it gets its attribute, so the attribute's id can be
    // opened again below.
    const OdDbObjectId id = open<OdDbBlockTableRecord>(blockId)->addEntity(reference.get());
    OdDbAttributePtr attribute = OdDbAttribute::createObject();
    attribute->setTag(OdString(u"T"));
    attribute->setPlainString(OdString(multiline ? u"one\\Ptwo" : u"one"));
    const OdDbObjectId attributeId = reference->addAttribute(attribute.get());
    // Closes the reference; the attribute is then reopened through its id to be changed.
    reference = nullptr;
    attribute = open<OdDbAttribute>(attributeId);
    attribute->setCharHeight(2.0);
    if (multiline) attribute->convertMultiline(true);
    OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(attribute.get());
    // contextDataStore() may be null, as scaleDataOf allows for. The map is reset first, and the
    // loop below uses the store without asking.
    impl->resetScaleMap();
    for (int n : scales) {
      OdDbMTextAttributeObjectContextDataPtr data = OdDbMTextAttributeObjectContextData::createObject();
      data->setContext(odDbAnnotationScaleOf(m_scaleIds[static_cast<std::size_t>(n)]).get());
      // The data copy their position from the attribute, so it is moved before each copy. For the
      // scales {0, 1} the data get x = 10 and x = 11, and the attribute itself is left at 11.
      attribute->setBasePoint(OdGePoint3d(10.0 + n, 0.0, 0.0));
      data->copyContentsFrom(attribute.get());
      // The first scale given is the default, whichever it is: {1} makes the data of 1:20 the
      // default of that attribute.
      data->setDefaultFlag(n == scales.front());
      impl->contextDataStore()->addContextData(kScales, data.get(), n == scales.front());
    }
    // Runs after all data are in, so that the embedded MText can follow them. The hook may be
    // unset, and then nothing is refreshed.
    if (auto refresh = odDbEntityHooks().refreshAttributeMText) refresh(attribute.get());
    return id;
  }

  // Null when the reference has no attribute, which the callers check before using the result.
  OdDbEntityPtr firstAttribute(const OdDbObjectId& referenceId) {
    OdDbBlockReferencePtr reference = open<OdDbBlockReference>(referenceId, OdDb::kForRead);
    OdDbObjectIteratorPtr it = reference->makeAttributeIterator();
    if (it->isAtEnd()) return OdDbEntityPtr();
    return OdDbEntityPtr(it->openCurrent(OdDb::kForRead).get());
  }

  // As a loader does for an object it has read.
  void afterLoad(const OdDbObjectId& id) {
    // Cleared first, so the object no longer counts as upgraded when it is notified with the older
    // version, here R2000.
    id.stub()->setFlags(OdDbIdStub::kUpgraded, false);
    OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForWrite);
    object->notifyStubOnce(0, OdDb::kDwgVersionR2000, nullptr);
  }

  std::vector<OdDbObjectId> m_scaleIds;
  OdDbObjectId m_tag;
  OdStaticRxObject<OdDbHostAppServices> m_host;
};

}  // namespace

// The decomposed form is built by hand: a block with one tagged reference per scale, and a marked
// reference to that block in model space. Loading must turn this back into one reference whose
// attribute has both scales' data.
TEST_F(AnnotativeAttributes, RecomposingGivesTheAttributesTheirDataOfEveryScale) {
  for (bool multiline : {false, true}) {
    SCOPED_TRACE(multiline ? "multi-line" : "single-line");
    // Used by id and not by name, since both passes of the loop ask for the same name.
    const OdDbObjectId decomposition = makeBlock(u"*U");
    for (int n : {0, 1}) {
      // Each copy has data for one scale only, so both arrive with their data flagged as default,
      // at x = 10 and x = 11.
      const OdDbObjectId copy = addTaggedReference(decomposition, multiline, {n});
      // The copy's reference gets no scale data of its own; its scale is given through the layer.
      assignDecompositionLayer(open<OdDbEntity>(copy).get(), m_scaleIds[static_cast<std::size_t>(n)]);
    }
    OdDbBlockReferencePtr marked = OdDbBlockReference::newInstance();
    marked->assignBlockRecord(decomposition);
    const OdDbObjectId id = open<OdDbBlockTableRecord>(m_db->idOfModelSpace())->addEntity(marked.get());
    writeDecompositionMarker(marked.get(), OdString(u"AcadAnnotativeDecomposition"));
    // Closed before the load step opens the same object for writing.
    marked = nullptr;

    afterLoad(id);

    ASSERT_FALSE(OdDbBlockReference::tryCast(id.fetchObjectOrThrow(OdDb::kForRead).get()).isNull());
    OdDbEntityPtr attribute = firstAttribute(id);
    ASSERT_FALSE(attribute.isNull());
    const std::vector<OdDbObjectContextDataPtr> data = scaleDataOf(attribute.get());
    ASSERT_EQ(data.size(), 2u);
    for (std::size_t n = 0; n < 2; ++n) {
      SCOPED_TRACE(n);
      OdDbMTextAttributeObjectContextDataPtr own = OdDbMTextAttributeObjectContextDataPtr::cast(data[n].get());
      ASSERT_FALSE(own.isNull());
      EXPECT_EQ(own->context()->scaleId(), m_scaleIds[n]);
      // Both data were defaults in their copies; after merging, only the first may remain one.
      EXPECT_EQ(own->fetchDefaultFlag(), n == 0);
      EXPECT_DOUBLE_EQ(own->positionOf().x, 10.0 + static_cast<double>(n));
    }
    // The embedded MText holds the MText part of both, the first its default.
    OdDbMTextPtr mtext = OdDbAttributeImpl::getImpl(attribute.get())->m_mtext;
    // Only a multi-line attribute has an embedded MText, so the single-line pass ends here.
    ASSERT_EQ(mtext.isNull(), !multiline);
    if (!multiline) continue;
    const std::vector<OdDbObjectContextDataPtr> embedded = scaleDataOf(mtext.get());
    ASSERT_EQ(embedded.size(), 2u);
    EXPECT_TRUE(embedded[0]->fetchDefaultFlag());
    EXPECT_FALSE(embedded[1]->fetchDefaultFlag());
    EXPECT_EQ(embedded[1]->context()->scaleId(), m_scaleIds[1]);
  }
}

// Goes the whole way round: a reference with two scales is taken apart for an older version,
// checked copy by copy, then recomposed. The attribute must end with the scales and the default it
// began with.
TEST_F(AnnotativeAttributes, EachPerScaleCopyKeepsItsScaleAndComesBackWhole) {
  for (bool multiline : {false, true}) {
    SCOPED_TRACE(multiline ? "multi-line" : "single-line");
    OdDbAnnotativeObjectPE::setAnnotativeXData(open<OdDbObject>(m_tag).get(), true);
    const OdDbObjectId id = addTaggedReference(m_db->idOfModelSpace(), multiline, {0, 1});
    {
      OdDbBlockReferencePtr reference = open<OdDbBlockReference>(id);
      OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(reference.get());
      // addTaggedReference gave scale data to the attribute only. The reference needs its own for
      // the same two scales, the first being the default.
      impl->resetScaleMap();
      for (std::size_t n = 0; n < 2; ++n) {
        OdDbBlkRefObjectContextDataPtr data = OdDbBlkRefObjectContextData::createObject();
        data->setContext(odDbAnnotationScaleOf(m_scaleIds[n]).get());
        impl->contextDataStore()->addContextData(kScales, data.get(), n == 0);
      }
      // This marker goes on a reference that is still whole; the one that already points to a
      // decomposition carries AcadAnnotativeDecomposition in the other test.
      writeDecompositionMarker(reference.get(), OdString(u"AcadAnnotative"));
      // Calls the save's conversion step directly, so no file is written.
      OdDbObjectImpl::getImpl(reference.get())->downgradeForSave(reference.get(), 0, OdDb::kDwgVersionR2000);
    }

    // The decomposition: one copy per scale, each attribute with that scale's data alone, shown.
    OdDbBlockReferencePtr decomposed = open<OdDbBlockReference>(id, OdDb::kForRead);
    // The reference now points to another block, the one holding the copies.
    ASSERT_NE(decomposed->fetchBlockRecordId(), m_tag);
    OdSmartPtr<OdDbBlockTableRecord> block =
        open<OdDbBlockTableRecord>(decomposed->fetchBlockRecordId(), OdDb::kForRead);
    decomposed = nullptr;
    std::size_t copies = 0;
    for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce(), ++copies) {
      SCOPED_TRACE(copies);
      OdDbEntityPtr attribute = firstAttribute(it->currentId());
      ASSERT_FALSE(attribute.isNull());
      const std::vector<OdDbObjectContextDataPtr> data = scaleDataOf(attribute.get());
      ASSERT_EQ(data.size(), 1u);
      // Copies stand in the order the scales were added, so the running count is also the scale
      // index.
      EXPECT_EQ(data[0]->context()->scaleId(), m_scaleIds[copies]);
      // The data of 1:20 were not the default before; alone in their copy they have become it.
      EXPECT_TRUE(data[0]->fetchDefaultFlag());
      // The attribute itself takes the position of its scale. The original was left at x = 11, so
      // finding 10 in the first copy shows that it was moved.
      EXPECT_DOUBLE_EQ(OdDbAttributePtr::cast(attribute.get())->basePoint().x, 10.0 + static_cast<double>(copies));
      // Only a multi-line attribute carries this extended data in the decomposition.
      EXPECT_EQ(attribute->xDataFor(OdString(u"AcadMAttdefInAnnoBlockDecomposition")).isNull(), !multiline);
      if (multiline) {
        EXPECT_EQ(scaleDataOf(OdDbAttributeImpl::getImpl(attribute.get())->m_mtext.get()).size(), 1u);
      }
    }
    EXPECT_EQ(copies, 2u);
    // Each copy's multi-line attribute is listed with the objects taken apart for the save.
    std::size_t listed = 0;
    for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      const OdDbObjectId attributeId = firstAttribute(it->currentId())->ownId();
      const OdArray<OdDbObjectId>& set = OdDbDatabaseFiling::of(m_db)->recomposeSet();
      // Counts occurrences, so one attribute listed twice would raise the sum too.
      listed += std::count(set.begin(), set.end(), attributeId);
    }
    EXPECT_EQ(listed, multiline ? 2u : 0u);
    // The block is let go before the load step takes the decomposition apart.
    block = nullptr;

    afterLoad(id);

    // Opened anew through the reference's id, which has stayed the same through both conversions.
    OdDbEntityPtr attribute = firstAttribute(id);
    ASSERT_FALSE(attribute.isNull());
    const std::vector<OdDbObjectContextDataPtr> data = scaleDataOf(attribute.get());
    ASSERT_EQ(data.size(), 2u);
    for (std::size_t n = 0; n < 2; ++n) {
      EXPECT_EQ(data[n]->context()->scaleId(), m_scaleIds[n]) << n;
      // The default goes back to the first scale alone, although each copy's data had the flag
      // set.
      EXPECT_EQ(data[n]->fetchDefaultFlag(), n == 0) << n;
    }
  }
}

}  // namespace entities_annotative_attributes_test
