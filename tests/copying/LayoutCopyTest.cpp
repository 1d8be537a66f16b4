// Copying a paper layout with its block, in the same drawing and into another: the copy's name,
// tab order, block and entities, and the notices the layout manager's reactors hear.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutManager.h"
#include "tests/xref/XrefFixtures.h"

namespace xref_LayoutCopyTest {

using namespace xreftest;

// Copies the first paper layout of a new drawing through the destination drawing's layout manager,
// and checks what arrives or, for a refused copy, that no layout does. The fixture gives the
// source sheet one line on a layer named for it, so that entities and layers can be followed into
// the copy. The journal collects copied and aborted notices as text, and comparing its whole list
// shows that exactly one notice came. The fields of a case pick the destination and the expected
// branch.
class Journal : public OdDbLayoutManagerReactor {
 public:
  void noticeLayoutCopied(const OdString& name, const OdDbObjectId&, const OdString& newName,
                          const OdDbObjectId&) override {
    heard.push_back("copied " + dbtest::narrow(name) + " " + dbtest::narrow(newName));
  }
  void noticeLayoutCopyAborted(const OdString& name, const OdDbObjectId&) override {
    heard.push_back("aborted " + dbtest::narrow(name));
  }
  std::vector<std::string> heard;
};

struct LayoutCopyCase {
  const char* label;
  bool intoOther;
  const char* newName;
  int tabOrder;
  bool copies;
  int expectedTab;  // -1: the tab order the copy was cloned with
};

class LayoutCopy : public DatabaseModuleFixture, public ::testing::WithParamInterface<LayoutCopyCase> {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_source = m_host.newDatabase(true, 1);
    m_target = m_host.newDatabase(true, 1);
    // A line on the first paper layout.
    OdDbBlockTableRecordPtr paper =
        OdDbBlockTableRecord::castOrThrow(m_source->idOfPaperSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
    // The SHEET layer is ensured in the source drawing alone; a copy into the other drawing
    // therefore has to bring the layer with it.
    ensureLayer(m_source.get(), "SHEET");
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignEndPoint(OdGePoint3d(4, 3, 0));
    paper->addEntity(line.get());
    line->setLayerByName(OdString("SHEET"));
  }
  void TearDown() override {
    m_source = nullptr;
    m_target = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdStaticRxObject<FolderHost> m_host;
  OdDbDatabasePtr m_source;
  OdDbDatabasePtr m_target;
};

TEST_P(LayoutCopy, CopiesTheLayoutWithItsBlock) {
  const LayoutCopyCase& c = GetParam();
  OdDbDatabase* destination = c.intoOther ? m_target.get() : m_source.get();
  // The manager is that of the receiving drawing, so its reactors are the ones told even when the
  // source layout lives elsewhere.
  OdDbLayoutManagerPtr manager = odDbLayoutManagerOf(destination);
  ASSERT_FALSE(manager.isNull());
  OdStaticRxObject<Journal> journal;
  manager->attachReactor(&journal);
  OdDbLayoutPtr source =
      OdDbLayout::tryCast(m_source->findLayoutByName(OdString("Layout1")).fetchObjectOrThrow(OdDb::kForRead).get());
  ASSERT_FALSE(source.isNull());
  const int layoutsBefore = destination->layoutCount();
  const OdDbObjectId copyId = manager->copyLayout(destination, source.get(), OdString(c.newName), c.tabOrder);
  source = nullptr;
  // Detached before the early return below, because the journal lives on this function's stack.
  manager->detachReactor(&journal);
  // A refusal is reported by a null id and one aborted notice carrying the source's name; the
  // layout count must not have moved.
  if (!c.copies) {
    EXPECT_TRUE(copyId.isNull());
    EXPECT_EQ(journal.heard, (std::vector<std::string>{"aborted Layout1"}));
    EXPECT_EQ(destination->layoutCount(), layoutsBefore);
    return;
  }
  ASSERT_FALSE(copyId.isNull());
  EXPECT_EQ(journal.heard, (std::vector<std::string>{std::string("copied Layout1 ") + c.newName}));
  EXPECT_EQ(destination->layoutCount(), layoutsBefore + 1);
  EXPECT_EQ(destination->findLayoutByName(OdString(c.newName)), copyId);
  OdDbLayoutPtr copy = OdDbLayout::tryCast(copyId.fetchObjectOrThrow(OdDb::kForRead).get());
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy->residentDatabase(), destination);
  if (c.expectedTab >= 0) {
    EXPECT_EQ(copy->fetchTabOrder(), c.expectedTab);
  }
  // Its own new paper block, holding a copy of the line on the destination's layer.
  const OdDbObjectId blockId = copy->fetchBlockRecordId();
  ASSERT_FALSE(blockId.isNull());
  EXPECT_NE(blockId, m_source->idOfPaperSpace());
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForRead).get());
  EXPECT_EQ(block->residentDatabase(), destination);
  // Layout and block have to name each other: the layout gave blockId, and the block must lead
  // back to the copy rather than to the source layout.
  EXPECT_EQ(block->layoutId(), copyId);
  ASSERT_EQ(entityCount(block.get()), 1);
  OdDbEntityPtr line = OdDbEntityPtr::cast(block->makeEntityIterator()->openCurrent(OdDb::kForRead));
  EXPECT_EQ(line->residentDatabase(), destination);
  EXPECT_EQ(dbtest::narrow(line->fetchLayerName()), "SHEET");
  // The name alone would also match the source's layer, so the layer id must belong to the
  // destination as well.
  EXPECT_EQ(line->fetchLayerId().databasePtr(), destination);
  EXPECT_EQ(destination->openTransactionCount(), 0);
}

// Asking for tab 7 must give 7; with 0 the resulting position is not compared, hence -1. Layout2
// is refused because the drawing already has a layout of that name, while a|b is refused for the
// character in it, even in a drawing with no such layout.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutCopy,
                         ::testing::Values(LayoutCopyCase{"within", false, "Sheet", 7, true, 7},
                                           LayoutCopyCase{"within_keeps_tab", false, "Sheet", 0, true, -1},
                                           LayoutCopyCase{"into_other", true, "Sheet", 5, true, 5},
                                           LayoutCopyCase{"name_taken", false, "Layout2", 0, false, -1},
                                           LayoutCopyCase{"bad_name", true, "a|b", 0, false, -1}),
                         [](const ::testing::TestParamInfo<LayoutCopyCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace xref_LayoutCopyTest
