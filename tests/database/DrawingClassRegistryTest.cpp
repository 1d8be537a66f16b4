// The drawing's class registry: entry i stands for file class number 500 + i, by number (a DWG
// class section, which may skip or repeat numbers) and by entry (everything else).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/proxies/OdDbProxyObject.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxClassesDictionaryImpl.h"

namespace database_drawing_class_registry_test {

using dbtest::narrow;

class DrawingClassRegistryTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // A fatal failure inside the base SetUp returns from that function alone, so it has to be
    // asked for here before a database is built on an environment that did not come up.
    if (HasFatalFailure()) return;
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    // The tests count from an empty registry: with nothing in it, the first class gets index 0 and
    // so number 500.
    ASSERT_EQ(registry()->entryCount(), 0u);
  }
  void TearDown() override {
    // The class references and the database are let go while the environment of the base fixture
    // still stands.
    m_classes.clear();
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdRxClassesDictionaryImpl* registry() {
    return static_cast<OdRxClassesDictionaryImpl*>(m_db->impl()->classDictionary());
  }
  // Returns a plain pointer whose reference is kept in m_classes until TearDown. Two calls with
  // one name give two class objects, so a class met again is recognised by its name and not by its
  // address.
  OdRxClass* stored(const char* name) {
    const OdString wide(name);
    m_classes.push_back(odDbNewStoredClass(wide, wide, OdString(OD_T("Test")), 0, false));
    return m_classes.back().get();
  }
  // The class name of every entry, in index order.
  std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (OdUInt32 i = 0; i < registry()->entryCount(); ++i) {
      OdRxClassPtr cls = OdRxClassPtr::cast(registry()->itemAtIndex(i));
      // An entry that is no class still yields a place holder, which keeps positions in the list
      // equal to registry indexes.
      names.push_back(cls.isNull() ? std::string("-") : narrow(cls->className()));
    }
    return names;
  }
  OdInt32 numberOf(const char* name) { return registry()->dwgClassNumber(OdString(name)); }

  OdDbDatabasePtr m_db;
  std::vector<OdRxClassPtr> m_classes;
};

// In the gap case 505 means index 5 while two entries exist, so indexes 2 to 4 are filled with the
// first class, A, and C lands at 5. A number below the end does not overwrite: C asked for 500 is
// appended at index 2 and becomes 502.
TEST_F(DrawingClassRegistryTest, NumbersPadWithFillersAndRepeatsMoveToTheEnd) {
  struct Step {
    OdUInt32 number;
    const char* name;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> entries;
    std::vector<std::pair<const char*, OdInt32>> numbers;  // what each name finds
  };
  const std::vector<Case> cases = {
      {"first number 500", {{500, "A"}}, {"A"}, {{"A", 500}}},
      {"gap of three",
       {{500, "A"}, {501, "B"}, {505, "C"}},
       {"A", "B", "A", "A", "A", "C"},
       {{"A", 500}, {"B", 501}, {"C", 505}}},
      {"number below the end",
       {{500, "A"}, {501, "B"}, {500, "C"}},
       {"A", "B", "C"},
       {{"A", 500}, {"B", 501}, {"C", 502}}},
      {"a class met again",
       {{500, "A"}, {501, "B"}, {502, "C"}, {503, "D"}, {504, "B"}},
       {"A", "B", "C", "D", "B"},
       {{"B", 504}, {"D", 503}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own empty registry; registry() asks m_db on every call and so follows
    // the change.
    m_db = dbtest::newDatabase();
    for (const Step& step : c.steps)
      OdDbDatabaseImpl::registerClassAtNumber(m_db.get(), step.number, stored(step.name));
    EXPECT_EQ(entries(), c.entries);
    for (const auto& [name, number] : c.numbers) EXPECT_EQ(numberOf(name), number) << name;
    // Only the entry a name finds is the class of its number.
    for (OdUInt32 i = 0; i < registry()->entryCount(); ++i) {
      const OdString key = registry()->keyAtIndex(i);
      // When B is met again it finds index 4, number 504, so the older B at index 1 must report
      // that it is not listed.
      EXPECT_EQ(registry()->isListedEntry(i), registry()->indexOfKey(key) == OdInt32(i)) << i;
    }
  }
}

TEST_F(DrawingClassRegistryTest, FillersOnAnEmptyRegistryAreRefused) {
  // Number 502 means index 2, which needs two fillers, and an empty registry has no first class to
  // fill with. The refusal must come before anything is added.
  EXPECT_THROW(OdDbDatabaseImpl::registerClassAtNumber(m_db.get(), 502, stored("A")), OdError_InvalidIndex);
  EXPECT_EQ(registry()->entryCount(), 0u);
}

// The flag decides what happens to a name already present: false leaves the entry where it is,
// true appends a new one. For a new name both values append.
TEST_F(DrawingClassRegistryTest, EntriesMoveOnlyWhenAsked) {
  OdDbDatabaseImpl::registerClassEntry(m_db.get(), stored("A"), false);
  OdDbDatabaseImpl::registerClassEntry(m_db.get(), stored("B"), true);
  OdDbDatabaseImpl::registerClassEntry(m_db.get(), stored("A"), false);
  EXPECT_EQ(entries(), (std::vector<std::string>{"A", "B"}));
  OdDbDatabaseImpl::registerClassEntry(m_db.get(), stored("A"), true);
  EXPECT_EQ(entries(), (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_EQ(numberOf("A"), 502);
  // The old entry stays in its slot, so B keeps index 1 and number 501.
  EXPECT_FALSE(registry()->isListedEntry(0));
  // A null class changes nothing.
  OdDbDatabaseImpl::registerClassEntry(m_db.get(), nullptr, true);
  // The null is noticed before any padding: number 510 would otherwise add fillers at indexes 3 to
  // 9.
  OdDbDatabaseImpl::registerClassAtNumber(m_db.get(), 510, nullptr);
  EXPECT_EQ(registry()->entryCount(), 3u);
}

// A loaded object's class is noted unless built in; a proxy notes the class it stands for.
TEST_F(DrawingClassRegistryTest, LoadedObjectsNoteTheirClass) {
  OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
  m_db->noteObjectClass(xrecord.get());
  EXPECT_EQ(registry()->entryCount(), 0u);
  OdRxClass* foreign = stored("AcDbForeignThing");
  OdDbProxyObjectPtr proxy = OdDbProxyObject::createFor(foreign);
  m_db->noteObjectClass(proxy.get());
  m_db->noteObjectClass(proxy.get());
  EXPECT_EQ(entries(), (std::vector<std::string>{"AcDbForeignThing"}));
  OdDbProxyObjectPtr unnamed = OdDbProxyObject::createFor(nullptr);
  // Caught by hand because the error code is checked as well as the type.
  try {
    m_db->noteObjectClass(unnamed.get());
    ADD_FAILURE() << "a proxy without a class was noted";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNoClassId);
  }
  // The count of 1 afterwards also shows that the refused proxy left no entry behind.
  m_db->noteObjectClass(nullptr);
  EXPECT_EQ(registry()->entryCount(), 1u);
}

}  // namespace database_drawing_class_registry_test
