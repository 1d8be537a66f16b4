// The model-to-view stage: its matrices and their cached inverses, the model transform stack, the
// deviations of each coordinate system, and nested clip boundaries that must clip exactly once.
#include <gtest/gtest.h>

#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/conveyor/OdGiXform.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "runtime/errors/OdError.h"
#include "tests/gi/PipelineTestSupport.h"

namespace gi_model_to_view_test {

namespace {

// Both helpers leave the z of a translation at 0, so the drawings in these tests stay in the plane
// z = 0.
OdGeMatrix3d translation(double x, double y) { return OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(x, y, 0)); }
OdGeMatrix3d scaling(double s) { return OdGeMatrix3d::makeUniformScaling(s); }

// Two points stand for opposite corners, the lower left first. The other fields of the boundary
// keep their defaults.
OdGiClipBoundary rectangle(double x0, double y0, double x1, double y1) {
  OdGiClipBoundary b;
  b.points.append(OdGeFlatPoint(x0, y0));
  b.points.append(OdGeFlatPoint(x1, y1));
  return b;
}

// Products and inverses pick up rounding, so matrices are compared within 1e-9 and not for
// equality.
bool near(const OdGeMatrix3d& a, const OdGeMatrix3d& b) { return a.isEqualTo(b, OdGeTolerance{1e-9, 1e-9}); }

// Feeds one stage from two entry points, one for model geometry and one for eye geometry. Both end
// in the same recorder, so a test that draws on both tells them apart by their order in out.log.
class ModelToViewTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    gitest::GiModuleTest::SetUp();
    stage = OdGiModelToViewProc::desc()->createInstance();
    stage->bindConveyorContext(&context);
    stage->outputSide().routeTo(out);
    stage->modelEntry().attachSource(model);
    stage->eyeEntry().attachSource(eye);
  }
  void TearDown() override {
    // Both sources come off before the stage pointer is cleared, because the entries are members
    // that outlive the stage.
    stage->modelEntry().detachSource(model);
    stage->eyeEntry().detachSource(eye);
    stage = nullptr;
    gitest::GiModuleTest::TearDown();
  }
  // The line runs from x -100 to 100 in the coordinates of the entry it is given, long enough to
  // cross the clip rectangles used here on both sides.
  void line(OdGiConveyorEntryPoint& entry, double y) {
    const OdGePoint3d pts[2] = {OdGePoint3d(-100, y, 0), OdGePoint3d(100, y, 0)};
    entry.geometry().receivePolyline(2, pts, nullptr, nullptr, -1);
  }

  pipetest::TraitsContext context;
  gitest::RecordingGeometry out;
  OdGiConveyorEntryPoint model, eye;
  OdGiModelToViewProcPtr stage;
};

TEST_F(ModelToViewTest, IdentityEntriesReachTheDestinationDirectly) {
  // Comparing addresses shows that nothing sits between an entry and the destination while the
  // matrices are identity and no clip is set.
  EXPECT_EQ(&model.geometry(), &out);
  EXPECT_EQ(&eye.geometry(), &out);
  // Starts as something other than identity, so the check below fails if loadedMatrix() leaves its
  // argument alone.
  OdGeMatrix3d loaded = translation(1, 1);
  stage->modelEntryTransform().loadedMatrix(loaded);
  EXPECT_TRUE(near(loaded, OdGeMatrix3d()));
  EXPECT_FALSE(stage->hasClipBoundary());
}

TEST_F(ModelToViewTest, ModelStackComposesAndPopsAndRefusesAnEmptyPop) {
  stage->pushModelTransform(translation(5, 0));
  stage->pushModelTransform(scaling(2));
  // The matrix pushed last acts on a point first: model x 1 is doubled to 2 and then moved to 7.
  // The opposite order would give 12.
  EXPECT_TRUE(near(stage->modelToWorldTransform(), translation(5, 0) * scaling(2)));
  EXPECT_TRUE(near(stage->worldToModelTransform(), (translation(5, 0) * scaling(2)).inverse()));
  stage->popModelTransform();
  EXPECT_TRUE(near(stage->modelToWorldTransform(), translation(5, 0)));
  stage->popModelTransform();
  EXPECT_TRUE(near(stage->modelToWorldTransform(), OdGeMatrix3d()));
  try {
    stage->popModelTransform();
    // Reached only when the pop does not throw. The try block is used instead of EXPECT_THROW
    // because the error code is checked as well.
    FAIL() << "an empty stack popped";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidIndex);
  }
}

TEST_F(ModelToViewTest, ViewMatricesAndTheirInverses) {
  stage->pushModelTransform(translation(1, 2));
  const OdGeMatrix3d view = OdGeMatrix3d::makeRotationMatrix(0.5, geAxisZ) * translation(-3, 0);
  // Set after the push, so the products that contain the model transform must follow the new view
  // matrix and not keep values from before.
  stage->setWorldToEyeTransform(view);
  EXPECT_TRUE(near(stage->modelToEyeTransform(), view * translation(1, 2)));
  EXPECT_TRUE(near(stage->eyeToModelTransform(), (view * translation(1, 2)).inverse()));
  EXPECT_TRUE(near(stage->eyeToWorldTransform(), view.inverse()));

  // An eye frame: x, y, z axes and origin in world coordinates.
  stage->setEyeCoordinateSystem(OdGePoint3d(10, 0, 0), geAxisY, -geAxisX, geAxisZ);
  // World (10, 1, 0) lies one unit from the eye origin along world y, which is the eye's x axis,
  // so it becomes eye (1, 0, 0).
  const OdGePoint3d p = OdGeMatrix3d::transformPoint(stage->worldToEyeTransform(), OdGePoint3d(10, 1, 0));
  EXPECT_NEAR(p.x, 1.0, 1e-12);
  EXPECT_NEAR(p.y, 0.0, 1e-12);

  // Output space: model geometry goes through E x W x M, eye geometry through E.
  stage->setEyeToOutputTransform(scaling(3));
  out.log.clear();
  const OdGePoint3d origin[2] = {OdGePoint3d(), OdGePoint3d(1, 0, 0)};
  model.geometry().receivePolyline(2, origin, nullptr, nullptr, -1);
  eye.geometry().receivePolyline(2, origin, nullptr, nullptr, -1);
  ASSERT_EQ(out.log.size(), 2u);
  // The translation by (1, 2) is still on the stack. The model origin goes to world (1, 2, 0),
  // then to eye (2, 9, 0) in the frame set above, and the scaling by 3 makes it (6, 27, 0).
  const OdGePoint3d expected =
      OdGeMatrix3d::transformPoint(scaling(3) * stage->worldToEyeTransform() * translation(1, 2), OdGePoint3d());
  EXPECT_TRUE(out.log[0].points[0].isEqualTo(expected, OdGeTolerance{1e-9, 1e-9}));
  // The second record is the eye polyline. Only the scaling by 3 applies to it, so eye x 1 becomes
  // 3.
  EXPECT_TRUE(out.log[1].points[1].isEqualTo(OdGePoint3d(3, 0, 0), OdGeTolerance{1e-9, 1e-9}));
}

TEST_F(ModelToViewTest, DeviationsPerCoordinateSystem) {
  OdArray<double> values;
  // The five values differ, so an answer taken from the wrong index shows up.
  for (double v : {0.1, 0.2, 0.3, 0.4, 0.5}) values.append(v);
  stage->setDeviationValues(values);
  // Geometry that its model transform doubles must keep to half the deviation in its own units.
  stage->pushModelTransform(scaling(2));
  for (OdUInt32 k = 0; k < 5; ++k) {
    // With a scale of 2 the value 0.1 becomes 0.05 in model units, while the eye side ignores the
    // model transform.
    EXPECT_DOUBLE_EQ(stage->modelDeviation().toleranceFor(k, OdGePoint3d()), values[k] / 2);
    EXPECT_DOUBLE_EQ(stage->eyeDeviation().toleranceFor(k, OdGePoint3d()), values[k]);
  }
  // Five values are set, so index 5 is the first one out of range.
  EXPECT_THROW(stage->modelDeviation().toleranceFor(5, OdGePoint3d()), OdError);
  EXPECT_THROW(stage->eyeDeviation().toleranceFor(7, OdGePoint3d()), OdError);

  gitest::FixedDeviation source(0.25);
  // The source takes precedence over the values set earlier: its 0.25 is what the eye side
  // returns, and the model side still halves it to 0.125.
  stage->setDeviationSource(&source);
  EXPECT_EQ(stage->deviationSource(), &source);
  EXPECT_DOUBLE_EQ(stage->modelDeviation().toleranceFor(0, OdGePoint3d()), 0.125);
  EXPECT_DOUBLE_EQ(stage->eyeDeviation().toleranceFor(0, OdGePoint3d()), 0.25);
}

// Each step pushes or pops; after it one line across the whole drawing is drawn in the current
// model space and the stage's output must hold exactly one piece with the given x range in world.
TEST_F(ModelToViewTest, NestedTransformsAndClipsClipExactlyOnce) {
  enum Op { kPushModel, kPopModel, kPushClip, kPopClip };
  // Only a model push reads matrix and only a clip push reads clip. The rows build on each other,
  // each starting from the state the row before it left, so they cannot be reordered or run alone.
  struct Step {
    const char* name;
    Op op;
    OdGeMatrix3d matrix;
    OdGiClipBoundary clip;
    double lineY;  // in the model space of the step
    double fromX, toX, worldY;
  };
  // The block's clip 0 to 10 is 5 to 15 in world and meets the viewport's 0 to 10 in 5 to 10.
  // Inside the nested block a point x lies at world 5 + x / 2, so its clip from 2 to 6 keeps 6 to
  // 8, and a line at y 4 is drawn at world y 2.
  const Step steps[] = {
      {"no clip", kPushModel, OdGeMatrix3d(), {}, 5, -100, 100, 5},
      {"viewport clip", kPushClip, {}, rectangle(0, 0, 10, 10), 5, 0, 10, 5},
      {"block moved by 5", kPushModel, translation(5, 0), {}, 5, 0, 10, 5},
      {"the block's own clip", kPushClip, {}, rectangle(0, 0, 10, 10), 5, 5, 10, 5},
      {"nested block scaled by 1/2", kPushModel, scaling(0.5), {}, 4, 5, 10, 2},
      {"nested block's clip", kPushClip, {}, rectangle(2, 0, 6, 20), 4, 6, 8, 2},
      {"nested clip popped", kPopClip, {}, {}, 4, 5, 10, 2},
      {"nested block popped", kPopModel, {}, {}, 5, 5, 10, 5},
      {"block clip popped", kPopClip, {}, {}, 5, 0, 10, 5},
      {"block popped", kPopModel, {}, {}, 5, 0, 10, 5},
      {"viewport clip popped", kPopClip, {}, {}, 5, -100, 100, 5},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    switch (s.op) {
      case kPushModel: stage->pushModelTransform(s.matrix); break;
      case kPopModel: stage->popModelTransform(); break;
      case kPushClip: stage->pushClipBoundary(s.clip); break;
      case kPopClip: stage->popClipBoundary(); break;
    }
    // Each clip in the table overlaps the ones around it, so something must stay visible at every
    // step.
    EXPECT_FALSE(stage->clipsEverything());
    out.log.clear();
    line(model, s.lineY);
    // One polyline with two points is the whole result; a piece drawn twice or split at a boundary
    // would change the count.
    ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polyline"}));
    const std::vector<OdGePoint3d>& p = out.log[0].points;
    ASSERT_EQ(p.size(), 2u);
    // The smaller and larger x are compared, so the direction of the piece does not matter.
    EXPECT_NEAR(std::min(p.front().x, p.back().x), s.fromX, 1e-9);
    EXPECT_NEAR(std::max(p.front().x, p.back().x), s.toX, 1e-9);
    EXPECT_NEAR(p.front().y, s.worldY, 1e-9);
  }
  // The identity pushed by the first row is still on the stack here. The entries must reach the
  // destination directly all the same, as they did before the first clip.
  EXPECT_FALSE(stage->hasClipBoundary());
  EXPECT_EQ(&model.geometry(), &out);
  EXPECT_EQ(&eye.geometry(), &out);
}

TEST_F(ModelToViewTest, EyeGeometryIsClippedInWorldSpace) {
  // World x is eye x + 20, so the line spans world -80 to 120 and is cut to 0 to 10. It comes out
  // in eye coordinates because the eye-to-output matrix is left at identity.
  stage->setWorldToEyeTransform(translation(-20, 0));
  stage->pushClipBoundary(rectangle(0, 0, 10, 10));
  // Eye x = world x - 20: the clip keeps eye x from -20 to -10.
  line(eye, 5);
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polyline"}));
  EXPECT_NEAR(std::min(out.log[0].points.front().x, out.log[0].points.back().x), -20, 1e-9);
  EXPECT_NEAR(std::max(out.log[0].points.front().x, out.log[0].points.back().x), -10, 1e-9);
  stage->popClipBoundary();
}

TEST_F(ModelToViewTest, ABoundaryBesideItsEnclosingOneHidesEverythingAndOnlyCounts) {
  try {
    stage->popClipBoundary();
    FAIL() << "popped without a boundary";
  } catch (const OdError& e) {
    // A clip pop without a boundary reports a different code from a pop of the empty model stack,
    // which gives eInvalidIndex.
    EXPECT_EQ(e.code(), eNotApplicable);
  }
  stage->pushClipBoundary(rectangle(0, 0, 10, 10));
  // This rectangle starts at x 20 and the enclosing one ends at x 10, so they have nothing in
  // common.
  stage->pushClipBoundary(rectangle(20, 0, 30, 10));
  EXPECT_TRUE(stage->clipsEverything());
  // It would fit the outermost rectangle, but a boundary inside a hidden one cannot make anything
  // visible again. It still needs its own pop: the first pop below takes this one off, and only
  // the second removes the boundary that hides everything.
  stage->pushClipBoundary(rectangle(0, 0, 10, 10));
  stage->popClipBoundary();
  EXPECT_TRUE(stage->clipsEverything());
  stage->popClipBoundary();
  EXPECT_FALSE(stage->clipsEverything());
  EXPECT_TRUE(stage->hasClipBoundary());
  // The enclosing boundary still clips as before.
  line(model, 5);
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polyline"}));
  // The line reaches x 100, so an end at 10 shows the cut by the first rectangle.
  EXPECT_NEAR(std::max(out.log[0].points.front().x, out.log[0].points.back().x), 10, 1e-9);
  stage->popClipBoundary();
  EXPECT_FALSE(stage->hasClipBoundary());
}

}  // namespace

}  // namespace gi_model_to_view_test
