// R14 DWG headers name the dimension arrow blocks ($DIMBLK, $DIMBLK1, $DIMBLK2) by text; the loader
// turns the names into block ids by the lookup the DXF reader uses.

#include <gtest/gtest.h>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "fileio/dwg/OdDwgFileLoader.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_dwg_r14_arrow_names_test {

namespace {

// The loader with the names its header section would have given.
class NamedArrowsLoader : public OdDwgFileLoader {
 public:
  // Slots 0, 1 and 2 end up in DIMBLK, DIMBLK1 and DIMBLK2 in that order, so the names must be set
  // before preloadR14 runs.
  void giveNames(const char* first, const char* second, const char* third) {
    m_arrowBlockNames[0] = OdString(first);
    m_arrowBlockNames[1] = OdString(second);
    m_arrowBlockNames[2] = OdString(third);
  }
  void takeDatabase(OdDbDatabase* database) { OdDbFilerController::attachDatabase(database, nullptr); }
};

}  // namespace

class DwgR14ArrowNamesTest : public NewDatabaseFixture {
 protected:
  // Adds an empty block under the given name and returns its id, which the cases later compare
  // with the resolved header variables.
  OdDbObjectId addBlock(const char* name) {
    OdSmartPtr<OdDbBlockTable> table(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(name));
    return table->addRecord(block.get());
  }
};

TEST_F(DwgR14ArrowNamesTest, HeaderArrowNamesBecomeBlockIds) {
  const OdDbObjectId archTick = addBlock("_ArchTick");
  const OdDbObjectId oblique = addBlock("_Oblique");
  const OdDbObjectId own = addBlock("MyArrow");
  struct Case {
    const char* names[3];
    // In the first row "ArchTick" finds "_ArchTick" although the underscore is absent, while
    // "_OBLIQUE" and "myarrow" match despite their different case. In the second row an empty
    // name, a lone dot and a name with no block all give a null id.
    OdDbObjectId expected[3];
  } cases[] = {
      {{"ArchTick", "_OBLIQUE", "myarrow"}, {archTick, oblique, own}},
      {{"", ".", "NoSuchArrow"}, {OdDbObjectId(), OdDbObjectId(), OdDbObjectId()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[0]);
    OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_db);
    OdDimensionInfo& dims = impl->dimensionVariables();
    // Both rows share one database, so ids resolved for the first row could otherwise linger where
    // the second expects null.
    dims.m_DIMBLK = dims.m_DIMBLK1 = dims.m_DIMBLK2 = OdDbObjectId();
    OdSmartPtr<NamedArrowsLoader> loader = OdRxObjectImpl<NamedArrowsLoader>::createObject();
    loader->takeDatabase(m_db.get());
    loader->giveNames(c.names[0], c.names[1], c.names[2]);
    loader->preloadR14();
    EXPECT_EQ(m_db->getDIMBLK(), c.expected[0]);
    EXPECT_EQ(m_db->getDIMBLK1(), c.expected[1]);
    EXPECT_EQ(m_db->getDIMBLK2(), c.expected[2]);
    // The database outlives this pass's loader, so its controller pointer is cleared before the
    // loader goes out of scope.
    impl->filerController() = nullptr;
  }
}

}  // namespace fileio_dwg_r14_arrow_names_test
