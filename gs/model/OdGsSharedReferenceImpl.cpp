/*
 * Splits nine doubles into three axis vectors at construction, then builds the placement matrix
 * from them anew on each call.
 */
#include "gs/model/OdGsSharedReferenceImpl.h"

OdGsSharedReferenceImpl::OdGsSharedReferenceImpl(OdGsSharedRefDefinition* definition, const OdGePoint3d& origin,
                                                 const double axes[9])
    : m_definition(definition), m_xAxis(axes[0], axes[1], axes[2]), m_yAxis(axes[3], axes[4], axes[5]),
      m_zAxis(axes[6], axes[7], axes[8]), m_origin(origin) {}

OdGeMatrix3d OdGsSharedReferenceImpl::referenceTransform() const {
  OdGeMatrix3d placement;
  // An x axis of (2,0,0) with origin (5,0,0) takes the point (1,0,0) to (7,0,0).
  placement.setFromAxes(m_origin, m_xAxis, m_yAxis, m_zAxis);
  return placement;
}
