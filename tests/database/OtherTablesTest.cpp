// The dimension style, registered application, UCS, view, VX and font tables with their records:
// classes, record acceptance, the special adds, the "ACAD" application check, and field order.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/tables/CAseDLPNTableRecord.h"
#include "database/tables/OdDbAbstractViewTable.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/tables/OdDbDimStyleTable.h"
#include "database/tables/OdDbDimStyleTableImpl.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbFontTable.h"
#include "database/tables/OdDbFontTableRecord.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbIdStub.h"
#include "database/nongraphical/OdDbLayerStateManager.h"
#include "database/nongraphical/OdDbLayerStateManagerReactor.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/tables/OdDbRegAppTable.h"
#include "database/tables/OdDbRegAppTableImpl.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbRegAppTableRecordImpl.h"
#include "database/tables/OdDbUCSTable.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/tables/OdDbVXTable.h"
#include "database/tables/OdDbVXTableRebuild.h"
#include "database/tables/OdDbVXTableRecord.h"
#include "database/tables/OdDbViewTable.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace database_other_tables_test {

using symtest::codeOf;
using symtest::idText;
using symtest::lastLines;
using symtest::narrow;
using symtest::wide;

namespace {

// An audit that keeps its findings as "value | validation | fix".
class RecordingAudit : public OdDbAuditInfo {
 public:
  // The flag says whether errors are to be repaired as well as reported; the ACAD check is run
  // with both settings.
  explicit RecordingAudit(bool fix) : OdDbAuditInfo(fix) {}
  void reportObjectError(const OdDbObject*, const OdString& value, const OdString& validation,
                         const OdString& fix) override {
    reports.push_back(narrow(value) + " | " + narrow(validation) + " | " + narrow(fix));
    // The base still receives the finding, but with a null object in place of the real one; only
    // the three texts are compared here.
    OdDbAuditInfo::reportObjectError(nullptr, value, validation, fix);
  }
  std::vector<std::string> reports;
};

// The kinds of table and record these tests make.
enum Kind { kDimStyle, kRegApp, kUcs, kView, kVx, kFont, kPlain };

// Indexed by the enum value, so the names must keep the order of Kind. A new kind needs an entry
// here and a case in both factories below.
const char* kindName(Kind kind) {
  static const char* const names[] = {"dimstyle", "regapp", "ucs", "view", "vx", "font", "plain"};
  return names[kind];
}

// Gives a null pointer for kPlain, which has no table class; the tests ask for the other six only.
OdDbSymbolTablePtr makeTable(Kind kind) {
  switch (kind) {
    case kDimStyle: return OdDbDimStyleTable::newInstance();
    case kRegApp: return OdDbRegAppTable::newInstance();
    case kUcs: return OdDbUCSTable::newInstance();
    case kView: return OdDbViewTable::newInstance();
    case kVx: return OdDbVXTable::newInstance();
    case kFont: return OdDbFontTable::newInstance();
    case kPlain: break;
  }
  return OdDbSymbolTablePtr();
}

// Here kPlain is a real choice: it falls out of the switch and gives a bare OdDbSymbolTableRecord,
// which serves as the record that belongs to none of the special tables.
OdDbSymbolTableRecordPtr makeRecord(Kind kind) {
  switch (kind) {
    case kDimStyle: return OdDbDimStyleTableRecord::newInstance();
    case kRegApp: return OdDbRegAppTableRecord::newInstance();
    case kUcs: return OdDbUCSTableRecord::newInstance();
    case kView: return OdDbViewTableRecord::newInstance();
    case kVx: return OdDbVXTableRecord::newInstance();
    case kFont: return OdDbFontTableRecord::newInstance();
    case kPlain: break;
  }
  return OdDbSymbolTableRecordPtr(OdDbSymbolTableRecord::newPairedObject());
}

}  // namespace

class OtherTablesTest : public SymbolTableFixture {
 protected:
  void SetUp() override {
    SymbolTableFixture::SetUp();
    m_dbImpl = OdDbDatabaseImpl::getImpl(m_db);
    m_dbImpl->setHostAppServices(&m_host);
  }
  void TearDown() override {
    // Has to come before the base teardown, while the database can still be reached. The null test
    // covers a setup that ended without a database.
    if (m_dbImpl) m_dbImpl->setHostAppServices(nullptr);
    SymbolTableFixture::TearDown();
  }

  // A new table of the kind, resident in the test database and open for write.
  OdDbSymbolTablePtr resident(Kind kind) {
    OdDbSymbolTablePtr table = makeTable(kind);
    // The add gives the table an id and a database. Without that a record cannot be added to it,
    // as the loose VX table further down shows with eNoDatabase.
    m_db->addObjectToDatabase(table, m_db->ownId());
    return table;
  }
  // The name is set on the record first because the table takes it from there, for instance to
  // find duplicates. A refused add throws, so a test that expects one wraps the call in codeOf.
  static OdDbObjectId addNamed(OdDbSymbolTable* table, Kind kind, const char* name) {
    OdDbSymbolTableRecordPtr record = makeRecord(kind);
    record->setRecordName(wide(name));
    return table->addRecord(record);
  }
  // Names come in the order of the stored items, which is what the ACAD check rearranges. Unnamed
  // records show up as empty strings, so positions can be compared as well as names.
  static std::vector<std::string> itemNames(OdDbSymbolTable* table) {
    std::vector<std::string> names;
    for (const OdSymbolTableItem& item : OdDbSymbolTableImpl::getImpl(table)->items())
      names.push_back(narrow(symbolRecordNameOfId(item.id)));
    return names;
  }

  OdDbDatabaseImpl* m_dbImpl = nullptr;
  // Its lifetime is that of the fixture and not of a reference count, so the database must let go
  // of it in TearDown.
  OdStaticRxObject<OdDbHostAppServices> m_host;
};

// Classes.

TEST_F(OtherTablesTest, ClassesRegisterWithTheirNamesAndFlags) {
  // The parent is the one given at registration, which need not be the direct C++ base. A class
  // that is not creatable must throw eNotApplicable from createInstance.
  struct Case {
    OdRxClass* cls;
    const char* name;
    const char* parent;
    const char* dxf;
    const char* app;
    int version, maintenance;
    OdUInt32 proxyFlags, customFlags;
    bool creatable;
  };
  const char* const dbx = "ObjectDBX Classes";
  const Case cases[] = {
      {OdDbDimStyleTable::desc(), "AcDbDimStyleTable", "AcDbSymbolTable", "TABLE", dbx, 19, 0, 0, 131, true},
      {OdDbRegAppTable::desc(), "AcDbRegAppTable", "AcDbSymbolTable", "TABLE", dbx, 19, 0, 0, 131, true},
      {OdDbUCSTable::desc(), "AcDbUCSTable", "AcDbSymbolTable", "TABLE", dbx, 19, 0, 0, 131, true},
      {OdDbViewTable::desc(), "AcDbViewTable", "AcDbSymbolTable", "TABLE", dbx, 19, 0, 0, 131, true},
      {OdDbVXTable::desc(), "AcDbVXTable", "AcDbSymbolTable", "TABLE", dbx, 19, 0, 0, 131, true},
      {OdDbFontTable::desc(), "AcDbFontTable", "AcDbSymbolTable", "FONT", dbx, 19, 0, 0, 131, true},
      {OdDbRegAppTableRecord::desc(), "AcDbRegAppTableRecord", "AcDbSymbolTableRecord", "APPID", dbx, 19, 0, 0, 131,
       true},
      {OdDbVXTableRecord::desc(), "AcDbVXTableRecord", "AcDbSymbolTableRecord", "VX_TABLE_RECORD", dbx, 19, 0, 0, 131,
       true},
      {OdDbFontTableRecord::desc(), "AcDbFontTableRecord", "AcDbSymbolTableRecord", "FONT", dbx, 19, 0, 0, 131, true},
      {OdDbDimStyleTableRecord::desc(), "AcDbDimStyleTableRecord", "AcDbSymbolTableRecord", "DIMSTYLE", dbx, 19, 0, 0,
       131, true},
      {OdDbUCSTableRecord::desc(), "AcDbUCSTableRecord", "AcDbSymbolTableRecord", "UCS", dbx, 19, 0, 0, 131, true},
      {OdDbViewTableRecord::desc(), "AcDbViewTableRecord", "AcDbAbstractViewTableRecord", "VIEW", dbx, 19, 0, 0, 131,
       true},
      {OdDbAbstractViewTable::desc(), "AcDbAbstractViewTable", "AcDbSymbolTable", "", "", 19, 0, 0, 128, true},
      {CAseDLPNTableRecord::desc(), "CAseDLPNTableRecord", "AcDbObject", "OBJECT_PTR", "ASE-LPNTableRecord", 19, 0, 1,
       128, true},
      {OdDbDictionaryWithDefault::desc(), "AcDbDictionaryWithDefault", "AcDbDictionary", "ACDBDICTIONARYWDFLT", dbx, 22,
       42, 0x8000, 128, true},
      {OdDbPlaceHolder::desc(), "AcDbPlaceHolder", "AcDbObject", "ACDBPLACEHOLDER", dbx, 22, 42, 0, 131, true},
      {OdDbDictionaryVar::desc(), "AcDbDictionaryVar", "AcDbObject", "DICTIONARYVAR", dbx, 20, 0, 0, 128, true},
      {OdDbLayerStateManager::desc(), "OdDbLayerStateManager", "OdRxObject", "", "", 0, 0, 0, 0, true},
      {OdDbLayerStateManagerReactor::desc(), "OdDbLayerStateManagerReactor", "OdRxObject", "", "", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The checks after this one dereference the descriptor, so a null one has to stop the test
    // here.
    ASSERT_NE(c.cls, nullptr);
    EXPECT_EQ(narrow(c.cls->className()), c.name);
    ASSERT_NE(c.cls->parentClass(), nullptr);
    EXPECT_EQ(narrow(c.cls->parentClass()->className()), c.parent);
    EXPECT_EQ(narrow(c.cls->dxfName()), c.dxf);
    EXPECT_EQ(narrow(c.cls->applicationName()), c.app);
    // Starts at -1, which no case expects, so a classVersion that leaves the argument untouched
    // fails the check on maintenance.
    int maintenance = -1;
    EXPECT_EQ(c.cls->classVersion(&maintenance), c.version);
    EXPECT_EQ(maintenance, c.maintenance);
    EXPECT_EQ(c.cls->proxyFlags(), c.proxyFlags);
    EXPECT_EQ(c.cls->customFlags(), c.customFlags);
    if (c.creatable) {
      OdRxObjectPtr made = c.cls->createInstance();
      ASSERT_FALSE(made.isNull());
      // Comparing the descriptor and not just testing for null catches a class whose factory makes
      // an object of some other class, such as its parent.
      EXPECT_EQ(made->classDescriptor(), c.cls);
    } else {
      EXPECT_EQ(codeOf([&] { c.cls->createInstance(); }), eNotApplicable);
    }
  }
  // The view table is an abstract view table although it registers under the symbol table.
  OdDbViewTablePtr view = OdDbViewTable::newInstance();
  EXPECT_FALSE(OdDbAbstractViewTablePtr::cast(view).isNull());
  // The UCS table is registered under the same parent as the view table but does not derive from
  // the abstract view table, so its cast must give null. This shows that the cast above succeeds
  // for a reason.
  EXPECT_TRUE(OdDbAbstractViewTablePtr::cast(OdDbUCSTable::newInstance()).isNull());
}

TEST_F(OtherTablesTest, EachTableWritesItsOwnNameInGroupTwo) {
  // Two names do not match what the table classes register as their DXF name pattern: the VX table
  // writes the DXF name of its records, and the font table writes SYMBOL_TABLE_RECORD although its
  // class is registered with FONT.
  const std::pair<Kind, const char*> cases[] = {
      {kDimStyle, "DIMSTYLE"}, {kRegApp, "APPID"},       {kUcs, "UCS"},
      {kView, "VIEW"},         {kVx, "VX_TABLE_RECORD"}, {kFont, "SYMBOL_TABLE_RECORD"}};
  for (const auto& [kind, name] : cases) {
    SCOPED_TRACE(kindName(kind));
    OdDbSymbolTablePtr table = resident(kind);
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
    table->writeDxfFieldsR12(filer);
    // Only the first line is compared, so the name must come before anything else the R12 writer
    // puts out. For kRegApp that line is wrString 2 "APPID".
    EXPECT_EQ(symtest::dumpLines(filer->dump()).front(), std::string("wrString 2 \"") + name + "\"");
  }
}

TEST_F(OtherTablesTest, TablesAcceptOnlyTheirOwnRecords) {
  const Kind tables[] = {kDimStyle, kRegApp, kUcs, kView, kVx, kFont};
  const Kind records[] = {kDimStyle, kRegApp, kUcs, kView, kVx, kFont, kPlain};
  for (Kind tableKind : tables) {
    for (Kind recordKind : records) {
      SCOPED_TRACE(std::string(kindName(tableKind)) + " table, " + kindName(recordKind) + " record");
      // A new table for each pair, so that a record accepted in one round can neither clash with
      // the name R in the next nor raise its count.
      OdDbSymbolTablePtr table = resident(tableKind);
      OdDbSymbolTableRecordPtr record = makeRecord(recordKind);
      record->setRecordName(wide("R"));
      // The font table takes all seven kinds, the plain record included, while the other five take
      // just their own. That makes 7 + 5 = 12 accepted pairs out of 42.
      const bool accepted = tableKind == recordKind || tableKind == kFont;
      OdDbObjectId id;
      const OdResult code = codeOf([&] { id = table->addRecord(record); });
      EXPECT_EQ(code, accepted ? eOk : eNotThatKindOfClass);
      // After a refusal id is still null, so this also asks the table about a null id and expects
      // false.
      EXPECT_EQ(table->containsId(id), accepted);
      EXPECT_EQ(OdDbSymbolTableImpl::getImpl(table)->itemCount(), accepted ? 1u : 0u);
    }
  }
}

// Dimension styles.

TEST_F(OtherTablesTest, DimStyleTableKeepsEveryAddedIdInItsSecondList) {
  OdDbSymbolTablePtr table = resident(kDimStyle);
  const OdDbObjectId a = addNamed(table, kDimStyle, "Standard");
  const OdDbObjectId b = addNamed(table, kDimStyle, "Annotative");
  // A refused add leaves the list alone.
  EXPECT_EQ(codeOf([&] { addNamed(table, kDimStyle, "STANDARD"); }), eDuplicateRecordName);
  // Names clash without regard to case, STANDARD against Standard. The refusal has to come before
  // the id is appended, or the length would be 3.
  const OdArray<OdDbObjectId>& ids = OdDbDimStyleTableImpl::getImpl(OdDbDimStyleTablePtr::cast(table))->m_secondIds;
  ASSERT_EQ(ids.length(), 2u);
  EXPECT_EQ(ids[0], a);
  EXPECT_EQ(ids[1], b);
}

TEST_F(OtherTablesTest, DimStyleTableDwgFilesTheSecondListFromAC1500On) {
  OdDbDimStyleTablePtr table = OdDbDimStyleTablePtr::cast(resident(kDimStyle));
  addNamed(table, kDimStyle, "Standard");
  struct Case {
    OdDb::DwgVersion version;
    // True for versions that file a count for the second list. For R14 the output must end with
    // some other field.
    bool countWritten;
  };
  for (const Case& c :
       {Case{OdDb::kDwgVersionCurrent, true}, Case{OdDb::kDwgVersionAC1500, true}, Case{OdDb::kDwgVersionR14, false}}) {
    SCOPED_TRACE(c.version);
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, c.version);
    filer->setDatabase(m_db);
    table->writeDwgFields(filer);
    // The list is written empty even though the table has entries.
    EXPECT_EQ(lastLines(filer->dump(), 1).front() == "wrUInt8 0", c.countWritten) << filer->dump();
  }

  // What a file with two ids reads into; an older file reads no list.
  const OdDbObjectId first = m_db->ownId();
  // Two different ids are enough to check the order of the list; they need not be dimension styles
  // for this read.
  const OdDbObjectId second = table->ownId();
  for (const Case& c : {Case{OdDb::kDwgVersionCurrent, true}, Case{OdDb::kDwgVersionR14, false}}) {
    SCOPED_TRACE(c.version);
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, c.version);
    filer->setDatabase(m_db);
    // A new table writes the stream, so all fields ahead of the list have the form the reader
    // expects, and only the tail is then changed by hand.
    resident(kDimStyle)->writeDwgFields(filer);
    if (c.countWritten) {
      // The written 0 becomes a list of two.
      const_cast<OdDbFilerLog::Entry&>(filer->log().entries().back()).integer = 2;
      // The raised count promises two references, so exactly two are added. One fewer and the
      // reader would run past the end, one more and atEnd would fail.
      filer->writeHardPointerRef(first);
      filer->writeHardPointerRef(second);
    }
    filer->rewind();
    OdDbDimStyleTablePtr target = OdDbDimStyleTablePtr::cast(resident(kDimStyle));
    ASSERT_EQ(target->readDwgFields(filer), eOk);
    // Nothing may be left over in either version. For R14 this also shows that the reader does not
    // look for a count that was not filed.
    EXPECT_TRUE(filer->atEnd());
    const OdArray<OdDbObjectId>& ids = OdDbDimStyleTableImpl::getImpl(target)->m_secondIds;
    ASSERT_EQ(ids.length(), c.countWritten ? 2u : 0u);
    if (c.countWritten) {
      EXPECT_EQ(ids[0], first);
      EXPECT_EQ(ids[1], second);
    }
  }
}

TEST_F(OtherTablesTest, DimStyleTableDxfMarkerAndSecondList) {
  OdDbDimStyleTablePtr table = OdDbDimStyleTablePtr::cast(resident(kDimStyle));
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionCurrent, OdDb::kDwgVersionR14}) {
    SCOPED_TRACE(version);
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, version);
    table->writeDxfFields(filer);
    const std::string last = lastLines(filer->dump(), 1).front();
    // One comparison covers both versions: the marker must be the last line for the current
    // version, and must not be for R14.
    EXPECT_EQ(last == "wrString 100 \"AcDbDimStyleTable\"", version == OdDb::kDwgVersionCurrent) << filer->dump();
  }

  // count goes out as group 71, ids is how many 340 groups follow it, and expected is the length
  // of the list after reading.
  struct Case {
    const char* what;
    OdInt16 count;
    int ids;
    OdUInt32 expected;
  };
  // The longer of the two numbers wins: 71 = 3 with one id gives length 3, and 71 = 1 with two ids
  // gives 2. A count of -4 is taken as 0 and must not turn into a huge unsigned length.
  const Case cases[] = {
      {"count larger than the ids", 3, 1, 3},
      {"ids beyond the count grow the list", 1, 2, 2},
      {"negative count", -4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto filer = OdDbRecordingDxfFiler::createObject();
    // The table's own output comes first because the groups added below belong to the subclass
    // part that its marker opens.
    table->writeDxfFields(filer);
    filer->writeInt16(71, c.count);
    for (int i = 0; i < c.ids; ++i) filer->writeObjectId(340, m_db->ownId());
    // The reader must pass over a group it does not know and go on; the check for the end of the
    // data below depends on it.
    filer->writeInt16(72, 9);  // unknown here
    filer->rewind();
    OdDbDimStyleTablePtr target = OdDbDimStyleTablePtr::cast(resident(kDimStyle));
    ASSERT_EQ(target->readDxfFields(filer), eOk);
    EXPECT_TRUE(filer->atEnd());
    const OdArray<OdDbObjectId>& ids = OdDbDimStyleTableImpl::getImpl(target)->m_secondIds;
    ASSERT_EQ(ids.length(), c.expected);
    // Only the ids really written are compared. In the first case that is ids[0]; the two places
    // made by the count alone are not looked at.
    for (int i = 0; i < c.ids; ++i) {
      EXPECT_EQ(ids[i], m_db->ownId());
    }
  }
}

// Registered applications.

TEST_F(OtherTablesTest, RegAppRecordFilesItsExtraValueInDwgOnly) {
  OdDbSymbolTablePtr table = resident(kRegApp);
  OdDbRegAppTableRecordPtr record = OdDbRegAppTableRecord::newInstance();
  record->setRecordName(wide("MYAPP"));
  table->addRecord(record);
  // Set straight in the implementation. In DWG it goes out last, as one byte, while the closing
  // DXF lines hold the marker, the name and the flags and have no group for it.
  OdDbRegAppTableRecordImpl::getImpl(record)->m_extraValue = 7;

  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  filer->setDatabase(m_db);
  record->writeDwgFields(filer);
  EXPECT_EQ(lastLines(filer->dump(), 1).front(), "wrUInt8 7");
  filer->rewind();
  OdDbRegAppTableRecordPtr copy = OdDbRegAppTableRecord::newInstance();
  ASSERT_EQ(copy->readDwgFields(filer), eOk);
  // The copy must have consumed the extra byte too; a reader that stopped after the base part
  // would leave it behind.
  EXPECT_TRUE(filer->atEnd());
  EXPECT_EQ(OdDbRegAppTableRecordImpl::getImpl(copy)->m_extraValue, 7);
  EXPECT_EQ(narrow(copy->recordName()), "MYAPP");

  auto dxf = OdDbRecordingDxfFiler::createObject();
  record->writeDxfFields(dxf);
  EXPECT_EQ(lastLines(dxf->dump(), 3), (std::vector<std::string>{"wrString 100 \"AcDbRegAppTableRecord\"",
                                                                 "wrString 2 \"MYAPP\"", "wrInt16 70 0"}));
}

TEST_F(OtherTablesTest, RegAppRecordReadsNameAndFlagsFromDxf) {
  // R13 and later: the record base part, then the subclass part with 2 and 70.
  {
    auto filer = OdDbRecordingDxfFiler::createObject();
    filer->writeString(100, wide("AcDbSymbolTableRecord"));
    filer->writeString(100, wide("AcDbRegAppTableRecord"));
    filer->writeString(2, wide("Raw*Name"));
    // 0x0141 is 0x100 + 0x41. The record ends up with 0x41, so the bit above the low byte is
    // dropped on the way in.
    filer->writeInt16(70, 0x0141);
    // Not a group of this part. It has to be skipped and not end the read, since the filer is
    // expected to reach its end.
    filer->writeInt16(71, 3);
    filer->rewind();
    OdDbRegAppTableRecordPtr record = OdDbRegAppTableRecord::newInstance();
    ASSERT_EQ(record->readDxfFields(filer), eOk);
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(narrow(record->recordName()), "Raw*Name");  // stored as read, unchecked
    EXPECT_EQ(OdDbSymbolTableRecordImpl::getImpl(record)->flagsValue(), 0x41);
  }
  // Without the subclass marker nothing of it is read.
  {
    auto filer = OdDbRecordingDxfFiler::createObject();
    filer->writeString(100, wide("AcDbSymbolTableRecord"));
    // Stands where the reader looks for AcDbRegAppTableRecord. The name after it must then be
    // ignored, yet the read still returns eOk and the record simply stays unnamed.
    filer->writeString(100, wide("Other"));
    filer->writeString(2, wide("X"));
    filer->rewind();
    OdDbRegAppTableRecordPtr record = OdDbRegAppTableRecord::newInstance();
    ASSERT_EQ(record->readDxfFields(filer), eOk);
    EXPECT_EQ(narrow(record->recordName()), "");
  }
  // R12: groups until the next object.
  {
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
    filer->writeString(2, wide("OLDAPP"));
    filer->writeInt16(70, 0x20);
    // In DXF a group 0 begins the next object. R12 data has no subclass markers, so this is what
    // tells the reader that the record is over.
    filer->writeString(0, wide("APPID"));
    filer->rewind();
    OdDbRegAppTableRecordPtr record = OdDbRegAppTableRecord::newInstance();
    ASSERT_EQ(record->readDxfFieldsR12(filer), eOk);
    EXPECT_EQ(narrow(record->recordName()), "OLDAPP");
    EXPECT_EQ(OdDbSymbolTableRecordImpl::getImpl(record)->flagsValue(), 0x20);
    EXPECT_EQ(filer->nextGroupCode(), 0);  // the next object is left in place
  }
}

TEST_F(OtherTablesTest, TheDatabasesAcadApplicationCannotBeErased) {
  OdDbSymbolTablePtr table = resident(kRegApp);
  // The protection concerns the application table that the database names as its own, so the new
  // table is entered as that one by hand.
  m_dbImpl->m_regAppTableId = table->ownId();
  const OdDbObjectId acad = addNamed(table, kRegApp, "ACAD");
  const OdDbObjectId other = addNamed(table, kRegApp, "OTHER");
  // The table was open for write. Letting go of it closes it, so that the search for ACAD by name
  // can open it.
  table = nullptr;

  // Found by name while nothing is cached, and through the cache once it is set.
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached);
    if (cached) m_dbImpl->m_acadRegAppId = acad;
    OdDbObjectPtr object = acad.fetchObject(OdDb::kForWrite);
    ASSERT_FALSE(object.isNull());
    EXPECT_EQ(object->setErasedState(true), eObjectCanTBeErased);
    // The refusal must leave the record in place, and the second round fetches the same id again.
    EXPECT_FALSE(acad.isErasedOrMissing());
  }
  OdDbObjectPtr object = other.fetchObject(OdDb::kForWrite);
  // OTHER lives in the same table and can be erased, so the refusal above depends on the record
  // being ACAD and not on its class or table.
  EXPECT_EQ(object->setErasedState(true), eOk);
}

TEST_F(OtherTablesTest, RegAppNamesStayWhenAnExternalReferenceIsBound) {
  OdDbRegAppTableRecordPtr record = OdDbRegAppTableRecord::newInstance();
  record->setRecordName(wide("APP"));
  OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(record);
  // The call offers a block name that could go into a new record name. False means no name was
  // composed, and the record must still be called APP afterwards.
  EXPECT_FALSE(impl->composeCloneName(4, 3, wide("APP"), 1, wide("XREF")));
  EXPECT_EQ(narrow(record->recordName()), "APP");
}

TEST_F(OtherTablesTest, CheckAcadRegApp) {
  struct Case {
    const char* what;
    std::vector<const char*> names;  // added in this order
    // Decides between three behaviours: 0 passes a null audit and the table is repaired silently,
    // 1 reports but leaves the table as it was, 2 does both.
    int audit;  // 0 none, 1 report only, 2 report and fix
    std::vector<std::string> reports;
    std::vector<std::string> itemsAfter;
    int found, fixed;
  };
  // ACAD has to be item 0. If it sits elsewhere it changes places with the first item and the
  // others stay put: A, B, acad becomes acad, B, A and not acad, A, B. If there is none, it is
  // appended and then moved by the same rule only when no audit is given or nothing precedes it,
  // so the audited case with A ends as A, ACAD.
  const Case cases[] = {
      {"missing, fixed", {"A"}, 2, {"RegApp ACAD missing | Invalid | Created"}, {"A", "ACAD"}, 1, 1},
      {"missing, reported only", {"A"}, 1, {"RegApp ACAD missing | Invalid | Created"}, {"A"}, 1, 0},
      {"missing, no audit", {}, 0, {}, {"ACAD"}, 0, 0},
      {"not first, fixed",
       {"A", "B", "acad"},
       2,
       {"RegApp ACAD has invalid index 2 | Not 0 | Set to 0"},
       {"acad", "B", "A"},
       1,
       1},
      {"not first, no audit", {"A", "ACAD"}, 0, {}, {"ACAD", "A"}, 0, 0},
      {"in place", {"ACAD", "A"}, 2, {}, {"ACAD", "A"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbSymbolTablePtr table = resident(kRegApp);
    for (const char* name : c.names) addNamed(table, kRegApp, name);
    RecordingAudit audit(c.audit == 2);
    OdDbRegAppTableImpl::checkAcadRegApp(OdDbRegAppTablePtr::cast(table), c.audit ? &audit : nullptr);
    EXPECT_EQ(audit.reports, c.reports);
    EXPECT_EQ(itemNames(table), c.itemsAfter);
    // Even with a null audit these totals are read from the unused local audit, where they must be
    // zero.
    EXPECT_EQ(audit.foundErrorTotal(), c.found);
    EXPECT_EQ(audit.fixedErrorTotal(), c.fixed);
    // The name index still finds every record.
    for (const std::string& name : c.itemsAfter) {
      // A swap changes positions, and an index left at the old ones could fail to find a name that
      // is still in the table.
      EXPECT_FALSE(table->lookupId(wide(name.c_str())).isNull()) << name;
    }
  }
}

// VX table.

TEST_F(OtherTablesTest, VxTableNamesOnlyItsSecondRecord) {
  OdDbSymbolTablePtr table = resident(kVx);
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < 4; ++i) {
    OdDbSymbolTableRecordPtr record = makeRecord(kVx);
    // The records come in without a name. The table itself gives the name 1 to the one that lands
    // at index 1 and leaves the rest empty.
    ids.push_back(table->addRecord(record));
    EXPECT_EQ(record->recordedOwnerId(), table->ownId());
  }
  EXPECT_EQ(itemNames(table), (std::vector<std::string>{"", "1", "", ""}));
  OdDbSymbolTableImpl* impl = OdDbSymbolTableImpl::getImpl(table);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Items stay in the order of adding, although three of the names are equal.
    EXPECT_EQ(impl->items()[i].id, ids[i]);
  }
  // An unnamed record can be found by its id only; the named one can also be looked up as 1.
  EXPECT_TRUE(table->containsId(ids[3]));
  EXPECT_EQ(table->lookupId(wide("1")), ids[1]);

  // Unnamed records are not audited for duplicate names.
  EXPECT_FALSE(impl->checksUniqueName(nullptr));
  // Three records share the empty name. Even an audit that is allowed to fix must not report or
  // rename them.
  RecordingAudit audit(true);
  impl->auditImpl(&audit);
  EXPECT_EQ(audit.foundErrorTotal(), 0);
  EXPECT_EQ(itemNames(table), (std::vector<std::string>{"", "1", "", ""}));

  // An add of a resident record only moves its owner.
  OdDbSymbolTablePtr other = resident(kVx);
  OdDbObjectPtr moved = ids[3].fetchObject(OdDb::kForWrite);
  // The record already has an id in this database, so the add returns that same id and does not
  // make a second one.
  EXPECT_EQ(other->addRecord(OdDbSymbolTableRecordPtr::cast(moved)), ids[3]);
  EXPECT_EQ(moved->recordedOwnerId(), other->ownId());

  // The unnamed add keeps the checks of the named one.
  OdDbSymbolTablePtr loose = makeTable(kVx);
  // This table was never added to a database, so it has none to place the record in. A null record
  // is refused with a code of its own.
  EXPECT_EQ(codeOf([&] { loose->addRecord(makeRecord(kVx)); }), eNoDatabase);
  EXPECT_EQ(codeOf([&] { table->addRecord(nullptr); }), eInvalidInput);
}

TEST_F(OtherTablesTest, VxRecordOnStateNamesAndFields) {
  OdDbSymbolTablePtr table = resident(kVx);
  OdDbVXTableRecordPtr record = OdDbVXTableRecord::newInstance();
  table->addRecord(record);
  // The two references get different ids so that a reader or writer that mixed them up would be
  // noticed.
  const OdDbObjectId viewport = m_db->ownId();
  const OdDbObjectId next = table->ownId();
  record->setViewportId(viewport);
  record->setNextVXRecordId(next);

  EXPECT_FALSE(record->isOn());
  // The on state is bit 0x01 of the record's flags, so switching it off at the end of the test
  // must bring the flags back to 0x00.
  record->setOn(true);
  EXPECT_TRUE(record->isOn());
  EXPECT_EQ(OdDbSymbolTableRecordImpl::getImpl(record)->flagsValue(), 0x01);

  // Any text is taken as the name, with no check and no table rename.
  record->setRecordName(wide("*|not checked|"));
  EXPECT_EQ(narrow(record->recordName()), "*|not checked|");

  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  dwg->setDatabase(m_db);
  record->writeDwgFields(dwg);
  // The kinds of reference differ: the viewport is filed as a soft pointer and the next record as
  // a hard one, after the on state. The reader must take them in this order.
  EXPECT_EQ(lastLines(dwg->dump(), 3), (std::vector<std::string>{"wrBool true", "wrSoftPointerId " + idText(viewport),
                                                                 "wrHardPointerId " + idText(next)}));
  dwg->rewind();
  OdDbVXTableRecordPtr copy = OdDbVXTableRecord::newInstance();
  ASSERT_EQ(copy->readDwgFields(dwg), eOk);
  EXPECT_TRUE(dwg->atEnd());
  EXPECT_TRUE(copy->isOn());
  EXPECT_EQ(copy->viewportId(), viewport);
  EXPECT_EQ(copy->nextVXRecordId(), next);

  auto dxf = OdDbRecordingDxfFiler::createObject();
  record->writeDxfFields(dxf);
  EXPECT_EQ(lastLines(dxf->dump(), 3),
            (std::vector<std::string>{"wrBool 290 true", "wrObjectId 338 " + idText(viewport),
                                      "wrObjectId 348 " + idText(next)}));
  // DXF brings back the record base part only.
  dxf->rewind();
  OdDbVXTableRecordPtr fromDxf = OdDbVXTableRecord::newInstance();
  // The read succeeds although groups 290, 338 and 348 are in the data; the on state and both ids
  // must stay as in a new record.
  ASSERT_EQ(fromDxf->readDxfFields(dxf), eOk);
  EXPECT_FALSE(fromDxf->isOn());
  EXPECT_TRUE(fromDxf->viewportId().isNull());
  EXPECT_TRUE(fromDxf->nextVXRecordId().isNull());

  record->setOn(false);
  EXPECT_FALSE(record->isOn());
  EXPECT_EQ(OdDbSymbolTableRecordImpl::getImpl(record)->flagsValue(), 0x00);
}

TEST_F(OtherTablesTest, VxRebuildGivesOneRecordPerViewportChainedInTheSecondOrder) {
  // Stand-ins for three paper-space viewports.
  std::vector<OdDbObjectId> viewports;
  for (int i = 0; i < 3; ++i) {
    OdDbObjectPtr viewport = OdDbPlaceHolder::newInstance();
    viewports.push_back(m_db->addObjectToDatabase(viewport, m_db->ownId()));
  }
  const OdArray<OdDbVXViewportEntry> walk = [&] {
    OdArray<OdDbVXViewportEntry> entries;
    // The flag beside each id is the on state the record for that viewport must end up with: true,
    // false, true.
    entries.append(OdDbVXViewportEntry{viewports[0], true});
    entries.append(OdDbVXViewportEntry{viewports[1], false});
    entries.append(OdDbVXViewportEntry{viewports[2], true});
    return entries;
  }();
  OdArray<OdDbObjectId> chainOrder;
  // The chain order 2, 0, 1 differs from the walk order 0, 1, 2, so linking the records in the
  // order they were handled would fail.
  for (int i : {2, 0, 1}) chainOrder.append(viewports[i]);

  struct Case {
    const char* what;
    int recordsBefore;  // in an existing table; -1 for none
    int firstErased;  // 0 no; 1 erased but kept (as while undo can bring it back); 2 erased and gone
    std::vector<int> reused;  // which of the records before serve the three viewports, -1 new
  };
  // Old records are used up in table order before new ones are made. With five, the first three
  // serve and two are left over; with two, the third viewport gets a new one. If the first is
  // gone, record 1 serves viewport 0 and the other two are new.
  const Case cases[] = {
      {"five records", 5, 0, {0, 1, 2}},
      {"no table", -1, 0, {-1, -1, -1}},
      {"empty table", 0, 0, {-1, -1, -1}},
      {"an erased record comes back", 2, 1, {0, 1, -1}},
      {"an erased record that is gone is passed over", 2, 2, {1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each round. Left null it is the case without a table, where the rebuild must
    // make one and enter its id here.
    m_dbImpl->m_vxTableId = OdDbObjectId();
    std::vector<OdDbObjectId> before;
    if (c.recordsBefore >= 0) {
      OdDbSymbolTablePtr table = resident(kVx);
      m_dbImpl->m_vxTableId = table->ownId();
      for (int i = 0; i < c.recordsBefore; ++i) before.push_back(table->addRecord(makeRecord(kVx)));
    }
    // Setting only the flag marks the record as erased while its object can still be reached
    // through the id, which is the state the rebuild can reverse.
    if (c.firstErased == 1) before[0].stub()->setFlags(OdDbIdStub::kErased);
    if (c.firstErased == 2) erase(before[0]);

    // recordIds follows the walk, one record for each viewport at the same index, while
    // firstRecordId is the head of the chain in the second order.
    const OdDbVXRebuildResult result = rebuildVxRecords(m_db, walk, chainOrder);
    ASSERT_FALSE(m_dbImpl->m_vxTableId.isNull());
    ASSERT_EQ(result.recordIds.length(), 3u);
    std::vector<bool> reusedOnes(before.size(), false);
    for (OdUInt32 i = 0; i < 3; ++i) {
      if (c.reused[i] >= 0) {
        EXPECT_EQ(result.recordIds[i], before[c.reused[i]]) << i;
        reusedOnes[c.reused[i]] = true;
      } else {
        // A new record must have an id that was not in the old table, so a wrong reuse is caught
        // whichever old record was taken.
        EXPECT_EQ(std::count(before.begin(), before.end(), result.recordIds[i]), 0) << i;
      }
    }
    // The records not used are erased.
    for (std::size_t i = 0; i < before.size(); ++i) {
      // With five records this expects 3 and 4 to be erased. In the case of the revived record it
      // also expects that record 0 no longer counts as erased.
      EXPECT_EQ(before[i].isErasedOrMissing(), !reusedOnes[i]) << i;
    }
    std::vector<bool> on;
    for (OdUInt32 i = 0; i < 3; ++i) {
      OdDbVXTableRecordPtr record = OdDbVXTableRecordPtr::cast(result.recordIds[i].fetchObject(OdDb::kForRead));
      ASSERT_FALSE(record.isNull());
      EXPECT_EQ(record->viewportId(), viewports[i]);
      on.push_back(record->isOn());
    }
    EXPECT_EQ(on, (std::vector<bool>{true, false, true}));
    // The chain: viewport 2, then 0, then 1, then nothing.
    EXPECT_EQ(result.firstRecordId, result.recordIds[2]);
    std::vector<OdDbObjectId> chain;
    // The limit of 10 ends the walk if the links form a ring, so a bad chain fails the comparison
    // below and does not hang the test.
    for (OdDbObjectId at = result.firstRecordId; !at.isNull() && chain.size() < 10;) {
      chain.push_back(at);
      at = OdDbVXTableRecordPtr::cast(at.fetchObject(OdDb::kForRead))->nextVXRecordId();
    }
    EXPECT_EQ(chain, (std::vector<OdDbObjectId>{result.recordIds[2], result.recordIds[0], result.recordIds[1]}));
  }
  EXPECT_EQ(codeOf([&] { rebuildVxRecords(nullptr, walk, chainOrder); }), eNoDatabase);
}

// Fonts.

TEST_F(OtherTablesTest, FontTableAddsTheHostsAlternateFont) {
  OdDbFontTablePtr table = OdDbFontTablePtr::cast(resident(kFont));
  table->addAlternateFontRecord();  // the host names none
  // A host without an alternate font must not lead to a record with an empty name.
  EXPECT_EQ(OdDbSymbolTableImpl::getImpl(table)->itemCount(), 0u);
  m_host.setFontAlt(wide("simplex.shx"));
  table->addAlternateFontRecord();
  EXPECT_EQ(itemNames(table), std::vector<std::string>{"simplex.shx"});
  // Opened with the name in capitals, so the lookup has to ignore case here as well.
  OdDbSymbolTableRecordPtr record = table->openRecord(wide("SIMPLEX.SHX"));
  ASSERT_FALSE(record.isNull());
  // The font table accepts records of other classes, so the class of the one it makes for itself
  // is worth checking.
  EXPECT_EQ(record->classDescriptor(), OdDbFontTableRecord::desc());

  // A host that names its alternate font otherwise than by FONTALT is asked the same way.
  struct NamingHost : OdDbHostAppServices {
    OdString fallbackFontName() override { return wide("romans.shx"); }
  };
  OdStaticRxObject<NamingHost> naming;
  m_dbImpl->setHostAppServices(&naming);
  table->addAlternateFontRecord();
  // The other host is local and is destroyed when the test body ends, before TearDown runs, so the
  // fixture's host must be put back first.
  m_dbImpl->setHostAppServices(&m_host);
  EXPECT_EQ(itemNames(table), (std::vector<std::string>{"simplex.shx", "romans.shx"}));
}

TEST_F(OtherTablesTest, FontRecordNamesAreNotCheckedAndSurviveACopy) {
  // A file name that no other record may carry.
  const OdString path = wide("fonts/a<b>.shx");
  // The plain record refuses the same text, which shows that the font record is the exception and
  // that the name really is one the usual check rejects.
  EXPECT_EQ(codeOf([&] { makeRecord(kPlain)->setRecordName(path); }), eInvalidSymbolTableName);
  OdDbFontTableRecordPtr record = OdDbFontTableRecord::newInstance();
  record->setRecordName(path);
  EXPECT_EQ(narrow(record->recordName()), "fonts/a<b>.shx");

  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  filer->setDatabase(m_db);
  record->writeDwgFields(filer);
  filer->rewind();
  OdDbFontTableRecordPtr copy = OdDbFontTableRecord::newInstance();
  // Reading must not bring the name check back in: the copy has to end up with the very same text.
  ASSERT_EQ(copy->readDwgFields(filer), eOk);
  EXPECT_TRUE(filer->atEnd());
  EXPECT_EQ(narrow(copy->recordName()), "fonts/a<b>.shx");
}

// Other classes.

TEST_F(OtherTablesTest, LayerStateManagerKnowsItsDatabase) {
  // Every database makes its own.
  OdDbLayerStateManagerPtr own = OdDbLayerStateManagerPtr::cast(m_dbImpl->m_layerStateManager);
  ASSERT_FALSE(own.isNull());
  // The manager the database already holds must point back to that same database object.
  EXPECT_EQ(own->database(), m_db.heldObject());
  OdDbLayerStateManagerPtr manager = OdDbLayerStateManager::createFor(m_db);
  EXPECT_EQ(manager->database(), m_db.heldObject());
  // The pointer here holds the one reference, so createFor neither leaves an extra one behind nor
  // puts this manager in place of the database's own.
  EXPECT_EQ(manager->referenceCount(), 1);
  OdRxObjectPtr byClass = OdDbLayerStateManager::desc()->createInstance();
  ASSERT_FALSE(OdDbLayerStateManagerPtr::cast(byClass).isNull());
  // Creation through the class has no way to pass a database, so such a manager starts with none.
  EXPECT_EQ(OdDbLayerStateManagerPtr::cast(byClass)->database(), nullptr);
}

}  // namespace database_other_tables_test
