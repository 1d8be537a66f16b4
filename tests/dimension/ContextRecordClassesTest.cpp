// The per-scale record classes that drawings store: each is registered under the record name and
// with the settings the file formats carry, makes records of its own class by that name, and the
// block reference's record goes through DWG and DXF.
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/proxies/OdDbProxyObject.h"
#include "dimension/OdDbLeaderContextData.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "entities/blocks/OdDbContextDataBlockReference.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_dimension_context_record_classes_test {

namespace {

using ContextRecordClasses = NewDatabaseFixture;

// Each class is found by name in the runtime's class dictionary, its settings are compared with
// the table, and an instance is then made through the descriptor, which is the route a reader
// takes from a stored record.
TEST_F(ContextRecordClasses, RecordClassesCarryTheirFileSettings) {
  struct Row {
    const char* className;
    const char* recordName;
    // The direct parent only; the longer chains follow from reading the rows together.
    const char* parent;
  };
  // Record names cannot be derived from class names, hence both are spelled out: the aligned
  // dimension's is ALDIM and the large radial one's RADIMLG. The parents form chains, for instance
  // large radial, radial, dimension, annotation scale, and finally OdDbObjectContextData.
  const Row rows[] = {
      {"AcDbAnnotScaleObjectContextData", "ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", "OdDbObjectContextData"},
      {"AcDbMTextObjectContextData", "ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", "AcDbAnnotScaleObjectContextData"},
      {"AcDbBlkRefObjectContextData", "ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", "AcDbAnnotScaleObjectContextData"},
      {"AcDbDimensionObjectContextData", "ACDB_DIMENSIONOBJECTCONTEXTDATA_CLASS", "AcDbAnnotScaleObjectContextData"},
      {"AcDbAlignedDimensionObjectContextData", "ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", "AcDbDimensionObjectContextData"},
      {"AcDbAngularDimensionObjectContextData", "ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS", "AcDbDimensionObjectContextData"},
      {"AcDbDiametricDimensionObjectContextData", "ACDB_DMDIMOBJECTCONTEXTDATA_CLASS",
       "AcDbDimensionObjectContextData"},
      {"AcDbOrdinateDimensionObjectContextData", "ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS",
       "AcDbDimensionObjectContextData"},
      {"AcDbRadialDimensionObjectContextData", "ACDB_RADIMOBJECTCONTEXTDATA_CLASS", "AcDbDimensionObjectContextData"},
      {"AcDbRadialDimensionLargeObjectContextData", "ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS",
       "AcDbRadialDimensionObjectContextData"},
      {"AcDbFcfObjectContextData", "ACDB_FCFOBJECTCONTEXTDATA_CLASS", "AcDbAnnotScaleObjectContextData"},
      {"AcDbHatchScaleContextData", "ACDB_HATCHSCALECONTEXTDATA_CLASS", "AcDbAnnotScaleObjectContextData"},
      {"AcDbHatchViewContextData", "ACDB_HATCHVIEWCONTEXTDATA_CLASS", "AcDbHatchScaleContextData"},
      {"AcDbLeaderObjectContextData", "ACDB_LEADEROBJECTCONTEXTDATA_CLASS", "AcDbAnnotScaleObjectContextData"},
      {"AcDbMLeaderObjectContextData", "ACDB_MLEADEROBJECTCONTEXTDATA_CLASS", "AcDbAnnotScaleObjectContextData"},
      {"AcDbTextObjectContextData", "ACDB_TEXTOBJECTCONTEXTDATA_CLASS", "AcDbAnnotScaleObjectContextData"},
      {"AcDbMTextAttributeObjectContextData", "ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS",
       "AcDbTextObjectContextData"},
  };
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.className);
    // The dictionary is keyed by class name, not by record name. The smart pointer stays in scope
    // for the whole pass, because desc below is only a bare pointer to the same object.
    const OdRxObjectPtr entry = classes->itemByKey(OdString(row.className));
    OdRxClass* desc = static_cast<OdRxClass*>(entry.get());
    // An unregistered class ends the test here, since everything after it reads through desc;
    // later rows are then not checked.
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(dbtest::narrow(desc->dxfName()), row.recordName);
    EXPECT_EQ(dbtest::narrow(desc->applicationName()), "ObjectDBX Classes");
    EXPECT_EQ(dbtest::narrow(desc->parentClass()->className()), row.parent);
    // Starts at -1 so that the 0 expected below proves that classVersion() wrote it.
    int maintenance = -1;
    EXPECT_EQ(desc->classVersion(&maintenance), 27);
    EXPECT_EQ(maintenance, 0);
    EXPECT_EQ(desc->proxyFlags(), 1153u);
    EXPECT_EQ(desc->customFlags(), 128u);
    // A reader that meets the record name makes a record of the class.
    OdRxObjectPtr made = desc->createInstance();
    ASSERT_FALSE(made.isNull());
    // The descriptor must be the very same one. A derived class that made its parent's record, say
    // a plain radial one for the large radial class, would pass the null check but fail here.
    EXPECT_EQ(made->classDescriptor(), desc);
  }
}

// Writes one record through a recording filer of each format and reads it into a new record. The
// read and write methods are called directly on the record fields, so these records need not be
// added to the database.
TEST_F(ContextRecordClasses, BlockReferenceRecordFiling) {
  OdDbBlkRefObjectContextDataPtr record = OdDbBlkRefObjectContextData::createObject();
  record->assignContextPosition(OdGePoint3d(1, 2, 3));
  record->assignContextRotation(0.5);
  // Three different factors, so that exchanged axes would show.
  record->assignContextScaleFactors(OdGeScale3d(2, 3, 4));
  // Shared by both formats, so DWG and DXF are held to the same values.
  auto check = [](const OdDbBlkRefObjectContextData* read) {
    EXPECT_TRUE(read->fetchContextPosition().isEqualTo(OdGePoint3d(1, 2, 3)));
    EXPECT_NEAR(read->fetchContextRotation(), 0.5, 1e-12);
    EXPECT_TRUE(read->fetchContextScaleFactors() == OdGeScale3d(2, 3, 4));
  };
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  record->writeDwgRecordFields(dwg.get());
  dwg->rewind();
  OdDbBlkRefObjectContextDataPtr fromDwg = OdDbBlkRefObjectContextData::createObject();
  fromDwg->readDwgRecordFields(dwg.get());
  check(fromDwg.get());

  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  record->writeDxfRecordFields(dxf.get());
  std::string codes;
  for (const auto& entry : dxf->log().entries()) codes += std::to_string(entry.groupCode) + " ";
  // Pins the order of the groups: rotation in 50, then the position, then the three scale factors
  // in 41 to 43. The point counts as one entry under 10, so 20 and 30 do not appear, and the final
  // blank comes from the loop, which adds one after every code.
  EXPECT_EQ(codes, "50 10 41 42 43 ");
  dxf->rewind();
  OdDbBlkRefObjectContextDataPtr fromDxf = OdDbBlkRefObjectContextData::createObject();
  fromDxf->readDxfRecordFields(dxf.get());
  check(fromDxf.get());
}

// Before a save to R14 or older a record is dropped while "SAVEROUNDTRIP" is off; with it on a
// DXF save holds it in a proxy and a DWG save keeps it; later versions keep it always.
TEST_F(ContextRecordClasses, SaveToOlderVersionsDropsOrWrapsRecords) {
  struct Case {
    int version;
    bool roundTrip;
    // 0 stands for DWG and 1 for DXF; the value goes to downgradeForSave() as it is.
    int format;
    const char* expected;
  };
  // The two middle rows differ in format alone, which decides between proxy and plain record. In
  // the last row the setting is off and the record still stays, because R2000 is new enough.
  const Case cases[] = {{OdDb::kDwgVersionR14, false, 0, "erased"},
                        {OdDb::kDwgVersionR14, true, 1, "proxy"},
                        {OdDb::kDwgVersionR14, true, 0, "kept"},
                        {OdDb::kDwgVersionR2000, false, 1, "kept"}};
  // Lives on the stack and is not deleted by reference counting, so the database must not point to
  // it after this test body ends.
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + (c.roundTrip ? " round trip" : "") + (c.format ? " DXF" : " DWG"));
    host.setSaveRoundTrip(c.roundTrip);
    // A new record for every case, as the one before may have been erased or replaced.
    OdDbLeaderObjectContextDataPtr record = OdDbLeaderObjectContextData::createObject();
    const OdDbObjectId id = m_db->addObjectToDatabase(record.get(), OdDbObjectId());
    // Calls the step directly, without saving a file. It may erase the object or put another in
    // its place, so the outcome is read through the id and not through this pointer.
    OdDbObjectImpl::getImpl(record.get())->downgradeForSave(record.get(), c.format, c.version);
    // Lets go of the record before its id is opened again below.
    record = nullptr;
    // Asks the id first, so that an erased object is never opened and shows up as a null pointer.
    OdDbObjectPtr now = id.isErasedOrMissing() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
    // Null has to be tested before the cast, which needs an object. A record that is neither gone
    // nor a proxy counts as kept.
    const char* got = now.isNull()                                             ? "erased"
                      : !OdSmartPtr<OdDbProxyObject>::cast(now.get()).isNull() ? "proxy"
                                                                               : "kept";
    // Compares the text, not the addresses of the literals. As an EXPECT it lets the loop go on
    // after a failure, so the services are still taken off the database below.
    EXPECT_STREQ(got, c.expected);
  }
  // Detaches the services while host still exists; the fixture's database outlives this function
  // and would otherwise keep a dangling pointer.
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
}

}  // namespace

}  // namespace entities_dimension_context_record_classes_test
