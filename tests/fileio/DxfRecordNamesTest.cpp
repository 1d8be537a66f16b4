// Record names as a DXF file writes them: in any letter case, long, or in bytes beyond ASCII. Each
// finds its class, joins its polyline or is kept as a proxy under its name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDbHeavyPolylineImpl.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DxfTestSupport.h"
#include "tests/support/TestText.h"

namespace fileio_dxf_record_names_test {

namespace {

// The model space's entities, in order, as their class names (a proxy as "proxy:" and the record
// name it keeps; a 2D polyline with the number of its vertices).
std::vector<std::string> describeModelSpace(OdDbDatabase* db) {
  // The list follows the order of the iterator, and the tests compare it in that order, so a
  // record that is lost, doubled or moved shows as a difference.
  std::vector<std::string> out;
  OdDbBlockTableRecordPtr model =
      OdDbBlockTableRecord::tryCast(db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
  for (OdDbObjectIteratorPtr it = model->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->currentId().fetchObjectOrThrow(OdDb::kForRead);
    // Proxies are taken out first because their class name would be the same for each of them; the
    // stored record name tells which unknown record was kept.
    if (OdDbProxyEntityPtr proxy = OdDbProxyEntityPtr::cast(object.get()); !proxy.isNull()) {
      OdString name;
      proxy->storedDxfName(name);
      out.push_back("proxy:" + dbtest::narrow(name));
      continue;
    }
    if (OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(object.get()); !polyline.isNull()) {
      int vertices = 0;
      // The vertices are not entries of the model space list of their own, so they are counted
      // through the polyline's own iterator. A vertex that failed to join its polyline lowers this
      // number.
      for (OdDbObjectIteratorPtr v = OdPolylineBaseImpl::getImpl(polyline.get())->createEntityIterator(true, true);
           !v->isAtEnd(); v->stepOnce(true, true))
        ++vertices;
      out.push_back("polyline:" + std::to_string(vertices));
      continue;
    }
    out.push_back(dbtest::narrow(object->classDescriptor()->className()));
  }
  return out;
}

// Each line ends in a line feed, so {"a", "b"} gives "a\nb\n" and an empty list gives an empty
// string. Comparing one string makes a failure print both lists whole.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

class DxfRecordNamesTest : public DatabaseModuleFixture {};

TEST_F(DxfRecordNamesTest, NamesFindTheirClassesInAnyForm) {
  const std::string longName(70, 'Q');
  // Each case holds only the records between the start and the end of ENTITIES. In the second, the
  // vertex at x = 1 joins the polyline, CIRCLE ends the run and the vertex at x = 2 is dropped,
  // which gives polyline:1. In the third, ASCII letters come back in upper case while the byte C4
  // stays as it is, and odd_thing and ODD_THING remain two entities of one name. The escape \xC4
  // ends there only because N is no hexadecimal digit; a letter from A to F after it would be read
  // into the number.
  const struct {
    const char* name;
    std::string entities;
    std::vector<std::string> expected;
  } cases[] = {
      {"letter cases",
       dxftest::items({{0, "line"},   {8, "0"},        {10, "0"}, {20, "0"},     {30, "0"}, {11, "1"},     {21, "0"},
                       {31, "0"},     {0, "Polyline"}, {8, "0"},  {66, "1"},     {10, "0"}, {20, "0"},     {30, "0"},
                       {0, "vertex"}, {8, "0"},        {10, "1"}, {20, "0"},     {30, "0"}, {0, "Vertex"}, {8, "0"},
                       {10, "2"},     {20, "0"},       {30, "0"}, {0, "SeqEnd"}, {8, "0"},  {0, "LINE"},   {8, "0"},
                       {10, "0"},     {20, "0"},       {30, "0"}, {11, "1"},     {21, "0"}, {31, "0"}}),
       {"AcDbLine", "polyline:2", "AcDbLine"}},
      {"a record no polyline holds ends its vertices; the vertex and sequence end after it are left out",
       dxftest::items({{0, "POLYLINE"}, {8, "0"},  {66, "1"}, {10, "0"}, {20, "0"},     {30, "0"},
                       {0, "VERTEX"},   {8, "0"},  {10, "1"}, {20, "0"}, {30, "0"},     {0, "CIRCLE"},
                       {8, "0"},        {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"},     {0, "VERTEX"},
                       {8, "0"},        {10, "2"}, {20, "0"}, {30, "0"}, {0, "SEQEND"}, {8, "0"}}),
       {"polyline:1", "AcDbCircle"}},
      {"unknown names, long and beyond ASCII",
       dxftest::items({{0, longName.c_str()}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                       {0, "Odd\xC4Name"},    {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                       {0, "odd_thing"},      {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                       {0, "ODD_THING"},      {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}}),
       {"proxy:" + longName, "proxy:ODD\xC4NAME", "proxy:ODD_THING", "proxy:ODD_THING"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The records give no handles and no subclass markers, which a file of version AC1009 may
    // leave out.
    std::string bytes = dxftest::items({{0, "SECTION"},
                                        {2, "HEADER"},
                                        {9, "$ACADVER"},
                                        {1, "AC1009"},
                                        {0, "ENDSEC"},
                                        {0, "SECTION"},
                                        {2, "ENTITIES"}}) +
                        c.entities + dxftest::items({{0, "ENDSEC"}, {0, "EOF"}});
    OdDbDatabasePtr db;
    try {
      db = dbtest::loadDrawingBytes(bytes);
    } catch (const OdError& error) {
      // FAIL returns from the test, so the cases after one that does not load are not run.
      FAIL() << "load failed with " << error.code();
    }
    EXPECT_EQ(joined(describeModelSpace(db.get())), joined(c.expected));
  }
}

}  // namespace

}  // namespace fileio_dxf_record_names_test
