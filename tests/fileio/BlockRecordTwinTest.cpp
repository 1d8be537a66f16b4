// A DWG and the DXF saved from the same drawing give every block record the same base point and
// the same anonymous, external-reference and overlay flags (the DXF BLOCK record carries them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "../database/DatabaseTestEnvironment.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/OdError.h"
#include "runtime/OdFlatMemStream.h"
#include "tests/fileio/DrawingCorpus.h"
#include "tools/summary/SummaryJson.h"

namespace {

class BlockRecordTwinTest : public DatabaseModuleFixture {};

struct BlockFacts {
  OdGePoint3d origin;
  int flags = 0;  // anonymous 1, external reference 4, overlay 8
};

std::string upper(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) {
    const char c = static_cast<char>(text.codeUnitAt(i));
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

// The block records by upper-case name; false (with the error code) when the drawing does not load.
bool blockFacts(const std::string& file, std::map<std::string, BlockFacts>& out, int& error) {
  OdDbDatabasePtr db = corpus::loadDrawing(file, error);
  if (db.isNull()) return false;
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForRead).get());
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::tryCast(it->openCurrent().get());
    if (record.isNull()) continue;
    const OdDbBlockTableRecordImpl* impl = OdDbBlockTableRecordImpl::getImpl(record.get());
    BlockFacts facts;
    facts.origin = record->fetchOrigin();
    for (int bit : {0x01, 0x04, 0x08})
      if (impl->flagBit(static_cast<OdUInt8>(bit))) facts.flags |= bit;
    out[upper(record->recordName())] = facts;
  }
  return true;
}

TEST_F(BlockRecordTwinTest, DwgAndItsDxfTwinGiveTheSameBlockBasePointsAndFlags) {
  std::string text;
  if (!corpus::readBytes(corpus::root() + "/index.json", text)) GTEST_SKIP() << "the shared test drawings are absent";
  const SummaryJson index = SummaryJson::parse(text);
  int pairs = 0, blocks = 0, moved = 0;
  for (const SummaryJson& entry : index.items()) {
    const SummaryJson* file = entry.find("file");
    const SummaryJson* signature = entry.find("signature");
    const SummaryJson* twin = entry.find("twin");
    if (!file || !signature || !twin) continue;
    const std::string sig = signature->asString();
    if (sig < "AC1012" || sig > "AC1027") continue;
    SCOPED_TRACE(file->asString());
    std::map<std::string, BlockFacts> fromDwg, fromDxf;
    int error = 0;
    if (!blockFacts(file->asString(), fromDwg, error)) {
      ADD_FAILURE() << file->asString() << ": load failed with " << error;
      continue;
    }
    if (!blockFacts(twin->asString(), fromDxf, error)) {
      ADD_FAILURE() << twin->asString() << ": load failed with " << error;
      continue;
    }
    ++pairs;
    for (const auto& [name, dwg] : fromDwg) {
      const auto found = fromDxf.find(name);
      if (found == fromDxf.end()) continue;  // blocks one of the two files alone holds
      ++blocks;
      const BlockFacts& dxf = found->second;
      if (!dwg.origin.isEqualTo(OdGePoint3d())) ++moved;
      EXPECT_LT(dwg.origin.distanceTo(dxf.origin), 1e-6 * std::max(1.0, dwg.origin.distanceTo(OdGePoint3d()))) << name;
      EXPECT_EQ(dwg.flags, dxf.flags) << name;
    }
  }
  std::printf("block records compared: %d in %d pairs, %d with a base point off the origin\n", blocks, pairs, moved);
  EXPECT_GT(pairs, 0);
}

}  // namespace
