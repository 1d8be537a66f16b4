// Proxies made of live objects: strings in the data bits up to R2004 and in their own bytes after,
// the references of the object's own part only, the data from where the common part ends, the
// extended data carried over, and recorded graphics for a proxy entity.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/proxies/OdDbProxyCopy.h"
#include "database/proxies/OdDbProxyEntityImpl.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "entities/curves/OdDbCircle.h"

namespace database_proxy_copy_test {

namespace {

class ProxyCopyTest : public DatabaseModuleFixture {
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
  OdDbDatabasePtr m_db;
};

TEST_F(ProxyCopyTest, StringsReferencesAndDataOfTheObjectsOwnPart) {
  const OdDbObjectId layerId = OdDbDatabaseImpl::getImpl(m_db.get())->m_layerZeroId;
  OdDbObjectPtr layer = layerId.fetchObjectOrThrow();
  for (OdInt32 version : {23, 25, 27, 31}) {
    SCOPED_TRACE(version);
    OdDbProxyObjectPtr proxy = makeProxyObjectFrom(layer.get(), version, 2);
    OdProxyStuff* block = proxy->proxyStuff();
    EXPECT_EQ(block->m_realClass.heldObject(), layer->classDescriptor());
    EXPECT_EQ(block->m_storedVersion, version + 2 * 65536);
    EXPECT_EQ(block->m_dataIsDxf, 0);
    // The layer's name is a string of its own part.
    EXPECT_EQ(block->m_strings.isEmpty(), version <= 25);
    if (version > 25) {
      EXPECT_GT(block->m_stringBits, 0u);
    }
    EXPECT_LE(block->m_dataBits, block->m_data.size() * 8);
    // The linetype and the other references of the record; the owner of the common part is not kept.
    EXPECT_FALSE(block->m_references.isEmpty());
    for (const OdProxyReference& reference : block->m_references) {
      EXPECT_NE(reference.id, m_db->idOfLayerTable());
    }
  }
}

// An object whose own part holds no references gives an empty list, and its extended data goes
// with the proxy.
TEST_F(ProxyCopyTest, NoOwnReferencesAndExtendedDataCarriedOver) {
  OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
  xrecord->appendItems(OdResBuf::newWithInt16(70, 3).get());
  OdResBufPtr xdata = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
  xdata->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("note"))).get());
  xrecord->replaceXData(xdata.get());
  OdDbProxyObjectPtr proxy = makeProxyObjectFrom(xrecord.get(), 31, 0);
  EXPECT_TRUE(proxy->proxyStuff()->m_references.isEmpty());
  EXPECT_GT(proxy->proxyStuff()->m_dataBits, 0u);
  OdResBufPtr carried = proxy->xDataFor(OdString(OD_T("ACAD")));
  ASSERT_FALSE(carried.isNull());
  ASSERT_FALSE(carried->next().isNull());
  EXPECT_EQ(carried->next()->stringValue(), OdString(OD_T("note")));
}

// A proxy entity keeps the entity's common properties and its recorded graphics.
TEST_F(ProxyCopyTest, ProxyEntityOfACircle) {
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assignCenter(OdGePoint3d(5, 5, 0));
  circle->assignRadius(2);
  {
    OdDbBlockTableRecordPtr space(
        OdDbDatabaseImpl::getImpl(m_db.get())->m_modelSpaceId.fetchObjectOrThrow(OdDb::kForWrite));
    space->addEntity(circle.get());
  }
  circle->setColorIndexValue(3);
  // Graphics the entity keeps are copied as they stand.
  const OdUInt8 kept[12] = {12, 0, 0, 0, 0, 0, 0, 0, 7, 7, 7, 7};
  OdUInt8* into = OdDbEntityImpl::getImpl(circle.get())->sizeGraphicsBuffer(sizeof(kept));
  ASSERT_NE(into, nullptr);
  std::copy(kept, kept + sizeof(kept), into);
  OdDbProxyEntityPtr proxy = makeProxyEntityFrom(circle.get(), 31, 0);
  EXPECT_EQ(proxy->fetchColor().colorIndexValue(), 3);
  EXPECT_EQ(proxy->proxyStuff()->m_realClass.heldObject(), OdDbCircle::desc());
  EXPECT_GT(proxy->proxyStuff()->m_dataBits, 0u);
  OdUInt32 size = 0;
  const OdUInt8* graphics = OdDbProxyEntityImpl::getImpl(proxy.get())->graphicsBuffer(size);
  ASSERT_EQ(size, sizeof(kept));
  EXPECT_TRUE(std::equal(kept, kept + sizeof(kept), graphics));
}

}  // namespace

}  // namespace database_proxy_copy_test
