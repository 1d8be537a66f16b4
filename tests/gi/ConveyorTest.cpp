// The conveyor framework and the transform stages: forward pointers through idle stages, the
// linking rules of stages and connectors, the base conversions of the receiver, the matrix kinds
// of the transform stage and what each kind does to curves, shells and boxes.

#include <numbers>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/conveyor/OdGiConveyorConnector.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/conveyor/OdGiPerspectivePreprocessor.h"
#include "gi/conveyor/OdGiXformImpl.h"
#include "gi/stages/OdGiSpatialFilter.h"
#include "gi/stages/TextExtentsCache.h"
#include "platform/ThreadId.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "runtime/memory/MtAllocator.h"
#include "runtime/memory/MtAllocatorBank.h"
#include "runtime/memory/MtEnhAllocator.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/threads/ThreadsCounter.h"
#include "runtime/errors/OdError.h"
#include "tests/gi/GiTestSupport.h"

namespace gi_conveyor_test {

namespace {

using gitest::Primitive;
using gitest::RecordingGeometry;

constexpr double kPi = std::numbers::pi;

class ConveyorTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    GiModuleTest::SetUp();
    xform = odGiCreateStage<OdGiXform>();
    xform->inputSide().attachSource(entry);
    xform->outputSide().routeTo(device);
  }
  void TearDown() override {
    xform->inputSide().detachSource(entry);
    xform.releaseHeld();
    GiModuleTest::TearDown();
  }
  OdGiXformImpl& impl() { return static_cast<OdGiXformImpl&>(*xform.get()); }
  OdGiConveyorGeometry& receiverOfXform() { return static_cast<OdGiConveyorGeometry&>(impl()); }

  RecordingGeometry device;
  OdGiConveyorEntryPoint entry;
  OdGiXformPtr xform;
};

// Which receiver the entry point holds as the transform's matrix changes.
TEST_F(ConveyorTest, EntryPointFollowsTheTransformKind) {
  struct Case {
    const char* name;
    OdGeMatrix3d matrix;
    const char* expected;  // "device", "xform" or "translation"
  };
  OdGeMatrix3d skew;
  skew.entry[0][2] = 0.5;  // X and Z not perpendicular, scale 1
  const Case cases[] = {
      {"identity", OdGeMatrix3d(), "device"},
      {"translation", OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1, 2, 3)), "translation"},
      {"rotation", OdGeMatrix3d::makeRotationMatrix(0.3, OdGeVector3d(0, 0, 1)), "xform"},
      {"skew", skew, "xform"},
      {"identity again", OdGeMatrix3d(), "device"},
      {"translation again", OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0, 1, 0)), "translation"},
      {"scale", OdGeMatrix3d::makeUniformScaling(2.0), "xform"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xform->loadMatrix(c.matrix);
    OdGiConveyorGeometry* held = &entry.routedTo();
    const std::string expected = c.expected;
    if (expected == "device")
      EXPECT_EQ(held, &device);
    else if (expected == "xform")
      EXPECT_EQ(held, &receiverOfXform());
    else {
      EXPECT_NE(held, &device);
      EXPECT_NE(held, &receiverOfXform());
      // The translation stage moves the points and feeds the device.
      device.log.clear();
      const OdGePoint3d p(0, 0, 0);
      held->receivePolyline(1, &p, nullptr, nullptr, -1);
      ASSERT_EQ(device.log.size(), 1u);
      EXPECT_EQ(gitest::pt(device.log[0].points[0]), gitest::pt(OdGePoint3d() + c.matrix.translation()));
    }
  }
  // Re-routing the idle stage's output reaches the entry point in one call.
  xform->loadMatrix(OdGeMatrix3d());
  RecordingGeometry other;
  xform->outputSide().routeTo(other);
  EXPECT_EQ(&entry.routedTo(), &other);
  xform->outputSide().routeTo(device);
}

TEST_F(ConveyorTest, DetachingAndConnectors) {
  OdGiConveyorEntryPoint second;
  xform->loadMatrix(OdGeMatrix3d::makeUniformScaling(2.0));
  // Attached twice, listed twice; one detach removes one entry and points it at the empty geometry.
  xform->inputSide().attachSource(second);
  xform->inputSide().attachSource(second);
  xform->inputSide().detachSource(second);
  EXPECT_EQ(&second.routedTo(), &OdGiEmptyGeometry::defaultInstance());
  xform->loadMatrix(OdGeMatrix3d());
  EXPECT_EQ(&second.routedTo(), &device);  // the second entry still follows the stage
  xform->inputSide().detachSource(second);
  // Detaching what is not attached changes nothing.
  xform->inputSide().detachSource(second);

  // A connector forwards its destination; a detached source keeps where it pointed.
  OdGiConveyorConnector connector;
  OdGiConveyorEntryPoint fed;
  connector.attachSource(fed);
  connector.routeTo(device);
  EXPECT_EQ(&fed.routedTo(), &device);
  connector.detachSource(fed);
  RecordingGeometry other;
  connector.routeTo(other);
  EXPECT_EQ(&fed.routedTo(), &device);
}

TEST_F(ConveyorTest, BaseConversionsOfTheReceiver) {
  device.receiveInfiniteLineByDirection(OdGePoint3d(1, 1, 0), OdGeVector3d(2, 0, 0));
  device.receiveRayByDirection(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 3, 0));
  const OdGePoint3d pts[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const OdInt32 faces[4] = {3, 0, 1, 2};
  device.receiveFaceShell(3, pts, 4, faces, nullptr, nullptr);
  device.receiveTextExtended(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), OD_T("a"), 1, false, nullptr,
                             nullptr, pts);
  ASSERT_EQ(device.kinds(), (std::vector<std::string>{"xline", "ray", "shell", "text"}));
  EXPECT_EQ(gitest::pt(device.log[0].points[1]), "(3,1,0)");
  EXPECT_EQ(gitest::pt(device.log[1].points[1]), "(0,3,0)");
  EXPECT_TRUE(device.log[2].edgeVisibility.empty());
}

TEST_F(ConveyorTest, CirclesAndArcsByMatrixKind) {
  OdGiConveyorGeometry& in = entry.routedTo();
  (void)in;
  // Uniform scale 2: a circle stays a circle of radius 2 with a unit normal.
  xform->loadMatrix(OdGeMatrix3d::makeUniformScaling(2.0));
  entry.routedTo().receiveCircle(OdGePoint3d(1, 0, 0), 1.0, OdGeVector3d(0, 0, 1), nullptr);
  ASSERT_EQ(device.kinds().back(), "circle");
  EXPECT_DOUBLE_EQ(device.log.back().radius, 2.0);
  EXPECT_EQ(gitest::vec(device.log.back().normal), "(0,0,1)");
  EXPECT_EQ(gitest::pt(device.log.back().points[0]), "(2,0,0)");

  // Scale (2, 1, 1): an elliptical arc whose two exact ends are the transformed start point, kind 2.
  xform->loadMatrix(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1)));
  entry.routedTo().receiveCircle(OdGePoint3d(0, 0, 0), 1.0, OdGeVector3d(0, 0, 1), nullptr);
  ASSERT_EQ(device.kinds().back(), "ellipse");
  const Primitive& e = device.log.back();
  EXPECT_EQ(e.arcKind, 2);
  ASSERT_TRUE(e.hasEnds);
  OdGePoint3d start;
  e.ellipse.startPoint(start);
  EXPECT_EQ(gitest::pt(e.ends[0]), gitest::pt(start));
  EXPECT_EQ(gitest::pt(e.ends[1]), gitest::pt(start));
  EXPECT_NEAR(e.ellipse.semiMajorLength(), 2.0, 1e-12);
  EXPECT_NEAR(e.ellipse.semiMinorLength(), 1.0, 1e-12);

  // A mirror in X turns an arc's normal round; the sweep keeps its sense.
  xform->loadMatrix(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-1, 1, 1)));
  entry.routedTo().receiveArc(OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), kPi / 2, 0, nullptr);
  ASSERT_EQ(device.kinds().back(), "arc");
  EXPECT_LT(device.log.back().normal.z, 0.0);
  EXPECT_DOUBLE_EQ(device.log.back().sweep, kPi / 2);

  // Three collinear points under a non-uniform scale become a three-point polyline.
  xform->loadMatrix(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1)));
  entry.routedTo().receiveCircleBy3Points(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0), nullptr);
  ASSERT_EQ(device.kinds().back(), "polyline");
  EXPECT_EQ(device.log.back().points.size(), 3u);
  EXPECT_EQ(gitest::pt(device.log.back().points[2]), "(4,0,0)");
}

// A matrix whose X and Z axes are not perpendicular is skewed for every scale: its circles are not
// drawn as true circles even when the largest axis scale is 1 or more.
TEST_F(ConveyorTest, SkewBetweenXAndZIsSeenAtEveryScale) {
  for (double scale : {0.5, 1.0, 3.0}) {
    SCOPED_TRACE(scale);
    OdGeMatrix3d m = OdGeMatrix3d::makeUniformScaling(scale);
    m.entry[0][2] = 0.5 * scale;  // Z leans towards X
    xform->loadMatrix(m);
    EXPECT_NE(impl().matrixKind(), OdGiXformImpl::kUniformScale);
    device.log.clear();
    entry.routedTo().receiveCircle(OdGePoint3d(), 1.0, OdGeVector3d(0, 1, 0), nullptr);
    ASSERT_EQ(device.kinds(), std::vector<std::string>{"ellipse"});
  }
}

TEST_F(ConveyorTest, MirroredShellsKeepTheirFaceOrientation) {
  xform->loadMatrix(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-1, 1, 1)));
  const OdGePoint3d pts[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const OdInt32 faces[4] = {3, 0, 1, 2};
  const OdUInt8 visibility[3] = {0, 1, 2};
  OdGiEdgeData edges;
  edges.visibilities = visibility;
  entry.routedTo().receiveShell(3, pts, 4, faces, &edges, nullptr, nullptr);
  ASSERT_EQ(device.kinds(), std::vector<std::string>{"shell"});
  EXPECT_EQ(device.log[0].faceList, (std::vector<OdInt32>{3, 0, 2, 1}));
  EXPECT_EQ(device.log[0].edgeVisibility, (std::vector<OdUInt8>{2, 1, 0}));
  EXPECT_EQ(gitest::pt(device.log[0].points[1]), "(-1,0,0)");
  // A face list that claims more indices than it holds is refused.
  const OdInt32 bad[3] = {5, 0, 1};
  EXPECT_THROW(entry.routedTo().receiveShell(3, pts, 3, bad, nullptr, nullptr, nullptr), OdError);
}

TEST_F(ConveyorTest, OptionByteFlattensAndBoxesCarryFlags) {
  OdGeMatrix3d m = OdGeMatrix3d::makeRotationMatrix(0.5, OdGeVector3d(1, 0, 0));
  xform->loadMatrix(m);
  xform->setOptionByte(1);
  const OdGePoint3d pts[2] = {{0, 0, 5}, {1, 1, 7}};
  entry.routedTo().receivePolyline(2, pts, nullptr, nullptr, -1);
  ASSERT_EQ(device.kinds().back(), "polyline");
  for (const OdGePoint3d& p : device.log.back().points) {
    EXPECT_EQ(p.z, 0.0);
  }
  xform->setOptionByte(0);

  xform->loadMatrix(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1)));
  OdUInt32 flags = 0;
  entry.routedTo().receiveBoundingBoxInfo(OdGeBoundBlock3d(OdGePoint3d(), OdGePoint3d(1, 1, 1)), flags);
  EXPECT_EQ(flags & (kGiBoxTransformed | kGiBoxShapeChanged), kGiBoxTransformed | kGiBoxShapeChanged);
}

TEST_F(ConveyorTest, StandAloneTranslationStage) {
  OdGiTranslationXformPtr move = odGiCreateStage<OdGiTranslationXform>();
  OdGiConveyorEntryPoint in;
  move->inputSide().attachSource(in);
  move->outputSide().routeTo(device);
  EXPECT_EQ(&in.routedTo(), &device);  // a zero vector is bypassed
  move->setTranslation(OdGeVector3d(1e-11, 0, 0));
  EXPECT_EQ(&in.routedTo(), &device);
  move->setTranslation(OdGeVector3d(1, 0, 0));
  EXPECT_NE(&in.routedTo(), &device);
  in.routedTo().receiveCircle(OdGePoint3d(0, 0, 0), 2.0, OdGeVector3d(0, 0, 1), nullptr);
  ASSERT_EQ(device.kinds(), std::vector<std::string>{"circle"});
  EXPECT_EQ(gitest::pt(device.log[0].points[0]), "(1,0,0)");
  EXPECT_DOUBLE_EQ(device.log[0].radius, 2.0);
  move->inputSide().detachSource(in);
}

#ifndef NDEBUG
// Destroying a stage while a source still points at it stops a debug build.
TEST_F(ConveyorTest, StageDestroyedWithSourcesFailsLoudly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        OdGiConveyorEntryPoint dangling;
        OdGiXformPtr stage = odGiCreateStage<OdGiXform>();
        stage->inputSide().attachSource(dangling);
        stage.releaseHeld();
      },
      "source");
}
#endif

}  // namespace

namespace {

// entry -> transform -> perspective preprocessor -> spatial filter -> device: which receiver the
// entry point holds as the stages switch themselves on and off.
class ChainTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    GiModuleTest::SetUp();
    xform = odGiCreateStage<OdGiXform>();
    perspective = odGiCreateStage<OdGiPerspectivePreprocessor>();
    filter = odGiCreateStage<OdGiSpatialFilter>();
    filter->outputSide().routeTo(device);
    filter->outsideOutput().routeTo(device);
    filter->inputSide().attachSource(perspective->outputSide());
    perspective->inputSide().attachSource(xform->outputSide());
    xform->inputSide().attachSource(entry);
  }
  void TearDown() override {
    // Chains are torn down from the entry point on: every source is detached before its stage goes.
    xform->inputSide().detachSource(entry);
    perspective->inputSide().detachSource(xform->outputSide());
    filter->inputSide().detachSource(perspective->outputSide());
    xform.releaseHeld();
    perspective.releaseHeld();
    filter.releaseHeld();
    GiModuleTest::TearDown();
  }
  template <class T>
  static OdGiConveyorGeometry* receiverOf(const OdSmartPtr<T>& stage) {
    return dynamic_cast<OdGiConveyorGeometry*>(stage.get());
  }

  gitest::RecordingGeometry device;
  OdGiConveyorEntryPoint entry;
  OdGiXformPtr xform;
  OdGiPerspectivePreprocessorPtr perspective;
  OdGiSpatialFilterPtr filter;
};

TEST_F(ChainTest, EntryPointHoldsTheFirstWorkingStage) {
  struct Case {
    const char* name;
    OdGeMatrix3d matrix;
    bool perspectiveOn;
    bool filterOn;
    const char* expected;
  };
  const OdGeMatrix3d identity;
  const OdGeMatrix3d move = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5, 0, 0));
  const OdGeMatrix3d turn = OdGeMatrix3d::makeRotationMatrix(1.0, OdGeVector3d(0, 0, 1));
  const Case cases[] = {
      {"all idle", identity, false, false, "device"},
      {"clipping on", identity, false, true, "filter"},
      {"clipping off again", identity, false, false, "device"},
      {"perspective on", identity, true, false, "perspective"},
      {"perspective and clipping", identity, true, true, "perspective"},
      {"translation", move, true, true, "translation"},
      {"general matrix", turn, true, true, "xform"},
      {"general matrix, the rest idle", turn, false, false, "xform"},
      {"translation, the rest idle", move, false, false, "translation"},
      {"identity, clipping on", identity, false, true, "filter"},
      {"everything off", identity, false, false, "device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xform->loadMatrix(c.matrix);
    perspective->setEnabled(c.perspectiveOn);
    if (c.filterOn)
      filter->assignFilter(OdGeFlatPoint(0, 0), OdGeFlatPoint(10, 10), false, 0, false, 0);
    else
      filter->assignFilter(OdGeFlatPoint(1e20, 1e20), OdGeFlatPoint(-1e20, -1e20), false, 0, false, 0);
    OdGiConveyorGeometry* held = &entry.routedTo();
    const std::string expected = c.expected;
    if (expected == "device") {
      EXPECT_EQ(held, &device);
    }
    if (expected == "filter") {
      EXPECT_EQ(held, receiverOf(filter));
    }
    if (expected == "perspective") {
      EXPECT_EQ(held, receiverOf(perspective));
    }
    if (expected == "xform") {
      EXPECT_EQ(held, receiverOf(xform));
    }
    if (expected == "translation") {
      for (OdGiConveyorGeometry* other : {static_cast<OdGiConveyorGeometry*>(&device), receiverOf(filter),
                                          receiverOf(perspective), receiverOf(xform)})
        EXPECT_NE(held, other);
    }
  }
}

// The perspective preprocessor breaks curves into polylines without normals and passes the rest.
TEST_F(ChainTest, PerspectiveTessellatesCurves) {
  OdArray<double> values;
  for (int i = 0; i < 5; ++i) values.append(0.01);
  perspective->assignDeviationValues(values);
  gitest::TestConveyorContext context;
  perspective->bindConveyorContext(&context);
  entry.routedTo().receiveArc(OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.0, 0, nullptr);
  ASSERT_EQ(device.kinds(), std::vector<std::string>{"polyline"});
  EXPECT_FALSE(device.log[0].hasNormal);
  EXPECT_EQ(device.log[0].marker, -1);
  const OdGePoint3d pts[2] = {{0, 0, 0}, {1, 0, 0}};
  const OdGeVector3d z(0, 0, 1);
  entry.routedTo().receivePolyline(2, pts, &z, nullptr, 7);
  EXPECT_FALSE(device.log.back().hasNormal);
  EXPECT_EQ(device.log.back().marker, 7);
  entry.routedTo().receiveMetafile(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), nullptr, false, false);
  EXPECT_EQ(device.kinds().back(), "polyline");
  perspective->bindConveyorContext(nullptr);
}

// While the module runs, threads announced with option 0x2 get pools of their own in its allocators
// and text extents maps of their own, with 0x4 only the maps, with other options neither; they give
// them back when they are removed.
TEST_F(ChainTest, AnnouncedThreadsGetPoolsAndMapsByTheirOptions) {
  auto* chunks = dynamic_cast<MtAllocator*>(giAllocatorBank()->allocatorAt(0));
  auto* pages = dynamic_cast<MtEnhAllocator*>(giAllocatorBank()->allocatorAt(1));
  ASSERT_TRUE(chunks && pages);
  struct Case {
    std::uint32_t options;
    bool pools, maps;
  };
  const Case cases[] = {{0x2, true, true}, {0x4, false, true}, {0x1, false, false}, {0x8, false, false}};
  int stored = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // The calling thread as the worker: what it stores while counted lands in a map of its own (the
    // first worker takes over the default map, which it leaves to the next) or in the shared one.
    const std::uint32_t ids[1] = {platformCurrentThreadId()};
    const OdUInt32 before = textExtentsEntryCount();
    runningThreadsCounter().increment();
    runningThreadsCounter().threadsAdded(1, ids, c.options);
    EXPECT_EQ(chunks->poolOfThread(ids[0]) != nullptr, c.pools);
    EXPECT_EQ(pages->poolOfThread(ids[0]) != nullptr, c.pools);
    TextExtentsKey key;
    key.text = OdString(OD_T("announced"));
    key.value = static_cast<OdUInt32>(++stored);
    key.computeHash();
    textExtentsStore(key, TextExtents());
    runningThreadsCounter().threadsRemoved(1, ids);
    runningThreadsCounter().decrement();
    EXPECT_EQ(textExtentsEntryCount(), before + (c.maps ? 1u : 0u));
    EXPECT_EQ(chunks->poolOfThread(ids[0]), nullptr);
    EXPECT_FALSE(chunks->hasThreadPools());
    EXPECT_FALSE(pages->hasThreadPools());
  }
}

// The module registers its stage classes once; a second start fails at the first class.
TEST_F(ChainTest, ModuleRegistersItsClassesOnce) {
  OdRxDictionaryPtr classes = classDictionary();
  for (const char* name : {"OdGiHlrResults", "OdGiConveyorNode", "OdGiExtAccum", "OdGiPerspectivePreprocessor",
                           "OdGiSpatialFilter", "OdGiXform", "OdGiPolyline", "OdGiXformOptimizer",
                           "OdGiTranslationXform", "OdGiSelector", "OdGiTransientManager"})
    EXPECT_TRUE(classes->hasKey(OdString(name))) << name;
  try {
    currentGiModule()->initializeModule();
    ADD_FAILURE() << "a second start was accepted";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eExtendedError);
  }
  // The allocator bank lives from start to stop and is built again by the next start.
  ASSERT_NE(giAllocatorBank(), nullptr);
  EXPECT_EQ(giAllocatorBank()->count(), 2);
  xform->inputSide().detachSource(entry);
  perspective->inputSide().detachSource(xform->outputSide());
  filter->inputSide().detachSource(perspective->outputSide());
  xform.releaseHeld(), perspective.releaseHeld(), filter.releaseHeld();
  EXPECT_EQ(releaseGiModule(), 0);
  EXPECT_EQ(giAllocatorBank(), nullptr);
  EXPECT_EQ(defaultLinetypeDashes(), nullptr);
  loadGiModule();
  ASSERT_NE(giAllocatorBank(), nullptr);
  EXPECT_NE(dynamic_cast<MtAllocator*>(giAllocatorBank()->allocatorAt(0)), nullptr);
  EXPECT_NE(dynamic_cast<MtEnhAllocator*>(giAllocatorBank()->allocatorAt(1)), nullptr);
  xform = odGiCreateStage<OdGiXform>();
  perspective = odGiCreateStage<OdGiPerspectivePreprocessor>();
  filter = odGiCreateStage<OdGiSpatialFilter>();
  filter->inputSide().attachSource(perspective->outputSide());
  perspective->inputSide().attachSource(xform->outputSide());
  xform->inputSide().attachSource(entry);
  ASSERT_NE(defaultLinetypeDashes(), nullptr);
  EXPECT_EQ(defaultLinetypeDashes()->size(), 1u);
  EXPECT_EQ((*defaultLinetypeDashes())[0].length, 0.0);
}

}  // namespace

}  // namespace gi_conveyor_test
