// Motion paths and named paths: their records, the versions that make them proxies, and the curve a
// named path hands out.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "database/filers/OdDbRecordingFiler.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/polylines/OdDbPolyline.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/curves/OdGePolyline3d.h"
#include "render/OdDbMotionPath.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace render_motion_path_test {

class MotionPathTest : public NewDatabaseFixture {
 protected:
  OdDbObjectId addToModel(OdDbEntity* entity) { return m_db->addObjectToDatabase(entity, m_db->idOfModelSpace()); }
};

TEST_F(MotionPathTest, NewMotionPathRecord) {
  OdDbMotionPathPtr path = OdDbMotionPath::newInstance();
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  path->writeDxfFields(filer.get());
  EXPECT_EQ(rendertest::codesAfterMarker(filer.get(), OD_T("AcDbMotionPath")),
            (std::vector<int>{90, 340, 340, 340, 90, 90, 290}));
  filer->rewind();
  OdDbMotionPathPtr copy = OdDbMotionPath::newInstance();
  EXPECT_EQ(copy->readDxfFields(filer.get()), eOk);
  EXPECT_EQ(copy->frameCount(), 30);
  EXPECT_EQ(copy->frameRate(), 30);
  EXPECT_EQ(rendertest::dwgRoundTrip(path.get(), copy.get(), OdDb::kDwgVersionR2013), eOk);
}

TEST_F(MotionPathTest, RecordsThatAreNotReadAsThemselves) {
  const struct {
    const char* label;
    int firstCode;
    OdInt32 version;
    OdResult result;
  } cases[] = {
      {"a later class version", 90, 2, eMakeMeProxy},
      {"no version first", 340, 1, eInvalidGroupCode},
  };
  for (const auto& c : cases) {
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
    OdDbMotionPathPtr writer = OdDbMotionPath::newInstance();
    writer->OdDbObject::writeDxfFields(filer.get());
    filer->writeString(100, OdString("AcDbMotionPath"));
    if (c.firstCode == 90)
      filer->writeInt32(90, c.version);
    else
      filer->writeObjectId(340, OdDbObjectId());
    filer->rewind();
    EXPECT_EQ(OdDbMotionPath::newInstance()->readDxfFields(filer.get()), c.result) << c.label;
  }
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  OdDbPointPathPtr writer = OdDbPointPath::newInstance();
  writer->OdDbObject::writeDwgFields(dwg.get());
  dwg->writeInt32(2);
  dwg->rewind();
  EXPECT_EQ(OdDbPointPath::newInstance()->readDwgFields(dwg.get()), eMakeMeProxy);
}

TEST_F(MotionPathTest, PathGeometry) {
  OdDbPointPathPtr point = OdDbPointPath::newInstance();
  point->setPathPoint(OdGePoint3d(1, 2, 3));
  std::unique_ptr<OdGeCurve3d> curve;
  ASSERT_EQ(point->pathGeometry(curve), eOk);
  ASSERT_TRUE(curve->isKindOf(OdGe::kLineSeg3d));
  auto* segment = static_cast<OdGeLineSeg3d*>(curve.get());
  EXPECT_EQ(segment->startPoint(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(segment->endPoint(), OdGePoint3d(1, 2, 3));

  // A closed polyline of four vertices: five points, the last the first again.
  OdDbPolylinePtr polyline = OdDbPolyline::createObject();
  const double corners[4][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  for (unsigned i = 0; i < 4; ++i) polyline->insertVertexAt(i, OdGeFlatPoint(corners[i][0], corners[i][1]));
  polyline->assignClosed(true);
  OdDbCurvePathPtr path = OdDbCurvePath::newInstance();
  path->setCurveEntityId(addToModel(polyline.get()));
  curve.reset();
  ASSERT_EQ(path->pathGeometry(curve), eOk);
  ASSERT_TRUE(curve->isKindOf(OdGe::kPolyline3d));
  auto* line = static_cast<OdGePolyline3d*>(curve.get());
  ASSERT_EQ(line->vertexCount(), 5);
  EXPECT_EQ(line->vertexAt(4), line->vertexAt(0));

  // Neither an entity without a curve nor no entity gives one; the curve stays as it was.
  OdDbPointPtr dot = OdDbPoint::createObject();
  path->setCurveEntityId(addToModel(dot.get()));
  EXPECT_EQ(path->pathGeometry(curve), eNotApplicable);
  EXPECT_EQ(curve.get(), line);
  path->setCurveEntityId(OdDbObjectId());
  EXPECT_EQ(path->pathGeometry(curve), eNotApplicable);
}

}  // namespace render_motion_path_test
