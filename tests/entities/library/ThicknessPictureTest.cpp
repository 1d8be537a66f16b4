// Entities of a thickness drawn as the converter draws them, seen from (1, -1, 1): each kind that
// has a thickness (point, line, circle, arc, text, attribute definition, shape, solid, trace and
// both polylines) draws a copy of itself raised by its thickness along its normal, joined to it,
// directly and through a graphics model's recordings; at thickness 0 nothing is drawn there. Before,
// points, lines, circles, arcs, texts and shapes drew flat whatever their thickness. The saved
// oblique views of a line and a circle of thickness 10 and of a polyline of that thickness, as the
// converter renders them, beside the same line and circle of thickness 0.
// With RASTOVA_PICTURE_DIR set, each picture is also written there as PNG for a look.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/shape/OdDbShape.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/PictureFixture.h"

namespace entities_thickness_picture_test {

namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string sharedFont(const char* name) {
  const std::string path = std::string(RASTOVA_TESTDATA_DIR) + "/fonts/" + name;
  return std::ifstream(path).good() ? path : std::string();
}

// The bytes with every occurrence of `from` replaced by `to`.
std::string replacedAll(std::string bytes, const std::string& from, const std::string& to) {
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
    bytes.replace(at, from.size(), to);
  return bytes;
}

// Whether a pixel within one of where the world point lands is drawn.
bool drawnNear(const testpicture::Picture& p, const OdGePoint3d& point) {
  OdGePoint3d at = point;
  at.transformBy(p.toDevice);
  const long column = long(at.x + 0.5), row = long(p.height() - at.y + 0.5);
  for (long dy = -1; dy <= 1; ++dy)
    for (long dx = -1; dx <= 1; ++dx)
      if (p.rgb(column + dx, row + dy) != 0) return true;
  return false;
}

bool drawnAt(const testpicture::Picture& p, const OdGePoint3d& point) {
  OdGePoint3d at = point;
  at.transformBy(p.toDevice);
  return p.rgb(long(at.x + 0.5), long(p.height() - at.y + 0.5)) != 0;
}

// One entity of an R12 drawing, its thickness written as THICKNESS.
struct Case {
  const char* name;
  std::string entity;
  // The box of its drawing in its plane z = 0.
  double x0, y0, x1, y1;
  bool needsFont = false;
};

std::string drawingOf(const Case& c, double thickness, const std::string& font) {
  std::ostringstream value;
  value << thickness;
  std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n";
  if (!font.empty()) {
    dxf += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n70\n1\n";
    dxf += "0\nSTYLE\n2\nSHAPES\n70\n1\n40\n0\n41\n1\n50\n0\n71\n0\n42\n1\n3\n" + font + "\n4\n\n";
    dxf += "0\nENDTAB\n0\nENDSEC\n";
  }
  dxf += "0\nSECTION\n2\nENTITIES\n" + replacedAll(c.entity, "THICKNESS", value.str()) + "0\nENDSEC\n0\nEOF\n";
  return dxf;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"point", "0\nPOINT\n8\n0\n10\n0\n20\n0\n30\n0\n39\nTHICKNESS\n", -0.5, -0.5, 0.5, 0.5},
      {"line", "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n20\n21\n0\n31\n0\n39\nTHICKNESS\n", 0, -0.5, 20, 0.5},
      {"circle", "0\nCIRCLE\n8\n0\n10\n10\n20\n0\n30\n0\n40\n6\n39\nTHICKNESS\n", 3, -7, 17, 7},
      {"arc", "0\nARC\n8\n0\n10\n10\n20\n0\n30\n0\n40\n6\n39\nTHICKNESS\n50\n0\n51\n180\n", 3, -1, 17, 7},
      {"text", "0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n8\n1\nHI\n7\nSHAPES\n39\nTHICKNESS\n", -1, -1, 20, 9, true},
      {"attribute definition",
       "0\nATTDEF\n8\n0\n10\n0\n20\n0\n30\n0\n40\n8\n1\nHI\n3\nPROMPT\n2\nHI\n70\n0\n7\nSHAPES\n39\nTHICKNESS\n", -1,
       -1, 20, 9, true},
      {"shape", "0\nSHAPE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n8\n2\nH\n39\nTHICKNESS\n", -1, -1, 10, 9, true},
      {"solid",
       "0\nSOLID\n8\n0\n10\n0\n20\n0\n30\n0\n11\n12\n21\n0\n31\n0\n12\n0\n22\n6\n32\n0\n13\n12\n23\n6\n33\n0\n39\n"
       "THICKNESS\n",
       -0.5, -0.5, 12.5, 6.5},
      {"trace",
       "0\nTRACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n12\n21\n0\n31\n0\n12\n0\n22\n6\n32\n0\n13\n12\n23\n6\n33\n0\n39\n"
       "THICKNESS\n",
       -0.5, -0.5, 12.5, 6.5},
      {"polyline",
       "0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n39\nTHICKNESS\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n"
       "0\nVERTEX\n8\n0\n10\n16\n20\n0\n30\n0\n0\nVERTEX\n8\n0\n10\n16\n20\n8\n30\n0\n0\nSEQEND\n8\n0\n",
       -0.5, -0.5, 16.5, 8.5},
      {"lightweight polyline",
       "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n39\nTHICKNESS\n10\n0\n20\n0\n10\n16\n20\n0\n10\n16\n20\n8\n", -0.5, -0.5,
       16.5, 8.5},
  };
  return all;
}

class ThicknessPicture : public PictureFixture {
 protected:
  // A shape of a text font has no name to be found by: its number is given after the load.
  void numberTheShapes() {
    OdDbSymbolTablePtr styles = OdDbSymbolTable::tryCast(m_db->idOfTextStyleTable().fetchObject().get());
    OdDbObjectId style;
    for (OdDbSymbolTableIteratorPtr it = styles->makeIterator(); !it->isDone(); it->advance()) {
      OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecordPtr::cast(it->openCurrent().get());
      if (!record.isNull() && record->isShapeFile()) style = it->currentId();
    }
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject().get());
    for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbShapePtr shape = OdDbShapePtr::cast(it->openCurrent(OdDb::kForWrite).get());
      if (shape.isNull()) continue;
      ASSERT_FALSE(style.isNull());
      shape->assignStyleId(style);
      shape->assignShapeNumber('H');
    }
  }
};

}  // namespace

TEST_F(ThicknessPicture, EachKindWithAThicknessDrawsItsRaisedCopy) {
  const std::string font = sharedFont("iso3098.shx");
  const double thickness = 10.0;
  for (const Case& c : cases()) {
    for (bool cached : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (cached ? ", cached" : ""));
      if (c.needsFont && font.empty()) {
        ADD_FAILURE() << "the shared fonts are absent";
        continue;
      }
      testpicture::Frame frame;
      frame.target = OdGePoint3d((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2, thickness / 2);
      frame.direction = OdGeVector3d(1, -1, 1) * 50.0;
      frame.up = OdGeVector3d(0, 0, 1);
      frame.fieldWidth = frame.fieldHeight = 45.0;
      frame.cached = cached;
      const std::string prefix = std::string("thickness_") + c.name + (cached ? "_cached" : "");
      ASSERT_TRUE(loadBytes(drawingOf(c, 0.0, c.needsFont ? font : std::string())));
      numberTheShapes();
      const testpicture::Picture flat = testpicture::drawModelSpace(*m_db, prefix + "_0", frame);
      ASSERT_TRUE(loadBytes(drawingOf(c, thickness, c.needsFont ? font : std::string())));
      numberTheShapes();
      const testpicture::Picture thick = testpicture::drawModelSpace(*m_db, prefix + "_10", frame);
      // The points of its plane the flat drawing draws, and where their copies a thickness above land.
      int drawn = 0, raisedThick = 0, raisedFlat = 0, keptThick = 0;
      for (double x = c.x0; x <= c.x1; x += 0.1)
        for (double y = c.y0; y <= c.y1; y += 0.1) {
          const OdGePoint3d base(x, y, 0.0);
          if (!drawnAt(flat, base)) continue;
          ++drawn;
          keptThick += drawnNear(thick, base);
          raisedThick += drawnNear(thick, base + OdGeVector3d(0, 0, thickness));
          raisedFlat += drawnNear(flat, base + OdGeVector3d(0, 0, thickness));
        }
      ASSERT_GT(drawn, 0) << "the flat drawing";
      EXPECT_GE(keptThick, drawn * 9 / 10) << "the base is drawn with the thickness too";
      EXPECT_GE(raisedThick, drawn * 8 / 10) << "the raised copy";
      EXPECT_LE(raisedFlat, drawn / 10) << "nothing raised without the thickness";
      // Half way up: the sides join the base to its copy.
      int sides = 0;
      for (double x = c.x0; x <= c.x1; x += 0.1)
        for (double y = c.y0; y <= c.y1; y += 0.1) {
          const OdGePoint3d base(x, y, 0.0);
          if (drawnAt(flat, base)) sides += drawnNear(thick, base + OdGeVector3d(0, 0, thickness / 2));
        }
      EXPECT_GT(sides, 0) << "the sides";
    }
  }
}

// The drawings as the converter renders them in their saved view from (1, -1, 1): a line from
// (0, 0) to (20, 0) and a circle of radius 8 about (40, 0), of thickness 10, draw their top edges
// 10 above their own; of thickness 0 nothing is drawn there. The polyline of thickness 10 beside
// them (from (0, 0) to (20, 0) to (20, 10)) did so before.
TEST_F(ThicknessPicture, SavedObliqueViewsShowTheThicknessOfLinesCirclesAndPolylines) {
  const std::string dir = std::string(RASTOVA_FIXTURE_DIR) + "/entities/";
  const std::string thickBytes = fileBytes(dir + "T1-line-circle-thickness-10-iso.dxf");
  ASSERT_FALSE(thickBytes.empty()) << "fixture missing";
  // The control: the same drawing without its two thickness groups.
  const std::string flatBytes = replacedAll(thickBytes, "\n 39\n10.0\n", "\n");
  ASSERT_NE(flatBytes, thickBytes);
  const struct {
    const char* name;
    std::string bytes;
    bool raised;
  } drawings[] = {{"control", flatBytes, false}, {"thickness_10", thickBytes, true}};
  for (const auto& d : drawings) {
    SCOPED_TRACE(d.name);
    ASSERT_TRUE(loadBytes(d.bytes));
    const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, std::string("T1_") + d.name, 400, 300);
    EXPECT_TRUE(drawnNear(p, OdGePoint3d(2, 0, 0))) << "the line";
    EXPECT_TRUE(drawnNear(p, OdGePoint3d(40, -8, 0))) << "the circle";
    int raised = 0;
    for (double t = 2; t <= 18; t += 2) raised += drawnNear(p, OdGePoint3d(t, 0, 10));
    EXPECT_EQ(raised, d.raised ? 9 : 0) << "the line's top edge";
    raised = 0;
    for (const OdGePoint3d& q : {OdGePoint3d(40, -8, 10), OdGePoint3d(48, 0, 10), OdGePoint3d(32, 0, 10)})
      raised += drawnNear(p, q);
    EXPECT_EQ(raised, d.raised ? 3 : 0) << "the circle's top";
  }
  ASSERT_TRUE(loadBytes(fileBytes(dir + "T1-lwpolyline-thickness-10-iso.dxf")));
  const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "T1_lwpolyline", 400, 300);
  for (double t = 2; t <= 18; t += 4) EXPECT_TRUE(drawnNear(p, OdGePoint3d(t, 0, 10))) << t;
  for (double t = 2; t <= 8; t += 2) EXPECT_TRUE(drawnNear(p, OdGePoint3d(20, t, 10))) << t;
}

}  // namespace entities_thickness_picture_test
