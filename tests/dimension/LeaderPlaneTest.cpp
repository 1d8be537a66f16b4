// Moving a leader into another plane: the vertices keep their place relative to the plane frame,
// and the leader takes the plane's origin and normal.

#include <gtest/gtest.h>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "dimension/OdDbLeader.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace dimension_leader_plane_test {

class LeaderPlane : public NewDatabaseFixture {
 protected:
  OdDbLeaderPtr leader(std::initializer_list<OdGePoint3d> points) {
    OdDbLeaderPtr made = OdDbLeader::createObject();
    made->applyDatabaseDefaults(m_db.get());
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    space->addEntity(made.get());
    for (const OdGePoint3d& p : points) made->addVertex(p);
    return made;
  }
};

TEST_F(LeaderPlane, VerticesFollowTheFrameIntoTheNewPlane) {
  OdDbLeaderPtr l = leader({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
  // The world plane frame of the leader (normal z, first axis its perpendicular), lifted by 5 and
  // turned upright: every vertex lands where that frame change takes it.
  const OdGeVector3d fromX = geAxisZ.perpendicular();
  const OdGeVector3d fromY = geAxisZ.crossProduct(fromX);
  const OdGePlane upright(OdGePoint3d(0, 0, 5), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1));
  OdGePoint3d origin;
  OdGeVector3d u, v;
  upright.getOriginAndAxes(origin, u, v);
  const OdGeMatrix3d expected =
      OdGeMatrix3d::makeFrameToFrame(OdGePoint3d(), fromX, fromY, geAxisZ, origin, u, v, upright.normal());
  const OdGePoint3d before[] = {l->fetchVertexAt(0), l->fetchVertexAt(1), l->fetchVertexAt(2)};
  l->assignPlane(upright);
  ASSERT_EQ(l->fetchVertexCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const OdGePoint3d want = OdGeMatrix3d::transformPoint(expected, before[i]);
    EXPECT_TRUE(l->fetchVertexAt(i).isEqualTo(want, OdGeTolerance(1e-9, 1e-9))) << i;
    // Every vertex now lies in the new plane.
    EXPECT_NEAR((l->fetchVertexAt(i) - origin).dot(upright.normal()), 0.0, 1e-9) << i;
  }
  EXPECT_TRUE(l->fetchNormal().isEqualTo(upright.normal()));
  // New vertices are projected onto the new plane.
  l->addVertex(OdGePoint3d(9, 9, 9));
  EXPECT_NEAR((l->fetchVertexAt(3) - origin).dot(upright.normal()), 0.0, 1e-9);
}

TEST_F(LeaderPlane, ThePlaneIsSetOnlyOnAWritableLeader) {
  OdDbLeaderPtr l = leader({{0, 0, 0}, {1, 0, 0}});
  const OdDbObjectId id = l->ownId();
  l = nullptr;
  OdDbLeaderPtr readOnly = OdDbLeaderPtr::cast(id.fetchObject(OdDb::kForRead));
  ASSERT_FALSE(readOnly.isNull());
  EXPECT_THROW(readOnly->assignPlane(OdGePlane(OdGePoint3d(0, 0, 1), geAxisZ)), OdError);
  EXPECT_EQ(readOnly->fetchVertexAt(1), OdGePoint3d(1, 0, 0));
}

}  // namespace dimension_leader_plane_test
