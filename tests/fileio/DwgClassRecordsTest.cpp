// The class records of a DWG file's class section: a record that gives the DXF name of a record this
// engine reads itself (LINE, DICTIONARY, ACDBDICTIONARYWDFLT) with another class's name binds its
// number to the built-in class, as the DXF reader reads such records as themselves, and is named;
// a record that agrees binds its own class, and one of a class the engine lacks makes its proxy.
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRepairReport.h"
#include "entities/curves/OdDbLine.h"
#include "fileio/OdDbClassRecordCheck.h"
#include "fileio/dwg/OdDwgFileLoader.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace fileio_dwg_class_records_test {

namespace {

class DwgClassRecords : public DatabaseModuleFixture {
 protected:
  // A loader of the database that reads no file: the records come from the test.
  static OdDwgFileLoaderPtr loaderOf(OdDbDatabase* db) {
    OdDwgFileLoaderPtr loader = OdDwgFileLoader::createObject();
    loader->OdDbFilerController::attachDatabase(db, nullptr);
    return loader;
  }
};

TEST_F(DwgClassRecords, ARecordOfABuiltInNameIsReadAsTheBuiltInClass) {
  struct Case {
    const char* dxfName;
    const char* className;
    const char* bound;  // the class the number stands for; null: the record's proxy class
    const char* warning;  // empty: nothing named
  } cases[] = {
      {"LINE", "AcDbCircle", "AcDbLine",
       "1 class record that redefines a built-in record is ignored: CLASS \"LINE\" (as AcDbCircle)"},
      {"DICTIONARY", "AcDbXrecord", "AcDbDictionary",
       "1 class record that redefines a built-in record is ignored: CLASS \"DICTIONARY\" (as AcDbXrecord)"},
      {"ACDBDICTIONARYWDFLT", "AcDbRasterImageDefReactor", "AcDbDictionaryWithDefault",
       "1 class record that redefines a built-in record is ignored: CLASS \"ACDBDICTIONARYWDFLT\" (as "
       "AcDbRasterImageDefReactor)"},
      {"BLOCK_RECORD", "AcDbSomeoneElsesBlock", "AcDbBlockTableRecord",
       "1 class record that redefines a built-in record is ignored: CLASS \"BLOCK_RECORD\" (as "
       "AcDbSomeoneElsesBlock)"},
      {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", "AcDbDictionaryWithDefault", ""},
      // A class of the engine that gives the DXF name is read as itself, though another gives it too.
      {"INSERT", "AcDbMInsertBlock", "AcDbMInsertBlock", ""},
      {"POLYLINE", "AcDb3dPolyline", "AcDb3dPolyline", ""},
      {"DICTIONARYVAR", "AcDbDictionaryVar", "AcDbDictionaryVar", ""},
      // A class the engine lacks, under a DXF name of its own, is the file's: its objects are proxies.
      {"MYPROXYTHING", "AcDbMyProxyThing", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dxfName + std::string(" as ") + c.className);
    OdStaticRxObject<OdDbHostAppServices> host;
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdDbDatabaseHostedState::of(db)->setHostAppServices(&host);
    OdDwgFileLoaderPtr loader = loaderOf(db.get());
    OdDwgFileClassRecord record;
    record.number = 500;
    record.appName = OD_T("ObjectDBX Classes");
    record.className = OdString(c.className);
    record.dxfName = OdString(c.dxfName);
    loader->registerFileClass(record);
    const OdRxClass* bound = loader->classOfNumber(500);
    if (c.bound) {
      ASSERT_NE(bound, nullptr);
      EXPECT_EQ(dbtest::narrow(bound->className()), c.bound);
    } else {
      EXPECT_EQ(bound, nullptr);
      ASSERT_EQ(loader->fileClasses().length(), 1u);
      EXPECT_EQ(dbtest::narrow(loader->fileClasses()[0].fileClass->className()), c.className);
    }
    const std::vector<std::string> warnings = host.repairReport().warnings();
    EXPECT_EQ(warnings.empty() ? std::string() : warnings.front(), c.warning);
    EXPECT_LE(warnings.size(), 1u);
  }
}

// The file's class records find the built-in classes by their DXF names in a table made once for
// the file, and made again when a class is registered meanwhile (a record's module loaded): a record
// that redefines the newly registered record is ignored as well.
TEST_F(DwgClassRecords, AClassRegisteredBetweenTwoRecordsIsBuiltInForTheNext) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdDbDatabaseHostedState::of(db)->setHostAppServices(&host);
  OdDwgFileLoaderPtr loader = loaderOf(db.get());
  OdDwgFileClassRecord line;
  line.number = 500;
  line.className = OdString(OD_T("AcDbLine"));
  line.dxfName = OdString(OD_T("LINE"));
  loader->registerFileClass(line);
  OdRxClass* late = createClassDescriptor(OD_T("RastovaTestLateKind"), OdDbEntity::desc(), nullptr, 0, 0, 0,
                                          OD_T("RASTOVATESTLATEKIND"), OD_T("RastovaTest"), 0);
  struct Retire {
    OdRxClass* descriptor;
    ~Retire() { retireClassDescriptor(descriptor); }
  } retire{late};
  OdDwgFileClassRecord other;
  other.number = 501;
  other.className = OdString(OD_T("AcDbSomethingElse"));
  other.dxfName = OdString(OD_T("RASTOVATESTLATEKIND"));
  loader->registerFileClass(other);
  EXPECT_EQ(loader->classOfNumber(500), OdDbLine::desc());
  EXPECT_EQ(loader->classOfNumber(501), late);
  EXPECT_EQ(odDbBuiltInClassOfDxfName(OdString(OD_T("RASTOVATESTLATEKIND"))), late);
  const std::vector<std::string> warnings = host.repairReport().warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "1 class record that redefines a built-in record is ignored: CLASS \"RASTOVATESTLATEKIND\" (as "
            "AcDbSomethingElse)");
}

}  // namespace

}  // namespace fileio_dwg_class_records_test
