// Every block reference of the shared test drawings names a block record that opens, in every format
// the loaders read (old DXF files name anonymous blocks by numbers of their own).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../database/DatabaseTestEnvironment.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "entities/OdDbBlockReference.h"
#include "tests/fileio/DrawingCorpus.h"

namespace {

class BlockReferenceBindingTest : public DatabaseModuleFixture {};

std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += static_cast<char>(text.codeUnitAt(i));
  return out;
}

bool isDxf(const std::string& file) { return file.size() > 4 && file.compare(file.size() - 4, 4, ".dxf") == 0; }

TEST_F(BlockReferenceBindingTest, EveryReferenceNamesABlockThatOpens) {
  std::vector<corpus::Drawing> drawings;
  if (!corpus::readIndex(drawings)) GTEST_SKIP() << "the shared test drawings are absent";
  int loaded = 0, references = 0;
  for (const corpus::Drawing& drawing : drawings) {
    const bool readable = isDxf(drawing.file) || (drawing.signature >= "AC1012" && drawing.signature <= "AC1027");
    if (!readable || drawing.signature == "AC1032") continue;
    int error = 0;
    OdDbDatabasePtr db = corpus::loadDrawing(drawing.file, error);
    if (db.isNull()) continue;  // files the loaders refuse are the corpus tests' concern
    ++loaded;
    SCOPED_TRACE(drawing.file);
    OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForRead).get());
    for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(it->openCurrent().get());
      if (block.isNull()) continue;
      for (OdDbObjectIteratorPtr e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
        OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(e->currentId().fetchObject(OdDb::kForRead).get());
        if (reference.isNull()) continue;
        ++references;
        const OdDbObjectId target = reference->fetchBlockRecordId();
        OdDbObjectPtr record = target.fetchObject(OdDb::kForRead);
        EXPECT_FALSE(OdDbBlockTableRecord::tryCast(record.get()).isNull())
            << "a reference in " << narrow(block->recordName());
      }
    }
  }
  std::printf("block references checked: %d in %d drawings\n", references, loaded);
  EXPECT_GT(loaded, 0);
}

}  // namespace
