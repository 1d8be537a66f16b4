// Older files keep some block record data beside the record: the unloaded state of an external
// reference and a stale reference list in the extension dictionary, the editing options in an
// "Edit" xrecord and the insert units in the "ACAD" extended data. Loading takes them back.

#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbIdStub.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "database/filers/OdDbDwgVersion.h"

namespace database_block_record_old_data_test {

namespace {

// The tests plant old-style data beside a record, run afterLoad on it and look at what the record
// took back and what was cleared away. The helpers hand out objects open for writing, so a test
// has to let go of them before the step needs them.
class BlockRecordOldDataTest : public EntityFixture {
 protected:
  OdDbBlockTableRecordPtr makeRecord(const char* name, bool external) {
    OdSmartPtr<OdDbBlockTable> table(m_db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite));
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::newInstance();
    record->setRecordName(OdString(name));
    table->addRecord(record.get());
    // Set straight on the record, so it counts as an external reference without any outside
    // drawing being attached.
    OdDbBlockTableRecordImpl::getImpl(record.get())->setFlagBit(OdDbBlockTableRecordImpl::kExternalReference, external);
    return record;
  }

  // An xrecord under the name in the dictionary.
  OdDbXrecordPtr putXrecord(OdDbDictionary* dictionary, const char* name, OdResBuf* items = nullptr) {
    OdDbXrecordPtr xrecord = OdDbXrecord::newInstance();
    dictionary->putEntry(OdString(name), xrecord.get());
    // Without items the xrecord stays empty, which is enough for the entries whose mere presence
    // carries the meaning, such as "ACAD_UNLOAD".
    if (items) xrecord->replaceItems(items, m_db.get());
    return xrecord;
  }

  // Creates the dictionary when the record has none. A check that the dictionary is gone must
  // therefore read extensionDictionaryId first, since calling this would bring it back.
  OdDbDictionaryPtr extensionOf(OdDbBlockTableRecord* record) {
    record->ensureExtensionDictionary();
    return OdDbDictionaryPtr::cast(record->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForWrite).get());
  }

  void afterLoad(OdDbBlockTableRecord* record, int version) {
    // The step runs once per stub, and this flag marks it as done. Clearing it makes the record
    // look freshly read; without that the notification below could pass it by.
    record->ownId().stub()->setFlags(OdDbIdStub::kUpgraded, false);
    record->notifyStubOnce(0, version, nullptr);
  }
};

TEST_F(BlockRecordOldDataTest, UnloadedStateAndStaleListsComeBackFromOldFiles) {
  struct Case {
    const char* what;
    int version;
    bool external;
    bool unloaded;
    bool dictionaryLeft;
  };
  // Up to R14 the stale "ACAD_BLKREFS" list is dropped for both kinds of block, while
  // "ACAD_UNLOAD" is taken only by an external reference. In the first case both entries go and
  // the emptied dictionary goes with them; in the second the unload entry stays and keeps the
  // dictionary alive. At 2000 neither entry is touched.
  const Case cases[] = {
      {"R14 external reference", OdDb::kDwgVersionR14, true, true, false},
      {"R14 ordinary block: the unload entry is not its own", OdDb::kDwgVersionR14, false, false, true},
      {"2000 external reference: entries are kept", OdDb::kDwgVersionR2000, true, false, true},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter gives the names X1, X2 and X3, as the block table refuses duplicates.
    OdDbBlockTableRecordPtr record = makeRecord(std::string("X").append(std::to_string(++number)).c_str(), c.external);
    {
      // Held in a scope of its own, so the dictionary is closed before the after-load step, which
      // may have to remove it.
      OdDbDictionaryPtr extension = extensionOf(record.get());
      putXrecord(extension.get(), "ACAD_BLKREFS");
      putXrecord(extension.get(), "ACAD_UNLOAD");
    }
    afterLoad(record.get(), c.version);
    EXPECT_EQ(record->isUnloaded(), c.unloaded);
    EXPECT_EQ(!record->extensionDictionaryId().isNull(), c.dictionaryLeft);
    // Holds for the ordinary R14 block alone, the one case where some entries go and others stay.
    if (c.dictionaryLeft && c.version <= OdDb::kDwgVersionR14) {
      OdDbDictionaryPtr extension = extensionOf(record.get());
      EXPECT_FALSE(extension->hasName(OdString(OD_T("ACAD_BLKREFS"))));
      EXPECT_TRUE(extension->hasName(OdString(OD_T("ACAD_UNLOAD"))));
    }
  }
}

TEST_F(BlockRecordOldDataTest, EditingOptionsAndInsertUnitsComeBackUpTo2004) {
  for (int version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007}) {
    SCOPED_TRACE(version);
    OdDbBlockTableRecordPtr record = makeRecord(version == OdDb::kDwgVersionR2004 ? "Old" : "New", false);
    {
      OdDbDictionaryPtr extension = extensionOf(record.get());
      OdDbDictionaryPtr data = OdDbDictionary::createObject();
      extension->putEntry(OdString(OD_T("AcDbBlockTableRecordData")), data.get());
      // The chain 1, 1, 0 comes back as scaling 1 and not explodable. Saving a block with scaling
      // 1 that is still explodable writes 0, 1, 1, as the save test below shows, so the order of
      // the items matters.
      OdResBufPtr items = OdResBuf::newWithInt16(1070, 1);
      // linkNext returns the item just linked, so the calls grow the tail while the first pointer
      // keeps the head of the chain.
      items->linkNext(OdResBuf::newWithInt16(1070, 1).get())->linkNext(OdResBuf::newWithInt16(1070, 0).get());
      putXrecord(data.get(), "Edit", items.get());
    }
    // The group is an application name, a title and two integers between braces. The 4 is the
    // integer that comes back as the insert units.
    OdResBufPtr xdata = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
    xdata->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("DesignCenter Data"))).get())
        ->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("{"))).get())
        ->linkNext(OdResBuf::newWithInt16(1070, 1).get())
        ->linkNext(OdResBuf::newWithInt16(1070, 4).get())
        ->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("}"))).get());
    record->replaceXData(xdata.get());

    afterLoad(record.get(), version);
    const OdDbBlockTableRecordImpl* impl = OdDbBlockTableRecordImpl::getImpl(record.get());
    const bool old = version == OdDb::kDwgVersionR2004;
    EXPECT_EQ(impl->m_blockScaling, old ? 1 : 0);
    EXPECT_EQ(impl->m_explodable, !old);
    EXPECT_EQ(impl->m_insertUnits, old ? 4 : 0);
    OdDbDictionaryPtr extension = extensionOf(record.get());
    OdDbDictionaryPtr data =
        OdDbDictionaryPtr::cast(extension->openEntry(OdString(OD_T("AcDbBlockTableRecordData"))).get());
    ASSERT_FALSE(data.isNull());
    // Taking the options back removes the "Edit" entry but leaves its dictionary in place, even
    // when nothing else is in it.
    EXPECT_EQ(data->hasName(OdString(OD_T("Edit"))), !old);
  }
}

// The stored name gives way to the true name only if that is a text, not empty, not anonymous and
// not in use by another record. Otherwise the record keeps its anonymous name and the load goes on
// without an error.
TEST_F(BlockRecordOldDataTest, DynamicBlockTrueNameComesBackWhenFree) {
  struct Case {
    const char* what;
    const char* stored;  // record name in the file
    const char* trueName;  // second item of the extended data; null: no second item
    int secondCode;
    const char* expected;
    bool anonymous;
  };
  const Case cases[] = {
      {"renamed for an older program", "*U", "Door", 1000, "Door", false},
      {"name taken meanwhile", "*U", "Taken", 1000, "*U", true},
      {"name of an anonymous block", "*U", "*X", 1000, "*U", true},
      {"empty name", "*U", "", 1000, "*U", true},
      {"no second item", "*U", nullptr, 1000, "*U", true},
      {"second item not a text", "*U", "Window", 1070, "*U", true},
  };
  // Extended data can be attached only under a registered application name.
  OdXDataLookups::registerApp(m_db.get(), OdString(OD_T("AcDbDynamicBlockTrueName")));
  makeRecord("Taken", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbBlockTableRecordPtr record = makeRecord(c.stored, false);
    OdResBufPtr xdata = OdResBuf::newWithString(1001, OdString(OD_T("AcDbDynamicBlockTrueName")));
    // Builds the three shapes of chain: a text, an integer where a text belongs, or the
    // application name with nothing after it.
    if (c.trueName && c.secondCode == 1000)
      xdata->linkNext(OdResBuf::newWithString(1000, OdString(c.trueName)).get());
    else if (c.trueName)
      xdata->linkNext(OdResBuf::newWithInt16(1070, 3).get());
    record->replaceXData(xdata.get());
    afterLoad(record.get(), OdDb::kDwgVersionR2007);
    EXPECT_EQ(record->isAnonymous(), c.anonymous);
    if (!c.anonymous) {
      EXPECT_EQ(record->recordName(), OdString(c.expected));
    }
    // The number behind the stem depends on the records added by earlier cases, so the star alone
    // is compared.
    if (c.anonymous) {
      EXPECT_EQ(record->recordName().codeUnitAt(0), OD_T('*'));
    }
  }
}

// Outside a load, the record's own after-load step carries on to its entities. With a filer
// controller attached, or in threading mode 2, it leaves them alone, and their flags stay clear.
TEST_F(BlockRecordOldDataTest, EntitiesFollowTheirBlockThroughTheAfterLoadStepOutsideALoad) {
  struct Case {
    const char* what;
    bool controllerAttached;
    OdInt32 threadingMode;
    bool entitiesUpgraded;
  };
  const Case cases[] = {
      {"outside a load", false, 0, true},
      {"a filer controller still attached", true, 0, false},
      {"the multi-threaded load", false, 2, false},
  };
  OdDbDatabaseImpl* dbImpl = m_db->impl();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbBlockTableRecordPtr record = makeRecord(c.what, false);
    std::vector<OdDbObjectId> ids;
    for (int i = 0; i < 2; ++i) {
      OdSmartPtr<entitytest::PlainEntity> entity = entitytest::PlainEntity::create();
      ids.push_back(record->addEntity(entity.get()));
    }
    OdSmartPtr<entitytest::PlainEntity> erased = entitytest::PlainEntity::create();
    const OdDbObjectId erasedId = record->addEntity(erased.get());
    ASSERT_EQ(erased->setErasedState(true), eOk);
    erased = nullptr;
    // Cleared by hand, so that a flag found set afterwards can come only from the step under test.
    for (const OdDbObjectId& id : ids) id.stub()->setFlags(OdDbIdStub::kUpgraded, false);
    erasedId.stub()->setFlags(OdDbIdStub::kUpgraded, false);

    // Only the presence of a controller counts here, so an empty xrecord can take its place.
    if (c.controllerAttached) dbImpl->filerController() = OdRxObjectPtr(OdDbXrecord::newInstance().get());
    dbImpl->setMultiThreadingMode(c.threadingMode);
    afterLoad(record.get(), OdDb::kDwgVersionR2000);
    // Both settings belong to the database shared by all cases, so they are put back before the
    // next one starts.
    dbImpl->filerController() = nullptr;
    dbImpl->setMultiThreadingMode(0);

    for (const OdDbObjectId& id : ids) EXPECT_EQ(id.stub()->flagSet(OdDbIdStub::kUpgraded), c.entitiesUpgraded);
    EXPECT_FALSE(erasedId.stub()->flagSet(OdDbIdStub::kUpgraded));  // erased entities are skipped
  }
}

TEST_F(BlockRecordOldDataTest, SavingForOlderVersionsPutsTheDataBesideTheRecordAndLoadingTakesItBack) {
  OdXDataLookups::registerApp(m_db.get(), OdString(OD_T("AcDbDynamicBlockTrueName")));
  struct Case {
    int version;
    bool editData;  // the "Edit" xrecord and the "DesignCenter Data" group are written
    bool renamed;  // the dynamic block goes out as "*U"
  };
  // At 2004 "Door1" goes out under an anonymous name, with "Door1" in its extended data and the
  // editing data beside it. At 2007 the rename alone is needed, and at 2010 the record is left as
  // it is.
  const Case cases[] = {
      {OdDb::kDwgVersionR2004, true, true},
      {OdDb::kDwgVersionR2007, false, true},
      {OdDb::kDwgVersionR2010, false, false},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string name = "Door" + std::to_string(++number);
    OdDbBlockTableRecordPtr record = makeRecord(name.c_str(), false);
    OdDbBlockTableRecordImpl* impl = OdDbBlockTableRecordImpl::getImpl(record.get());
    impl->m_blockScaling = 1;
    impl->m_insertUnits = 4;
    // Planted to show whether the save writes the name: a renaming save must replace "stale" with
    // the real one, and a save for 2010 must leave it.
    OdResBufPtr xdata = OdResBuf::newWithString(1001, OdString(OD_T("AcDbDynamicBlockTrueName")));
    xdata->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("stale"))).get());
    record->replaceXData(xdata.get());

    // Changes the open record itself, not a copy, so the checks below read the saved form straight
    // from it.
    impl->downgradeForSave(record.get(), 0, c.version);
    EXPECT_EQ(record->isAnonymous(), c.renamed);
    OdResBufPtr trueName = record->xDataFor(OdString(OD_T("AcDbDynamicBlockTrueName")));
    ASSERT_FALSE(trueName.isNull());
    EXPECT_EQ(trueName->next()->stringValue(), OdString(c.renamed ? name.c_str() : "stale"));
    if (c.editData) {
      OdDbDictionaryPtr data = OdDbDictionaryPtr::cast(
          extensionOf(record.get())->openEntry(OdString(OD_T("AcDbBlockTableRecordData"))).get());
      ASSERT_FALSE(data.isNull());
      OdDbXrecordPtr edit = OdDbXrecordPtr::cast(data->openEntry(OdString(OD_T("Edit"))).get());
      ASSERT_FALSE(edit.isNull());
      OdResBufPtr items;
      edit->itemChain(items);
      std::vector<int> values;
      for (OdResBufPtr i = items; !i.isNull(); i = i->next()) values.push_back(i->int16Value());
      EXPECT_EQ(values, (std::vector<int>{0, 1, 1}));
      OdResBufPtr acad = record->xDataFor(OdString(OD_T("ACAD")));
      ASSERT_FALSE(acad.isNull());
      std::vector<int> codes;
      for (OdResBufPtr i = acad; !i.isNull(); i = i->next()) codes.push_back(i->typeCode());
      EXPECT_EQ(codes, (std::vector<int>{1001, 1000, 1002, 1070, 1070, 1002}));
    } else {
      EXPECT_TRUE(record->xDataFor(OdString(OD_T("ACAD"))).isNull());
    }

    // Loading the saved record gives back what the file could not hold.
    impl->m_blockScaling = 0;
    impl->m_insertUnits = 0;
    afterLoad(record.get(), c.version);
    EXPECT_EQ(impl->m_blockScaling, c.editData ? 1 : 0);
    EXPECT_EQ(impl->m_insertUnits, c.editData ? 4 : 0);
    // A newer file keeps the data as it was: loading takes its (stale) name.
    EXPECT_EQ(record->recordName(), OdString(c.renamed ? name.c_str() : "stale"));
    EXPECT_FALSE(record->isAnonymous());
  }
}

TEST_F(BlockRecordOldDataTest, UnloadedReferenceSavedForR14IsMarkedInItsExtensionDictionary) {
  OdDbBlockTableRecordPtr record = makeRecord("Site", true);
  OdDbBlockTableRecordImpl* impl = OdDbBlockTableRecordImpl::getImpl(record.get());
  impl->setStateBit(OdDbBlockTableRecordImpl::kStateUnloaded, true);
  impl->downgradeForSave(record.get(), 0, OdDb::kDwgVersionR14);
  EXPECT_TRUE(extensionOf(record.get())->hasName(OdString(OD_T("ACAD_UNLOAD"))));
  // Cleared after the save, so that the dictionary entry is the only thing that can bring the
  // state back.
  impl->setStateBit(OdDbBlockTableRecordImpl::kStateUnloaded, false);
  afterLoad(record.get(), OdDb::kDwgVersionR14);
  EXPECT_TRUE(record->isUnloaded());
  // The dictionary made to hold the mark goes once the mark is taken.
  EXPECT_TRUE(record->extensionDictionaryId().isNull());
}

}  // namespace

// A block begin marker that a file gives another owner is handed back to its record as the file is
// read, and the repair told to the host; written again and read back, the file needs no repair.
TEST_F(BlockRecordOldDataTest, ABlockBeginOwnedElsewhereInAFileIsRepairedAsItIsRead) {
  OdDbObjectId beginId;
  {
    OdDbBlockTableRecordPtr record = makeRecord("MARKED", false);
    // Only the id leaves this scope; the record and its marker are closed before the owner is
    // changed.
    beginId = record->openBlockBegin()->ownId();
  }
  // Model space is a real block but not the marker's own, so the file gets an owner that exists
  // and is still wrong.
  open<OdDbObject>(beginId)->assignOwnerId(modelSpaceId());
  std::string bytes = dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2000);
  // Drops what the host was told so far, so that the count of one below belongs to this read.
  m_host.texts.clear();
  OdDbDatabasePtr read = dbtest::loadDrawingBytes(bytes, &m_host);
  ASSERT_FALSE(read.isNull());
  OdSmartPtr<OdDbBlockTable> table(read->idOfBlockTable().fetchObjectOrThrow(OdDb::kForRead));
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::castOrThrow(
      table->lookupId(OdString(OD_T("MARKED"))).fetchObjectOrThrow(OdDb::kForRead).get());
  OdDbObjectPtr begin = record->blockBeginId().fetchObjectOrThrow(OdDb::kForRead);
  // Both ids belong to the database just read, so the comparison shows the repair there, not in
  // the source drawing.
  EXPECT_EQ(begin->recordedOwnerId(), record->ownId());
  ASSERT_EQ(m_host.texts.size(), 1u);
  EXPECT_NE(dbtest::narrow(m_host.texts[0]).find("BlockBegin owner Id is invalid"), std::string::npos)
      << dbtest::narrow(m_host.texts[0]);

  std::string again = dbtest::writeDrawingBytes(read.get(), 0, OdDb::kDwgVersionR2000);
  m_host.texts.clear();
  OdDbDatabasePtr readAgain = dbtest::loadDrawingBytes(again, &m_host);
  ASSERT_FALSE(readAgain.isNull());
  // Silence on the second read proves that the repaired owner was written out, not merely
  // reported.
  EXPECT_TRUE(m_host.texts.empty());
}

}  // namespace database_block_record_old_data_test
