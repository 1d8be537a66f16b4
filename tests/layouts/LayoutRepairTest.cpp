// The repair of the layout dictionary after loading: foreign entries, layouts without blocks,
// blocks pointing elsewhere, missing model and paper layouts, tab orders renumbered from 0; and a
// real drawing that lost a layout.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "database/blocks/OdDbBlockTable.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "layouts/OdDbLayoutActivation.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/layouts/LayoutTestSupport.h"
#include "tests/support/SharedDrawings.h"

namespace layouts_layout_repair_test {

namespace {

// Each test built on this fixture damages a database that starts with Model, Layout1 and Layout2,
// calls relinkLayoutsAndBlocks once the damage is complete, and then compares the result. Checks
// go both ways: the layout has to name its block and the block has to name the layout, since
// either link can be wrong alone. The dictionary is opened anew for each use and its pointer is
// kept only as a temporary, so no test still holds it when the repair runs. The last test applies
// the same damage to a drawing read from disk, with its own database and a fixture without these
// helpers.
class LayoutRepair : public LayoutDatabaseFixture {
 protected:
  OdDbDictionaryPtr dictionary(OdDb::OpenMode mode = OdDb::kForRead) {
    return OdDbDictionaryPtr(m_db->idOfLayoutDictionary(false).fetchObject(mode).get());
  }
  // Takes the layout out of the dictionary and erases it.
  void dropLayout(const OdChar* name) {
    // The id is looked up while the name still resolves; once the entry is removed it is the only
    // way left to reach the object.
    const OdDbObjectId id = m_db->findLayoutByName(OdString(name));
    // A failing ASSERT returns from this helper only, so the calling test carries on with its next
    // statement.
    ASSERT_FALSE(id.isNull());
    dictionary(OdDb::kForWrite)->removeId(id);
    id.fetchObject(OdDb::kForWrite)->setErasedState(true);
  }
  void setTabOrder(const OdChar* name, OdInt16 order) { layoutNamed(name, OdDb::kForWrite)->assignTabOrder(order); }
};

TEST_F(LayoutRepair, RenumbersTabOrdersInTheirOrderFromZero) {
  // Sorted by these values the layouts stand as Layout1 (2), Model (5), Layout2 (9), which become
  // 0, 1 and 2. The gaps close but the relative order stays, so Model is not moved to the front.
  setTabOrder(OD_T("Model"), 5);
  setTabOrder(OD_T("Layout1"), 2);
  setTabOrder(OD_T("Layout2"), 9);
  m_db->relinkLayoutsAndBlocks();
  EXPECT_EQ(namesByTabOrder(), (std::vector<std::string>{"0:Layout1", "1:Model", "2:Layout2"}));
}

TEST_F(LayoutRepair, RestoresMissingModelAndPaperLayouts) {
  struct Case {
    const char* name;
    std::vector<const OdChar*> dropped;
    std::vector<std::string> after;
  };
  // With everything dropped only two layouts come back, one for model space and one for the
  // current paper space; Layout2 is not recreated. In the other cases the new layout gets its old
  // place again, so a restored Layout1 comes before the surviving Layout2.
  const Case cases[] = {
      {"model layout gone", {OD_T("Model")}, {"0:Model", "1:Layout1", "2:Layout2"}},
      {"paper space layout gone", {OD_T("Layout1")}, {"0:Model", "1:Layout1", "2:Layout2"}},
      {"every layout gone", {OD_T("Model"), OD_T("Layout1"), OD_T("Layout2")}, {"0:Model", "1:Layout1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest sets the fixture up once per test, so each case swaps in a new database itself.
    // Ending on SetUp leaves a live fixture for the framework's own final TearDown.
    TearDown();
    SetUp();
    for (const OdChar* name : c.dropped) dropLayout(name);
    m_db->relinkLayoutsAndBlocks();
    EXPECT_EQ(namesByTabOrder(), c.after);
    EXPECT_EQ(blockOf(OD_T("Model")), m_db->idOfModelSpace());
    EXPECT_EQ(blockOf(OD_T("Layout1")), m_db->idOfPaperSpace());
    // The checks above follow layout to block; this one follows the model space block back to its
    // layout.
    OdDbBlockTableRecordPtr model(m_db->idOfModelSpace().fetchObject().get());
    EXPECT_EQ(model->layoutId(), m_db->findLayoutByName(OdString(OD_T("Model"))));
  }
}

TEST_F(LayoutRepair, NewFirstPaperLayoutTakesThePaperHeaderValuesAndLaterOnesDoNot) {
  // These values are set while Layout1 still exists. It is erased below, so the 40.0 and (1, 1, 0)
  // expected of its replacement have to outlive the old layout.
  m_db->setPLIMMAX(OdGeFlatPoint(40.0, 30.0));
  m_db->setPINSBASE(OdGePoint3d(1.0, 1.0, 0.0));
  m_db->setPLIMCHECK(1);
  m_db->setPSLTSCALE(0);
  dropLayout(OD_T("Layout1"));
  // A paper space block whose layout is gone takes header changes without complaint.
  m_db->setPLIMCHECK(0);
  // Both flags are flipped and then set back, so the values expected after the repair are again 1
  // for PLIMCHECK and 0 for PSLTSCALE.
  m_db->setPSLTSCALE(1);
  m_db->setPLIMCHECK(1);
  m_db->setPSLTSCALE(0);
  m_db->relinkLayoutsAndBlocks();
  OdDbLayoutPtr first = layoutNamed(OD_T("Layout1"));
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first->fetchLimitsMax().x, 40.0);
  EXPECT_EQ(first->fetchInsertionBase(), OdGePoint3d(1.0, 1.0, 0.0));
  EXPECT_TRUE(first->fetchLimcheck());
  EXPECT_FALSE(first->fetchPsltscale());

  OdDbBlockTablePtr table(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("*Paper_Space")));
  const OdDbObjectId blockId = table->addRecord(block.get());
  table = nullptr;
  // The number 7 gives both the name "Layout7" and the tab order.
  OdDbLayoutPtr later = createPaperLayout(m_db.get(), blockId, 7);
  EXPECT_EQ(layouttest::narrow(later->fetchLayoutName()), "Layout7");
  EXPECT_EQ(later->fetchTabOrder(), 7);
  // PLIMMAX was set to 40 and PLIMCHECK to 1, yet this layout has 0 and false: the header values
  // went only to the layout made by the repair.
  EXPECT_EQ(later->fetchLimitsMax().x, 0.0);
  EXPECT_FALSE(later->fetchLimcheck());
}

TEST_F(LayoutRepair, DropsForeignEntriesErasesBlocklessLayoutsAndRelinksBlocks) {
  // A block that names another layout is pointed back.
  const OdDbObjectId layout1 = m_db->findLayoutByName(OdString(OD_T("Layout1")));
  const OdDbObjectId layout2 = m_db->findLayoutByName(OdString(OD_T("Layout2")));
  {
    OdDbBlockTableRecordPtr block(blockOf(OD_T("Layout2")).fetchObject(OdDb::kForWrite).get());
    // Only the block's side is changed. Layout2 still names this block, and that reference is the
    // one the repair follows when it restores the link.
    block->setLayoutId(layout1);
  }
  // An entry that is no layout.
  OdDbDictionaryPtr foreign = OdDbDictionary::createObject();
  const OdDbObjectId foreignId = dictionary(OdDb::kForWrite)->putEntry(OdString(OD_T("Junk")), foreign.get());
  foreign = nullptr;
  // A layout whose block is gone.
  OdDbObjectId orphanBlock;
  const OdDbObjectId orphan = m_db->addLayout(OdString(OD_T("Orphan")), &orphanBlock);
  // Only the block is erased, so the layout keeps its dictionary entry and a reference to an
  // erased block.
  orphanBlock.fetchObject(OdDb::kForWrite)->setErasedState(true);

  m_db->relinkLayoutsAndBlocks();
  EXPECT_FALSE(dictionary()->hasId(foreignId));
  EXPECT_TRUE(orphan.isErasedOrMissing());
  OdDbBlockTableRecordPtr block(blockOf(OD_T("Layout2")).fetchObject().get());
  EXPECT_EQ(block->layoutId(), layout2);
  EXPECT_EQ(namesByTabOrder(), (std::vector<std::string>{"0:Model", "1:Layout1", "2:Layout2"}));
}

// A layout whose block is another layout's takes the last block, in the table's order, that names it
// (a name of any case counts as a paper space block's), and an entry that names a layout an earlier
// entry names is dropped.
TEST_F(LayoutRepair, TakesTheLastBlockNamingItAndDropsALayoutNamedTwice) {
  const OdDbObjectId layout1 = m_db->findLayoutByName(OdString(OD_T("Layout1")));
  const OdDbObjectId layout2 = m_db->findLayoutByName(OdString(OD_T("Layout2")));
  OdDbObjectId added[2];
  {
    OdDbBlockTablePtr table(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
    const OdChar* names[] = {OD_T("*paper_SPACE8"), OD_T("*PAPER_space9")};
    // Both blocks name Layout2, so the choice between them rests on table order alone: added[1]
    // has to win over added[0].
    for (int i = 0; i < 2; ++i) {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
      block->setRecordName(OdString(names[i]));
      added[i] = table->addRecord(block.get());
      block->setLayoutId(layout2);
    }
  }
  // Layout2 names the block Layout1 holds, which names Layout1 back.
  layoutNamed(OD_T("Layout2"), OdDb::kForWrite)->assignBlockRecordId(m_db->idOfPaperSpace());
  {
    // The same object gets a second key, so Layout1 is reachable as "Layout1" and as "Zz". The
    // repair may remove only the extra entry; erasing the layout with it would lose the real one.
    OdDbObjectPtr again = layout1.fetchObject(OdDb::kForWrite);
    dictionary(OdDb::kForWrite)->putEntry(OdString(OD_T("Zz")), again.get());
  }

  m_db->relinkLayoutsAndBlocks();
  // Layout1 keeps the contested block because that block names it back; Layout2 is the one that
  // has to move.
  EXPECT_EQ(blockOf(OD_T("Layout1")), m_db->idOfPaperSpace());
  EXPECT_EQ(blockOf(OD_T("Layout2")), added[1]);
  OdDbBlockTableRecordPtr last(added[1].fetchObject().get());
  EXPECT_EQ(last->layoutId(), layout2);
  EXPECT_FALSE(dictionary()->hasName(OdString(OD_T("Zz"))));
  EXPECT_TRUE(dictionary()->hasName(OdString(OD_T("Layout1"))));
  EXPECT_FALSE(layout1.isErasedOrMissing());
  EXPECT_EQ(namesByTabOrder(), (std::vector<std::string>{"0:Model", "1:Layout1", "2:Layout2"}));
}

class LoadedDrawingRepair : public DatabaseModuleFixture {};

TEST_F(LoadedDrawingRepair, LoadedDrawingGetsItsLayoutsBackAfterLosingThem) {
  const std::string path = corpus::drawingPath("example_2000.dwg");
  std::ifstream file(path, std::ios::binary);
  if (!file) GTEST_SKIP() << "the shared test drawings are not available: " << path;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Declared before the database pointer, so it is destroyed after that pointer.
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdDbDatabaseHostedState::of(db)->setHostAppServices(&host);
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  db->readDrawingStream(stream.get(), false, nullptr, OdString());

  // Reads the dictionary anew on each call, so the same lambda serves before and after the repair.
  // Entries that are not layouts are skipped.
  auto names = [&] {
    std::vector<std::pair<int, std::string>> pairs;
    OdDbDictionaryPtr dictionary(db->idOfLayoutDictionary(false).fetchObject().get());
    for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(OdDbDictionary::kByItem); !it->isDone();
         it->advance()) {
      OdDbLayoutPtr layout = OdDbLayout::tryCast(it->entryObjectId().fetchObject().get());
      if (!layout.isNull()) pairs.emplace_back(layout->fetchTabOrder(), layouttest::narrow(layout->fetchLayoutName()));
    }
    // Pairs sort by tab order and then by name, so the iteration order of the dictionary does not
    // matter.
    std::sort(pairs.begin(), pairs.end());
    std::vector<std::string> out;
    for (const auto& p : pairs) out.push_back(std::to_string(p.first) + ":" + p.second);
    return out;
  };
  const std::vector<std::string> loaded = names();
  EXPECT_EQ(loaded, (std::vector<std::string>{"0:Model", "1:Layout1", "2:Layout2"}));

  // Drop the model layout and the layout of the current paper space block.
  OdDbBlockTableRecordPtr paperBlock(db->idOfPaperSpace().fetchObject().get());
  // Both ids are collected before anything is removed. The paper layout is found through its block
  // instead of by name, so the test drops whichever layout the current paper space has.
  const OdDbObjectId dropped[] = {db->findLayoutByName(OdString(OD_T("Model"))), paperBlock->layoutId()};
  paperBlock = nullptr;
  for (const OdDbObjectId& id : dropped) {
    ASSERT_FALSE(id.isNull());
    OdDbDictionaryPtr(db->idOfLayoutDictionary(false).fetchObject(OdDb::kForWrite).get())->removeId(id);
    id.fetchObject(OdDb::kForWrite)->setErasedState(true);
  }
  db->relinkLayoutsAndBlocks();
  const std::vector<std::string> repaired = names();
  // Two layouts were dropped and two have to be recreated, so the count returns to three.
  ASSERT_EQ(repaired.size(), loaded.size());
  for (std::size_t i = 0; i < repaired.size(); ++i) {
    // Only the number prefix is compared ("0:", "1:", "2:"), which leaves the name and place of
    // the recreated paper layout open. Two characters are enough while tab orders have one digit.
    EXPECT_EQ(repaired[i].substr(0, 2), std::to_string(i) + ":");
  }
  OdDbLayoutPtr model(db->findLayoutByName(OdString(OD_T("Model"))).fetchObject().get());
  ASSERT_FALSE(model.isNull());
  EXPECT_EQ(model->fetchBlockRecordId(), db->idOfModelSpace());
  OdDbBlockTableRecordPtr paper(db->idOfPaperSpace().fetchObject().get());
  // Goes from the block to its layout and, below, back to the block, so a link repaired on one
  // side only would fail.
  OdDbLayoutPtr paperLayout(paper->layoutId().fetchObject().get());
  ASSERT_FALSE(paperLayout.isNull());
  EXPECT_EQ(paperLayout->fetchBlockRecordId(), db->idOfPaperSpace());
  paperLayout = nullptr;
  paper = nullptr;
  model = nullptr;
  // The host services object is a local of this test, so the database has to let go of it before
  // it is destroyed.
  OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr);
}

}  // namespace

}  // namespace layouts_layout_repair_test
