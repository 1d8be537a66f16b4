// Recorders that transform what they record, and the R14 form.
#include "database/proxies/OdDbProxyGraphicsTransformer.h"

#include "database/proxies/OdDbProxyGraphicsSaverR14.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

OdGePoint3d OdGrDataTransformer::mapPoint(const OdGePoint3d& p) const {
  return OdGeMatrix3d::transformPoint(m_xform, p);
}

OdGeVector3d OdGrDataTransformer::mapVector(const OdGeVector3d& v) const {
  return OdGeMatrix3d::transformVector(m_xform, v);
}

// A radius has one value in the record, so the largest scale stands for the whole matrix: with
// axis scales 2, 3 and 1, a radius of 5 is recorded as 15.
double OdGrDataTransformer::mapLength(double length) const { return length * m_xform.largestAxisScale(); }

void OdGrDataTransformer::mapBox(OdGePoint3d& minPoint, OdGePoint3d& maxPoint) const {
  // Moving the two corners alone would not do, since after a rotation they need no longer be the
  // minimum and maximum of the box.
  OdGeExtents3d box(minPoint, maxPoint);
  box.reboxAfterTransform(m_xform);
  minPoint = box.minPoint();
  maxPoint = box.maxPoint();
}

void OdGrDataTransformer::stackMatrix(const OdGeMatrix3d& xform) {
  OdGeMatrix3d inverse;
  // Without an inverse the product below cannot be formed, so the pushed matrix is recorded as
  // given; the push still leaves a record for the later pop to match.
  if (!m_xform.invertInto(inverse, 1e-300)) {
    OdGrDataSaver::stackMatrix(xform);
    return;
  }
  // With M scaling by 2 and T moving by 5 along x, a point at 1 is recorded at 2 and the pushed
  // matrix becomes a move by 10: 12, which is 2 * (1 + 5).
  OdGrDataSaver::stackMatrix(m_xform * xform * inverse);
}

void OdGrDataTransformer::stackMatrixFromNormal(const OdGeVector3d& normal) {
  stackMatrix(OdGeMatrix3d::normalFrameToWorld(normal));
}

void OdGrDataSaverR14::stackMatrix(const OdGeMatrix3d& xform) {
  m_saved.push_front(m_xform);
  // The new matrix goes on the right, so it acts on the points first and the earlier pushes act on
  // its result.
  m_xform = m_xform * xform;
}

void OdGrDataSaverR14::stackMatrixFromNormal(const OdGeVector3d& normal) {
  stackMatrix(OdGeMatrix3d::normalFrameToWorld(normal));
}

void OdGrDataSaverR14::unstackMatrix() {
  // A pop without its push keeps the current transform.
  if (m_saved.empty()) return;
  // Taking back the saved copy instead of multiplying by an inverse undoes a singular matrix too,
  // and adds no rounding.
  m_xform = m_saved.front();
  m_saved.pop_front();
}
