// Dimension records a damaged or hostile R12 file may hold: an unknown dimension type, definition
// points that are not numbers or are huge, a text of a megabyte and blocks that insert themselves.
// Each drawing loads, its dimensions draw without an error and the audit reports what it finds; a
// dimension whose point is not a finite number is left out.
// The file's own blocks are bound without a block rebuilt beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "dimension/OdDbDimension.h"
#include "dimrecompute/OdDimRecomputor.h"
#include "runtime/errors/OdError.h"
#include "tests/dimrecompute/BlockComparison.h"
#include "tests/dimrecompute/RecomputeFixture.h"
#include "tests/entities/DrawRecordingFake.h"
#include "tests/support/AuditFindings.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace dimension_bad_input_test {

namespace {

// An R12 file with the blocks section and one dimension record (its groups after the layer).
std::string r12File(const std::string& blocks, const std::string& dimension) {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks +
         "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nDIMENSION\n8\n0\n" + dimension + "0\nENDSEC\n0\nEOF\n";
}

std::string block(const std::string& name, const std::string& entities) {
  return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n1\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n" + entities +
         "0\nENDBLK\n8\n0\n";
}

std::string insert(const std::string& name) { return "0\nINSERT\n8\n0\n2\n" + name + "\n10\n0\n20\n0\n30\n0\n"; }

const std::string kLine = "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n";

// A dimension from (x, 5) to (10, 0) with its line through (5, 5), naming *D1, of the type given.
std::string dimension(const std::string& x, const std::string& text = "", const std::string& type = "0") {
  return "2\n*D1\n10\n" + x + "\n20\n5\n30\n0\n11\n5\n21\n5\n31\n0\n70\n" + type + "\n1\n" + text +
         "\n13\n0\n23\n0\n33\n0\n14\n10\n24\n0\n34\n0\n";
}

int anonymousDimensionBlocks(OdDbDatabase* db) {
  int count = 0;
  OdDbSymbolTablePtr blocks = OdDbSymbolTable::tryCast(db->idOfBlockTable().fetchObject().get());
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    OdDbSymbolTableRecordPtr record = it->openCurrent();
    if (!record.isNull() && record->recordName().substring(0, 2).compareWith(OdString(OD_T("*D"))) == 0) ++count;
  }
  return count;
}

class DimensionBadInput : public recompute_test::RecomputeFixture {};

}  // namespace

TEST_F(DimensionBadInput, EachDrawingLoadsDrawsAndReports) {
  enum Block { kNone, kFileBlock, kRebuilt };
  struct Case {
    const char* what;
    std::string bytes;
    int dimensions;
    Block block;
    int dimensionBlocks;  // "*D" blocks in the drawing
    const char* audit;  // a text the audit reports, or nullptr for no report on the dimension
  } cases[] = {
      {"a block the file holds", r12File(block("*D1", kLine), dimension("10")), 1, kFileBlock, 1, nullptr},
      {"a block the file lacks", r12File("", dimension("10")), 1, kRebuilt, 1, nullptr},
      {"unknown type 7", r12File(block("*D1", kLine), dimension("10", "", "7")), 0, kNone, 1, nullptr},
      {"unknown type 15", r12File(block("*D1", kLine), dimension("10", "", "15")), 0, kNone, 1, nullptr},
      {"negative type", r12File(block("*D1", kLine), dimension("10", "", "-1")), 0, kNone, 1, nullptr},
      {"not a number, with its block", r12File(block("*D1", kLine), dimension("nan")), 0, kNone, 1, nullptr},
      {"not a number, no block", r12File("", dimension("nan")), 0, kNone, 0, nullptr},
      {"infinite, no block", r12File("", dimension("1e309")), 0, kNone, 0, nullptr},
      {"huge, with its block", r12File(block("*D1", kLine), dimension("1e300")), 1, kFileBlock, 1,
       "X coordinate - 1e+300"},
      // The rebuild puts the dimension line point back on the line it measures.
      {"huge, no block", r12File("", dimension("1e300")), 1, kRebuilt, 1, nullptr},
      {"a text of 1 MB", r12File(block("*D1", kLine), dimension("10", std::string(1 << 20, 'x'))), 1, kFileBlock, 1,
       nullptr},
      {"a block inserting itself", r12File(block("*D1", insert("*D1")), dimension("10")), 1, kFileBlock, 1,
       "is cyclic"},
      {"a block inserting itself through another",
       r12File(block("*D1", insert("B")) + block("B", insert("*D1")), dimension("10")), 1, kFileBlock, 1, "is cyclic"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr db;
    try {
      db = dbtest::loadDrawingBytes(c.bytes);
    } catch (const OdError& e) {
      FAIL() << "does not load: " << e.code();
    }
    ASSERT_FALSE(db.isNull());
    int dimensions = 0;
    dbtest::forEachBlockEntity(db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
      OdDbDimension* dim = OdDbDimension::cast(object.get());
      if (!dim) return;
      ++dimensions;
      OdDbBlockTableRecordPtr record = OdDbBlockTableRecordPtr::cast(dim->fetchDimBlockId().fetchObject().get());
      int entities = 0;
      if (!record.isNull())
        for (OdSmartPtr<OdDbObjectIterator> it = record->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
          ++entities;
      switch (c.block) {
        case kNone: EXPECT_TRUE(record.isNull()); break;
        case kFileBlock: EXPECT_EQ(entities, 1); break;
        case kRebuilt: {
          EXPECT_GT(entities, 1);
          bool hasEntities = false;
          EXPECT_TRUE(blockcmp::storedShape(dim, hasEntities).finite);
          break;
        }
      }
      drawtest::Recorder recorder;
      try {
        if (!dim->produceWorldGeometry(&recorder.world)) dim->produceViewportGeometry(&recorder.viewport);
      } catch (const OdError& e) {
        ADD_FAILURE() << "drawing throws " << e.code();
      }
      EXPECT_EQ(recorder.log.calls.empty(), c.block == kNone);
    });
    EXPECT_EQ(dimensions, c.dimensions);
    EXPECT_EQ(anonymousDimensionBlocks(db.get()), c.dimensionBlocks);
    AuditFindings findings;
    findings.assignFixMode(false);
    db->auditObject(&findings);
    bool reported = false, onDimension = false;
    for (const std::string& line : findings.lines) {
      if (c.audit && line.find(c.audit) != std::string::npos) reported = true;
      if (line.find("Dimension") != std::string::npos) onDimension = true;
    }
    if (c.audit)
      EXPECT_TRUE(reported) << findings.all();
    else
      EXPECT_FALSE(onDimension) << findings.all();
  }
}

}  // namespace dimension_bad_input_test

namespace dimension_bad_input_test {

// A value that is not a number in one field of a dimension that has a block: the rebuild keeps a
// finite block or none, and the dimension draws that block in a finite place or draws nothing.
TEST_F(DimensionBadInput, FieldsThatAreNotNumbersDrawFiniteOrNothing) {
  const double nan = std::nan("");
  using Set = std::function<void(OdDbDimension*)>;
  const std::pair<const char*, Set> sets[] = {
      {"text rotation", [&](OdDbDimension* d) { d->assignTextRotation(nan); }},
      {"horizontal rotation", [&](OdDbDimension* d) { d->assignHorizontalRotation(nan); }},
      {"oblique angle", [&](OdDbDimension* d) { d->assignObliqueAngle(nan); }},
      {"elevation", [&](OdDbDimension* d) { d->assignElevation(nan); }},
      {"line spacing", [&](OdDbDimension* d) { d->assignTextLineSpacingFactor(nan); }},
      {"text position", [&](OdDbDimension* d) { d->assignTextPosition(OdGePoint3d(nan, 0, 0)); }},
      {"block position", [&](OdDbDimension* d) { d->assignBlockPosition(OdGePoint3d(nan, 0, 0)); }},
      {"DIMSCALE", [&](OdDbDimension* d) { d->assignDimscale(nan); }},
      {"DIMTXT", [&](OdDbDimension* d) { d->assignDimtxt(nan); }},
      {"DIMASZ", [&](OdDbDimension* d) { d->assignDimasz(nan); }},
      {"DIMEXO", [&](OdDbDimension* d) { d->assignDimexo(nan); }},
      {"DIMLFAC", [&](OdDbDimension* d) { d->assignDimlfac(nan); }},
      {"DIMGAP", [&](OdDbDimension* d) { d->assignDimgap(nan); }},
  };
  for (const auto& entry : sets) {
    SCOPED_TRACE(entry.first);
    const Set& set = entry.second;
    std::string bytes = r12File("", dimension("10"));
    OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
    int dimensions = 0;
    dbtest::forEachBlockEntity(db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
      OdDbDimension* dim = OdDbDimension::cast(object.get());
      if (!dim) return;
      ++dimensions;
      dim->upgradeToWrite();
      try {
        set(dim);
      } catch (const OdError&) {
        return;  // refused by the setter
      }
      EXPECT_NO_THROW(dim->recomputeDimBlock(true));
      drawtest::Recorder recorder;
      try {
        if (!dim->produceWorldGeometry(&recorder.world)) dim->produceViewportGeometry(&recorder.viewport);
      } catch (const OdError& e) {
        ADD_FAILURE() << "drawing throws " << e.code();
      }
      bool hasEntities = false;
      if (!recorder.log.calls.empty()) {
        EXPECT_TRUE(blockcmp::storedShape(dim, hasEntities).finite);
      }
    });
    EXPECT_EQ(dimensions, 1);
  }
}

// The plane helpers the kinds build their blocks with: two lines meet in x and y, the first
// line's parameter carrying z; parallel lines give the first point. A vector counts as non-zero
// only when no component lies within 1e-10 of zero.
TEST(DimensionGeometryHelpers, LinesMeetInThePlaneAndVectorsAreNonZeroInEachComponent) {
  struct Meet {
    OdGePoint3d p1, p2;
    OdGeVector3d d1, d2;
    OdGePoint3d expected;
  };
  const Meet meets[] = {
      {{0, 0, 0}, {5, -3, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}},
      {{0, 0, 0}, {4, 0, 0}, {1, 1, 2}, {-1, 1, 0}, {2, 2, 4}},
      {{1, 1, 7}, {1, 3, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 7}},
  };
  for (const Meet& m : meets) {
    SCOPED_TRACE(testing::Message() << m.expected.x << "," << m.expected.y << "," << m.expected.z);
    OdGePoint3d out(-99, -99, -99);
    OdDimRecomputor::intersectLines(out, m.p1, m.p2, m.d1, m.d2);
    EXPECT_NEAR(out.x, m.expected.x, 1e-12);
    EXPECT_NEAR(out.y, m.expected.y, 1e-12);
    EXPECT_NEAR(out.z, m.expected.z, 1e-12);
  }
  struct Vector {
    OdGeVector3d v;
    bool nonZero;
  };
  const Vector vectors[] = {
      {{1, 1, 1}, true}, {{-1e-9, 2e-9, 5}, true}, {{1, 1, 0}, false}, {{1, 1e-11, 1}, false}, {{0, 0, 0}, false}};
  for (const Vector& c : vectors) EXPECT_EQ(OdDimRecomputor::isNonZeroVector(c.v), c.nonZero);
}

}  // namespace dimension_bad_input_test
