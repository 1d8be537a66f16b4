// The context data records of texts in the drawing: their DWG and DXF fields, the store's records
// below the entity's extension dictionary, loading them from a drawing file, and the MText drawn and
// measured at the annotation scale in force.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/proxies/OdDbProxyObject.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/xdata/OdResBuf.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/TestText.h"
#include "tests/text/TextCorpusSuite.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextContextData.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextContextData.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace text_context_data_filing_test {

namespace {

// Absolute tolerance, in drawing units for points and lengths and in radians for angles; the
// values compared are small, so no relative term is needed.
constexpr double kTol = 1e-9;
constexpr double kPi = 3.14159265358979323846;
const OdString kScales(kAnnotationScalesCollection);

// Takes the length of the difference in all three coordinates, so a wrong elevation fails as
// surely as a wrong place in the plane.
bool near(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) <= kTol; }

// Gives the entity's store of working copies, having resetScaleMap make one if the entity has none
// yet. The pointer belongs to the entity's implementation object: after another resetScaleMap it
// must be fetched again. Tests that want to know whether reading made a store ask contextDataStore
// directly, since this helper would hide its absence.
OdDbContextDataStore* storeOf(const OdDbEntity* entity) {
  OdDbEntityImpl* impl = static_cast<OdDbEntityImpl*>(OdDbObjectImpl::getImpl(entity));
  if (!impl->contextDataStore()) impl->resetScaleMap();
  return impl->contextDataStore();
}

// The cast yields a null pointer for an object of another class, so callers test the result before
// using it. For changing entries, pass kForWrite or upgrade the dictionary later.
OdDbDictionaryPtr openDictionary(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
  return OdDbDictionaryPtr::cast(id.fetchObject(mode).get());
}

// The dictionary of the entity's records of one collection, or null.
OdDbDictionaryPtr recordsOf(const OdDbEntity* entity) {
  // The way down has three levels: the entity's extension dictionary, its context data manager
  // entry, and in that the dictionary of the annotation scales. An entity may lack either of the
  // first two, and each is tested before its entries are asked for.
  OdDbDictionaryPtr extension = openDictionary(entity->extensionDictionaryId());
  if (extension.isNull()) return OdDbDictionaryPtr();
  OdDbDictionaryPtr manager = openDictionary(extension->entryId(OdString(kContextDataManagerEntry)));
  if (manager.isNull()) return OdDbDictionaryPtr();
  return openDictionary(manager->entryId(kScales));
}

// Fixture for tests on a new drawing. Its helpers build an MText with data for two scales whose
// places differ, (0, 0) and (80, 40), so that the location alone tells which scale's data
// answered.
class ContextDataFiling : public NewDatabaseFixture {
 protected:
  // The scale of the drawing's scale list ("1:n" is one paper unit for n drawing units).
  OdDbAnnotationScalePtr scale(const char16_t* name, double drawingUnits) {
    // A new drawing's default list may hold the scale already; a second of the same name would be ambiguous.
    const OdDbObjectId existing = odDbScaleListEntryNamed(m_db.get(), OdString(name));
    // An entry that exists is returned with the units it has; drawingUnits counts just for a scale
    // made below.
    if (!existing.isNull()) return odDbAnnotationScaleOf(existing);
    OdDbDictionaryPtr named = openDictionary(m_db->idOfNamedObjectsDictionary(), OdDb::kForWrite);
    // Opened for write because the new scale is put into it; the named objects dictionary is
    // opened for write as well, as it may have to take the list itself.
    OdDbDictionaryPtr list = openDictionary(named->entryId(OdString(OD_T("ACAD_SCALELIST"))), OdDb::kForWrite);
    if (list.isNull()) {
      list = OdDbDictionary::createObject();
      named->putEntry(OdString(OD_T("ACAD_SCALELIST")), list.get());
    }
    OdDbScalePtr object = OdDbScale::newInstance();
    object->setScaleName(OdString(name));
    object->setPaperUnits(1.0);
    object->setDrawingUnits(drawingUnits);
    // The scale is in the drawing from here on, and the annotation scale handed out is looked up
    // by its id, so it refers to the drawing's entry and not to a loose object.
    const OdDbObjectId id = list->putEntry(OdString(name), object.get());
    return odDbAnnotationScaleOf(id);
  }
  // An MText of height 2.5 and width 40 at the origin in model space, open for write.
  OdDbMTextPtr addMText() {
    // The content and sizes are set before the MText joins model space; the attachment stays 1 and
    // the direction (1, 0, 0), which later tests rely on as the MText's own values.
    OdDbMTextPtr m = OdDbMText::createObject();
    m->setRawContents(OdString(OD_T("Scaled text")));
    m->setCharHeight(2.5);
    m->setBoxWidth(40.0);
    OdSmartPtr<OdDbBlockTableRecord> space =
        OdSmartPtr<OdDbBlockTableRecord>::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
    // Makes the MText resident in the drawing. That has to come before scales are added if their
    // records are to be filed below its extension dictionary.
    space->addEntity(m.get());
    return m;
  }
  // The MText with the scales 1:1 (its default, at its own place) and 1:2 at (80, 40).
  OdDbMTextPtr annotativeMText() {
    OdDbMTextPtr m = addMText();
    m_one = scale(u"1:1", 1.0);
    m_half = scale(u"1:2", 2.0);
    // The order matters: 1:1 goes in first and is later found as the default data and as the
    // record at index 0, with 1:2 at index 1.
    OdDbObjectContexts::addContext(m.get(), m_one.get());
    OdDbObjectContexts::addContext(m.get(), m_half.get());
    // Possible after addContext, which makes the data that halfData looks up. The MText's own
    // location stays at the origin.
    halfData(m.get())->assignLocation(OdGePoint3d(80, 40, 0));
    return m;
  }
  // Hands out the store's working data for 1:2, not a copy of it: what a test assigns through the
  // pointer changes the store. It needs m_half to be set, and it makes an empty store if the
  // entity has none, so the result can be null.
  OdDbMTextObjectContextDataPtr halfData(const OdDbMText* m) const {
    return OdDbMTextObjectContextDataPtr::cast(storeOf(m)->dataForContext(kScales, m_half.get()).get());
  }
  // Null until annotativeMText or the test itself fills them; halfData and the lookups by scale
  // use m_half.
  OdDbAnnotationScalePtr m_one, m_half;
};

// A record of each text kind with values of its own, default, for the scale.
std::vector<OdDbObjectContextDataPtr> recordsOfEveryKind(const OdDbAnnotationScale* scale) {
  // The order of the result is fixed: MText, single-line text, attribute with embedded MText. A
  // test that wants the single-line record takes index 1. The values differ between the kinds and
  // from zero, so a field that is dropped or swapped shows.
  OdDbMTextObjectContextDataPtr mtext = OdDbMTextObjectContextData::createObject();
  mtext->assignLocation(OdGePoint3d(1, 2, 3));
  mtext->assignAttachment(5);
  mtext->assignBoxWidth(12.0);
  mtext->assignColumnType(2);
  mtext->assignColumnCount(2);
  // Two heights for the column count of 2 set above, so that the count and the list agree when
  // they are filed.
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
  // The embedded data gets its scale here because the loop below reaches just the three outer
  // records, not what the attribute record holds.
  embedded->setContext(scale);
  embedded->assignLocation(OdGePoint3d(11, 12, 0));
  attribute->assignEmbeddedMTextData(embedded.get());
  std::vector<OdDbObjectContextDataPtr> all = {OdDbObjectContextDataPtr(mtext.get()),
                                               OdDbObjectContextDataPtr(text.get()),
                                               OdDbObjectContextDataPtr(attribute.get())};
  // Sets what all kinds share through their common base class: the scale and the default flag,
  // which the readers check after a round trip.
  for (const OdDbObjectContextDataPtr& record : all) {
    record->setContext(scale);
    record->setDefaultFlag(true);
  }
  return all;
}

// Creates the reader's object through the class descriptor of the record written, so one loop
// serves the three kinds and each is read by its own class.
OdDbObjectContextDataPtr newRecordLike(const OdDbObjectContextData* record) {
  return OdDbObjectContextDataPtr(record->classDescriptor()->createInstance());
}

}  // namespace

// Files each kind of record in five versions and reads it back into a fresh object of the same
// class. Three checks work together: the reader must use up the fields, the scale must be found
// again, and a second writing must give the same fields as the first.
TEST_F(ContextDataFiling, RecordsComeBackThroughTheDwgFieldsOfEveryVersion) {
  const OdDbAnnotationScalePtr half = scale(u"1:2", 2.0);
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007,
                                   OdDb::kDwgVersionR2010, OdDb::kDwgVersionR2013}) {
    for (const OdDbObjectContextDataPtr& record : recordsOfEveryKind(half.get())) {
      SCOPED_TRACE(std::to_string(version) + " " + dbtest::narrow(record->classDescriptor()->className()));
      // One recording filer serves both ways: the record writes into it, and after rewind the new
      // object reads the same fields from the start.
      OdSmartPtr<OdDbRecordingDwgFiler> written = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
      written->setDatabase(m_db.get());
      record->writeDwgFields(written.get());
      written->rewind();
      OdDbObjectContextDataPtr back = newRecordLike(record.get());
      ASSERT_EQ(back->readDwgFields(written.get()), eOk);
      // Fails when the reader takes fewer fields than the writer put in, a slip that the status
      // alone may not show.
      EXPECT_TRUE(written->atEnd());
      EXPECT_TRUE(back->fetchDefaultFlag());
      // The id of the scale is known right after reading, although the context object is still
      // null.
      EXPECT_EQ(back->scaleObjectId(), half->scaleId());
      // The scale is resolved once the drawing is there to ask.
      EXPECT_EQ(back->context(), nullptr);
      // Turns the id that was read into the scale object; it must run before context or
      // isForContext is asked.
      back->resolveContext();
      ASSERT_NE(back->context(), nullptr);
      EXPECT_TRUE(back->isForContext(half.get()));
      // Everything filed comes back: the record written again gives the same fields.
      OdSmartPtr<OdDbRecordingDwgFiler> again = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
      again->setDatabase(m_db.get());
      back->writeDwgFields(again.get());
      // Comparing the dumps covers fields for which the test has no getter call, such as the
      // column heights and the embedded MText data.
      EXPECT_EQ(again->dump(), written->dump());
    }
  }
}

// Measures how many entries a record adds to the fields of its base object, once for a file filer
// and once for a copy filer. The copy must have exactly one more, and each kind must be read to
// its end by the same class.
TEST_F(ContextDataFiling, OnlyMemoryCopiesCarryTheInMemoryFlag) {
  const OdDbAnnotationScalePtr half = scale(u"1:2", 2.0);
  // Index 1 is the single-line text record in the order of recordsOfEveryKind.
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
    // The qualified name bypasses virtual dispatch, so just the fields of OdDbObject are written,
    // not those of the record's class.
    record->OdDbObject::writeDwgFields(base.get());
    // Subtracting the base part matters because that part may itself differ between the two filer
    // kinds. If a file log had 10 entries with 4 of them from the base, the record's share would
    // be 6, and the copy's share would have to be 7.
    sizes[n] = filer->log().size() - base->log().size();
    filer->rewind();
    OdDbObjectContextDataPtr back = newRecordLike(record.get());
    ASSERT_EQ(back->readDwgFields(filer.get()), eOk);
    EXPECT_TRUE(filer->atEnd());
  }
  // Index 1 is the copy filer and index 0 the file filer, as in kinds.
  EXPECT_EQ(sizes[1], sizes[0] + 1);
}

// Gives each record a held layout version by reading a short DXF, writes it for a file version,
// and checks the layout version in the record and in what is read back. With 3 held, a 2010 file
// gets 4; with 4 held, a 2007 file gets 3; with 2 held, a 2007 file keeps 2.
TEST_F(ContextDataFiling, DxfFieldsCarryTheLayoutVersionOfTheFileVersion) {
  const OdDbAnnotationScalePtr half = scale(u"1:2", 2.0);
  struct Case {
    OdInt16 held;
    OdDb::DwgVersion version;
    OdInt16 written;
  };
  // Later than the 2007 form: 4; up to it: the held version, at most 3.
  const Case cases[] = {{3, OdDb::kDwgVersionR2010, 4}, {4, OdDb::kDwgVersionR2007, 3}, {2, OdDb::kDwgVersionR2007, 2}};
  // The records are made anew for each case, so the version that an earlier case left behind does
  // not carry over.
  for (const Case& c : cases) {
    for (const OdDbObjectContextDataPtr& record : recordsOfEveryKind(half.get())) {
      SCOPED_TRACE(std::to_string(c.held) + " " + dbtest::narrow(record->classDescriptor()->className()));
      // The held version comes from a DXF of that layout.
      {
        // This filer holds a marker, the layout version and the default flag and nothing more.
        // Reading must succeed although the later sections are absent.
        OdSmartPtr<OdDbRecordingDxfFiler> setter = OdDbRecordingDxfFiler::createObject();
        setter->writeString(100, OdString(OD_T("AcDbObjectContextData")));
        setter->writeInt16(70, c.held);
        // The flag is true again, matching what recordsOfEveryKind set, because line by line the
        // check after the round trip expects a default record.
        setter->writeBool(290, true);
        setter->rewind();
        ASSERT_EQ(record->readDxfFields(setter.get()), eOk);
        // Makes sure the starting point is the held version of the case; otherwise the check after
        // writing could pass by chance.
        ASSERT_EQ(record->classVersionOf(), c.held);
      }
      OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
      filer->setDatabase(m_db.get());
      // The short DXF named no scale, so the context is set again before writing; the scale id is
      // compared after the round trip.
      record->setContext(half.get());
      record->writeDxfFields(filer.get());
      // Writing adapts the version held by the record itself, not just the number in the output:
      // after a 2010 writing, a record that held 3 now holds 4.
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
      // The second writing starts from the version already adapted, so equal dumps also show that
      // adapting it once more changes nothing.
      EXPECT_EQ(again->dump(), filer->dump());
    }
  }
}

// After its subclass marker, the scale section must go on with the reference to the scale, group
// 340 in the drawings built further below. Here group 70 of the next section stands in its place,
// and the reader must report the sequence instead of going on without a scale.
TEST_F(ContextDataFiling, AScaleSectionWithoutItsScaleIsABadSequence) {
  OdDbMTextObjectContextDataPtr record = OdDbMTextObjectContextData::createObject();
  OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
  filer->writeString(100, OdString(OD_T("AcDbObjectContextData")));
  filer->writeInt16(70, 3);
  filer->writeString(100, OdString(OD_T("AcDbAnnotScaleObjectContextData")));
  // Belongs to the fields that follow the scale reference; it is what the reader meets where it
  // wants the scale.
  filer->writeInt16(70, 1);
  filer->rewind();
  EXPECT_EQ(record->readDxfFields(filer.get()), eBadDxfSequence);
}

// Follows one store through its whole cycle: write the working data to records in the drawing,
// check the dictionary, load the records into a new store, change the data, and write again. The
// record ids must stay the same throughout.
TEST_F(ContextDataFiling, TheStoreKeepsItsRecordsInTheExtensionDictionary) {
  OdDbMTextPtr m = annotativeMText();
  OdDbContextDataStore* store = storeOf(m.get());
  ASSERT_EQ(store->writeToDatabase(m.get()), eOk);
  OdDbDictionaryPtr records = recordsOf(m.get());
  ASSERT_FALSE(records.isNull());
  EXPECT_EQ(records->entryCount(), 2u);
  // Indices follow the order in which the scales were added: 0 is 1:1 and 1 is 1:2.
  const OdDbObjectId first = store->recordIdAt(kScales, 0), second = store->recordIdAt(kScales, 1);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_TRUE(records->hasId(first));
  EXPECT_TRUE(records->hasId(second));
  {
    // Opens the record in the drawing by its id, not the store's working data, so the values
    // checked are those that were really written.
    OdDbMTextObjectContextDataPtr stored = OdDbMTextObjectContextDataPtr::cast(second.fetchObject().get());
    ASSERT_FALSE(stored.isNull());
    EXPECT_TRUE(near(stored->locationOf(), OdGePoint3d(80, 40, 0)));
    EXPECT_FALSE(stored->fetchDefaultFlag());
  }
  // An entry of another kind in the collection's dictionary.
  OdDbXrecordPtr stray = OdDbXrecord::createObject();
  // recordsOf opened the dictionary for reading, and an entry can be put in just when it is open
  // for write.
  records->upgradeToWrite();
  const OdDbObjectId strayId = records->putEntry(OdString(OD_T("stray")), stray.get());
  // Both pointers are let go so that the objects are closed before the store loads and removes the
  // stray entry from that same dictionary.
  stray = nullptr;
  records = nullptr;

  // A new store loads the records back and drops the stray entry.
  OdDbEntityImpl::getImpl(m.get())->resetScaleMap();
  // The reset replaced the store, so the earlier pointer is no longer used; the new store is empty
  // until it loads.
  store = storeOf(m.get());
  store->loadFromDatabase(m.get());
  ASSERT_EQ(store->dataCount(kScales), 2u);
  // The ids must be the old ones: loading ties the working data to the existing records, and no
  // second set is made.
  EXPECT_EQ(store->recordIdAt(kScales, 0), first);
  EXPECT_EQ(store->recordIdAt(kScales, 1), second);
  EXPECT_FALSE(recordsOf(m.get())->hasId(strayId));
  // Fetched again from the new store, since the data of the old one is not what the next writing
  // looks at.
  OdDbMTextObjectContextDataPtr half = halfData(m.get());
  ASSERT_FALSE(half.isNull());
  EXPECT_TRUE(near(half->locationOf(), OdGePoint3d(80, 40, 0)));
  EXPECT_FALSE(half->isDatabaseResident());  // the store works on copies
  // The default is recognised from the flag filed in the record, and is again the scale 1:1.
  EXPECT_TRUE(odDbContextDataOf(store->defaultData(kScales))->isForContext(m_one.get()));

  // Writing again refreshes the records it has.
  half->assignLocation(OdGePoint3d(-5, 0, 0));
  // Moves the changed location into the record that is there already: the id at index 1 and the
  // count of 2 stay, and the record now reads (-5, 0, 0).
  ASSERT_EQ(store->writeToDatabase(m.get()), eOk);
  EXPECT_EQ(store->recordIdAt(kScales, 1), second);
  EXPECT_EQ(recordsOf(m.get())->entryCount(), 2u);
  EXPECT_TRUE(
      near(OdDbMTextObjectContextDataPtr::cast(second.fetchObject().get())->locationOf(), OdGePoint3d(-5, 0, 0)));
}

// Checks when records reach the drawing without an explicit writeToDatabase: adding a scale files
// it at once, while a later change of the working data waits until the entity closes.
TEST_F(ContextDataFiling, AChangedEntityStoresItsRecordsWhenClosed) {
  OdDbMTextPtr m = annotativeMText();
  // A scale added to a resident entity is in the drawing at once.
  ASSERT_FALSE(recordsOf(m.get()).isNull());
  // Two records are there although this test has not written the store itself.
  EXPECT_EQ(recordsOf(m.get())->entryCount(), 2u);
  const OdDbObjectId second = storeOf(m.get())->recordIdAt(kScales, 1);
  ASSERT_FALSE(second.isNull());
  // The working copy changed with the entity reaches the record when the entity closes.
  halfData(m.get())->assignLocation(OdGePoint3d(-5, 0, 0));
  // Changes the MText itself along with its working data, so the MText is a modified object when
  // its last pointer goes.
  m->setInsertionPoint(OdGePoint3d(1, 1, 0));
  // Opens the record anew at each call, so the two uses below see its state before and after the
  // close; the pointer it opens is let go when the call ends.
  const auto storedLocation = [&second] {
    return OdDbMTextObjectContextDataPtr::cast(second.fetchObject().get())->locationOf();
  };
  // Before the close, the record still holds the old place, so the equality at the end of the test
  // can come from closing alone.
  EXPECT_FALSE(near(storedLocation(), OdGePoint3d(-5, 0, 0)));
  // Taken while the MText is open, since the next statement gives up the pointer and the id is
  // then the way back to it.
  const OdDbObjectId id = m->ownId();
  // Lets go of the last pointer, which closes the MText and makes it store its working data.
  m = nullptr;
  m = OdDbMTextPtr::cast(id.fetchObject().get());
  OdDbDictionaryPtr records = recordsOf(m.get());
  ASSERT_FALSE(records.isNull());
  EXPECT_EQ(records->entryCount(), 2u);
  EXPECT_TRUE(near(storedLocation(), OdGePoint3d(-5, 0, 0)));
}

// Sends the MText with its store through a copy filer and an undo filer into a new object outside
// the drawing. The data and the default must arrive in both; the difference is whether the record
// ids come along.
TEST_F(ContextDataFiling, MemoryFilersCarryTheStore) {
  struct Case {
    OdDbFiler::FilerKind kind;
    // Expected outcome for the id at index 1: null after a copy, so that a copy does not share
    // records with its source, and set after undo.
    bool keepsRecordIds;
  };
  // A copy gets records of its own; an undo record restores the same ones.
  const Case cases[] = {{OdDbFiler::kCopyFiler, false}, {OdDbFiler::kUndoFiler, true}};
  OdDbMTextPtr m = annotativeMText();
  // Makes sure the store has record ids before it is filed; without them, the null ids expected of
  // a copy would prove nothing.
  ASSERT_EQ(storeOf(m.get())->writeToDatabase(m.get()), eOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(c.kind);
    filer->setDatabase(m_db.get());
    m->writeDwgFields(filer.get());
    filer->rewind();
    OdDbMTextPtr copy = OdDbMText::createObject();
    ASSERT_EQ(copy->readDwgFields(filer.get()), eOk);
    EXPECT_TRUE(filer->atEnd());
    // Asked directly and not through storeOf, which would make an empty store and so hide that
    // reading had left none.
    const OdDbContextDataStore* store = OdDbMTextImpl::getImpl(copy.get())->contextDataStore();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->dataCount(kScales), 2u);
    // Both sides are negated: with keepsRecordIds true the id must not be null, with false it must
    // be.
    EXPECT_EQ(store->recordIdAt(kScales, 1).isNull(), !c.keepsRecordIds);
    OdDbMTextObjectContextDataPtr half =
        OdDbMTextObjectContextDataPtr::cast(store->dataForContext(kScales, m_half.get()).get());
    ASSERT_FALSE(half.isNull());
    EXPECT_TRUE(near(half->locationOf(), OdGePoint3d(80, 40, 0)));
    EXPECT_TRUE(odDbContextDataOf(store->defaultData(kScales))->isForContext(m_one.get()));
  }
}

// Files data for a scale whose name the drawing's list does not have. The reader cannot match it
// and puts the data under the current scale, here 1:4, keeping its placement (80, 40).
TEST_F(ContextDataFiling, AScaleTheDrawingLacksBecomesTheScaleInForce) {
  OdDbMTextPtr m = annotativeMText();
  const OdDbAnnotationScalePtr quarter = scale(u"1:4", 4.0);
  // 1:4 is chosen because the MText has no data for it, so data found there after reading must be
  // the data that was moved.
  m_db->setCANNOSCALE(OdRxObjectPtr(quarter.get()));
  // Renames the scale object the data refers to, before it is written, so the name sought on
  // reading is missing from the drawing.
  m_half->setName(OdString(OD_T("not in the drawing")));
  OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  filer->setDatabase(m_db.get());
  m->writeDwgFields(filer.get());
  filer->rewind();
  OdDbMTextPtr copy = OdDbMText::createObject();
  ASSERT_EQ(copy->readDwgFields(filer.get()), eOk);
  const OdDbContextDataStore* store = OdDbMTextImpl::getImpl(copy.get())->contextDataStore();
  ASSERT_NE(store, nullptr);
  OdDbMTextObjectContextDataPtr moved =
      OdDbMTextObjectContextDataPtr::cast(store->dataForContext(kScales, quarter.get()).get());
  ASSERT_FALSE(moved.isNull());
  EXPECT_TRUE(near(moved->locationOf(), OdGePoint3d(80, 40, 0)));
}

// The store has data to write, yet the entity has no drawing and so no extension dictionary to
// file it in; the call must say so by its status.
TEST_F(ContextDataFiling, AStoreOfAnEntityOutsideADrawingIsNotWritten) {
  OdDbMTextPtr m = OdDbMText::createObject();
  OdDbMTextObjectContextDataPtr data = OdDbMTextObjectContextData::createObject();
  storeOf(m.get())->addContextData(kScales, data.get(), true);
  EXPECT_EQ(storeOf(m.get())->writeToDatabase(m.get()), eObjectNotInDatabase);
}

// A viewport drawing of the given object, as the paper-space viewport being drawn.
class ViewportDrawStub : public OdGiViewportDraw {
 public:
  // Answers with whatever the test has set, which lets it play the drawing of a viewport without a
  // display.
  OdDbIdStub* drawnViewportRef() const override { return viewport; }
  OdInt32 regenerationKind() const override { return 0; }
  // Null until the test names its object; it is a plain reference, and the stub does not own what
  // it points to.
  OdDbIdStub* viewport = nullptr;
};

// Drawn in paper space, an annotative MText takes the scale the drawn viewport names, whatever
// "CANNOSCALE" holds; without a draw, or in model space, the drawing's current scale answers.
TEST_F(ContextDataFiling, TheMTextTakesTheScaleOfThePaperSpaceViewportBeingDrawn) {
  OdDbMTextPtr m = annotativeMText();
  // The drawing's scale is held at 1:1, so a result at 1:2 can come from the viewport alone.
  m_db->setCANNOSCALE(OdRxObjectPtr(m_one.get()));
  // An object standing for the viewport: its record names the scale 1:2 as viewports do.
  const OdDbObjectId viewportId =
      dbtest::addViewportStandIn(m_db.get(), odDbScaleListEntryNamed(m_db.get(), OdString(u"1:2")));
  ASSERT_FALSE(viewportId.isNull());

  // The static wrapper lets a reference-counted interface live on the stack; it must outlive the
  // calls that get its address.
  OdStaticRxObject<ViewportDrawStub> draw;
  draw.viewport = viewportId.stub();
  // The first case differs from the second by the draw and from the third by the space, so each of
  // the two conditions is shown to be necessary. atHalf says whether a version of the MText at 1:2
  // is expected.
  struct Case {
    const char* name;
    int tilemode;
    bool withDraw;
    bool atHalf;
  } cases[] = {{"paper space, drawn in the viewport", 0, true, true},
               {"paper space, no draw", 0, false, false},
               {"model space", 1, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 0 makes paper space current and 1 model space.
    m_db->setTILEMODE(c.tilemode);
    const OdDbMTextPtr scaled = mtextAtCurrentScale(m.get(), c.withDraw ? &draw : nullptr);
    // mtextAtCurrentScale gives null when the MText's own values serve, so null is the right
    // answer in the two cases that fall back to 1:1.
    ASSERT_EQ(scaled.isNull(), !c.atHalf);
    if (c.atHalf) {
      EXPECT_TRUE(near(scaled->insertionPoint(), OdGePoint3d(80, 40, 0)));
    }
  }
  m_db->setTILEMODE(1);
}

// Measures the MText at 1:1 and at 1:2 and compares the two boxes. The MText is not switched to
// annotative here: drawing and measuring follow the scale's data, while its accessors go on giving
// its own values.
TEST_F(ContextDataFiling, TheMTextDrawsAndMeasuresAtTheScaleInForce) {
  OdDbMTextPtr m = annotativeMText();
  OdGeExtents3d own;
  {
    // Without a current scale of its own the default data answers: the MText's own values.
    m_db->setCANNOSCALE(OdRxObjectPtr(m_one.get()));
    // Null stands for \"draw the MText as it is\", not for a failure.
    EXPECT_TRUE(mtextAtCurrentScale(m.get()).isNull());
    m->geometricExtents(own);
  }
  m_db->setCANNOSCALE(OdRxObjectPtr(m_half.get()));
  OdDbMTextPtr scaled = mtextAtCurrentScale(m.get());
  ASSERT_FALSE(scaled.isNull());
  EXPECT_TRUE(near(scaled->insertionPoint(), OdGePoint3d(80, 40, 0)));
  // Half the paper units per drawing unit: twice as high in the drawing.
  EXPECT_NEAR(OdDbMTextImpl::getImpl(scaled.get())->textHeight, 5.0, kTol);
  // The object for the scale is a separate one; the MText it came from still answers with its own
  // place.
  EXPECT_TRUE(near(m->insertionPoint(), OdGePoint3d(0, 0, 0)));
  OdGeExtents3d atHalf;
  m->geometricExtents(atHalf);
  // Attachment 1 puts the box to the right of its location, so at 1:2 nothing lies left of x = 80.
  // At 1:1 the box begins at 0 and must end before 80, so the two cannot be mistaken for each
  // other.
  EXPECT_GE(atHalf.minPoint().x, 80.0 - kTol);
  EXPECT_LT(own.maxPoint().x, 80.0);
  // Compares heights and not exact numbers, which depend on the font's metrics.
  EXPECT_GT(atHalf.maxPoint().y - atHalf.minPoint().y, own.maxPoint().y - own.minPoint().y);
}

// An annotative MText answers and takes its placement, box width and text height for the scale in
// force; its own values stay those of the default scale.
TEST_F(ContextDataFiling, AnAnnotativeMTextsAccessorsWorkAtTheCurrentScale) {
  OdDbMTextPtr m = annotativeMText();
  // The accessors consult the scale's data once this is on; turning it off at the end of the test
  // brings the MText's own values back.
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(m.get(), true), eOk);
  // Looks straight at the stored fields, past the accessors that would answer for the current
  // scale.
  const OdDbMTextImpl* own = OdDbMTextImpl::getImpl(m.get());
  m_db->setCANNOSCALE(OdRxObjectPtr(m_half.get()));
  EXPECT_TRUE(near(m->insertionPoint(), OdGePoint3d(80, 40, 0)));
  // Half the paper units per drawing unit: twice as high. The scale's record was made with the box
  // at 1 / the ratio, which its scaled width gives back as the MText's own.
  EXPECT_NEAR(m->charHeight(), 5.0, kTol);
  // The record holds 40 * 2 = 80, and the accessor divides by the same 2 to give 40.
  EXPECT_NEAR(halfData(m.get())->boxWidthOf(), 80.0, kTol);
  EXPECT_NEAR(m->boxWidth(), 40.0, kTol);

  // The five setters run at 1:2. Place, attachment, angle and width go to that scale's data, while
  // the height is converted and kept in the MText itself.
  m->setInsertionPoint(OdGePoint3d(1, 2, 0));
  m->setAnchorPoint(5);
  m->setAngleInPlane(kPi / 2);
  m->setBoxWidth(30.0);
  m->setCharHeight(10.0);
  EXPECT_TRUE(near(m->insertionPoint(), OdGePoint3d(1, 2, 0)));
  EXPECT_EQ(m->anchorPoint(), 5);
  EXPECT_NEAR(m->angleInPlane(), kPi / 2, kTol);
  EXPECT_NEAR(m->boxWidth(), 30.0, kTol);
  EXPECT_NEAR(m->charHeight(), 10.0, kTol);
  const OdDbMTextObjectContextDataPtr half = halfData(m.get());
  // The width of 30 is stored times the scale's factor: 30 * 2 = 60.
  EXPECT_NEAR(half->boxWidthOf(), 60.0, kTol);
  // The own values are untouched, apart from the stored height, which is the default scale's.
  EXPECT_TRUE(near(own->location, OdGePoint3d(0, 0, 0)));
  EXPECT_EQ(own->attachment, 1);
  EXPECT_TRUE(own->xDirection.isEqualTo(OdGeVector3d(1, 0, 0)));
  EXPECT_NEAR(own->referenceWidth, 40.0, kTol);
  // The height of 10 set at 1:2 is 10 / 2 = 5 at the default scale, which is the one the MText
  // stores.
  EXPECT_NEAR(own->textHeight, 5.0, kTol);

  // At the default scale the own values answer and take the changes.
  m_db->setCANNOSCALE(OdRxObjectPtr(m_one.get()));
  EXPECT_TRUE(near(m->insertionPoint(), OdGePoint3d(0, 0, 0)));
  // The height is 5 here and no longer 2.5: it is shared by the scales, so setting it at 1:2
  // changed it at 1:1 too.
  EXPECT_NEAR(m->charHeight(), 5.0, kTol);
  EXPECT_NEAR(m->boxWidth(), 40.0, kTol);
  m->setInsertionPoint(OdGePoint3d(7, 7, 0));
  EXPECT_TRUE(near(own->location, OdGePoint3d(7, 7, 0)));
  // The change at the default scale went to the own values alone; the data of 1:2 keeps the point
  // set earlier.
  EXPECT_TRUE(near(half->locationOf(), OdGePoint3d(1, 2, 0)));

  // Not annotative, the records do not answer.
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(m.get(), false), eOk);
  m_db->setCANNOSCALE(OdRxObjectPtr(m_half.get()));
  // 1:2 is current and its data still says (1, 2, 0), but the own place (7, 7, 0) answers.
  EXPECT_TRUE(near(m->insertionPoint(), OdGePoint3d(7, 7, 0)));
}

// At a scale of its own, an annotative MText's column setters change that scale's columns; its own
// columns stay, and take the changes at the default scale.
TEST_F(ContextDataFiling, AnAnnotativeMTextsColumnsAreSetAtTheCurrentScale) {
  OdDbMTextPtr m = annotativeMText();
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(m.get(), true), eOk);
  const OdDbMTextImpl* own = OdDbMTextImpl::getImpl(m.get());
  m_db->setCANNOSCALE(OdRxObjectPtr(m_half.get()));
  // The scale's columns are none yet: a count is not applicable.
  EXPECT_THROW(m->setColumnCount(2), OdError);
  // Makes the columns of type 2, which has to come first: before it, setting a count throws, and
  // afterwards the count, a single height and the flow can be set.
  m->setDynamicColumnLayout(10.0, 2.0, false);
  m->setColumnCount(3);
  // The index counts from 0, so this is the second of the three columns.
  m->setColumnHeight(1, 7.0);
  m->setColumnFlowReversed(true);
  const OdDbMTextObjectContextDataPtr half = halfData(m.get());
  EXPECT_EQ(half->columnTypeOf(), 2);
  EXPECT_EQ(half->columnCountOf(), 3);
  // The list of heights follows the column count, with one entry for each of the three columns.
  ASSERT_EQ(half->columnHeightCount(), 3u);
  EXPECT_EQ(half->columnHeightAt(1), 7.0);
  EXPECT_TRUE(half->columnFlowFlagOf());
  // Type 0 means the MText itself still has no columns, after four column changes at 1:2.
  EXPECT_EQ(own->m_columns.type, 0);
  // A negative height is refused by an exception even for a column that exists.
  EXPECT_THROW(m->setColumnHeight(0, -1.0), OdError);

  m_db->setCANNOSCALE(OdRxObjectPtr(m_one.get()));
  // At the default scale the same kind of call changes the MText's own columns to type 1 with two
  // columns, and the data of 1:2 stays at type 2.
  m->setStaticColumnLayout(12.0, 1.0, 2);
  EXPECT_EQ(own->m_columns.type, 1);
  EXPECT_EQ(own->m_columns.count, 2);
  EXPECT_EQ(half->columnTypeOf(), 2);
}

// An annotative single-line text answers and takes its position, alignment point, rotation,
// horizontal mode and height for the scale in force; its own values stay those of the default scale.
TEST_F(ContextDataFiling, AnAnnotativeTextsAccessorsWorkAtTheCurrentScale) {
  OdDbTextPtr t = OdDbText::createObject();
  t->setCharHeight(2.5);
  t->setBasePoint(OdGePoint3d(1, 1, 0));
  OdSmartPtr<OdDbBlockTableRecord> space =
      OdSmartPtr<OdDbBlockTableRecord>::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
  space->addEntity(t.get());
  // This test builds a text and not an MText, so it fills both members itself; 1:1 again goes
  // first and becomes the default.
  m_one = scale(u"1:1", 1.0);
  m_half = scale(u"1:2", 2.0);
  OdDbObjectContexts::addContext(t.get(), m_one.get());
  OdDbObjectContexts::addContext(t.get(), m_half.get());
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(t.get(), true), eOk);
  // Kept for the whole test: setters called at 1:2 show up through this pointer, since it is the
  // store's own working data.
  const OdDbTextObjectContextDataPtr half =
      OdDbTextObjectContextDataPtr::cast(storeOf(t.get())->dataForContext(kScales, m_half.get()).get());
  ASSERT_FALSE(half.isNull());
  // Assigned to the data directly, so the getters below are tested before any setter has run at
  // this scale.
  half->assignPosition(OdGeFlatPoint(80, 40));
  half->assignRotation(0.25);
  const OdDbTextImpl* own = OdDbTextImpl::getImpl(t.get());

  m_db->setCANNOSCALE(OdRxObjectPtr(m_half.get()));
  EXPECT_TRUE(near(t->basePoint(), OdGePoint3d(80, 40, 0)));
  EXPECT_NEAR(t->baselineAngle(), 0.25, kTol);
  // Half the paper units per drawing unit: twice as high; set there, the default scale's half is kept.
  EXPECT_NEAR(t->charHeight(), 5.0, kTol);
  // Setting 2.5 at 1:2 stores 2.5 / 2 = 1.25 as the text's own height, and the getter gives 1.25 *
  // 2 = 2.5 back.
  t->setCharHeight(2.5);
  EXPECT_NEAR(own->m_height, 1.25, kTol);
  EXPECT_NEAR(t->charHeight(), 2.5, kTol);
  // The scale's data keeps points of two coordinates, so x and y go there and the z of 3 goes to
  // the elevation, which belongs to the text itself.
  t->setBasePoint(OdGePoint3d(5, 6, 3));
  t->setJustifyPoint(OdGePoint3d(9, 8, 3));
  // An angle this large carries no usable direction, as neighbouring doubles of that size lie more
  // than a full turn apart; the setter stores 0.
  t->setBaselineAngle(1e17);
  t->setHorizontalJustify(2);
  EXPECT_TRUE(near(t->basePoint(), OdGePoint3d(5, 6, 3)));
  EXPECT_TRUE(near(t->justifyPoint(), OdGePoint3d(9, 8, 3)));
  EXPECT_EQ(t->baselineAngle(), 0.0);
  EXPECT_EQ(t->horizontalJustify(), 2);
  EXPECT_EQ(half->horizontalModeOf(), 2);
  // The own values are untouched but for the elevation, which every scale shares.
  EXPECT_TRUE(near(t->basePoint(), OdGePoint3d(5, 6, 3)));
  // The own x is still 1 and not the 5 set at 1:2.
  EXPECT_EQ(own->m_position.x, 1.0);
  EXPECT_EQ(own->m_alignment.x, 0.0);
  EXPECT_EQ(own->m_horizontalMode, 0);
  EXPECT_EQ(own->m_elevation, 3.0);

  // At the default scale the own values answer and the default record takes the changes too.
  m_db->setCANNOSCALE(OdRxObjectPtr(m_one.get()));
  // x and y are the text's own, but z is the 3 set at 1:2, because the elevation is shared.
  EXPECT_TRUE(near(t->basePoint(), OdGePoint3d(1, 1, 3)));
  // The factor at 1:1 is 1, so the stored 1.25 is given unchanged.
  EXPECT_NEAR(t->charHeight(), 1.25, kTol);
  t->setBaselineAngle(0.5);
  EXPECT_EQ(own->m_rotation, 0.5);
  // The default scale has a record as well as the own values, and a setter at that scale must keep
  // both equal, or the record would bring an old value back later.
  const OdDbTextObjectContextDataPtr whole =
      OdDbTextObjectContextDataPtr::cast(storeOf(t.get())->dataForContext(kScales, m_one.get()).get());
  EXPECT_EQ(whole->rotationOf(), 0.5);
  // The rotation of 1:2 is the 0 that came of the huge angle, not the 0.5 just set.
  EXPECT_EQ(half->rotationOf(), 0.0);

  // Not annotative, the records do not answer.
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(t.get(), false), eOk);
  m_db->setCANNOSCALE(OdRxObjectPtr(m_half.get()));
  // The data of 1:2 holds (5, 6), but with annotative behaviour off the own point answers.
  EXPECT_TRUE(near(t->basePoint(), OdGePoint3d(1, 1, 3)));
  EXPECT_NEAR(t->charHeight(), 1.25, kTol);
}

// At a scale of its own, an annotative MText changes the attachment of that scale and moves that
// scale's placement by its box there; its own values stay.
TEST_F(ContextDataFiling, AnAttachmentChangeKeepsTheTextInPlaceAtTheCurrentScale) {
  OdDbMTextPtr m = annotativeMText();
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(m.get(), true), eOk);
  m_db->setCANNOSCALE(OdRxObjectPtr(m_half.get()));
  OdArray<OdGePoint3d> before, after;
  m->boxCorners(before);
  ASSERT_EQ(before.size(), 4u);
  // v is the width of the box, from the first two corners, and c its height, from the first and
  // third. Both are measured, since they depend on the font.
  const double v = before[1].x - before[0].x, c = before[0].y - before[2].y;
  ASSERT_GT(v, 0.0);
  // From 1, top left, to 9, bottom right: to keep the box where it is, the location must go to the
  // opposite corner, right by v and down by c. With a box 20 wide and 5 high, (80, 40) would
  // become (100, 35).
  EXPECT_EQ(m->setAttachmentKeepingPosition(9), eOk);
  EXPECT_EQ(halfData(m.get())->attachmentOf(), 9);
  EXPECT_TRUE(near(halfData(m.get())->locationOf(), OdGePoint3d(80 + v, 40 - c, 0)));
  m->boxCorners(after);
  // Compares corner by corner, so a box of the same size that had moved or changed its corner
  // order would fail.
  for (unsigned i = 0; i < 4; ++i) EXPECT_TRUE(near(before[i], after[i])) << i;
  // The attachment it already has: nothing moves.
  EXPECT_EQ(m->setAttachmentKeepingPosition(9), eOk);
  // A second call with the same attachment must not add the offset again.
  EXPECT_TRUE(near(halfData(m.get())->locationOf(), OdGePoint3d(80 + v, 40 - c, 0)));
  const OdDbMTextImpl* own = OdDbMTextImpl::getImpl(m.get());
  EXPECT_TRUE(near(own->location, OdGePoint3d(0, 0, 0)));
  EXPECT_EQ(own->attachment, 1);
}

// A mirror keeps an annotative MText readable at every scale, as it does its own values.
TEST_F(ContextDataFiling, AMirrorKeepsEveryScaleReadable) {
  OdDbMTextPtr m = annotativeMText();
  // With this off, a mirror moves texts without reversing their letters, which is what the test
  // needs.
  m_db->setMIRRTEXT(false);
  // Negates x, a mirror about the plane x = 0.
  ASSERT_EQ(m->applyTransform(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-1.0, 1.0, 1.0))), eOk);
  const OdDbMTextImpl* own = OdDbMTextImpl::getImpl(m.get());
  const OdDbMTextObjectContextDataPtr half = halfData(m.get());
  EXPECT_TRUE(own->xDirection.isEqualTo(OdGeVector3d(1, 0, 0)));
  // The direction stays (1, 0, 0), so the box would extend to the wrong side of the mirrored
  // point; changing attachment 1, top left, to 3, top right, puts it on the mirrored side.
  EXPECT_EQ(own->attachment, 3);
  EXPECT_TRUE(half->xDirectionOf().isEqualTo(OdGeVector3d(1, 0, 0)));
  EXPECT_EQ(half->attachmentOf(), 3);
  // The place of the scale's data is mirrored as a point: (80, 40) goes to (-80, 40).
  EXPECT_TRUE(near(half->locationOf(), OdGePoint3d(-80, 40, 0)));
}

}  // namespace text_context_data_filing_test

namespace text_context_data_filing_test {

namespace {

// A drawing file with one MText whose records give it the scales 1:1 (default, at the origin) and
// 1:2 (at (80, 40), twice the box width), and one text of height 2.5 with the scales 1:1 (default,
// at (10, 10)) and 1:2 (at (60, 40)); the variable dictionary names the scale in force.
std::string drawingWithScaledMText(const char* inForce) {
  // Group codes and values alternate, one pair to a row. Handles tie the objects together: the
  // MText A40 leads through A41 and A42 to the record dictionary A43, and the text A60 through A61
  // and A62 to A63. A21 and A22 are the scales 1:1 and 1:2, and A31 holds the name of the current
  // one. The records themselves, A44, A45, A64 and A65, are appended below; the handle seed FFFF
  // lies above them all.
  std::vector<std::string> lines = {"0",   "SECTION",
                                    "2",   "HEADER",
                                    "9",   "$ACADVER",
                                    "1",   "AC1021",
                                    "9",   "$HANDSEED",
                                    "5",   "FFFF",
                                    "0",   "ENDSEC",
                                    "0",   "SECTION",
                                    "2",   "ENTITIES",
                                    "0",   "MTEXT",
                                    "5",   "A40",
                                    "102", "{ACAD_XDICTIONARY",
                                    "360", "A41",
                                    "102", "}",
                                    "100", "AcDbEntity",
                                    "8",   "0",
                                    "100", "AcDbMText",
                                    "10",  "0",
                                    "20",  "0",
                                    "30",  "0",
                                    "40",  "2.5",
                                    "41",  "60",
                                    "71",  "1",
                                    "1",   "Scaled text at each annotation scale",
                                    "0",   "TEXT",
                                    "5",   "A60",
                                    "102", "{ACAD_XDICTIONARY",
                                    "360", "A61",
                                    "102", "}",
                                    "100", "AcDbEntity",
                                    "8",   "0",
                                    "100", "AcDbText",
                                    "10",  "10",
                                    "20",  "10",
                                    "30",  "0",
                                    "40",  "2.5",
                                    "1",   "Scaled",
                                    "0",   "ENDSEC",
                                    "0",   "SECTION",
                                    "2",   "OBJECTS",
                                    "0",   "DICTIONARY",
                                    "5",   "AC",
                                    "330", "0",
                                    "100", "AcDbDictionary",
                                    "281", "1",
                                    "3",   "ACAD_SCALELIST",
                                    "350", "A20",
                                    "3",   "AcDbVariableDictionary",
                                    "350", "A30",
                                    "0",   "DICTIONARY",
                                    "5",   "A20",
                                    "330", "AC",
                                    "100", "AcDbDictionary",
                                    "281", "1",
                                    "3",   "A0",
                                    "350", "A21",
                                    "3",   "A1",
                                    "350", "A22",
                                    "0",   "SCALE",
                                    "5",   "A21",
                                    "330", "A20",
                                    "100", "AcDbScale",
                                    "70",  "0",
                                    "300", "1:1",
                                    "140", "1.0",
                                    "141", "1.0",
                                    "290", "1",
                                    "0",   "SCALE",
                                    "5",   "A22",
                                    "330", "A20",
                                    "100", "AcDbScale",
                                    "70",  "0",
                                    "300", "1:2",
                                    "140", "1.0",
                                    "141", "2.0",
                                    "290", "0",
                                    "0",   "DICTIONARY",
                                    "5",   "A30",
                                    "330", "AC",
                                    "100", "AcDbDictionary",
                                    "281", "1",
                                    "3",   "CANNOSCALE",
                                    "350", "A31",
                                    "0",   "DICTIONARYVAR",
                                    "5",   "A31",
                                    "330", "A30",
                                    "100", "DictionaryVariables",
                                    "280", "0",
                                    "1",   inForce,
                                    "0",   "DICTIONARY",
                                    "5",   "A41",
                                    "330", "A40",
                                    "100", "AcDbDictionary",
                                    "280", "1",
                                    "281", "1",
                                    "3",   "AcDbContextDataManager",
                                    "360", "A42",
                                    "0",   "DICTIONARY",
                                    "5",   "A42",
                                    "330", "A41",
                                    "100", "AcDbDictionary",
                                    "281", "1",
                                    "3",   "ACDB_ANNOTATIONSCALES",
                                    "350", "A43",
                                    "0",   "DICTIONARY",
                                    "5",   "A43",
                                    "330", "A42",
                                    "100", "AcDbDictionary",
                                    "281", "1",
                                    "3",   "*A1",
                                    "350", "A44",
                                    "3",   "*A2",
                                    "350", "A45",
                                    "0",   "DICTIONARY",
                                    "5",   "A61",
                                    "330", "A60",
                                    "100", "AcDbDictionary",
                                    "280", "1",
                                    "281", "1",
                                    "3",   "AcDbContextDataManager",
                                    "360", "A62",
                                    "0",   "DICTIONARY",
                                    "5",   "A62",
                                    "330", "A61",
                                    "100", "AcDbDictionary",
                                    "281", "1",
                                    "3",   "ACDB_ANNOTATIONSCALES",
                                    "350", "A63",
                                    "0",   "DICTIONARY",
                                    "5",   "A63",
                                    "330", "A62",
                                    "100", "AcDbDictionary",
                                    "281", "1",
                                    "3",   "*A1",
                                    "350", "A64",
                                    "3",   "*A2",
                                    "350", "A65"};
  // The width for 1:2 is the MText's 60 times 2, as a scaled record keeps it; the default record
  // repeats the MText's own values.
  const struct {
    const char *handle, *isDefault, *scale, *x, *y, *width;
  } records[] = {{"A44", "1", "A21", "0", "0", "60"}, {"A45", "0", "A22", "80", "40", "120"}};
  for (const auto& r : records) {
    // The owner is the dictionary A43 and group 340 names the scale. The handle must match an
    // entry of A43, or the record would not be reached from the MText.
    const std::vector<std::string> record = {"0",   "ACDB_MTEXTOBJECTCONTEXTDATA_CLASS",
                                             "5",   r.handle,
                                             "330", "A43",
                                             "100", "AcDbObjectContextData",
                                             "70",  "4",
                                             "290", r.isDefault,
                                             "100", "AcDbAnnotScaleObjectContextData",
                                             "340", r.scale,
                                             "70",  "1",
                                             "10",  "1",
                                             "20",  "0",
                                             "30",  "0",
                                             "11",  r.x,
                                             "21",  r.y,
                                             "31",  "0",
                                             "40",  r.width,
                                             "41",  "0",
                                             "42",  "2.5",
                                             "43",  r.width,
                                             "71",  "0"};
    lines.insert(lines.end(), record.begin(), record.end());
  }
  // The text height is not part of these records, so the height expected at 1:2 comes from the
  // ratio of the scale.
  const struct {
    const char *handle, *isDefault, *scale, *x, *y;
  } textRecords[] = {{"A64", "1", "A21", "10", "10"}, {"A65", "0", "A22", "60", "40"}};
  for (const auto& r : textRecords) {
    // The same point is given as position, groups 10 and 20, and as alignment point, groups 11 and
    // 21.
    const std::vector<std::string> record = {"0",   "ACDB_TEXTOBJECTCONTEXTDATA_CLASS",
                                             "5",   r.handle,
                                             "330", "A63",
                                             "100", "AcDbObjectContextData",
                                             "70",  "4",
                                             "290", r.isDefault,
                                             "100", "AcDbAnnotScaleObjectContextData",
                                             "340", r.scale,
                                             "70",  "0",
                                             "50",  "0",
                                             "10",  r.x,
                                             "20",  r.y,
                                             "11",  r.x,
                                             "21",  r.y};
    lines.insert(lines.end(), record.begin(), record.end());
  }
  // Closes the OBJECTS section that the first list left open, so the records had to be appended
  // before this.
  lines.insert(lines.end(), {"0", "ENDSEC", "0", "EOF"});
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Fixture for drawings read from text. A test loads a database, looks up its entities with first,
// lets go of them, and then detaches the host services before the database goes.
class ContextDataFromFiles : public DatabaseModuleFixture {
 protected:
  OdDbDatabasePtr load(const std::string& text) {
    OdDbDatabasePtr db = dbtest::newDatabase();
    // The services are set before reading starts, so they are there for whatever the load asks of
    // them.
    OdDbDatabaseHostedState::of(db)->setHostAppServices(&m_host);
    // The stream works on the string's own characters, so the string must live until the reading
    // is done. The cast is there because the stream takes a pointer to non-const memory.
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(const_cast<char*>(text.data()), text.size());
    // Errors come out as OdError exceptions; the tests catch them and report the code and
    // description.
    db->readDrawingStream(stream.get(), false, nullptr, OdString());
    return db;
  }
  // Goes through model space in its order and returns the first entity that casts to T, or null if
  // there is none. A drawing with more than one entity of a class gives just the first.
  template <class T>
  static OdSmartPtr<T> first(OdDbDatabase* db) {
    OdSmartPtr<OdDbBlockTableRecord> space =
        OdSmartPtr<OdDbBlockTableRecord>::cast(db->idOfModelSpace().fetchObject().get());
    for (OdDbObjectIteratorPtr e = space->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdSmartPtr<T> found = OdSmartPtr<T>::cast(e->openCurrent().get());
      if (!found.isNull()) return found;
    }
    return OdSmartPtr<T>();
  }
  void TearDown() override { DatabaseModuleFixture::TearDown(); }
  // The databases hold a plain pointer to this member, which is why the tests set it to null
  // before a database is destroyed.
  OdStaticRxObject<OdDbHostAppServices> m_host;
};

}  // namespace

// Loads the same drawing twice with a different current scale and checks that the store has both
// records and that the placement, the extents and the text follow the scale in force.
TEST_F(ContextDataFromFiles, TheRecordsOfADxfFileFillTheStoreAndTheScaleInForceIsDrawn) {
  struct Case {
    const char* inForce;
    OdGePoint3d expected;
    OdGePoint3d textPosition;
    double textHeight;
  };
  // The text's height at 1:2 is 2.5 * 2 = 5; at 1:1 the records repeat the entities' own values.
  const Case cases[] = {{"1:1", OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0), 2.5},
                        {"1:2", OdGePoint3d(80, 40, 0), OdGePoint3d(60, 40, 0), 5.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inForce);
    OdDbDatabasePtr db;
    // A load that throws is turned into a test failure that names the scale and the error, not an
    // unexplained abort of the test.
    try {
      db = load(drawingWithScaledMText(c.inForce));
    } catch (const OdError& e) {
      FAIL() << "load: " << e.code() << " " << dbtest::narrow(e.fullDescription());
    }
    OdDbMTextPtr m = first<OdDbMText>(db.get());
    ASSERT_FALSE(m.isNull());
    const OdDbContextDataStore* store = OdDbMTextImpl::getImpl(m.get())->contextDataStore();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->dataCount(kScales), 2u);
    // The loaded data knows the record it came from, so a later writing can refresh that record.
    EXPECT_FALSE(store->recordIdAt(kScales, 0).isNull());
    // Picks the data by the scale the file's variable dictionary names, with no call to
    // setCANNOSCALE in this test.
    OdDbMTextObjectContextDataPtr current = OdDbMTextObjectContextDataPtr::cast(
        OdDbContextDataStore::currentScaleData(OdDbMTextImpl::getImpl(m.get()), m.get()).get());
    ASSERT_FALSE(current.isNull());
    EXPECT_TRUE(near(current->locationOf(), c.expected));
    OdGeExtents3d extents;
    m->geometricExtents(extents);
    // Works because the MText has attachment 1: the left edge of its box is the x of its location.
    EXPECT_NEAR(extents.minPoint().x, c.expected.x, kTol);
    // The text's records load too, and it draws at the scale in force.
    OdDbTextPtr text = first<OdDbText>(db.get());
    ASSERT_FALSE(text.isNull());
    ASSERT_EQ(OdDbTextImpl::getImpl(text.get())->contextDataStore()->dataCount(kScales), 2u);
    const OdDbTextPtr drawn = OdDbTextImpl::getImpl(text.get())->atCurrentScale(text.get());
    // Null means the text's own values hold at this scale, so the text itself is examined.
    const OdDbText* shown = drawn.isNull() ? text.get() : drawn.get();
    EXPECT_TRUE(near(shown->basePoint(), c.textPosition));
    EXPECT_NEAR(shown->charHeight(), c.textHeight, kTol);
    EXPECT_EQ(shown->plainString(), OdString(u"Scaled"));
    // The entities are let go before the host services are detached and the database ends with
    // this turn of the loop.
    text = nullptr;
    m = nullptr;
    OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr);
  }
}

// Damaged record dictionaries of a file: a collection naming the dictionary it sits in or its parent,
// and records naming a scale the drawing lacks or an object that is no scale. The drawing loads,
// the store keeps the records that name a scale and the others leave their dictionary.
TEST_F(ContextDataFromFiles, LoopsAndRecordsWithoutTheirScaleAreDropped) {
  // Each case edits the good drawing by replacing one piece of its text; records is the number of
  // data the MText's store must have left.
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    unsigned records;
  };
  // The first three add an entry that leads back up or to itself: the load must end, and both real
  // records stay. The last two make the 1:2 record point to a missing handle, A99, or to the
  // dictionary variable A31, and just the default record is left.
  const Case cases[] = {
      {"a collection naming its own dictionary", "3\nACDB_ANNOTATIONSCALES\n350\nA43\n",
       "3\nACDB_ANNOTATIONSCALES\n350\nA43\n3\nLOOP\n350\nA42\n", 2},
      {"a record dictionary naming its parent", "3\n*A2\n350\nA45\n", "3\n*A2\n350\nA45\n3\n*A3\n350\nA42\n", 2},
      {"a record dictionary naming itself", "3\n*A2\n350\nA45\n", "3\n*A2\n350\nA45\n3\n*A3\n350\nA43\n", 2},
      {"a record naming a scale the drawing lacks", "340\nA22\n", "340\nA99\n", 1},
      {"a record naming an object that is no scale", "340\nA22\n", "340\nA31\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = drawingWithScaledMText("1:1");
    // Finds the first occurrence. \"340 A22\" also stands in the text's record, but the MText's
    // records come earlier, so the edit falls on A45.
    const std::size_t at = text.find(c.from);
    // Without this, a change to the drawing's text could leave a case undamaged and still passing.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.from).size(), c.to);
    OdDbDatabasePtr db;
    try {
      db = load(text);
    } catch (const OdError& e) {
      FAIL() << "load: " << e.code() << " " << dbtest::narrow(e.fullDescription());
    }
    OdDbMTextPtr m = first<OdDbMText>(db.get());
    ASSERT_FALSE(m.isNull());
    const OdDbContextDataStore* store = OdDbMTextImpl::getImpl(m.get())->contextDataStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->dataCount(kScales), c.records);
    // What is left in the store must be real context data, with no empty places where records were
    // dropped.
    for (const OdRxObjectPtr& data : store->dataList(kScales)) EXPECT_FALSE(odDbContextDataOf(data).isNull());
    OdGeExtents3d extents;
    // Goes through the scale lookup once more, on the store that was cleaned up while loading.
    EXPECT_EQ(m->geometricExtents(extents), eOk);
    m = nullptr;
    OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr);
  }
}

}  // namespace text_context_data_filing_test

namespace text_context_data_filing_test {

using ContextDataDrawings = texttest::CorpusSuite;

// The leader's record loads as its own class: it stays in its dictionary and the leader holds it as
// its data for that scale.
TEST_F(ContextDataDrawings, LeaderRecordsLoadAsTheirClass) {
  // The same drawing in both formats, so the DXF and the DWG reading of the leader's record are
  // each covered.
  for (const char* file : {"2007_Leader.dxf", "2007_Leader.dwg"}) {
    SCOPED_TRACE(file);
    // Skipping leaves the whole test, not just this turn of the loop.
    if (!corpus::find(file)) GTEST_SKIP() << "the shared test drawings are not available";
    const corpus::LoadedDrawing& drawing = corpus::loaded(file);
    ASSERT_FALSE(drawing.db.isNull()) << drawing.error;
    OdSmartPtr<OdDbBlockTableRecord> space =
        OdSmartPtr<OdDbBlockTableRecord>::cast(drawing.db->idOfModelSpace().fetchObject().get());
    // Counts the records met, because the loops below would pass without a check if no entity had
    // any.
    int kept = 0;
    for (OdDbObjectIteratorPtr e = space->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdDbEntityPtr entity = OdDbEntityPtr::cast(e->openCurrent().get());
      if (entity.isNull()) continue;
      OdDbDictionaryPtr records = recordsOf(entity.get());
      // Entities without records are passed over; what follows applies to those that have a record
      // dictionary.
      if (records.isNull()) continue;
      for (OdDbDictionaryIteratorPtr r = records->makeIterator(); !r->isDone(); r->advance()) {
        OdDbObjectPtr record = r->openEntryObject();
        ASSERT_FALSE(record.isNull());
        // A record whose class was not known would load as a proxy, which keeps the data but
        // cannot be used as the leader's context data.
        EXPECT_TRUE(OdSmartPtr<OdDbProxyObject>::cast(record.get()).isNull());
        EXPECT_EQ(dbtest::narrow(record->classDescriptor()->className()), "AcDbLeaderObjectContextData");
        ++kept;
      }
      const OdDbContextDataStore* store = OdDbEntityImpl::getImpl(entity.get())->contextDataStore();
      ASSERT_NE(store, nullptr);
      // The record must be in the store as well as in the dictionary, so loading neither dropped
      // it nor took it twice.
      EXPECT_EQ(store->dataCount(kScales), 1u);
    }
    // Exactly one record in the whole model space: none would mean it was lost or not found.
    EXPECT_EQ(kept, 1);
  }
}

}  // namespace text_context_data_filing_test
