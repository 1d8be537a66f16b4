// Loading the R13 to R2013 drawings of the shared test data and comparing what the load gives with
// the expected summaries of an independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "runtime/rx/OdRxClass.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdStubBTree.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/fileio/CorpusChecks.h"
#include "tests/support/DrawingCorpus.h"
#include "tools/summary/DrawingSummary.h"

namespace {

class DwgLoadDrawingsTest : public DatabaseModuleFixture {
 protected:
  // A shared drawing loaded from memory, its bytes kept for the test; null without the test drawings.
  OdDbDatabasePtr loadShared(const std::string& name) {
    if (!corpus::readBytes(corpus::drawingPath(name), m_bytes)) return OdDbDatabasePtr();
    m_stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    OdDbDatabasePtr db = OdDbDatabasePtr(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
    db->readDrawingStream(m_stream.get(), false, nullptr, OdString());
    return db;
  }

 private:
  std::string m_bytes;
  OdFlatMemStreamPtr m_stream;
};

}  // namespace

// The R13 to R2013 drawings match their summaries (run by the test per drawing).
void corpuscheck::dwgMatchesItsSummary(const corpus::Drawing& drawing) {
  static const char* const kSignatures[] = {"AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027"};
  if (std::find(std::begin(kSignatures), std::end(kSignatures), drawing.signature) == std::end(kSignatures)) return;
  corpus::expectDrawingMatchesItsSummary(drawing);
}

namespace {

// Old files chain a block's entities through the entities: one of a kind not built here (text,
// solid, dimension...) must not end the chain, or every entity after it is lost.
TEST_F(DwgLoadDrawingsTest, UnbuiltEntityKindsDoNotBreakBlockChains) {
  OdDbDatabasePtr db = loadShared("2000_entities-2d.dwg");
  if (db.isNull()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  const SummaryJson summary = summarizeDrawing(db.get(), "AC1015");
  const SummaryJson* blocks = summary.find("blocks");
  ASSERT_NE(blocks, nullptr);
  struct Case {
    const char* block;
    const char* kind;
    int count;
  } cases[] = {{"*MODEL_SPACE", "INSERT", 2}, {"*MODEL_SPACE", "LINE", 1}, {"*D3", "LINE", 3}, {"*D3", "POINT", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.block) + " " + c.kind);
    const SummaryJson* block = blocks->find(c.block);
    ASSERT_NE(block, nullptr);
    const SummaryJson* count = block->find(c.kind);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->asNumber(), c.count);
  }
}

// An erased entity is not counted, whether its block's list is walked in place or not.
TEST_F(DwgLoadDrawingsTest, ErasedEntitiesAreNotCounted) {
  OdDbDatabasePtr db = loadShared("2000_entities-2d.dwg");
  if (db.isNull()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  {
    OdDbObjectPtr space = OdDbDatabaseCachedIds::of(db)->modelSpaceId().fetchObject(OdDb::kForRead);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(space.get());
    ASSERT_FALSE(block.isNull());
    int erased = 0;
    for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbObjectPtr entity = it->openCurrent(OdDb::kForWrite);
      if (entity.isNull() || entity->classDescriptor()->dxfName() != OD_T("LINE")) continue;
      ASSERT_EQ(entity->setErasedState(true), eOk);
      ++erased;
    }
    ASSERT_EQ(erased, 1);
  }
  const SummaryJson summary = summarizeDrawing(db.get(), "AC1015");
  const SummaryJson* blocks = summary.find("blocks");
  ASSERT_NE(blocks, nullptr);
  const SummaryJson* modelSpace = blocks->find("*MODEL_SPACE");
  ASSERT_NE(modelSpace, nullptr);
  EXPECT_EQ(modelSpace->find("LINE"), nullptr);
  const SummaryJson* inserts = modelSpace->find("INSERT");
  ASSERT_NE(inserts, nullptr);
  EXPECT_EQ(inserts->asNumber(), 2);
}

}  // namespace
