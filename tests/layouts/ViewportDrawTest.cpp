// A viewport entity as a drawable and in a database: its outline, extents, transformation, the
// notices of its clip entity and its audit.

#include <cmath>
#include <string>
#include <vector>

#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "entities/curves/OdDbLine.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "tests/entities/DrawRecordingFake.h"

namespace layouts_viewport_draw_test {

namespace {

// Checks a viewport entity by building one with a known centre and paper size, running one
// operation on it and comparing the result with values worked out by hand. Drawing goes to a
// recorder whose log is read back as text, while the transformation and audit tests also look
// straight into the implementation data for values such as the view height and the snap spacing.
// Most tests first make the viewport resident in model space and keep it open for write during the
// checks. Audit messages are collected as strings by the class below, so a test can compare both
// their number and their wording.
class FindingsAuditInfo : public OdDbAuditInfo {
 public:
  explicit FindingsAuditInfo(bool fix) : OdDbAuditInfo(fix) {}
  void reportObjectError(const OdDbObject*, const OdString& value, const OdString& validation,
                         const OdString& repair) override {
    // The three texts become one string, so a whole finding can be compared at once, as in "Width
    // (0) | Not >0 | Set to 1".
    findings.push_back(dbtest::narrow(value) + " | " + dbtest::narrow(validation) + " | " + dbtest::narrow(repair));
  }
  std::vector<std::string> findings;
};

// The result belongs to no database yet; a test that needs a resident viewport passes it to
// addToModelSpace.
OdDbViewportPtr makeViewport(const OdGePoint3d& centre, double width, double height) {
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  viewport->setCenterPointValue(centre);
  viewport->setWidthValue(width);
  viewport->setHeightValue(height);
  return viewport;
}

class ViewportDrawTest : public NewDatabaseFixture {
 protected:
  // The entity resident in model space, still open for write.
  OdDbObjectId addToModelSpace(OdDbEntity* entity) {
    // The block is opened for write because adding an entity changes it, and it is released when
    // the function returns.
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    return model->addEntity(entity);
  }
};

TEST_F(ViewportDrawTest, OutlineIsOneUnfilledPolygonAtZeroElevation) {
  OdDbViewportPtr viewport = makeViewport(OdGePoint3d(10.0, 5.0, 0.0), 4.0, 2.0);
  addToModelSpace(viewport.get());
  drawtest::Recorder recorder;
  recorder.context.database = m_db.get();
  EXPECT_TRUE(viewport->produceWorldGeometry(&recorder.world));
  const std::vector<std::string> polygons = recorder.log.only("polygon");
  ASSERT_EQ(polygons.size(), 1u);
  // Half the size on each side of the centre: x runs 10 ± 2 and y runs 5 ± 1. The corners start at
  // the lower left and go up first, and the comparison depends on that order.
  EXPECT_EQ(polygons[0], "polygon (8,4,0) (8,6,0) (12,6,0) (12,4,0)");
  ASSERT_EQ(recorder.log.linetypes.size(), 1u);
  EXPECT_NE(recorder.log.linetypes[0], nullptr);  // Continuous of the drawing
  EXPECT_EQ(recorder.log.only("lineweight"), std::vector<std::string>{"lineweight 0"});
  EXPECT_EQ(recorder.log.only("fill"), std::vector<std::string>{"fill 2"});

  OdGeExtents3d extents;
  ASSERT_EQ(viewport->geometricExtents(extents), eOk);
  EXPECT_TRUE(extents.minPoint().isEqualTo(OdGePoint3d(8.0, 4.0, 0.0)));
  EXPECT_TRUE(extents.maxPoint().isEqualTo(OdGePoint3d(12.0, 6.0, 0.0)));
}

TEST_F(ViewportDrawTest, ClipEntityDrawsTheOutlineInstead) {
  OdDbLinePtr line = OdDbLine::createObject();
  const OdDbObjectId lineId = addToModelSpace(line.get());
  // Lets go of the line, which was open for write, before it is opened again for read further
  // down.
  line = nullptr;
  OdDbViewportPtr viewport = makeViewport(OdGePoint3d(0.0, 0.0, 0.0), 4.0, 2.0);
  const OdDbObjectId viewportId = addToModelSpace(viewport.get());
  viewport->setNonRectClipEntityId(lineId);
  drawtest::Recorder recorder;
  recorder.context.database = m_db.get();
  EXPECT_TRUE(viewport->produceWorldGeometry(&recorder.world));
  EXPECT_TRUE(recorder.log.only("polygon").empty());

  // Erasing the clip entity takes the viewport with it; undoing the erase does not come here.
  OdDbObjectPtr clip = lineId.fetchObject(OdDb::kForRead);
  ASSERT_FALSE(clip.isNull());
  // Another object's erase is none of the viewport's business.
  OdDbLinePtr other = OdDbLine::createObject();
  addToModelSpace(other.get());
  // The hook is called directly, with true for an erase, so only the identity of the passed object
  // differs from the later call that does erase the viewport.
  viewport->notificationHookB(other.get(), true);
  EXPECT_FALSE(viewportId.isErasedOrMissing());
  viewport->notificationHookB(clip.get(), true);
  EXPECT_TRUE(viewportId.isErasedOrMissing());
}

TEST_F(ViewportDrawTest, TransformationsKeepTheViewAndRefuseCollapse) {
  struct Case {
    const char* name;
    OdGeMatrix3d matrix;
    OdResult result;
    OdGePoint3d centre;
    double width, height;
  };
  OdGeMatrix3d rotation;
  // A quarter turn about the origin takes (10,5) to (-5,10). The expected width and height stay 4
  // and 2; they are not swapped.
  rotation.makeRotation(std::acos(-1.0) / 2.0, OdGeVector3d(0.0, 0.0, 1.0));
  OdGeMatrix3d scale;
  scale.setToUniformScaling(2.0);
  OdGeMatrix3d flat;
  // A zero factor would shrink the rectangle to a point, so the call must return an error and
  // leave centre and size as they were.
  flat.setToUniformScaling(0.0);
  const Case cases[] = {
      {"scale", scale, eOk, OdGePoint3d(20.0, 10.0, 0.0), 8.0, 4.0},
      {"rotation", rotation, eOk, OdGePoint3d(-5.0, 10.0, 0.0), 4.0, 2.0},
      {"collapse", flat, eInvalidInput, OdGePoint3d(10.0, 5.0, 0.0), 4.0, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbViewportPtr viewport = makeViewport(OdGePoint3d(10.0, 5.0, 0.0), 4.0, 2.0);
    const OdDbViewportImpl* data = OdDbViewportImpl::getImpl(viewport.get());
    // Copied before the call because data points into the live viewport and would show any change.
    // This is the height of the view, separate from the paper height that scaling doubles from 2
    // to 4.
    const double viewHeight = data->m_height;
    const OdGePoint3d target = data->m_target;
    EXPECT_EQ(viewport->transformBy(c.matrix), c.result);
    EXPECT_TRUE(viewport->fetchCenterPoint().isEqualTo(c.centre));
    EXPECT_NEAR(viewport->fetchWidth(), c.width, 1e-9);
    EXPECT_NEAR(viewport->fetchHeight(), c.height, 1e-9);
    EXPECT_EQ(data->m_height, viewHeight);
    EXPECT_TRUE(data->m_target.isEqualTo(target));
  }
}

TEST_F(ViewportDrawTest, AuditFixesTheRectangleAndTheSnapSpacing) {
  struct Case {
    const char* name;
    bool metric, fix;
    double width, height, snapX, snapY;
    int found;
    // Values expected after the audit; when not fixing they equal the input.
    double fixedWidth, fixedSnapX, fixedSnapY;
  };
  const Case cases[] = {
      {"zero rectangle", false, true, 0.0, 0.0, 0.5, 0.5, 2, 1.0, 0.5, 0.5},
      {"zero rectangle, not fixing", false, false, 0.0, 0.0, 0.5, 0.5, 2, 0.0, 0.5, 0.5},
      {"metric snap", true, true, 4.0, 2.0, 0.0, 0.0, 2, 4.0, 10.0, 10.0},
      {"imperial snap X from Y", false, true, 4.0, 2.0, 0.0, 3.0, 1, 4.0, 3.0, 3.0},
      {"sound", false, true, 4.0, 2.0, 0.5, 0.5, 0, 4.0, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every case because all cases share one database. With both snap values zero, the
    // metric case expects 10 for each.
    m_db->setMEASUREMENT(c.metric ? 1 : 0);
    OdDbViewportPtr viewport = makeViewport(OdGePoint3d(10.0, 5.0, 0.0), 4.0, 2.0);
    addToModelSpace(viewport.get());
    OdDbViewportImpl* data = OdDbViewportImpl::getImpl(viewport.get());
    // Written into the implementation data so the audit meets exactly these values, zeros
    // included.
    data->m_paperWidth = c.width;
    data->m_paperHeight = c.height;
    data->m_snapIncrements = OdGeFlatVector(c.snapX, c.snapY);
    FindingsAuditInfo info(c.fix);
    viewport->auditObject(&info);
    EXPECT_EQ(info.foundErrorTotal(), c.found);
    EXPECT_EQ(int(info.findings.size()), c.found);
    // Without fixing, the zero rectangle still counts two errors, one for width and one for
    // height, but none as fixed.
    EXPECT_EQ(info.fixedErrorTotal(), c.fix ? c.found : 0);
    EXPECT_DOUBLE_EQ(data->m_paperWidth, c.fixedWidth);
    EXPECT_DOUBLE_EQ(data->m_snapIncrements.x, c.fixedSnapX);
    EXPECT_DOUBLE_EQ(data->m_snapIncrements.y, c.fixedSnapY);
  }
  // The texts of a width finding.
  OdDbViewportPtr viewport = makeViewport(OdGePoint3d(), 4.0, 2.0);
  addToModelSpace(viewport.get());
  // Only the width is spoiled and the height stays 2, hence a single finding. Its repair text
  // reads "Set to 1" even though this audit does not fix.
  OdDbViewportImpl::getImpl(viewport.get())->m_paperWidth = 0.0;
  FindingsAuditInfo info(false);
  viewport->auditObject(&info);
  ASSERT_EQ(info.findings.size(), 1u);
  EXPECT_EQ(info.findings[0], "Width (0) | Not >0 | Set to 1");
}

}  // namespace

}  // namespace layouts_viewport_draw_test
