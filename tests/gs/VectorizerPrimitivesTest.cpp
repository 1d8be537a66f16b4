// What drawables draw reaches the vectorizer's output as conveyor primitives: curves with their
// extrusions, texts with their basis vectors, clip boundary outlines, and nothing while a clip
// leaves nothing visible.

#include <functional>

#include "gi/interfaces/OdGiClipBoundary.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_vectorizer_primitives_test {

namespace {

using gstest::PrimitiveLog;

// Draws whatever the test asks of it.
class Scripted : public gstest::TestDrawable {
 public:
  std::function<void(OdGiWorldGeometry&)> script;
  // Reaches the geometry through the traits; a value other than zero is what gives the curves
  // their extrusion.
  double thickness = 0.0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    // The cast gives null when the traits are of another kind, and the thickness is then skipped.
    if (!t.isNull()) t->assignThickness(thickness);
    return 0x1;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (script) script(*draw->worldGeometry());
    return true;
  }
};

// Two points are taken as opposite corners of a rectangle, not as a line; the drawn outline in the
// last test has all four corners.
OdGiClipBoundary box(double x0, double y0, double x1, double y1, bool drawn = false) {
  OdGiClipBoundary b;
  b.normal = OdGeVector3d(0, 0, 1);
  b.points.push_back(OdGeFlatPoint(x0, y0));
  b.points.push_back(OdGeFlatPoint(x1, y1));
  b.drawBoundary = drawn;
  return b;
}

class VectorizerPrimitivesTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    vectorizer = std::make_unique<OdStaticRxObject<OdGiBaseVectorizer>>();
    // The output has to lead to the log before anything is drawn. The pass opened next is closed
    // again in TearDown() before the vectorizer goes.
    vectorizer->vectorizerOutput().routeTo(log);
    vectorizer->startViewPass();
  }
  void TearDown() override {
    vectorizer->finishViewPass();
    vectorizer.reset();
    GsTest::TearDown();
  }
  // Draws one drawable and returns only its own output, since the log is emptied first. The clip
  // and transform stacks live on in the vectorizer, so a script should pop what it pushes.
  std::vector<std::string> draw(std::function<void(OdGiWorldGeometry&)> script, double thickness = 0.0) {
    OdSmartPtr<Scripted> d = OdRxObjectImpl<Scripted>::createObject();
    d->script = std::move(script);
    d->thickness = thickness;
    log.lines.clear();
    vectorizer->drawNestedDrawable(d.get());
    return log.lines;
  }
  PrimitiveLog log;
  std::unique_ptr<OdStaticRxObject<OdGiBaseVectorizer>> vectorizer;
};

TEST_F(VectorizerPrimitivesTest, CurvesReachTheOutputWithTheirExtrusions) {
  const OdGeVector3d z(0, 0, 1);
  const auto curves = [&](OdGiWorldGeometry& g) {
    // The normal is two long on purpose. It is passed on as it is, yet a thickness of 4 gives an
    // extrusion of 4 and not 8, so only its direction counts.
    g.drawCircleByCenter(OdGePoint3d(1, 2, 0), 3, z * 2);
    g.drawCircleBy3Points(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0));
    g.drawArcByCenter(OdGePoint3d(0, 0, 0), 2, z, OdGeVector3d(2, 0, 0), 1.5, kGiArcSector);
    // From the first point the others lie at (1,1) and (2,0); their cross product has z = 1*0 -
    // 1*2 = -2, so the extrusion points down. For the three-point circle it is +1, so that one
    // points up.
    g.drawArcBy3Points(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0), kGiArcChord);
    g.drawEllipticalArc(OdGeEllipArc3d(), nullptr, kGiArcOpen);
  };
  EXPECT_EQ(draw(curves), (std::vector<std::string>{
                              "circle (1,2,0) r3 n(0,0,2)",
                              "circle3p (0,0,0)(1,0,0)(0,1,0)",
                              "arc (0,0,0) r2 n(0,0,1) s(2,0,0) a1.5 k1",
                              "arc3p (0,0,0)(1,1,0)(2,0,0) k2",
                              "ellipse (0,0,0) k0",
                          }));
  // The normal extrusion follows the normal's direction, the three-point one the points' plane
  // (clockwise here); the elliptical arc never carries one.
  EXPECT_EQ(draw(curves, 4.0), (std::vector<std::string>{
                                   "circle (1,2,0) r3 n(0,0,2) ext(0,0,4)",
                                   "circle3p (0,0,0)(1,0,0)(0,1,0) ext(0,0,4)",
                                   "arc (0,0,0) r2 n(0,0,1) s(2,0,0) a1.5 k1 ext(0,0,4)",
                                   "arc3p (0,0,0)(1,1,0)(2,0,0) k2 ext(0,0,-4)",
                                   "ellipse (0,0,0) k0",
                               }));
}

TEST_F(VectorizerPrimitivesTest, TextCarriesHeightWidthAndObliqueInItsBasis) {
  struct Case {
    const char* name;
    double height, width, oblique;
    const char* expected;
  };
  // Height scales both vectors and width only the first. An oblique angle adds its tangent to the
  // second: 6.2 is about 0.083 short of a full turn, which gives -0.0833777, while 1.5 exceeds 85
  // degrees (about 1.484) and is ignored.
  const Case cases[] = {
      {"plain", 2, 1, 0, "text (0,0,0) u(2,0,0) v(0,2,0) 'AB' raw"},
      {"zero height and width become one", 0, 0, 0, "text (0,0,0) u(1,0,0) v(0,1,0) 'AB' raw"},
      {"wide", 1, 3, 0, "text (0,0,0) u(3,0,0) v(0,1,0) 'AB' raw"},
      {"steeper than 85 degrees is not sheared", 1, 1, 1.5, "text (0,0,0) u(1,0,0) v(0,1,0) 'AB' raw"},
      {"just below a full turn is sheared", 1, 1, 6.2, "text (0,0,0) u(1,0,0) v(-0.0833777,1,0) 'AB' raw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = draw([&](OdGiWorldGeometry& g) {
      // The direction is five units long, but its length does not reach the basis.
      g.drawTextScaled(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(5, 0, 0), c.height, c.width, c.oblique,
                       u"AB");
    });
    EXPECT_EQ(lines, std::vector<std::string>{c.expected});
  }
  // A styled text: the mirror flags turn the basis, and the style sent on is neutral.
  OdGiTextStyle style;
  style.assignTextHeight(2.0);
  // Text along y with height 2 would have u(0,2,0) and v(-2,0,0); this flag reverses u and leaves
  // v alone.
  style.switchFlag80(true);
  const auto lines = draw([&](OdGiWorldGeometry& g) {
    // The length of 2 cuts "ABC" down to 'AB', and the false after it is why "raw" is missing from
    // the expected line.
    g.drawTextStyled(OdGePoint3d(1, 1, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0), u"ABC", 2, false, &style);
  });
  EXPECT_EQ(lines, std::vector<std::string>{"text (1,1,0) u(0,-2,0) v(-2,0,0) 'AB'"});
}

TEST_F(VectorizerPrimitivesTest, AClipThatHidesEverythingSilencesGeometryUntilPopped) {
  const auto lines = draw([](OdGiWorldGeometry& g) {
    g.stackClipOutline(box(0, 0, 10, 10, true));
    g.drawCircleByCenter(OdGePoint3d(1, 1, 0), 1, OdGeVector3d(0, 0, 1));
    // Nothing lies in both boxes, so the circle and the text that follow are dropped, even though
    // the text is well formed.
    g.stackClipOutline(box(50, 50, 60, 60));  // disjoint from the outer one
    g.drawCircleByCenter(OdGePoint3d(2, 2, 0), 1, OdGeVector3d(0, 0, 1));
    g.drawTextScaled(OdGePoint3d(2, 2, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1, 1, 0, u"X");
    // Popping the inner clip makes the outer box the limit again, so the circle at (3,3) comes
    // through.
    g.unstackClipOutline();
    g.drawCircleByCenter(OdGePoint3d(3, 3, 0), 1, OdGeVector3d(0, 0, 1));
    g.unstackClipOutline();
  });
  // Expected are the outline, the first circle and the last one. The test stops here on another
  // count, because the checks below index the lines.
  ASSERT_EQ(lines.size(), 3u);
  // The drawn boundary is its rectangle, closed.
  EXPECT_EQ(lines[0], "polyline (0,0,0) (0,10,0) (10,10,0) (10,0,0) (0,0,0) m-1");
  EXPECT_EQ(lines[1].rfind("circle", 0), 0u);
  EXPECT_EQ(lines[2].rfind("circle", 0), 0u);
  // Guards against the same circle having been sent twice.
  EXPECT_NE(lines[1], lines[2]);
}

}  // namespace

}  // namespace gs_vectorizer_primitives_test
