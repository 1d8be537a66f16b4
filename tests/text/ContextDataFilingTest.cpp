// The context data records of texts in the drawing: their DWG and DXF fields, the store's records
// below the entity's extension dictionary, loading them from a drawing file, and the MText drawn and
// measured at the annotation scale in force.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/objects/OdDbDictionary.h"
#include "database/objects/OdDbScale.h"
#include "database/objects/OdDbXrecord.h"
#include "geometry/OdGeExtents3d.h"
#include "runtime/OdError.h"
#include "runtime/OdFlatMemStream.h"
#include "runtime/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "text/entities/OdDbTextContextData.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextContextData.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace text_context_data_filing_test {

namespace {

constexpr double kTol = 1e-9;
const OdString kScales(kAnnotationScalesCollection);

bool near(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) <= kTol; }

OdDbContextDataStore* storeOf(const OdDbEntity* entity) {
  OdDbEntityImpl* impl = static_cast<OdDbEntityImpl*>(OdDbObjectImpl::getImpl(entity));
  if (!impl->contextDataStore()) impl->resetScaleMap();
  return impl->contextDataStore();
}

OdDbDictionaryPtr openDictionary(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
  return OdDbDictionaryPtr::cast(id.fetchObject(mode).get());
}

// The dictionary of the entity's records of one collection, or null.
OdDbDictionaryPtr recordsOf(const OdDbEntity* entity) {
  OdDbDictionaryPtr extension = openDictionary(entity->extensionDictionaryId());
  if (extension.isNull()) return OdDbDictionaryPtr();
  OdDbDictionaryPtr manager = openDictionary(extension->entryId(OdString(kContextDataManagerEntry)));
  if (manager.isNull()) return OdDbDictionaryPtr();
  return openDictionary(manager->entryId(kScales));
}

class ContextDataFiling : public NewDatabaseFixture {
 protected:
  // The scale of the drawing's scale list ("1:n" is one paper unit for n drawing units).
  OdDbAnnotationScalePtr scale(const char16_t* name, double drawingUnits) {
    OdDbDictionaryPtr named = openDictionary(m_db->idOfNamedObjectsDictionary(), OdDb::kForWrite);
    OdDbDictionaryPtr list = openDictionary(named->entryId(OdString(OD_T("ACAD_SCALELIST"))), OdDb::kForWrite);
    if (list.isNull()) {
      list = OdDbDictionary::createObject();
      named->putEntry(OdString(OD_T("ACAD_SCALELIST")), list.get());
    }
    OdDbScalePtr object = OdDbScale::newInstance();
    object->setScaleName(OdString(name));
    object->setPaperUnits(1.0);
    object->setDrawingUnits(drawingUnits);
    const OdDbObjectId id = list->putEntry(OdString(name), object.get());
    return odDbAnnotationScaleOf(id);
  }
  // An MText of height 2.5 and width 40 at the origin in model space, open for write.
  OdDbMTextPtr addMText() {
    OdDbMTextPtr m = OdDbMText::createObject();
    m->setRawContents(OdString(OD_T("Scaled text")));
    m->setCharHeight(2.5);
    m->setBoxWidth(40.0);
    OdSmartPtr<OdDbBlockTableRecord> space =
        OdSmartPtr<OdDbBlockTableRecord>::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
    space->addEntity(m.get());
    return m;
  }
  // The MText with the scales 1:1 (its default, at its own place) and 1:2 at (80, 40).
  OdDbMTextPtr annotativeMText() {
    OdDbMTextPtr m = addMText();
    m_one = scale(u"1:1", 1.0);
    m_half = scale(u"1:2", 2.0);
    OdDbObjectContextInterface::addContext(m.get(), m_one.get());
    OdDbObjectContextInterface::addContext(m.get(), m_half.get());
    halfData(m.get())->assignLocation(OdGePoint3d(80, 40, 0));
    return m;
  }
  OdDbMTextObjectContextDataPtr halfData(const OdDbMText* m) const {
    return OdDbMTextObjectContextDataPtr::cast(storeOf(m)->dataForContext(kScales, m_half.get()).get());
  }
  OdDbAnnotationScalePtr m_one, m_half;
};

// A record of each text kind with values of its own, default, for the scale.
std::vector<OdDbObjectContextDataPtr> recordsOfEveryKind(const OdDbAnnotationScale* scale) {
  OdDbMTextObjectContextDataPtr mtext = OdDbMTextObjectContextData::createObject();
  mtext->assignLocation(OdGePoint3d(1, 2, 3));
  mtext->assignAttachment(5);
  mtext->assignBoxWidth(12.0);
  mtext->assignColumnType(2);
  mtext->assignColumnCount(2);
  OdArray<double> heights;
  heights.append(4.0);
  heights.append(6.0);
  mtext->assignColumnHeights(heights);
  OdDbTextObjectContextDataPtr text = OdDbTextObjectContextData::createObject();
  text->assignPosition(OdGeFlatPoint(7, 8));
  text->assignRotation(0.5);
  OdDbMTextAttributeObjectContextDataPtr attribute = OdDbMTextAttributeObjectContextData::createObject();
  attribute->assignAlignmentPoint(OdGeFlatPoint(9, 10));
  OdDbMTextObjectContextDataPtr embedded = OdDbMTextObjectContextData::createObject();
  embedded->setContext(scale);
  embedded->assignLocation(OdGePoint3d(11, 12, 0));
  attribute->assignEmbeddedMTextData(embedded.get());
  std::vector<OdDbObjectContextDataPtr> all = {OdDbObjectContextDataPtr(mtext.get()),
                                               OdDbObjectContextDataPtr(text.get()),
                                               OdDbObjectContextDataPtr(attribute.get())};
  for (const OdDbObjectContextDataPtr& record : all) {
    record->setContext(scale);
    record->setDefaultFlag(true);
  }
  return all;
}

OdDbObjectContextDataPtr newRecordLike(const OdDbObjectContextData* record) {
  return OdDbObjectContextDataPtr(record->classDescriptor()->createInstance());
}

}  // namespace

TEST_F(ContextDataFiling, RecordsComeBackThroughTheDwgFieldsOfEveryVersion) {
  const OdDbAnnotationScalePtr half = scale(u"1:2", 2.0);
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007,
                                   OdDb::kDwgVersionR2010, OdDb::kDwgVersionR2013}) {
    for (const OdDbObjectContextDataPtr& record : recordsOfEveryKind(half.get())) {
      SCOPED_TRACE(std::to_string(version) + " " + dbtest::narrow(record->classDescriptor()->className()));
      OdSmartPtr<OdDbRecordingDwgFiler> written = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
      written->setDatabase(m_db.get());
      record->writeDwgFields(written.get());
      written->rewind();
      OdDbObjectContextDataPtr back = newRecordLike(record.get());
      ASSERT_EQ(back->readDwgFields(written.get()), eOk);
      EXPECT_TRUE(written->atEnd());
      EXPECT_TRUE(back->fetchDefaultFlag());
      EXPECT_EQ(back->scaleObjectId(), half->scaleId());
      // The scale is resolved once the drawing is there to ask.
      EXPECT_EQ(back->context(), nullptr);
      back->resolveContext();
      ASSERT_NE(back->context(), nullptr);
      EXPECT_TRUE(back->isForContext(half.get()));
      // Everything filed comes back: the record written again gives the same fields.
      OdSmartPtr<OdDbRecordingDwgFiler> again = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
      again->setDatabase(m_db.get());
      back->writeDwgFields(again.get());
      EXPECT_EQ(again->dump(), written->dump());
    }
  }
}

TEST_F(ContextDataFiling, OnlyMemoryCopiesCarryTheInMemoryFlag) {
  const OdDbAnnotationScalePtr half = scale(u"1:2", 2.0);
  OdDbObjectContextDataPtr record = recordsOfEveryKind(half.get())[1];
  std::size_t sizes[2] = {};
  const OdDbFiler::FilerKind kinds[2] = {OdDbFiler::kFileFiler, OdDbFiler::kCopyFiler};
  for (int n = 0; n < 2; ++n) {
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(kinds[n]);
    filer->setDatabase(m_db.get());
    record->writeDwgFields(filer.get());
    // What the record adds to the object's own fields.
    OdSmartPtr<OdDbRecordingDwgFiler> base = OdDbRecordingDwgFiler::createObject(kinds[n]);
    base->setDatabase(m_db.get());
    record->OdDbObject::writeDwgFields(base.get());
    sizes[n] = filer->log().size() - base->log().size();
    filer->rewind();
    OdDbObjectContextDataPtr back = newRecordLike(record.get());
    ASSERT_EQ(back->readDwgFields(filer.get()), eOk);
    EXPECT_TRUE(filer->atEnd());
  }
  EXPECT_EQ(sizes[1], sizes[0] + 1);
}

TEST_F(ContextDataFiling, DxfFieldsCarryTheLayoutVersionOfTheFileVersion) {
  const OdDbAnnotationScalePtr half = scale(u"1:2", 2.0);
  struct Case {
    OdInt16 held;
    OdDb::DwgVersion version;
    OdInt16 written;
  };
  // Later than the 2007 form: 4; up to it: the held version, at most 3.
  const Case cases[] = {{3, OdDb::kDwgVersionR2010, 4}, {4, OdDb::kDwgVersionR2007, 3}, {2, OdDb::kDwgVersionR2007, 2}};
  for (const Case& c : cases) {
    for (const OdDbObjectContextDataPtr& record : recordsOfEveryKind(half.get())) {
      SCOPED_TRACE(std::to_string(c.held) + " " + dbtest::narrow(record->classDescriptor()->className()));
      // The held version comes from a DXF of that layout.
      {
        OdSmartPtr<OdDbRecordingDxfFiler> setter = OdDbRecordingDxfFiler::createObject();
        setter->writeString(100, OdString(OD_T("AcDbObjectContextData")));
        setter->writeInt16(70, c.held);
        setter->writeBool(290, true);
        setter->rewind();
        ASSERT_EQ(record->readDxfFields(setter.get()), eOk);
        ASSERT_EQ(record->classVersionOf(), c.held);
      }
      OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
      filer->setDatabase(m_db.get());
      record->setContext(half.get());
      record->writeDxfFields(filer.get());
      EXPECT_EQ(record->classVersionOf(), c.written);
      filer->rewind();
      OdDbObjectContextDataPtr back = newRecordLike(record.get());
      ASSERT_EQ(back->readDxfFields(filer.get()), eOk);
      EXPECT_EQ(back->classVersionOf(), c.written);
      EXPECT_TRUE(back->fetchDefaultFlag());
      EXPECT_EQ(back->scaleObjectId(), half->scaleId());
      OdSmartPtr<OdDbRecordingDxfFiler> again = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
      again->setDatabase(m_db.get());
      back->writeDxfFields(again.get());
      EXPECT_EQ(again->dump(), filer->dump());
    }
  }
}

TEST_F(ContextDataFiling, AScaleSectionWithoutItsScaleIsABadSequence) {
  OdDbMTextObjectContextDataPtr record = OdDbMTextObjectContextData::createObject();
  OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
  filer->writeString(100, OdString(OD_T("AcDbObjectContextData")));
  filer->writeInt16(70, 3);
  filer->writeString(100, OdString(OD_T("AcDbAnnotScaleObjectContextData")));
  filer->writeInt16(70, 1);
  filer->rewind();
  EXPECT_EQ(record->readDxfFields(filer.get()), eBadDxfSequence);
}

TEST_F(ContextDataFiling, TheStoreKeepsItsRecordsInTheExtensionDictionary) {
  OdDbMTextPtr m = annotativeMText();
  OdDbContextDataStore* store = storeOf(m.get());
  ASSERT_EQ(store->writeToDatabase(m.get()), eOk);
  OdDbDictionaryPtr records = recordsOf(m.get());
  ASSERT_FALSE(records.isNull());
  EXPECT_EQ(records->entryCount(), 2u);
  const OdDbObjectId first = store->recordIdAt(kScales, 0), second = store->recordIdAt(kScales, 1);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_TRUE(records->hasId(first));
  EXPECT_TRUE(records->hasId(second));
  {
    OdDbMTextObjectContextDataPtr stored = OdDbMTextObjectContextDataPtr::cast(second.fetchObject().get());
    ASSERT_FALSE(stored.isNull());
    EXPECT_TRUE(near(stored->locationOf(), OdGePoint3d(80, 40, 0)));
    EXPECT_FALSE(stored->fetchDefaultFlag());
  }
  // An entry of another kind in the collection's dictionary.
  OdDbXrecordPtr stray = OdDbXrecord::createObject();
  records->upgradeToWrite();
  const OdDbObjectId strayId = records->putEntry(OdString(OD_T("stray")), stray.get());
  stray = nullptr;
  records = nullptr;

  // A new store loads the records back and drops the stray entry.
  OdDbEntityImpl::getImpl(m.get())->resetScaleMap();
  store = storeOf(m.get());
  store->loadFromDatabase(m.get());
  ASSERT_EQ(store->dataCount(kScales), 2u);
  EXPECT_EQ(store->recordIdAt(kScales, 0), first);
  EXPECT_EQ(store->recordIdAt(kScales, 1), second);
  EXPECT_FALSE(recordsOf(m.get())->hasId(strayId));
  OdDbMTextObjectContextDataPtr half = halfData(m.get());
  ASSERT_FALSE(half.isNull());
  EXPECT_TRUE(near(half->locationOf(), OdGePoint3d(80, 40, 0)));
  EXPECT_FALSE(half->isDatabaseResident());  // the store works on copies
  EXPECT_TRUE(odDbContextDataOf(store->defaultData(kScales))->isForContext(m_one.get()));

  // Writing again refreshes the records it has.
  half->assignLocation(OdGePoint3d(-5, 0, 0));
  ASSERT_EQ(store->writeToDatabase(m.get()), eOk);
  EXPECT_EQ(store->recordIdAt(kScales, 1), second);
  EXPECT_EQ(recordsOf(m.get())->entryCount(), 2u);
  EXPECT_TRUE(near(OdDbMTextObjectContextDataPtr::cast(second.fetchObject().get())->locationOf(), OdGePoint3d(-5, 0, 0)));
}

TEST_F(ContextDataFiling, AStoreOfAnEntityOutsideADrawingIsNotWritten) {
  OdDbMTextPtr m = OdDbMText::createObject();
  OdDbMTextObjectContextDataPtr data = OdDbMTextObjectContextData::createObject();
  storeOf(m.get())->addContextData(kScales, data.get(), true);
  EXPECT_EQ(storeOf(m.get())->writeToDatabase(m.get()), eObjectNotInDatabase);
}

TEST_F(ContextDataFiling, TheMTextDrawsAndMeasuresAtTheScaleInForce) {
  OdDbMTextPtr m = annotativeMText();
  OdGeExtents3d own;
  {
    // Without a current scale of its own the default data answers: the MText's own values.
    m_db->setCANNOSCALE(OdRxObjectPtr(m_one.get()));
    EXPECT_TRUE(mtextAtCurrentScale(m.get()).isNull());
    m->geometricExtents(own);
  }
  m_db->setCANNOSCALE(OdRxObjectPtr(m_half.get()));
  OdDbMTextPtr scaled = mtextAtCurrentScale(m.get());
  ASSERT_FALSE(scaled.isNull());
  EXPECT_TRUE(near(scaled->insertionPoint(), OdGePoint3d(80, 40, 0)));
  // Half the paper units per drawing unit: twice as high in the drawing.
  EXPECT_NEAR(OdDbMTextImpl::getImpl(scaled.get())->textHeight, 5.0, kTol);
  EXPECT_TRUE(near(m->insertionPoint(), OdGePoint3d(0, 0, 0)));
  OdGeExtents3d atHalf;
  m->geometricExtents(atHalf);
  EXPECT_GE(atHalf.minPoint().x, 80.0 - kTol);
  EXPECT_LT(own.maxPoint().x, 80.0);
  EXPECT_GT(atHalf.maxPoint().y - atHalf.minPoint().y, own.maxPoint().y - own.minPoint().y);
}

}  // namespace text_context_data_filing_test
