// The vectorizer bound to a view: its viewport's answers, what each pass takes from the view, the
// device and the drawing context, the plot style that replaces linetypes, infinite lines cut to
// the view's clipping planes, and the boxes drawables declare.

#include <cmath>
#include <string>

#include "gi/interfaces/OdGiLinetypeTraits.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gs/cache/OdGsModelViewRecord.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "tests/gs/GsTestSupport.h"
#include "tests/gs/GsViewDevice.h"

namespace gs_view_bound_vectorizer_test {

namespace {

// A linetype record of dashes 0.5 long with gaps as long.
class DashedLinetype : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiLinetypeTraits> linetype = OdSmartPtr<OdGiLinetypeTraits>::cast(traits);
    if (linetype.isNull()) return 0;
    OdGiLinetypeDashArray dashes;
    dashes.append(OdGiLinetypeDash());
    dashes.append(OdGiLinetypeDash());
    dashes[0].length = 0.5;
    dashes[1].length = -0.5;
    linetype->setDashes(dashes);
    linetype->setPatternLength(1.0);
    return 0;
  }
};

// A line from (-5, 0) to (5, 0) of colour 1 and a linetype, or an infinite line, or a declared
// box.
class Line : public gstest::TestDrawable {
 public:
  enum Kind { kSegment, kXline, kBox } kind = kSegment;
  OdDbIdStub* linetype = nullptr;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    if (!t.isNull()) {
      t->assignColorIndex(1);
      t->assignLinetype(linetype);
      t->assignLinetypeScale(1.0);
    }
    return kGiAttrEntity;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (kind == kXline) {
      draw->worldGeometry()->drawInfiniteLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 1));
    } else if (kind == kBox) {
      draw->worldGeometry()->declareDrawableBox(OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 6));
    } else {
      const OdGePoint3d p[] = {{-5, 0, 0}, {5, 0, 0}};
      draw->worldGeometry()->drawPolylinePoints(2, p, nullptr, -1);
    }
    return true;
  }
};

// The log, and the boxes of the drawables.
class Log : public gstest::PrimitiveLog {
 public:
  void receiveExtents(const OdGePoint3d* box, bool transformable) override {
    add("extents " + pt(box[0]) + pt(box[1]) + (transformable ? " transformable" : ""));
  }
};

class ViewBoundVectorizerTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    context.objects[gstest::fakeId(9)] = OdRxObjectImpl<DashedLinetype>::createObject();
    device = OdRxObjectImpl<gstest::ViewDevice>::createObject();
    device->assignDrawingContext(&context);
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    view = static_cast<OdGsBaseViewVectorizer*>(made.get());
    view->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    // 20 units over 200 pixels: a pixel is a tenth of a unit.
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 20, 0);
    device->setOutputRect({0, 0, 200, 200});
    view->vectorizer().vectorizerOutput().routeTo(log);
  }
  void TearDown() override {
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    view->detachAllDrawables();
    view = nullptr;
    device->assignDrawingContext(nullptr);
    device.releaseHeld();
    GsTest::TearDown();
  }
  // The lines the device gets for one drawable.
  std::vector<std::string> draw(Line& line) {
    log.lines.clear();
    view->attachDrawable(&line, nullptr);
    device->invalidateEverything();
    device->updateDevice(nullptr);
    view->detachAllDrawables();
    return log.lines;
  }
  OdGsBaseVectorizer& v() { return view->vectorizer(); }

  OdStaticRxObject<gstest::TestContext> context;
  OdSmartPtr<gstest::ViewDevice> device;
  OdGsBaseViewVectorizer* view = nullptr;
  Log log;
};

TEST_F(ViewBoundVectorizerTest, TheViewportAnswersForItsView) {
  OdGsClientViewInfo info;
  info.reservedA = 0x2A0007;
  view->attachToDevice(device.get(), &info);
  view->assignLinetypeScaleFactor(2.5);
  const OdGiViewport* viewport = v().activeViewportInterface();
  ASSERT_NE(viewport, nullptr);
  EXPECT_EQ(viewport->viewportNumber(), 7);
  EXPECT_EQ(viewport->linetypeScaleFactor(), 2.5);
  v().resetAwareness();
  // A third of a pixel at the origin: 10 pixels a unit.
  EXPECT_NEAR(viewport->pixelScaleAtOrigin(), 0.03, 1e-12);
  EXPECT_NEAR(v().viewPixelScale(), 0.03, 1e-12);
  EXPECT_EQ(v().awareness(), OdUInt32(kVpRenderStyle));
  // The alternate multiplier is the view's own, and copied with its settings.
  view->assignAlternateLinetypeScaleFactor(0.25);
  EXPECT_EQ(v().viewAlternateLinetypeScale(), 0.25);
  OdGsViewPtr other = device->makeView(nullptr, nullptr);
  view->copyViewSettingsTo(*static_cast<OdGsViewImpl*>(other.get()));
  EXPECT_EQ(static_cast<OdGsViewImpl*>(other.get())->alternateLinetypeScaleFactor(), 0.25);
}

// Each pass takes the context mode of the view's rendering style, the pass options, the device's
// capabilities and whether plot styles are in use.
TEST_F(ViewBoundVectorizerTest, APassTakesItsModesFromTheViewTheDeviceAndTheContext) {
  struct Case {
    OdInt32 style;
    OdUInt32 deviceFlags;
    OdUInt32 plotStyleKind;
    OdUInt32 contextMode;
    bool segmentMarkers, scaledLinetypes, plotStyles;
  } cases[] = {
      {0, 0, 0, 1, false, false, false},
      {1, 0, 0, 0, false, false, false},
      {2, 0, 1, 2, false, false, true},
      {5, 0x10, 2, 2, true, false, true},
      {0, OdGsBaseVectorizeDevice::kScaledLinetypes, 0, 1, false, true, false},
  };
  EXPECT_EQ(v().contextMode(), 3u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    view->setRenderingStyle(c.style);
    device->setStateFlags(0x10 | OdGsBaseVectorizeDevice::kScaledLinetypes, false);
    device->setStateFlags(c.deviceFlags, true);
    context.plotStyleKind = c.plotStyleKind;
    v().useGiContext(&context);
    v().startViewPass();
    EXPECT_EQ(v().contextMode(), c.contextMode);
    EXPECT_EQ(v().drawOptionBits() & 0x30, 0x30u);
    EXPECT_EQ((v().drawOptionBits() & 0x40) != 0, c.segmentMarkers);
    EXPECT_EQ((v().drawingSwitches() & OdGiBaseVectorizerImpl::kViewScalesLinetypes) != 0, c.scaledLinetypes);
    EXPECT_EQ((v().drawingSwitches() & OdGiBaseVectorizerImpl::kPlotStylesInUse) != 0, c.plotStyles);
    v().finishViewPass();
  }
}

// With plot styles in use a plot style of its own linetype (any code but 31) replaces the
// drawable's dashes; the device draws the style's linetype itself.
TEST_F(ViewBoundVectorizerTest, APlotStyleLinetypeReplacesTheDrawables) {
  OdStaticRxObject<Line> line;
  line.linetype = gstest::fakeId(9);
  struct Case {
    const char* name;
    OdUInt32 plotStyleKind;
    OdInt16 styleLinetype;
    bool dashed;
  } cases[] = {
      {"no plot styles", 0, 5, true},
      {"the object's linetype", 1, 31, true},
      {"the plot style's linetype", 1, 5, false},
      {"solid by the plot style", 1, 0, false},
  };
  for (const Case& c : cases) {
    context.plotStyleKind = c.plotStyleKind;
    context.byColor = OdPsPlotStyleValues();
    context.byColor.m_linetype = c.styleLinetype;
    // Ten units in dashes of a unit's pattern, or one solid line.
    const std::vector<std::string> lines = draw(line);
    if (c.dashed)
      EXPECT_GE(lines.size(), 10u) << c.name;
    else
      EXPECT_EQ(lines.size(), 1u) << c.name;
  }
}

// An infinite line is cut to the visible field and, when the view clips, to its front and back
// planes.
TEST_F(ViewBoundVectorizerTest, InfiniteLinesAreCutToTheClippingPlanes) {
  OdStaticRxObject<Line> xline;
  xline.kind = Line::kXline;
  const auto spanInPixels = [&] {
    const std::vector<std::string> lines = draw(xline);
    EXPECT_EQ(lines.size(), 1u);
    double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    if (lines.empty() ||
        std::sscanf(lines[0].c_str(), "polyline (%lf,%lf,%lf) (%lf,%lf,%lf)", &x0, &y0, &z0, &x1, &y1, &z1) != 6)
      return -1.0;
    return std::fabs(x1 - x0);
  };
  // Across the whole field, 20 units.
  EXPECT_NEAR(spanInPixels(), 200.0, 1e-6);
  view->enableNearPlane(true);
  view->assignNearPlane(2.0);
  view->enableFarPlane(true);
  view->assignFarPlane(-3.0);
  // Along (1, 0, 1) the depth runs with x: from -3 to 2, five units.
  EXPECT_NEAR(spanInPixels(), 50.0, 1e-6);
  view->enableFarPlane(false);
  EXPECT_NEAR(spanInPixels(), 120.0, 1e-6);
}

// A drawable's declared box reaches the chain as its extents, to be moved with the geometry.
TEST_F(ViewBoundVectorizerTest, ADeclaredBoxIsSentOnAsExtents) {
  OdStaticRxObject<Line> box;
  box.kind = Line::kBox;
  const std::vector<std::string> lines = draw(box);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("extents ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("transformable"), std::string::npos);
}

}  // namespace

}  // namespace gs_view_bound_vectorizer_test
