// The splines of the shared drawings saved both as DWG and as DXF: the two loads give the same fit
// points and control points.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "entities/curves/OdDbSpline.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"

namespace entities_spline_corpus_test {

namespace {

struct SplinePoints {
  std::vector<OdGePoint3d> fit, control;
};

// Every spline of every block, keyed by block name.
std::map<std::string, std::vector<SplinePoints>> splinesOf(OdDbDatabase* db) {
  std::map<std::string, std::vector<SplinePoints>> out;
  dbtest::forEachBlockEntity(db, [&out](const std::string& key, const OdDbObjectPtr& entity) {
    OdDbSplinePtr spline = OdDbSplinePtr::cast(entity.get());
    if (spline.isNull()) return;
    SplinePoints points;
    for (int i = 0; i < spline->fetchFitPointCount(); ++i) points.fit.push_back(spline->fetchFitPointAt(i));
    for (int i = 0; i < spline->fetchControlPointCount(); ++i) points.control.push_back(spline->fetchControlPointAt(i));
    out[key].push_back(points);
  });
  return out;
}

void expectSame(const std::vector<OdGePoint3d>& a, const std::vector<OdGePoint3d>& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t k = 0; k < a.size(); ++k)
    EXPECT_TRUE(a[k].isEqualTo(b[k], OdGeTolerance{1e-9, 1e-9})) << what << " point " << k;
}

using SplineTwins = corpus::DrawingTest;

}  // namespace

TEST_P(SplineTwins, FitAndControlPointsAgreeWithTheDxfTwin) {
  const corpus::Drawing& drawing = GetParam();
  if (drawing.twin.empty() || drawing.file.rfind(".dwg") == std::string::npos) return;
  const corpus::LoadedDrawing& dwgLoad = corpus::loaded(drawing.file);
  const corpus::LoadedDrawing& dxfLoad = corpus::loaded(drawing.twin);
  if (dwgLoad.db.isNull() || dxfLoad.db.isNull()) return;  // load failures are reported elsewhere
  const auto a = splinesOf(const_cast<OdDbDatabase*>(dwgLoad.db.get()));
  const auto b = splinesOf(const_cast<OdDbDatabase*>(dxfLoad.db.get()));
  std::size_t compared = 0;
  for (const auto& [block, splines] : a) {
    const auto other = b.find(block);
    // Block names the two loads give differently are compared elsewhere.
    if (other == b.end()) continue;
    ASSERT_EQ(splines.size(), other->second.size()) << block;
    for (std::size_t i = 0; i < splines.size(); ++i) {
      const std::string what = block + " spline " + std::to_string(i);
      expectSame(splines[i].fit, other->second[i].fit, what + " fit");
      expectSame(splines[i].control, other->second[i].control, what + " control");
      ++compared;
    }
  }
  // The example drawings hold splines in both forms.
  if (drawing.file.rfind("example_", 0) == 0) {
    EXPECT_GT(compared, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, SplineTwins, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace entities_spline_corpus_test
