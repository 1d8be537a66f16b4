// Proxies in a drawing's class list: a proxy added to a drawing, or copied within it or into
// another, is listed by the class it stands for, so that a save writes it with that class.

#include <gtest/gtest.h>

#include <string>

#include "copying/OdDbObjectCopying.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbZombie.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/proxies/OdProxyStuff.h"
#include "runtime/rx/OdRxDictionary.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace copying_proxy_copy_test {

namespace {

constexpr OdUInt32 kCloningAllowed = 0x80;

class ProxyCopyTest : public DatabaseModuleFixture {
 protected:
  void TearDown() override {
    m_source = nullptr;
    m_target = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  static OdDbDatabasePtr newDrawing() {
    OdDbDatabasePtr db = dbtest::newDatabase();
    db->createInitialContents(0);
    return db;
  }
  static OdRxClassPtr appClass(const char* name, bool entity) {
    const OdString text(name);
    return odDbNewStoredClass(text, text, OdString("MyApp"), kCloningAllowed, entity, OdDb::kDwgVersionR2000, 0);
  }
  static OdRxDictionary* classesOf(OdDbDatabase* db) { return OdDbDatabaseFiling::of(db)->classDictionary(); }
  static OdRxClass* realClassOf(const OdDbObjectId& id) {
    OdDbObjectPtr object = id.fetchObject();
    const OdProxyStuff* block = odDbProxyStuffOf(object.get());
    return block ? block->m_realClass.get() : nullptr;
  }
  static OdDbObjectId addEntityProxy(OdDbDatabase* db, OdRxClass* cls) {
    OdDbProxyEntityPtr entity = OdDbProxyEntity::createFor(cls, OdDb::kDwgVersionR2000);
    const OdDbObjectId id =
        OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject(OdDb::kForWrite))->addEntity(entity.get());
    odDbProxyStuffOf(id.fetchObject().get())->m_dataIsDxf = 0;
    return id;
  }
  static OdDbObjectId addObjectProxy(OdDbDatabase* db, OdRxClass* cls, const char* entry) {
    OdDbProxyObjectPtr object = OdDbProxyObject::createFor(cls, OdDb::kDwgVersionR2000);
    const OdDbObjectId id = OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite))
                                ->putEntry(OdString(entry), object.get());
    odDbProxyStuffOf(id.fetchObject().get())->m_dataIsDxf = 0;
    return id;
  }
  // The class names of the proxies a DWG and a DXF of the drawing read back with.
  static void expectSavedWithTheirClasses(OdDbDatabase* db, const std::vector<OdDbObjectId>& ids,
                                          const std::vector<std::string>& names) {
    const struct {
      int kind;  // 0 DWG, 1 DXF
      OdInt32 version;
    } saves[] = {{0, OdDb::kDwgVersionR2000}, {0, OdDb::kDwgVersionR2013}, {1, OdDb::kDwgVersionR2000}};
    for (const auto& save : saves) {
      SCOPED_TRACE(testing::Message() << "kind " << save.kind << " version " << save.version);
      std::string bytes = dbtest::writeDrawingBytes(db, save.kind, save.version);
      OdDbDatabasePtr read = dbtest::loadDrawingBytes(bytes);
      for (std::size_t i = 0; i < ids.size(); ++i) {
        OdRxClass* cls = realClassOf(read->idFromHandle(ids[i].handleValue()));
        ASSERT_NE(cls, nullptr) << names[i];
        EXPECT_EQ(dbtest::narrow(cls->className()), names[i]);
      }
    }
  }

  OdDbDatabasePtr m_source;
  OdDbDatabasePtr m_target;
};

TEST_F(ProxyCopyTest, AProxyAddedToADrawingIsListedByTheClassItStandsFor) {
  m_source = newDrawing();
  OdRxClassPtr entityClass = appClass("MyAppEntity", true);
  OdRxClassPtr objectClass = appClass("MyAppObject", false);
  const OdDbObjectId entity = addEntityProxy(m_source.get(), entityClass.get());
  const OdDbObjectId object = addObjectProxy(m_source.get(), objectClass.get(), "MYAPP");
  OdRxDictionary* classes = classesOf(m_source.get());
  EXPECT_EQ(classes->itemByKey(OdString("MyAppEntity")).get(), entityClass.get());
  EXPECT_EQ(classes->itemByKey(OdString("MyAppObject")).get(), objectClass.get());
  EXPECT_TRUE(classes->itemByKey(OdString("AcDbProxyEntity")).isNull());
  EXPECT_TRUE(classes->itemByKey(OdString("AcDbProxyObject")).isNull());
  EXPECT_GE(OdProxyStuff::classNumberOf(m_source.get(), entityClass.get()), OdProxyStuff::kFirstClassNumber);
  expectSavedWithTheirClasses(m_source.get(), {entity, object}, {"MyAppEntity", "MyAppObject"});

  // A proxy that stands for no class is refused before anything changes.
  const OdUInt32 listed = classes->entryCount();
  OdDbProxyObjectPtr classless = OdDbProxyObject::createFor(nullptr);
  const OdUInt64 next = m_source->handseedRange();
  EXPECT_EQ(dbtest::codeOf([&] { m_source->addObjectToDatabase(classless.get()); }), eNoClassId);
  EXPECT_TRUE(classless->ownId().isNull());
  EXPECT_EQ(classless->residentDatabase(), nullptr);
  EXPECT_EQ(m_source->handseedRange(), next);
  EXPECT_EQ(classes->entryCount(), listed);
}

TEST_F(ProxyCopyTest, CopiesOfAProxyStandForItsClassInTheirOwnDrawing) {
  m_source = newDrawing();
  m_target = newDrawing();
  OdRxClassPtr cls = appClass("MyAppEntity", true);
  const OdDbObjectId entity = addEntityProxy(m_source.get(), cls.get());
  OdArray<OdDbObjectId> ids;
  ids.push_back(entity);

  // Within the drawing the copy shares the source's class.
  {
    OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
    duplicateObjects(m_source.get(), ids, m_source->idOfModelSpace(), *map);
    OdDbIdMapPair pair(entity);
    ASSERT_TRUE(map->lookUpPair(pair));
    ASSERT_FALSE(pair.value.isNull());
    EXPECT_EQ(realClassOf(pair.value), cls.get());
  }

  // Into another drawing: a class of its own of that name, listed there and shared by later copies.
  OdRxClass* own = nullptr;
  std::vector<OdDbObjectId> copies;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
    duplicateObjectsInto(m_source.get(), ids, m_target->idOfModelSpace(), *map, 1);
    OdDbIdMapPair pair(entity);
    ASSERT_TRUE(map->lookUpPair(pair));
    ASSERT_FALSE(pair.value.isNull());
    OdRxClass* copied = realClassOf(pair.value);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, cls.get());
    EXPECT_EQ(dbtest::narrow(copied->className()), "MyAppEntity");
    EXPECT_EQ(dbtest::narrow(copied->applicationName()), "MyApp");
    EXPECT_EQ(copied->proxyFlags(), kCloningAllowed);
    EXPECT_TRUE(copied->isDerivedFromClass(OdDbEntity::desc()));
    EXPECT_EQ(classesOf(m_target.get())->itemByKey(OdString("MyAppEntity")).get(), copied);
    if (round == 1) {
      EXPECT_EQ(copied, own);
    }
    own = copied;
    copies.push_back(pair.value);
  }
  EXPECT_TRUE(classesOf(m_target.get())->itemByKey(OdString("AcDbProxyEntity")).isNull());
  expectSavedWithTheirClasses(m_target.get(), copies, {"MyAppEntity", "MyAppEntity"});
}

}  // namespace

}  // namespace copying_proxy_copy_test
