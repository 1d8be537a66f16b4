// The repairs the readers make that once went only to a host warning no converter shows, each named in
// the repair report of a host that shows nothing: a record its reader refuses, DXF and DWG alike, and
// the values, references, handles and names a load repairs, each record counted.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbEllipseImpl.h"
#include "entities/curves/OdDbLine.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace fileio_repairs_named_test {

namespace {

class RepairsNamed : public DatabaseModuleFixture {
 protected:
  OdDbDatabasePtr load(std::string bytes) {
    m_bytes = std::move(bytes);
    m_host.repairReport().clear();
    return dbtest::loadDrawingBytes(m_bytes, &m_host);
  }
  // The base host services: they show no warning at all.
  OdStaticRxObject<OdDbHostAppServices> m_host;
  std::string m_bytes;
};

const std::string kEntities =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\nFFFF\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n";
const std::string kLine =
    "0\nLINE\n5\n30\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n";
const std::string kEnd = "0\nENDSEC\n0\nEOF\n";

}  // namespace

// An ellipse of ratio 0 gives no ellipse: left out of its DXF file and of its DWG file alike, and
// named by each load; the line beside it stays.
TEST_F(RepairsNamed, ARecordItsReaderRefusesIsLeftOutAndNamedFromDxfAndDwgAlike) {
  const std::string ellipse =
      "0\nELLIPSE\n5\n2F\n100\nAcDbEntity\n8\n0\n100\nAcDbEllipse\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n"
      "40\n0.0\n41\n0\n42\n6.283185307179586\n";
  OdDbDatabasePtr db = load(kEntities + ellipse + kLine + kEnd);
  EXPECT_EQ(dbtest::modelSpaceKinds(db.get()), "LINE");
  EXPECT_EQ(
      m_host.repairReport().warnings(),
      std::vector<std::string>{"1 record that could not be read is left out: ELLIPSE (handle 2F): Invalid input"});

  OdDbDatabasePtr made = dbtest::newDatabase();
  made->createInitialContents(0);
  std::string handle;
  {
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::tryCast(made->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
    ASSERT_FALSE(space.isNull());
    OdDbEllipsePtr flat = OdDbEllipse::createObject();
    space->addEntity(flat.get());
    OdDbEllipseImpl::getImpl(flat.get())->m_minorRadius = 0.0;
    handle = dbtest::narrow(handleToText(flat->ownId().handleValue()));
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignEndPoint(OdGePoint3d(10, 10, 0));
    space->addEntity(line.get());
  }
  for (const int version : {OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2013}) {
    SCOPED_TRACE(version);
    db = load(dbtest::writeDrawingBytes(made.get(), 0, version));
    EXPECT_EQ(dbtest::modelSpaceKinds(db.get()), "LINE");
    // An R2000 block's chain of entities that ran through it is completed too, and named so.
    const std::vector<std::string> warnings = m_host.repairReport().warnings();
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "1 record that could not be read is left out: ELLIPSE (handle " + handle +
                            "): Object improperly read"),
              warnings.end())
        << testing::PrintToString(warnings);
  }
}

// A layer of colour 300, a line repeating the handle of the circle before it, a dictionary entry
// naming an object the file does not hold and a second layer of the first one's name: each is
// repaired as before, and each is one line of the report of a host that shows nothing, in the kinds'
// order.
TEST_F(RepairsNamed, AHostThatShowsNothingKeepsEveryRepairOfTheLoad) {
  const std::string text =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\nFFFF\n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n100\nAcDbSymbolTable\n70\n2\n"
      "0\nLAYER\n5\n40\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nWALLS\n70\n0\n62\n300\n6\n"
      "CONTINUOUS\n"
      "0\nLAYER\n5\n41\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nWALLS\n70\n0\n62\n1\n6\n"
      "CONTINUOUS\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n"
      "0\nCIRCLE\n5\n50\n100\nAcDbEntity\n8\n0\n100\nAcDbCircle\n10\n5\n20\n5\n30\n0\n40\n3\n"
      "0\nLINE\n5\n50\n100\nAcDbEntity\n8\nWALLS\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n"
      "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n"
      "0\nDICTIONARY\n5\nC\n330\n0\n100\nAcDbDictionary\n281\n1\n3\nACAD_GROUP\n350\nD\n3\nGONE\n350\n7F\n"
      "0\nDICTIONARY\n5\nD\n330\nC\n100\nAcDbDictionary\n281\n1\n0\nENDSEC\n0\nEOF\n";
  OdDbDatabasePtr db = load(text);
  EXPECT_EQ(dbtest::modelSpaceKinds(db.get()), "CIRCLE LINE");
  const std::vector<std::string> warnings = m_host.repairReport().warnings();
  const std::vector<std::string> starts = {
      "1 record shares its handle with another and is given one of its own: LINE (handle 50) (with the CIRCLE, "
      "given handle ",
      "1 record holds a value it may not take, which is repaired: LAYER \"WALLS\" (handle 40): Color index 300, "
      "set to 7",
      "1 record whose reference leads to no record it may name is repaired: DICTIONARY (handle C): Entry object "
      "(7F), removed",

      "1 table record whose name is empty or another's is left out: LAYER \"WALLS\" (handle 41): ",
  };
  ASSERT_EQ(warnings.size(), starts.size()) << testing::PrintToString(warnings);
  for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(warnings[i].rfind(starts[i], 0), 0u) << warnings[i];
}

// Twenty lines of one handle: all kept, and the nineteen given handles of their own are counted as
// nineteen records, however many carry the one handle.
TEST_F(RepairsNamed, EachRecordThatSharesAHandleIsCounted) {
  std::string lines;
  for (int i = 0; i < 20; ++i) lines += kLine;
  OdDbDatabasePtr db = load(kEntities + lines + kEnd);
  std::string kinds = "LINE";
  for (int i = 1; i < 20; ++i) kinds += " LINE";
  EXPECT_EQ(dbtest::modelSpaceKinds(db.get()), kinds);
  const std::vector<std::string> warnings = m_host.repairReport().warnings();
  ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);
  EXPECT_EQ(warnings[0].rfind("19 records share their handle with another and are given one of their own, the first "
                              "LINE (handle 30) (with the LINE, given handle ",
                              0),
            0u)
      << warnings[0];
}

// A record is named by the handle its file gave it: not at all when the file gave none (an old
// file's records, a later file's record without its group 5), as given when the handle the file
// gave is another record's; and an empty record of the objects that nothing can name and that
// draws nothing (as a solid modeller ends its R12 files) is no repair.
TEST_F(RepairsNamed, ARecordIsNamedByTheHandleItsFileGaveIt) {
  const std::string r12 =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n10\n0\nENDSEC\n";
  const std::string r12End = "0\nEOF\n";
  const std::string ellipse =
      "0\nELLIPSE\n100\nAcDbEntity\n8\n0\n100\nAcDbEllipse\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n40\n0.0\n41\n"
      "0\n42\n6.283185307179586\n";
  const std::string nanLine =
      "0\nLINE\n5\n30\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\nnan\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> warnings;
  } cases[] = {
      {"an empty dictionary ending an R12 file",
       r12 + "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n0\nENDSEC\n" + r12End,
       {}},
      {"a dictionary with entries in an R12 file",
       r12 + "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n3\nSHEETS\n350\n1F\n0\nENDSEC\n" + r12End,
       {"1 record that could not be read is left out: DICTIONARY: Not applicable"}},
      {"a refused record without its handle group",
       kEntities + ellipse + kLine + kEnd,
       {"1 record that could not be read is left out: ELLIPSE: Invalid input"}},
      {"a record whose handle the line before it holds",
       kEntities + kLine + nanLine + kEnd,
       {"1 entity with a value that is not a finite number is left out: LINE (given handle 10011)",
        "1 record shares its handle with another and is given one of its own: LINE (handle 30) (with the LINE, "
        "given handle 10011)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr db = load(c.text);
    ASSERT_FALSE(db.isNull());
    EXPECT_EQ(m_host.repairReport().warnings(), c.warnings);
  }
}

// The values of a saved view that no view can use are replaced, and each record that held any is one
// repair of a value it may not take, saying all it took: counted with the other records so repaired.
TEST_F(RepairsNamed, ASavedViewsValuesNoViewCanUseAreOneRepairOfTheRecord) {
  const std::string text =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\nFFFF\n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nVPORT\n70\n1\n0\nVPORT\n5\n29\n100\nAcDbSymbolTableRecord\n100\n"
      "AcDbViewportTableRecord\n2\n*Active\n70\n0\n12\nnan\n22\n5\n40\n12\n41\n1.33\n42\n0\n51\n1e300\n0\nENDTAB\n"
      "0\nTABLE\n2\nVIEW\n70\n1\n0\nVIEW\n5\n2A\n100\nAcDbSymbolTableRecord\n100\nAcDbViewTableRecord\n2\nFront\n"
      "70\n0\n40\n12\n10\n5\n20\n5\n41\n16\n50\n1e300\n0\nENDTAB\n0\nENDSEC\n" +
      kEntities.substr(kEntities.find("0\nSECTION\n2\nENTITIES")) + kLine + kEnd;
  OdDbDatabasePtr db = load(text);
  ASSERT_FALSE(db.isNull());
  EXPECT_EQ(m_host.repairReport().warnings(),
            std::vector<std::string>{
                "2 records hold values they may not take, which are repaired, the first VPORT \"*Active\" (handle 29): "
                "takes the plan view for its twist 1e+300 degrees and its view centre (nan, 5), and 50 for its lens "
                "length 0"});
}

}  // namespace fileio_repairs_named_test
