#pragma once
// A database with viewport, view and UCS tables, a host that keeps warnings, and helpers that
// take the part of a filer log that a record's own writer adds after its base.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbUCSTable.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/tables/OdDbViewTable.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/TestText.h"

namespace viewtest {

using dbtest::narrow;

using dbtest::codeOf;

class RecordingHost : public OdDbHostAppServices {
 public:
  void warnObject(const OdString& text) override { warnings.push_back(narrow(text)); }
  std::vector<std::string> warnings;
};

class RecordingAudit : public OdDbAuditInfo {
 public:
  explicit RecordingAudit(bool fix) : OdDbAuditInfo(fix) {}
  void reportObjectError(const OdDbObject*, const OdString& value, const OdString& validation,
                         const OdString& fix) override {
    reports.push_back(narrow(value) + " | " + narrow(validation) + " | " + narrow(fix));
  }
  std::vector<std::string> reports;
};

// The DXF group codes of the entries from index first on.
inline std::vector<int> groupCodes(const OdDbFilerLog& log, std::size_t first) {
  std::vector<int> codes;
  for (std::size_t i = first; i < log.size(); ++i) codes.push_back(log.entries()[i].groupCode);
  return codes;
}

// The entry types ("wrDouble" ...) from index first on.
inline std::vector<std::string> entryTypes(const OdDbFilerLog& log, std::size_t first) {
  std::vector<std::string> types;
  for (std::size_t i = first; i < log.size(); ++i) types.push_back(OdDbFilerLog::typeName(log.entries()[i].type));
  return types;
}

// The first entry of the group code from index first on, or null.
inline const OdDbFilerLog::Entry* findGroup(const OdDbFilerLog& log, int code, std::size_t first = 0) {
  for (std::size_t i = first; i < log.size(); ++i)
    if (log.entries()[i].groupCode == code) return &log.entries()[i];
  return nullptr;
}

}  // namespace viewtest

class ViewRecordFixture : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    ASSERT_NE(OdDbViewportTableRecord::desc(), nullptr);
    ASSERT_NE(OdDbViewportTable::desc(), nullptr);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_dbImpl = OdDbDatabaseImpl::getImpl(m_db);
    m_dbImpl->setHostAppServices(&m_host);
    m_viewports = OdDbViewportTable::newInstance();
    m_dbImpl->m_viewportTableId = m_db->addObjectToDatabase(m_viewports, m_db->ownId());
    m_views = OdDbViewTable::newInstance();
    m_dbImpl->m_viewTableId = m_db->addObjectToDatabase(m_views, m_db->ownId());
    m_ucss = OdDbUCSTable::newInstance();
    m_dbImpl->m_ucsTableId = m_db->addObjectToDatabase(m_ucss, m_db->ownId());
  }
  void TearDown() override {
    m_viewports = nullptr;
    m_views = nullptr;
    m_ucss = nullptr;
    if (m_dbImpl) m_dbImpl->setHostAppServices(nullptr);
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  OdDbViewportTableRecordPtr addViewport(const char* name) {
    OdDbViewportTableRecordPtr record = OdDbViewportTableRecord::newInstance();
    record->setRecordName(OdString(name));
    m_viewports->addRecord(record);
    return record;
  }
  OdDbViewTableRecordPtr addView(const char* name) {
    OdDbViewTableRecordPtr record = OdDbViewTableRecord::newInstance();
    record->setRecordName(OdString(name));
    m_views->addRecord(record);
    return record;
  }
  OdDbUCSTableRecordPtr addUcs(const char* name) {
    OdDbUCSTableRecordPtr record = OdDbUCSTableRecord::newInstance();
    record->setRecordName(OdString(name));
    m_ucss->addRecord(record);
    return record;
  }

  OdSmartPtr<OdDbRecordingDxfFiler> dxfFiler(int version) {
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
    filer->setVersion(static_cast<OdDb::DwgVersion>(version));
    filer->setDatabase(m_db);
    return filer;
  }
  OdSmartPtr<OdDbRecordingDwgFiler> dwgFiler(int version) {
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject();
    filer->setVersion(static_cast<OdDb::DwgVersion>(version));
    filer->setDatabase(m_db);
    return filer;
  }

  OdDbDatabasePtr m_db;
  OdDbDatabaseImpl* m_dbImpl = nullptr;
  OdStaticRxObject<viewtest::RecordingHost> m_host;
  OdDbViewportTablePtr m_viewports;
  OdDbViewTablePtr m_views;
  OdDbUCSTablePtr m_ucss;
};
