// Selection: a rectangle and a polygon, in crossing, inside and fence modes, select the drawables
// whose pieces qualify, each once.

#include <functional>
#include <map>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/stages/OdGiSelectProc.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/gi/PipelineTestSupport.h"
#include "runtime/errors/OdError.h"

namespace gi_selection_test {

namespace {

// A context whose current drawable is the descriptor the test pushes, in a view of a rendering
// style.
class SelectContext : public pipetest::TraitsContext {
 public:
  OdGiLocalDrawableDesc* current = nullptr;
  OdInt32 renderingStyle = 0;
  const OdGiDrawableDesc* activeDrawableDescriptor() const override { return current; }
  const OdGiPathNode* activeDrawPath() const override { return current; }
  OdInt32 activeViewRenderingStyle() const override { return renderingStyle; }
};

// A drawing context whose texts measure 10 x 2 and whose TrueType glyph is one filled square
// shell from (1, 0) to (3, 2) of the text.
class TextContext : public DummyContext {
 public:
  bool quickText = false;
  OdRxObject* drawingDatabase() const override { return nullptr; }
  OdSmartPtr<OdGiDrawable> fetchDrawableForId(OdDbIdStub*) const override { return {}; }
  bool quickTextSetting() const override { return quickText; }
  void measureText(const OdGiTextStyle&, const OdChar*, OdInt32, OdUInt32, OdGePoint3d& minPoint, OdGePoint3d& maxPoint,
                   OdGePoint3d* endPosition) const override {
    minPoint = OdGePoint3d(0, 0, 0);
    maxPoint = OdGePoint3d(10, 2, 0);
    if (endPosition) *endPosition = OdGePoint3d(10, 0, 0);
  }
  void drawTextRun(OdGiConveyorGeometry* destination, const OdGePoint3d& position, const OdGeVector3d&,
                   const OdGeVector3d&, const OdChar*, OdInt32, bool, const OdGiTextStyle*,
                   const OdGeVector3d*) const override {
    const OdGeVector3d at = position.asVector();
    const OdGePoint3d v[] = {OdGePoint3d(1, 0, 0) + at, OdGePoint3d(3, 0, 0) + at, OdGePoint3d(3, 2, 0) + at,
                             OdGePoint3d(1, 2, 0) + at};
    const OdInt32 faces[] = {4, 0, 1, 2, 3};
    destination->receiveShell(4, v, 5, faces, nullptr, nullptr, nullptr);
  }
};

// Keeps the order of what it is told, by drawable name and marker.
class OrderReactor : public SelectionReactor {
 public:
  std::string order;
  // What the viewport of the probe answered.
  bool probed = false;
  OdGeFlatPoint probeLow, probeHigh;
  OdInt32 probeNumber = 0;
  double probeLinetypeFactor = 0, probeLookAtZ = 0;
  OdInt32 pathSelected(const OdGiPathNode& path, const OdGiViewport* viewport) override {
    if (!path.drawableObjectId()) {
      if (viewport) {
        probed = true;
        viewport->deviceCorners(probeLow, probeHigh);
        probeNumber = viewport->viewportNumber();
        probeLinetypeFactor = viewport->linetypeScaleFactor();
        probeLookAtZ = viewport->lookAtPoint().z;
      }
      return 0;
    }
    order += nameOf(path.drawableObjectId());
    if (path.nodeSelectionMarker()) order += std::to_string(path.nodeSelectionMarker());
    return 2;
  }
  void drawableSelected(const OdGiDrawableDesc& d) override { order += nameOf(d.objectId); }
  static char nameOf(OdDbIdStub* id);
};

class Reactor : public SelectionReactor {
 public:
  std::map<OdDbIdStub*, int> hits;
  OdInt32 pathSelected(const OdGiPathNode& path, const OdGiViewport*) override {
    if (!path.drawableObjectId()) return 0;  // the probe
    ++hits[path.drawableObjectId()];
    return 2;  // dealt with
  }
  void drawableSelected(const OdGiDrawableDesc& d) override { ++hits[d.objectId]; }
};

char g_slots[26];

OdDbIdStub* idOf(char name) { return reinterpret_cast<OdDbIdStub*>(&g_slots[name - 'A']); }

char OrderReactor::nameOf(OdDbIdStub* id) { return char('A' + (reinterpret_cast<char*>(id) - g_slots)); }

class SelectionTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    GiModuleTest::SetUp();
    node = odGiCreateStage<OdGiSelectProc>();
    node->bindConveyorContext(&context);
    node->inputSide().attachSource(entry);
  }
  void TearDown() override {
    node->inputSide().detachSource(entry);
    node.releaseHeld();
    GiModuleTest::TearDown();
  }
  void polyline(std::vector<OdGePoint3d> points) {
    entry.geometry().receivePolyline(OdInt32(points.size()), points.data(), nullptr, nullptr, -1);
  }
  // Draws the drawables A to G and answers which were selected, with how often.
  std::map<OdDbIdStub*, int> select(const std::vector<OdGeFlatPoint>& area, OdInt32 mode) {
    Reactor reactor;
    node->setSelectionArea(area.data(), OdUInt32(area.size()), mode, &reactor);
    const std::pair<char, std::function<void()>> drawables[] = {
        {'A',
         [&] {
           polyline({{2, 2, 0}, {4, 4, 0}});
         }},
        {'B',
         [&] {
           polyline({{5, 5, 0}, {15, 5, 0}});
         }},
        {'C',
         [&] {
           polyline({{20, 20, 0}, {30, 30, 0}});
         }},
        {'D',
         [&] {
           polyline({{-5, -5, 0}, {15, -5, 0}, {15, 15, 0}, {-5, 15, 0}, {-5, -5, 0}});
         }},
        {'E',
         [&] {
           const OdGePoint3d v[] = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}};
           const OdInt32 faces[] = {3, 0, 1, 2};
           entry.geometry().receiveShell(3, v, 4, faces, nullptr, nullptr, nullptr);
         }},
        {'F',
         [&] {
           polyline({{-1, 8, 0}, {1, 8, 0}});
           polyline({{9, 1, 0}, {11, 1, 0}});
         }},
        {'G', [&] { entry.geometry().receiveRayByDirection(OdGePoint3d(20, 5, 0), OdGeVector3d(-1, 0, 0)); }},
    };
    for (const auto& [name, draw] : drawables) {
      OdGiDrawableDesc* slot = nullptr;
      OdGiLocalDrawableDesc desc(slot);
      desc.objectId = idOf(name);
      context.current = &desc;
      draw();
      node->endOfDrawable(0);
      context.current = nullptr;
    }
    node->endOfDrawable(OdGiSelectProc::kEndOfSelection);
    return reactor.hits;
  }

  OdGiSelectProcPtr node;
  OdGiConveyorEntryPoint entry;
  SelectContext context;
};

TEST_F(SelectionTest, RectanglesPolygonsAndFencesSelectEachDrawableOnce) {
  const std::vector<OdGeFlatPoint> box = {{0, 0}, {10, 10}};
  const std::vector<OdGeFlatPoint> triangle = {{0, 0}, {10, 0}, {0, 10}};
  const std::vector<OdGeFlatPoint> fence = {{0, 0}, {10, 10}};
  struct Case {
    const char* name;
    std::vector<OdGeFlatPoint> area;
    OdInt32 mode;
    std::string selected;
  } cases[] = {
      {"crossing box", box, 1, "ABEFG"},
      // Only what lies wholly inside; an unbounded ray never does.
      {"window box", box, 0, "AE"},
      {"crossing polygon", triangle, 1, "ABEFG"},
      {"window polygon", triangle, 3, "AE"},
      // Only crossings of the open fence count, overlaps along it included.
      {"fence", fence, 2, "ABEG"},
  };
  for (const Case& c : cases) {
    const std::map<OdDbIdStub*, int> hits = select(c.area, c.mode);
    std::string got;
    for (char name = 'A'; name <= 'G'; ++name) {
      auto it = hits.find(idOf(name));
      if (it == hits.end()) continue;
      got += name;
      EXPECT_EQ(it->second, 1) << c.name << ": " << name << " reported more than once";
    }
    EXPECT_EQ(got, c.selected) << c.name;
  }
}

TEST_F(SelectionTest, OfferedBlocksAndTextBoxesAreTestedWithoutTheirGeometry) {
  const std::vector<OdGeFlatPoint> box = {{0, 0}, {10, 10}};
  const OdGeBoundBlock3d outside(OdGePoint3d(20, 20, 0), OdGePoint3d(30, 30, 0));
  const OdGeBoundBlock3d across(OdGePoint3d(5, 5, 0), OdGePoint3d(30, 30, 0));
  // A text box from (0, 0) to (3, 1) in text units, placed at (2, 2) or at (9, 2).
  const OdGePoint3d textBox[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(3, 1, 0)};
  const auto textAt = [&](double x) {
    return [&textBox, x](OdGiConveyorGeometry& g) {
      g.receiveTextExtended(OdGePoint3d(x, 2, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), u"abc", 3, false,
                            nullptr, nullptr, textBox);
      return false;
    };
  };
  struct Case {
    const char* name;
    OdInt32 mode;
    std::function<bool(OdGiConveyorGeometry&)> draw;  // the offer's answer, or false
    bool skipped;
    bool selected;
  } cases[] = {
      {"crossing: a block off the area is skipped", 1,
       [&](OdGiConveyorGeometry& g) { return g.offerPointWithBox(0, OdGePoint3d(), &outside); }, true, false},
      {"crossing: a block over the area is drawn", 1,
       [&](OdGiConveyorGeometry& g) { return g.offerPointWithBox(0, OdGePoint3d(), &across); }, false, false},
      // Inside-type: geometry off the area has left it, whatever is drawn after it.
      {"window: a block off the area leaves it", 0,
       [&](OdGiConveyorGeometry& g) {
         const bool skipped = g.offerPointWithBox(0, OdGePoint3d(), &outside);
         const OdGePoint3d inside[2] = {OdGePoint3d(1, 1, 0), OdGePoint3d(2, 2, 0)};
         g.receivePolyline(2, inside, nullptr, nullptr, -1);
         return skipped;
       },
       true, false},
      {"crossing: a text box inside selects", 1, textAt(2), false, true},
      {"window: a text box inside selects at the end", 0, textAt(2), false, true},
      // Partly outside: the text itself is tested, and without a drawing context it draws nothing.
      {"crossing: a text box across the edge is drawn", 1, textAt(9), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reactor reactor;
    node->setSelectionArea(box.data(), OdUInt32(box.size()), c.mode, &reactor);
    OdGiDrawableDesc* slot = nullptr;
    OdGiLocalDrawableDesc desc(slot);
    desc.objectId = idOf('H');
    context.current = &desc;
    EXPECT_EQ(c.draw(entry.geometry()), c.skipped);
    node->endOfDrawable(0);
    context.current = nullptr;
    node->endOfDrawable(OdGiSelectProc::kEndOfSelection);
    EXPECT_EQ(reactor.hits.count(idOf('H')) == 1, c.selected);
  }
}

TEST_F(SelectionTest, TheAreaIsKeptAsGiven) {
  const OdGeFlatPoint corners[] = {{0, 0}, {10, 5}};
  Reactor reactor;
  node->setSelectionArea(corners, 2, 1, &reactor);
  OdArray<OdGeFlatPoint> area;
  OdInt32 mode = 0;
  node->selectionArea(area, mode);
  ASSERT_EQ(area.size(), 4u);
  EXPECT_EQ(mode, 1);
  EXPECT_DOUBLE_EQ(area[1].y, 5.0);
  EXPECT_DOUBLE_EQ(area[3].x, 10.0);
  EXPECT_THROW(node->setSelectionArea(nullptr, 3, 1, &reactor), OdError);
}

// Draws one drawable (pieces given) under its own descriptor and marker.
struct Drawn {
  char name;
  OdInt32 marker;
  std::function<void(OdGiConveyorGeometry&)> draw;
};

std::string selectInOrder(OdGiSelectProc& node, OdGiConveyorEntryPoint& entry, SelectContext& context,
                          const std::vector<OdGeFlatPoint>& area, OdInt32 mode, const std::vector<Drawn>& drawables,
                          OdInt32* modeAnswered = nullptr) {
  OrderReactor reactor;
  node.setSelectionArea(area.data(), OdUInt32(area.size()), mode, &reactor);
  if (modeAnswered) {
    OdArray<OdGeFlatPoint> points;
    node.selectionArea(points, *modeAnswered);
  }
  for (const Drawn& d : drawables) {
    OdGiDrawableDesc* slot = nullptr;
    OdGiLocalDrawableDesc desc(slot);
    desc.objectId = idOf(d.name);
    desc.m_marker = d.marker;
    context.current = &desc;
    d.draw(entry.geometry());
    node.endOfDrawable(0);
    context.current = nullptr;
  }
  node.endOfDrawable(OdGiSelectProc::kEndOfSelection);
  return reactor.order;
}

std::function<void(OdGiConveyorGeometry&)> segmentAt(double z0, double z1) {
  return [z0, z1](OdGiConveyorGeometry& g) {
    const OdGePoint3d p[] = {{-5, 5, z0}, {15, 5, z1}};
    g.receivePolyline(2, p, nullptr, nullptr, -1);
  };
}

// Mode 16 in a view that draws faces collects hits and reports them at the end, greatest depth
// first, once per path and marker at the smaller of its depths; in a wireframe view it is mode 1.
TEST_F(SelectionTest, DepthSortedHitsAreReportedGreatestDepthFirst) {
  const std::vector<OdGeFlatPoint> box = {{0, 0}, {10, 10}};
  const std::vector<Drawn> drawables = {
      {'A', 0, segmentAt(1, 1)},
      {'B', 0, segmentAt(5, 5)},
      // Two pieces under one marker: one hit, at the smaller depth.
      {'C', 0,
       [](OdGiConveyorGeometry& g) {
         segmentAt(2, 2)(g);
         segmentAt(7, 7)(g);
       }},
      {'D', 3, segmentAt(3, 3)},
      {'E', 0,
       [](OdGiConveyorGeometry& g) {
         const OdGePoint3d p[] = {{20, 20, 9}, {30, 30, 9}};
         g.receivePolyline(2, p, nullptr, nullptr, -1);
       }},
  };
  struct Case {
    OdInt32 style;
    OdInt32 mode;
    OdInt32 answered;
    std::string order;
  } cases[] = {
      {3, 16, 16, "BD3CA"},
      {2, 16, 16, "BD3CA"},
      // A wireframe view selects as mode 1: at the first touch, in the order drawn.
      {0, 16, 1, "ABCD3"},
      {3, 1, 1, "ABCD3"},
  };
  for (const Case& c : cases) {
    context.renderingStyle = c.style;
    node->bindConveyorContext(&context);
    OdInt32 answered = -1;
    EXPECT_EQ(selectInOrder(*node, entry, context, box, c.mode, drawables, &answered), c.order) << c.style;
    EXPECT_EQ(answered, c.answered) << c.style;
  }
}

// In a view that draws faces a pick inside a filled face selects it though no edge is touched; in
// the wireframe views, and in the inside-type modes, it does not.
TEST_F(SelectionTest, APickInsideAShadedFaceSelectsIt) {
  const std::vector<OdGeFlatPoint> pick = {{4, 4}, {4.5, 4.5}};
  const std::vector<Drawn> face = {{'A', 0, [](OdGiConveyorGeometry& g) {
                                      const OdGePoint3d v[] = {{0, 0, 0}, {10, 0, 2}, {0, 10, 4}};
                                      const OdInt32 faces[] = {3, 0, 1, 2};
                                      g.receiveShell(3, v, 4, faces, nullptr, nullptr, nullptr);
                                    }}};
  context.traits.assignFillMode(kGiFillAlways);
  struct Case {
    OdInt32 style;
    OdInt32 mode;
    bool selected;
  } cases[] = {{0, 1, false}, {1, 1, false}, {2, 1, true}, {3, 1, true}, {5, 4, true}, {3, 0, false}, {3, 16, true}};
  for (const Case& c : cases) {
    context.renderingStyle = c.style;
    node->bindConveyorContext(&context);
    EXPECT_EQ(selectInOrder(*node, entry, context, pick, c.mode, face), c.selected ? "A" : "")
        << "style " << c.style << " mode " << c.mode;
  }
}

// The probe of the reactor is made with a viewport of fixed answers when the context has none.
TEST_F(SelectionTest, TheProbeHasAViewportWhenTheContextHasNone) {
  OrderReactor reactor;
  const OdGeFlatPoint corners[] = {{0, 0}, {1, 1}};
  node->setSelectionArea(corners, 2, 1, &reactor);
  ASSERT_TRUE(reactor.probed);
  EXPECT_EQ(reactor.probeLow.x, 0.0);
  EXPECT_EQ(reactor.probeHigh.x, 100.0);
  EXPECT_EQ(reactor.probeNumber, -1);
  EXPECT_EQ(reactor.probeLinetypeFactor, 1.0);
  EXPECT_EQ(reactor.probeLookAtZ, 1.0);
}

// Texts: quick text in a wireframe view is tested as its box; the shell of a TrueType glyph in an
// outline view is tested by its edges only.
TEST_F(SelectionTest, TextsAreTestedAsTheViewDrawsThem) {
  OdStaticRxObject<TextContext> drawing;
  context.giContext = &drawing;
  OdGiTextStyle style;
  const auto text = [&style](OdGiConveyorGeometry& g) {
    g.receiveText(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), u"abc", 3, false, &style,
                  nullptr);
  };
  // Across the box's right edge, off the glyph.
  const std::vector<OdGeFlatPoint> boxEdge = {{9, 1}, {11, 1.5}};
  // Inside the glyph, off its edges.
  const std::vector<OdGeFlatPoint> glyphInside = {{1.5, 0.5}, {2.5, 1.5}};
  // Across the glyph's left edge.
  const std::vector<OdGeFlatPoint> glyphEdge = {{0.5, 0.5}, {1.5, 1.5}};
  struct Case {
    const char* name;
    bool quickText;
    OdInt32 style;
    std::vector<OdGeFlatPoint> area;
    bool selected;
  } cases[] = {
      {"quick text, wireframe: its box", true, 0, boxEdge, true},
      {"quick text, another style: its glyphs", true, 1, boxEdge, false},
      {"no quick text: its glyphs", false, 0, boxEdge, false},
      {"outline view: inside the glyph", false, 1, glyphInside, false},
      {"outline view: on the glyph's edge", false, 1, glyphEdge, true},
      {"shaded view: inside the glyph", false, 3, glyphInside, true},
  };
  for (const Case& c : cases) {
    drawing.quickText = c.quickText;
    context.renderingStyle = c.style;
    node->bindConveyorContext(&context);
    EXPECT_EQ(selectInOrder(*node, entry, context, c.area, 1, {{'T', 0, text}}), c.selected ? "T" : "") << c.name;
  }
  context.giContext = nullptr;
}

}  // namespace

}  // namespace gi_selection_test
