// Selection: a rectangle and a polygon, in crossing, inside and fence modes, select the drawables
// whose pieces qualify, each once.

#include <functional>
#include <map>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/stages/OdGiSelectProc.h"
#include "tests/gi/PipelineTestSupport.h"
#include "runtime/errors/OdError.h"

namespace gi_selection_test {

namespace {

// A context whose current drawable is the descriptor the test pushes.
class SelectContext : public pipetest::TraitsContext {
 public:
  OdGiLocalDrawableDesc* current = nullptr;
  const OdGiDrawableDesc* activeDrawableDescriptor() const override { return current; }
  const OdGiPathNode* activeDrawPath() const override { return current; }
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

OdDbIdStub* idOf(char name) {
  static char slots[26];
  return reinterpret_cast<OdDbIdStub*>(&slots[name - 'A']);
}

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

}  // namespace

}  // namespace gi_selection_test
