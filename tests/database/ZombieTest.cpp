// Wrappers, zombies and restoring proxies: the classes and what their constructors make, the round
// trip of a proxy's class through an older file's extended data, restoring objects and entities made
// into proxies back into their real class, the cases that are never restored or that erase the
// proxy, and the transform kept for restored entities.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/proxies/OdDbProxyCopy.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdDbZombie.h"
#include "database/xdata/OdResBuf.h"
#include "entities/curves/OdDbCircle.h"
#include "database/filers/OdDbBagFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "database/proxies/OdDbProxyObject.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/OdRxDictionary.h"

namespace database_zombie_test {

namespace {

class ZombieTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    m_db->createDefaultContents(0);
  }
  void TearDown() override {
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // An xrecord with three items in the named objects dictionary.
  OdDbObjectId addXrecord(const char16_t* name) {
    OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
    OdResBufPtr items = OdResBuf::newWithString(1, OdString(OD_T("kept text")));
    items->linkNext(OdResBuf::newWithDouble(40, 0.75).get())->linkNext(OdResBuf::newWithInt32(90, 12).get());
    xrecord->appendItems(items.get());
    OdSmartPtr<OdDbDictionary> named(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite));
    return named->putEntry(OdString(name), xrecord.get());
  }

  // Hands the object's id to a proxy made of it; answers the proxy, open for write.
  OdDbObjectPtr replaceByProxy(const OdDbObjectId& id, OdInt32 version) {
    OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForWrite);
    OdDbObjectPtr proxy;
    if (OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get()))
      proxy = makeProxyEntityFrom(entity.get(), version, 0).get();
    else
      proxy = makeProxyObjectFrom(object.get(), version, 0).get();
    object->transferIdentityTo(proxy.get(), true, true);
    return proxy;
  }

  std::vector<OdUInt8> itemsOf(const OdDbObjectId& id) {
    OdDbXrecordPtr xrecord(id.fetchObjectOrThrow());
    OdResBufPtr chain;
    xrecord->itemChain(chain);
    std::vector<OdUInt8> out;
    for (OdResBufPtr item = chain; item; item = item->next()) out.push_back(static_cast<OdUInt8>(item->typeCode()));
    return out;
  }

  OdDbDatabasePtr m_db;
};

TEST_F(ZombieTest, ClassesAndWhatTheirConstructorsMake) {
  const struct {
    OdRxClass* cls;
    const char16_t* name;
    const char16_t* dxf;
    const char16_t* app;
    int version;
    bool wrapper;
    bool entity;
  } cases[] = {
      {odDbProxyEntityWrapperClass(), u"AcDbProxyEntityWrapper", u"ACAD_PROXY_ENTITY_WRAPPER", u"AutoCAD 2000", 23,
       true, true},
      {odDbProxyObjectWrapperClass(), u"AcDbProxyObjectWrapper", u"ACAD_PROXY_OBJECT_WRAPPER", u"AutoCAD 2000", 23,
       true, false},
      {odDbDxfZombieEntityClass(), u"AcDbDxfZombieEntity", u"ACAD_ZOMBIE_ENTITY", u"AutoCAD", 21, false, true},
      {odDbDxfZombieObjectClass(), u"AcDbDxfZombieObject", u"ACAD_ZOMBIE_OBJECT", u"AutoCAD", 21, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(OdAnsiString(OdString(c.name)).c_str()));
    ASSERT_NE(c.cls, nullptr);
    EXPECT_EQ(c.cls->className(), OdString(c.name));
    EXPECT_EQ(c.cls->dxfName(), OdString(c.dxf));
    EXPECT_EQ(c.cls->applicationName(), OdString(c.app));
    EXPECT_EQ(c.cls->proxyFlags(), 0u);
    OdDbObjectPtr made = OdDbObjectPtr::cast(c.cls->createInstance().get());
    ASSERT_FALSE(made.isNull());
    OdProxyStuff* block = odDbProxyStuffOf(made.get());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(made->classDescriptor()->isDerivedFromClass(OdDbEntity::desc()), c.entity);
    EXPECT_EQ(block->m_isWrapper != 0, c.wrapper);
    EXPECT_EQ(block->m_isDxfZombie != 0, !c.wrapper);
    if (c.wrapper) {
      EXPECT_EQ(block->m_realClass.heldObject(), c.cls);
    }
  }
  ASSERT_NE(OdDbProxyEntityData::desc(), nullptr);
  EXPECT_EQ(OdDbProxyEntityData::desc()->dxfName(), OdString(OD_T("ACDB_PROXY_ENTITY_DATA")));
  // Registering again is refused; the module retires every class at its end (the fixture checks
  // that the run time stops cleanly).
  try {
    OdDbProxyEntityData::rxInit();
    ADD_FAILURE() << "registered twice";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), static_cast<OdResult>(312));
  }
}

// Saved to R14 a newer proxy becomes a wrapper whose "ACAD" extended data names its class; loaded
// again it takes class, version word and format back, and the groups leave its extended data.
TEST_F(ZombieTest, WrapperRoundTripThroughAnOlderFile) {
  OdRxClassPtr appClass =
      odDbNewStoredClass(OdString(OD_T("MyAppThing")), OdString(OD_T("MYAPPTHING")), OdString(OD_T("MyApp")), 0, false);
  OdDbDatabaseImpl::getImpl(m_db.get())->classDictionary()->storeByKey(OdString(OD_T("MyAppThing")), appClass.get());
  const OdDbObjectId id = addXrecord(u"P");
  OdDbObjectPtr proxy = replaceByProxy(id, 23);
  OdProxyStuff* block = odDbProxyStuffOf(proxy.get());
  block->m_realClass = appClass;
  block->m_storedVersion = 23;
  block->m_dataIsDxf = 1;

  // Not older than the stored version: nothing changes.
  odProxyPrepareForOlderSave(proxy.get(), 0, 23);
  EXPECT_TRUE(proxy->xDataFor(OdString(OD_T("ACAD"))).isNull());
  EXPECT_EQ(block->m_isWrapper, 0);

  odProxyPrepareForOlderSave(proxy.get(), 0, 21);
  EXPECT_EQ(block->m_isWrapper, 1);
  EXPECT_EQ(block->m_realClass.heldObject(), odDbProxyObjectWrapperClass());
  OdResBufPtr acad = proxy->xDataFor(OdString(OD_T("ACAD")));
  std::vector<int> codes;
  for (OdResBufPtr item = acad; item; item = item->next()) codes.push_back(item->typeCode());
  EXPECT_EQ(codes, (std::vector<int>{1001, 1000, 1071, 1071, 1070}));

  EXPECT_EQ(odProxyFinishAfterLoad(proxy.get(), 0, 21), eOk);
  EXPECT_EQ(block->m_isWrapper, 0);
  EXPECT_EQ(block->m_realClass.heldObject(), appClass.get());
  EXPECT_EQ(block->m_storedVersion, 23);
  EXPECT_EQ(block->m_dataIsDxf, 1);
  for (OdResBufPtr item = proxy->xDataFor(OdString(OD_T("ACAD"))); item; item = item->next())
    EXPECT_NE(item->typeCode(), 1071);
  // The application class is not registered: the proxy stays where it was.
  EXPECT_EQ(id.fetchObjectOrThrow()->classDescriptor(), OdDbProxyObject::desc());
}

// An object and an entity made into proxies come back as themselves, holding their ids, with the
// same data.
TEST_F(ZombieTest, RestoringGivesTheRealObjectBack) {
  for (OdInt32 version : {23, 27, 31}) {
    SCOPED_TRACE(version);
    const OdDbObjectId id = addXrecord(version == 23 ? u"A" : version == 27 ? u"B" : u"C");
    const std::vector<OdUInt8> before = itemsOf(id);
    OdDbObjectPtr proxy = replaceByProxy(id, version);
    EXPECT_EQ(restoreFromProxy(proxy.get(), nullptr), eOk);
    proxy = nullptr;
    EXPECT_EQ(id.fetchObjectOrThrow()->classDescriptor(), OdDbXrecord::desc());
    EXPECT_EQ(itemsOf(id), before);
    OdDbXrecordPtr restored(id.fetchObjectOrThrow());
    OdResBufPtr chain;
    restored->itemChain(chain);
    EXPECT_EQ(chain->stringValue(), OdString(OD_T("kept text")));
    EXPECT_EQ(chain->next()->doubleValue(), 0.75);
  }

  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assignCenter(OdGePoint3d(1, 2, 3));
  circle->assignRadius(4.5);
  OdDbObjectId circleId;
  {
    OdDbBlockTableRecordPtr space(
        OdDbDatabaseImpl::getImpl(m_db.get())->m_modelSpaceId.fetchObjectOrThrow(OdDb::kForWrite));
    circleId = space->addEntity(circle.get());
  }
  circle = nullptr;
  OdDbObjectPtr proxy = replaceByProxy(circleId, 31);
  EXPECT_FALSE(OdDbEntityPtr::cast(proxy.get()).isNull());
  EXPECT_EQ(restoreFromProxy(proxy.get(), nullptr), eOk);
  proxy = nullptr;
  OdDbCirclePtr back(circleId.fetchObjectOrThrow());
  EXPECT_EQ(back->fetchCenter(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(back->fetchRadius(), 4.5);
}

TEST_F(ZombieTest, NeverRestoredAndFailedRestores) {
  // Stored version 32 and above: left as it is.
  const OdDbObjectId newer = addXrecord(u"N");
  OdDbObjectPtr proxy = replaceByProxy(newer, 31);
  odDbProxyStuffOf(proxy.get())->m_storedVersion = 32;
  EXPECT_EQ(restoreFromProxy(proxy.get(), nullptr), eOk);
  EXPECT_EQ(newer.fetchObjectOrThrow()->classDescriptor(), OdDbProxyObject::desc());
  proxy = nullptr;

  // A built-in class whose kept data does not read: the proxy is erased for good and 41 answered,
  // and the audit hears of it.
  const OdDbObjectId broken = addXrecord(u"D");
  proxy = replaceByProxy(broken, 31);
  OdProxyStuff* block = odDbProxyStuffOf(proxy.get());
  block->m_data.clear();
  block->m_dataBits = 0;
  EXPECT_EQ(restoreFromProxy(proxy.get(), nullptr), eObjectToBeDeleted);
  proxy = nullptr;
  EXPECT_TRUE(broken.isErasedOrMissing());
}

// A DWG proxy record (type 499) names its class by its number in the drawing's class list: read from
// a file, one of a class the engine has becomes that object under the proxy's id. One whose kept
// data does not read is erased for good (its class has a fixed type) and the read answers 41.
TEST_F(ZombieTest, DwgProxyRecordsOfKnownClassesBecomeTheirObjects) {
  struct LoadController : public OdDbFilerController {
    OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
  };
  OdSmartPtr<LoadController> controller = OdRxObjectImpl<LoadController>::createObject();
  controller->setFileVersion(OdDb::kDwgVersionR2000, 0);
  controller->attachDatabase(m_db.get(), nullptr);
  OdRxDictionary* classes = OdDbDatabaseImpl::getImpl(m_db.get())->classDictionary();
  ASSERT_NE(classes, nullptr);
  if (!classes->hasKey(OdDbXrecord::desc()->className()))
    classes->storeByKey(OdDbXrecord::desc()->className(), OdDbXrecord::desc());

  const struct {
    const char16_t* name;
    bool damaged;
  } cases[] = {{u"R", false}, {u"S", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damaged ? "damaged" : "whole");
    const OdDbObjectId id = addXrecord(c.name);
    const std::vector<OdUInt8> before = itemsOf(id);
    OdDbObjectPtr proxy = replaceByProxy(id, OdDb::kDwgVersionR2000);
    OdProxyStuff* block = odDbProxyStuffOf(proxy.get());
    if (c.damaged) {
      block->m_data.clear();
      block->m_dataBits = 0;
    }
    OdStaticRxObject<OdDwgFileSplitStream> out;
    out.beginObjectWrite(controller.get());
    out.useSeparateHandleStream(true);
    out.writeObjectType(499);
    proxy->writeDwgFields(&out);
    const OdBinaryData record = out.detachBuffer();

    // The record read into a new proxy at the id, as the loader reads a proxy record.
    OdDbObjectPtr fresh = OdDbProxyObject::createFor(nullptr, 0).get();
    proxy->transferIdentityTo(fresh.get(), true, true);
    proxy = nullptr;
    OdStaticRxObject<OdDwgFileSplitStream> in;
    in.openObjectBuffer(record, controller.get());
    ASSERT_EQ(in.readObjectType(), 499);
    in.splitAtDataEnd();
    in.setObjectId(id);
    EXPECT_EQ(fresh->readDwgFields(&in), c.damaged ? eObjectToBeDeleted : eOk);
    fresh = nullptr;
    if (c.damaged) {
      EXPECT_TRUE(id.isErasedOrMissing());
    } else {
      EXPECT_EQ(id.fetchObjectOrThrow()->classDescriptor(), OdDbXrecord::desc());
      EXPECT_EQ(itemsOf(id), before);
    }
  }
  controller->attachDatabase(nullptr, nullptr);
}

// A controller of a load that asks restoring to wait gets the proxies' ids queued (erased or missing
// ids are not), and restores them when it is done: the real object then holds the id, and a built-in
// class that does not restore leaves the drawing.
TEST_F(ZombieTest, RestoringWaitsWhileTheControllerAsksIt) {
  struct WaitingController : public OdDbFilerController {
    OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
  };
  OdStaticRxObject<WaitingController> controller;
  controller.setRestoresWait(true);

  const OdDbObjectId id = addXrecord(u"W");
  const std::vector<OdUInt8> before = itemsOf(id);
  OdDbObjectPtr proxy = replaceByProxy(id, 23);
  EXPECT_EQ(restoreFromProxy(proxy.get(), &controller), eOk);
  proxy = nullptr;
  EXPECT_EQ(id.fetchObjectOrThrow()->classDescriptor(), OdDbProxyObject::desc());

  const OdDbObjectId broken = addXrecord(u"D");
  proxy = replaceByProxy(broken, 31);
  odDbProxyStuffOf(proxy.get())->m_data.clear();
  odDbProxyStuffOf(proxy.get())->m_dataBits = 0;
  EXPECT_EQ(restoreFromProxy(proxy.get(), &controller), eOk);
  proxy = nullptr;
  EXPECT_FALSE(broken.isErasedOrMissing());

  const OdDbObjectId erased = addXrecord(u"E");
  ASSERT_EQ(erased.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true), eOk);
  controller.queueProxyForRestore(erased);
  controller.queueProxyForRestore(OdDbObjectId());
  EXPECT_EQ(controller.proxiesWaitingCount(), 2u);

  controller.restoreQueuedProxies();
  EXPECT_FALSE(controller.restoresWait());
  EXPECT_EQ(controller.proxiesWaitingCount(), 0u);
  EXPECT_EQ(id.fetchObjectOrThrow()->classDescriptor(), OdDbXrecord::desc());
  EXPECT_EQ(itemsOf(id), before);
  EXPECT_TRUE(broken.isErasedOrMissing());
}

// The transform kept under "ACAD_PROXY_DATA" is applied to a restored entity and removed; in files
// its rotation entries pass as angles.
TEST_F(ZombieTest, KeptTransformOfRestoredEntities) {
  OdDbProxyEntityDataPtr data = OdDbProxyEntityData::createObject();
  EXPECT_EQ(data->storedTransform(), OdGeMatrix3d());
  OdBagFilerPtr writer = createBagFiler();
  writer->setChain(m_db.get(), 31, nullptr);
  data->writeDxfFields(writer.get());
  // Sixteen entries in groups 41 to 56; the bag filer keeps angles unconverted.
  int entries = 0;
  for (OdResBufPtr item = writer->chainHead(); item; item = item->next())
    if (item->typeCode() >= 41 && item->typeCode() <= 56) {
      ++entries;
      if (item->typeCode() == 51) {
        EXPECT_EQ(item->doubleValue(), 1.0);
      }
    }
  EXPECT_EQ(entries, 16);

  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assignCenter(OdGePoint3d(1, 0, 0));
  circle->assignRadius(1);
  OdDbObjectId circleId;
  {
    OdDbBlockTableRecordPtr space(
        OdDbDatabaseImpl::getImpl(m_db.get())->m_modelSpaceId.fetchObjectOrThrow(OdDb::kForWrite));
    circleId = space->addEntity(circle.get());
  }
  circle = nullptr;
  {
    OdDbObjectPtr object = circleId.fetchObjectOrThrow(OdDb::kForWrite);
    object->ensureExtensionDictionary();
    OdSmartPtr<OdDbDictionary> dictionary(object->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForWrite));
    OdGeMatrix3d move;
    move(0, 3) = 10;
    data->setStoredTransform(move);
    dictionary->putEntry(OdString(OD_T("ACAD_PROXY_DATA")), data.get());
  }
  data = nullptr;
  {
    OdDbObjectPtr object = circleId.fetchObjectOrThrow(OdDb::kForWrite);
    applyStoredProxyTransform(object.get());
  }
  OdDbCirclePtr moved(circleId.fetchObjectOrThrow());
  EXPECT_EQ(moved->fetchCenter(), OdGePoint3d(11, 0, 0));
  EXPECT_TRUE(moved->extensionDictionaryId().isNull());
}

}  // namespace

}  // namespace database_zombie_test
