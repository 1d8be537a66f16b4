// Truncated copies of real drawings of each format: a load, plain or recovering, either succeeds or
// fails with OdError for that drawing; it never crashes, hangs or throws anything else. What a
// recovered drawing holds is opened too, since objects are paged in from the cut bytes on demand.
#include <gtest/gtest.h>

#include <cstddef>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"

namespace fileio_truncated_drawings_test {

namespace {

class QuietAudit : public OdDbAuditInfo {
 public:
  void reportNamedError(const OdString&, const OdString&, const OdString&, const OdString&) override {}
};

// Opens every block record and every entity in it, as a converter walking the drawing would.
void openEverything(OdDbDatabase* db) {
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(db->idOfBlockTable().fetchObject(OdDb::kForRead).get());
  if (table.isNull()) return;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(it->openCurrent().get());
    if (block.isNull()) continue;
    for (OdDbObjectIteratorPtr e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce())
      e->currentId().fetchObject(OdDb::kForRead);
  }
}

// Loads the bytes; a failure must be an OdError. Returns a description of anything else.
std::string loadOnce(std::string& bytes, bool recover) {
  try {
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    QuietAudit audit;
    db->readDrawingStream(stream.get(), false, recover ? &audit : nullptr, OdString());
    openEverything(db.get());
  } catch (const OdError&) {
  } catch (const std::exception& e) {
    return std::string("non-engine exception: ") + e.what();
  } catch (...) {
    return "unknown exception";
  }
  return std::string();
}

using TruncatedDrawingsTest = DatabaseModuleFixture;

TEST_F(TruncatedDrawingsTest, FailCleanlyOrLoad) {
  // Small drawings of each file kind: DWG of R12 to 2013, ASCII and binary DXF.
  const char* const files[] = {
      "r11_entities-2d.dwg",   "r14_v.dwg",     "2000_Line.dwg",       "2004_Line.dwg", "2007_Line.dwg",
      "2010_Line.dwg",         "2013_Line.dwg", "r11_entities-2d.dxf", "2007_Line.dxf", "ezdxf_bin_dxf_r12.dxf",
      "ezdxf_bin_dxf_r13.dxf",
  };
  // Cut points: inside the fixed header, in its section records, and through the body to its end.
  const std::size_t fixedCuts[] = {0, 1, 6, 0x15, 0x30, 0x80, 0x100};
  const double fractionCuts[] = {0.1, 0.35, 0.6, 0.85, 0.97};
  int drawings = 0;
  for (const char* file : files) {
    std::string whole;
    if (!corpus::readBytes(corpus::drawingPath(file), whole)) continue;
    ++drawings;
    std::vector<std::size_t> cuts(std::begin(fixedCuts), std::end(fixedCuts));
    for (double f : fractionCuts) cuts.push_back(static_cast<std::size_t>(static_cast<double>(whole.size()) * f));
    cuts.push_back(whole.size() - 1);
    for (std::size_t cut : cuts) {
      if (cut >= whole.size()) continue;
      for (bool recover : {false, true}) {
        std::string bytes = whole.substr(0, cut);
        EXPECT_EQ(loadOnce(bytes, recover), "") << file << " cut at " << cut << (recover ? " (recovering)" : "");
      }
    }
  }
  if (drawings == 0) GTEST_SKIP() << "no test drawings at " << corpus::root();
}

}  // namespace

}  // namespace fileio_truncated_drawings_test
