// The layout manager: the default layouts of a new database, adding, renaming, deleting and copying
// layouts with their notices, and reactors that detach themselves during a notice.

#include <gtest/gtest.h>

#include "database/blocks/OdDbBlockTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "layouts/OdDbLayoutActivation.h"
#include "layouts/OdDbLayoutUpdater.h"
#include "tests/layouts/LayoutTestSupport.h"
#include "tests/support/TestText.h"

namespace layouts_layout_manager_test {

using layouttest::Journal;

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class LayoutManager : public LayoutDatabaseFixture {};

using dbtest::codeOf;

TEST_F(LayoutManager, NewDatabaseHasModelAndTwoPaperLayoutsOnTheirBlocks) {
  // Each entry joins tab order and name, so one comparison covers both.
  EXPECT_EQ(namesByTabOrder(), (std::vector<std::string>{"0:Model", "1:Layout1", "2:Layout2"}));
  EXPECT_EQ(m_db->layoutCount(), 3);
  EXPECT_EQ(blockOf(OD_T("Model")), m_db->idOfModelSpace());
  EXPECT_EQ(blockOf(OD_T("Layout1")), m_db->idOfPaperSpace());
  const OdDbObjectId second = blockOf(OD_T("Layout2"));
  EXPECT_FALSE(second.isNull());
  EXPECT_NE(second, m_db->idOfPaperSpace());
  for (const OdChar* name : {OD_T("Model"), OD_T("Layout1"), OD_T("Layout2")}) {
    OdDbBlockTableRecordPtr block(blockOf(name).fetchObject().get());
    // Checks the link in both directions: blockOf goes from layout to block, layoutId from block
    // back to layout.
    EXPECT_EQ(block->layoutId(), m_db->findLayoutByName(OdString(name))) << layouttest::narrow(OdString(name));
  }
  OdDbLayoutPtr model = layoutNamed(OD_T("Model"));
  EXPECT_TRUE(model->isModelType());
  EXPECT_EQ(model->fetchLimitsMax().x, 12.0);
  EXPECT_EQ(layouttest::narrow(m_db->activeLayoutName(true)), "Model");
  // With false the paper layout owning *Paper_Space is named, even while Model is current.
  EXPECT_EQ(layouttest::narrow(m_db->activeLayoutName(false)), "Layout1");
  // The updater listens from the start, once.
  int updaters = 0;
  // Counts by comparing pointers with the one updater instance. Zero would leave the layouts out
  // of step with the header, and two would handle each header change twice.
  for (OdDbDatabaseReactor* r : OdDbDatabaseHostedState::of(m_db)->databaseReactors())
    updaters += r == layoutUpdaterInstance() ? 1 : 0;
  EXPECT_EQ(updaters, 1);
}

TEST_F(LayoutManager, AddLayoutMakesAPaperBlockAndRefusesBadNamesWithoutOrphans) {
  OdDbObjectId block;
  const OdDbObjectId id = m_manager->addLayout(m_db.get(), OdString(OD_T("Sheet")), &block);
  EXPECT_EQ(m_journal, (Journal{"lm.added Sheet"}));
  EXPECT_EQ(m_db->findLayoutByName(OdString(OD_T("Sheet"))), id);
  EXPECT_EQ(blockOf(OD_T("Sheet")), block);
  // The new layout goes behind tabs 0, 1 and 2.
  EXPECT_EQ(layoutNamed(OD_T("Sheet"))->fetchTabOrder(), 3);

  m_journal.clear();
  OdDbObjectId refusedBlock;
  // The comma makes the name invalid. The error must come without an added notice, and the block
  // id passed in must stay null.
  EXPECT_EQ(codeOf([&] { m_db->addLayout(OdString(OD_T("a,b")), &refusedBlock); }), eInvalidLayoutName);
  EXPECT_TRUE(m_journal.empty());
  EXPECT_TRUE(refusedBlock.isNull());
  EXPECT_EQ(m_db->layoutCount(), 4);
  // The block made for it is gone again.
  OdDbBlockTablePtr table(m_db->idOfBlockTable().fetchObject().get());
  // A block left behind by the refused call would raise this count to 5.
  int liveBlocks = 0;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) ++liveBlocks;
  EXPECT_EQ(liveBlocks, 4);  // model, paper, Layout2's and Sheet's
}

TEST_F(LayoutManager, RenamingNotifiesAndReportsRefusals) {
  struct Case {
    const char* name;
    const OdChar* from;
    const OdChar* to;
    OdResult code;
    Journal notices;
  };
  // The rows share one database and build on each other: "Front" exists only after the first has
  // run. The changing notice goes out before the name is examined, so each refusal, even for an
  // unknown layout, is closed by an aborted notice.
  const Case cases[] = {
      {"plain rename",
       OD_T("Layout1"),
       OD_T("Front"),
       eOk,
       {"lm.nameChanging Layout1>Front", "lm.nameChanged Layout1>Front"}},
      {"model layout",
       OD_T("Model"),
       OD_T("Other"),
       eModelSpaceLayoutCanTBeRenamed,
       {"lm.nameChanging Model>Other", "lm.nameChangeAborted Model>Other"}},
      {"refused character",
       OD_T("Front"),
       OD_T("a=b"),
       eInvalidLayoutName,
       {"lm.nameChanging Front>a=b", "lm.nameChangeAborted Front>a=b"}},
      {"name taken",
       OD_T("Front"),
       OD_T("Layout2"),
       eLayoutAlreadyExists,
       {"lm.nameChanging Front>Layout2", "lm.nameChangeAborted Front>Layout2"}},
      {"unknown layout",
       OD_T("Nothing"),
       OD_T("X"),
       eInvalidKey,
       {"lm.nameChanging Nothing>X", "lm.nameChangeAborted Nothing>X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_journal.clear();
    EXPECT_EQ(codeOf([&] { m_manager->changeLayoutName(m_db.get(), OdString(c.from), OdString(c.to)); }), c.code);
    EXPECT_EQ(m_journal, c.notices);
  }
  // The four refusals left no trace, and the renamed layout kept its tab.
  EXPECT_EQ(namesByTabOrder(), (std::vector<std::string>{"0:Model", "1:Front", "2:Layout2"}));
}

TEST_F(LayoutManager, DeletingRefusesModelAndLastPaperLayoutAndClosesTabGaps) {
  // A third paper layout gives the later deletion a choice of replacement between Layout2 and
  // Third.
  m_manager->addLayout(m_db.get(), OdString(OD_T("Third")));
  EXPECT_EQ(codeOf([&] { m_db->deleteLayoutByName(OdString(OD_T("Nothing"))); }), eInvalidKey);
  // Drops what came before, so that the journal holds the notices of the Model refusal alone.
  m_journal.clear();
  EXPECT_EQ(codeOf([&] { m_db->deleteLayoutByName(OdString(OD_T("Model"))); }), eModelSpaceLayoutCanTBeDeleted);
  EXPECT_EQ(m_journal, (Journal{"lm.removing Model", "lm.removeAborted Model"}));

  // Deleting the current paper layout of three hands over to the one added last.
  m_db->activateLayout(m_db->findLayoutByName(OdString(OD_T("Layout1"))));
  m_journal.clear();
  m_manager->removeLayoutByName(m_db.get(), OdString(OD_T("Layout1")));
  // Just the two ends are checked, as the handover to another layout may send notices of its own
  // in between.
  EXPECT_EQ(m_journal.front(), "lm.removing Layout1");
  EXPECT_EQ(m_journal.back(), "lm.removed Layout1");
  EXPECT_EQ(layouttest::narrow(m_db->activeLayoutName(true)), "Third");
  EXPECT_EQ(m_db->getTILEMODE(), 0);
  // The tabs behind the deleted one move up: Layout2 from 2 to 1, Third from 3 to 2.
  EXPECT_EQ(namesByTabOrder(), (std::vector<std::string>{"0:Model", "1:Layout2", "2:Third"}));
  EXPECT_TRUE(m_db->findLayoutByName(OdString(OD_T("Layout1"))).isNull());

  // From the model layout the replacement takes *Paper_Space and TILEMODE stays 1.
  m_db->activateLayout(m_db->findLayoutByName(OdString(OD_T("Model"))));
  // Third still owns *Paper_Space after the switch to Model, so deleting it forces a new owner
  // although no paper layout is current.
  m_db->deleteLayoutByName(OdString(OD_T("Third")));
  EXPECT_EQ(m_db->getTILEMODE(), 1);
  EXPECT_EQ(m_db->idOfPaperSpace(), blockOf(OD_T("Layout2")));
  EXPECT_EQ(namesByTabOrder(), (std::vector<std::string>{"0:Model", "1:Layout2"}));

  m_journal.clear();
  // Layout2 is now the last paper layout. The removing notice still goes out before the refusal,
  // and the count stays at 2.
  EXPECT_EQ(codeOf([&] { m_db->deleteLayoutByName(OdString(OD_T("Layout2"))); }), eLastPaperSpaceLayoutCanTBeDeleted);
  EXPECT_EQ(m_journal, (Journal{"lm.removing Layout2", "lm.removeAborted Layout2"}));
  EXPECT_EQ(m_db->layoutCount(), 2);
}

TEST_F(LayoutManager, ReactorsDetachedDuringANoticeAreSkippedAndAttachedOnesWait) {
  OdStaticRxObject<layouttest::JournalingManagerReactor> second, third, late;
  // One shared journal records the order of delivery across reactors, and the tag at the start of
  // a line tells which of them wrote it.
  second.journal = third.journal = late.journal = &m_journal;
  second.tag = "second";
  third.tag = "third";
  late.tag = "late";
  m_manager->attachReactor(&second);
  m_manager->attachReactor(&second);  // attached once only
  m_manager->attachReactor(&third);
  // The first reactor detaches itself and the third, and attaches a late one.
  m_reactor.onActivated = [&] {
    // Runs in the middle of the manager's round of activated notices. The second reactor must
    // still get its turn though the one before it has left, the third must be skipped as its turn
    // has not come, and the late one must wait for the next round.
    m_manager->detachReactor(&m_reactor);
    m_manager->detachReactor(&third);
    m_manager->attachReactor(&late);
  };
  m_db->activateLayout(m_db->findLayoutByName(OdString(OD_T("Layout1"))));
  Journal activated;
  // Leaving and TILEMODE notices land in the same journal, so the activated lines are picked out.
  for (const std::string& line : m_journal)
    if (line.find(".activated") != std::string::npos) activated.push_back(line);
  EXPECT_EQ(activated, (Journal{"lm.activated Layout1", "second.activated Layout1"}));

  m_journal.clear();
  m_db->activateLayout(m_db->findLayoutByName(OdString(OD_T("Model"))));
  activated.clear();
  for (const std::string& line : m_journal)
    if (line.find(".activated") != std::string::npos) activated.push_back(line);
  // The first reactor is detached, so its line is missing and its callback does not run again; the
  // late one now takes part.
  EXPECT_EQ(activated, (Journal{"second.activated Model", "late.activated Model"}));
  // These reactors are locals of the test, so the ones still attached are detached before they go
  // out of scope.
  m_manager->detachReactor(&second);
  m_manager->detachReactor(&late);
  m_manager->detachReactor(&late);  // absent: nothing
}

TEST_F(LayoutManager, CopyWithoutSourceSendsNothingAndAFailedCopyIsAborted) {
  // Without a source the call returns a null id before any notice, not even the copying one.
  EXPECT_TRUE(m_manager->copyLayout(m_db.get(), nullptr, OdString(OD_T("Copy")), 0).isNull());
  EXPECT_TRUE(m_journal.empty());
  OdDbLayoutPtr source = layoutNamed(OD_T("Layout1"));
  // A name the drawing holds already makes the copy fail.
  EXPECT_TRUE(m_manager->copyLayout(m_db.get(), source.get(), OdString(OD_T("Layout2")), 0).isNull());
  EXPECT_EQ(m_journal, (Journal{"lm.copying Layout1", "lm.copyAborted Layout1"}));
  // Still the three default layouts, so the failed copy left no half-made one behind.
  EXPECT_EQ(m_db->layoutCount(), 3);
}

}  // namespace

}  // namespace layouts_layout_manager_test
