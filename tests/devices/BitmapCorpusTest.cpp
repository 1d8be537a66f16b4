// Drawings of the corpus drawn by the software bitmap device: the model space fitted into the
// picture, and the lines and circles of the drawing found on drawn pixels where they project.
// With RASTOVA_PICTURE_DIR set, each picture is also written there as PNG for a look.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/core/OdDbDatabase.h"
#include "devices/bitmap/OdGsBitmapVectorizeDevice.h"
#include "devices/bitmap/OdGsBitmapVectorizeView.h"
#include "devices/raster/ExRasterModule.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "runtime/base/ColorIndexPalette.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/bridge/context/GraphicsCorpusTest.h"
#include "tests/devices/BitmapModelSpaceView.h"
#include "tests/support/DrawingCorpus.h"

namespace devices_bitmap_corpus_test {

namespace {

// Draws a few corpus drawings into a bitmap device in memory and checks their geometry against the
// pixels. selected() picks the test parameters; for each one the test fits the model space into
// the view, updates the device once, then sends sample points of lines and circles through the
// view's transform and looks for drawn pixels near them. The backdrop has to stay black, because a
// drawn pixel is recognised by a nonzero colour byte.
constexpr int kWidth = 1000, kHeight = 707;

const char* const kDrawings[] = {
    "2000_Line.dwg",    "2000_Arc.dwg",    "2000_circle.dwg", "2000_entities-2d.dwg",
    "example_2000.dwg", "sample_2000.dwg", "2004_HatchG.dwg", "libopencad_24127_circles_128_lines.dwg"};

std::vector<corpus::Drawing> selected() {
  std::vector<corpus::Drawing> all = corpus::parameters(), some;
  for (const corpus::Drawing& d : all)
    if (std::find_if(std::begin(kDrawings), std::end(kDrawings), [&](const char* f) { return d.file == f; }) !=
        std::end(kDrawings))
      some.push_back(d);
  // With none of the named files in the corpus the whole corpus is run, so the suite still has
  // parameters wherever the corpus has drawings.
  return some.empty() ? all : some;
}

class BitmapCorpusTest : public bridge_graphics_modules::GraphicsCorpusTest {};

TEST_P(BitmapCorpusTest, LinesAndCirclesLandWhereTheyProject) {
  ASSERT_FALSE(giModule().isNull());
  const corpus::LoadedDrawing& loaded = corpus::loaded(GetParam().file);
  if (loaded.db.isNull()) return;  // the loader tests report drawings that do not load
  OdDbDatabase* db = loaded.db.get();
  // Declared before the device, so it is destroyed after it: the view is given a plain pointer to
  // this object.
  OdStaticRxObject<OdGiContextForDbDatabase> context;
  context.bindDatabase(db, true);

  OdSmartPtr<ExBitmapDevice> device = OdRxObjectImpl<ExBitmapDevice>::createObject();
  std::vector<OdUInt32> palette(256);
  for (int i = 0; i < 256; ++i) {
    const OdUInt8* row = ColorIndexPalette::rgbxRow(i);
    // Red goes into the low byte: a row of 255, 128, 0 becomes 0x000080FF.
    palette[std::size_t(i)] = OdUInt32(row[0]) | OdUInt32(row[1]) << 8 | OdUInt32(row[2]) << 16;
  }
  palette[0] = 0;
  device->assignPalette(palette.data(), 256);
  device->assignBackdropColor(0);
  OdGsViewPtr made = device->makeView(nullptr, nullptr);
  device->adoptView(made.get());
  auto* view = static_cast<OdGsBitmapVectorizeView*>(made.get());
  view->assignDrawingContext(&context);
  // Lines one pixel wide, as a screen shows them without lineweights.
  view->setLineweightPixelScale(0.0);
  device->setOutputRect({0, kHeight, kWidth, 0});

  // The aspect is divided as double, about 1.414; in integers it would be 1.
  const std::vector<OdDbObjectPtr> entities =
      bitmap_model_space::attachFitted(*view, *db, context, double(kWidth) / kHeight);
  if (entities.empty()) return;
  device->updateDevice(nullptr);

  const BitmapCanvas& canvas = device->canvas();
  const OdGeMatrix3d toDevice = view->combinedTransform();
  auto drawnNear = [&](OdGePoint3d p) {
    p.transformBy(toDevice);
    // Buffer rows run against device y: y 700 is row 7. At y 0 the row is 707, one past the
    // picture, and the neighbour row 706 can still match.
    const long x = std::lround(p.x), row = kHeight - std::lround(p.y);
    for (long dx = -1; dx <= 1; ++dx)
      for (long dy = -1; dy <= 1; ++dy) {
        const long px = x + dx, pr = row + dy;
        // A point that projects well outside the picture finds no pixel here and counts as missed.
        if (px < 0 || pr < 0 || px >= kWidth || pr >= kHeight) continue;
        const OdUInt8* q = canvas.pixelAt(OdInt32(px), OdInt32(pr));
        if (q[0] | q[1] | q[2]) return true;
      }
    return false;
  };
  // The allowance is an integer division: 19 points permit no miss, 20 permit one, and a drawing
  // without lines or circles passes with 0 of 0.
  int checked = 0, missed = 0;
  for (const OdDbObjectPtr& entity : entities) {
    std::vector<OdGePoint3d> points;
    if (OdDbLinePtr line = OdDbLinePtr::cast(entity.get()); !line.isNull()) {
      const OdGePoint3d a = line->fetchStartPoint(), b = line->fetchEndPoint();
      points = {a, b, a + (b - a) * 0.5};
    } else if (OdDbCirclePtr circle = OdDbCirclePtr::cast(entity.get()); !circle.isNull()) {
      // The sample points are offset along world x and y, so they lie on the circle only when its
      // plane is square to z.
      if (!circle->fetchNormal().isParallelTo(OdGeVector3d(0, 0, 1))) continue;
      const OdGePoint3d o = circle->fetchCenter();
      const double r = circle->fetchRadius();
      points = {o + OdGeVector3d(r, 0, 0), o + OdGeVector3d(-r, 0, 0), o + OdGeVector3d(0, r, 0)};
    }
    for (const OdGePoint3d& p : points) {
      ++checked;
      missed += !drawnNear(p);
    }
  }
  // Entities on layers that are off or frozen are not drawn: allow a few misses.
  EXPECT_LE(missed, checked / 20) << missed << " of " << checked << " points";

  // EXPECT_LE does not end the test, so the picture is written for a failing drawing too.
  if (const char* folder = std::getenv("RASTOVA_PICTURE_DIR")) {
    OdRxModule* module = createRasterServicesModule(OdString(OD_T("RxRasterServices")));
    module->initializeModule();
    const std::string path = std::string(folder) + "/" + GetParam().file + ".png";
    static_cast<ExRasterModule*>(module)->writeImageFile(device->rasterImageForOutput().get(), OdString(path.c_str()),
                                                         nullptr);
    module->uninitializeModule();
    module->deleteModule();
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, BitmapCorpusTest, ::testing::ValuesIn(selected()), corpus::testName);

}  // namespace

}  // namespace devices_bitmap_corpus_test
