#pragma once
// Fakes of the linetype tests: drawables the drawing context opens by id, a lightweight polyline,
// and a stage fixture that routes a linetype stage into a recording geometry.

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiLinetypeTraits.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiTextStyleTraits.h"
#include "gi/linetype/OdGiLinetyper.h"
#include "tests/gi/GiTestSupport.h"
#include "tests/gi/PipelineTestSupport.h"

namespace lttest {

using Pieces = std::vector<std::pair<double, double>>;

// Joins pieces that continue each other (the parts of one dash on two segments).
inline Pieces joined(const Pieces& pieces) {
  Pieces out;
  for (const auto& p : pieces) {
    if (!out.empty() && std::fabs(out.back().second - p.first) < 1e-9)
      out.back().second = p.second;
    else
      out.push_back(p);
  }
  return out;
}

inline void expectPieces(const Pieces& actual, const Pieces& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << "piece " << i;
    EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9) << "piece " << i;
  }
}

// The x extent of every polyline along the x axis; dots as one value twice.
inline Pieces xPieces(const std::vector<gitest::Primitive>& log) {
  Pieces pieces;
  for (const gitest::Primitive& p : log)
    if (p.kind == "polyline") pieces.emplace_back(p.points.front().x, p.points.back().x);
  return pieces;
}

// A closed rectangle 0..w by 0..h walked anticlockwise from (w, 0), as a closed polyline whose
// pattern starts at vertex 1.
struct RectangleWalk {
  double w, h;
  OdGePoint3d corner(int i) const {
    const OdGePoint3d corners[5] = {OdGePoint3d(w, 0, 0), OdGePoint3d(w, h, 0), OdGePoint3d(0, h, 0),
                                    OdGePoint3d(0, 0, 0), OdGePoint3d(w, 0, 0)};
    return corners[i];
  }
  // The point at the distance s along the walk and the direction there.
  OdGePoint3d at(double s, OdGeVector3d& direction) const {
    for (int i = 0; i < 4; ++i) {
      const OdGeVector3d side = corner(i + 1) - corner(i);
      const double length = side.length();
      if (s <= length || i == 3) {
        direction = side / length;
        return corner(i) + direction * s;
      }
      s -= length;
    }
    return OdGePoint3d();
  }
  // The distance along the walk of a point of it; with a later point of the same piece, the side
  // both lie on decides a corner, without one the first side holding the point does.
  double along(const OdGePoint3d& p, const OdGePoint3d* next = nullptr) const {
    double start = 0.0;
    for (int i = 0; i < 4; ++i) {
      const OdGeVector3d side = corner(i + 1) - corner(i);
      const double length = side.length();
      const OdGeVector3d u = side / length;
      const auto on = [&](const OdGePoint3d& q) {
        const double a = (q - corner(i)).dot(u);
        return a > -1e-9 && a < length + 1e-9 && (q - corner(i) - u * a).length() < 1e-9;
      };
      if (on(p) && (!next || (on(*next) && (*next - p).dot(u) > 0))) return start + (p - corner(i)).dot(u);
      start += length;
    }
    ADD_FAILURE() << "not on the rectangle: " << gitest::pt(p);
    return 0.0;
  }
};

inline OdDbIdStub* fakeId(std::uintptr_t n) { return reinterpret_cast<OdDbIdStub*>(n * 16); }

// A drawable of the tests: it writes its traits through the face it is given.
class TestDrawable : public OdStaticRxObject<OdGiDrawable> {
 public:
  bool isDatabaseResident() const override { return false; }
  OdDbIdStub* objectIdentity() const override { return nullptr; }
  void attachGsNode(OdGsCache*) override {}
  OdGsCache* attachedGsNode() const override { return nullptr; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return true; }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
};

// A linetype record: its dashes, its pattern length, a factor on the scale and its answer.
class LinetypeDrawable : public TestDrawable {
 public:
  OdGiLinetypeDashArray dashes;
  double patternLength = 0.0;
  double scaleFactor = 1.0;
  OdUInt32 answer = 0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiLinetypeTraits> linetype = OdSmartPtr<OdGiLinetypeTraits>::cast(traits);
    if (linetype) {
      linetype->setDashes(dashes);
      linetype->setPatternLength(patternLength);
      if (scaleFactor != 1.0) linetype->setScale(linetype->scale() * scaleFactor);
    }
    return answer;
  }
};

// A text style record.
class StyleDrawable : public TestDrawable {
 public:
  OdGiTextStyle style;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiTextStyleTraits> face = OdSmartPtr<OdGiTextStyleTraits>::cast(traits);
    if (face) face->setTextStyle(style);
    return 0;
  }
};

// A drawing context that opens the drawables it holds and measures every symbol as a box.
class DrawablesContext : public DummyContext {
 public:
  std::map<OdDbIdStub*, OdGiDrawable*> drawables;
  mutable int opens = 0;
  OdGePoint3d measuredMin{0, 0, 0}, measuredMax{2, 1, 0}, measuredEnd{2, 0, 0};

  OdSmartPtr<OdGiDrawable> fetchDrawableForId(OdDbIdStub* id) const override {
    ++opens;
    auto found = drawables.find(id);
    return found == drawables.end() ? OdSmartPtr<OdGiDrawable>() : OdSmartPtr<OdGiDrawable>(found->second);
  }
  void measureText(const OdGiTextStyle&, const OdChar*, OdInt32, OdUInt32, OdGePoint3d& minPoint, OdGePoint3d& maxPoint,
                   OdGePoint3d* endPosition) const override {
    minPoint = measuredMin, maxPoint = measuredMax;
    if (endPosition) *endPosition = measuredEnd;
  }
  void measureTextFast(const OdGiTextStyle&, int, OdGePoint3d& minPoint, OdGePoint3d& maxPoint) const override {
    minPoint = measuredMin, maxPoint = measuredMax;
  }
};

// A lightweight polyline in the XY plane: vertices with bulges and widths.
class TestPolyline : public OdStaticRxObject<OdGiPolyline> {
 public:
  struct Vertex {
    double x, y;
    double bulge = 0.0;
    double startWidth = 0.0, endWidth = 0.0;
  };
  std::vector<Vertex> vertices;
  bool closed = false;
  bool continuous = false;
  double constantWidth = 0.0;
  double thickness = 0.0;

  OdUInt32 vertexCount() const override { return static_cast<OdUInt32>(vertices.size()); }
  bool isClosedLoop() const override { return closed; }
  OdGeVector3d planeNormal() const override { return OdGeVector3d(0, 0, 1); }
  double thicknessValue() const override { return thickness; }
  double constantWidthValue() const override { return constantWidth; }
  bool hasVertexWidths() const override {
    for (const Vertex& v : vertices)
      if (v.startWidth != 0.0 || v.endWidth != 0.0) return true;
    return false;
  }
  bool hasContinuousLinetype() const override { return continuous; }
  double elevationValue() const override { return 0.0; }
  OdInt32 segmentKind(OdUInt32 index) const override {
    const Vertex& a = vertices[index];
    const Vertex& b = vertices[(index + 1) % vertices.size()];
    if (a.x == b.x && a.y == b.y) return kPoint;
    return std::fabs(a.bulge) > 1e-10 ? kArc : kLine;
  }
  void lineSegment2d(OdUInt32 index, OdGeLineSeg2d& segment) const override {
    const Vertex& a = vertices[index];
    const Vertex& b = vertices[(index + 1) % vertices.size()];
    segment.set(OdGeFlatPoint(a.x, a.y), OdGeFlatPoint(b.x, b.y));
  }
  void arcSegment2d(OdUInt32 index, OdGeCircArc2d& arc) const override {
    const Vertex& a = vertices[index];
    const Vertex& b = vertices[(index + 1) % vertices.size()];
    arc.set(OdGeFlatPoint(a.x, a.y), OdGeFlatPoint(b.x, b.y), a.bulge, false);
  }
  void arcSegment3d(OdUInt32 index, OdGeCircArc3d& arc) const override {
    OdGeCircArc2d flat;
    arcSegment2d(index, flat);
    const OdGeFlatPoint c = flat.center();
    const Vertex& a = vertices[index];
    const double sweep = 4.0 * std::atan(std::fabs(a.bulge));
    arc.set(OdGePoint3d(c.x, c.y, 0.0), OdGeVector3d(0, 0, a.bulge < 0 ? -1.0 : 1.0),
            OdGeVector3d(a.x - c.x, a.y - c.y, 0.0).normal(), flat.radius(), 0.0, sweep);
  }
  void point2dAt(OdUInt32 index, OdGeFlatPoint& point) const override {
    point = OdGeFlatPoint(vertices[index].x, vertices[index].y);
  }
  void widthsAt(OdUInt32 index, double& startWidth, double& endWidth) const override {
    startWidth = vertices[index].startWidth;
    endWidth = vertices[index].endWidth;
  }
};

// A symbol the stage handed on: where it stands, its two axes and what it shows.
struct SymbolCall {
  std::string kind;
  OdGePoint3d position;
  OdGeVector3d u, v;
  OdInt32 shapeNumber = 0;
  std::u16string text;
  OdUInt32 styleFlags = 0;
};

// The stamping geometry, also noting the axes of texts and shapes.
class SymbolGeometry : public pipetest::StampingGeometry {
 public:
  using pipetest::StampingGeometry::StampingGeometry;
  std::vector<SymbolCall> symbols;

  void receiveText(const OdGePoint3d& position, const OdGeVector3d& u, const OdGeVector3d& v, const OdChar* text,
                   OdInt32 count, bool raw, const OdGiTextStyle* style, const OdGeVector3d* extrusion) override {
    pipetest::StampingGeometry::receiveText(position, u, v, text, count, raw, style, extrusion);
    symbols.push_back({"text", position, u, v, 0, std::u16string(text, text + count), style ? style->flags() : 0});
  }
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d& u, const OdGeVector3d& v, OdInt32 number,
                    const OdGiTextStyle* style, const OdGeVector3d* extrusion) override {
    pipetest::StampingGeometry::receiveShape(position, u, v, number, style, extrusion);
    symbols.push_back({"shape", position, u, v, number, {}, style ? style->flags() : 0});
  }
};

inline OdGiLinetypeDash dash(double length, OdUInt16 flags = 0) {
  OdGiLinetypeDash d;
  d.length = length;
  d.flags = flags;
  return d;
}

// A linetype stage fed through an entry point and routed into a stamping geometry.
template <class TStage>
class StageFixture : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    gitest::GiModuleTest::SetUp();
    stage = odGiCreateStage<TStage>();
    stage->outputSide().routeTo(out);
    stage->inputSide().attachSource(entry);
    context.giContext = &drawables;
    stage->bindConveyorContext(&context);
    OdArray<double> deviations;
    for (int i = 0; i < 5; ++i) deviations.append(1e-4);
    stage->setDeviationValues(deviations);
  }
  void TearDown() override {
    stage->inputSide().detachSource(entry);
    stage = nullptr;
    gitest::GiModuleTest::TearDown();
  }
  OdGiConveyorGeometry& input() { return entry.geometry(); }

  DrawablesContext drawables;
  pipetest::TraitsContext context;
  SymbolGeometry out{&context};
  OdGiConveyorEntryPoint entry;
  OdSmartPtr<TStage> stage;
};

}  // namespace lttest
