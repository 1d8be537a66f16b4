// A proxy of data newer than the file it is saved to leaves the save as a wrapper that names its
// real class, version and form in its extended data; read back, it takes them again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "runtime/rx/OdRxDictionary.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/object/OdDbZombie.h"
#include "database/proxies/OdProxyStuff.h"
#include "database/xdata/OdResBuf.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace fileio_proxy_wrapper_round_trip_test {

namespace {

using ProxyWrapperRoundTripTest = NewDatabaseFixture;

// The class, version word and form a proxy keeps, and its own extended data.
struct Kept {
  std::string className;
  OdInt32 storedVersion;
  int dataIsDxf;
  bool wrapper;
  std::vector<int> acadCodes;
  bool operator==(const Kept&) const = default;
};

Kept keptOf(const OdDbObjectId& id) {
  OdDbObjectPtr proxy = id.fetchObject();
  OdProxyStuff* block = odDbProxyStuffOf(proxy.get());
  if (!block) return {};
  Kept kept{block->m_realClass.isNull() ? std::string() : dbtest::narrow(block->m_realClass->className()),
            block->m_storedVersion,
            block->m_dataIsDxf,
            block->m_isWrapper != 0,
            {}};
  for (OdResBufPtr item = proxy->xDataFor(OdString(OD_T("ACAD"))); item; item = item->next())
    kept.acadCodes.push_back(item->typeCode());
  return kept;
}

TEST_F(ProxyWrapperRoundTripTest, NewerProxiesKeepTheirClassVersionAndFormThroughAnR14File) {
  // An object and an entity of an application's classes, as a drawing of R2000 read by an engine
  // without the application holds them: proxies of R2000 data, the classes listed by the drawing.
  const struct {
    const char16_t* name;
    bool entity;
  } kinds[] = {{u"MyAppObject", false}, {u"MyAppEntity", true}};
  std::vector<OdDbObjectId> ids;
  for (const auto& kind : kinds) {
    const OdString name(kind.name);
    OdRxClassPtr cls =
        odDbNewStoredClass(name, name, OdString(OD_T("MyApp")), 0, kind.entity, OdDb::kDwgVersionR2000, 0);
    OdDbDatabaseFiling::of(m_db.get())->classDictionary()->storeByKey(name, cls.get());
    OdDbObjectPtr proxy;
    if (kind.entity) {
      OdDbProxyEntityPtr entity = OdDbProxyEntity::createFor(cls.get(), OdDb::kDwgVersionR2000);
      ids.push_back(
          OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite))->addEntity(entity.get()));
    } else {
      OdDbProxyObjectPtr object = OdDbProxyObject::createFor(cls.get(), OdDb::kDwgVersionR2000);
      ids.push_back(OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite))
                        ->putEntry(name, object.get()));
    }
    odDbProxyStuffOf(ids.back().fetchObject().get())->m_dataIsDxf = 0;
  }
  const struct {
    int kind;  // 0 DWG, 1 DXF
    OdInt32 version;
  } saves[] = {{0, OdDb::kDwgVersionR14}, {0, OdDb::kDwgVersionR2000}, {1, OdDb::kDwgVersionR14}};
  for (const auto& save : saves) {
    SCOPED_TRACE(testing::Message() << "kind " << save.kind << " version " << save.version);
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), save.kind, save.version);
    OdDbDatabasePtr read = dbtest::loadDrawingBytes(bytes);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(i);
      const Kept kept = keptOf(read->idFromHandle(ids[i].handleValue()));
      EXPECT_EQ(kept, keptOf(ids[i]));
      EXPECT_EQ(kept.className, dbtest::narrow(OdString(kinds[i].name)));
      EXPECT_EQ(kept.storedVersion, OdDb::kDwgVersionR2000);
      EXPECT_FALSE(kept.wrapper);
      // The round-trip groups do not stay with the object read back.
      EXPECT_EQ(kept.acadCodes, std::vector<int>{});
    }
  }
}

}  // namespace

}  // namespace fileio_proxy_wrapper_round_trip_test
