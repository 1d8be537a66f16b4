// The header of a whole DXF load: a file without a HEADER section takes a new drawing's view and
// the R12 default records.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace fileio_dxf_header_load_test {

namespace {

using dbtest::narrow;

// Loads the bytes into a new database; the error code, or eOk.
OdResult load(std::string& bytes, OdDbDatabasePtr& db, std::string* message = nullptr) {
  // The database is stored before the try, so the caller holds it even when the read throws and an
  // error code comes back.
  db = dbtest::newDatabase();
  try {
    // The pointer from createOver is a temporary that lives until this full expression ends, so
    // the stream exists for the whole read.
    db->readDrawingStream(OdFlatMemStream::createOver(bytes.data(), bytes.size()).get(), false, nullptr, OdString());
  } catch (const OdError& e) {
    // Written on failure alone: after eOk the caller's text is as it was, and a null pointer means
    // the caller does not want it.
    if (message) *message = narrow(e.fullDescription());
    return e.code();
  }
  return eOk;
}

// Goes through the common table type, so one helper serves name lookups in the layer, text style,
// regapp, linetype and dimension style tables.
OdDbSymbolTablePtr table(const OdDbObjectId& id) { return OdDbSymbolTable::castOrThrow(id.fetchObjectOrThrow().get()); }

class DxfHeaderLoadTest : public DatabaseModuleFixture {};

TEST_F(DxfHeaderLoadTest, AFileWithoutAHeaderSectionLoads) {
  // The file is one empty ENTITIES section, so nothing that the checks find below can come from
  // its text.
  std::string bytes = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
  OdDbDatabasePtr db;
  std::string message;
  ASSERT_EQ(load(bytes, db, &message), eOk) << message;

  // The view of a new drawing for the "*Active" record that the file did not have.
  OdDbViewportTablePtr viewports(db->idOfViewportTable().fetchObjectOrThrow().get());
  // An assertion that stops the test, because the next line fetches the object behind this id.
  ASSERT_FALSE(viewports->activeRecordId().isNull());
  OdDbViewportTableRecordPtr active(viewports->activeRecordId().fetchObjectOrThrow().get());
  // Asks for a height that is clearly above zero, without tying the test to the exact default.
  EXPECT_GT(active->fetchHeight(), 1e-10);

  // Without $ACADVER the file is R12: its default records are made.
  EXPECT_FALSE(table(db->idOfLayerTable())->lookupId(OdString("0")).isNull());
  const OdDbObjectId standard = table(db->idOfTextStyleTable())->lookupId(OdString("Standard"));
  ASSERT_FALSE(standard.isNull());
  EXPECT_EQ(OdSmartPtr<OdDbTextStyleTableRecord>(standard.fetchObjectOrThrow().get())->fontFileName(), OdString("txt"));
  EXPECT_FALSE(table(db->idOfRegAppTable())->lookupId(OdString("ACAD")).isNull());
  EXPECT_FALSE(table(db->idOfLinetypeTable())->lookupId(OdString("Continuous")).isNull());
  const OdDbObjectId dimStyle = table(db->idOfDimStyleTable())->lookupId(OdString("Standard"));
  ASSERT_FALSE(dimStyle.isNull());
  // Compares ids, so the header variable has to refer to this very record and not just to one of
  // the same name.
  EXPECT_TRUE(db->getDIMSTYLE() == dimStyle);
}

// Items as ASCII DXF text.
std::string dxfText(const std::vector<std::pair<int, const char*>>& items) {
  std::string text;
  // Each pair becomes two lines, the group code and then the value: {70, "1"} gives "70\n1\n".
  for (const auto& [code, value] : items) text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

TEST_F(DxfHeaderLoadTest, HeldNamesAreResolvedAfterTheTables) {
  // $CLAYER names WALLS in the HEADER section, before the LAYER table that makes the record. The
  // name therefore cannot become an id when it is read and has to be held until the tables are in.
  std::string bytes =
      dxfText({{0, "SECTION"},    {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"},  {9, "$CLAYER"}, {8, "WALLS"},
               {9, "$VIEWSIZE"},  {40, "25"},    {0, "ENDSEC"},   {0, "SECTION"}, {2, "TABLES"},  {0, "TABLE"},
               {2, "LAYER"},      {70, "1"},     {0, "LAYER"},    {2, "WALLS"},   {70, "0"},      {62, "1"},
               {6, "CONTINUOUS"}, {0, "ENDTAB"}, {0, "ENDSEC"},   {0, "EOF"}});
  OdDbDatabasePtr db;
  std::string message;
  ASSERT_EQ(load(bytes, db, &message), eOk) << message;
  const OdDbObjectId walls = table(db->idOfLayerTable())->lookupId(OdString("WALLS"));
  ASSERT_FALSE(walls.isNull());
  EXPECT_TRUE(db->getCLAYER() == walls) << "the layer the header names, made by the TABLES section";
  OdDbViewportTablePtr viewports(db->idOfViewportTable().fetchObjectOrThrow().get());
  ASSERT_FALSE(viewports->activeRecordId().isNull());
  // The file has no viewport table, so the 25 can only have come from $VIEWSIZE, carried over to
  // the active record after the load. 25 has an exact double value, so plain equality works.
  EXPECT_EQ(OdDbViewportTableRecordPtr(viewports->activeRecordId().fetchObjectOrThrow().get())->fetchHeight(), 25.0);
}

}  // namespace

}  // namespace fileio_dxf_header_load_test
