// Simple entities: lineweight codes, accessors, curve queries, transforms, and field values read from
// real DWG drawings checked against the values of their DXF twins.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/blocks/OdEntityContainer.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/planar/OdDbFace.h"
#include "entities/curves/OdDbLine.h"
#include "entities/library/OdDbLineweightCodes.h"
#include "entities/planar/OdDbPoint.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/streams/OdFileBuf.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/SharedDrawings.h"

namespace entities_entity_filing_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Checks the two lookups against each other and at their edges. They aren't exact inverses: codes
// 28 and 29 both give -1, and -1 goes back to 29. Codes outside the table, here -1 and 32, and the
// gap from 24 to 27 give 0 instead of an error.
TEST(EntityLineweightCodes, TableBothWays) {
  struct Case {
    OdInt16 code;
    OdInt16 value;
  };
  for (const Case c : {Case{0, 0}, Case{23, 211}, Case{24, 0}, Case{27, 0}, Case{28, -1}, Case{29, -1}, Case{30, -2},
                       Case{31, -3}, Case{32, 0}, Case{-1, 0}})
    EXPECT_EQ(lineweightFromDwgIndex(c.code), c.value) << c.code;
  struct Back {
    OdInt16 value;
    OdInt16 code;
  };
  // 17 is not a value of the table, so the way back answers -1, which is no valid code.
  for (const Back b : {Back{211, 23}, Back{0, 0}, Back{-1, 29}, Back{-2, 30}, Back{-3, 31}, Back{17, -1}})
    EXPECT_EQ(lineweightToDwgIndex(b.value), b.code) << b.value;
  // Compares values, not codes, after a full round trip, so it would still hold if two codes
  // shared one value.
  for (OdInt16 code = 0; code < 24; ++code)
    EXPECT_EQ(lineweightFromDwgIndex(lineweightToDwgIndex(lineweightFromDwgIndex(code))), lineweightFromDwgIndex(code));
}

class EntityObjects : public DatabaseModuleFixture {};

TEST_F(EntityObjects, LineParametersAndDegenerateLine) {
  OdDbLinePtr line = OdDbLine::createObject();
  double end = -1.0;
  ASSERT_EQ(line->fetchEndParam(end), eOk);
  // A new line has both ends at the same point. Its length is 0, so the parameter range shrinks to
  // 0 and even parameter 0 gives no point but result 147.
  EXPECT_EQ(end, 0.0);
  OdGePoint3d p;
  EXPECT_EQ(line->pointForParam(0.0, p), static_cast<OdResult>(147));
  EXPECT_TRUE(line->fetchNormal().isEqualTo(OdGeVector3d(0, 0, 1)));

  line->assignStartPoint(OdGePoint3d(1, 1, 0));
  line->assignEndPoint(OdGePoint3d(4, 5, 0));
  ASSERT_EQ(line->fetchEndParam(end), eOk);
  // The parameter of a line is the distance from its start: (1,1) to (4,5) spans 3 by 4, so the
  // end parameter is 5, and 2.5 is the midpoint (2.5, 3).
  EXPECT_DOUBLE_EQ(end, 5.0);
  EXPECT_EQ(line->pointForParam(2.5, p), eOk);
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(2.5, 3.0, 0)));
  // Beyond the end the point is still given, with 5.
  EXPECT_EQ(line->pointForParam(10.0, p), eInvalidInput);
  // 10 is twice the length, so the point is the start plus twice (3, 4): 1 + 6 and 1 + 8.
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(7, 9, 0)));
  double t = 0.0;
  EXPECT_EQ(line->paramForPoint(OdGePoint3d(2.5, 3.0, 0), t), eOk);
  EXPECT_NEAR(t, 2.5, 1e-12);
  // The same x as the midpoint but one unit higher in y, so the point is off the line and has no
  // parameter.
  EXPECT_EQ(line->paramForPoint(OdGePoint3d(2.5, 4.0, 0), t), eInvalidInput);

  line->assignThickness(2.0);
  OdGeExtents3d box;
  ASSERT_EQ(line->geometricExtents(box), eOk);
  // Thickness pushes the line out along its normal, here (0, 0, 1), so the box reaches z = 2
  // although both ends lie at z = 0.
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(4, 5, 2)));
  EXPECT_THROW(line->assign2dNormal(OdGeVector3d(0, 0, 0)), OdError);
}

TEST_F(EntityObjects, ArcAnglesAndTransforms) {
  OdDbArcPtr arc = OdDbArc::createObject();
  arc->assignRadius(2.0);
  arc->assignStartAngle(-kPi / 2);
  arc->assignEndAngle(5 * kPi);
  // Angles are brought into one turn: -pi/2 becomes 1.5 pi, and 5 pi loses two turns and becomes
  // pi.
  EXPECT_NEAR(arc->fetchStartAngle(), 1.5 * kPi, 1e-12);
  EXPECT_NEAR(arc->fetchEndAngle(), kPi, 1e-12);
  double s = 0, e = 0;
  arc->fetchStartParam(s);
  arc->fetchEndParam(e);
  // The end angle pi is less than the start angle 1.5 pi, so the end parameter can't simply be the
  // angle. It has to lie within one turn after the start, which 3 pi does.
  EXPECT_GE(e, s);
  EXPECT_LT(e, s + 2 * kPi);
  OdGePoint3d p;
  EXPECT_EQ(arc->pointForParam(s - 0.1, p), eInvalidInput);

  // Moving and scaling uniformly keeps it an arc; non-uniform scaling is refused with 137.
  OdGeMatrix3d scale = OdGeMatrix3d::makeUniformScaling(3.0);
  EXPECT_EQ(arc->applyTransform(scale), eOk);
  EXPECT_NEAR(arc->fetchRadius(), 6.0, 1e-12);
  EXPECT_NEAR(arc->fetchStartAngle(), 1.5 * kPi, 1e-9);
  EXPECT_EQ(arc->applyTransform(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 2, 1))), static_cast<OdResult>(137));
  // The refused transform must leave the arc untouched, so the radius is still the 6 from the
  // uniform scaling.
  EXPECT_NEAR(arc->fetchRadius(), 6.0, 1e-12);

  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assignRadius(1.0);
  circle->assign2dNormal(OdGeVector3d(0, 0, 5));
  // The normal is stored at unit length: (0, 0, 5) comes back as (0, 0, 1).
  EXPECT_TRUE(circle->fetchNormal().isEqualTo(OdGeVector3d(0, 0, 1)));
  circle->fetchEndParam(e);
  EXPECT_DOUBLE_EQ(e, 2 * kPi);
  EXPECT_TRUE(circle->isClosedCurve());
}

TEST_F(EntityObjects, FaceIndicesAndEdges) {
  OdDbFacePtr face = OdDbFace::createObject();
  face->assignVertexAt(3, OdGePoint3d(1, 2, 3));
  OdGePoint3d p;
  face->fetchVertexAt(3, p);
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(1, 2, 3)));
  // A face has four corners, numbered 0 to 3, and its edges are numbered the same way. Index 3
  // worked above; 4 throws for both.
  EXPECT_THROW(face->assignVertexAt(4, p), OdError);
  EXPECT_THROW(face->makeEdgeInvisibleAt(4), OdError);
  face->makeEdgeInvisibleAt(2);
  EXPECT_FALSE(face->isEdgeVisibleAt(2));
  face->makeEdgeVisibleAt(2);
  EXPECT_TRUE(face->isEdgeVisibleAt(2));
}

TEST_F(EntityObjects, EllipseCreationRules) {
  OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
  const OdGeVector3d n(0, 0, 1), major(2, 0, 0);
  // The ratio may exceed 1 by a tiny tolerance: 1 + 5e-11 passes, while 1 + 2e-10 below is
  // refused, as are 9e-7 and NaN.
  EXPECT_NO_THROW(ellipse->setFromCenterAxesRatio(OdGePoint3d(), n, major, 1.00000000005, 0, kPi));
  for (double bad : {1.0000000002, 0.0000009, std::nan("")})
    EXPECT_THROW(ellipse->setFromCenterAxesRatio(OdGePoint3d(), n, major, bad, 0, kPi), OdError) << bad;
  // The major axis must be perpendicular to the normal; (1, 0, 1) has a z part along (0, 0, 1), so
  // it throws.
  EXPECT_THROW(ellipse->setFromCenterAxesRatio(OdGePoint3d(), n, OdGeVector3d(1, 0, 1), 0.5, 0, 1), OdError);

  // Start and end differ by just 5e-8, which counts as equal and gives the full ellipse from 0 to
  // 2 pi, not a tiny sliver.
  ellipse->setFromCenterAxesRatio(OdGePoint3d(), n, major, 0.5, 1.0, 1.00000005);
  // Starting at -1 keeps an output that was not written from passing as the expected 0.
  double s = -1, e = -1;
  ellipse->fetchStartParam(s);
  ellipse->fetchEndParam(e);
  EXPECT_EQ(s, 0.0);
  EXPECT_NEAR(e, 2 * kPi, 1e-12);
  EXPECT_TRUE(ellipse->isClosedCurve());

  ellipse->setFromCenterAxesRatio(OdGePoint3d(), n, major, 0.5, kPi / 4, kPi / 2);
  ellipse->fetchStartParam(s);
  ellipse->fetchEndParam(e);
  // The call takes angles but the parameters differ from them: tan(parameter) = tan(angle) /
  // ratio. For pi/4 and ratio 0.5 that is 1 / 0.5 = 2, hence atan(2). On the minor axis, at pi/2,
  // both agree. fetchStartAngle converts back to pi/4.
  EXPECT_NEAR(s, std::atan(2.0), 1e-12);
  EXPECT_NEAR(e, kPi / 2, 1e-12);
  EXPECT_FALSE(ellipse->isClosedCurve());
  EXPECT_NEAR(ellipse->fetchStartAngle(), kPi / 4, 1e-12);
}

// ----- Real drawings -------------------------------------------------------------------------

std::string drawingPath(const char* name) { return corpus::drawingPath(name); }

bool exists(const std::string& path) { return std::ifstream(path).good(); }

OdDbDatabasePtr loadDrawing(const std::string& path) { return dbtest::loadDrawingFile(path); }

// Walks every record of the block table, so entities inside block definitions are visited as well
// as those of the layouts. It returns void because ASSERT_ macros need that; a failed one leaves
// this function but not the calling test. The local smart pointer holds the entity just while
// visit runs, so callers that keep it wrap it in their own.
void forEachEntity(OdDbDatabase* db, const std::function<void(OdDbObject*)>& visit) {
  OdDbObjectPtr object;
  ASSERT_EQ(db->idOfBlockTable().openObject(object), eOk);
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
  ASSERT_FALSE(table.isNull());
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(it->openCurrent().get());
    if (block.isNull()) continue;
    OdEntityContainer* entities = OdDbBlockTableRecordImpl::getImpl(block.get())->entityContainerPart();
    if (!entities) continue;
    for (OdDbObjectIteratorPtr e = entities->createEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdDbObjectPtr entity = e->openCurrent();
      if (!entity.isNull()) visit(entity.get());
    }
  }
}

// Group code and value pairs of the records after a subclass marker in an ASCII DXF file, one map
// per record (the first value of each code).
std::vector<std::map<int, double>> dxfRecords(const std::string& path, const std::string& marker) {
  std::ifstream in(path);
  std::vector<std::map<int, double>> out;
  std::string code, value;
  bool inside = false;
  // Group codes may be padded with spaces, and getline leaves the '\r' of Windows line ends, which
  // would make the marker comparison fail.
  auto trim = [](std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
  };
  // A DXF file alternates a line with the code and a line with its value, so both are read per
  // step; a lone last line ends the loop.
  while (std::getline(in, code) && std::getline(in, value)) {
    const int c = std::stoi(trim(code));
    value = trim(value);
    // Must come before the test below, since the marker is itself a code 100 and would otherwise
    // close the record it opens.
    if (c == 100 && value == marker) {
      out.emplace_back();
      inside = true;
      continue;
    }
    // Code 0 starts the next entity and another 100 the next subclass. An arc therefore splits
    // into an AcDbCircle part with centre and radius and an AcDbArc part with the angles.
    if (c == 0 || c == 100) {
      inside = false;
      continue;
    }
    // Testing inside first protects out.back() while no record exists yet. stod throws on text, so
    // the marker's section must hold numbers.
    if (inside && !out.back().count(c)) out.back()[c] = std::stod(value);
  }
  return out;
}

class EntityDrawings : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // One drawing stands for the whole set: if it is absent, the tests of this fixture are
    // skipped, not failed.
    if (!exists(drawingPath("2007_Line.dwg"))) GTEST_SKIP() << "test drawings not found";
  }
};

// The tolerance is relative to the expected value b but at least 1e-9: for b = 2000 it is 2e-6,
// for b = 0.5 it stays 1e-9.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

TEST_F(EntityDrawings, LinesMatchTheirDxfTwin) {
  const auto expected = dxfRecords(drawingPath("2007_Line.dxf"), "AcDbLine");
  ASSERT_FALSE(expected.empty());
  OdDbDatabasePtr db = loadDrawing(drawingPath("2007_Line.dwg"));
  std::vector<OdDbLinePtr> lines;
  forEachEntity(db.get(), [&](OdDbObject* o) {
    if (OdDbLine* line = dynamic_cast<OdDbLine*>(o)) lines.push_back(OdDbLinePtr(line));
  });
  // The search below goes from the DXF records to the lines in whatever order, so equal counts are
  // what reveals surplus lines.
  ASSERT_EQ(lines.size(), expected.size());
  for (const auto& rec : expected) {
    bool found = false;
    for (const OdDbLinePtr& line : lines) {
      const OdGePoint3d s = line->fetchStartPoint(), e = line->fetchEndPoint();
      if (near(s.x, rec.at(10)) && near(s.y, rec.at(20)) && near(s.z, rec.at(30)) && near(e.x, rec.at(11)) &&
          near(e.y, rec.at(21)) && near(e.z, rec.at(31)))
        found = true;
    }
    EXPECT_TRUE(found) << "line from " << rec.at(10) << ", " << rec.at(20);
  }
}

TEST_F(EntityDrawings, CirclesArcsAndEllipsesMatchTheirDxfTwins) {
  {
    const auto expected = dxfRecords(drawingPath("2007_circle.dxf"), "AcDbCircle");
    ASSERT_FALSE(expected.empty());
    OdDbDatabasePtr db = loadDrawing(drawingPath("2007_circle.dwg"));
    std::vector<OdDbCirclePtr> circles;
    forEachEntity(db.get(), [&](OdDbObject* o) {
      if (OdDbCircle* c = dynamic_cast<OdDbCircle*>(o)) circles.push_back(OdDbCirclePtr(c));
    });
    ASSERT_EQ(circles.size(), expected.size());
    for (const auto& rec : expected) {
      bool found = false;
      for (const OdDbCirclePtr& c : circles)
        found = found || (near(c->fetchCenter().x, rec.at(10)) && near(c->fetchCenter().y, rec.at(20)) &&
                          near(c->fetchRadius(), rec.at(40)));
      EXPECT_TRUE(found) << "circle at " << rec.at(10);
    }
  }
  {
    const auto expected = dxfRecords(drawingPath("2007_Arc.dxf"), "AcDbArc");
    // The two lists are paired by index below, which works because each arc contributes one part
    // to both; the size check guards that.
    const auto circlePart = dxfRecords(drawingPath("2007_Arc.dxf"), "AcDbCircle");
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(expected.size(), circlePart.size());
    OdDbDatabasePtr db = loadDrawing(drawingPath("2007_Arc.dwg"));
    std::vector<OdDbArcPtr> arcs;
    forEachEntity(db.get(), [&](OdDbObject* o) {
      if (OdDbArc* a = dynamic_cast<OdDbArc*>(o)) arcs.push_back(OdDbArcPtr(a));
    });
    ASSERT_EQ(arcs.size(), expected.size());
    // Stored angles are in radians and codes 50 and 51 in degrees, hence the factor 180 / pi: pi/2
    // is compared as 90.
    for (size_t i = 0; i < expected.size(); ++i) {
      bool found = false;
      for (const OdDbArcPtr& a : arcs)
        found =
            found || (near(a->fetchRadius(), circlePart[i].at(40)) && near(a->fetchCenter().x, circlePart[i].at(10)) &&
                      near(a->fetchStartAngle() * 180.0 / kPi, expected[i].at(50)) &&
                      near(a->fetchEndAngle() * 180.0 / kPi, expected[i].at(51)));
      EXPECT_TRUE(found) << "arc " << i;
    }
  }
  {
    const auto expected = dxfRecords(drawingPath("2007_Ellipse.dxf"), "AcDbEllipse");
    ASSERT_FALSE(expected.empty());
    OdDbDatabasePtr db = loadDrawing(drawingPath("2007_Ellipse.dwg"));
    std::vector<OdDbEllipsePtr> ellipses;
    forEachEntity(db.get(), [&](OdDbObject* o) {
      if (OdDbEllipse* e = dynamic_cast<OdDbEllipse*>(o)) ellipses.push_back(OdDbEllipsePtr(e));
    });
    ASSERT_EQ(ellipses.size(), expected.size());
    for (const auto& rec : expected) {
      bool found = false;
      for (const OdDbEllipsePtr& e : ellipses) {
        // Codes 41 and 42 of an ellipse are parameters in radians, so they are compared with the
        // parameters, not the angles, and without conversion.
        double s = 0, t = 0;
        e->fetchStartParam(s);
        e->fetchEndParam(t);
        found = found || (near(e->fetchCenter().x, rec.at(10)) && near(e->fetchMajorAxisScaled().x, rec.at(11)) &&
                          near(e->fetchMajorAxisScaled().y, rec.at(21)) && near(e->fetchRadiusRatio(), rec.at(40)) &&
                          near(s, rec.at(41)) && near(t, rec.at(42)));
      }
      EXPECT_TRUE(found) << "ellipse at " << rec.at(10);
    }
  }
}

}  // namespace

}  // namespace entities_entity_filing_test
