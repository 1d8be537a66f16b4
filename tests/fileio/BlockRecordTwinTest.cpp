// A DWG and the DXF saved from the same drawing give every block record the same base point and
// the same anonymous, external-reference and overlay flags (the DXF BLOCK record carries them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/fileio/CorpusChecks.h"
#include "tests/support/DrawingCorpus.h"
#include "tools/summary/SummaryJson.h"

namespace {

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
  const corpus::LoadedDrawing& load = corpus::loaded(file);
  error = load.error;
  if (load.db.isNull()) return false;
  OdDbDatabase* db = load.db.get();
  OdDbSymbolTablePtr table =
      OdDbSymbolTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForRead).get());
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

}  // namespace

// Run by the test per drawing, the DWG's.
void corpuscheck::dxfTwinGivesTheSameBlockBasePointsAndFlags(const corpus::Drawing& drawing) {
  if (drawing.twin.empty()) return;
  if (drawing.signature < "AC1012" || drawing.signature > "AC1027") return;
  std::map<std::string, BlockFacts> fromDwg, fromDxf;
  int error = 0;
  if (!blockFacts(drawing.file, fromDwg, error)) {
    ADD_FAILURE() << drawing.file << ": load failed with " << error;
    return;
  }
  if (!blockFacts(drawing.twin, fromDxf, error)) {
    ADD_FAILURE() << drawing.twin << ": load failed with " << error;
    return;
  }
  for (const auto& [name, dwg] : fromDwg) {
    const auto found = fromDxf.find(name);
    if (found == fromDxf.end()) continue;  // blocks one of the two files alone holds
    const BlockFacts& dxf = found->second;
    EXPECT_LT(dwg.origin.distanceTo(dxf.origin), 1e-6 * std::max(1.0, dwg.origin.distanceTo(OdGePoint3d()))) << name;
    EXPECT_EQ(dwg.flags, dxf.flags) << name;
  }
}
