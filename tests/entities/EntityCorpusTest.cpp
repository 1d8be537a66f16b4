// The audits of entities and block records on the real drawings of the shared test data: drawings
// that a CAD program wrote hold no bad references, so an audit without fixing finds nothing there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/database/BlockRecordTestSupport.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/OdFlatMemStream.h"
#include "tools/summary/SummaryJson.h"

namespace {

// Loads the drawings listed in the test data's index into fresh databases and audits the block
// records and their entities with fixing off. Entries are chosen by signature, and a drawing whose
// load throws is passed over. The findings of one drawing gather in one info object, so they are
// reported after all its blocks are walked. A missing index skips the test, while a listed drawing
// that can't be read fails it.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

}  // namespace

class EntityAuditCorpus : public DatabaseModuleFixture {};

TEST_F(EntityAuditCorpus, RealDrawingsAuditClean) {
  const std::string root = RASTOVA_TESTDATA_DIR;
  std::string indexText;
  if (!readFile(root + "/index.json", indexText)) GTEST_SKIP() << "no test drawings at " << root;
  const SummaryJson index = SummaryJson::parse(indexText);
  int drawings = 0, entities = 0;
  for (const SummaryJson& entry : index.items()) {
    const SummaryJson* file = entry.find("file");
    const SummaryJson* signature = entry.find("signature");
    if (!file || !signature) continue;
    const std::string version = signature->asString();
    // Other signatures are passed over before their drawing file is opened.
    if (version != "AC1018" && version != "AC1021" && version != "AC1024" && version != "AC1027") continue;
    SCOPED_TRACE(file->asString());
    std::string bytes;
    ASSERT_TRUE(readFile(root + "/drawings/" + file->asString(), bytes));
    // The bytes are declared ahead of the stream in the same pass, so they outlive it.
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    OdDbDatabasePtr db = dbtest::newDatabase();
    try {
      db->readDrawingStream(stream.get(), false, nullptr, OdString());
    } catch (const OdError&) {
      continue;  // loading is checked elsewhere
    }
    // Counted only after a load that did not throw, so the printed total leaves out the drawings
    // passed over above.
    ++drawings;
    blocktest::KeepingAuditInfo info(false);
    OdSmartPtr<OdDbSymbolTable> blocks = OdDbSymbolTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow().get());
    for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(it->openCurrent().get());
      block->auditObject(&info);
      for (OdDbObjectIteratorPtr e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
        OdDbObjectPtr entity = e->openCurrent();
        // An entity that opens as null is neither audited nor counted.
        if (entity.isNull()) continue;
        entity->auditObject(&info);
        ++entities;
      }
    }
    // Each kept finding becomes its own failure naming the object. The total is checked
    // separately, so an error that was counted without being kept here still fails the test.
    for (const blocktest::Finding& f : info.findings)
      ADD_FAILURE() << entitytest::hex(f.object) << ": " << f.value << " / " << f.validation << " / " << f.repair;
    EXPECT_EQ(info.foundErrorTotal(), 0);
  }
  std::printf("audited %d entities of %d drawings\n", entities, drawings);
}
