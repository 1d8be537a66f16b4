// The visual styles and default materials that the rendering library gives a drawing, reached
// through the database: made with a new drawing, made again by the dictionary getters with create
// set, and the default materials made again when their cached id is stale. Stand-in hooks record
// what the database asks for.

#include <gtest/gtest.h>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbRenderContentsHooks.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"

namespace database_render_contents_test {

namespace {

// One counter for each hook, raised whenever the database calls it. The dictionary test reaches
// the counters through pointers to members, so one loop can check either of two hooks.
struct Calls {
  int visualStyles = 0;
  int createMaterials = 0;
  int ensureMaterials = 0;
};
// Global because the hooks are lambdas without captures and can only reach objects of static
// storage. SetUp replaces it with zeros, so counts from one test never leak into the next.
Calls g_calls;

// The order is shared: addMaterials pairs each name with the cached id at the same position, and
// the stale material test picks a name by the same index. Reordering one means reordering all
// three.
const OdChar* const kMaterialNames[3] = {OD_T("ByLayer"), OD_T("ByBlock"), OD_T("Global")};

// Opened for write because callers add entries through the result. The open throws instead of
// answering null, so it needs a database whose initial contents have been made.
OdDbDictionaryPtr openNamed(OdDbDatabase* db) {
  return OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite).get());
}

// The entry of the named objects dictionary, made when missing or erased.
OdDbDictionaryPtr rootEntry(OdDbDatabase* db, const OdChar* key) {
  OdDbDictionaryPtr named = openNamed(db);
  OdDbObjectId id = named->entryId(OdString(key));
  // A null id means the key has no entry. An id that is not null is still not enough, since the
  // object behind it may have been erased.
  if (id.isNull() || id.isErasedOrMissing()) {
    OdDbDictionaryPtr made = OdDbDictionary::createObject();
    // Putting under the same key makes the entry answer the new dictionary from then on, which the
    // getter test checks after erasing the old one.
    named->putEntry(OdString(key), made.get());
    return made;
  }
  return OdDbDictionaryPtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite).get());
}

// Fills the material dictionary and the three ids cached in the database together, so that the two
// agree afterwards. With onlyMissing false every material is made anew; with true a live one keeps
// its id.
void addMaterials(OdDbDatabase* db, bool onlyMissing) {
  OdDbDictionaryPtr materials = rootEntry(db, OD_T("ACAD_MATERIAL"));
  OdDbDatabaseImpl* impl = db->impl();
  OdDbObjectId* slots[3] = {&impl->m_byLayerMaterialId, &impl->m_byBlockMaterialId, &impl->m_globalMaterialId};
  for (int i = 0; i < 3; ++i) {
    const OdString name(kMaterialNames[i]);
    OdDbObjectId id = materials->entryId(name);
    // With onlyMissing set and only "Global" erased, rounds 0 and 1 keep the ids they found and
    // round 2 makes a new record. The cached id is written in every round, so a stale one is
    // corrected even when the dictionary entry was fine.
    if (!onlyMissing || id.isNull() || id.isErasedOrMissing()) {
      OdDbXrecordPtr material = OdDbXrecord::createObject();
      id = materials->putEntry(name, material.get());
    }
    *slots[i] = id;
  }
}

// Static storage matters here: the database is handed the address of this table, which has to stay
// valid until SetUp's installation is undone in TearDown.
constexpr OdDbRenderContentsHooks kHooks = {
    .ensureStandardVisualStyles =
        [](OdDbDatabase* db) {
          // Counted before any work, as in the other hooks, so a call that throws further on still
          // shows in the counter.
          ++g_calls.visualStyles;
          OdDbDictionaryPtr styles = rootEntry(db, OD_T("ACAD_VISUALSTYLE"));
          if (styles->entryId(OdString(OD_T("Realistic"))).isNull()) {
            OdDbXrecordPtr style = OdDbXrecord::createObject();
            styles->putEntry(OdString(OD_T("Realistic")), style.get());
          }
        },
    .createDefaultMaterials =
        [](OdDbDatabase* db) {
          ++g_calls.createMaterials;
          addMaterials(db, false);
        },
    .ensureDefaultMaterials =
        [](OdDbDatabase* db) {
          ++g_calls.ensureMaterials;
          addMaterials(db, true);
        },
};

// Erases the object behind the entry and does not take the key out of the dictionary. A failed
// assertion returns from this helper only; the calling test runs on.
void eraseNamedEntry(OdDbDatabase* db, const OdChar* key) {
  const OdDbObjectId id = openNamed(db)->entryId(OdString(key));
  ASSERT_FALSE(id.isNull());
  id.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);
}

}  // namespace

class RenderContentsTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    g_calls = Calls();
    // Installed before any test calls createInitialContents, which is when the database first asks
    // for styles and materials.
    odDbInstallRenderContentsHooks(&kHooks);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
  }
  void TearDown() override {
    // The drawing goes first, while the hooks and the module it was made with are still in place;
    // then the steps of SetUp are undone in reverse.
    m_db = nullptr;
    odDbInstallRenderContentsHooks(nullptr);
    DatabaseModuleFixture::TearDown();
  }
  OdDbDatabasePtr m_db;
};

TEST_F(RenderContentsTest, NewDrawingGetsVisualStylesAndMaterialsOnce) {
  m_db->createInitialContents(0);
  EXPECT_EQ(g_calls.visualStyles, 1);
  EXPECT_EQ(g_calls.createMaterials, 1);
  // A new drawing goes through the hook that creates, not the one that repairs. The ensure hook
  // stays at zero until a cached id turns out stale.
  EXPECT_EQ(g_calls.ensureMaterials, 0);
  EXPECT_FALSE(m_db->idOfVisualStyleDictionary(false).isNull());
  EXPECT_FALSE(m_db->idOfMaterialDictionary(false).isNull());
  // Live cached ids are answered as they are.
  const OdDbObjectId global = m_db->idOfGlobalMaterial();
  EXPECT_FALSE(global.isNull());
  EXPECT_EQ(m_db->idOfGlobalMaterial(), global);
  EXPECT_EQ(g_calls.ensureMaterials, 0);
}

TEST_F(RenderContentsTest, DictionaryGettersMakeTheirDictionaryOnlyWithCreate) {
  m_db->createInitialContents(0);
  struct Case {
    const OdChar* key;
    OdDbObjectId (OdDbDatabase::*getter)(bool);
    int Calls::*counter;
  } cases[] = {
      {OD_T("ACAD_MATERIAL"), &OdDbDatabase::idOfMaterialDictionary, &Calls::createMaterials},
      {OD_T("ACAD_VISUALSTYLE"), &OdDbDatabase::idOfVisualStyleDictionary, &Calls::visualStyles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<const void*>(c.key));
    const OdDbObjectId old = ((*m_db).*c.getter)(false);
    eraseNamedEntry(m_db.get(), c.key);
    // Compared relative to this value because the initial contents have already raised the
    // counter: it is 1 here, and 2 after the getter with create set.
    const int before = g_calls.*c.counter;
    EXPECT_TRUE(((*m_db).*c.getter)(false).isNull()) << "an erased entry is not answered";
    EXPECT_EQ(g_calls.*c.counter, before);
    const OdDbObjectId made = ((*m_db).*c.getter)(true);
    EXPECT_EQ(g_calls.*c.counter, before + 1);
    ASSERT_FALSE(made.isNull());
    // A different id shows that a new dictionary was made and the erased one was not brought back.
    EXPECT_NE(made, old);
    EXPECT_EQ(openNamed(m_db.get())->entryId(OdString(c.key)), made);
    EXPECT_EQ(((*m_db).*c.getter)(true), made) << "a live entry is not made again";
    EXPECT_EQ(g_calls.*c.counter, before + 1);
  }
}

// Each round spoils one cached id and leaves the others live, so the ensure hook must run exactly
// once per round: the counter goes from 0 to 1, 2 and 3.
TEST_F(RenderContentsTest, StaleDefaultMaterialIsMadeAgain) {
  m_db->createInitialContents(0);
  struct Case {
    int index;
    OdDbObjectId (OdDbDatabase::*getter)();
  } cases[] = {{0, &OdDbDatabase::idOfByLayerMaterial},
               {1, &OdDbDatabase::idOfByBlockMaterial},
               {2, &OdDbDatabase::idOfGlobalMaterial}};
  for (const Case& c : cases) {
    const OdDbObjectId old = ((*m_db).*c.getter)();
    ASSERT_FALSE(old.isNull());
    // Erasing leaves the cached id in the database as it was, not null but pointing at an erased
    // object. That is the stale state the getter has to notice.
    old.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);
    const int before = g_calls.ensureMaterials;
    const OdDbObjectId again = ((*m_db).*c.getter)();
    EXPECT_EQ(g_calls.ensureMaterials, before + 1);
    ASSERT_FALSE(again.isNull());
    EXPECT_NE(again, old);
    OdDbDictionaryPtr materials =
        OdDbDictionaryPtr::cast(m_db->idOfMaterialDictionary(false).fetchObjectOrThrow(OdDb::kForRead).get());
    // The getter answers from the cached id, so this checks that the dictionary entry was renewed
    // along with it.
    EXPECT_EQ(materials->entryId(OdString(kMaterialNames[c.index])), again);
  }
}

// Without hooks even a getter with create set answers null and no entry is left behind, so callers
// must be ready for null ids.
TEST_F(RenderContentsTest, WithoutTheRenderingLibraryNothingIsMade) {
  odDbInstallRenderContentsHooks(nullptr);
  m_db->createInitialContents(1);
  EXPECT_TRUE(m_db->idOfMaterialDictionary(true).isNull());
  EXPECT_TRUE(m_db->idOfVisualStyleDictionary(true).isNull());
  EXPECT_TRUE(m_db->idOfByLayerMaterial().isNull());
  EXPECT_TRUE(openNamed(m_db.get())->entryId(OdString(OD_T("ACAD_MATERIAL"))).isNull());
  // An empty database has no named objects dictionary to make them in: its open fails.
  odDbInstallRenderContentsHooks(&kHooks);
  OdDbDatabasePtr empty = dbtest::newDatabase();
  EXPECT_THROW(empty->idOfGlobalMaterial(), OdError);
  // The hook counts before it does anything, so zero here means that the error came up before the
  // hook was reached.
  EXPECT_EQ(g_calls.ensureMaterials, 0);
}

}  // namespace database_render_contents_test
