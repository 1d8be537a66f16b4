// The model section stage: transparent without a section, a section along x clips in the plane
// across x and gives the geometry back in its own coordinates, a null section changes nothing.
#include <gtest/gtest.h>

#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/conveyor/OdGiModelSection.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "tests/gi/PipelineTestSupport.h"

namespace gi_model_section_test {

namespace {

// Puts the section stage between one entry point and a recording geometry, so what the stage lets
// through can be read from out.log after each line() call.
class ModelSectionTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    gitest::GiModuleTest::SetUp();
    stage = odGiCreateStage<OdGiModelSection>();
    stage->bindConveyorContext(&context);
    stage->outputSide().routeTo(out);
    stage->inputSide().attachSource(entry);
  }
  void TearDown() override {
    // The source is detached while the stage still exists, and the stage is released before the
    // module's own teardown runs.
    stage->inputSide().detachSource(entry);
    stage = nullptr;
    gitest::GiModuleTest::TearDown();
  }
  void line(const OdGePoint3d& a, const OdGePoint3d& b) {
    const OdGePoint3d pts[2] = {a, b};
    entry.geometry().receivePolyline(2, pts, nullptr, nullptr, -1);
  }

  pipetest::TraitsContext context;
  gitest::RecordingGeometry out;
  OdGiConveyorEntryPoint entry;
  OdGiModelSectionPtr stage;
};

TEST_F(ModelSectionTest, SectionsClipInTheirOwnSpaceAndGiveTheGeometryBack) {
  EXPECT_FALSE(stage->isEnabled());
  EXPECT_EQ(&stage->outputSide().routedTo(), &out);
  line(OdGePoint3d(3, -100, 5), OdGePoint3d(3, 100, 5));
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polyline"}));
  // Compared without a tolerance: with no section set, the coordinates must arrive untouched.
  EXPECT_EQ(out.log[0].points[0], OdGePoint3d(3, -100, 5));

  stage->setSection(nullptr);
  EXPECT_FALSE(stage->isEnabled());

  // Normal along x: section space x is world y and section y is world z.
  OdGiClipBoundary section;
  section.normal = geAxisX;
  section.points.append(OdGeFlatPoint(0, 0));
  // Two points are opposite corners of a rectangle, so world y and world z are each kept from 0 to
  // 10 while x stays unlimited. The first case runs from y -100 to 100 at z 5 and comes back as y
  // 0 to 10; the third lies at z 50 and vanishes.
  section.points.append(OdGeFlatPoint(10, 10));
  stage->setSection(&section);
  EXPECT_TRUE(stage->isEnabled());
  struct Case {
    const char* name;
    OdGePoint3d from, to;
    bool kept;
    // Read only when kept is true.
    OdGePoint3d keptFrom, keptTo;
  } cases[] = {
      {"across the section", {3, -100, 5}, {3, 100, 5}, true, {3, 0, 5}, {3, 10, 5}},
      {"along the normal passes whole", {-50, 4, 4}, {50, 4, 4}, true, {-50, 4, 4}, {50, 4, 4}},
      {"outside in z", {3, -100, 50}, {3, 100, 50}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    out.log.clear();
    line(c.from, c.to);
    // A line outside leaves no record at all, so the loop must move on before log[0] is read.
    if (!c.kept) {
      EXPECT_TRUE(out.log.empty());
      continue;
    }
    ASSERT_EQ(out.kinds(), (std::vector<std::string>{"polyline"}));
    EXPECT_TRUE(out.log[0].points.front().isEqualTo(c.keptFrom, OdGeTolerance{1e-9, 1e-9}))
        << gitest::pt(out.log[0].points.front());
    EXPECT_TRUE(out.log[0].points.back().isEqualTo(c.keptTo, OdGeTolerance{1e-9, 1e-9}))
        << gitest::pt(out.log[0].points.back());
  }
  // The section is still set here; switching the stage off is enough to disable it.
  stage->setEnabled(false);
  EXPECT_FALSE(stage->isEnabled());
}

}  // namespace

}  // namespace gi_model_section_test
