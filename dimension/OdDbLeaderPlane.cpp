// Moving a leader into another plane: its vertices keep their place relative to the plane.

#include "dimension/OdDbLeader.h"
#include "dimension/OdDbLeaderImpl.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"

// Builds one frame from the old origin and normal and another from the given plane, then maps the
// vertices of the leader data in use from the first to the second. With unit axes, a vertex 2
// along the old X lands 2 along the new X.
void OdDbLeader::assignPlane(const OdGePlane& plane) {
  requireWritable();
  OdDbLeaderImpl* impl = OdDbLeaderImpl::getImpl(this);
  OdDbLeaderData& data = impl->currentLeaderData(this);
  const OdGeVector3d fromZ = impl->m_normal;
  const OdGeVector3d fromX = fromZ.perpendicular();
  const OdGeVector3d fromY = fromZ.crossProduct(fromX);
  OdGePoint3d toOrigin;
  OdGeVector3d toX, toY;
  plane.getOriginAndAxes(toOrigin, toX, toY);
  const OdGeVector3d toZ = plane.normal();
  const OdGeMatrix3d move =
      OdGeMatrix3d::makeFrameToFrame(impl->m_planeOrigin, fromX, fromY, fromZ, toOrigin, toX, toY, toZ);
  for (OdGePoint3d& vertex : data.m_vertices) vertex.transformBy(move);
  // The stored origin is replaced only now because the matrix above is built from the old one.
  impl->m_planeOrigin = toOrigin;
  impl->m_normal = toZ;
}
