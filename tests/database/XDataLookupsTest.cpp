// The lookups between registered application / layer ids, names and handles that extended data
// makes in its database.
#include <gtest/gtest.h>

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/xdata/OdXDataLookups.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace database_x_data_lookups_test {

namespace {

// Looks up application and layer records by name, id and handle in a small database, and checks
// that a failed lookup gives a null id, a null handle or an empty name. Set-up adds the layer
// WALLS, the layer GONE, which it then erases, and the application MYAPP. The tests also expect
// the application ACAD and the layer 0, which this fixture does not add itself.
class XDataLookupsTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    m_db->createInitialContents(0);
    m_wallsId = addRecord(m_db->idOfLayerTable(), OdDbLayerTableRecord::newInstance().get(), OD_T("WALLS"));
    m_erasedId = addRecord(m_db->idOfLayerTable(), OdDbLayerTableRecord::newInstance().get(), OD_T("GONE"));
    m_appId = addRecord(m_db->idOfRegAppTable(), OdDbRegAppTableRecord::newInstance().get(), OD_T("MYAPP"));
    // The layer is erased only after it has been added, so its id and handle exist while its name
    // must no longer be found.
    m_erasedId.fetchObject(OdDb::kForWrite)->setErasedState(true);
  }
  void TearDown() override {
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  // The callers pass a raw pointer from a temporary smart pointer, which lives until the whole
  // call expression ends. The name is set before the record enters the table.
  OdDbObjectId addRecord(const OdDbObjectId& tableId, OdDbSymbolTableRecord* record, const OdChar* name) {
    record->setRecordName(OdString(name));
    OdSmartPtr<OdDbSymbolTable> table = OdSmartPtr<OdDbSymbolTable>::cast(tableId.fetchObject(OdDb::kForWrite).get());
    return table->addRecord(record);
  }
  OdDbDatabasePtr m_db;
  OdDbObjectId m_wallsId, m_erasedId, m_appId;
};

TEST_F(XDataLookupsTest, RegisteredApplicationsByNameAndId) {
  const OdDbObjectId acad = OdXDataLookups::regAppId(m_db.get(), OdString(OD_T("ACAD")));
  ASSERT_FALSE(acad.isNull());
  EXPECT_EQ(OdXDataLookups::regAppName(acad), OdString(OD_T("ACAD")));
  EXPECT_EQ(OdXDataLookups::regAppId(m_db.get(), OdString(OD_T("MYAPP"))), m_appId);
  EXPECT_EQ(OdXDataLookups::regAppName(m_appId), OdString(OD_T("MYAPP")));
  // Not found: unknown name, no database, an id of another class, the null id.
  EXPECT_TRUE(OdXDataLookups::regAppId(m_db.get(), OdString(OD_T("NOSUCHAPP"))).isNull());
  EXPECT_TRUE(OdXDataLookups::regAppId(m_db.get(), OdString()).isNull());
  EXPECT_TRUE(OdXDataLookups::regAppId(nullptr, OdString(OD_T("ACAD"))).isNull());
  // The id is valid but leads to a layer, so the class of the record has to be checked before its
  // name is taken.
  EXPECT_TRUE(OdXDataLookups::regAppName(m_wallsId).isEmpty());
  EXPECT_TRUE(OdXDataLookups::regAppName(OdDbObjectId()).isEmpty());
}

TEST_F(XDataLookupsTest, LayersByNameAndHandle) {
  const OdObjectHandle walls = OdXDataLookups::layerHandle(m_db.get(), OdString(OD_T("WALLS")));
  // Handles are compared as 64-bit numbers.
  EXPECT_EQ(OdUInt64(walls), OdUInt64(m_wallsId.handleValue()));
  EXPECT_EQ(OdXDataLookups::layerName(m_db.get(), walls), OdString(OD_T("WALLS")));
  // Goes from name to handle and back, so both directions must agree on the same record.
  EXPECT_EQ(OdXDataLookups::layerName(m_db.get(), OdXDataLookups::layerHandle(m_db.get(), OdString(OD_T("0")))),
            OdString(OD_T("0")));
  // Not found: unknown or erased layers, handles of other records or of nothing, no database.
  EXPECT_TRUE(OdXDataLookups::layerHandle(m_db.get(), OdString(OD_T("NOSUCHLAYER"))).isNull());
  EXPECT_TRUE(OdXDataLookups::layerHandle(m_db.get(), OdString(OD_T("GONE"))).isNull());
  EXPECT_TRUE(OdXDataLookups::layerName(m_db.get(), m_erasedId.handleValue()).isEmpty());
  // A handle of an application record exists in the database but must not pass for a layer.
  EXPECT_TRUE(OdXDataLookups::layerName(m_db.get(), m_appId.handleValue()).isEmpty());
  EXPECT_TRUE(OdXDataLookups::layerName(m_db.get(), OdObjectHandle(0xFFFFFF0ull)).isEmpty());
  EXPECT_TRUE(OdXDataLookups::layerName(m_db.get(), OdObjectHandle()).isEmpty());
  // Here walls is a handle that was found above, so only the missing database can make the lookup
  // fail.
  EXPECT_TRUE(OdXDataLookups::layerName(nullptr, walls).isEmpty());
  EXPECT_TRUE(OdXDataLookups::layerHandle(nullptr, OdString(OD_T("WALLS"))).isNull());
}

}  // namespace

}  // namespace database_x_data_lookups_test
