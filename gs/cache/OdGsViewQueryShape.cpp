/*
 * Turns an orthographic view into a box in eye coordinates and tests world boxes against it by
 * moving them into the same frame. The constructor fixes the matrix and the eye box, and both
 * tests only read them. A perspective view sets neither and makes both tests answer true, even for
 * an empty box.
 */
#include "gs/cache/OdGsViewQueryShape.h"

#include <cfloat>

#include "gs/view/OdGsViewImpl.h"

OdGsViewQueryShape::OdGsViewQueryShape(const OdGsViewImpl& view, double margin) {
  if (view.usesPerspective()) {
    m_everything = true;
    return;
  }
  m_worldToEye = view.worldToEyeMatrix();
  OdGePoint3d target = view.lookAtPoint();
  target.transformBy(m_worldToEye);
  const double hw = view.visibleWidth() / 2.0 + margin, hh = view.visibleHeight() / 2.0 + margin;
  // Unbounded in depth: the clip stage removes what lies beyond the planes.
  const double zmin = -DBL_MAX, zmax = DBL_MAX;
  m_eyeBox =
      OdGeExtents3d(OdGePoint3d(target.x - hw, target.y - hh, zmin), OdGePoint3d(target.x + hw, target.y + hh, zmax));
}

OdGeExtents3d OdGsViewQueryShape::toEye(const OdGeExtents3d& box) const {
  OdGeExtents3d eye = box;
  // The result is the axis-aligned bound of the turned box and can be larger than the box itself,
  // so the inside test may refuse a box that fits and the meets test may accept one just outside.
  eye.reboxAfterTransform(m_worldToEye);
  return eye;
}

bool OdGsViewQueryShape::testBoxFirst(const OdGeExtents3d& box, bool planar, const OdGeTolerance& tol) const {
  if (m_everything) return true;
  if (!box.isNonEmpty()) return false;
  const OdGeExtents3d e = toEye(box);
  const double t = tol.pointTolerance;
  const OdGePoint3d &lo = m_eyeBox.minPoint(), &hi = m_eyeBox.maxPoint();
  if (e.minPoint().x < lo.x - t || e.maxPoint().x > hi.x + t || e.minPoint().y < lo.y - t || e.maxPoint().y > hi.y + t)
    return false;
  return planar || (e.minPoint().z >= lo.z - t && e.maxPoint().z <= hi.z + t);
}

bool OdGsViewQueryShape::testBoxSecond(const OdGeExtents3d& box, bool planar, const OdGeTolerance& tol) const {
  if (m_everything) return true;
  if (!box.isNonEmpty()) return false;
  const OdGeExtents3d e = toEye(box);
  const double t = tol.pointTolerance;
  const OdGePoint3d &lo = m_eyeBox.minPoint(), &hi = m_eyeBox.maxPoint();
  if (e.maxPoint().x < lo.x - t || e.minPoint().x > hi.x + t || e.maxPoint().y < lo.y - t || e.minPoint().y > hi.y + t)
    return false;
  return planar || (e.maxPoint().z >= lo.z - t && e.minPoint().z <= hi.z + t);
}
