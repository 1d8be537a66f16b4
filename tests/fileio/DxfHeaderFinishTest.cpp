// The header finishing steps of a DXF load: the R12 default records and the held values applied
// once the tables exist.
#include <gtest/gtest.h>

#include <functional>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabaseInitialContents.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "fileio/dxf/DxfHeaderKeptValues.h"
#include "fileio/dxf/OdDxfHeaderReader.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace fileio_dxf_header_finish_test {

namespace {

OdString text(const char* s) { return OdString(s); }

using dbtest::codeOf;

// Opens for reading unless told otherwise; adding a record needs kForWrite. An id that can't be
// opened, or that is no symbol table, throws instead of giving a null pointer.
OdDbSymbolTablePtr table(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
  return OdDbSymbolTable::castOrThrow(id.fetchObjectOrThrow(mode).get());
}

// The record is named before it is added, and the id returned is the one the table gave it, so
// tests can compare header values with it.
template <class Record>
OdDbObjectId addRecord(const OdDbObjectId& tableId, const char* name) {
  OdSmartPtr<Record> record = Record::newInstance();
  record->setRecordName(text(name));
  return table(tableId, OdDb::kForWrite)->addRecord(record.get());
}

// The first record in the iterator's order, or a null id for an empty table. The tests use it as
// the expected result where a name falls back to the first record.
OdDbObjectId firstRecord(const OdDbObjectId& tableId) {
  OdDbSymbolTableIteratorPtr it = table(tableId)->makeIterator(true, true);
  return it->isDone() ? OdDbObjectId() : it->currentId();
}

int recordCount(const OdDbObjectId& tableId) {
  int n = 0;
  for (OdDbSymbolTableIteratorPtr it = table(tableId)->makeIterator(true, true); !it->isDone(); it->advance()) ++n;
  return n;
}

// The steps run while the database is being loaded, as inside a load.
struct LoadingScope {
  // The destructor clears the flag even when the step inside throws. It sets false rather than the
  // earlier state, so these scopes must not be nested on one database.
  explicit LoadingScope(OdDbDatabase* db) : impl(OdDbDatabaseFiling::of(db)) { impl->setBeingLoaded(true); }
  ~LoadingScope() { impl->setBeingLoaded(false); }
  OdDbDatabaseFiling* impl;
};

void applyKept(OdDbDatabase* db, const DxfHeaderKeptValues& kept) {
  LoadingScope loading(db);
  dxfApplyKeptHeaderValues(db, kept);
}

void createDefaults(OdDbDatabase* db) {
  LoadingScope loading(db);
  dxfCreateR12DefaultRecords(db);
}

class DxfHeaderFinishTest : public DatabaseModuleFixture {
 protected:
  // A database as a DXF load leaves it before the finishing steps: the tables and spaces, with the
  // standard records of a later file only when asked, and no "*Active" viewport.
  OdDbDatabasePtr loadedDatabase(bool standardRecords, OdInt32 version) {
    // The database starts without contents and is filled with the loading flag up, then the flag
    // is lowered again; applyKept and createDefaults raise it anew for their own step.
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(db.get());
    impl->setBeingLoaded(true);
    odDbFillInitialContents(db.get(), 0, version, standardRecords);
    impl->setBeingLoaded(false);
    return db;
  }
};

TEST_F(DxfHeaderFinishTest, R12DefaultRecordsAreMadeWhenMissing) {
  OdDbDatabasePtr db = loadedDatabase(false, 16);
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(db.get());
  // Shows that the starting database really lacks the record; otherwise the checks below would
  // pass on contents that createDefaults had not made.
  ASSERT_TRUE(table(db->idOfLayerTable())->lookupId(text("0")).isNull());
  createDefaults(db.get());

  EXPECT_FALSE(table(db->idOfLayerTable())->lookupId(text("0")).isNull());
  const OdDbObjectId standard = table(db->idOfTextStyleTable())->lookupId(text("Standard"));
  ASSERT_FALSE(standard.isNull());
  OdSmartPtr<OdDbTextStyleTableRecord> style(standard.fetchObjectOrThrow().get());
  EXPECT_EQ(style->fontFileName(), text("txt"));
  EXPECT_EQ(style->priorSize(), 0.2);
  EXPECT_FALSE(table(db->idOfRegAppTable())->lookupId(text("ACAD")).isNull());
  const OdDbObjectId continuous = table(db->idOfLinetypeTable())->lookupId(text("Continuous"));
  ASSERT_FALSE(continuous.isNull());
  EXPECT_EQ(OdSmartPtr<OdDbLinetypeTableRecord>(continuous.fetchObjectOrThrow().get())->description(),
            text("Solid line"));
  // The linetype is reachable by name and through the id the database keeps for it, and both must
  // lead to the same record.
  EXPECT_TRUE(impl->continuousLinetypeId() == continuous);
  const OdDbObjectId dimStyle = table(db->idOfDimStyleTable())->lookupId(text("Standard"));
  ASSERT_FALSE(dimStyle.isNull());
  EXPECT_TRUE(db->getDIMSTYLE() == dimStyle);
  // The dimension style made writes its text in the "Standard" text style.
  EXPECT_TRUE(OdDbDimStyleTableRecordPtr(dimStyle.fetchObjectOrThrow().get())->fetchDimtxsty() == standard);

  // A second run finds everything and makes nothing.
  const int layers = recordCount(db->idOfLayerTable());
  // Counted after the first run, so the second run is measured against tables that already hold
  // the defaults.
  const int styles = recordCount(db->idOfTextStyleTable());
  createDefaults(db.get());
  EXPECT_EQ(recordCount(db->idOfLayerTable()), layers);
  EXPECT_EQ(recordCount(db->idOfTextStyleTable()), styles);
  // The one style is the "Standard" of the first run; a duplicate would make the count 2.
  EXPECT_EQ(recordCount(db->idOfDimStyleTable()), 1);
}

TEST_F(DxfHeaderFinishTest, R12DimensionStyleFallsBackToTheFirstStyle) {
  OdDbDatabasePtr db = loadedDatabase(false, 16);
  // Two styles are added so that the test shows which one is taken: "Mine", added before "Other",
  // has to become DIMSTYLE.
  const OdDbObjectId mine = addRecord<OdDbDimStyleTableRecord>(db->idOfDimStyleTable(), "Mine");
  addRecord<OdDbDimStyleTableRecord>(db->idOfDimStyleTable(), "Other");
  createDefaults(db.get());
  EXPECT_TRUE(db->getDIMSTYLE() == mine);
  EXPECT_TRUE(table(db->idOfDimStyleTable())->lookupId(text("Standard")).isNull()) << "no Standard is made";
}

// Covers names that match a record, in the same or another case, and names that give a null id.
// The records must exist before applyKept runs, since the names are looked up in the tables at
// that point.
TEST_F(DxfHeaderFinishTest, HeldNamesBecomeIds) {
  OdDbDatabasePtr db = loadedDatabase(true, 23);
  const OdDbObjectId walls = addRecord<OdDbLayerTableRecord>(db->idOfLayerTable(), "Walls");
  const OdDbObjectId dashed = addRecord<OdDbLinetypeTableRecord>(db->idOfLinetypeTable(), "Dashed");
  const OdDbObjectId notes = addRecord<OdDbTextStyleTableRecord>(db->idOfTextStyleTable(), "Notes");
  const OdDbObjectId arch = addRecord<OdDbDimStyleTableRecord>(db->idOfDimStyleTable(), "Arch");
  const OdDbObjectId front = addRecord<OdDbUCSTableRecord>(db->idOfUcsTable(), "Front");

  DxfHeaderKeptValues kept;
  kept.currentLayerName = text("WALLS");  // names compare without case
  kept.currentLinetypeName = text("Dashed");
  kept.currentTextStyleName = text("Notes");
  // Differs in case from currentTextStyleName, yet both must give the id of "Notes".
  kept.dimTextStyleName = text("notes");
  kept.dimStyleName = text("Arch");
  kept.ucsName = text("Front");
  // No UCS has this name, so PUCSBASE ends up null while UCSNAME, looked up in the same table,
  // gets its record.
  kept.paperUcsBaseName = text("Nowhere");
  kept.dimLinetypeName = text("Dashed");
  kept.arrowBlockName = text(".");
  // applyKept also makes the active viewport from the held view, so a usable height is given here
  // although the test looks only at names.
  kept.viewSize = 10.0;
  applyKept(db.get(), kept);

  EXPECT_TRUE(db->getCLAYER() == walls);
  EXPECT_TRUE(db->getCELTYPE() == dashed);
  EXPECT_TRUE(db->getTEXTSTYLE() == notes);
  EXPECT_TRUE(db->getDIMTXSTY() == notes);
  EXPECT_TRUE(db->getDIMSTYLE() == arch);
  EXPECT_TRUE(db->getUCSNAME() == front);
  EXPECT_TRUE(db->getPUCSBASE().isNull());
  EXPECT_TRUE(db->getDIMLTYPE() == dashed);
  EXPECT_TRUE(db->getDIMBLK().isNull()) << "\".\" names no block";
}

// Header arrows given by a built-in arrow's name find its block, whose name has a leading underscore;
// a built-in arrow the drawing lacks is made.
TEST_F(DxfHeaderFinishTest, ArrowNamesFindBlocksWithOrWithoutTheUnderscore) {
  // The arrow blocks are added under their underscored names, so a match for "ArchTick" or
  // "OBLIQUE" depends on the lookup trying the underscore and ignoring case. "MyArrow" is found as
  // it stands.
  OdDbDatabasePtr db = loadedDatabase(true, 23);
  const OdDbObjectId archTick = addRecord<OdDbBlockTableRecord>(db->idOfBlockTable(), "_ArchTick");
  const OdDbObjectId oblique = addRecord<OdDbBlockTableRecord>(db->idOfBlockTable(), "_Oblique");
  const OdDbObjectId mine = addRecord<OdDbBlockTableRecord>(db->idOfBlockTable(), "MyArrow");
  const struct {
    const char* name;
    OdDbObjectId expected;
  } cases[] = {
      {"ArchTick", archTick}, {"_ArchTick", archTick}, {"archtick", archTick},          {"OBLIQUE", oblique},
      {"MyArrow", mine},      {".", OdDbObjectId()},   {"NoSuchArrow", OdDbObjectId()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database. Without the reset, the id left by "ArchTick" would let
    // "_ArchTick" pass even if its lookup did nothing.
    db->setDIMBLK(OdDbObjectId());
    db->setDIMLDRBLK(OdDbObjectId());
    DxfHeaderKeptValues kept;
    kept.arrowBlockName = text(c.name);
    kept.leaderArrowBlockName = text(c.name);
    kept.viewSize = 10.0;
    applyKept(db.get(), kept);
    EXPECT_TRUE(db->getDIMBLK() == c.expected);
    EXPECT_TRUE(db->getDIMLDRBLK() == c.expected);
  }
  DxfHeaderKeptValues kept;
  // Unlike "NoSuchArrow", which gives a null id above, this is a built-in arrow's name, so its
  // block is made although the drawing has none.
  kept.arrowBlockName = text("Closed");
  kept.viewSize = 10.0;
  applyKept(db.get(), kept);
  OdDbBlockTableRecordPtr made = OdDbBlockTableRecord::tryCast(db->getDIMBLK().fetchObject(OdDb::kForRead).get());
  ASSERT_FALSE(made.isNull());
  EXPECT_TRUE(made->recordName() == OdString(u"_Closed"));
}

// The fallback differs by setting. CLAYER takes the first layer for an empty name and CELTYPE the
// first linetype for a missing one. TEXTSTYLE is kept when its name is empty but takes the first
// style when it is missing. DIMSTYLE is kept when its name is missing, while DIMLTYPE and UCSNAME
// become null.
TEST_F(DxfHeaderFinishTest, NamesThatMatchNothing) {
  OdDbDatabasePtr db = loadedDatabase(true, 23);
  addRecord<OdDbLayerTableRecord>(db->idOfLayerTable(), "Walls");
  const OdDbObjectId second = addRecord<OdDbTextStyleTableRecord>(db->idOfTextStyleTable(), "Second");
  const OdDbObjectId arch = addRecord<OdDbDimStyleTableRecord>(db->idOfDimStyleTable(), "Arch");
  // TEXTSTYLE and DIMSTYLE get known values beforehand, so that a setting left alone can be told
  // from one that was cleared.
  db->setTEXTSTYLE(second);
  OdDbDatabaseHeaderState::of(db.get())->header().DIMSTYLE = arch;

  DxfHeaderKeptValues kept;  // every name empty
  kept.currentLinetypeName = text("Missing");
  kept.dimStyleName = text("Missing");
  kept.dimLinetypeName = text("Missing");
  kept.ucsName = text("Missing");
  kept.viewSize = 10.0;
  applyKept(db.get(), kept);
  EXPECT_TRUE(db->getCLAYER() == firstRecord(db->idOfLayerTable())) << "empty: the first layer";
  EXPECT_TRUE(db->getCELTYPE() == firstRecord(db->idOfLinetypeTable())) << "missing: the first linetype";
  EXPECT_TRUE(db->getTEXTSTYLE() == second) << "an empty name leaves TEXTSTYLE alone";
  EXPECT_TRUE(db->getDIMSTYLE() == arch) << "a missing style leaves DIMSTYLE alone";
  EXPECT_TRUE(db->getDIMLTYPE().isNull());
  EXPECT_TRUE(db->getUCSNAME().isNull());

  // Only this name changes between the two calls, so the move from "Second" to the first style
  // comes from the name being missing rather than empty.
  kept.currentTextStyleName = text("Missing");
  applyKept(db.get(), kept);
  EXPECT_TRUE(db->getTEXTSTYLE() == firstRecord(db->idOfTextStyleTable())) << "missing: the first style";
}

// With no active viewport in the table, one is built from the held values. The paired numbers
// differ where it matters, as in the snap unit (2, 3) and base (0.5, 0.25), so that reading y for
// x would show.
TEST_F(DxfHeaderFinishTest, TheActiveViewportFromTheHeldView) {
  OdDbDatabasePtr db = loadedDatabase(true, 23);
  DxfHeaderKeptValues kept;
  kept.viewCenter.set(5.0, 6.0);
  kept.viewSize = 40.0;
  kept.viewDirection.set(0.0, -1.0, 1.0);
  kept.snapMode = 1;
  kept.snapUnit.set(2.0, 3.0);
  kept.snapBase.set(0.5, 0.25);
  kept.snapAngle = 0.5;
  kept.snapStyle = 1;
  kept.snapIsoPair = 2;
  kept.gridMode = 1;
  kept.gridUnit.set(4.0, 4.0);
  // Zero where the snap and grid modes are 1, which shows that an off switch is carried over too.
  kept.fastZoom = 0;
  applyKept(db.get(), kept);

  OdDbViewportTablePtr viewports(db->idOfViewportTable().fetchObjectOrThrow().get());
  const OdDbObjectId active = viewports->activeRecordId();
  ASSERT_FALSE(active.isNull());
  OdDbViewportTableRecordPtr record(active.fetchObjectOrThrow().get());
  EXPECT_EQ(record->fetchCenterPoint().x, 5.0);
  EXPECT_EQ(record->fetchHeight(), 40.0);
  // The held values give a height but no width, so the width follows from a fixed ratio of height
  // to width: 40 / 0.5068493151 is about 78.92.
  EXPECT_DOUBLE_EQ(record->fetchWidth(), 40.0 / 0.5068493151);  // the shape of a new drawing's view
  EXPECT_EQ(record->fetchViewDirection().y, -1.0);
  EXPECT_TRUE(record->isSnapOn());
  EXPECT_EQ(record->fetchSnapSpacing().y, 3.0);
  EXPECT_EQ(record->fetchSnapBase().x, 0.5);
  EXPECT_EQ(record->fetchSnapAngle(), 0.5);
  EXPECT_TRUE(record->fetchSnapStyle());
  EXPECT_EQ(record->fetchSnapIsoPair(), 2);
  EXPECT_TRUE(record->isGridOn());
  EXPECT_EQ(record->fetchGridSpacing().x, 4.0);
  EXPECT_FALSE(record->isFastZoomOn());

  // With a record there, the held values are not used.
  kept.viewCenter.set(50.0, 60.0);
  // The second call finds the record made by the first. The count stays 1 and the centre stays at
  // x = 5 rather than moving to 50, so a viewport read from the file's tables wins over the
  // header's view.
  applyKept(db.get(), kept);
  EXPECT_EQ(recordCount(db->idOfViewportTable()), 1);
  EXPECT_EQ(OdDbViewportTableRecordPtr(active.fetchObjectOrThrow().get())->fetchCenterPoint().x, 5.0);
}

TEST_F(DxfHeaderFinishTest, WithoutAViewSizeTheActiveViewportTakesANewDrawingsView) {
  // A file without a HEADER section (or without $VIEWSIZE) leaves the view size 0, which cannot make
  // a view; the load goes on with the view of a new drawing.
  OdDbDatabasePtr db = loadedDatabase(true, 16);
  DxfHeaderKeptValues kept;
  // codeOf turns a thrown error into its code, so a view size of 0 that was refused would show up
  // here as something other than eOk.
  EXPECT_EQ(codeOf([&] { applyKept(db.get(), kept); }), eOk);
  OdDbViewportTablePtr viewports(db->idOfViewportTable().fetchObjectOrThrow().get());
  ASSERT_FALSE(viewports->activeRecordId().isNull());
  OdDbViewportTableRecordPtr record(viewports->activeRecordId().fetchObjectOrThrow().get());
  // The height is the new drawing's 9, not the held 0; the direction and grid spacing checked next
  // come from that same view.
  EXPECT_EQ(record->fetchHeight(), 9.0);
  EXPECT_EQ(record->fetchViewDirection().z, 1.0);
  EXPECT_EQ(record->fetchGridSpacing().x, 0.5);
}

}  // namespace

}  // namespace fileio_dxf_header_finish_test
