// The highlighting that changes while the GDI view records a drawable for the node cache, as a
// highlighted sub-entity changes it: each change goes into the recording, so that every display of
// the cache draws the same segments in the highlighted look (dotted), and those after a change back
// in the plain one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGsGDIVectorizeDevice.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "gs/model/OdGsBaseModel.h"
#include "tests/devices/gdi/GdiCanvas.h"
#include "tests/devices/gdi/GdiTestDrawables.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_gdi_gdi_highlight_records_test {

namespace {

using gditest::Canvas;
using gditest::kRed;
using gditest::kWhite;

// Horizontal segments from x -3 to 3 at y 2, 1, 0, -1, -2, in palette colours 1 and 2 by turns (both
// red: each segment changes the traits), the highlighting switched before each as the pattern says.
class SwitchingSegments : public gstest::TestDrawable {
 public:
  std::string pattern;  // 'h' highlighted, '-' not, one a segment
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    auto* vectorizer = dynamic_cast<ExGDIVectorizer*>(draw);
    if (!vectorizer) return true;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      vectorizer->setHighlightingFlag(pattern[i] == 'h');
      draw->entityTraits()->assignColorIndex(static_cast<OdUInt16>(1 + i % 2));
      const double y = 2.0 - double(i);
      const OdGePoint3d points[] = {{-3.0, y, 0.0}, {3.0, y, 0.0}};
      draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    }
    vectorizer->setHighlightingFlag(false);
    return true;
  }
};

class GdiHighlightRecordsTest : public gstest::GsTest {
 protected:
  // The segments of the pattern on a view of 8 x 6 units over 160 x 120 pixels (20 pixels a
  // unit), through a graphics model, displayed `updates` times; per display, per segment, 's' for
  // a solid line (every pixel of its 120 red), 'd' for a dotted one (about half), '?' otherwise.
  std::vector<std::string> show(const std::string& pattern, int updates) {
    auto canvas = std::make_shared<Canvas>(160, 120);
    const OdUInt32 id = ExGsHandleTable::registerDc(std::shared_ptr<GdiDC>(canvas, &canvas->dc));
    OdStaticRxObject<gstest::TestContext> context;
    OdSmartPtr<ExGsGDIVectorizeDevice> device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
    device->assignDrawingContext(&context);
    const OdUInt32 palette[] = {kWhite, kRed, kRed};
    device->assignPalette(palette, 3);
    device->assignBackdropColor(kWhite);
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    device->setOutputRect({0, 0, 160, 120});
    auto* view = static_cast<ExGDIVectorizeView*>(made.get());
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 8, 6, 0);
    OdGsModelPtr model(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
    OdSmartPtr<SwitchingSegments> segments = OdRxObjectImpl<SwitchingSegments>::createObject();
    segments->pattern = pattern;
    view->attachDrawable(segments.get(), model.get());
    device->setWindowHdc(id);
    std::vector<std::string> looks;
    for (int update = 0; update < updates; ++update) {
      canvas->dc.fillRect(GdiRect{0, 0, 160, 120}, GdiBrush::createSolid(kWhite));
      device->invalidateEverything();
      device->updateDevice(nullptr);
      std::string look;
      for (std::size_t i = 0; i < pattern.size(); ++i) {
        const int row = 60 + 20 * (2 - int(i));  // the canvas counts its rows from the bottom
        int red = 0;
        for (int x = 21; x < 140; ++x) red += canvas->at(x, row) == kRed;
        look += red >= 117 ? 's' : (red > 40 && red < 80) ? 'd' : '?';
      }
      looks.push_back(look);
    }
    ExGsHandleTable::releaseId(id);
    auto& counters = static_cast<OdGsBaseModel*>(model.get())->counters();
    recorded = int(counters.regenerated), played = int(counters.played);
    return looks;
  }
  int recorded = 0, played = 0;
};

}  // namespace

TEST_F(GdiHighlightRecordsTest, EachDisplayOfTheCacheHighlightsWhatWasHighlightedWhenRecorded) {
  struct Case {
    const char* pattern;
    const char* look;
  };
  const Case cases[] = {
      {"-----", "sssss"},  // no change: nothing highlighted
      {"-h---", "sdsss"},  // on and off again
      {"-hh-h", "sddsd"},  // four changes, the last left on at the end
      {"hh---", "ddsss"},  // on from the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::vector<std::string> looks = show(c.pattern, 3);
    for (const std::string& look : looks) EXPECT_EQ(look, c.look);
    // Recorded once, played at each display.
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(played, 3);
  }
}

}  // namespace devices_gdi_gdi_highlight_records_test
