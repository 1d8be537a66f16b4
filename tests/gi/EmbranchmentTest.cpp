// The embranchment: where its sources point for each pair of connected outputs, primitives reaching
// both receivers in order, and text handed on with or without its measured box.
#include <gtest/gtest.h>

#include "gi/conveyor/OdGiConveyorEmbranchment.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "tests/gi/PipelineTestSupport.h"

namespace gi_embranchment_test {

namespace {

// Text one unit high and one unit wide per character; an empty text measures as a point.
class MeasuringContext : public DummyContext {
 public:
  // The three x values are kept apart so that a result tells which one was used: for three
  // characters the box runs from 0.5 to 3 and the end position is 3.25.
  void measureText(const OdGiTextStyle&, const OdChar*, OdInt32 length, OdUInt32, OdGePoint3d& minPoint,
                   OdGePoint3d& maxPoint, OdGePoint3d* end) const override {
    minPoint = OdGePoint3d(length > 0 ? 0.5 : 0, 0, 0);
    maxPoint = OdGePoint3d(length, length > 0 ? 1 : 0, 0);
    if (end) *end = OdGePoint3d(length + 0.25, 0, 0);
  }
};

// Notes every primitive with the name of the receiver in one shared log.
class NamedRecorder : public gitest::RecordingGeometry {
 public:
  NamedRecorder(std::vector<std::string>& order, const char* name) : m_order(order), m_name(name) {}
  void receivePolyline(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d* nv, const OdGeVector3d* e,
                       OdInt32 m) override {
    // The base class logs the primitive itself; the name goes to the shared log here, for
    // polylines only, so a circle shows up in the receiver's own log but not in the order.
    RecordingGeometry::receivePolyline(n, p, nv, e, m);
    m_order.push_back(m_name);
  }
  void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d&, const OdChar*,
                           OdInt32, bool, const OdGiTextStyle*, const OdGeVector3d*, const OdGePoint3d* box) override {
    // The kind is set whether or not a box came along; the number of points tells the two apart,
    // one without a box and three with it.
    gitest::Primitive& p = add("text+box");
    p.points = {position};
    if (box) p.points.push_back(box[0]), p.points.push_back(box[1]);
  }

 private:
  // Refers to the fixture's vector, which both receivers share and which must outlive them.
  std::vector<std::string>& m_order;
  const char* m_name;
};

class EmbranchmentTest : public gitest::GiModuleTest {
 protected:
  // The base set-up runs before the stage is created, and TearDown undoes the steps in reverse:
  // the source is detached while the stage still exists, and the stage is released before the base
  // tear-down.
  void SetUp() override {
    gitest::GiModuleTest::SetUp();
    stage = odGiCreateStage<OdGiConveyorEmbranchment>();
    stage->inputSide().attachSource(entry);
  }
  void TearDown() override {
    stage->inputSide().detachSource(entry);
    stage = nullptr;
    gitest::GiModuleTest::TearDown();
  }

  // Declared ahead of the receivers because members are initialised in order and both take a
  // reference to it.
  std::vector<std::string> order;
  NamedRecorder first{order, "first"}, second{order, "second"};
  OdGiConveyorEntryPoint entry;
  OdGiConveyorEmbranchmentPtr stage;
};

TEST_F(EmbranchmentTest, SourcesFollowTheConnectedOutputs) {
  OdGiConveyorGeometry& empty = OdGiEmptyGeometry::defaultInstance();
  EXPECT_EQ(&entry.geometry(), &empty);
  struct Case {
    const char* name;
    OdGiConveyorGeometry* first;
    OdGiConveyorGeometry* second;
    OdGiConveyorGeometry* fed;  // null: the stage itself
  } cases[] = {
      {"first only", &first, &empty, &first},
      {"both", &first, &second, nullptr},
      {"first taken back", &empty, &second, &second},
      {"second only", &empty, &second, &second},
      {"none", &empty, &empty, &empty},
  };
  // The rows share one stage, so each starts from the connections the row before left. That makes
  // "first taken back" a real step from two outputs down to one, and "none" a step from one to
  // zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage->outputSide().routeTo(*c.first);
    stage->secondOutput().routeTo(*c.second);
    EXPECT_EQ(&stage->secondOutput().routedTo(), c.second);
    if (c.fed) {
      EXPECT_EQ(&entry.geometry(), c.fed);
    } else {
      // With two outputs connected, the source must not point straight at either receiver, or the
      // other one would get nothing.
      EXPECT_NE(&entry.geometry(), &first);
      EXPECT_NE(&entry.geometry(), &second);
    }
  }
}

TEST_F(EmbranchmentTest, BothReceiversGetEveryPrimitiveInOrder) {
  stage->outputSide().routeTo(first);
  stage->secondOutput().routeTo(second);
  const OdGePoint3d pts[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0)};
  const OdGeVector3d normal = geAxisZ;
  entry.geometry().receivePolyline(3, pts, &normal, nullptr, 42);
  entry.geometry().receiveCircle(OdGePoint3d(), 2, geAxisZ, nullptr);
  // One name per receiver, first output before second, from the single polyline; the circle adds
  // none.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  ASSERT_EQ(first.kinds(), (std::vector<std::string>{"polyline", "circle"}));
  ASSERT_EQ(second.kinds(), first.kinds());
  for (const gitest::Primitive* p : {&first.log[0], &second.log[0]}) {
    EXPECT_EQ(p->points.size(), 3u);
    EXPECT_EQ(p->marker, 42);
    EXPECT_TRUE(p->hasNormal);
  }
  // With both outputs connected, the offer of a point is declined and the query answers 0,
  // whatever the receivers are.
  EXPECT_FALSE(entry.geometry().offerPointWithBox(0, OdGePoint3d(), nullptr));
  EXPECT_EQ(entry.geometry().queryDownstream(), 0);
}

TEST_F(EmbranchmentTest, TextGoesOnWithItsBoxUnlessTheBoxIsAPoint) {
  OdStaticRxObject<MeasuringContext> drawing;
  gitest::TestConveyorContext context;
  // Measuring goes through the drawing context, which the stage reaches by way of the conveyor
  // context bound below.
  context.giContext = &drawing;
  stage->bindConveyorContext(&context);
  stage->outputSide().routeTo(first);
  stage->secondOutput().routeTo(second);
  OdGiTextStyle shapeStyle;
  shapeStyle.markShapeFont(true);
  OdGiTextStyle plainStyle;
  plainStyle.markShapeFont(false);
  struct Case {
    const char* name;
    const OdChar* text;
    const OdGiTextStyle* style;
    const char* kind;
    // The x range expected of the box, compared only when a box was logged. For "abc" the shape
    // font style keeps the measured 0.5 to 3, while the plain style gives 0 to 3 + 0.25 = 3.25.
    double minX, maxX;
  } cases[] = {
      {"empty text", u"", &shapeStyle, "text", 0, 0},
      {"shape font text keeps the measured box", u"abc", &shapeStyle, "text+box", 0.5, 3},
      {"other text runs from 0 to its end position", u"abc", &plainStyle, "text+box", 0, 3.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The logs outlive a row, and the check below expects exactly one primitive in each.
    first.log.clear(), second.log.clear();
    const OdInt32 n = static_cast<OdInt32>(std::char_traits<char16_t>::length(c.text));
    entry.geometry().receiveText(OdGePoint3d(), geAxisX, geAxisY, c.text, n, false, c.style, nullptr);
    for (gitest::RecordingGeometry* r :
         {static_cast<gitest::RecordingGeometry*>(&first), static_cast<gitest::RecordingGeometry*>(&second)}) {
      ASSERT_EQ(r->kinds(), (std::vector<std::string>{c.kind}));
      // Three points are the position followed by the two corners of the box, so the corners sit
      // at indices 1 and 2.
      if (r->log[0].points.size() == 3) {
        EXPECT_DOUBLE_EQ(r->log[0].points[1].x, c.minX);
        EXPECT_DOUBLE_EQ(r->log[0].points[2].x, c.maxX);
      }
    }
  }
  // The context is local to this test while the stage lives until TearDown, so it is unbound
  // before it goes out of scope.
  stage->bindConveyorContext(nullptr);
}

}  // namespace

}  // namespace gi_embranchment_test
