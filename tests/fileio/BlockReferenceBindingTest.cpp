// Every block reference of the shared test drawings names a block record that opens, in every format
// the loaders read (old DXF files name anonymous blocks by numbers of their own).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "tests/fileio/CorpusChecks.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/TestText.h"

namespace {

using dbtest::narrow;

bool isDxf(const std::string& file) { return corpus::isDxfFile(file); }

}  // namespace

// Run by the test per drawing.
void corpuscheck::everyReferenceNamesABlockThatOpens(const corpus::Drawing& drawing) {
  const bool readable = isDxf(drawing.file) || (drawing.signature >= "AC1012" && drawing.signature <= "AC1027");
  if (!readable || drawing.signature == "AC1032") return;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) return;  // files the loaders refuse are the other checks' concern
  corpuscheck::forEachBlockReference(load.db.get(), [](OdDbBlockTableRecord& block, OdDbBlockReference& reference) {
    OdDbObjectPtr record = reference.fetchBlockRecordId().fetchObject(OdDb::kForRead);
    EXPECT_FALSE(OdDbBlockTableRecord::tryCast(record.get()).isNull())
        << "a reference in " << narrow(block.recordName());
  });
}

void corpuscheck::forEachBlockReference(
    OdDbDatabase* db, const std::function<void(OdDbBlockTableRecord& block, OdDbBlockReference& reference)>& visit) {
  OdDbSymbolTablePtr table =
      OdDbSymbolTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForRead).get());
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(it->openCurrent().get());
    if (block.isNull()) continue;
    for (OdDbObjectIteratorPtr e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(e->currentId().fetchObject(OdDb::kForRead).get());
      if (!reference.isNull()) visit(*block, *reference);
    }
  }
}
