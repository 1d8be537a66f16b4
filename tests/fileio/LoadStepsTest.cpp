// The steps after a load: one road for every reader, each step run once. The layouts are relinked
// once whatever the reader (a step that ran twice on one road and once on another gave the DXF and
// the DWG readers different orders and costs), and what the reader handed over stays with the
// database (whether the DXF loader filled it).
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbAuditInfo.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_load_steps_test {

namespace {

int g_relinks = 0;
void (*g_relink)(OdDbDatabase*) = nullptr;
void countRelink(OdDbDatabase* db) {
  ++g_relinks;
  g_relink(db);
}

// The layout hooks with the relink counted, for the test's span.
class CountedRelinks {
 public:
  CountedRelinks() : m_installed(&odDbLayoutHooks()), m_hooks(*m_installed) {
    g_relink = m_hooks.relinkLayoutsAndBlocks;
    m_hooks.relinkLayoutsAndBlocks = countRelink;
    odDbInstallLayoutHooks(&m_hooks);
  }
  ~CountedRelinks() { odDbInstallLayoutHooks(m_installed); }
  CountedRelinks(const CountedRelinks&) = delete;
  CountedRelinks& operator=(const CountedRelinks&) = delete;

 private:
  const OdDbLayoutHooks* m_installed;
  OdDbLayoutHooks m_hooks;
};

}  // namespace

class LoadSteps : public NewDatabaseFixture {};

TEST_F(LoadSteps, EveryReaderRelinksTheLayoutsOnceAndKeepsWhatItHandedOver) {
  struct Case {
    const char* what;
    int kind;  // 0 DWG, 1 DXF, 2 binary DXF
    int version;
    bool partial;
    bool recovering;
    OdInt32 marker;  // dxfLoadState afterwards
  } cases[] = {
      {"an R12 DXF file", 1, OdDb::kDwgVersionR12, false, false, 1},
      {"an R2000 DXF file", 1, OdDb::kDwgVersionR2000, false, false, 1},
      {"an R2013 binary DXF file", 2, OdDb::kDwgVersionR2013, false, false, 1},
      {"an R2000 DXF file, recovered", 1, OdDb::kDwgVersionR2000, false, true, 1},
      {"an R2000 DWG file", 0, OdDb::kDwgVersionR2000, false, false, 0},
      {"an R2013 DWG file", 0, OdDb::kDwgVersionR2013, false, false, 0},
      {"an R2000 DWG file, recovered", 0, OdDb::kDwgVersionR2000, false, true, 0},
      {"an R2013 DWG file, recovered", 0, OdDb::kDwgVersionR2013, false, true, 0},
      {"an R2000 DWG file, partially", 0, OdDb::kDwgVersionR2000, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), c.kind, c.version);
    CountedRelinks counted;
    g_relinks = 0;
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    OdDbAuditInfo audit;
    audit.assignFixMode(true);
    db->readDrawingStream(stream.get(), c.partial, c.recovering ? &audit : nullptr, OdString());
    // A partial load leaves the steps to its completion.
    EXPECT_EQ(g_relinks, c.partial ? 0 : 1);
    db->completeLoadFromController();
    EXPECT_TRUE(OdDbDatabaseFiling::of(db)->filerController().isNull());
    EXPECT_EQ(g_relinks, 1);
    EXPECT_EQ(db->dxfLoadState(), c.marker);
    // The drawing is whole: it has its layouts and its model space.
    EXPECT_FALSE(db->idOfLayoutDictionary(false).isNull());
    EXPECT_FALSE(db->idOfModelSpace().isNull());
  }
}

}  // namespace fileio_load_steps_test
