#pragma once
// A database fixture for hatch tests, with a small pattern manager that knows a few patterns.

#include <gtest/gtest.h>

#include "database/core/OdDbDatabase.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "hatch/OdDbHatch.h"
#include "hatch/OdHatchPatternManager.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace hatchtest {

// Takes the angle in degrees and stores radians. The offset is the step from one line to the next:
// shift along the line, spacing across it. Positive dashes are drawn, negative ones are gaps and 0
// is a dot.
inline OdHatchPatternLine patternLine(double angleDegrees, double baseX, double baseY, double shift, double spacing,
                                      std::initializer_list<double> dashes = {}) {
  OdHatchPatternLine line;
  line.angle = angleDegrees * 3.14159265358979323846 / 180.0;
  line.basePoint = {baseX, baseY};
  line.offset = {shift, spacing};
  for (double d : dashes) line.dashes.append(d);
  return line;
}

// Knows ANSI31 (one family at 45 degrees), ANSI37 (crossed), DASH (dashed horizontal lines) and DOTS.
class FakePatternManager : public OdHatchPatternManager {
 public:
  void attachServices(OdDbHostAppServices*) override {}
  // Type 0 is refused before the pattern is touched; with other types an unknown name, such as
  // SOLID or _USER, returns an error and leaves the pattern empty.
  OdResult findPattern(int type, const OdString& name, int, OdHatchPattern& pattern) override {
    if (type == 0) return eInvalidInput;
    pattern.clear();
    // Upper-casing a copy makes the lookup ignore case and leaves the caller's name as it was.
    const OdString upper = OdString(name).toUpperInPlace();
    if (upper == OdString(OD_T("ANSI31"))) {
      pattern.append(patternLine(45, 0, 0, 0, 3.175));
    } else if (upper == OdString(OD_T("ANSI37"))) {
      pattern.append(patternLine(45, 0, 0, 0, 3.175));
      pattern.append(patternLine(135, 0, 0, 0, 3.175));
    } else if (upper == OdString(OD_T("DASH"))) {
      // A dash and its gap take 3.175 + 1.5875 = 4.7625, so a shift of 3.175 staggers the rows and
      // they line up again every third row.
      pattern.append(patternLine(0, 0, 0, 3.175, 3.175, {3.175, -1.5875}));
    } else if (upper == OdString(OD_T("DOTS"))) {
      // The shift is half the dot distance of 1.5875, which places each row's dots midway between
      // those of the row before.
      pattern.append(patternLine(0, 0, 0, 0.79375, 1.5875, {0.0, -1.5875}));
    } else {
      return eBadNameForHatchPattern;
    }
    return eOk;
  }
  void storePattern(int, const OdString&, const OdHatchPattern&, int) override {}
  OdResult listPatternNames(int, int, OdArray<OdString>&) override { return eOk; }
  OdResult clearPatterns() override { return eOk; }

  static OdRxObjectPtr make() { return OdRxObjectImpl<FakePatternManager>::createObject(); }
};

}  // namespace hatchtest

// A new database with the pattern manager class registered, and helpers for resident hatches.
class HatchFixture : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so this one has to
    // stop by itself.
    if (HasFatalFailure()) return;
    if (!OdHatchPatternManager::desc()) {
      OdHatchPatternManager::attachMaker(hatchtest::FakePatternManager::make);
      OdHatchPatternManager::rxInit();
      m_registered = true;
    }
  }
  void TearDown() override {
    // Undoes the registration made by this fixture, and leaves alone one that was there before
    // SetUp.
    if (m_registered) {
      OdHatchPatternManager::rxUninit();
      OdHatchPatternManager::attachMaker(nullptr);
    }
    NewDatabaseFixture::TearDown();
  }

 public:
  // A hatch added to model space with the pattern (a solid fill by default).
  OdDbHatchPtr newHatch(const OdChar* pattern = OD_T("SOLID"), OdInt32 type = OdDbHatch::kPreDefined) {
    OdDbHatchPtr hatch = OdDbHatch::newInstance();
    hatch->applyDatabaseDefaults(m_db.get());
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    space->addEntity(hatch.get());
    // The pattern is assigned once the hatch already belongs to the database.
    hatch->assignPattern(type, pattern);
    return hatch;
  }
  // Corners run counter-clockwise from the lower left and the first is not repeated, so the edge
  // from vertex 0 is the bottom one.
  static OdGeFlatPointArray square(double x, double y, double size) {
    OdGeFlatPointArray v;
    v.append(OdGeFlatPoint(x, y));
    v.append(OdGeFlatPoint(x + size, y));
    v.append(OdGeFlatPoint(x + size, y + size));
    v.append(OdGeFlatPoint(x, y + size));
    return v;
  }
  // The polyline flag is added to whatever is passed, so callers can give kExternal alone. The
  // empty bulge array keeps the sides straight.
  static void addSquare(OdDbHatch* hatch, double x, double y, double size, OdInt32 flags = OdDbHatch::kPolyline) {
    hatch->addPolylineLoop(flags | OdDbHatch::kPolyline, square(x, y, size), OdGeDoubleArray());
  }

  bool m_registered = false;
};
