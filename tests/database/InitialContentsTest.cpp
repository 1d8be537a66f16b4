// The root objects, default records and header values of a new database, and those of a drawing
// that is being loaded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestText.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseInitialContents.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/filers/OdDbUndoFiler.h"

namespace database_initial_contents_test {

namespace {

using dbtest::narrow;

OdUInt64 handleOf(const OdDbObjectId& id) { return static_cast<OdUInt64>(id.handleValue()); }

// Opens for reading; a missing object or one of another class throws instead of giving null.
OdDbSymbolTablePtr openTable(const OdDbObjectId& id) {
  return OdDbSymbolTable::castOrThrow(id.fetchObjectOrThrow(OdDb::kForRead).heldObject());
}

// Record names in table order, each with its handle.
std::vector<std::string> recordsOf(const OdDbObjectId& tableId) {
  std::vector<std::string> names;
  OdDbSymbolTablePtr table = openTable(tableId);
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbSymbolTableRecordPtr record = it->openCurrent();
    // The handle is in decimal, so layer "0" at 0x10 becomes "0@16".
    names.push_back(narrow(record->recordName()) + "@" + std::to_string(handleOf(record->ownId())));
  }
  return names;
}

std::vector<std::string> namesOf(const OdDbObjectId& tableId) {
  std::vector<std::string> names;
  // Cuts at the first '@', so a record name that holds one would come out short; those in the
  // tests hold none.
  for (const std::string& entry : recordsOf(tableId)) names.push_back(entry.substr(0, entry.find('@')));
  return names;
}

// Names in the iterator's order. For the named objects dictionary the expected list runs by name,
// not by handle.
std::vector<std::string> entriesOf(const OdDbObjectId& dictionaryId) {
  std::vector<std::string> names;
  OdSmartPtr<OdDbDictionary> dictionary =
      OdSmartPtr<OdDbDictionary>::cast(dictionaryId.fetchObjectOrThrow(OdDb::kForRead).heldObject());
  for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(); !it->isDone(); it->advance())
    names.push_back(narrow(it->entryName()));
  return names;
}

using Names = std::vector<std::string>;

}  // namespace

class InitialContentsTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // Not filled yet: a test creates the contents itself, so that it can choose how or look at the
    // state before.
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_impl = m_db->impl();
  }
  void TearDown() override {
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdDbDatabasePtr m_db;
  // Points into the database that m_db holds, so it is not to be used once m_db is released.
  OdDbDatabaseImpl* m_impl = nullptr;
};

TEST_F(InitialContentsTest, TablesAndDictionariesComeInTheirHandleOrder) {
  m_db->createInitialContents(0);
  // Listed by handle: the block table is 1, the named objects dictionary 12 and the plot style
  // name dictionary 14. Creating them in another order, or one more in between, shifts the numbers
  // that follow.
  const OdDbObjectId tables[] = {m_db->idOfBlockTable(),      m_db->idOfLayerTable(),
                                 m_db->idOfTextStyleTable(),  m_impl->m_fontTableId,
                                 m_db->idOfLinetypeTable(),   m_db->idOfViewTable(),
                                 m_db->idOfUcsTable(),        m_db->idOfViewportTable(),
                                 m_db->idOfRegAppTable(),     m_db->idOfDimStyleTable(),
                                 m_impl->m_vxTableId,         m_db->idOfNamedObjectsDictionary(),
                                 m_impl->m_groupDictionaryId, m_impl->m_plotStyleNameDictionaryId};
  OdUInt64 expected = 1;
  for (const OdDbObjectId& id : tables) {
    EXPECT_EQ(handleOf(id), expected++);
  }

  // The rendering objects add the materials and visual styles every new drawing carries.
  EXPECT_EQ(entriesOf(m_db->idOfNamedObjectsDictionary()),
            (Names{"ACAD_GROUP", "ACAD_LAYOUT", "ACAD_MATERIAL", "ACAD_MLINESTYLE", "ACAD_PLOTSETTINGS",
                   "ACAD_PLOTSTYLENAME", "ACAD_SCALELIST", "ACAD_VISUALSTYLE"}));
  EXPECT_EQ(m_db->idOfLayoutDictionary(), m_impl->m_layoutDictionaryId);
  EXPECT_EQ(m_db->idOfMlineStyleDictionary(), m_impl->m_mlineStyleDictionaryId);

  // "Normal" is the placeholder in front of layer "0", and both the default and layer "0"'s plot style.
  OdSmartPtr<OdDbDictionaryWithDefault> plotStyles = OdSmartPtr<OdDbDictionaryWithDefault>::cast(
      m_impl->m_plotStyleNameDictionaryId.fetchObjectOrThrow(OdDb::kForRead).heldObject());
  ASSERT_FALSE(plotStyles.isNull());
  const OdDbObjectId normal = plotStyles->entryId(OdString(OD_T("Normal")));
  // The fourteen objects above end at 0xE, so the placeholder is the next one made.
  EXPECT_EQ(handleOf(normal), 0xFu);
  EXPECT_EQ(plotStyles->defaultId(), normal);
  OdSmartPtr<OdDbLayerTableRecord> layer =
      OdSmartPtr<OdDbLayerTableRecord>::cast(m_db->getCLAYER().fetchObjectOrThrow(OdDb::kForRead).heldObject());
  ASSERT_FALSE(layer.isNull());
  // The entry's name shows only in a drawing whose plot styles are named.
  m_impl->m_header.PSTYLEMODE = false;
  EXPECT_EQ(narrow(layer->plotStyleName()), "Normal");
}

// Layer "0", "Standard" and "ACAD" end at handle 0x12, so the linetypes start at 0x14, not 0x13.
TEST_F(InitialContentsTest, StandardRecordsAndTheHandleSeedJump) {
  m_db->createInitialContents(0);
  EXPECT_EQ(recordsOf(m_db->idOfLayerTable()), (Names{"0@16"}));
  EXPECT_EQ(recordsOf(m_db->idOfTextStyleTable()), (Names{"Standard@17"}));
  EXPECT_EQ(recordsOf(m_db->idOfRegAppTable()), (Names{"ACAD@18"}));
  // Handle 19 is left out, so the three run from 20 to 22, or 0x14 to 0x16.
  EXPECT_EQ(recordsOf(m_db->idOfLinetypeTable()), (Names{"ByBlock@20", "ByLayer@21", "Continuous@22"}));
  EXPECT_EQ(namesOf(m_db->idOfViewportTable()), (Names{"*Active"}));

  OdSmartPtr<OdDbLinetypeTableRecord> solid = OdSmartPtr<OdDbLinetypeTableRecord>::cast(
      m_impl->m_continuousLinetypeId.fetchObjectOrThrow(OdDb::kForRead).heldObject());
  ASSERT_FALSE(solid.isNull());
  EXPECT_EQ(narrow(solid->recordName()), "Continuous");
  EXPECT_EQ(narrow(solid->description()), "Solid line");

  OdSmartPtr<OdDbTextStyleTableRecord> style =
      OdSmartPtr<OdDbTextStyleTableRecord>::cast(m_db->getTEXTSTYLE().fetchObjectOrThrow(OdDb::kForRead).heldObject());
  ASSERT_FALSE(style.isNull());
  EXPECT_EQ(narrow(style->recordName()), "Standard");
  EXPECT_EQ(narrow(style->fontFileName()), "txt");
}

TEST_F(InitialContentsTest, ImperialAndMetricDrawings) {
  struct Case {
    OdInt32 measurement;
    const char* dimStyle;
    double priorSize;
    double dimtxt;
  };
  // Measurement 0 is imperial and 1 metric. It selects the dimension style's name, the text
  // style's prior size and the dimension text height together.
  const Case cases[] = {{0, "Standard", 0.2, 0.18}, {1, "ISO-25", 2.5, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measurement);
    // A new database for each case, so that nothing of the first filling shows in the second; the
    // fixture's own stays unfilled.
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdDbDatabaseImpl* impl = db->impl();
    db->createInitialContents(c.measurement);

    EXPECT_EQ(db->getMEASUREMENT(), c.measurement);
    EXPECT_EQ(namesOf(db->idOfDimStyleTable()), (Names{c.dimStyle}));
    // The header must hold the id of the record in the table, not just of one with the same
    // settings.
    EXPECT_EQ(db->getDIMSTYLE(), openTable(db->idOfDimStyleTable())->lookupId(OdString(c.dimStyle)));
    OdSmartPtr<OdDbTextStyleTableRecord> style =
        OdSmartPtr<OdDbTextStyleTableRecord>::cast(db->getTEXTSTYLE().fetchObjectOrThrow(OdDb::kForRead).heldObject());
    EXPECT_DOUBLE_EQ(style->priorSize(), c.priorSize);
    // The dimension style has the dimension variables of the measurement and the text style.
    OdSmartPtr<OdDbDimStyleTableRecord> dimStyle =
        OdSmartPtr<OdDbDimStyleTableRecord>::cast(db->getDIMSTYLE().fetchObjectOrThrow(OdDb::kForRead).heldObject());
    ASSERT_FALSE(dimStyle.isNull());
    // The dimension variables are read from the implementation object. The static cast checks
    // nothing, so it relies on the class check just above.
    const OdDbDimStyleTableRecordImpl* dimVars =
        static_cast<const OdDbDimStyleTableRecordImpl*>(OdDbObjectImpl::getImpl(dimStyle.get()));
    EXPECT_DOUBLE_EQ(dimVars->m_DIMTXT, c.dimtxt);
    EXPECT_EQ(dimVars->m_DIMTXSTY, db->getTEXTSTYLE());

    EXPECT_EQ(db->getCLAYER(), impl->m_layerZeroId);
    EXPECT_EQ(db->getCELTYPE(), impl->m_byLayerLinetypeId);
    EXPECT_FALSE(impl->m_byLayerLinetypeId.isNull());
    EXPECT_EQ(impl->m_currentSpaceId, impl->m_modelSpaceId);

    // Model space, then the paper space blocks of the two layouts.
    const Names blocks = namesOf(db->idOfBlockTable());
    // Fatal on a wrong size, as the next lines index the list. The name of the third block is not
    // checked.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0], "*Model_Space");
    EXPECT_EQ(blocks[1], "*Paper_Space");
    OdDbObjectId modelId = openTable(db->idOfBlockTable())->lookupId(OdString(OD_T("*Model_Space")));
    EXPECT_EQ(impl->m_currentSpaceId, modelId);

    EXPECT_EQ(db->getDWGCODEPAGE(), dbtest::services().platformCodePage());
    // The update time lies one millisecond after creation. The modulo wraps at midnight, a day
    // having 86400000 ms: creation at 86399999 gives an update at 0.
    EXPECT_EQ(db->getTDUUPDATE().milliseconds(), (db->getTDUCREATE().milliseconds() + 1) % 86400000u);
    // That same millisecond is the whole editing time so far, with no full days.
    EXPECT_EQ(db->getTDINDWG().milliseconds(), 1u);
    EXPECT_EQ(db->getTDINDWG().julianDay(), 0u);
  }
}

TEST_F(InitialContentsTest, UndoRecordsOnlyAfterTheContentsExist) {
  // A new database starts out suspended, and filling it ends the suspension, leaving the counter
  // at 0.
  EXPECT_TRUE(m_impl->undoSuspended());
  m_db->createInitialContents(0);
  EXPECT_EQ(m_impl->m_undo.suspendCounter, 0);
  // The setters called while filling wrote nothing.
  EXPECT_TRUE(m_impl->m_undo.recorder == nullptr || m_impl->m_undo.recorder->lastRecordPosition() < 0);

  m_db->finishUndoStep();
  // The same kind of setter call that left no record during filling now has to leave one.
  m_db->setCELTYPE(m_impl->m_continuousLinetypeId);
  ASSERT_NE(m_impl->m_undo.recorder, nullptr);
  // A position of 0 or more means that something was recorded; a negative one, as above, means
  // nothing was.
  EXPECT_GE(m_impl->m_undo.recorder->lastRecordPosition(), 0);
}

// An old text file read in: old space block names, one paper space block, no dimension style or
// "*Active" viewport; a binary one also goes without the default records but still gets CELTYPE.
TEST_F(InitialContentsTest, DrawingsBeingLoaded) {
  struct Case {
    bool defaultRecords;
    Names layers;
    Names linetypes;
  };
  // With default records the layer and all three linetypes are there. Without them the layer table
  // stays empty and "Continuous" is missing, but ByBlock and ByLayer are still made, and CELTYPE
  // needs the latter.
  const Case cases[] = {{true, {"0"}, {"ByBlock", "ByLayer", "Continuous"}}, {false, {}, {"ByBlock", "ByLayer"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defaultRecords);
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdDbDatabaseImpl* impl = db->impl();
    // Set to something other than 0, so that the 0 expected below shows that the filling resets
    // it.
    db->setINSUNITS(4);
    // The flag is on just around the fill, so the filling sees a drawing in the middle of loading
    // and the checks see a loaded one.
    impl->setBeingLoaded(true);
    // Called directly, because createInitialContents is given just the measurement and could not
    // be told to leave out the default records.
    odDbFillInitialContents(db.heldObject(), 0, 16, c.defaultRecords);
    impl->setBeingLoaded(false);

    const Names blocks = namesOf(db->idOfBlockTable());
    EXPECT_EQ(blocks, (Names{"$MODEL_SPACE", "$PAPER_SPACE"}));
    EXPECT_EQ(namesOf(db->idOfLayerTable()), c.layers);
    EXPECT_EQ(namesOf(db->idOfLinetypeTable()), c.linetypes);
    EXPECT_TRUE(namesOf(db->idOfDimStyleTable()).empty());
    EXPECT_TRUE(namesOf(db->idOfViewportTable()).empty());
    EXPECT_TRUE(db->getDIMSTYLE().isNull());
    EXPECT_EQ(db->getINSUNITS(), 0);
    EXPECT_EQ(db->getCELTYPE(), impl->m_byLayerLinetypeId);
    if (!c.defaultRecords) {
      // The default records were left out, so the header has no layer or text style to point to.
      EXPECT_TRUE(db->getCLAYER().isNull());
      EXPECT_TRUE(db->getTEXTSTYLE().isNull());
    }
  }
}

}  // namespace database_initial_contents_test
