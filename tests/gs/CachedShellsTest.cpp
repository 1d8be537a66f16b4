// Shells through the node cache: the shells of one primitive (the segments of a wide polyline) are
// recorded together, and played back as the one quadrilateral over them when they cover less than
// four device units across or up, as every shell otherwise.

#include <string>
#include <vector>

#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/model/OdGsBaseModel.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_cached_shells_test {

namespace {

// An open polyline 0.02 wide along (0, 0), (0.3, 0), (0.3, 0.1).
class WidePath : public OdGiPolyline {
 public:
  OdUInt32 vertexCount() const override { return 3; }
  bool isClosedLoop() const override { return false; }
  OdGeVector3d planeNormal() const override { return OdGeVector3d(0, 0, 1); }
  double thicknessValue() const override { return 0.0; }
  double constantWidthValue() const override { return 0.02; }
  bool hasVertexWidths() const override { return false; }
  double elevationValue() const override { return 0.0; }
  // The last vertex of an open polyline is a single point.
  OdInt32 segmentKind(OdUInt32 index) const override { return index < 2 ? kLine : 3; }
  void lineSegment2d(OdUInt32 index, OdGeLineSeg2d& segment) const override {
    OdGeFlatPoint a, b;
    point2dAt(index, a);
    point2dAt(index + 1, b);
    segment.set(a, b);
  }
  void arcSegment3d(OdUInt32, OdGeCircArc3d&) const override {}
  void arcSegment2d(OdUInt32, OdGeCircArc2d&) const override {}
  void point2dAt(OdUInt32 index, OdGeFlatPoint& point) const override {
    static const OdGeFlatPoint corners[3] = {{0, 0}, {0.3, 0}, {0.3, 0.1}};
    point = corners[index < 3 ? index : 2];
  }
  void widthsAt(OdUInt32, double& start, double& end) const override { start = end = 0.02; }
};

class WidePolyline : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  mutable int drawn = 0;
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    ++drawn;
    OdStaticRxObject<WidePath> path;
    draw->worldGeometry()->drawLwPolyline(path, 0, 0);
    return true;
  }
};

// The shells it receives, with their vertices brought back from the device to the world.
class ShellLog : public gstest::PrimitiveLog {
 public:
  OdGeMatrix3d deviceToWorld;
  std::vector<std::vector<OdGePoint3d>> shells;
  void receiveShell(OdInt32 count, const OdGePoint3d* points, OdInt32 size, const OdInt32* faces,
                    const OdGiEdgeData* edges, const OdGiFaceData* faceData,
                    const OdGiVertexData* vertexData) override {
    PrimitiveLog::receiveShell(count, points, size, faces, edges, faceData, vertexData);
    std::vector<OdGePoint3d>& shell = shells.emplace_back(points, points + count);
    for (OdGePoint3d& p : shell) p.transformBy(deviceToWorld);
  }
  OdGeExtents3d box() const {
    OdGeExtents3d box;
    for (const auto& shell : shells)
      for (const OdGePoint3d& p : shell) box.includePoint(p);
    return box;
  }
};

class CachedShellsTest : public gstest::GsTest {
 protected:
  // What the 200-unit device shows of the polyline recorded through the cache and played from the
  // recording, with the camera on the square of the given half width.
  static ShellLog show(double halfWidth) {
    OdSmartPtr<gstest::VectorizeTestDevice> device = OdRxObjectImpl<gstest::VectorizeTestDevice>::createObject();
    OdSmartPtr<OdGsBaseModel> model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    // The view takes the device's rectangle when it is set.
    device->setOutputRect({0, 0, 200, 200});
    auto* view = static_cast<OdGsBaseViewVectorizer*>(made.get());
    view->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    view->placeCamera(OdGePoint3d(0.15, 0.05, 10), OdGePoint3d(0.15, 0.05, 0), OdGeVector3d(0, 1, 0), 2 * halfWidth,
                      2 * halfWidth, 0);
    ShellLog log;
    view->vectorizer().vectorizerOutput().routeTo(log);
    OdSmartPtr<WidePolyline> polyline = OdRxObjectImpl<WidePolyline>::createObject();
    view->attachDrawable(polyline.get(), model.get());
    device->updateDevice(nullptr);
    log.deviceToWorld = view->combinedTransform().inverse();
    log.lines.clear(), log.shells.clear();
    device->invalidateEverything();
    device->updateDevice(nullptr);
    EXPECT_EQ(polyline->drawn, 1) << "not played from the recording";
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    return log;
  }
};

TEST_F(CachedShellsTest, MergedShellsUnderFourDeviceUnitsPlayAsOneQuadrilateral) {
  // Seen large, the two segments' shells.
  const ShellLog large = show(0.5);
  ASSERT_EQ(large.lines, (std::vector<std::string>{"shell 4 5", "shell 4 5"}));
  const OdGeExtents3d segments = large.box();
  struct Case {
    const char* name;
    double halfWidth;
    bool quadrilateral;
  } cases[] = {
      {"about 3 by 1 units", 10.0, true},
      {"about 10 by 4 units: too low", 3.0, true},
      {"about 16 by 6 units", 2.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShellLog played = show(c.halfWidth);
    if (!c.quadrilateral) {
      EXPECT_EQ(played.lines, large.lines);
      continue;
    }
    // One quadrilateral over both segments, in place of them.
    ASSERT_EQ(played.lines, std::vector<std::string>{"shell 4 5"});
    const OdGeExtents3d box = played.box();
    const OdGeTolerance tol(1e-9, 1e-9);
    EXPECT_TRUE(box.minPoint().isEqualTo(segments.minPoint(), tol))
        << gstest::PrimitiveLog::pt(box.minPoint()) << gstest::PrimitiveLog::pt(segments.minPoint());
    EXPECT_TRUE(box.maxPoint().isEqualTo(segments.maxPoint(), tol))
        << gstest::PrimitiveLog::pt(box.maxPoint()) << gstest::PrimitiveLog::pt(segments.maxPoint());
  }
}

}  // namespace

}  // namespace gs_cached_shells_test
