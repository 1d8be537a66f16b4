// After loading, decomposed annotative objects (a marked reference to an anonymous block holding one
// copy per scale, each on a layer that names its scale) become one annotative object again.

#include <algorithm>
#include <cmath>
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
#include "database/entity/OdDbEntityAnnotative.h"
#include "entities/blocks/OdDbAnnotativeDecompose.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "database/filers/OdDbDwgVersion.h"
#include "geometry/math/OdGeMatrix3d.h"

namespace database_annotative_recompose_test {

namespace {

const OdString kScales(kAnnotationScalesCollection);
const OdString kDecomposition(OD_T("AcadAnnotativeDecomposition"));
const OdString kHatchDecomposition(OD_T("AcadNonAnnoHatchDecomposition"));
const double kHalfPi = 1.5707963267948966;

std::string narrow16(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += static_cast<char>(text.codeUnitAt(i));
  return out;
}

std::vector<OdDbObjectContextDataPtr> contextsOf(const OdDbEntity* entity) {
  std::vector<OdDbObjectContextDataPtr> out;
  const OdDbContextDataStore* store = OdDbEntityImpl::getImpl(entity)->contextDataStore();
  if (!store) return out;
  for (const OdRxObjectPtr& entry : store->dataList(kScales)) out.push_back(odDbContextDataOf(entry));
  return out;
}

}  // namespace

class AnnotativeRecomposeTest : public EntityFixture {
 protected:
  void SetUp() override {
    EntityFixture::SetUp();
    OdDbSymbolTablePtr layers(m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite));
    OdDbLayerTableRecordPtr home = OdDbLayerTableRecord::newInstance();
    home->setRecordName(OdString(OD_T("Notes")));
    m_homeLayer = layers->addRecord(home.get());
    for (double units : {10.0, 20.0, 50.0}) m_scaleIds.push_back(makeScale(units));
  }

  // "1:n": one paper unit for n drawing units.
  OdDbObjectId makeScale(double drawingUnits) {
    OdDbScalePtr scale = OdDbScale::newInstance();
    scale->setScaleName(OdString(("1:" + std::to_string(static_cast<int>(drawingUnits))).c_str()));
    scale->setDrawingUnits(drawingUnits);
    return m_db->addObjectToDatabase(scale, m_db->idOfNamedObjectsDictionary());
  }

  OdDbObjectId makeBlock(const char* name) {
    OdSmartPtr<OdDbBlockTable> table(m_db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite));
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(name));
    return table->addRecord(block.get());
  }

  // A line of the home layer put in the block; on the scale's decomposition layer unless the scale
  // is null.
  OdDbObjectId addCopy(const OdDbObjectId& blockId, const OdDbObjectId& scaleId, double length) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(OdGePoint3d(0.0, 0.0, 0.0));
    line->assignEndPoint(OdGePoint3d(length, 0.0, 0.0));
    OdDbBlockTableRecordPtr block(blockId.fetchObjectOrThrow(OdDb::kForWrite));
    const OdDbObjectId id = block->addEntity(line.get());
    line->setLayerById(m_homeLayer, false, false);
    if (!scaleId.isNull()) assignDecompositionLayer(line.get(), scaleId);
    return id;
  }

  OdDbObjectId addMarkedReference(const OdDbObjectId& blockId, const OdString& app, const OdGePoint3d& position,
                                  double rotation = 0.0, const OdGeScale3d& scale = OdGeScale3d(1.0, 1.0, 1.0)) {
    OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
    reference->assignBlockRecord(blockId);
    reference->assignPosition(position);
    reference->assignRotation(rotation);
    reference->assignScaleFactors(scale);
    const OdDbObjectId id = m_db->addObjectToDatabase(reference, modelSpaceId());
    if (!app.isEmpty()) writeDecompositionMarker(reference.get(), app);
    return id;
  }

  // As a loader does for an object it has read; objects made here count as brought up to date.
  void afterLoad(const OdDbObjectId& id) {
    id.stub()->setFlags(OdDbIdStub::kUpgraded, false);
    OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForWrite);
    object->notifyStubOnce(0, OdDb::kDwgVersionR2000, nullptr);
  }

  bool isErased(const OdDbObjectId& id) { return id.isErasedOrMissing(); }

  OdDbObjectId m_homeLayer;
  std::vector<OdDbObjectId> m_scaleIds;
};

TEST_F(AnnotativeRecomposeTest, CopiesPerScaleBecomeOneObjectWithOneContextPerScale) {
  struct Case {
    const char* what;
    const OdString* marker;
    std::vector<int> copies;  // scale index per copy; -1 for a copy on a plain layer
    std::vector<int> contexts;
    bool annotative;
  };
  const Case cases[] = {
      {"three scales", &kDecomposition, {0, 1, 2}, {0, 1, 2}, true},
      {"hatch that is not annotative", &kHatchDecomposition, {0, 1, 2}, {0, 1, 2}, false},
      {"one scale twice", &kDecomposition, {1, 1, 2}, {1, 2}, true},
      {"copy without scale information", &kDecomposition, {-1, 2, 0}, {2, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId blockId = makeBlock("*U");
    for (std::size_t n = 0; n < c.copies.size(); ++n)
      addCopy(blockId, c.copies[n] < 0 ? OdDbObjectId() : m_scaleIds[static_cast<std::size_t>(c.copies[n])],
              1.0 + static_cast<double>(n));
    const OdDbObjectId id = addMarkedReference(blockId, *c.marker, OdGePoint3d());
    const OdUInt64 handle = id.stub()->handle();

    afterLoad(id);

    OdDbLinePtr line = OdDbLinePtr::cast(id.fetchObjectOrThrow(OdDb::kForRead).get());
    ASSERT_FALSE(line.isNull());
    EXPECT_EQ(id.stub()->handle(), handle);
    EXPECT_EQ(line->fetchLayerId(), m_homeLayer);
    // The first copy on a scale layer is the one recomposed.
    const double firstLength = 1.0 + static_cast<double>(c.copies[0] < 0 ? 1 : 0);
    EXPECT_TRUE(line->fetchEndPoint().isEqualTo(OdGePoint3d(firstLength, 0.0, 0.0)));
    const std::vector<OdDbObjectContextDataPtr> contexts = contextsOf(line.get());
    ASSERT_EQ(contexts.size(), c.contexts.size());
    for (std::size_t n = 0; n < contexts.size(); ++n) {
      EXPECT_EQ(contexts[n]->context()->scaleId(), m_scaleIds[static_cast<std::size_t>(c.contexts[n])]) << n;
      EXPECT_EQ(contexts[n]->fetchDefaultFlag(), n == 0) << n;
    }
    EXPECT_EQ(narrow16(contexts[0]->context()->getName()), "1:" + std::to_string(c.contexts[0] == 0   ? 10
                                                                                 : c.contexts[0] == 1 ? 20
                                                                                                      : 50));
    EXPECT_TRUE(line->xDataFor(*c.marker).isNull());
    EXPECT_EQ(OdDbAnnotativeObjectPE::annotativeOf(line.get()), c.annotative);
    EXPECT_TRUE(isErased(blockId));
  }
}

TEST_F(AnnotativeRecomposeTest, TheReferencePlacementMovesTheObjectWithoutDistortingIt) {
  struct Case {
    const char* what;
    double rotation;
    OdGeScale3d scale;
    OdGePoint3d end;
  };
  const Case cases[] = {
      {"quarter turn", kHalfPi, OdGeScale3d(1.0, 1.0, 1.0), OdGePoint3d(10.0, 1.0, 0.0)},
      {"quarter turn, stretched", kHalfPi, OdGeScale3d(3.0, 1.0, 1.0), OdGePoint3d(10.0, 1.0, 0.0)},
      {"uniform scale", 0.0, OdGeScale3d(2.0, 2.0, 2.0), OdGePoint3d(12.0, 0.0, 0.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId blockId = makeBlock("*U");
    addCopy(blockId, m_scaleIds[0], 1.0);
    const OdDbObjectId id =
        addMarkedReference(blockId, kDecomposition, OdGePoint3d(10.0, 0.0, 0.0), c.rotation, c.scale);
    afterLoad(id);
    OdDbLinePtr line = OdDbLinePtr::cast(id.fetchObjectOrThrow(OdDb::kForRead).get());
    ASSERT_FALSE(line.isNull());
    EXPECT_TRUE(line->fetchStartPoint().isEqualTo(OdGePoint3d(10.0, 0.0, 0.0)));
    EXPECT_TRUE(line->fetchEndPoint().isEqualTo(c.end)) << line->fetchEndPoint().x << " " << line->fetchEndPoint().y;
  }
}

TEST_F(AnnotativeRecomposeTest, ADecomposedAnnotativeReferenceComesBack) {
  m_host.setSAVEFIDELITY(1);
  const OdDbObjectId blockId = makeBlock("Tag");
  addCopy(blockId, OdDbObjectId(), 1.0);
  OdDbAnnotativeObjectPE::setAnnotativeXData(blockId.fetchObjectOrThrow(OdDb::kForWrite).get(), true);

  struct Placement {
    OdGePoint3d position;
    double rotation;
    double scale;
  };
  const Placement placements[] = {{OdGePoint3d(1.0, 2.0, 0.0), 0.0, 10.0}, {OdGePoint3d(5.0, 6.0, 0.0), kHalfPi, 20.0}};
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  reference->assignBlockRecord(blockId);
  reference->assignPosition(OdGePoint3d(100.0, 100.0, 0.0));
  const OdDbObjectId id = m_db->addObjectToDatabase(reference, modelSpaceId());
  OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(reference.get());
  impl->resetScaleMap();
  for (std::size_t n = 0; n < 2; ++n) {
    OdSmartPtr<OdDbAnnotationScale> scale = OdDbAnnotationScale::createScale(OdString());
    scale->setScaleId(m_scaleIds[n]);
    OdDbBlkRefObjectContextDataPtr data = OdDbBlkRefObjectContextData::createObject();
    data->setContext(scale.get());
    data->assignContextPosition(placements[n].position);
    data->assignContextRotation(placements[n].rotation);
    data->assignContextScaleFactors(OdGeScale3d(placements[n].scale, placements[n].scale, placements[n].scale));
    impl->contextDataStore()->addContextData(kScales, data.get());
  }
  writeDecompositionMarker(reference.get(), OdString(OD_T("AcadAnnotative")));
  OdDbObjectImpl::getImpl(reference.get())->downgradeForSave(reference.get(), 0, OdDb::kDwgVersionR2000);
  reference = nullptr;

  OdDbBlockReferencePtr decomposed = OdDbBlockReference::tryCast(id.fetchObjectOrThrow(OdDb::kForRead).get());
  ASSERT_FALSE(decomposed.isNull());
  const OdDbObjectId decompositionBlock = decomposed->fetchBlockRecordId();
  ASSERT_NE(decompositionBlock, blockId);
  decomposed = nullptr;

  afterLoad(id);

  OdDbBlockReferencePtr back = OdDbBlockReference::tryCast(id.fetchObjectOrThrow(OdDb::kForRead).get());
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back->fetchBlockRecordId(), blockId);
  EXPECT_TRUE(back->fetchPosition().isEqualTo(placements[0].position));
  EXPECT_TRUE(back->xDataFor(kDecomposition).isNull());
  EXPECT_TRUE(OdDbAnnotativeObjectPE::annotativeOf(back.get()));
  const std::vector<OdDbObjectContextDataPtr> contexts = contextsOf(back.get());
  ASSERT_EQ(contexts.size(), 2u);
  for (std::size_t n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    OdDbBlkRefObjectContextDataPtr data = OdDbBlkRefObjectContextDataPtr::cast(contexts[n].get());
    ASSERT_FALSE(data.isNull());
    EXPECT_EQ(data->context()->scaleId(), m_scaleIds[n]);
    EXPECT_EQ(data->fetchDefaultFlag(), n == 0);
    EXPECT_TRUE(data->fetchContextPosition().isEqualTo(placements[n].position));
    EXPECT_DOUBLE_EQ(data->fetchContextRotation(), placements[n].rotation);
    EXPECT_DOUBLE_EQ(data->fetchContextScaleFactors().sx, placements[n].scale);
  }
  EXPECT_TRUE(isErased(decompositionBlock));
  // The recomposed reference is one of its block's references, the decomposition's are gone.
  OdDbBlockTableRecordPtr block(blockId.fetchObjectOrThrow(OdDb::kForRead));
  const std::vector<OdDbObjectId> references = block->blockReferenceIds();
  EXPECT_NE(std::find(references.begin(), references.end(), id), references.end());
}

TEST_F(AnnotativeRecomposeTest, AnAnnotativeReferenceGetsItsDefaultContext) {
  const OdDbObjectId blockId = makeBlock("Tag");
  addCopy(blockId, OdDbObjectId(), 1.0);
  OdDbAnnotativeObjectPE::setAnnotativeXData(blockId.fetchObjectOrThrow(OdDb::kForWrite).get(), true);
  OdSmartPtr<OdDbAnnotationScale> current = OdDbAnnotationScale::createScale(OdString(OD_T("1:20")));
  current->setScaleId(m_scaleIds[1]);
  m_db->setDatabaseAnnotationScale(OdRxObjectPtr(current.get()));

  // Without context data: one for the current annotation scale, from the reference's placement.
  const OdDbObjectId bare = addMarkedReference(blockId, OdString(), OdGePoint3d(3.0, 4.0, 0.0), 0.5);
  afterLoad(bare);
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(bare.fetchObjectOrThrow(OdDb::kForRead).get());
    const std::vector<OdDbObjectContextDataPtr> contexts = contextsOf(reference.get());
    ASSERT_EQ(contexts.size(), 1u);
    OdDbBlkRefObjectContextDataPtr data = OdDbBlkRefObjectContextDataPtr::cast(contexts[0].get());
    ASSERT_FALSE(data.isNull());
    EXPECT_TRUE(data->fetchDefaultFlag());
    EXPECT_EQ(data->context()->scaleId(), m_scaleIds[1]);
    EXPECT_TRUE(data->fetchContextPosition().isEqualTo(OdGePoint3d(3.0, 4.0, 0.0)));
    EXPECT_DOUBLE_EQ(data->fetchContextRotation(), 0.5);
  }

  // With a default context data: it takes the reference's own placement.
  const OdDbObjectId held = addMarkedReference(blockId, OdString(), OdGePoint3d(7.0, 8.0, 0.0), 0.25);
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(held.fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(reference.get());
    impl->resetScaleMap();
    OdDbBlkRefObjectContextDataPtr stale = OdDbBlkRefObjectContextData::createObject();
    stale->setContext(current.get());
    stale->assignContextPosition(OdGePoint3d(-1.0, -1.0, 0.0));
    impl->contextDataStore()->addContextData(kScales, stale.get(), true);
  }
  afterLoad(held);
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(held.fetchObjectOrThrow(OdDb::kForRead).get());
  const std::vector<OdDbObjectContextDataPtr> contexts = contextsOf(reference.get());
  ASSERT_EQ(contexts.size(), 1u);
  OdDbBlkRefObjectContextDataPtr data = OdDbBlkRefObjectContextDataPtr::cast(contexts[0].get());
  EXPECT_TRUE(data->fetchContextPosition().isEqualTo(OdGePoint3d(7.0, 8.0, 0.0)));
  EXPECT_DOUBLE_EQ(data->fetchContextRotation(), 0.25);
}

TEST_F(AnnotativeRecomposeTest, BlocksThatHoldNothingToRecomposeStayAsTheyAre) {
  struct Case {
    const char* what;
    bool copyOnScaleLayer;
    bool selfReference;
  };
  const Case cases[] = {{"no copy on a scale layer", false, false},
                        {"a copy that references its own block", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId blockId = makeBlock("*U");
    if (c.selfReference) {
      // The block holds a marked reference to itself on a scale layer: recomposition ends.
      OdDbBlockReferencePtr inner = OdDbBlockReference::newInstance();
      inner->assignBlockRecord(blockId);
      OdDbBlockTableRecordPtr(blockId.fetchObjectOrThrow(OdDb::kForWrite))->addEntity(inner.get());
      writeDecompositionMarker(inner.get(), kDecomposition);
      assignDecompositionLayer(inner.get(), m_scaleIds[0]);
    } else {
      addCopy(blockId, OdDbObjectId(), 1.0);
    }
    const OdDbObjectId id = addMarkedReference(blockId, kDecomposition, OdGePoint3d());
    const OdDbObjectPtr before = id.fetchObjectOrThrow(OdDb::kForRead);
    EXPECT_NO_THROW(afterLoad(id));
    if (!c.copyOnScaleLayer) {
      EXPECT_EQ(id.fetchObjectOrThrow(OdDb::kForRead).get(), before.get());
      EXPECT_FALSE(isErased(blockId));
    } else {
      EXPECT_FALSE(id.fetchObjectOrThrow(OdDb::kForRead).isNull());
    }
  }
}

TEST_F(AnnotativeRecomposeTest, AnEntityOnADecompositionLayerOutsideABlockGoesHome) {
  const OdDbObjectId id = addCopy(modelSpaceId(), m_scaleIds[2], 1.0);
  {
    OdDbEntityPtr line = open(id, OdDb::kForRead);
    OdDbObjectPtr layer = line->fetchLayerId().fetchObjectOrThrow(OdDb::kForRead);
    EXPECT_EQ(narrow16(OdDbSymbolTableRecordPtr(layer)->recordName()), "Notes @ 50");
  }
  afterLoad(id);
  OdDbEntityPtr line = open(id, OdDb::kForRead);
  EXPECT_EQ(line->fetchLayerId(), m_homeLayer);
  const std::vector<OdDbObjectContextDataPtr> contexts = contextsOf(line.get());
  ASSERT_EQ(contexts.size(), 1u);
  EXPECT_EQ(contexts[0]->context()->scaleId(), m_scaleIds[2]);
  EXPECT_TRUE(OdDbAnnotativeObjectPE::annotativeOf(line.get()));
}

TEST_F(AnnotativeRecomposeTest, DecompositionLayersAreNamedAfterTheHomeLayerAndTheScale) {
  // Two scales of the same text: the second takes the numbered names.
  const OdDbObjectId fifty = m_scaleIds[2];
  const OdDbObjectId otherFifty = makeScale(50.0);
  const OdDbObjectId a = addCopy(modelSpaceId(), fifty, 1.0);
  const OdDbObjectId b = addCopy(modelSpaceId(), otherFifty, 1.0);
  const OdDbObjectId c = addCopy(modelSpaceId(), fifty, 1.0);
  auto layerName = [&](const OdDbObjectId& id) {
    OdDbEntityPtr entity = open(id, OdDb::kForRead);
    return narrow16(entity->fetchLayerName());
  };
  EXPECT_EQ(layerName(a), "Notes @ 50 (1)");
  EXPECT_EQ(layerName(b), "Notes @ 50 (2)");
  EXPECT_EQ(layerName(c), "Notes @ 50 (1)");
  OdDbEntityPtr entity = open(a, OdDb::kForRead);
  OdDbObjectId home;
  EXPECT_EQ(readAnnoScaleInfo(entity->fetchLayerId(), &home), fifty);
  EXPECT_EQ(home, m_homeLayer);
  // An id that is no scale object is refused.
  OdDbEntityPtr line = open(a, OdDb::kForWrite);
  EXPECT_THROW(assignDecompositionLayer(line.get(), m_homeLayer), OdError_NotThatKindOfClass);
}

}  // namespace database_annotative_recompose_test
