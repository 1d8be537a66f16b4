// Hidden-line removal: a square of two triangles hides what lies behind it, and the pieces that
// come out are checked by their end points; pierced, coplanar and point-like segments, the
// inverted depth sense and the kept hidden pieces.

#include <atomic>
#include <cmath>
#include <set>
#include <thread>

#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/stages/OdGiHLRemover.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/RxInit.h"
#include "runtime/threads/OdRxThreadPoolService.h"
#include "tests/gi/PipelineTestSupport.h"

namespace gi_hidden_line_test {

namespace {

struct Piece {
  double x0, y0, z0, x1, y1, z1;
};

bool samePieces(const std::vector<Piece>& got, const std::vector<Piece>& want, std::string& why) {
  if (got.size() != want.size()) {
    why = "got " + std::to_string(got.size()) + " pieces, want " + std::to_string(want.size());
    return false;
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    const double* g = &got[i].x0;
    const double* w = &want[i].x0;
    for (int k = 0; k < 6; ++k)
      if (std::fabs(g[k] - w[k]) > 1e-9) {
        why = "piece " + std::to_string(i) + " coordinate " + std::to_string(k) + " is " + std::to_string(g[k]);
        return false;
      }
  }
  return true;
}

class HiddenLineTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    GiModuleTest::SetUp();
    node = odGiCreateStage<OdGiHLRemover>();
    context.traits.data().fillType = kGiFillAlways;
    context.traits.data().color = OdCmRawColor(0xC2FF0000u);
    context.traits.data().lineweight = 35;
    node->bindConveyorContext(&context);
    node->inputSide().attachSource(entry);
    node->outputSide().routeTo(device);
    node->switchOn(true);
  }
  void TearDown() override {
    node->inputSide().detachSource(entry);
    node.releaseHeld();
    GiModuleTest::TearDown();
  }
  // The square (0,0)-(10,10) at depth 5, as one quad face split into two triangles.
  void drawSquare() {
    // A flush leaves the traits unfilled; the square is drawn filled so that it hides.
    context.traits.data().fillType = kGiFillAlways;
    const OdGePoint3d v[] = {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}};
    const OdInt32 faces[] = {3, 0, 1, 2, 3, 0, 2, 3};
    entry.geometry().receiveShell(4, v, 8, faces, nullptr, nullptr, nullptr);
  }
  void drawLine(const std::vector<OdGePoint3d>& points) {
    entry.geometry().receivePolyline(OdInt32(points.size()), points.data(), nullptr, nullptr, -1);
  }
  std::vector<Piece> emitted() const {
    std::vector<Piece> out;
    for (const gitest::Primitive& p : device.log) {
      EXPECT_EQ(p.kind, "polyline");
      EXPECT_EQ(p.points.size(), 2u);
      if (p.points.size() == 2)
        out.push_back(Piece{p.points[0].x, p.points[0].y, p.points[0].z, p.points[1].x, p.points[1].y, p.points[1].z});
    }
    return out;
  }

  OdGiHLRemoverPtr node;
  OdGiConveyorEntryPoint entry;
  gitest::RecordingGeometry device;
  pipetest::TraitsContext context;
};

TEST_F(HiddenLineTest, OnlyTheVisiblePiecesComeOut) {
  struct Case {
    const char* name;
    bool inverted;
    std::vector<OdGePoint3d> line;
    std::vector<Piece> want;
  } cases[] = {
      {"behind, across", false, {{-5, 5, 0}, {15, 5, 0}}, {{-5, 5, 0, 0, 5, 0}, {10, 5, 0, 15, 5, 0}}},
      {"in front", false, {{-5, 5, 10}, {15, 5, 10}}, {{-5, 5, 10, 15, 5, 10}}},
      {"behind, inside", false, {{2, 2, 0}, {8, 8, 0}}, {}},
      {"in the plane", false, {{2, 5, 5}, {8, 5, 5}}, {{2, 5, 5, 8, 5, 5}}},
      // From behind to in front: cut where it pierces the square (x = 5), the far part hidden.
      {"piercing", false, {{2, 5, 0}, {8, 5, 10}}, {{5, 5, 5, 8, 5, 10}}},
      {"polyline with a corner behind",
       false,
       {{-5, 5, 0}, {5, 5, 0}, {5, 15, 0}},
       {{-5, 5, 0, 0, 5, 0}, {5, 10, 0, 5, 15, 0}}},
      {"beside", false, {{12, -5, 0}, {12, 15, 0}}, {{12, -5, 0, 12, 15, 0}}},
      // With smaller depth nearer the roles swap.
      {"inverted: in front is hidden",
       true,
       {{-5, 5, 10}, {15, 5, 10}},
       {{-5, 5, 10, 0, 5, 10}, {10, 5, 10, 15, 5, 10}}},
      {"inverted: behind is seen", true, {{2, 2, 0}, {8, 8, 0}}, {{2, 2, 0, 8, 8, 0}}},
      {"point-like, hidden", false, {{5, 5, 0}, {5, 5, 0}}, {}},
      {"point-like, seen", false, {{5, 5, 9}, {5, 5, 9}}, {{5, 5, 9, 5, 5, 9}}},
  };
  for (const Case& c : cases) {
    device.log.clear();
    node->setDepthInverted(c.inverted);
    drawSquare();
    drawLine(c.line);
    node->removeHiddenLines();
    std::string why;
    EXPECT_TRUE(samePieces(emitted(), c.want, why)) << c.name << ": " << why;
  }
}

// Many small triangles: a 40 x 40 mesh over the same square, and a small patch far away. The
// triangles that may hide a segment are looked up by its box; the pieces are those the square gives.
TEST_F(HiddenLineTest, ManyTrianglesHideAsOneSurface) {
  std::vector<OdGePoint3d> grid;
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 40; ++j) grid.emplace_back(0.25 * j, 0.25 * i, 5.0);
  const auto at = [](double x0, double y0, double x1, double y1, double x) {
    return OdGePoint3d(x, y0 + (y1 - y0) * (x - x0) / (x1 - x0), 0.0);
  };
  struct Case {
    const char* name;
    bool inverted;
    std::vector<OdGePoint3d> line;
    std::vector<Piece> want;
  } cases[] = {
      {"behind, across",
       false,
       {{-5, 5.1, 0}, {15, 5.3, 0}},
       {{-5, 5.1, 0, 0, at(-5, 5.1, 15, 5.3, 0).y, 0}, {10, at(-5, 5.1, 15, 5.3, 10).y, 0, 15, 5.3, 0}}},
      {"in front", false, {{-5, 5.1, 10}, {15, 5.3, 10}}, {{-5, 5.1, 10, 15, 5.3, 10}}},
      {"behind, inside", false, {{2.1, 2.2, 0}, {8.3, 7.9, 0}}, {}},
      {"behind the far patch",
       false,
       {{40, 40.5, 0}, {60, 40.5, 0}},
       {{40, 40.5, 0, 50, 40.5, 0}, {51, 40.5, 0, 60, 40.5, 0}}},
      {"beside both", false, {{20, -5, 0}, {20, 45, 0}}, {{20, -5, 0, 20, 45, 0}}},
      {"inverted: in front is hidden",
       true,
       {{-5, 5.1, 10}, {15, 5.3, 10}},
       {{-5, 5.1, 10, 0, at(-5, 5.1, 15, 5.3, 0).y, 10}, {10, at(-5, 5.1, 15, 5.3, 10).y, 10, 15, 5.3, 10}}},
  };
  for (const Case& c : cases) {
    device.log.clear();
    node->setDepthInverted(c.inverted);
    context.traits.data().fillType = kGiFillAlways;
    entry.geometry().receiveMesh(41, 41, grid.data(), nullptr, nullptr, nullptr);
    const OdGePoint3d patch[] = {{50, 40, 5}, {51, 40, 5}, {51, 41, 5}, {50, 41, 5}};
    const OdInt32 faces[] = {4, 0, 1, 2, 3};
    entry.geometry().receiveShell(4, patch, 5, faces, nullptr, nullptr, nullptr);
    drawLine(c.line);
    node->removeHiddenLines();
    std::string why;
    EXPECT_TRUE(samePieces(emitted(), c.want, why)) << c.name << ": " << why;
  }
}

TEST_F(HiddenLineTest, PiecesCarryTheirLinesTraits) {
  drawSquare();
  context.traits.data().color = OdCmRawColor(0xC200FF00u);
  context.traits.data().lineweight = 50;
  drawLine({{-5, 5, 0}, {15, 5, 0}});
  OdUInt32 colors = 0;
  context.onNotice = [&] { colors = context.traits.data().color.rawValue(); };
  node->removeHiddenLines();
  ASSERT_EQ(device.log.size(), 2u);
  EXPECT_EQ(colors, 0xC200FF00u);
  EXPECT_EQ(context.traits.data().lineweight, 50);
  EXPECT_EQ(context.traits.data().fillType, kGiFillNever);
}

TEST_F(HiddenLineTest, WithoutDestinationTheResultsStayWithHiddenPieces) {
  node->outputSide().routeTo(OdGiEmptyGeometry::defaultInstance());
  node->setKeepHidden(true);
  drawSquare();
  drawLine({{-5, 5, 0}, {15, 5, 0}});
  drawLine({{-5, 5, 10}, {15, 5, 10}});
  node->removeHiddenLines();
  EXPECT_TRUE(device.log.empty());
  OdUInt32 count = 0;
  OdGiHlrResultsPtr results = node->openResults(&count);
  EXPECT_EQ(count, 2u);
  const HlrLine* behind = results->nextLine();
  ASSERT_NE(behind, nullptr);
  EXPECT_EQ(behind->key->lineweight, 35);
  ASSERT_EQ(behind->visible.size(), 4u);
  ASSERT_EQ(behind->second.size(), 2u);
  EXPECT_DOUBLE_EQ(behind->second[0].x, 0.0);
  EXPECT_DOUBLE_EQ(behind->second[1].x, 10.0);
  const HlrLine* front = results->nextLine();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->visible.size(), 2u);
  EXPECT_TRUE(front->second.empty());
  EXPECT_EQ(results->nextLine(), nullptr);
  results->rewind();
  EXPECT_EQ(results->nextLine(), behind);
  node->dropCollected();
}

// With hidden pieces kept: the hidden part of a segment is what is not seen, less what runs
// along a hiding triangle's edge; a segment touching the square at a corner is not hidden at all.
TEST_F(HiddenLineTest, KeptHiddenPiecesAreTheRestOfTheSegment) {
  node->outputSide().routeTo(OdGiEmptyGeometry::defaultInstance());
  node->setKeepHidden(true);
  struct Case {
    const char* name;
    std::vector<OdGePoint3d> line;
    std::size_t visiblePoints;
    std::vector<double> hiddenX;  // x of the hidden pieces' ends
  } cases[] = {
      {"behind, across", {{-5, 5, 0}, {15, 5, 0}}, 4, {0, 10}},
      {"behind, from a corner in", {{2, 2, 0}, {15, 2, 0}}, 2, {2, 10}},
      // Along the diagonal both triangles share: from vertex to vertex of each, neither kind.
      {"along the shared edge", {{0, 0, 0}, {10, 10, 0}}, 0, {}},
      {"touching a corner", {{5, 15, 0}, {15, 5, 0}}, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drawSquare();
    drawLine(c.line);
    node->removeHiddenLines();
    OdUInt32 count = 0;
    OdGiHlrResultsPtr results = node->openResults(&count);
    ASSERT_EQ(count, 1u);
    const HlrLine* line = results->nextLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->visible.size(), c.visiblePoints);
    ASSERT_EQ(line->second.size(), c.hiddenX.size());
    for (std::size_t i = 0; i < c.hiddenX.size(); ++i) EXPECT_NEAR(line->second[i].x, c.hiddenX[i], 1e-9) << i;
    node->dropCollected();
  }
}

TEST_F(HiddenLineTest, SwitchedOffTheNodeIsTransparent) {
  node->switchOn(false);
  drawSquare();
  drawLine({{-5, 5, 0}, {15, 5, 0}});
  EXPECT_EQ(device.kinds(), (std::vector<std::string>{"shell", "polyline"}));
  node->switchOn(true);
  device.log.clear();
  drawLine({{-5, 5, 0}, {15, 5, 0}});
  node->removeHiddenLines();
  // Nothing of the first square was collected: the whole line is seen.
  EXPECT_EQ(device.log.size(), 1u);
}

// A "ThreadPool" of three workers over std::thread that notes the threads its work ran on.
class Pool : public OdRxThreadPoolService {
 public:
  class Thread : public OdRxPoolThread {
   public:
    ~Thread() override { waitDone(); }
    void runAsync(Routine routine, void* argument) override {
      waitDone();
      m_thread = std::thread([routine, argument] {
        routine(argument);
        ++ran;
      });
    }
    void waitDone() override {
      if (m_thread.joinable()) m_thread.join();
    }

   private:
    std::thread m_thread;
  };
  static inline std::atomic<int> ran{0};
  void initializeModule() override {}
  void uninitializeModule() override {}
  OdUInt32 regularThreadCount() const override { return 3; }
  OdUInt32 flaggedThreadCount() const override { return 3; }
  OdSmartPtr<OdRxPoolThread> newThread() override {
    return OdSmartPtr<OdRxPoolThread>(OdRxObjectImpl<Thread>::createObject().get());
  }
};

// A module of that name that is no thread pool.
class NotAPool : public OdRxModule {
 public:
  void initializeModule() override {}
  void uninitializeModule() override {}
};

// With a thread pool the lines are taken by its workers, with the same pieces coming out; a
// "ThreadPool" of another kind is refused when the node is switched on.
TEST_F(HiddenLineTest, AThreadPoolsWorkersTakeTheLines) {
  const auto pieces = [&](OdGiHLRemover& remover) {
    device.log.clear();
    remover.bindConveyorContext(&context);
    remover.inputSide().attachSource(entry);
    remover.outputSide().routeTo(device);
    remover.switchOn(true);
    drawSquare();
    for (int k = 0; k < 12; ++k) drawLine({{-5, 1.0 + k * 0.5, 0}, {15, 1.0 + k * 0.5, k % 2 ? 10.0 : 0.0}});
    remover.removeHiddenLines();
    remover.inputSide().detachSource(entry);
    return emitted();
  };
  node->inputSide().detachSource(entry);
  OdGiHLRemoverPtr single = odGiCreateStage<OdGiHLRemover>();
  const std::vector<Piece> alone = pieces(*single);
  ASSERT_GT(alone.size(), 12u);

  static const OdRxStaticModuleEntry kPool[] = {{OD_T("ThreadPool"), OdRxStaticModule<Pool>::createModule},
                                                {nullptr, nullptr}};
  const OdRxStaticModuleEntry* previous = staticModuleTable();
  registerStaticModuleTable(kPool);
  Pool::ran = 0;
  OdGiHLRemoverPtr pooled = odGiCreateStage<OdGiHLRemover>();
  const std::vector<Piece> shared = pieces(*pooled);
  std::string why;
  EXPECT_TRUE(samePieces(shared, alone, why)) << why;
  EXPECT_EQ(Pool::ran.load(), 3);
  pooled.releaseHeld();
  dynamicLinker()->dropModule(OdString(OD_T("ThreadPool")));

  static const OdRxStaticModuleEntry kWrong[] = {{OD_T("ThreadPool"), OdRxStaticModule<NotAPool>::createModule},
                                                 {nullptr, nullptr}};
  registerStaticModuleTable(kWrong);
  OdGiHLRemoverPtr refused = odGiCreateStage<OdGiHLRemover>();
  EXPECT_THROW(refused->switchOn(true), OdError_NotThatKindOfClass);
  refused.releaseHeld();
  dynamicLinker()->dropModule(OdString(OD_T("ThreadPool")));
  registerStaticModuleTable(previous);
  node->inputSide().attachSource(entry);
}

}  // namespace

}  // namespace gi_hidden_line_test
