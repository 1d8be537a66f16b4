// Motion paths and named paths: their records, the versions that make them proxies, and the curve a
// named path hands out.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "database/filers/OdDbRecordingFiler.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbVertex.h"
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

// Heavy polylines give the vertices that lie on the drawn curve: their own vertices, or the fit
// points of a spline fit; never the spline's frame.
TEST_F(MotionPathTest, HeavyPolylinePathsFollowTheirDrawnVertices) {
  struct Vertex {
    double x;
    OdUInt8 flags;  // 0 plain, 0x01 curve fit, 0x08 spline fit, 0x10 frame
  };
  const std::vector<Vertex> vertices = {{0, 0}, {1, 0x10}, {2, 0x08}, {3, 0x01}, {4, 0}, {5, 0x08}};
  struct Case {
    int kind;
    bool closed;
    std::vector<double> xs;
  };
  const Case cases[] = {
      {OdDb2dPolyline::kSimplePoly, false, {0, 4}},     {OdDb2dPolyline::kFitCurvePoly, false, {0, 4}},
      {OdDb2dPolyline::kQuadSplinePoly, false, {2, 5}}, {OdDb2dPolyline::kCubicSplinePoly, true, {2, 5, 2}},
      {OdDb2dPolyline::kSimplePoly, true, {0, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.closed ? " closed" : ""));
    OdDb2dPolylinePtr heavy = OdDb2dPolyline::createObject();
    const OdDbObjectId id = addToModel(heavy.get());
    heavy->assignElevation(7);
    heavy->assignNormal(OdGeVector3d(0, 0, -1));
    for (const Vertex& v : vertices) {
      OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
      vertex->assignPosition(OdGePoint3d(v.x, 1, 0));
      vertex->assignFlags(v.flags);
      heavy->appendVertexEntity(vertex.get());
    }
    heavy->assignPolyKind(c.kind);
    if (c.closed) heavy->setPolylineClosed();
    OdDbCurvePathPtr path = OdDbCurvePath::newInstance();
    path->setCurveEntityId(id);
    std::unique_ptr<OdGeCurve3d> curve;
    ASSERT_EQ(path->pathGeometry(curve), eOk);
    ASSERT_TRUE(curve->isKindOf(OdGe::kPolyline3d));
    auto* line = static_cast<OdGePolyline3d*>(curve.get());
    ASSERT_EQ(line->vertexCount(), static_cast<int>(c.xs.size()));
    // In the world: the frame of normal -z mirrors x and puts the elevation at z = -7.
    for (int i = 0; i < line->vertexCount(); ++i)
      EXPECT_EQ(line->vertexAt(i), OdGePoint3d(-c.xs[static_cast<std::size_t>(i)], 1, -7)) << i;
  }

  // 3D polylines: plain vertices and, unless spline fit, frame points too; fit points when fit.
  OdDb3dPolylinePtr space = OdDb3dPolyline::createObject();
  const OdDbObjectId id = addToModel(space.get());
  const OdUInt8 types[] = {OdDb3dPolylineVertex::kVertex, OdDb3dPolylineVertex::kControlVertex,
                           OdDb3dPolylineVertex::kFitVertex, OdDb3dPolylineVertex::kVertex};
  for (int i = 0; i < 4; ++i) {
    OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
    vertex->assignPosition(OdGePoint3d(i, i * i, 2));
    vertex->assignVertexType(types[i]);
    space->appendVertexEntity(vertex.get());
  }
  space->setPolylineClosed();
  OdDbCurvePathPtr path = OdDbCurvePath::newInstance();
  path->setCurveEntityId(id);
  std::unique_ptr<OdGeCurve3d> curve;
  ASSERT_EQ(path->pathGeometry(curve), eOk);
  ASSERT_TRUE(curve->isKindOf(OdGe::kPolyline3d));
  auto* line = static_cast<OdGePolyline3d*>(curve.get());
  ASSERT_EQ(line->vertexCount(), 4);
  EXPECT_EQ(line->vertexAt(1), OdGePoint3d(1, 1, 2));
  EXPECT_EQ(line->vertexAt(2), OdGePoint3d(3, 9, 2));
  EXPECT_EQ(line->vertexAt(3), OdGePoint3d(0, 0, 2));

  // A cubic fit makes fit points (and turns the vertices into its frame): the path runs through them.
  ASSERT_EQ(space->convertToPolyType(2), eOk);
  ASSERT_EQ(path->pathGeometry(curve), eOk);
  line = static_cast<OdGePolyline3d*>(curve.get());
  ASSERT_GT(line->vertexCount(), 5);
  EXPECT_EQ(line->vertexAt(0), line->vertexAt(line->vertexCount() - 1));
  OdGePoint3d start;
  ASSERT_EQ(space->fetchStartPoint(start), eOk);
  EXPECT_EQ(line->vertexAt(0), start);

  // No vertex on the curve: no path, and the curve handed in stays.
  OdDb2dPolylinePtr frameOnly = OdDb2dPolyline::createObject();
  path->setCurveEntityId(addToModel(frameOnly.get()));
  OdDb2dVertexPtr frame = OdDb2dVertex::createObject();
  frame->assignFlags(0x10);
  frameOnly->appendVertexEntity(frame.get());
  EXPECT_EQ(path->pathGeometry(curve), eNotApplicable);
  EXPECT_EQ(curve.get(), line);
}

}  // namespace render_motion_path_test
