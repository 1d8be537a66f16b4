// Proxy objects and proxy entities: their classes, the permissions of the proxy flags and the
// queries of the stored class.

#include <gtest/gtest.h>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/object/OdDbDwgClassMap.h"
#include "database/entity/OdDbEntityWithGrDataPE.h"
#include "database/object/OdDbIdMapping.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "geometry/math/OdGeMatrix3d.h"

namespace database_proxy_object_test {

namespace {

OdString text(const char* s) { return OdString(s); }

OdRxClassPtr storedClass(OdUInt32 flags, bool entity) {
  return odDbNewStoredClass(text(entity ? "CustomEntity" : "CustomObject"), text(entity ? "CUSTOMENT" : "CUSTOMOBJ"),
                            text("CustomApp"), flags, entity);
}

}  // namespace

class ProxyObjectTest : public DatabaseModuleFixture {};

TEST_F(ProxyObjectTest, ClassesAreRegisteredWithTheirNamesAndTypes) {
  ASSERT_NE(OdDbProxyObject::desc(), nullptr);
  ASSERT_NE(OdDbProxyEntity::desc(), nullptr);
  EXPECT_EQ(dbtest::narrow(OdDbProxyObject::desc()->className()), "AcDbProxyObject");
  EXPECT_EQ(dbtest::narrow(OdDbProxyObject::desc()->dxfName()), "ACAD_PROXY_OBJECT");
  EXPECT_EQ(dbtest::narrow(OdDbProxyEntity::desc()->dxfName()), "ACAD_PROXY_ENTITY");
  EXPECT_EQ(dbtest::narrow(OdDbProxyEntity::desc()->applicationName()), "ObjectDBX Classes");
  EXPECT_EQ(OdDbProxyObject::desc()->customFlags(), 128u);
  EXPECT_EQ(OdDbProxyEntity::desc()->customFlags(), 131u);
  EXPECT_TRUE(OdDbProxyEntity::desc()->isDerivedFromClass(OdDbEntity::desc()));
  EXPECT_FALSE(OdDbProxyObject::desc()->isDerivedFromClass(OdDbEntity::desc()));
  ASSERT_NE(OdDbDwgClassMap::current(), nullptr);
  EXPECT_EQ(OdDbDwgClassMap::current()->typeOfEntry(OdDbProxyObject::desc()), 499);
  EXPECT_EQ(OdDbDwgClassMap::current()->typeOfEntry(OdDbProxyEntity::desc()), 498);
  EXPECT_FALSE(OdDbProxyEntity::desc()->extensionFor(OdDbEntityWithGrDataPE::desc()).isNull());
  // A second registration is refused.
  EXPECT_EQ(dbtest::codeOf([] { OdDbProxyObject::rxInit(); }), eExtendedError);
}

TEST_F(ProxyObjectTest, LoaderEntryMakesTheProxyOfTheClassKind) {
  OdRxClassPtr entityClass = storedClass(0x81, true);
  OdRxClassPtr objectClass = storedClass(0x1, false);
  EXPECT_EQ(dbtest::narrow(entityClass->className()), "CustomEntity");
  EXPECT_EQ(entityClass->proxyFlags(), 0x81u);

  OdDbObjectPtr entity = odDbNewProxyFor(entityClass, 27 + 8 * 65536);
  OdDbObjectPtr object = odDbNewProxyFor(objectClass, 23);
  ASSERT_FALSE(OdDbProxyEntityPtr::cast(entity).isNull());
  ASSERT_FALSE(OdDbProxyObjectPtr::cast(object).isNull());
  OdDbProxyEntityPtr proxyEntity = OdDbProxyEntityPtr::cast(entity);
  EXPECT_EQ(proxyEntity->proxyStuff()->proxyTypeNumber(), 498);
  EXPECT_EQ(proxyEntity->proxyStuff()->m_storedVersion, 27 + 8 * 65536);
  EXPECT_EQ(OdDbProxyObjectPtr::cast(object)->proxyStuff()->proxyTypeNumber(), 499);
  // Only the entity proxy has an entity part.
  EXPECT_NE(proxyEntity->proxyStuff()->entityPart(), nullptr);
  EXPECT_EQ(OdDbProxyObjectPtr::cast(object)->proxyStuff()->entityPart(), nullptr);
  EXPECT_EQ(dbtest::codeOf([] { odDbNewProxyFor(nullptr, 0); }), eInvalidInput);
  // The stored class makes its own proxies, as a loader creates objects through their class.
  OdDbProxyEntityPtr made = OdDbProxyEntityPtr::cast(entityClass->createInstance());
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(made->proxyStuff()->m_realClass.heldObject(), entityClass.heldObject());
  EXPECT_FALSE(OdDbProxyObjectPtr::cast(objectClass->createInstance()).isNull());

  OdString name;
  proxyEntity->storedClassName(name);
  EXPECT_EQ(dbtest::narrow(name), "CustomEntity");
  proxyEntity->storedDxfName(name);
  EXPECT_EQ(dbtest::narrow(name), "CUSTOMENT");
  proxyEntity->storedApplicationName(name);
  EXPECT_EQ(dbtest::narrow(name), "CustomApp");
  EXPECT_EQ(proxyEntity->storedProxyFlags(), 0x81);
  EXPECT_EQ(proxyEntity->graphicsKind(), 0);
  EXPECT_EQ(dbtest::narrow(OdDbProxyObjectPtr::cast(object)->storedClassName()), "CustomObject");
}

TEST_F(ProxyObjectTest, ProxyEntityWithoutFlagsRefusesEveryEdit) {
  OdDbProxyEntityPtr proxy = OdDbProxyEntity::createFor(storedClass(0, true), 23);
  OdDbProxyEntity* p = proxy.heldObject();
  const double scaleBefore = p->fetchLinetypeScale();
  const OdResult refused[] = {
      p->eraseRequestHook(true),
      p->setColorIndexValue(3),
      p->setColorFrom(OdCmColor()),
      p->setColorEntryId(OdDbObjectId()),
      p->setLayerById(OdDbObjectId()),
      p->setLayerByName(text("L1")),
      p->setLinetypeById(OdDbObjectId()),
      p->setLinetypeByName(text("DASHED")),
      p->setLinetypeScaleValue(2.0),
      p->setVisibilityDefault(1, false),
      p->setLineweightValue(50),
      p->setPlotStyleRef(3, OdDbObjectId()),
      p->setPlotStyleByName(text("Style")),
      p->setMaterialById(OdDbObjectId()),
      p->setMaterialByName(text("Steel")),
      p->applyTransformDefault(OdGeMatrix3d()),
  };
  for (std::size_t i = 0; i < sizeof refused / sizeof refused[0]; ++i)
    EXPECT_EQ(refused[i], eNotAllowedForThisProxy) << "operation " << i;
  EXPECT_EQ(p->fetchLinetypeScale(), scaleBefore);
}

TEST_F(ProxyObjectTest, FlagsAllowTheirEdits) {
  OdDbProxyEntityPtr proxy = OdDbProxyEntity::createFor(storedClass(0x20 | 0x1, true), 23);
  EXPECT_EQ(proxy->eraseRequestHook(true), eOk);
  EXPECT_EQ(proxy->setLinetypeScaleValue(2.5), eOk);
  EXPECT_EQ(proxy->fetchLinetypeScale(), 2.5);
  // Other edits stay refused.
  EXPECT_EQ(proxy->setLineweightValue(50), eNotAllowedForThisProxy);
}

TEST_F(ProxyObjectTest, TransformationChecksComeBeforeAnyChange) {
  OdDbProxyEntityPtr movable = OdDbProxyEntity::createFor(storedClass(0x2, true), 23);
  OdGeMatrix3d stretch;
  stretch(0, 0) = 2.0;
  EXPECT_EQ(movable->applyTransformDefault(stretch), eCannotTransformByNonUniformScalingMatrix);
  // Outside a database.
  EXPECT_EQ(movable->applyTransformDefault(OdGeMatrix3d()), eObjectNotInDatabase);
}

TEST_F(ProxyObjectTest, ObjectProxyDuplicateRecordModeAndErase) {
  struct Case {
    OdUInt32 flags;
    int mode;
    OdResult erase;
  };
  const Case cases[] = {
      {0, 1, eNotAllowedForThisProxy},     {0x1, 1, eOk},
      {0x100, 2, eNotAllowedForThisProxy}, {0x200, 4, eNotAllowedForThisProxy},
      {0x300, 2, eNotAllowedForThisProxy},
  };
  for (const Case& c : cases) {
    OdDbProxyObjectPtr proxy = OdDbProxyObject::createFor(storedClass(c.flags, false), 23);
    EXPECT_EQ(proxy->duplicateRecordMode(), c.mode) << std::hex << c.flags;
    EXPECT_EQ(proxy->eraseRequestHook(true), c.erase) << std::hex << c.flags;
  }
}

TEST_F(ProxyObjectTest, CopiesNeedTheCloningFlag) {
  OdDbIdMappingPtr idMap = OdDbIdMapping::newInstance();
  OdDbProxyObjectPtr object = OdDbProxyObject::createFor(storedClass(0, false), 23);
  EXPECT_EQ(dbtest::codeOf([&] { object->makeDeepCopyDefault(*idMap); }), eNotAllowedForThisProxy);
  EXPECT_EQ(dbtest::codeOf([&] { object->makeWblockCopyDefault(*idMap); }), eNotAllowedForThisProxy);
  OdDbProxyEntityPtr entity = OdDbProxyEntity::createFor(storedClass(0, true), 23);
  EXPECT_TRUE(entity->makeDeepCopyDefault(*idMap).isNull());
  EXPECT_EQ(dbtest::codeOf([&] { entity->makeWblockCopyDefault(*idMap); }), eNotAllowedForThisProxy);
}

}  // namespace database_proxy_object_test
