// What a body does with errors that are not its model's: the output running out of memory while a
// body is drawn reaches the caller (the conversion fails the drawing), in every pass. Faces of a
// model that cannot be drawn are passed over (BrepRendererTest).

#include <gtest/gtest.h>

#include <new>

#include "modeler/render/OdBrepRenderer.h"
#include "runtime/errors/OdError.h"
#include "tests/modeler/ModelerTestSupport.h"

namespace modeler_modeler_failure_test {

using namespace modelertest;

// An output whose every primitive fails as an allocation past the memory limit does: the C++
// allocator's error, or the engine's eOutOfMemory (its arrays and strings).
class FullGeometry : public OdGiViewportGeometry {
 public:
  void drawPolylinePoints(OdInt32, const OdGePoint3d*, const OdGeVector3d*, OdInt32) override { fail(); }
  void drawEllipticalArc(const OdGeEllipArc3d&, const OdGePoint3d*, OdInt32) override { fail(); }
  void drawCircleByCenter(const OdGePoint3d&, double, const OdGeVector3d&) override { fail(); }
  void drawArcBy3Points(const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&, OdInt32) override { fail(); }
  void drawNurbsCurve(const OdGeNurbCurve3d&) override { fail(); }
  void drawShellFaces(OdInt32, const OdGePoint3d*, OdInt32, const OdInt32*, const OdGiEdgeData*, const OdGiFaceData*,
                      const OdGiVertexData*) override {
    fail();
  }
  int attempts = 0;
  bool engineError = false;

 private:
  void fail() {
    ++attempts;
    if (engineError) throw OdError(eOutOfMemory);
    throw std::bad_alloc();
  }
};

class FullDrawBase : public OdGiViewportDraw {
 public:
  FullDrawBase() : m_traits(m_drawn) {}
  OdGiSubEntityTraits* entityTraits() const override {
    return const_cast<OdStaticRxObject<RecordingTraits>*>(&m_traits);
  }
  OdGiViewportGeometry* viewportGeometry() const override {
    return const_cast<OdStaticRxObject<FullGeometry>*>(&geometry);
  }
  OdGiViewport* currentViewport() const override { return const_cast<OdStaticRxObject<RecordingViewport>*>(&viewport); }
  double tessellationDeviation(OdUInt32, const OdGePoint3d&) const override { return 0.001; }
  OdUInt32 isolineCount() const override { return 4; }
  OdStaticRxObject<FullGeometry> geometry;
  OdStaticRxObject<RecordingViewport> viewport;

 private:
  Drawn m_drawn;
  OdStaticRxObject<RecordingTraits> m_traits;
};

using FullDraw = OdStaticRxObject<FullDrawBase>;

TEST(ModelerFailure, AnOutputThatRunsOutOfMemoryFailsTheCallerInEveryPass) {
  struct Case {
    const char* pass;
    bool cylinder;
    OdUInt32 flags;  // 0: the silhouettes
  };
  // The cylinder's curved edges go through the sampling that falls back to straight lines.
  const Case cases[] = {
      {"edges", false, kBrepDrawEdges},          {"curved edges", true, kBrepDrawEdges},
      {"loop edges", false, kBrepDrawFaceEdges}, {"isolines", true, kBrepDrawIsolines},
      {"shaded", false, kBrepDrawShaded},        {"silhouettes", true, 0},
  };
  for (const Case& c : cases)
    for (bool engineError : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.pass << (engineError ? ", eOutOfMemory" : ", std::bad_alloc"));
      OdSmartPtr<OdModelerGeometryImpl> body = newBody();
      if (c.cylinder)
        body->makeFrustum(4, 1, 1, 1);
      else
        body->makeBox(2, 2, 2);
      FullDraw draw;
      draw.geometry.engineError = engineError;
      draw.viewport.direction = OdGeVector3d(1, 0, 0);
      bool reached = false;
      try {
        if (c.flags)
          body->drawWithFlags(&draw, c.flags, nullptr);
        else
          body->drawSilhouettesOf(&draw);
      } catch (const std::bad_alloc&) {
        reached = !engineError;
      } catch (const OdError& error) {
        reached = engineError && error.code() == eOutOfMemory;
      }
      EXPECT_TRUE(reached);
      // The first failure ends the drawing: nothing is drawn again in its place.
      EXPECT_EQ(draw.geometry.attempts, 1);
    }
}

}  // namespace modeler_modeler_failure_test
