// The built-in class table, the DWG class map and the registration of the database classes.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ClassGlueFixture.h"
#include "database/object/OdDbClassTable.h"
#include "database/object/OdDbPlaceHolder.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"

namespace database_class_registration_test {

using namespace glue_test;

namespace {

struct TableRow {
  int type;
  std::u16string_view name;
  std::u16string_view dxfName;
  std::u16string_view parent;
  int drawingVersion;
  int maintenanceVersion;
  OdUInt32 proxyFlags;
  OdUInt32 customFlags;
};

const std::vector<TableRow>& tableRows() {
  static const std::vector<TableRow> rows = {
#define GLUE_TEST_ROW(TYPE, CLASS, NAME, DXF, PARENT, DV, MV, PF, CF) \
  {TYPE, OD_T(NAME), OD_T(DXF), OD_T(PARENT), DV, MV, PF, CF},
      ODDB_BUILTIN_CLASSES(GLUE_TEST_ROW)
#undef GLUE_TEST_ROW
  };
  return rows;
}

const TableRow* rowNamed(std::u16string_view name) {
  for (const TableRow& row : tableRows())
    if (row.name == name) return &row;
  return nullptr;
}

using dbtest::narrow;
std::string narrow(std::u16string_view s) { return glue_test::narrow(OdString(s.data(), static_cast<int>(s.size()))); }

OdResult codeOf(void (*action)()) {
  try {
    action();
  } catch (const OdError& e) {
    return e.code();
  }
  return eOk;
}

}  // namespace

// ---- the table as data

TEST(BuiltinClassTableTest, TypesAscendWithTheFiveGapsAndNamesAreUnique) {
  const auto& rows = tableRows();
  ASSERT_EQ(rows.size(), 78u);
  std::set<int> types;
  std::set<std::u16string_view> names;
  int previous = -1;
  for (const TableRow& row : rows) {
    EXPECT_GT(row.type, previous) << narrow(row.name);
    EXPECT_LT(row.type, OdDbDwgClassMap::kEntryCount);
    previous = row.type;
    types.insert(row.type);
    EXPECT_TRUE(names.insert(row.name).second) << "twice: " << narrow(row.name);
  }
  for (int gap : {0, 9, 58, 59, 75}) {
    EXPECT_EQ(types.count(gap), 0u) << gap;
  }
}

// Registration reads each parent's descriptor when it reaches the child, so a parent row must
// come first.
TEST(BuiltinClassTableTest, ParentsInTheTablePrecedeTheirChildren) {
  for (const TableRow& row : tableRows()) {
    if (const TableRow* parent = rowNamed(row.parent)) {
      EXPECT_LT(parent->type, row.type) << narrow(row.name);
    }
  }
  const std::set<std::u16string_view> outsideParents = {u"AcDbObject",
                                                        u"AcDbEntity",
                                                        u"AcDbCurve",
                                                        u"AcDbSymbolTable",
                                                        u"AcDbSymbolTableRecord",
                                                        u"AcDbAbstractViewTableRecord",
                                                        u"AcDbVertex",
                                                        u"AcDbDimension",
                                                        u"AcDbFrame",
                                                        u"AcDbPlotSettings"};
  for (const TableRow& row : tableRows()) {
    if (!rowNamed(row.parent)) {
      EXPECT_EQ(outsideParents.count(row.parent), 1u) << narrow(row.name) << " <- " << narrow(row.parent);
    }
  }
}

TEST(BuiltinClassTableTest, FixedNumbersOfSelectedRows) {
  const TableRow expected[] = {
      {1, u"AcDbText", u"TEXT", u"AcDbEntity", 19, 0, 0, 131},
      {8, u"AcDbMInsertBlock", u"INSERT", u"AcDbBlockReference", 19, 0, 0, 131},
      {19, u"AcDbLine", u"LINE", u"AcDbCurve", 19, 0, 0, 131},
      {42, u"AcDbDictionary", u"DICTIONARY", u"AcDbObject", 19, 0, 0, 131},
      {54, u"AcDbFontTable", u"FONT", u"AcDbSymbolTable", 19, 0, 0, 131},
      {60, u"AcDbViewTable", u"TABLE", u"AcDbSymbolTable", 19, 0, 0, 131},
      {61, u"AcDbViewTableRecord", u"VIEW", u"AcDbAbstractViewTableRecord", 19, 0, 0, 131},
      {65, u"AcDbViewportTableRecord", u"VPORT", u"AcDbAbstractViewTableRecord", 19, 0, 0, 131},
      {73, u"AcDbMlineStyle", u"MLINESTYLE", u"AcDbObject", 19, 0, 0, 3},
      {74, u"AcDbOle2Frame", u"OLE2FRAME", u"AcDbOleFrame", 21, 0, 0x8000, 3},
      {76, u"AcDbLongTransaction", u"LONG_TRANSACTION", u"AcDbObject", 22, 42, 0, 131},
      {77, u"AcDbPolyline", u"LWPOLYLINE", u"AcDbCurve", 20, 0, 0x8000, 131},
      {78, u"AcDbHatch", u"HATCH", u"AcDbEntity", 20, 0, 0x8000, 131},
      {79, u"AcDbXrecord", u"XRECORD", u"AcDbObject", 21, 0, 0x8000, 131},
      {80, u"AcDbPlaceHolder", u"ACDBPLACEHOLDER", u"AcDbObject", 22, 42, 0, 131},
      {81, u"AcDbVbaProject", u"VBA_PROJECT", u"AcDbObject", 19, 0, 0, 3},
      {82, u"AcDbLayout", u"LAYOUT", u"AcDbPlotSettings", 22, 42, 0, 3},
  };
  for (const TableRow& want : expected) {
    SCOPED_TRACE(narrow(want.name));
    const TableRow* row = rowNamed(want.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->type, want.type);
    EXPECT_EQ(narrow(row->dxfName), narrow(want.dxfName));
    EXPECT_EQ(narrow(row->parent), narrow(want.parent));
    EXPECT_EQ(row->drawingVersion, want.drawingVersion);
    EXPECT_EQ(row->maintenanceVersion, want.maintenanceVersion);
    EXPECT_EQ(row->proxyFlags, want.proxyFlags);
    EXPECT_EQ(row->customFlags, want.customFlags);
  }
  // Exactly nine rows leave the defaults 19, 0, 0, 131.
  int departures = 0;
  for (const TableRow& row : tableRows())
    if (row.drawingVersion != 19 || row.maintenanceVersion != 0 || row.proxyFlags != 0 || row.customFlags != 131)
      ++departures;
  EXPECT_EQ(departures, 9);
}

TEST(BuiltinClassTableTest, SharedDxfNamesNameTheseTypes) {
  const struct {
    std::u16string_view dxfName;
    std::vector<int> types;
  } cases[] = {
      {u"INSERT", {7, 8}},
      {u"VERTEX", {10, 11, 12, 13, 14}},
      {u"POLYLINE", {15, 16, 29, 30}},
      {u"DIMENSION", {20, 21, 22, 23, 24, 25, 26}},
      {u"FONT", {54, 55}},
      {u"TABLE", {48, 50, 52, 56, 60, 62, 64, 66, 68, 70}},
  };
  for (const auto& c : cases) {
    std::vector<int> found;
    for (const TableRow& row : tableRows())
      if (row.dxfName == c.dxfName) found.push_back(row.type);
    EXPECT_EQ(found, c.types) << narrow(c.dxfName);
  }
}

// ---- the class map on its own

TEST(DwgClassMapTest, FreshEntriesAreEmptyAndCreateNothing) {
  OdStaticRxObject<StandInModule> module;
  OdDbDwgClassMap map(&module);
  for (OdUInt16 type = 0; type < OdDbDwgClassMap::kEntryCount; ++type) {
    const OdDbDwgClassMap::Entry& entry = map.entryForType(type);
    EXPECT_TRUE(entry.className().isEmpty());
    EXPECT_TRUE(entry.dxfName().isEmpty());
    EXPECT_TRUE(entry.applicationName().isEmpty());
    EXPECT_EQ(entry.parentClass(), nullptr);
    int maintenance = -1;
    EXPECT_EQ(entry.classVersion(&maintenance), 0);
    EXPECT_EQ(maintenance, 0);
    EXPECT_EQ(entry.proxyFlags(), 0u);
    EXPECT_EQ(entry.customFlags(), 0u);
    EXPECT_TRUE(entry.createInstance().isNull());
    EXPECT_EQ(entry.owningModule(), &module);
    EXPECT_TRUE(map.holdsEntry(&entry));
    EXPECT_EQ(map.typeOfEntry(&entry), type);
  }
}

TEST(DwgClassMapTest, TypesOutsideTheMapAreRefused) {
  OdStaticRxObject<StandInModule> module;
  OdDbDwgClassMap map(&module);
  for (OdUInt16 type : {OdUInt16{83}, OdUInt16{499}, OdUInt16{0xFFFF}}) {
    try {
      map.entryForType(type);
      ADD_FAILURE() << type;
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
  }
}

TEST(DwgClassMapTest, EntriesIgnoreReferenceCounting) {
  OdStaticRxObject<StandInModule> module;
  OdDbDwgClassMap map(&module);
  OdDbDwgClassMap::Entry& entry = map.entryForType(19);
  for (int i = 0; i < 5; ++i) entry.releaseReference();
  for (int i = 0; i < 3; ++i) entry.addReference();
  EXPECT_EQ(entry.referenceCount(), 1);
  { OdRxClassPtr held(&entry); }  // a pointer's release leaves the entry in place
  EXPECT_EQ(entry.referenceCount(), 1);
  EXPECT_TRUE(map.holdsEntry(&entry));
}

TEST(DwgClassMapTest, TypesOfOtherDescriptors) {
  OdStaticRxObject<StandInModule> module;
  OdDbDwgClassMap map(&module);
  OdDbDwgClassMap otherMap(&module);
  struct Case {
    const OdChar* name;
    OdUInt16 type;
  };
  for (const Case& c :
       {Case{OD_T("AcDbProxyObject"), 499}, Case{OD_T("AcDbProxyEntity"), 498}, Case{OD_T("GlueSomeClass"), 0}}) {
    OdRxClass* made = createClassDescriptor(c.name, nullptr, nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0);
    EXPECT_EQ(map.typeOfEntry(made), c.type) << narrow(OdString(c.name));
    EXPECT_FALSE(map.holdsEntry(made));
    retireClassDescriptor(made);
  }
  EXPECT_EQ(map.typeOfEntry(nullptr), 0);
  // Another map's entries are not this map's.
  EXPECT_FALSE(map.holdsEntry(&otherMap.entryForType(19)));
  EXPECT_EQ(map.typeOfEntry(&otherMap.entryForType(19)), 0);
}

TEST(DwgClassMapTest, TheNewestLiveMapIsCurrent) {
  EXPECT_EQ(OdDbDwgClassMap::current(), nullptr);
  OdStaticRxObject<StandInModule> module;
  {
    OdDbDwgClassMap outer(&module);
    EXPECT_EQ(OdDbDwgClassMap::current(), &outer);
    {
      OdDbDwgClassMap inner(&module);
      EXPECT_EQ(OdDbDwgClassMap::current(), &inner);
    }
    EXPECT_EQ(OdDbDwgClassMap::current(), &outer);
  }
  EXPECT_EQ(OdDbDwgClassMap::current(), nullptr);
}

// ---- registration

using ClassRegistrationTest = RegisteredClassesFixture;

// Every class of the table that is registered: by name, by DXF name and by type number.
TEST_F(ClassRegistrationTest, RegisteredClassesAreFoundEveryWay) {
  OdRxDictionaryPtr classes = classDictionary();
  int registered = 0;
  for (const TableRow& row : tableRows()) {
    const OdDbDwgClassMap::Entry& entry = map->entryForType(static_cast<OdUInt16>(row.type));
    if (entry.className().isEmpty()) continue;  // not built yet
    ++registered;
    SCOPED_TRACE(narrow(row.name));
    EXPECT_EQ(narrow(entry.className()), narrow(row.name));

    // By name: the dictionary holds the entry itself, and creating gives one reference.
    OdRxClassPtr byName = OdRxClassPtr::cast(classes->itemByKey(entry.className()));
    ASSERT_EQ(byName.heldObject(), static_cast<const OdRxClass*>(&entry));
    OdRxObjectPtr made = byName->createInstance();
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made->referenceCount(), 1);
    EXPECT_EQ(made->classDescriptor(), &entry);

    // By DXF name: among all registered classes, this one carries it.
    bool foundByDxf = false;
    for (OdRxDictionaryIteratorPtr it = classes->createIterator(kRxIterByIndex); !it->isDone(); it->advance()) {
      OdRxClassPtr c = OdRxClassPtr::cast(it->currentObject());
      if (c && c->dxfName() == OdString(row.dxfName.data(), static_cast<int>(row.dxfName.size())) &&
          c.heldObject() == &entry)
        foundByDxf = true;
    }
    EXPECT_TRUE(foundByDxf);

    // By type number.
    EXPECT_EQ(map->typeOfEntry(&entry), row.type);
    OdRxObjectPtr byType = map->entryForType(static_cast<OdUInt16>(row.type)).createInstance();
    ASSERT_FALSE(byType.isNull());
    EXPECT_EQ(byType->classDescriptor(), &entry);
  }
  EXPECT_GE(registered, 1);
}

TEST_F(ClassRegistrationTest, PlaceHolderEntryCarriesItsRow) {
  const OdDbDwgClassMap::Entry& entry = map->entryForType(80);
  ASSERT_EQ(OdDbPlaceHolder::desc(), &entry);
  EXPECT_EQ(narrow(entry.className()), "AcDbPlaceHolder");
  EXPECT_EQ(narrow(entry.dxfName()), "ACDBPLACEHOLDER");
  EXPECT_EQ(narrow(entry.applicationName()), "ObjectDBX Classes");
  int maintenance = -1;
  EXPECT_EQ(entry.classVersion(&maintenance), 22);
  EXPECT_EQ(maintenance, 42);
  EXPECT_EQ(entry.proxyFlags(), 0u);
  EXPECT_EQ(entry.customFlags(), 131u);
  EXPECT_EQ(entry.parentClass(), OdDbObject::desc());
  EXPECT_TRUE(entry.isDerivedFromClass(OdDbObject::desc()));
  EXPECT_FALSE(entry.isDerivedFromClass(OdDbEntity::desc()));
  EXPECT_EQ(entry.owningModule(), &module);
}

TEST_F(ClassRegistrationTest, AbstractRootsAndBases) {
  struct Case {
    OdRxClass* descriptor;
    const char* name;
    OdRxClass* parent;
    bool creates;
  };
  const Case cases[] = {{OdDbEntity::desc(), "AcDbEntity", OdDbObject::desc(), false},
                        {OdDbCurve::desc(), "AcDbCurve", OdDbEntity::desc(), false},
                        {OdDbPlotSettings::desc(), "AcDbPlotSettings", OdDbObject::desc(), true}};
  OdRxDictionaryPtr classes = classDictionary();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.descriptor, nullptr);
    EXPECT_EQ(narrow(c.descriptor->className()), c.name);
    EXPECT_EQ(c.descriptor->parentClass(), c.parent);
    EXPECT_EQ(classes->itemByKey(c.descriptor->className()).heldObject(), c.descriptor);
    // The abstract roots create nothing rather than raise; plot settings are a real object.
    EXPECT_EQ(c.descriptor->createInstance().isNull(), !c.creates);
    EXPECT_FALSE(map->holdsEntry(c.descriptor));
    EXPECT_EQ(map->typeOfEntry(c.descriptor), 0);
  }
  int maintenance = -1;
  EXPECT_EQ(OdDbEntity::desc()->classVersion(&maintenance), 19);
  EXPECT_EQ(maintenance, 0);
  EXPECT_EQ(OdDbEntity::desc()->customFlags(), 0u);
  EXPECT_TRUE(OdDbEntity::desc()->dxfName().isEmpty());
}

TEST_F(ClassRegistrationTest, RootRegistrationErrors) {
  // Already registered: 312, and the descriptor stays.
  OdRxClass* entity = OdDbEntity::desc();
  EXPECT_EQ(codeOf(OdDbEntity::rxInit), eExtendedError);
  EXPECT_EQ(codeOf(OdDbCurve::rxInit), eExtendedError);
  EXPECT_EQ(OdDbEntity::desc(), entity);
  // Not registered: 254.
  OdDbCurve::rxUninit();
  EXPECT_EQ(OdDbCurve::desc(), nullptr);
  EXPECT_EQ(codeOf(OdDbCurve::rxUninit), eNotInitializedYet);
  OdDbCurve::rxInit();  // the fixture retires it again
}

TEST_F(ClassRegistrationTest, UnregistrationClearsPointersAndKeepsEntries) {
  unregisterDatabaseClasses();
  EXPECT_EQ(OdDbPlaceHolder::desc(), nullptr);
  EXPECT_FALSE(classDictionary()->hasKey(OdString(OD_T("AcDbPlaceHolder"))));
  EXPECT_EQ(narrow(map->entryForType(80).className()), "AcDbPlaceHolder");
  // Unregistering again finds nothing to do.
  unregisterDatabaseClasses();
  // Registering again is not refused, and twice in a row neither.
  registerDatabaseClasses();
  registerDatabaseClasses();
  EXPECT_EQ(OdDbPlaceHolder::desc(), &map->entryForType(80));
  EXPECT_EQ(classDictionary()->itemByKey(OdString(OD_T("AcDbPlaceHolder"))).heldObject(), &map->entryForType(80));
}

// A class registered later under a built-in name is not taken out by the table's removal.
TEST_F(ClassRegistrationTest, UnregistrationLeavesAForeignClassOfTheSameName) {
  OdRxClass* foreign = createClassDescriptor(OD_T("AcDbPlaceHolder"), nullptr, nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0);
  OdRxDictionaryPtr classes = classDictionary();
  ASSERT_EQ(classes->itemByKey(OdString(OD_T("AcDbPlaceHolder"))).heldObject(), foreign);
  unregisterDatabaseClasses();
  EXPECT_EQ(OdDbPlaceHolder::desc(), nullptr);
  EXPECT_EQ(classes->itemByKey(OdString(OD_T("AcDbPlaceHolder"))).heldObject(), foreign);
  retireClassDescriptor(foreign);
}

using ClassRegistrationNoMapTest = RuntimeFixture;

TEST_F(ClassRegistrationNoMapTest, NeedsTheModuleMap) {
  ASSERT_EQ(OdDbDwgClassMap::current(), nullptr);
  EXPECT_EQ(codeOf(registerDatabaseClasses), eNotInitializedYet);
  EXPECT_EQ(OdDbPlaceHolder::desc(), nullptr);
}

// Without a class dictionary the first built class is filled and pointed to but not stored.
TEST(ClassRegistrationWithoutRuntimeTest, StopsAtTheFirstClass) {
  OdStaticRxObject<StandInModule> module;
  OdDbDwgClassMap map(&module);
  EXPECT_EQ(codeOf(registerDatabaseClasses), eNotInitializedYet);
  int filled = 0;
  for (OdUInt16 type = 0; type < OdDbDwgClassMap::kEntryCount; ++type)
    if (!map.entryForType(type).className().isEmpty()) ++filled;
  EXPECT_EQ(filled, 1);
  unregisterDatabaseClasses();
  EXPECT_EQ(OdDbPlaceHolder::desc(), nullptr);
}

}  // namespace database_class_registration_test
