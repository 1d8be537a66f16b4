#pragma once
// A database with the module loaded, and helpers to make tables and records in it.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdError_DuplicateRecordName.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"
#include "tests/support/TestText.h"

namespace symtest {

using dbtest::narrow;

inline OdString wide(const char* text) { return OdString(text); }

using dbtest::codeOf;

inline std::string idText(const OdDbObjectId& id) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llX",
                static_cast<unsigned long long>(static_cast<OdUInt64>(id.handleValue())));
  return buffer;
}

// Every line, a last one without its line end too.
inline std::vector<std::string> dumpLines(const std::string& dump) {
  return dbtest::lines(dump.empty() || dump.back() == '\n' ? dump : dump + '\n');
}

inline std::vector<std::string> lastLines(const std::string& dump, std::size_t count) {
  std::vector<std::string> lines = dumpLines(dump);
  if (lines.size() < count) return lines;
  return std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(count), lines.end());
}

// An audit that keeps what it is told.
class RecordingAuditInfo : public OdDbAuditInfo {
 public:
  explicit RecordingAuditInfo(bool fix) : OdDbAuditInfo(fix) {}
  void reportObjectError(const OdDbObject*, const OdString& valueText, const OdString&,
                         const OdString& defaultText) override {
    reports.push_back(narrow(valueText) + " -> " + narrow(defaultText));
  }
  std::vector<std::string> reports;
};

}  // namespace symtest

class SymbolTableFixture : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    ASSERT_NE(OdDbSymbolTable::desc(), nullptr);
    ASSERT_NE(OdDbSymbolTableRecord::desc(), nullptr);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
  }
  void TearDown() override {
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // A new database records no undo until it has its default contents; with undo recording an
  // erased record stays in memory, as it does in a drawing read from a file.
  void recordUndo() {
    m_db->impl()->suspendUndo(false);
    m_db->finishUndoStep();
  }

  // A table of the common kind, resident in the test database and open for write.
  OdDbSymbolTablePtr residentTable() {
    OdDbSymbolTablePtr table(OdObjectWithImpl<OdDbSymbolTable, OdDbSymbolTableImpl>::allocatePairedObject(), kOdAdopt);
    m_db->addObjectToDatabase(table);
    return table;
  }

  static OdDbSymbolTableRecordPtr newPlainRecord(const char* name) {
    OdDbSymbolTableRecordPtr record(OdDbSymbolTableRecord::newPairedObject());
    record->setRecordName(symtest::wide(name));
    return record;
  }

  static OdDbObjectId addPlain(OdDbSymbolTable* table, const char* name) {
    OdDbSymbolTableRecordPtr record = newPlainRecord(name);
    return table->addRecord(record);
  }

  // The ids a walk of the iterator yields, in the walk's absolute direction.
  static std::vector<OdDbObjectId> walkIds(OdDbSymbolTableIterator* it, bool forward, bool skipErased = true) {
    std::vector<OdDbObjectId> ids;
    for (int guard = 0; !it->isDone() && guard < 100; ++guard) {
      ids.push_back(it->currentId());
      it->advance(forward, skipErased);
    }
    return ids;
  }

  static void eraseId(const OdDbObjectId& id) {
    OdDbObjectPtr object = id.fetchObject(OdDb::kForWrite);
    ASSERT_FALSE(object.isNull());
    ASSERT_EQ(object->setErasedState(true), eOk);
  }

  // The same under its first name, which other suites call.
  static void erase(const OdDbObjectId& id) { eraseId(id); }

  OdDbDatabasePtr m_db;
};
