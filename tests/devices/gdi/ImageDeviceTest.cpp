// The image device's geometry output hands polylines, fills and clips to its back end, with the
// colour, index, lineweight and fill flag of the traits in force.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/gdi/ExGdiOutputBackEnd.h"
#include "devices/gdi/ExGdiOutputTarget.h"
#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"
#include "devices/gdi/ExGdiTargetOutput.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdi/GdiDC.h"
#include "platform/gdiplus/GpBitmap.h"
#include "gs/model/OdGsBaseModel.h"
#include "tests/devices/gdi/GdiTestText.h"
#include "tests/devices/gdi/PenTableTarget.h"
#include "tests/gi/GiTestSupport.h"
#include "tests/gs/GsTestSupport.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxVariant.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace devices_gdi_image_device_test {

namespace {

struct Call {
  std::string what;
  OdUInt32 color;
  OdUInt16 index;
  OdInt32 lineweight;
  bool fill;
  std::vector<GdiPoint> points;
};

class RecordingBackEnd : public ExGdiOutputBackEnd {
 public:
  std::vector<Call> calls;
  // When given, whether its device context was attached as each primitive came.
  const ExGiGDIGeometry* geometry = nullptr;
  std::vector<bool> attached;
  // Polylines of more points than this throw.
  OdInt32 throwAbove = 1000;
  OdUInt32 colorOfIndex(OdUInt16 index) const override { return 0x010000u * index; }
  void drawPolyline(OdInt32 n, const OdGePoint3d* p) override {
    if (n > throwAbove + 1) throw std::runtime_error("too long");
    if (n > throwAbove) throw OdError(eOutOfMemory);
    record("polyline", n, p);
  }
  void drawClosedPolyline(OdInt32 n, const OdGePoint3d* p) override { record("closed", n, p); }
  void drawExtrudedPolyline(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d&) override { record("extruded", n, p); }
  void fillPolygon(OdInt32 n, const OdGePoint3d* p) override { record("fill", n, p); }
  void fillPointList(OdInt32 n, const GdiPoint* p) override {
    calls.push_back({"fillPoints", drawColor, drawColorIndex, drawLineweight, fillSolid, {p, p + n}});
  }
  void fillWithBackground(OdInt32 n, const OdGePoint3d* p) override { record("background", n, p); }
  bool takesNarrowFillsAsLines() const override { return true; }
  void markNarrowFill(const OdGePoint3d& from, const OdGePoint3d& to) override {
    const OdGePoint3d ends[2] = {from, to};
    record("narrow", 2, ends);
  }
  void drawPolygons(const GdiPoint* p, const int* counts, int polygons, bool clip) override {
    int total = 0;
    for (int i = 0; i < polygons; ++i) total += counts[i];
    calls.push_back({clip ? "clip" : "polygons", drawColor, drawColorIndex, drawLineweight, fillSolid, {p, p + total}});
  }
  int resetClipToOutput() override {
    calls.push_back({"reset", drawColor, drawColorIndex, drawLineweight, fillSolid, {}});
    return 0;
  }

 private:
  void record(const char* what, OdInt32 n, const OdGePoint3d* p) {
    if (geometry) attached.push_back(geometry->attachedDc() != nullptr);
    Call call{what, drawColor, drawColorIndex, drawLineweight, fillSolid, {}};
    for (OdInt32 i = 0; i < n; ++i) call.points.push_back({std::int32_t(p[i].x), std::int32_t(p[i].y)});
    calls.push_back(call);
  }
};

class ImageDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_device = OdRxObjectImpl<ExGsGDIVectorizeDevicePDF>::createObject();
    OdUInt32 palette[256] = {};
    m_device->assignPalette(palette, 256);
    m_device->setOutputBackEnd(&m_backEnd);
  }
  RecordingBackEnd m_backEnd;
  OdSmartPtr<ExGsGDIVectorizeDevicePDF> m_device;
};

TEST_F(ImageDeviceTest, TraitsReachTheBackEnd) {
  // An indexed colour takes the back end's own colour of the index; a true colour its RGB.
  m_device->setEntityColor((OdUInt32(OdCmRawColor::kColorIndex) << 24) | 3u);
  EXPECT_EQ(m_backEnd.drawColorIndex, 3);
  EXPECT_EQ(m_backEnd.drawColor, 0x030000u);
  m_device->setEntityColor(0xC2102030u);
  EXPECT_EQ(m_backEnd.drawColor, gdiRgb(0x10, 0x20, 0x30));
  // A true colour has no index: one left from the colour before would make a true colour that
  // equals the palette entry count as indexed, and its pen width depend on what came before.
  EXPECT_GE(m_backEnd.drawColorIndex, 256) << "a true colour has no index";
  // The back end sizes its pens from the drawing's lineweight in hundredths of a millimetre, not
  // from the pixel width the device context draws with.
  m_device->setTraitsLineweight(50);
  m_device->setLineweight(2);
  EXPECT_EQ(m_backEnd.drawLineweight, 50);
  m_device->setTraitsLineweight(-3);
  EXPECT_EQ(m_backEnd.drawLineweight, 0);
  m_device->setFillStyle(64);
  EXPECT_TRUE(m_backEnd.fillSolid);
  m_device->setFillStyle(73);
  EXPECT_FALSE(m_backEnd.fillSolid);
}

TEST_F(ImageDeviceTest, OutputGoesToTheBackEnd) {
  gitest::TestConveyorContext context;
  m_device->bindContext(&context);
  const OdGePoint3d square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  m_device->emitPolylinePoints(2, square);
  // Filled traits fill; a hatch pattern style outlines; unfilled traits take the simplifier's
  // own polygon, which outlines the face.
  context.traits.fillMode = 1;
  m_device->setFillStyle(64);
  m_device->emitPolygonPoints(4, square, nullptr);
  m_device->setFillStyle(66);
  m_device->emitPolygonPoints(4, square, nullptr);
  context.traits.fillMode = 2;
  m_device->setFillStyle(73);
  m_device->emitPolygonPoints(4, square, nullptr);
  const OdGeVector3d up(0, 0, 0), across(3, 4, 0);
  m_device->receivePolyline(2, square, nullptr, &across, -1);
  m_device->receivePolyline(2, square, nullptr, &up, -1);
  const std::vector<std::string> expected = {"polyline", "fill", "closed", "polyline", "extruded", "polyline"};
  ASSERT_EQ(m_backEnd.calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(m_backEnd.calls[i].what, expected[i]) << i;
  EXPECT_EQ(m_backEnd.calls[1].points.size(), 4u);
  EXPECT_TRUE(m_backEnd.calls[1].fill);
  EXPECT_EQ(m_backEnd.calls[3].points.size(), 5u);
  m_device->bindContext(nullptr);
}

// A back end that throws loses that primitive only: the device goes on, and the back end holds the
// count and the first error.
TEST_F(ImageDeviceTest, LostPrimitivesAreCountedWithTheFirstError) {
  m_backEnd.throwAbove = 2;
  const OdGePoint3d points[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  m_device->emitPolylinePoints(3, points);
  m_device->emitPolylinePoints(2, points);
  m_device->emitPolylinePoints(4, points);
  m_device->emitPolylinePoints(3, points);
  ASSERT_EQ(m_backEnd.calls.size(), 1u);
  EXPECT_EQ(m_backEnd.failedPrimitives, 3);
  EXPECT_EQ(m_backEnd.firstFailure, OdError(eOutOfMemory).fullDescription());
}

TEST(ImagePolygonFill, WhatTheDrawableIsChoosesTheFill) {
  using Device = ExGsGDIVectorizeDevicePDF;
  struct Case {
    OdUInt32 fillKind;
    bool fillTypeAlways, fillAlways;
    OdInt32 fillStyle;
    int colorMode;
    Device::PolygonFill expected;
    bool backgroundColor = false;
  };
  const Case cases[] = {
      {OdGiContext::kFillOrdinary, false, false, 64, 0, Device::kOwnPolygon},
      {OdGiContext::kFillOrdinary, true, true, 64, 0, Device::kFillPolygon},
      // The paper of a layout sheet: not through the contrast rule, which would paint it black.
      {OdGiContext::kFillSheet, true, true, 64, 0, Device::kBackgroundFill},
      {OdGiContext::kFillSheet, true, false, 73, 2, Device::kBackgroundFill},
      {OdGiContext::kFillMText, true, true, 64, 0, Device::kOwnPolygon},
      {OdGiContext::kFillProxy, true, false, 64, 0, Device::kBackgroundFill},
      {OdGiContext::kFillProxy, true, true, 64, 0, Device::kFillPolygon},
      {OdGiContext::kFillModelHatch, true, true, 64, 0, Device::kFillPolygon},
      {OdGiContext::kFillPaperHatch, true, true, 64, 0, Device::kOwnPolygon},
      {OdGiContext::kFillAttribute, true, true, 64, 1, Device::kOwnPolygon},
      {OdGiContext::kFillAttribute, true, true, 64, 0, Device::kFillPolygon},
      {OdGiContext::kFillWipeout, true, true, 64, 0, Device::kNoPolygon},
      {OdGiContext::kFillWipeout, true, true, 73, 0, Device::kNoPolygon},
      {OdGiContext::kFillWipeout, true, true, 66, 0, Device::kFillPolygon},
      // A fill marked as the drawing's background (a text frame) is the background, whatever
      // the drawable; unfilled it stays an outline.
      {OdGiContext::kFillMText, true, true, 64, 0, Device::kBackgroundFill, true},
      {OdGiContext::kFillOrdinary, true, true, 64, 2, Device::kBackgroundFill, true},
      {OdGiContext::kFillModelHatch, true, true, 64, 0, Device::kBackgroundFill, true},
      {OdGiContext::kFillMText, false, true, 64, 0, Device::kOwnPolygon, true},
  };
  int row = 0;
  for (const Case& c : cases) {
    Device::PolygonFillCase polygon;
    polygon.fillKind = c.fillKind;
    polygon.fillTypeAlways = c.fillTypeAlways;
    polygon.fillAlways = c.fillAlways;
    polygon.fillStyle = c.fillStyle;
    polygon.colorMode = c.colorMode;
    polygon.backgroundColor = c.backgroundColor;
    EXPECT_EQ(Device::classifyPolygonFill(polygon), c.expected) << "row " << row;
    ++row;
  }
}

// The widths of the pens a Windows metafile creates, in order (META_CREATEPENINDIRECT: style, then
// the width as a point).
std::vector<int> penWidthsOf(const GdiMetafile& metafile) {
  const std::vector<std::uint8_t>& bits = metafile.bits();
  std::vector<int> widths;
  for (std::size_t at = 18; at + 6 <= bits.size();) {
    const std::uint32_t words = std::uint32_t(bits[at]) | std::uint32_t(bits[at + 1]) << 8 |
                                std::uint32_t(bits[at + 2]) << 16 | std::uint32_t(bits[at + 3]) << 24;
    const std::uint16_t function = std::uint16_t(bits[at + 4] | bits[at + 5] << 8);
    if (function == 0x02FA && at + 10 <= bits.size()) widths.push_back(std::int16_t(bits[at + 8] | bits[at + 9] << 8));
    if (words < 3) break;
    at += std::size_t(words) * 2;
  }
  return widths;
}

// A fill and then a line in the same traits, as a TrueType text's glyphs and its underline come:
// the line takes the pen table's pen of its colour index, whatever colour the fill was drawn in
// (the contrast colour, a grey, black, the background) and whether it was drawn as a fill or as
// the centre line of a fill narrower than a pixel. Index 1 has a 0.5 mm pen, 5.9 pixels in the
// picture and 5 whole pixels in the recording; the lineweight's would be a hairline.
TEST_F(ImageDeviceTest, AStrokeAfterAFillTakesThePenOfItsColourIndex) {
  struct Case {
    const char* name;
    int backColor, backMode;
    OdUInt32 drawFlags;  // 0x10000: the fill is the drawing's background
    bool narrow;
  };
  const Case cases[] = {
      {"red on red", 1, 0, 0, false},        {"greys", 7, 1, 0, false},
      {"white and black", 7, 2, 0, false},   {"background fill", 7, 0, 0x10000, false},
      {"narrow fill, black", 7, 2, 0, true}, {"narrow fill, red on red", 1, 0, 0, true},
  };
  const OdGePoint3d square[4] = {{10, 10, 0}, {30, 10, 0}, {30, 30, 0}, {10, 30, 0}};
  const OdGePoint3d sliver[4] = {{10, 10, 0}, {90, 10, 0}, {90, 10.3, 0}, {10, 10.3, 0}};
  const OdGePoint3d line[2] = {{10, 60, 0}, {90, 60, 0}};
  for (const bool recording : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (recording ? "recording, " : "picture, ") << c.name);
      gditest::PenTableTarget pens(c.backColor, c.backMode, recording);
      std::unique_ptr<ExGdiTargetOutput> out = ExGdiTargetOutput::forTarget(pens.target);
      m_device->setOutputBackEnd(out.get());
      gitest::TestConveyorContext context;
      context.traits.fillMode = 1;
      context.traits.drawFlags = c.drawFlags;
      m_device->bindContext(&context);
      m_device->setEntityColor((OdUInt32(OdCmRawColor::kColorIndex) << 24) | 1u);
      m_device->setTraitsLineweight(0);
      m_device->setFillStyle(64);
      m_device->emitPolygonPoints(4, c.narrow ? sliver : square, nullptr);
      m_device->emitPolylinePoints(2, line);
      m_device->bindContext(nullptr);
      m_device->setOutputBackEnd(&m_backEnd);
      if (recording) {
        std::shared_ptr<GdiMetafile> recorded = pens.metafile.close();
        ASSERT_NE(recorded, nullptr);
        const std::vector<int> widths = penWidthsOf(*recorded);
        ASSERT_FALSE(widths.empty());
        EXPECT_EQ(widths.back(), 5) << "the line's pen";
        continue;
      }
      // The line's rows at column 50 (device y 60 is row 40).
      int rows = 0;
      for (int y = 20; y < 60; ++y) rows += pens.picture.pixel(50, y) != pens.target.backgroundArgb ? 1 : 0;
      EXPECT_GE(rows, 5);
      EXPECT_LE(rows, 7);
    }
  }
}

// A conveyor context that hands each change of its colour index to the device, as a view does.
class IndexGivingContext : public gitest::TestConveyorContext {
 public:
  void traitsChangedNotice() override {
    TestConveyorContext::traitsChangedNotice();
    if (device) device->setColorIndex(traits.colorIndex);
  }
  ExGsGDIVectorizeDevicePDF* device = nullptr;
};

// A shell's faces in colours of their own, a face narrower than a pixel (drawn as its centre line
// once the shell is whole) and then a wide one: each piece is drawn in its own colour, and after
// the shell the current colour is the one given last, the same as its index.
TEST_F(ImageDeviceTest, AfterAFigureTheColourGivenLastIsCurrent) {
  IndexGivingContext context;
  context.device = m_device.get();
  context.traits.fillMode = 1;
  m_device->bindContext(&context);
  m_device->setFillStyle(64);
  const OdGePoint3d vertices[8] = {{10, 10, 0}, {90, 10, 0}, {90, 10.3, 0}, {10, 10.3, 0},
                                   {10, 40, 0}, {40, 40, 0}, {40, 70, 0},   {10, 70, 0}};
  const OdInt32 faceList[10] = {4, 0, 1, 2, 3, 4, 4, 5, 6, 7};
  const OdUInt16 colors[2] = {1, 2};
  OdGiFaceData faces;
  faces.colors = colors;
  m_device->receiveShell(8, vertices, 10, faceList, nullptr, &faces, nullptr);
  const OdGePoint3d line[2] = {{10, 60, 0}, {90, 60, 0}};
  m_device->emitPolylinePoints(2, line);
  m_device->bindContext(nullptr);
  std::vector<std::string> drawn;
  for (const Call& call : m_backEnd.calls) {
    drawn.push_back(call.what);
    EXPECT_EQ(call.index, call.what == "narrow" ? 1 : 2) << call.what;
    EXPECT_EQ(call.color, m_backEnd.colorOfIndex(call.index)) << call.what;
  }
  const std::vector<std::string> expected = {"fillPoints", "narrow", "polyline"};
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(m_backEnd.calls.back().index, 2);
}

// A rectangle clip is grown by a pixel on every side; a pop resets the output's clip.
TEST_F(ImageDeviceTest, ClipsReachTheBackEnd) {
  m_device->pushClipRect(GdiPoint{10, 40}, GdiPoint{30, 20});
  m_device->popClip();
  ASSERT_EQ(m_backEnd.calls.size(), 2u);
  EXPECT_EQ(m_backEnd.calls[0].what, "clip");
  const std::vector<GdiPoint>& r = m_backEnd.calls[0].points;
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].x, 9);
  EXPECT_EQ(r[0].y, 19);
  EXPECT_EQ(r[2].x, 31);
  EXPECT_EQ(r[2].y, 41);
  EXPECT_EQ(m_backEnd.calls[1].what, "reset");
}

// A line of lineweight 0.50 mm.
class WideLine : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    if (!t.isNull()) {
      t->assignTrueColor(OdCmRawColor(0xC2FF0000u));
      t->assignLineWeight(50);
    }
    return 0x1;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    const OdGePoint3d points[] = {{-1, 0, 0}, {1, 0, 0}};
    draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    return true;
  }
};

// The scratch context, counting the copies of the device's back buffer into it.
class ScratchContext final : public GdiDC {
 public:
  int objectType() const override { return gdi::OBJ_DC; }
  bool bitBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const GdiDC* source,
              std::int32_t sourceX, std::int32_t sourceY, std::uint32_t rop) override {
    ++blits;
    return GdiDC::bitBlt(x, y, width, height, source, sourceX, sourceY, rop);
  }
  int blits = 0;
};

// The converter's device over a scratch context with one view of `field` x `field` * 3/4 units over
// 160 x 120 pixels, drawing into a recording back end; the context is handed over by the device's
// properties, as the converter does.
struct ImageView {
  explicit ImageView(gstest::TestContext& context, double field) {
    id = ExGsHandleTable::registerDc(scratch);
    device = OdRxObjectImpl<ExGsGDIVectorizeDevicePDF>::createObject();
    device->assignDrawingContext(&context);
    OdUInt32 palette[256] = {};
    device->assignPalette(palette, 256);
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    device->setOutputRect({0, 0, 160, 120});
    view = static_cast<ExGDIVectorizeViewPDF*>(made.get());
    device->setOutputBackEnd(&backEnd);
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), field, field * 0.75, 0);
  }
  ~ImageView() {
    device.releaseHeld();
    ExGsHandleTable::releaseId(id);
  }
  void update() {
    OdSmartPtr<OdRxVariant> window = OdRxVariant::createObject();
    window->setInt32(OdInt32(id));
    device->deviceProperties()->storeByKey(OdString(OD_T("WindowHDC")), window.get());
    device->updateDevice(nullptr);
  }
  RecordingBackEnd backEnd;  // outlives the device that draws into it
  std::shared_ptr<ScratchContext> scratch = std::make_shared<ScratchContext>();
  OdUInt32 id = 0;
  OdSmartPtr<ExGsGDIVectorizeDevicePDF> device;
  ExGDIVectorizeViewPDF* view = nullptr;
};

class ImageDeviceViewTest : public gstest::GsTest {};

// A line, a frame filled as the drawing's background, a red fill and a second line, in that
// order; the frame keeps the traits' colour, as a text frame over a white picture does.
class FramedFills : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    OdGiSubEntityTraits& traits = *draw->entityTraits();
    OdGiWorldGeometry& geometry = *draw->worldGeometry();
    const OdGePoint3d line[2] = {{-1.5, -1, 0}, {1.5, 1, 0}};
    const OdGePoint3d frame[4] = {{-1, -0.5, 0}, {1, -0.5, 0}, {1, 0.5, 0}, {-1, 0.5, 0}};
    traits.assignTrueColor(OdCmRawColor(0xC200FF00u));
    traits.assignFillMode(kGiFillAlways);
    geometry.drawPolylinePoints(2, line, nullptr, -1);
    traits.assignTrueColor(OdCmRawColor(0xC2FFFFFFu));
    traits.assignDrawFlags(traits.currentDrawFlags() | 0x10000);
    geometry.drawPolygonPoints(4, frame);
    traits.assignDrawFlags(traits.currentDrawFlags() & ~OdUInt32(0x10000));
    traits.assignTrueColor(OdCmRawColor(0xC2FF0000u));
    geometry.drawPolygonPoints(4, frame);
    geometry.drawPolylinePoints(2, line, nullptr, -1);
    return true;
  }
};

// Through a view update the background fill is keyed on the draw flag of the traits in force, the
// flag goes with its primitive only, and every primitive reaches the output in drawing order.
TEST_F(ImageDeviceViewTest, FillsMarkedAsTheBackgroundAreTheBackground) {
  OdStaticRxObject<gstest::TestContext> context;
  ImageView image(context, 4);
  OdSmartPtr<FramedFills> fills = OdRxObjectImpl<FramedFills>::createObject();
  image.view->attachDrawable(fills.get(), nullptr);
  image.update();
  std::vector<std::string> drawn;
  for (const Call& call : image.backEnd.calls)
    if (call.what != "clip" && call.what != "reset") drawn.push_back(call.what);
  const std::vector<std::string> expected = {"polyline", "background", "fill", "polyline"};
  EXPECT_EQ(drawn, expected);
}

// The GDI half keeps its state in the scratch context while the views play, and lets go of it
// after: each primitive reaches the output with the context attached, and each update ends with
// one copy of the back buffer into the context.
TEST_F(ImageDeviceViewTest, TheContextIsAttachedWhileTheViewsPlay) {
  OdStaticRxObject<gstest::TestContext> context;
  ImageView image(context, 4);
  image.backEnd.geometry = image.device.get();
  OdSmartPtr<FramedFills> fills = OdRxObjectImpl<FramedFills>::createObject();
  image.view->attachDrawable(fills.get(), nullptr);
  image.update();
  ASSERT_FALSE(image.backEnd.attached.empty());
  for (bool attached : image.backEnd.attached) EXPECT_TRUE(attached);
  EXPECT_EQ(image.device->attachedDc(), nullptr);
  EXPECT_EQ(image.scratch->blits, 1);
  image.device->invalidateEverything();
  image.device->updateDevice(nullptr);
  EXPECT_EQ(image.scratch->blits, 2);
}

// The view's pixel width follows the lineweight display (none here, or 3 pixels from a table);
// the output always gets the drawing's 50 hundredths of a millimetre.
TEST_F(ImageDeviceViewTest, TheOutputGetsTheDrawingsLineweight) {
  for (bool displayed : {false, true}) {
    SCOPED_TRACE(displayed);
    OdStaticRxObject<gstest::TestContext> context;
    ImageView image(context, 4);
    if (displayed) {
      OdUInt8 widths[24];
      for (OdUInt8& w : widths) w = 3;
      image.view->setLineweightPixelTable(24, widths);
    } else {
      image.view->setLineweightPixelScale(0.0);
    }
    OdSmartPtr<WideLine> line = OdRxObjectImpl<WideLine>::createObject();
    image.view->attachDrawable(line.get(), nullptr);
    image.update();
    int polylines = 0;
    for (const Call& call : image.backEnd.calls) {
      if (call.what != "polyline") continue;
      ++polylines;
      EXPECT_EQ(call.lineweight, 50);
    }
    EXPECT_EQ(polylines, 1);
    EXPECT_EQ(image.device->lineweight(), displayed ? 3 : 0);
  }
}

// The converter hands the device its picture through "OutputTarget": the device clears it to the
// background and draws into it with an output of its own until the target is taken away again;
// any other object in that property is refused.
TEST_F(ImageDeviceViewTest, TheDeviceDrawsIntoTheTargetItIsGiven) {
  const bool registered = !ExGdiOutputTarget::desc();
  if (registered) ExGdiOutputTarget::rxInit();
  {
    OdStaticRxObject<gstest::TestContext> context;
    ImageView image(context, 4);
    image.device->setOutputBackEnd(nullptr);
    GpBitmap picture(160, 120);
    OdSmartPtr<ExGdiOutputTarget> target = OdRxObjectImpl<ExGdiOutputTarget>::createObject();
    target->target.width = 160;
    target->target.height = 120;
    target->target.backColor = 7;
    target->target.backgroundArgb = 0xFFFFFFFFu;
    target->target.penWidths.fill(kDefaultPenWidthMm);
    target->target.bitmap = &picture;
    OdRxDictionary& properties = *image.device->deviceProperties();
    const OdString key(OD_T("OutputTarget"));
    properties.storeByKey(key, target.get());
    EXPECT_EQ(properties.itemByKey(key).get(), target.get());
    OdSmartPtr<OdRxVariant> other = OdRxVariant::createObject();
    EXPECT_THROW(properties.storeByKey(key, other.get()), OdError);
    EXPECT_EQ(image.device->outputTarget(), target.get()) << "a refused object leaves the target";
    OdSmartPtr<WideLine> line = OdRxObjectImpl<WideLine>::createObject();
    image.view->attachDrawable(line.get(), nullptr);
    image.update();
    properties.storeByKey(key, nullptr);
    EXPECT_EQ(image.device->outputTarget(), nullptr);
    EXPECT_EQ(picture.pixel(80, 60), 0xFFFF0000u) << "the line, in the device's own output";
    EXPECT_EQ(picture.pixel(5, 5), 0xFFFFFFFFu) << "the background";
    EXPECT_EQ(target->failedPrimitives, 0);
    EXPECT_TRUE(image.backEnd.calls.empty()) << "the recording back end was taken away";
  }
  if (registered) ExGdiOutputTarget::rxUninit();
}

// Four filled figures, 40 pixels a unit: a polygon 0.4 pixel high and 120 long, a wide polygon,
// a wide square cut into slices 0.8 pixel wide (as a hatch's fill comes), and a shell of two
// triangles 0.4 pixel wide and 40 high.
class NarrowAndWideFills : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    OdGiWorldGeometry& geometry = *draw->worldGeometry();
    draw->entityTraits()->assignFillMode(kGiFillAlways);
    const OdGePoint3d thin[4] = {{-1.5, -1.2, 0}, {1.5, -1.2, 0}, {1.5, -1.19, 0}, {-1.5, -1.19, 0}};
    const OdGePoint3d wide[4] = {{-1, 0.2, 0}, {1, 0.2, 0}, {1, 1, 0}, {-1, 1, 0}};
    draw->entityTraits()->assignColorIndex(1);
    geometry.drawPolygonPoints(4, thin);
    draw->entityTraits()->assignColorIndex(2);
    geometry.drawPolygonPoints(4, wide);
    std::vector<OdGePoint3d> vertices;
    std::vector<OdInt32> faces;
    for (int i = 0; i < 40; ++i) {
      const double x0 = -1.9 + 0.02 * i, x1 = -1.9 + 0.02 * (i + 1);
      const OdInt32 at = OdInt32(vertices.size());
      for (const OdGePoint3d& v :
           {OdGePoint3d(x0, -0.5, 0), OdGePoint3d(x1, -0.5, 0), OdGePoint3d(x1, 0.5, 0), OdGePoint3d(x0, 0.5, 0)})
        vertices.push_back(v);
      for (OdInt32 f : {3, at, at + 1, at + 2, 3, at, at + 2, at + 3}) faces.push_back(f);
    }
    draw->entityTraits()->assignColorIndex(3);
    geometry.drawShellFaces(OdInt32(vertices.size()), vertices.data(), OdInt32(faces.size()), faces.data(), nullptr,
                            nullptr, nullptr);
    const OdGePoint3d strip[4] = {{1.1, -0.5, 0}, {1.11, -0.5, 0}, {1.11, 0.5, 0}, {1.1, 0.5, 0}};
    const OdInt32 halves[8] = {3, 0, 1, 2, 3, 0, 2, 3};
    draw->entityTraits()->assignColorIndex(4);
    geometry.drawShellFaces(4, strip, 8, halves, nullptr, nullptr, nullptr);
    return true;
  }
};

// A figure narrower than a pixel is drawn as its centre line, in its own colour, in place of its
// fills; a wide one, and a wide one made of narrow pieces, is filled as it came.
TEST_F(ImageDeviceViewTest, FiguresNarrowerThanAPixelGetTheirCentreLines) {
  OdStaticRxObject<gstest::TestContext> context;
  ImageView image(context, 4);
  OdSmartPtr<NarrowAndWideFills> fills = OdRxObjectImpl<NarrowAndWideFills>::createObject();
  image.view->attachDrawable(fills.get(), nullptr);
  image.update();
  std::vector<const Call*> narrow;
  std::string order;  // F a polygon's fill, P a run of face fills, N a centre line
  int faces = 0;
  for (const Call& call : image.backEnd.calls) {
    if (call.what == "narrow") narrow.push_back(&call);
    if (call.what == "narrow" || call.what == "fill") order += call.what == "narrow" ? "N" : "F";
    if (call.what != "fillPoints") continue;
    ++faces;
    if (order.back() != 'P') order += "P";
  }
  // The thin polygon's line, the wide one's fill, the faces of the sliced square, the strip's line.
  EXPECT_EQ(order, "NFPN");
  EXPECT_EQ(faces, 80);
  ASSERT_EQ(narrow.size(), 2u);
  EXPECT_EQ(narrow[0]->index, 1);
  EXPECT_EQ(narrow[1]->index, 4);
  // Across 120 pixels, then up 40, each on its figure's middle.
  const auto length = [](const Call* c) {
    return std::hypot(double(c->points[1].x - c->points[0].x), double(c->points[1].y - c->points[0].y));
  };
  EXPECT_NEAR(length(narrow[0]), 120.0, 1.5);
  EXPECT_EQ(narrow[0]->points[0].y, narrow[0]->points[1].y);
  EXPECT_NEAR(length(narrow[1]), 40.0, 1.5);
  EXPECT_EQ(narrow[1]->points[0].x, narrow[1]->points[1].x);
}

// The converter's device draws every text as vectors: a cached TrueType text too small to read
// leaves no box in the output (this context draws no glyphs, so nothing is filled at all).
TEST_F(ImageDeviceViewTest, SmallTextsLeaveNoBoxInTheOutput) {
  OdStaticRxObject<gditest::MeasuringContext> context;
  ImageView image(context, 8);
  OdGsModelPtr model(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
  OdSmartPtr<gditest::TrueTypeLabel> label = OdRxObjectImpl<gditest::TrueTypeLabel>::createObject();
  label->height = 0.2;
  image.view->attachDrawable(label.get(), model.get());
  image.update();
  for (const Call& call : image.backEnd.calls) EXPECT_TRUE(call.what == "clip" || call.what == "reset") << call.what;
}

}  // namespace

}  // namespace devices_gdi_image_device_test
