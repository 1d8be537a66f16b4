// Zoom to extents over the shared drawings: the extents of the model space view hold every finite
// entity, so they agree with the extents the drawing program saved ($EXTMIN, $EXTMAX), even where a
// block reference scaled by thousands makes them many times the rest of the drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "bridge/view/OdAbstractViewPE.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "tests/bridge/context/GraphicsCorpusTest.h"
#include "tests/support/DrawingCorpus.h"
#include "tools/summary/SummaryJson.h"

namespace bridge_zoom_extents_corpus_test {

class ZoomExtentsCorpusTest : public bridge_graphics_modules::GraphicsCorpusTest {};

TEST_P(ZoomExtentsCorpusTest, ModelSpaceExtentsAgreeWithTheSavedExtents) {
  const corpus::Drawing& drawing = GetParam();
  // Drawings whose saved extents are current and hold only entities this build measures.
  if (drawing.file.rfind("example_20", 0) != 0 && drawing.file.rfind("sample_2000", 0) != 0) return;
  SummaryJson expected;
  if (!corpus::readExpected(drawing, expected)) return;
  const SummaryJson* low = expected.find("extmin");
  const SummaryJson* high = expected.find("extmax");
  if (!low || !high || low->items().size() < 2 || high->items().size() < 2) return;
  const corpus::LoadedDrawing& loaded = corpus::loaded(drawing.file);
  if (loaded.db.isNull()) return;  // the loader tests' business
  OdDbDatabase* db = loaded.db.get();
  OdDbViewportTablePtr table(db->idOfViewportTable().fetchObjectOrThrow(OdDb::kForRead).get());
  OdDbObjectPtr record = table->activeRecordId().fetchObjectOrThrow(OdDb::kForRead);
  OdAbstractViewPEPtr pe = viewExtensionOf(record.get());
  // A plan view: the eye box is the world box moved by the view's target.
  if (!pe->fetchViewDirection(record.get()).isParallelTo(OdGeVector3d(0, 0, 1))) return;
  OdGeBoundBlock3d box;
  ASSERT_TRUE(pe->computeViewExtents(record.get(), box)) << drawing.file;
  const OdGeMatrix3d toWorld = pe->eyeToWorldTransform(record.get());
  OdGeExtents3d world;
  world.includePoint(OdGeMatrix3d::transformPoint(toWorld, box.lowCorner()));
  world.includePoint(OdGeMatrix3d::transformPoint(toWorld, box.highCorner()));
  for (int axis = 0; axis < 2; ++axis) {
    const double savedLow = low->items()[axis].asNumber(), savedHigh = high->items()[axis].asNumber();
    const double span = savedHigh - savedLow;
    ASSERT_GT(span, 0.0) << drawing.file;
    // Text boxes measured with the fonts at hand differ from the drawing program's by a little.
    const double slack = 0.05 * span;
    EXPECT_NEAR((axis ? world.minPoint().y : world.minPoint().x), savedLow, slack) << drawing.file << " axis " << axis;
    EXPECT_NEAR((axis ? world.maxPoint().y : world.maxPoint().x), savedHigh, slack) << drawing.file << " axis " << axis;
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, ZoomExtentsCorpusTest, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace bridge_zoom_extents_corpus_test
