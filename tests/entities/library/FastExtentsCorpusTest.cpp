// The fast extents calculator over the model space of the real per-entity drawings of R2000 to
// R2013: the entities that draw themselves give the box the drawing's $EXTMIN and $EXTMAX record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/stages/OdGiFastExtCalc.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/SharedDrawings.h"
#include "tools/summary/SummaryJson.h"

namespace entities_fast_extents_corpus_test {

namespace {

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// The drawing context of one database.
class DatabaseContext : public DummyContext {
 public:
  explicit DatabaseContext(OdDbDatabase* db) : m_db(db) {}
  OdRxObject* drawingDatabase() const override { return m_db; }

 private:
  OdDbDatabase* m_db;
};

bool near(const OdGePoint3d& a, const OdGePoint3d& b, double scale) {
  const double tolerance = 1e-6 * std::max(1.0, scale);
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

std::string text(const OdGePoint3d& p) {
  std::ostringstream s;
  s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return s.str();
}

// What each per-entity drawing's header says against what its model space draws, by the part of
// the file name after the version.
enum class Expect {
  kCurrent,  // the header holds the box of the model space (1e-6 relative)
  kTessellated,  // current, but the saving program measured the curve from its tessellation: the
                 // exact box holds the recorded one and differs by at most 1e-4 of its size
  kStale,  // saved before the extents were brought up to date: they only grew, so the
           // recorded box holds the measured one (within the tessellation allowance)
  kUnset,  // $EXTMAX was never computed (1e-20 on every axis)
  kBothEmpty,  // only unbounded geometry (rays, construction lines): no box on either side
  kNotDrawn  // holds entity kinds that do not draw yet (text, polylines, splines, hatches,
             // leaders, dimensions, solids, traces, shapes; points draw per viewport only)
};

struct Case {
  const char* name;  // after "20xx_"
  Expect dwg;
  Expect dxf;
};

const Case kCases[] = {
    {"Line.dwg", Expect::kStale, Expect::kCurrent},
    {"Arc.dwg", Expect::kStale, Expect::kCurrent},
    {"circle.dwg", Expect::kUnset, Expect::kCurrent},
    {"Ellipse.dwg", Expect::kStale, Expect::kTessellated},
    {"Multiline.dwg", Expect::kUnset, Expect::kUnset},
    {"RAY.dwg", Expect::kBothEmpty, Expect::kBothEmpty},
    {"ConstructionLine.dwg", Expect::kBothEmpty, Expect::kBothEmpty},
};

const Case* caseFor(const std::string& file, bool& dxf) {
  dxf = file.size() > 4 && file.substr(file.size() - 4) == ".dxf";
  const std::string tail = file.substr(5, file.size() - 9) + ".dwg";
  for (const Case& c : kCases)
    if (tail == c.name) return &c;
  return nullptr;
}

bool contains(const OdGeExtents3d& outer, const OdGeExtents3d& inner, double tolerance) {
  const OdGePoint3d &a = outer.minPoint(), &b = outer.maxPoint(), &c = inner.minPoint(), &d = inner.maxPoint();
  return c.x >= a.x - tolerance && c.y >= a.y - tolerance && c.z >= a.z - tolerance && d.x <= b.x + tolerance &&
         d.y <= b.y + tolerance && d.z <= b.z + tolerance;
}

class FastExtentsCorpus : public DatabaseModuleFixture {};

TEST_F(FastExtentsCorpus, ModelSpaceExtentsAgreeWithTheHeaderWhereItIsCurrent) {
  if (corpus::sharedDrawings().empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  int current = 0, measuredDrawings = 0;
  for (const corpus::Drawing& drawing : corpus::sharedDrawings()) {
    const std::string& name = drawing.file;
    if (name.size() < 10 || name.compare(0, 2, "20") != 0 || name[4] != '_') continue;
    const std::string year = name.substr(0, 4);
    if (year != "2000" && year != "2004" && year != "2007" && year != "2010" && year != "2013") continue;
    if (!drawing.isDwg() && !drawing.isDxf()) continue;
    SCOPED_TRACE(name);
    bool dxf = false;
    const Case* c = caseFor(name, dxf);
    const Expect expect = c ? (dxf ? c->dxf : c->dwg) : Expect::kNotDrawn;

    std::string bytes;
    ASSERT_TRUE(readFile(drawing.path(), bytes));
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    OdDbDatabasePtr db = dbtest::newDatabase();
    try {
      db->readDrawingStream(stream.get(), false, nullptr, OdString());
    } catch (const OdError& error) {
      ADD_FAILURE() << "load failed with " << error.code();
      continue;
    }
    DatabaseContext context(db.get());
    OdStaticRxObject<OdGiFastExtCalc> calc;
    calc.setContext(&context);
    OdDbObjectPtr space = db->idOfModelSpace().fetchObject(OdDb::kForRead, false);
    ASSERT_FALSE(space.isNull());
    calc.measure(static_cast<OdGiDrawable*>(OdDbBlockTableRecord::castOrThrow(space.get()).get()));
    ++measuredDrawings;
    OdGeExtents3d measured;
    calc.extents(measured);
    const OdGeExtents3d recorded(db->getEXTMIN(), db->getEXTMAX());
    const double size = recorded.isNonEmpty() ? (recorded.maxPoint() - recorded.minPoint()).length() : 1.0;
    const std::string shown = "measured " + text(measured.minPoint()) + " - " + text(measured.maxPoint()) +
                              ", recorded " + text(recorded.minPoint()) + " - " + text(recorded.maxPoint());
    switch (expect) {
      case Expect::kCurrent:
        ++current;
        EXPECT_TRUE(measured.isNonEmpty() && near(measured.minPoint(), recorded.minPoint(), size) &&
                    near(measured.maxPoint(), recorded.maxPoint(), size))
            << shown;
        break;
      case Expect::kTessellated:
        ++current;
        EXPECT_TRUE(measured.isNonEmpty() && contains(measured, recorded, 1e-9 * size) &&
                    contains(recorded, measured, 1e-4 * size))
            << shown;
        break;
      case Expect::kStale:
        EXPECT_TRUE(measured.isNonEmpty() && contains(recorded, measured, 1e-4 * size)) << shown;
        EXPECT_FALSE(near(measured.maxPoint(), recorded.maxPoint(), size)) << "now current: " << shown;
        break;
      case Expect::kUnset:
        EXPECT_TRUE(measured.isNonEmpty()) << shown;
        EXPECT_LT(std::fabs(db->getEXTMAX().x), 1e-10) << shown;
        break;
      case Expect::kBothEmpty:
        EXPECT_FALSE(measured.isNonEmpty()) << shown;
        EXPECT_FALSE(recorded.isNonEmpty()) << shown;
        break;
      case Expect::kNotDrawn: break;
    }
  }
  EXPECT_GT(measuredDrawings, 0);
  EXPECT_GT(current, 0);
}

}  // namespace

}  // namespace entities_fast_extents_corpus_test
