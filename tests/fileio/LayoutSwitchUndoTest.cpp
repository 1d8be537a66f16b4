// Undo of making a layout current makes the layout that was current before current again, and redo
// goes back to the newer one.
#include <gtest/gtest.h>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseUndoState.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_layout_switch_undo_test {

namespace {

using LayoutSwitchUndoTest = NewDatabaseFixture;

TEST_F(LayoutSwitchUndoTest, UndoAndRedoFollowTheSwitch) {
  OdDbDatabaseUndoState::of(m_db)->suspendUndo(false);
  m_db->finishUndoStep();
  const OdDbObjectId model = m_db->findLayoutByName(OdString(OD_T("Model")));
  const OdDbObjectId paper = m_db->findLayoutByName(OdString(OD_T("Layout1")));
  ASSERT_FALSE(paper.isNull());
  ASSERT_EQ(m_db->layoutIdOfCurrentSpace(), model);
  m_db->activateLayout(paper);
  ASSERT_EQ(m_db->layoutIdOfCurrentSpace(), paper);
  m_db->undoLastStep();
  EXPECT_EQ(m_db->layoutIdOfCurrentSpace(), model);
  EXPECT_EQ(m_db->getTILEMODE(), 1);
  m_db->redoLastStep();
  EXPECT_EQ(m_db->layoutIdOfCurrentSpace(), paper);
  EXPECT_EQ(m_db->getTILEMODE(), 0);
}

}  // namespace

}  // namespace fileio_layout_switch_undo_test
