// The projector stages: flattening of points, vectors, extrusions and normals onto the XY plane and
// onto any plane, curves rebuilt when they leave their plane, face normals counted from the face
// list, and the wiring of sources as the stage is switched on and off.

#include <memory>
#include <vector>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/render/OdGiProjectorImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "tests/gi/GiTestSupport.h"

namespace gi_projector_test {

namespace {

using gitest::RecordingGeometry;

void expectNear(const OdGePoint3d& actual, const OdGePoint3d& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}
void expectNear(const OdGeVector3d& actual, const OdGeVector3d& expected, const char* what) {
  expectNear(OdGePoint3d(actual.x, actual.y, actual.z), OdGePoint3d(expected.x, expected.y, expected.z), what);
}

// Keeps the face normals a shell brings, as many as it has faces.
class ShellRecorder : public RecordingGeometry {
 public:
  void receiveShell(OdInt32 count, const OdGePoint3d* vertices, OdInt32 size, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* data) override {
    RecordingGeometry::receiveShell(count, vertices, size, faceList, edges, faces, data);
    faceNormals.clear();
    if (faces && faces->normals) faceNormals.push_back(faces->normals[0]);
  }
  std::vector<OdGeVector3d> faceNormals;
};

// An output that counts how often it is re-pointed.
class CountingSource : public OdGiConveyorOutput {
 public:
  void routeTo(OdGiConveyorGeometry& destination) override {
    target = &destination;
    ++routings;
  }
  OdGiConveyorGeometry& routedTo() override { return *target; }
  OdGiConveyorGeometry* target = nullptr;
  int routings = 0;
};

class ProjectorTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    GiModuleTest::SetUp();
    xy = odGiCreateStage<OdGiXYProjector>();
    plane = odGiCreateStage<OdGiPlaneProjector>();
    for (OdGiConveyorNode* node : nodes()) {
      node->inputSide().attachSource(entry[node == xy.get() ? 0 : 1]);
      node->outputSide().routeTo(device);
    }
    xy->enable();
    plane->enable();
  }
  void TearDown() override {
    xy->inputSide().detachSource(entry[0]);
    plane->inputSide().detachSource(entry[1]);
    xy.releaseHeld();
    plane.releaseHeld();
    GiModuleTest::TearDown();
  }
  std::vector<OdGiConveyorNode*> nodes() { return {xy.get(), plane.get()}; }
  OdGiConveyorGeometry& input(int which) { return entry[which].routedTo(); }

  ShellRecorder device;
  OdGiConveyorEntryPoint entry[2];
  OdGiXYProjectorPtr xy;
  OdGiPlaneProjectorPtr plane;
};

TEST_F(ProjectorTest, RegisteredByNameOnceAndStartDisabled) {
  OdRxDictionaryPtr classes = classDictionary();
  EXPECT_TRUE(classes->hasKey(OdString(OD_T("OdGiXYProjector"))));
  EXPECT_TRUE(classes->hasKey(OdString(OD_T("OdGiPlaneProjector"))));
  EXPECT_FALSE(odGiCreateStage<OdGiXYProjector>()->isEnabled());
  for (void (*init)() : {&OdGiXYProjector::rxInit, &OdGiPlaneProjector::rxInit}) {
    try {
      init();
      ADD_FAILURE() << "registered twice";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), static_cast<OdResult>(312));
    }
  }
}

// Polyline points and extrusions on both stages: the XY plane, and a plane through z = 2 tilted
// about X by 90 degrees (normal -Y), so that its foot points keep x and z.
TEST_F(ProjectorTest, PolylinePointsAndExtrusionsAreFlattened) {
  plane->setPlane(OdGePlane(OdGePoint3d(0, 4, 2), OdGeVector3d(0, -1, 0)));
  struct Case {
    const char* name;
    int stage;
    OdGeVector3d extrusion;
    bool hasExtrusion;
    bool expectExtrusion;
    OdGeVector3d expectedExtrusion;
    OdGePoint3d expectedPoint;  // of (1, 2, 3)
  };
  const Case cases[] = {
      {"xy, extrusion along Z is dropped", 0, {0, 0, 5}, true, false, {}, {1, 2, 0}},
      {"xy, slanted extrusion keeps its XY part", 0, {3, 0, 5}, true, true, {3, 0, 0}, {1, 2, 0}},
      {"xy, no extrusion stays absent", 0, {}, false, false, {}, {1, 2, 0}},
      {"plane, extrusion along the normal is dropped", 1, {0, 7, 0}, true, false, {}, {1, 4, 3}},
      {"plane, slanted extrusion", 1, {1, 7, 2}, true, true, {1, 0, 2}, {1, 4, 3}},
  };
  for (const Case& c : cases) {
    device.log.clear();
    const OdGePoint3d pts[2] = {{1, 2, 3}, {5, 6, 7}};
    const OdGeVector3d normal(0, 0, 1);
    input(c.stage).receivePolyline(2, pts, &normal, c.hasExtrusion ? &c.extrusion : nullptr, 9);
    ASSERT_EQ(device.kinds(), std::vector<std::string>{"polyline"}) << c.name;
    const gitest::Primitive& p = device.log[0];
    expectNear(p.points[0], c.expectedPoint, c.name);
    EXPECT_FALSE(p.hasNormal) << c.name;
    EXPECT_EQ(p.marker, 9) << c.name;
    EXPECT_EQ(p.hasExtrusion, c.expectExtrusion) << c.name;
    if (c.expectExtrusion) expectNear(p.extrusion, c.expectedExtrusion, c.name);
  }
}

TEST_F(ProjectorTest, CirclesStayCirclesOnlyWhenParallel) {
  struct Case {
    const char* name;
    OdGeVector3d normal;
    double radius;
    const char* expectedKind;
    OdGeVector3d expectedNormal;
  };
  const Case cases[] = {
      {"horizontal, up", {0, 0, 2}, 3.0, "circle", {0, 0, 1}},
      {"horizontal, down", {0, 0, -1}, 3.0, "circle", {0, 0, -1}},
      {"vertical", {1, 0, 0}, 3.0, "ellipse", {}},
      {"vertical, zero radius", {1, 0, 0}, 0.0, "polyline", {}},
  };
  for (const Case& c : cases) {
    device.log.clear();
    input(0).receiveCircle(OdGePoint3d(1, 2, 3), c.radius, c.normal, nullptr);
    ASSERT_EQ(device.kinds(), std::vector<std::string>{c.expectedKind}) << c.name;
    const gitest::Primitive& p = device.log[0];
    if (std::string(c.expectedKind) == "circle") {
      expectNear(p.points[0], OdGePoint3d(1, 2, 0), c.name);
      EXPECT_DOUBLE_EQ(p.radius, c.radius) << c.name;
      expectNear(p.normal, c.expectedNormal, c.name);
    } else if (std::string(c.expectedKind) == "ellipse") {
      // Seen edge on: a flat arc of minor radius 0 across the circle's diameter along Y.
      EXPECT_NEAR(p.ellipse.semiMinorLength(), 0.0, 1e-9) << c.name;
      EXPECT_NEAR(p.ellipse.semiMajorLength(), 3.0, 1e-9) << c.name;
      expectNear(p.ellipse.center(), OdGePoint3d(1, 2, 0), c.name);
      EXPECT_EQ(p.arcKind, 2) << c.name;
      EXPECT_TRUE(p.hasEnds) << c.name;
    } else {
      ASSERT_EQ(p.points.size(), 1u) << c.name;
      expectNear(p.points[0], OdGePoint3d(1, 2, 0), c.name);
      EXPECT_EQ(p.marker, -1) << c.name;
    }
  }
}

// Three points that make no circle or arc go on as the lines through them.
TEST_F(ProjectorTest, ThreePointCurvesThatCannotBeBuiltBecomeLines) {
  const OdGePoint3d a(0, 0, 1), b(1, 1, 2), c(2, 2, 3);
  struct Case {
    const char* name;
    int call;  // 0 circle, 1 arc
    OdInt32 arcKind;
    const char* expectedKind;
  };
  const Case cases[] = {
      {"circle", 0, 0, "polyline"},
      {"open arc", 1, 0, "polyline"},
      {"sector arc", 1, 1, "polygon"},
      {"chord arc", 1, 2, "polygon"},
  };
  for (const Case& k : cases) {
    device.log.clear();
    if (k.call == 0)
      input(0).receiveCircleBy3Points(a, b, c, nullptr);
    else
      input(0).receiveArcBy3Points(a, b, c, k.arcKind, nullptr);
    ASSERT_EQ(device.kinds(), std::vector<std::string>{k.expectedKind}) << k.name;
    ASSERT_EQ(device.log[0].points.size(), 3u) << k.name;
    expectNear(device.log[0].points[2], OdGePoint3d(2, 2, 0), k.name);
  }
  // A real arc becomes an elliptical arc whose end points are the mapped ones.
  device.log.clear();
  input(0).receiveArcBy3Points(OdGePoint3d(1, 0, 0), OdGePoint3d(0, 0, 1), OdGePoint3d(-1, 0, 0), 0, nullptr);
  ASSERT_EQ(device.kinds(), std::vector<std::string>{"ellipse"});
  EXPECT_TRUE(device.log[0].hasEnds);
  expectNear(device.log[0].ends[0], OdGePoint3d(1, 0, 0), "start");
  expectNear(device.log[0].ends[1], OdGePoint3d(-1, 0, 0), "end");
}

// Hole loops carry no face normal: one normal for the face list below, and reading a second would
// run past the one-entry array (caught by the address checker).
TEST_F(ProjectorTest, ShellFaceNormalsAreCountedFromTheFaceList) {
  const OdGePoint3d vertices[7] = {{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 4, 1}, {1, 1, 1}, {2, 1, 1}, {1, 2, 1}};
  const OdInt32 faceList[] = {4, 0, 1, 2, 3, -3, 4, 5, 6};
  auto normals = std::make_unique<OdGeVector3d[]>(1);
  normals[0] = OdGeVector3d(0, 1, -1);
  OdGiFaceData faces;
  faces.normals = normals.get();
  for (int stage = 0; stage < 2; ++stage) {
    device.log.clear();
    input(stage).receiveShell(7, vertices, 9, faceList, nullptr, &faces, nullptr);
    ASSERT_EQ(device.kinds(), std::vector<std::string>{"shell"});
    ASSERT_EQ(device.faceNormals.size(), 1u);
    expectNear(device.faceNormals[0], OdGeVector3d(0, 0, -1), "face normal");
    expectNear(device.log[0].points[2], OdGePoint3d(4, 4, 0), "vertex");
  }
  // A count that runs past the list maps no normal from beyond it.
  const OdInt32 overrun[] = {4, 0, 1, 2, 3, 5, 4, 5};
  device.log.clear();
  input(0).receiveShell(7, vertices, 8, overrun, nullptr, &faces, nullptr);
  ASSERT_EQ(device.kinds(), std::vector<std::string>{"shell"});
}

TEST_F(ProjectorTest, EnableAndDisableRewireOnlyOnChange) {
  OdGiXYProjectorPtr node = odGiCreateStage<OdGiXYProjector>();
  RecordingGeometry out;
  CountingSource source;
  node->outputSide().routeTo(out);
  node->inputSide().attachSource(source);
  EXPECT_EQ(source.target, &out);  // disabled: straight to the destination
  const int before = source.routings;
  node->enable();
  node->enable();
  EXPECT_EQ(source.routings, before + 1);
  EXPECT_EQ(source.target, static_cast<OdGiConveyorGeometry*>(static_cast<OdGiXYProjectorImpl*>(node.get())));
  node->disable();
  node->disable();
  EXPECT_EQ(source.routings, before + 2);
  EXPECT_EQ(source.target, &out);
  node->inputSide().detachSource(source);
}

TEST_F(ProjectorTest, PlaneProjectorMapsOntoATiltedPlaneAndRefusesNoNormal) {
  const OdGeVector3d n = OdGeVector3d(1, 0, 1) * (1.0 / std::sqrt(2.0));
  plane->setPlane(OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 1)));
  expectNear(plane->projectionNormal(), n, "normal");
  // (2, 5, 0): its foot on x + z = 0 is (1, 5, -1).
  const OdGePoint3d p(2, 5, 0);
  input(1).receivePolyline(1, &p, nullptr, nullptr, -1);
  expectNear(device.log.back().points[0], OdGePoint3d(1, 5, -1), "foot point");
  // A circle lying in a parallel plane keeps its shape; its normal snaps to -n when opposed.
  input(1).receiveCircle(OdGePoint3d(3, 0, 3), 2.0, OdGeVector3d(-1, 0, -1), nullptr);
  ASSERT_EQ(device.log.back().kind, "circle");
  expectNear(device.log.back().points[0], OdGePoint3d(0, 0, 0), "centre");
  expectNear(device.log.back().normal, -n, "reversed normal");

  // A box announced downstream is flattened and its flags say so.
  OdUInt32 flags = 0x10;
  input(1).receiveBoundingBoxInfo(OdGeBoundBlock3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1)), flags);
  EXPECT_EQ(flags, 0x17u);

  // A plane through three points on one line has no normal: refused, the old plane stays.
  EXPECT_THROW(plane->setPlane(OdGePlane(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), OdGePoint3d(2, 2, 2))), OdError);
  expectNear(plane->projectionNormal(), n, "kept normal");
  input(1).receivePolyline(1, &p, nullptr, nullptr, -1);
  expectNear(device.log.back().points[0], OdGePoint3d(1, 5, -1), "kept projection");
}

}  // namespace

}  // namespace gi_projector_test
