// The polylines of the shared drawings saved both as DWG and as DXF: the two loads give the same
// vertex lists, and the donut of the corpus measures as the circle it is.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDbPolyline.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"

namespace entities_polyline_corpus_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Every polyline of every block, as the points at its whole parameters, keyed by block name.
using BlockPolylines = std::map<std::string, std::vector<std::vector<OdGePoint3d>>>;

// Samples the curve at parameters 0, 1, 2 up to its end parameter instead of opening vertices, so
// one query serves the lightweight, 2D and 3D classes alike. A closed polyline of three vertices
// has end parameter 3, so its list holds four points and ends where it began.
BlockPolylines polylineVertices(OdDbDatabase* db) {
  BlockPolylines out;
  dbtest::forEachBlockEntity(db, [&out](const std::string& key, const OdDbObjectPtr& entity) {
    OdDbCurvePtr curve = OdDbCurvePtr::cast(entity.get());
    if (curve.isNull()) return;
    // Lines, arcs and other curves pass the cast above, so the class is checked again here; an
    // entity that is none of the three polyline classes adds nothing to the map.
    if (OdDbPolylinePtr::cast(entity.get()).isNull() && OdDb2dPolylinePtr::cast(entity.get()).isNull() &&
        OdDb3dPolylinePtr::cast(entity.get()).isNull())
      return;
    std::vector<OdGePoint3d> points;
    double end = 0;
    if (curve->fetchEndParam(end) == eOk)
      for (int i = 0; i <= static_cast<int>(end); ++i) {
        OdGePoint3d p;
        if (curve->pointForParam(i, p) == eOk) points.push_back(p);
      }
    // The list is pushed even when the end parameter could not be had and it is empty. Index i
    // then still means the i-th polyline of the block in both loads, and a failed query shows up
    // as a difference in size.
    out[key].push_back(points);
  });
  return out;
}

// ADD_FAILURE records the failure and lets the function go on, so the caller has to test the
// result for null itself. The pointer returned holds no reference of its own.
const OdDbDatabase* loadedOrFail(const std::string& file) {
  const corpus::LoadedDrawing& load = corpus::loaded(file);
  if (load.db.isNull()) ADD_FAILURE() << file << " did not load: " << load.error;
  return load.db.get();
}

using PolylineTwins = corpus::DrawingTest;

}  // namespace

TEST_P(PolylineTwins, VertexListsAgreeWithTheDxfTwin) {
  const corpus::Drawing& drawing = GetParam();
  static const char* const kTwins[] = {"2000_PolyLine2D.dwg", "2000_PolyLine3D.dwg", "2007_Polyline.dwg",
                                       "2007_Donut.dwg", "2007_Polygon.dwg"};
  // The suite is instantiated with the parameters of the whole corpus. A drawing that is not
  // listed here, or has no twin, returns early and counts as passed.
  bool listed = false;
  for (const char* name : kTwins) listed = listed || drawing.file == name;
  if (!listed || drawing.twin.empty()) return;
  const OdDbDatabase* dwg = loadedOrFail(drawing.file);
  const OdDbDatabase* dxf = loadedOrFail(drawing.twin);
  if (!dwg || !dxf) return;
  const auto a = polylineVertices(const_cast<OdDbDatabase*>(dwg));
  const auto b = polylineVertices(const_cast<OdDbDatabase*>(dxf));
  ASSERT_FALSE(a.empty());
  std::size_t compared = 0;
  for (const auto& [block, polylines] : a) {
    const auto other = b.find(block);
    // Block names the two loads give differently are compared elsewhere.
    if (other == b.end()) continue;
    // The sizes are asserted, not just expected, because the loops below index the second list
    // with the positions of the first.
    ASSERT_EQ(polylines.size(), other->second.size()) << block;
    for (std::size_t i = 0; i < polylines.size(); ++i) {
      ASSERT_EQ(polylines[i].size(), other->second[i].size()) << block << " polyline " << i;
      for (std::size_t k = 0; k < polylines[i].size(); ++k)
        EXPECT_TRUE(polylines[i][k].isEqualTo(other->second[i][k], OdGeTolerance{1e-9, 1e-9}))
            << block << " polyline " << i << " vertex " << k;
      ++compared;
    }
  }
  // Blocks found under one name alone are skipped above, so without this count two loads with no
  // block name in common would pass with nothing compared.
  EXPECT_GT(compared, 0u);
  if (drawing.file != "2007_Donut.dwg") return;
  // Two vertices 5 apart, bulge 1 on both: a circle of radius 2.5.
  for (const OdDbDatabase* db : {dwg, dxf}) {
    OdSmartPtr<OdDbBlockTableRecord> block =
        OdDbBlockTableRecord::tryCast(OdDbDatabaseCachedIds::of(db)->modelSpaceId().fetchObjectOrThrow().get());
    for (OdDbObjectIteratorPtr e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdDbPolylinePtr donut = OdDbPolylinePtr::cast(e->openCurrent().get());
      if (donut.isNull()) continue;
      double area = 0, length = 0, end = 0;
      ASSERT_EQ(donut->fetchArea(area), eOk);
      ASSERT_EQ(donut->fetchEndParam(end), eOk);
      ASSERT_EQ(donut->distanceForParam(end, length), eOk);
      // Each bulge of 1 makes a half circle on the chord of 5, and the two halves make the full
      // circle: area 6.25 pi, about 19.635, and length 2 pi times 2.5, about 15.708.
      EXPECT_NEAR(area, kPi * 2.5 * 2.5, 1e-6);
      EXPECT_NEAR(length, 5 * kPi, 1e-6);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, PolylineTwins, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace entities_polyline_corpus_test
