#pragma once
// Small DXF files written out as text in a test: group code and value pairs, one line each.

#include <initializer_list>
#include <string>
#include <utility>

#include "database/core/OdDbDatabase.h"
#include "runtime/OdFlatMemStream.h"
#include "tests/database/DatabaseTestEnvironment.h"

namespace dxftext {

inline std::string items(std::initializer_list<std::pair<int, const char*>> list) {
  std::string out;
  for (const auto& [code, value] : list) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}

// A new database loaded from the text; OdError when it does not load.
inline OdDbDatabasePtr load(std::string& text) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(text.data(), text.size());
  db->readDrawingStream(stream.get(), false, nullptr, OdString());
  return db;
}

}  // namespace dxftext
