#pragma once
// A database fixture for table tests: resident tables of a given size and the entities of their blocks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/curves/OdDbLine.h"
#include "table/OdDbTable.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_table_test {

inline std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += char(text[i]);
  return out;
}

class TableFixture : public NewDatabaseFixture {
 protected:
  OdDbBlockTableRecordPtr modelSpace() {
    return OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
  }

 public:
  // A resident table of the size, columns 10 wide and rows 4 high, with the default style.
  OdDbTablePtr newTable(OdUInt32 rows, OdUInt32 columns) {
    OdDbTablePtr table = OdDbTable::createObject();
    table->applyDatabaseDefaults(m_db.get());
    modelSpace()->addEntity(table.get());
    table->assignSize(rows, columns);
    table->assignAllColumnWidths(10.0);
    table->assignAllRowHeights(4.0);
    return reopen(table);
  }
  // Closes the table (which takes the default style and builds its block) and opens it again.
  OdDbTablePtr reopen(OdDbTablePtr& table) {
    const OdDbObjectId id = table->ownId();
    table = nullptr;
    return OdDbTable::tryCast(id.fetchObject(OdDb::kForWrite).get());
  }

  // The entities of the table's block, in block order.
  std::vector<OdDbEntityPtr> blockEntities(const OdDbTable* table) {
    std::vector<OdDbEntityPtr> out;
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecordPtr::cast(table->fetchBlockRecordId().fetchObject());
    if (record.isNull()) return out;
    for (OdDbObjectIteratorPtr it = record->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      out.push_back(OdDbEntityPtr::cast(it->openCurrent().get()));
    return out;
  }
  std::vector<OdDbLinePtr> blockLines(const OdDbTable* table) {
    std::vector<OdDbLinePtr> out;
    for (const OdDbEntityPtr& e : blockEntities(table))
      if (OdDbLinePtr line = OdDbLinePtr::cast(e.get()); !line.isNull()) out.push_back(line);
    return out;
  }
  int countOf(const OdDbTable* table, const char* dxfName) {
    int n = 0;
    for (const OdDbEntityPtr& e : blockEntities(table)) n += narrow(e->classDescriptor()->dxfName()) == dxfName;
    return n;
  }
};

}  // namespace entities_table_test
