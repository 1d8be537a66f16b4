// Drawings of the shared corpus drawn by the GDI device into a memory bitmap: the lines and
// circles of model space are painted where the view projects them, within a pixel, and nothing is
// painted outside the projected extents. The pictures go to the temporary folder for a look.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGsGDIVectorizeDevice.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "gi/interfaces/OdGiModule.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpImageCodecs.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/devices/gdi/GdiCanvas.h"
#include "tests/support/DrawingCorpus.h"

namespace devices_gdi_gdi_corpus_test {

namespace {

// Draws each listed drawing through the GDI device into a 400 by 300 canvas and compares the
// pixels with the geometry read straight from the database. Model space is walked first to collect
// lines, circles and overall extents; the extents then set the camera, the device paints, and
// sample points are projected with the view's own transform to look for paint nearby. Paint is
// recognised as any pixel that differs from kBackground, so the canvas, the palette's entry 0 and
// the device's backdrop must all keep that colour.
constexpr int kWidth = 400, kHeight = 300;
constexpr GdiColorRef kBackground = 0x000000;

void savePicture(const gditest::Canvas& canvas, const std::string& name) {
  GpBitmap picture(kWidth, kHeight);
  std::uint32_t* pixels = picture.premultipliedData();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const GdiColorRef c = canvas.at(x, y);
      // GDI colours hold red in the low byte, the picture holds it in bits 16 to 23, so the
      // channels are repacked. With alpha at 255 the premultiplied values equal the plain ones.
      pixels[y * kWidth + x] = 0xFF000000u | (OdUInt32(gdiRed(c)) << 16) | (OdUInt32(gdiGreen(c)) << 8) | gdiBlue(c);
    }
  GpImageCodecs::save(picture, "/tmp/rastova_gdi_" + name + ".png", GpImageCodecs::findEncoder(u"image/png"));
}

// The graphics module supplies the conveyor stages of the views.
class GdiCorpusTest : public corpus::DrawingTest {
 protected:
  void SetUp() override {
    corpus::DrawingTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // asked for here before the module is loaded.
    if (!IsSkipped() && !HasFatalFailure()) {
      loadGiModule();
      m_loaded = true;
    }
  }
  // A skipped case (no shared drawings) loaded nothing to release.
  void TearDown() override {
    if (m_loaded) releaseGiModule();
  }

 private:
  // Set once SetUp has loaded the module; TearDown runs even after a skipped SetUp and relies on
  // this to keep load and release paired.
  bool m_loaded = false;
};

std::string narrow(const OdString& text) {
  std::string out;
  // Characters from 128 up become '?', one for each unit of the string.
  for (int i = 0; i < text.getLength(); ++i) out.push_back(char(text[i] < 128 ? text[i] : '?'));
  return out;
}

void drawAndCheck(const corpus::Drawing& param);

TEST_P(GdiCorpusTest, LinesAndCirclesLandWhereTheyProject) {
  // The work sits in a function of its own so that an OdError raised at any step is reported with
  // its description.
  try {
    drawAndCheck(GetParam());
  } catch (const OdError& e) {
    FAIL() << narrow(e.fullDescription());
  }
}

void drawAndCheck(const corpus::Drawing& param) {
  const corpus::LoadedDrawing& drawing = corpus::loaded(param.file);
  ASSERT_FALSE(drawing.db.isNull()) << "error " << drawing.error;
  OdDbDatabase* db = drawing.db.get();
  OdDbObjectPtr modelSpace = db->idOfModelSpace().fetchObjectOrThrow();
  // The lines and circles to check, and the extents to show: theirs, the entities' and the
  // drawing's own, whichever are known.
  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> lines;
  std::vector<std::pair<OdGePoint3d, double>> circles;
  // The bounds start inside out, so the first included point sets both corners. z stays 0
  // throughout.
  OdGePoint3d lo(1e300, 1e300, 0), hi(-1e300, -1e300, 0);
  auto include = [&](const OdGePoint3d& p) {
    lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), 0);
    hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), 0);
  };
  OdSmartPtr<OdDbBlockTableRecord> block = OdSmartPtr<OdDbBlockTableRecord>::cast(modelSpace.get());
  for (OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent();
    if (OdSmartPtr<OdDbLine> line = OdSmartPtr<OdDbLine>::cast(object.get()); !line.isNull()) {
      lines.emplace_back(line->fetchStartPoint(), line->fetchEndPoint());
      include(lines.back().first);
      include(lines.back().second);
    } else if (OdSmartPtr<OdDbCircle> circle = OdSmartPtr<OdDbCircle>::cast(object.get()); !circle.isNull()) {
      circles.emplace_back(circle->fetchCenter(), circle->fetchRadius());
      // The box is the centre plus and minus the radius in x and y, which takes the circle to lie
      // parallel to the xy plane; the samples further down do the same.
      include(circles.back().first - OdGeVector3d(circles.back().second, circles.back().second, 0));
      include(circles.back().first + OdGeVector3d(circles.back().second, circles.back().second, 0));
    }
  }
  OdGeExtents3d extents;
  if (OdSmartPtr<OdGiDrawable>::cast(modelSpace.get())->drawableExtents(extents) == eOk) {
    include(extents.minPoint());
    include(extents.maxPoint());
  }
  // Extents that were never set have their minimum above their maximum; including them would blow
  // up the view.
  if (db->getEXTMIN().x <= db->getEXTMAX().x) {
    include(db->getEXTMIN());
    include(db->getEXTMAX());
  }
  // Besides giving the test something to check, this guarantees that lo and hi hold real
  // coordinates, since every collected line and circle was included.
  ASSERT_FALSE(lines.empty() && circles.empty()) << "no lines or circles";

  OdSmartPtr<OdGiContextForDbDatabase> context = OdGiContextForDbDatabase::createInstance();
  context->bindDatabase(db, false);
  auto canvas = std::make_shared<gditest::Canvas>(kWidth, kHeight, kBackground);
  // The pointer addresses the canvas's dc but shares ownership of the whole canvas. The device is
  // given only the numeric id, so the canvas must live until drawing and checking are done.
  const OdUInt32 id = ExGsHandleTable::registerDc(std::shared_ptr<GdiDC>(canvas, &canvas->dc));
  OdSmartPtr<ExGsGDIVectorizeDevice> device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
  device->assignDrawingContext(context.get());
  OdUInt32 palette[256];
  for (int i = 0; i < 256; ++i) {
    const OdUInt32 rgb = OdCmRawColor::rgbOfColorIndex(OdUInt16(i));
    // The index colour has red in bits 16 to 23; gdiRgb packs it into the low byte.
    palette[i] = gdiRgb(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb & 0xFF));
  }
  palette[0] = kBackground;
  // White keeps colour 7 distinct from the black background; painted in black it would count as
  // unpainted.
  palette[7] = 0xFFFFFF;
  device->assignPalette(palette, 256);
  device->assignBackdropColor(kBackground);
  OdGsViewPtr made = device->makeView(nullptr, nullptr);
  device->adoptView(made.get());
  // Top edge last: device y grows downward, as the picture's rows do.
  device->setOutputRect({0, kHeight, kWidth, 0});
  auto* view = static_cast<ExGDIVectorizeView*>(made.get());
  const OdGePoint3d centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0);
  // A tenth is added as margin. The 1e-6 floor keeps the height above zero for a drawing that is
  // just one horizontal line.
  double w = std::max(hi.x - lo.x, 1e-6) * 1.1, h = std::max(hi.y - lo.y, 1e-6) * 1.1;
  // The shorter side grows until the field has the canvas's proportions. Extents of 10 by 2 give w
  // = 11 and h = 2.2; 3300 exceeds 880, so h becomes 8.25.
  if (w * kHeight > h * kWidth)
    h = w * kHeight / kWidth;
  else
    w = h * kWidth / kHeight;
  // Thin lines: the converter sets its own lineweight scale.
  view->setLineweightPixelScale(0.0);
  view->placeCamera(centre + OdGeVector3d(0, 0, 1), centre, OdGeVector3d(0, 1, 0), w, h, 0);
  view->attachDrawable(OdSmartPtr<OdGiDrawable>::cast(modelSpace.get()).get(), nullptr);
  device->setWindowHdc(id);
  device->updateDevice(nullptr);
  // Saved before the checks, so a failing case leaves its picture too.
  savePicture(*canvas, param.file);

  const OdGeMatrix3d toDevice = view->combinedTransform();
  auto project = [&](const OdGePoint3d& p) { return OdGeMatrix3d::transformPoint(toDevice, p); };
  // Looks at the three by three pixels around the projected point and skips those off the canvas;
  // a point projected well outside therefore counts as not painted.
  auto paintedNear = [&](const OdGePoint3d& world) {
    const OdGePoint3d p = project(world);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const long x = std::lround(p.x) + dx, y = std::lround(p.y) + dy;
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && canvas->at(int(x), int(y)) != kBackground) return true;
      }
    return false;
  };
  for (const auto& [a, b] : lines)
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) EXPECT_TRUE(paintedNear(a + (b - a) * t)) << "line at " << t;
  // Twelve samples, 30 degrees apart: k = 3 is the point at 90 degrees.
  for (const auto& [c, r] : circles)
    for (int k = 0; k < 12; ++k)
      EXPECT_TRUE(paintedNear(c + OdGeVector3d(r * std::cos(k * M_PI / 6), r * std::sin(k * M_PI / 6), 0)))
          << "circle sample " << k;
  // Nothing lies outside the projected extents (a pixel of slack for rounding).
  const OdGePoint3d e0 = project(lo), e1 = project(hi);
  // The projection turns y over, so the low world corner can have the larger device y; the corners
  // are sorted again before the margin is added.
  const double x0 = std::min(e0.x, e1.x) - 1.5, x1 = std::max(e0.x, e1.x) + 1.5;
  const double y0 = std::min(e0.y, e1.y) - 1.5, y1 = std::max(e0.y, e1.y) + 1.5;
  int outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (canvas->at(x, y) != kBackground && (x < x0 || x > x1 || y < y0 || y > y1)) ++outside;
  EXPECT_EQ(outside, 0);
  // The device is let go while its target id is still registered, and only then is the id given
  // up.
  device.releaseHeld();
  ExGsHandleTable::releaseId(id);
}

std::vector<corpus::Drawing> drawingsWithLinesAndCircles() {
  std::vector<corpus::Drawing> out;
  for (const char* file : {"2000_Line.dwg", "2000_circle.dwg", "2000_entities-2d.dwg", "r11_entities-2d.dxf"}) {
    if (const corpus::Drawing* d = corpus::find(file)) out.push_back(*d);
  }
  // With no drawing found, a blank entry keeps one case registered, so the absence shows up in the
  // test results.
  if (out.empty()) out.push_back(corpus::Drawing{});
  return out;
}

// The list is built when the tests are registered, before any SetUp has run, so it cannot depend
// on the graphics module.
INSTANTIATE_TEST_SUITE_P(Drawings, GdiCorpusTest, ::testing::ValuesIn(drawingsWithLinesAndCircles()), corpus::testName);

}  // namespace

}  // namespace devices_gdi_gdi_corpus_test
