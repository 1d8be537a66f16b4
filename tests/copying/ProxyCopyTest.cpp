// Proxies in a drawing's class list: a proxy added to a drawing, or copied within it or into
// another, is listed by the class it stands for, so that a save writes it with that class.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "copying/OdDbObjectCopying.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/color/OdDbColor.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbZombie.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/proxies/OdProxyStuff.h"
#include "entities/curves/OdDbLine.h"
#include "runtime/rx/OdRxDictionary.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace copying_proxy_copy_test {

namespace {

// Builds drawings that hold proxies, copies or saves them, and follows the real class that a
// proxy's block points to. The helpers add proxies to model space or to the named objects
// dictionary and read that class back; the drawing's class list is inspected beside it. Saved
// drawings go to bytes and are loaded again, and the proxies are found there by handle, since
// object ids belong to the database in memory. The constant is the flag word given to the
// application classes, and a class copied into another drawing must carry the same value.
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
  // The same text fills both name arguments. The entity flag has to agree with how the proxy is
  // added later: true for model space, false for the dictionary.
  static OdRxClassPtr appClass(const char* name, bool entity) {
    const OdString text(name);
    return odDbNewStoredClass(text, text, OdString("MyApp"), kCloningAllowed, entity, OdDb::kDwgVersionR2000, 0);
  }
  static OdRxDictionary* classesOf(OdDbDatabase* db) { return OdDbDatabaseFiling::of(db)->classDictionary(); }
  // Gives null when the object has no proxy block. The pointer is raw and the object is let go on
  // return, so the class has to be held elsewhere, by the test or by a drawing's class list, while
  // the result is used.
  static OdRxClass* realClassOf(const OdDbObjectId& id) {
    OdDbObjectPtr object = id.fetchObject();
    const OdProxyStuff* block = odDbProxyStuffOf(object.get());
    return block ? block->m_realClass.get() : nullptr;
  }
  static OdDbObjectId addEntityProxy(OdDbDatabase* db, OdRxClass* cls) {
    OdDbProxyEntityPtr entity = OdDbProxyEntity::createFor(cls, OdDb::kDwgVersionR2000);
    const OdDbObjectId id =
        OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject(OdDb::kForWrite))->addEntity(entity.get());
    // The block is reached through the stored object once the entity has been added; clearing the
    // flag marks its data as not being in DXF form.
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
      // The two vectors run in parallel, so names needs at least as many items as ids. Handles are
      // saved with the drawing, so the handle of an original finds its counterpart in the reloaded
      // one.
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
  // Pointers are compared, so the list must hold the very class object the proxy was made from and
  // not an equal one of the same name.
  EXPECT_EQ(classes->itemByKey(OdString("MyAppEntity")).get(), entityClass.get());
  EXPECT_EQ(classes->itemByKey(OdString("MyAppObject")).get(), objectClass.get());
  EXPECT_TRUE(classes->itemByKey(OdString("AcDbProxyEntity")).isNull());
  EXPECT_TRUE(classes->itemByKey(OdString("AcDbProxyObject")).isNull());
  EXPECT_GE(OdProxyStuff::classNumberOf(m_source.get(), entityClass.get()), OdProxyStuff::kFirstClassNumber);
  expectSavedWithTheirClasses(m_source.get(), {entity, object}, {"MyAppEntity", "MyAppObject"});

  // A proxy that stands for no class is refused before anything changes.
  const OdUInt32 listed = classes->entryCount();
  OdDbProxyObjectPtr classless = OdDbProxyObject::createFor(nullptr);
  // The handle seed is noted before the attempt, because a refused object must not use up a
  // handle; the class count above is taken for the same purpose.
  const OdUInt64 next = m_source->handseedRange();
  EXPECT_EQ(dbtest::codeOf([&] { m_source->addObjectToDatabase(classless.get()); }), eNoClassId);
  EXPECT_TRUE(classless->ownId().isNull());
  EXPECT_EQ(classless->residentDatabase(), nullptr);
  EXPECT_EQ(m_source->handseedRange(), next);
  EXPECT_EQ(classes->entryCount(), listed);
}

// A proxy of a class the engine has built in (kept as a proxy because it comes from a newer
// release) names that class by its number in the class list, which built-in classes are otherwise
// left out of: it is listed there, and every save keeps the proxy with its class and data.
TEST_F(ProxyCopyTest, AProxyOfABuiltInClassIsListedAndKeptByEverySave) {
  constexpr OdInt32 kNewerRelease = 33;  // never restored into the real object
  const OdUInt8 bytes[] = {0x12, 0x34, 0x56, 0x78};
  m_source = newDrawing();
  OdDbObjectId entity;
  OdDbObjectId object;
  {
    OdDbProxyEntityPtr proxy = OdDbProxyEntity::createFor(OdDbLine::desc(), kNewerRelease);
    entity =
        OdDbBlockTableRecordPtr::cast(m_source->idOfModelSpace().fetchObject(OdDb::kForWrite))->addEntity(proxy.get());
  }
  {
    OdDbProxyObjectPtr proxy = OdDbProxyObject::createFor(OdDbXrecord::desc(), kNewerRelease);
    object = OdDbDictionaryPtr::cast(m_source->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite))
                 ->putEntry(OdString("NEWER"), proxy.get());
  }
  // One whose class the list lacks, as a DWG proxy record of the colour class's fixed number reads:
  // the save enters it.
  OdDbObjectId colour;
  {
    OdDbProxyObjectPtr proxy = OdDbProxyObject::createFor(OdDbXrecord::desc(), kNewerRelease);
    colour = OdDbDictionaryPtr::cast(m_source->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite))
                 ->putEntry(OdString("COLOUR"), proxy.get());
  }
  // This proxy joined the drawing as one of AcDbXrecord and has its class swapped afterwards.
  // Adding is what enters a class in the list, so the swap leaves the colour class out of it until
  // a save.
  odDbProxyStuffOf(colour.fetchObject(OdDb::kForWrite).get())->m_realClass = OdDbColor::desc();
  for (const OdDbObjectId& id : {entity, object, colour}) {
    OdProxyStuff* block = odDbProxyStuffOf(id.fetchObject(OdDb::kForWrite).get());
    block->m_dataIsDxf = 0;
    // All three proxies get the same four bytes, with the length given in bits too: 8 * 4 = 32.
    block->m_data.resize(sizeof bytes);
    std::copy(bytes, bytes + sizeof bytes, block->m_data.asArrayPtr());
    block->m_dataBits = 8 * sizeof bytes;
  }
  OdRxDictionary* classes = classesOf(m_source.get());
  EXPECT_EQ(classes->itemByKey(OdString("AcDbLine")).get(), OdDbLine::desc());
  EXPECT_EQ(classes->itemByKey(OdString("AcDbXrecord")).get(), OdDbXrecord::desc());
  // This has to be checked ahead of the saves, since the first of them enters the colour class.
  EXPECT_TRUE(classes->itemByKey(OdString("AcDbColor")).isNull());

  const struct {
    int kind;  // 0 DWG, 1 DXF, 2 binary DXF
    OdInt32 version;
  } saves[] = {{0, OdDb::kDwgVersionR2000}, {0, OdDb::kDwgVersionR2004}, {0, OdDb::kDwgVersionR2007},
               {0, OdDb::kDwgVersionR2010}, {0, OdDb::kDwgVersionR2013}, {1, OdDb::kDwgVersionR2000},
               {1, OdDb::kDwgVersionR2007}, {1, OdDb::kDwgVersionR2013}, {2, OdDb::kDwgVersionR2010}};
  for (const auto& save : saves) {
    SCOPED_TRACE(testing::Message() << "kind " << save.kind << " version " << save.version);
    std::string file = dbtest::writeDrawingBytes(m_source.get(), save.kind, save.version);
    // Only the text DXF is searched for names; the DWG and binary DXF saves are judged by what
    // they load as.
    if (save.kind == 1) {
      // The class records, and the proxies' groups naming their classes.
      EXPECT_NE(file.find("AcDbLine"), std::string::npos);
      EXPECT_NE(file.find("AcDbXrecord"), std::string::npos);
      EXPECT_NE(file.find("AcDbColor"), std::string::npos);
      EXPECT_NE(file.find("AcDbProxyEntity"), std::string::npos);
      EXPECT_NE(file.find("AcDbProxyObject"), std::string::npos);
    }
    OdDbDatabasePtr read = dbtest::loadDrawingBytes(file);
    for (const auto& [id, name] :
         {std::pair{entity, "AcDbLine"}, std::pair{object, "AcDbXrecord"}, std::pair{colour, "AcDbColor"}}) {
      SCOPED_TRACE(name);
      OdDbObjectPtr back = read->idFromHandle(id.handleValue()).fetchObject();
      const OdProxyStuff* block = odDbProxyStuffOf(back.get());
      ASSERT_NE(block, nullptr);
      ASSERT_NE(block->m_realClass.get(), nullptr);
      EXPECT_EQ(dbtest::narrow(block->m_realClass->className()), name);
      // Only the low 16 bits are compared; 33 is 0x21 and fits there, whatever the upper half
      // holds.
      EXPECT_EQ(block->m_storedVersion & 0xFFFF, kNewerRelease);
      // The data may come back longer than it was stored, so the sizes are lower bounds: at least
      // 32 bits and 4 bytes. They also keep the comparison that follows from reading past the end.
      ASSERT_GE(block->m_dataBits, 8 * sizeof bytes);
      ASSERT_GE(block->m_data.size(), sizeof bytes);
      EXPECT_TRUE(std::equal(bytes, bytes + sizeof bytes, block->m_data.getPtr()));
    }
  }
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
    // The pair starts with the source id as its key; a successful lookup fills in the id of the
    // copy.
    OdDbIdMapPair pair(entity);
    ASSERT_TRUE(map->lookUpPair(pair));
    ASSERT_FALSE(pair.value.isNull());
    EXPECT_EQ(realClassOf(pair.value), cls.get());
  }

  // Into another drawing: a class of its own of that name, listed there and shared by later copies.
  OdRxClass* own = nullptr;
  std::vector<OdDbObjectId> copies;
  // Two rounds, each with a fresh map, separate the first copy, which has to bring the class
  // along, from the second, which must find it in the target.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
    duplicateObjectsInto(m_source.get(), ids, m_target->idOfModelSpace(), *map, 1);
    OdDbIdMapPair pair(entity);
    ASSERT_TRUE(map->lookUpPair(pair));
    ASSERT_FALSE(pair.value.isNull());
    OdRxClass* copied = realClassOf(pair.value);
    ASSERT_NE(copied, nullptr);
    // It must be a different object, since the target drawing has a class of its own; the name,
    // application, flags and entity base checked next show that it is nevertheless equivalent.
    EXPECT_NE(copied, cls.get());
    EXPECT_EQ(dbtest::narrow(copied->className()), "MyAppEntity");
    EXPECT_EQ(dbtest::narrow(copied->applicationName()), "MyApp");
    EXPECT_EQ(copied->proxyFlags(), kCloningAllowed);
    EXPECT_TRUE(copied->isDerivedFromClass(OdDbEntity::desc()));
    EXPECT_EQ(classesOf(m_target.get())->itemByKey(OdString("MyAppEntity")).get(), copied);
    // On the first round own is still null, so reuse can be compared only on the second.
    if (round == 1) {
      EXPECT_EQ(copied, own);
    }
    own = copied;
    copies.push_back(pair.value);
  }
  EXPECT_TRUE(classesOf(m_target.get())->itemByKey(OdString("AcDbProxyEntity")).isNull());
  // Both copies stand for one class, so the same name is expected twice; the saves are made from
  // the target, which got the class through copying alone.
  expectSavedWithTheirClasses(m_target.get(), copies, {"MyAppEntity", "MyAppEntity"});
}

}  // namespace

}  // namespace copying_proxy_copy_test
