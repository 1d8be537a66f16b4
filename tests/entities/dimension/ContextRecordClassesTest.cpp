// The per-scale record classes that drawings store: each is registered under the record name and
// with the settings the file formats carry, makes records of its own class by that name, and the
// block reference's record goes through DWG and DXF.
#include <gtest/gtest.h>

#include <string>

#include "database/entity/OdDbContextDataObject.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "entities/OdDbContextDataBlockReference.h"
#include "runtime/OdRxDictionary.h"
#include "runtime/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_dimension_context_record_classes_test {

namespace {

using ContextRecordClasses = NewDatabaseFixture;

// Each class is looked up by name in the class dictionary, as a file reader would do it, so a
// class that was not registered fails at the null check before its settings are read.
TEST_F(ContextRecordClasses, RecordClassesCarryTheirFileSettings) {
  struct Row {
    const char* className;
    const char* recordName;
    // The last row descends from the radial dimension record and not directly from the common
    // base.
    const char* parent;
  };
  const Row rows[] = {
      {"AcDbAnnotScaleObjectContextData", "ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", "OdDbObjectContextData"},
      {"AcDbBlkRefObjectContextData", "ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", "OdDbObjectContextData"},
      {"AcDbLeaderObjectContextData", "ACDB_LEADEROBJECTCONTEXTDATA_CLASS", "OdDbObjectContextData"},
      {"AcDbFcfObjectContextData", "ACDB_FCFOBJECTCONTEXTDATA_CLASS", "OdDbObjectContextData"},
      {"AcDbTextObjectContextData", "ACDB_TEXTOBJECTCONTEXTDATA_CLASS", "OdDbObjectContextData"},
      {"AcDbMTextObjectContextData", "ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", "OdDbObjectContextData"},
      {"AcDbRadialDimensionLargeObjectContextData", "ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS",
       "AcDbRadialDimensionObjectContextData"},
  };
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.className);
    OdRxClass* desc = static_cast<OdRxClass*>(classes->itemByKey(OdString(row.className)).get());
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(dbtest::narrow(desc->dxfName()), row.recordName);
    EXPECT_EQ(dbtest::narrow(desc->applicationName()), "ObjectDBX Classes");
    EXPECT_EQ(dbtest::narrow(desc->parentClass()->className()), row.parent);
    // Starts at -1 so that a classVersion that leaves the output untouched cannot pass for
    // maintenance 0.
    int maintenance = -1;
    EXPECT_EQ(desc->classVersion(&maintenance), 27);
    EXPECT_EQ(maintenance, 0);
    EXPECT_EQ(desc->proxyFlags(), 1153u);
    EXPECT_EQ(desc->customFlags(), 128u);
    // A reader that meets the record name makes a record of the class.
    OdRxObjectPtr made = desc->createInstance();
    ASSERT_FALSE(made.isNull());
    // Comparing descriptors by identity catches a factory that makes an object of the parent
    // class.
    EXPECT_EQ(made->classDescriptor(), desc);
  }
}

// Each format is read into a newly created record, so the checked values can only have come
// through the filer.
TEST_F(ContextRecordClasses, BlockReferenceRecordFiling) {
  OdDbBlkRefObjectContextDataPtr record = OdDbBlkRefObjectContextData::createObject();
  record->assignContextPosition(OdGePoint3d(1, 2, 3));
  record->assignContextRotation(0.5);
  record->assignContextScaleFactors(OdGeScale3d(2, 3, 4));
  // Shared by both formats. The rotation is allowed a tiny tolerance, while the scale factors are
  // compared with ==.
  auto check = [](const OdDbBlkRefObjectContextData* read) {
    EXPECT_TRUE(read->fetchContextPosition().isEqualTo(OdGePoint3d(1, 2, 3)));
    EXPECT_NEAR(read->fetchContextRotation(), 0.5, 1e-12);
    EXPECT_TRUE(read->fetchContextScaleFactors() == OdGeScale3d(2, 3, 4));
  };
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  // Only the record's own fields are filed, without the common object data, so the reading side
  // must call the matching record method after the rewind.
  record->writeDwgRecordFields(dwg.get());
  dwg->rewind();
  OdDbBlkRefObjectContextDataPtr fromDwg = OdDbBlkRefObjectContextData::createObject();
  fromDwg->readDwgRecordFields(dwg.get());
  check(fromDwg.get());

  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  record->writeDxfRecordFields(dxf.get());
  std::string codes;
  for (const auto& entry : dxf->log().entries()) codes += std::to_string(entry.groupCode) + " ";
  // The order of the groups is fixed as well as their presence: the rotation (50) comes first,
  // then the position (10), then the three scale factors (41 to 43). The trailing blank comes from
  // the loop, which appends one after every code.
  EXPECT_EQ(codes, "50 10 41 42 43 ");
  dxf->rewind();
  OdDbBlkRefObjectContextDataPtr fromDxf = OdDbBlkRefObjectContextData::createObject();
  fromDxf->readDxfRecordFields(dxf.get());
  check(fromDxf.get());
}

}  // namespace

}  // namespace entities_dimension_context_record_classes_test
