// Picks as a viewer makes them: one device point on a view, answered by the drawables it selects,
// by the view's rendering style and, in mode 16, nearest first.

#include <cmath>
#include <string>

#include "gi/stages/OdGiSelectProc.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/cache/OdGsBlockReferenceDraw.h"
#include "tests/gs/GsTestSupport.h"
#include "tests/gs/GsViewDevice.h"

namespace gs_view_pick_test {

namespace {

// A filled square face of half size h about its centre, or its outline.
class Square : public gstest::TestDrawable {
 public:
  char name = '?';
  OdGePoint3d c;
  double h = 2.0;
  bool outline = false;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return kGiAttrEntity; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    const OdGePoint3d p[5] = {c + OdGeVector3d(-h, -h, 0), c + OdGeVector3d(h, -h, 0), c + OdGeVector3d(h, h, 0),
                              c + OdGeVector3d(-h, h, 0), c + OdGeVector3d(-h, -h, 0)};
    if (outline) {
      draw->worldGeometry()->drawPolylinePoints(5, p, nullptr, -1);
    } else {
      const OdInt32 faces[] = {4, 0, 1, 2, 3};
      draw->worldGeometry()->drawShellFaces(4, p, 5, faces, nullptr, nullptr, nullptr);
    }
    return true;
  }
};

class Space : public gstest::TestDrawable {
 public:
  std::vector<OdSmartPtr<Square>> squares;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    for (const auto& s : squares) draw->worldGeometry()->drawNestedDrawable(s.get());
    return true;
  }
};

// The names of what was selected, in the order first told, as a viewer's selection set keeps
// them (each piece that touches tells its drawable again).
class Names : public SelectionReactor {
 public:
  std::string order;
  OdInt32 pathSelected(const OdGiPathNode&, const OdGiViewport*) override { return -1; }
  void drawableSelected(const OdGiDrawableDesc& d) override {
    const auto* s = dynamic_cast<const Square*>(OdGsDrawableWrapper::unwrapped(d.drawable));
    if (s && order.find(s->name) == std::string::npos) order += s->name;
  }
};

class ViewPickTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<gstest::ViewDevice>::createObject();
    device->setOutputRect({0, 200, 200, 0});
    space = OdRxObjectImpl<Space>::createObject();
    // A face at z = 0 under one at z = 1 (nearer the eye), both over the origin, and an outline
    // whose left edge passes x = 6.
    add('F', OdGePoint3d(0, 0, 0), false);
    add('N', OdGePoint3d(0.5, 0.5, 1), false);
    add('O', OdGePoint3d(8, 0, 0), true);
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    view = static_cast<OdGsBaseViewVectorizer*>(made.get());
    view->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 20, 0);
    view->attachDrawable(space.get(), nullptr);
    // The views take the output's size when it is set.
    device->setOutputRect({0, 200, 200, 0});
    device->updateDevice(nullptr);
  }
  void TearDown() override {
    view = nullptr;
    device.releaseHeld();
    space.releaseHeld();
    GsTest::TearDown();
  }
  void add(char name, const OdGePoint3d& c, bool outline) {
    OdSmartPtr<Square> s = OdRxObjectImpl<Square>::createObject();
    s->name = name, s->c = c, s->outline = outline;
    space->squares.push_back(s);
  }
  // A pick at a drawing point.
  std::string pick(double x, double y, OdInt32 mode) {
    const OdGeMatrix3d toDevice = view->eyeToDeviceTransform() * view->worldToEyeMatrix();
    const OdGePoint3d d = OdGeMatrix3d::transformPoint(toDevice, OdGePoint3d(x, y, 0));
    const OdGsDCPoint at{OdInt32(std::lround(d.x)), OdInt32(std::lround(d.y))};
    Names names;
    view->selectWithDevicePoints(&at, 1, mode, &names);
    return names.order;
  }
  OdSmartPtr<gstest::ViewDevice> device;
  OdSmartPtr<Space> space;
  OdGsBaseViewVectorizer* view = nullptr;
};

TEST_F(ViewPickTest, APickSelectsByTheViewsRenderingStyle) {
  struct Case {
    OdInt32 style;
    OdInt32 mode;
    double x, y;
    std::string selected;
  } cases[] = {
      // Inside both faces, off every edge: only a view that draws faces selects them, and mode 16
      // tells the nearer first.
      {0, 1, 0.2, 0.2, ""},
      {1, 1, 0.2, 0.2, ""},
      {3, 1, 0.2, 0.2, "FN"},
      {3, 16, 0.2, 0.2, "NF"},
      {2, 16, 0.2, 0.2, "NF"},
      // Mode 16 in a wireframe view is a crossing pick.
      {0, 16, 0.2, 0.2, ""},
      // On the outline's edge every style selects it.
      {0, 1, 6.0, -1.0, "O"},
      {3, 16, 6.0, -1.0, "O"},
  };
  for (const Case& c : cases) {
    view->setRenderingStyle(c.style);
    device->updateDevice(nullptr);
    EXPECT_EQ(pick(c.x, c.y, c.mode), c.selected) << "style " << c.style << " mode " << c.mode;
  }
}

}  // namespace

}  // namespace gs_view_pick_test
