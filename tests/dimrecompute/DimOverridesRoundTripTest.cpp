// A dimension's own values over its style, held in its extended data, written to every DWG and DXF
// version the writers know and read back: each value comes back as the dimension's (values newer
// than the file's version among them), while the style keeps its own.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "dimension/OdDbRotatedDimension.h"
#include "runtime/errors/OdError.h"
#include "tests/dimrecompute/RecomputeFixture.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace entities_dimension_overrides_round_trip_test {

namespace {

// Handed to dbtest::writeDrawingBytes as its kind argument, so these numbers must agree with the
// ones that helper takes.
constexpr int kDwg = 0, kDxf = 1, kBinaryDxf = 2;

class DimOverridesRoundTrip : public recompute_test::RecomputeFixture {};

// Walks model space in iteration order and returns the first entity that casts to a rotated
// dimension, or a null pointer if there is none. The test adds just one, so the first found is the
// one it wrote.
OdDbRotatedDimensionPtr firstDimension(OdDbDatabase* db) {
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject());
  for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbRotatedDimensionPtr dimension = OdDbRotatedDimension::cast(it->openCurrent().get());
    if (!dimension.isNull()) return dimension;
  }
  return OdDbRotatedDimensionPtr();
}

// Block names compare without case: some writers keep them in capitals.
std::string blockName(const OdDbObjectId& id) {
  // An id that yields no block table record gives an empty name, which still compares as a value.
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(id.fetchObject().get());
  std::string name = block.isNull() ? std::string() : dbtest::narrow(block->recordName());
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  // "Dot" becomes "DOT".
  for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return name;
}

// What the test reads of a dimension: one line per value.
std::string values(const OdDbRotatedDimension* d) {
  // The arguments must stay in the order of the format, with the int casts matching %d. %g keeps
  // six significant digits, so rounding noise far below that in a value such as 0.4 does not break
  // the comparison. snprintf cuts text that would overrun the buffer.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer,
                "DIMSCALE %g\nDIMTXT %g\nDIMLUNIT %d\nDIMDEC %d\nDIMCLRD %d\nDIMATFIT %d\nDIMTIH %d\nDIMFXLON %d\n"
                "DIMFXL %g\nDIMTFILL %d\nDIMTXTDIRECTION %d\nDIMBLK %s\n",
                d->fetchDimscale(), d->fetchDimtxt(), int(d->fetchDimlunit()), int(d->fetchDimdec()),
                int(d->fetchDimclrd().colorIndexValue()), int(d->fetchDimatfit()), int(d->fetchDimtih()),
                int(d->fetchDimfxlon()), d->fetchDimfxl(), int(d->fetchDimtfill()), int(d->fetchDimtxtdirection()),
                blockName(d->fetchDimblk()).c_str());
  return buffer;
}

}  // namespace

TEST_F(DimOverridesRoundTrip, OverridesComeBackFromEveryWriter) {
  struct Case {
    const char* what;
    int kind;
    int version;
  } cases[] = {
      {"DXF R12", kDxf, OdDb::kDwgVersionR12},
      {"DWG R14", kDwg, OdDb::kDwgVersionR14},
      {"DXF R14", kDxf, OdDb::kDwgVersionR14},
      {"DWG R2000", kDwg, OdDb::kDwgVersionR2000},
      {"DWG R2004", kDwg, OdDb::kDwgVersionR2004},
      {"DWG R2007", kDwg, OdDb::kDwgVersionR2007},
      {"DWG R2010", kDwg, OdDb::kDwgVersionR2010},
      {"DWG R2013", kDwg, OdDb::kDwgVersionR2013},
      {"DXF R2000", kDxf, OdDb::kDwgVersionR2000},
      {"DXF R2004", kDxf, OdDb::kDwgVersionR2004},
      {"DXF R2007", kDxf, OdDb::kDwgVersionR2007},
      {"DXF R2010", kDxf, OdDb::kDwgVersionR2010},
      {"DXF R2013", kDxf, OdDb::kDwgVersionR2013},
      {"binary DXF R2000", kBinaryDxf, OdDb::kDwgVersionR2000},
      {"binary DXF R2013", kBinaryDxf, OdDb::kDwgVersionR2013},
  };
  OdDbRotatedDimensionPtr dimension = OdDbRotatedDimension::createObject();
  dimension->applyDatabaseDefaults(m_db.get());
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
  space->addEntity(dimension.get());
  // Lets go of the model space record, opened for write, before the database is written out.
  space = nullptr;
  dimension->assignFirstExtensionPoint(OdGePoint3d(0, 0, 0));
  dimension->assignSecondExtensionPoint(OdGePoint3d(10, 0, 0));
  dimension->assignDimensionLinePoint(OdGePoint3d(5, 5, 0));
  // Taken before any override is set, so it holds what the dimension shows by default.
  const std::string style = values(dimension.get());
  dimension->assignDimscale(2.5);
  dimension->assignDimtxt(0.4);
  dimension->assignDimlunit(4);
  dimension->assignDimdec(2);
  OdCmColor red;
  red.setColorIndexValue(1);
  dimension->assignDimclrd(red);
  dimension->assignDimatfit(1);
  // Flipped rather than set, so it differs from the default whichever way that stands.
  dimension->assignDimtih(!dimension->fetchDimtih());
  dimension->assignDimfxlon(true);
  dimension->assignDimfxl(2.0);
  dimension->assignDimtfill(1);
  dimension->assignDimtxtdirection(true);
  // The override holds an object id, so the arrow block has to exist in this database first.
  dimension->assignDimblk(findOrCreateArrowBlock(m_db.get(), OdString("Dot")));
  const std::string own = values(dimension.get());
  // Guards the test itself: if no setter had any effect, the round trips below would prove
  // nothing.
  ASSERT_NE(own, style);
  // The block is rebuilt with the overrides in place, and the pointer is then dropped so the
  // dimension is not held open while the writers run.
  dimension->recomputeDimBlock(true);
  dimension = nullptr;

  // Each case writes the same m_db, so a writer that changed the dimension would show up in the
  // cases after it. Failures are recorded and the loop goes on, with the trace naming the format
  // and version.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr back;
    try {
      std::string bytes = dbtest::writeDrawingBytes(m_db.get(), c.kind, c.version);
      back = dbtest::loadDrawingBytes(bytes);
    } catch (const OdError& e) {
      ADD_FAILURE() << "round trip fails: " << e.code();
      continue;
    }
    OdDbRotatedDimensionPtr read = firstDimension(back.get());
    if (read.isNull()) {
      ADD_FAILURE() << "no dimension read back";
      continue;
    }
    // The full set is expected even from the oldest version, with no exception for values such as
    // DIMFXL or DIMTFILL.
    EXPECT_EQ(values(read.get()), own);
    // The style itself keeps its values.
    OdDbDimStyleTableRecordPtr record =
        OdDbDimStyleTableRecord::tryCast(read->fetchDimensionStyle().fetchObject().get());
    if (record.isNull()) {
      ADD_FAILURE() << "no style";
      continue;
    }
    // If a writer or reader folded the overrides into the style, the dimension would still read
    // back the same values and the check above would pass. Looking for 2.5 and 0.4 in the style
    // record itself catches that.
    EXPECT_NE(record->fetchDimscale(), 2.5);
    EXPECT_NE(record->fetchDimtxt(), 0.4);
  }
}

}  // namespace entities_dimension_overrides_round_trip_test
