/*
 * Builds drawings whose block references carry extended data written as plain text, for tests of
 * the legacy render module. Text items become result buffers, the buffers are linked into a chain,
 * and the fixture attaches the chain to a reference in model space after registering the
 * application name at its head. Set-up starts the run time first, then loads the module by name,
 * then makes the database; tear-down lets go in the opposite order.
 */
#pragma once
// Drawings with the older render add-on's data: blocks, references carrying extended data, and the
// legacy render module loaded by name.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "render/legacy/OdAveModule.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace legacytest {

// One extended-data item: a group code and its value as text (numbers in decimal, points as
// "x,y,z", handles in hexadecimal).
struct Item {
  int code;
  std::string value;
};

// Each byte becomes one character, by way of unsigned char so that bytes above 127 do not turn
// negative. A multi-byte sequence would come out as several characters, so names here should be
// ASCII.
inline OdString wide(const std::string& text) {
  OdString result;
  for (char c : text) result += OdChar(static_cast<unsigned char>(c));
  return result;
}

// The group code alone picks the conversion. Codes without a case, such as 1000, 1001 and 1002,
// are stored as strings; numeric text that cannot be parsed throws from the std::sto functions.
inline OdResBufPtr makeItem(const Item& item) {
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(item.code);
  switch (item.code) {
    case 1010:
    case 1011: {
      double x = 0, y = 0, z = 0;
      // Coordinates that the text leaves out stay 0: "3,4" gives (3, 4, 0).
      std::sscanf(item.value.c_str(), "%lf,%lf,%lf", &x, &y, &z);
      buffer->setPointValue(OdGePoint3d(x, y, z));
      break;
    }
    case 1040:
    case 1041: buffer->setDoubleValue(std::stod(item.value)); break;
    case 1070: buffer->setInt16Value(static_cast<OdInt16>(std::stoi(item.value))); break;
    case 1071: buffer->setInt32Value(std::stoi(item.value)); break;
    case 1005: buffer->setHandleValue(OdObjectHandle(std::stoull(item.value, nullptr, 16))); break;
    default: buffer->setStringValue(wide(item.value)); break;
  }
  return buffer;
}

// Returns only the head; the rest is reached through next(). An empty list gives a null pointer.
inline OdResBufPtr chainOf(std::initializer_list<Item> items) {
  OdResBufPtr head, last;
  for (const Item& item : items) {
    OdResBufPtr next = makeItem(item);
    if (last)
      last->linkNext(next.get());
    else
      head = next;
    last = next;
  }
  return head;
}

inline int chainLength(OdResBufPtr at) {
  int count = 0;
  for (; !at.isNull(); at = at->next()) ++count;
  return count;
}

// A run time with the database module and the legacy render module, and a new database.
class LegacyRenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_database = dbtest::startDatabaseRuntime();
    ASSERT_FALSE(m_database.isNull());
    static const OdRxStaticModuleEntry table[] = {
        dbtest::kDatabaseModules[0], {OD_T("VO_Vid"), createLegacyRenderModule}, {nullptr, nullptr}};
    registerStaticModuleTable(table);
    m_module = OdAveModulePtr::cast(dynamicLinker()->findOrLoadModule(OdString(OD_T("VO_Vid")), false));
    ASSERT_FALSE(m_module.isNull());
    m_db = dbtest::newDatabase();
    m_db->createInitialContents(0);
  }
  void TearDown() override {
    // Database and module pointers go before the module is dropped by name, and the database
    // module's pointer before the run time is stopped.
    m_db = nullptr;
    m_module = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("VO_Vid")));
    m_database = nullptr;
    if (!dbtest::stopDatabaseRuntime()) ADD_FAILURE() << "the run time did not stop cleanly";
  }

  // Looks the name up before adding, so references made with the same name share one block.
  OdDbObjectId blockNamed(const char* name) {
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(m_db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbObjectId id = table->lookupId(wide(name));
    if (!id.isNull()) return id;
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::newInstance();
    record->setRecordName(wide(name));
    return table->addRecord(record.get());
  }
  // A reference of the block in model space at the point, with the chain as its extended data.
  OdDbObjectId reference(const char* block, OdResBufPtr chain = OdResBufPtr(), const OdGePoint3d& at = OdGePoint3d()) {
    const OdDbObjectId blockId = blockNamed(block);
    OdDbBlockReferencePtr ref = OdDbBlockReference::newInstance();
    ref->assignBlockRecord(blockId);
    ref->assignPosition(at);
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::castOrThrow(m_db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
    const OdDbObjectId id = space->addEntity(ref.get());
    if (!chain.isNull()) setXData(id, chain);
    return id;
  }
  // The chain must not be null and must begin with its 1001 item, since the head's string is what
  // gets registered as the application.
  void setXData(const OdDbObjectId& id, const OdResBufPtr& chain) {
    OdXDataLookups::registerApp(m_db, chain->stringValue());
    id.fetchObjectOrThrow(OdDb::kForWrite)->replaceXData(chain.get());
  }
  std::string handleOf(const OdDbObjectId& id) {
    char text[32];
    // Upper-case hexadecimal without a prefix, the form makeItem reads back for code 1005.
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(OdUInt64(id.handleValue())));
    return text;
  }

  OdRxModulePtr m_database;
  OdAveModulePtr m_module;
  OdDbDatabasePtr m_db;
};

}  // namespace legacytest
