// A DXF entity that holds a number that is not finite (inf, nan, or beyond the range of a double)
// is left out of the drawing whole, its vertices and attributes with it, and the host hears once
// per load how many were and which was the first; numbers of the extended data and of other
// objects do not count.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "database/tables/OdDbNotFiniteNumbers.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/RepairNotes.h"
#include "tests/support/TestText.h"

namespace fileio_dxf_not_finite_test {

namespace {

class NoteHost : public OdDbHostAppServices {
 public:
  std::vector<std::string> notes() const { return dbtest::repairNotes(repairReport(), kNotFiniteEntityLeftOut); }
};

const std::string kHead =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\nFFFF\n0\nENDSEC\n"
    "0\nSECTION\n2\nBLOCKS\n"
    "0\nBLOCK\n5\n30\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n3\nB\n1\n\n";
const std::string kBlockEnd =
    "0\nENDBLK\n5\n32\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
const std::string kTail = "0\nENDSEC\n0\nEOF\n";

std::string line(const char* handle, const char* endX, const std::string& more = std::string()) {
  return std::string("0\nLINE\n5\n") + handle + "\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n" +
         endX + "\n21\n1\n31\n0\n" + more;
}

const std::string kCircle = "0\nCIRCLE\n5\n21\n100\nAcDbEntity\n8\n0\n100\nAcDbCircle\n10\n5\n20\n5\n30\n0\n40\n3\n";

std::string polyline(const char* secondY) {
  std::string text =
      "0\nPOLYLINE\n5\n40\n100\nAcDbEntity\n8\n0\n100\nAcDb2dPolyline\n66\n1\n10\n0\n20\n0\n30\n0\n70\n0\n";
  const char* ys[] = {"1", secondY, "3"};
  for (int i = 0; i < 3; ++i)
    text += "0\nVERTEX\n5\n" + std::to_string(41 + i) +
            "\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDb2dVertex\n10\n" + std::to_string(i) + "\n20\n" + ys[i] +
            "\n30\n0\n";
  return text + "0\nSEQEND\n5\n44\n100\nAcDbEntity\n8\n0\n";
}

// The classes of the entities of a block, by DXF name, a polyline with its vertex count.
std::string entitiesOf(OdDbDatabase* db, const std::string& wanted) {
  std::string text;
  dbtest::forEachBlockEntity(db, [&](const std::string& block, const OdDbObjectPtr& entity) {
    if (block != wanted) return;
    if (!text.empty()) text += ' ';
    text += dbtest::narrow(entity->classDescriptor()->dxfName());
  });
  return text;
}

class DxfNotFinite : public DatabaseModuleFixture {
 protected:
  OdDbDatabasePtr load(const std::string& bytes) {
    m_bytes = bytes;
    return dbtest::loadDrawingBytes(m_bytes, &m_host);
  }
  OdStaticRxObject<NoteHost> m_host;
  std::string m_bytes;
};

}  // namespace

TEST_F(DxfNotFinite, EntitiesHoldingNumbersThatAreNotFiniteAreLeftOutAndNoted) {
  struct Case {
    const char* name;
    std::string block;  // entities of block B
    std::string entities;  // of the entities section
    const char* model;  // what model space keeps
    const char* blockB;  // what block B keeps
    const char* note;  // the host's note, empty for none
  };
  const std::string xdataNan = "1001\nACAD\n1040\nnan\n1010\ninf\n1020\n0\n1030\n0\n";
  const Case cases[] = {
      {"infinite end", "", line("2F", "inf") + kCircle, "CIRCLE", "", "1 LINE 2F"},
      {"not a number", "", line("2F", "nan") + kCircle, "CIRCLE", "", "1 LINE 2F"},
      {"beyond a double", "", line("2F", "1e400") + kCircle, "CIRCLE", "", "1 LINE 2F"},
      {"negative infinity", "", line("2F", "-inf") + kCircle, "CIRCLE", "", "1 LINE 2F"},
      {"huge but finite", "", line("2F", "1e300") + kCircle, "LINE CIRCLE", "", ""},
      {"extended data", "", line("2F", "1", xdataNan) + kCircle, "LINE CIRCLE", "", ""},
      {"two, the first named", "", kCircle + line("2F", "nan") + line("3F", "inf"), "CIRCLE", "", "2 LINE 2F"},
      {"vertex of a polyline", "", polyline("inf") + kCircle, "CIRCLE", "", "1 POLYLINE 40"},
      {"finite polyline", "", polyline("2") + kCircle, "POLYLINE CIRCLE", "", ""},
      {"in a block", line("31", "inf") + kCircle, line("2F", "1"), "LINE", "CIRCLE", "1 LINE 31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_host.repairReport().clear();
    OdDbDatabasePtr db = load(kHead + c.block + kBlockEnd + c.entities + kTail);
    EXPECT_EQ(entitiesOf(db.get(), "*MODEL_SPACE"), c.model);
    EXPECT_EQ(entitiesOf(db.get(), "B"), c.blockB);
    EXPECT_EQ(m_host.notes(),
              std::string(c.note).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }
}

// The binary DXF carries the bits of a double as they are (the ASCII writer writes the largest
// double for an infinity): a line whose end the program set to infinity is left out of the binary
// file read back.
TEST_F(DxfNotFinite, TheBinaryEncodingLeavesOutWhatIsNotFinite) {
  OdDbDatabasePtr made = dbtest::newDatabase();
  made->createInitialContents(0);
  {
    OdDbObjectPtr object;
    ASSERT_EQ(made->idOfModelSpace().openObject(object, OdDb::kForWrite), eOk);
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::tryCast(object.get());
    ASSERT_FALSE(space.isNull());
    OdDbLinePtr odd = OdDbLine::createObject();
    odd->assignEndPoint(OdGePoint3d(std::numeric_limits<double>::infinity(), 1, 0));
    space->addEntity(odd.get());
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->assignCenter(OdGePoint3d(5, 5, 0));
    circle->assignRadius(3);
    space->addEntity(circle.get());
  }
  OdDbDatabasePtr db = load(dbtest::writeDrawingBytes(made.get(), 2, OdDb::kDwgVersionR2000));
  EXPECT_EQ(entitiesOf(db.get(), "*MODEL_SPACE"), "CIRCLE");
  ASSERT_EQ(m_host.notes().size(), 1u);
  EXPECT_EQ(m_host.notes()[0].rfind("1 LINE ", 0), 0u) << m_host.notes()[0];
}

}  // namespace fileio_dxf_not_finite_test
