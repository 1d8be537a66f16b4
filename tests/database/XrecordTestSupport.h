#pragma once
// A database with host services that note their warnings, and the result-buffer and xrecord
// iterator classes registered while the module does not register them; for the tests of xrecords,
// round-trip data and extension dictionaries.

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdDbXrecordIterator.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace xrectest {

class WarningHost : public OdDbHostAppServices {
 public:
  void warnCodeWithObjectPlain(OdResult code, const OdDbObjectId& id) override {
    codes.push_back(code);
    ids.push_back(id);
  }
  std::vector<OdResult> codes;
  std::vector<OdDbObjectId> ids;
};

}  // namespace xrectest

class XrecordFixture : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    if (!OdDbXrecordIterator::desc()) {
      OdDbXrecordIterator::rxInit();
      m_ownIteratorClass = true;
    }
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->impl()->setHostAppServices(&m_host);
  }
  void TearDown() override {
    if (m_db) m_db->impl()->setHostAppServices(nullptr);
    m_db = nullptr;
    if (m_ownIteratorClass) OdDbXrecordIterator::rxUninit();
    DatabaseModuleFixture::TearDown();
  }

  OdDbDatabasePtr m_db;
  OdStaticRxObject<xrectest::WarningHost> m_host;
  bool m_ownIteratorClass = false;
};
