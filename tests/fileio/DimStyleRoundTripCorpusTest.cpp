// Dimension styles of the shared drawings after the load has taken back what older versions park:
// no style keeps data of the "ACAD_DSTYLE_" applications a record reads, nor a round-trip group of
// its own, and the R13 drawing's metric style gets the decimal separator its group carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/strings/OdAnsiString.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"

namespace fileio_dim_style_round_trip_corpus_test {

namespace {

const OdChar* const kStyleApps[] = {
    OD_T("ACAD_DSTYLE_DIMTEXT_FILL"),         OD_T("ACAD_DSTYLE_DIMEXT_ENABLED"),
    OD_T("ACAD_DSTYLE_DIMEXT_LENGTH"),        OD_T("ACAD_DSTYLE_DIMJOGGED_JOGANGLE_SYMBOL"),
    OD_T("ACAD_DSTYLE_DIMARC_LENGTH_SYMBOL"), OD_T("ACAD_DSTYLE_DIM_LINETYPE"),
    OD_T("ACAD_DSTYLE_DIM_EXT1_LINETYPE"),    OD_T("ACAD_DSTYLE_DIM_EXT2_LINETYPE")};

// Whether the record's round-trip xrecord still holds a dimension style group.
bool keepsStyleGroup(const OdDbDimStyleTableRecord* record, OdDbDatabase* db) {
  if (record->extensionDictionaryId().isNull()) return false;
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(record->extensionDictionaryId().fetchObject(OdDb::kForRead));
  if (dictionary.isNull()) return false;
  OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(dictionary->openEntry(OdString(kOdDbRoundTripXrecordName)));
  if (xrecord.isNull()) return false;
  OdResBufPtr item;
  xrecord->itemChain(item, db);
  for (int n = 0; !item.isNull() && n < 100000; ++n, item = item->next()) {
    if (item->typeCode() != 102) continue;
    const OdString name = item->stringValue();
    if (name.compareIgnoringCase(OD_T("ACADR14ROUNDTRIP")) == 0 ||
        name.compareIgnoringCase(OD_T("ACADR2010ROUNDTRIP")) == 0)
      return true;
  }
  return false;
}

class DimStyleRoundTripCorpus : public DatabaseModuleFixture {};

TEST_F(DimStyleRoundTripCorpus, LoadsTakeTheCarriersBack) {
  const std::vector<corpus::Drawing>& drawings = corpus::sharedDrawings();
  if (drawings.empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  int styles = 0;
  corpus::Coverage covered("DimStyleRoundTripCorpus");
  for (const corpus::Drawing& drawing : drawings) {
    if (drawing.signature > "AC1027") continue;
    int error = 0;
    OdDbDatabasePtr db = corpus::loadDrawing(drawing.file, error);
    if (db.isNull()) continue;  // the summary checks report a failed load
    SCOPED_TRACE(drawing.file);
    covered.note(drawing);
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(db->idOfDimStyleTable().fetchObjectOrThrow(OdDb::kForRead).get());
    for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
      OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::tryCast(it->openCurrent().get());
      if (record.isNull()) continue;
      ++styles;
      const std::string name = OdAnsiString(record->recordName()).c_str();
      // Files after R2004 hold these values in the record itself: what another writer leaves in
      // their extended data too is the file's own and stays.
      if (db->loadedFileVersion() <= OdDb::kDwgVersionR2004) {
        for (const OdChar* app : kStyleApps)
          EXPECT_TRUE(record->xDataFor(OdString(app)).isNull())
              << name << " keeps " << OdAnsiString(OdString(app)).c_str();
      }
      EXPECT_FALSE(keepsStyleGroup(record.get(), db.get())) << name;
      // The metric style's separator travels in the R13 drawing's round-trip group.
      if (drawing.file == "example_r13.dwg" && name == "ISO-25") {
        EXPECT_EQ(OdDbDimStyleTableRecordImpl::getImpl(record.get())->m_DIMDSEP, u',');
      }
    }
  }
  EXPECT_GT(styles, 0);
}

}  // namespace

}  // namespace fileio_dim_style_round_trip_corpus_test
