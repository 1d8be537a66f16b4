// Drawing of the circle and the arc.

#include <cmath>

#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbCircleImpl.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"

bool OdDbCircle::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  const OdDbCircleImpl* impl = OdDbCircleImpl::getImpl(this);
  if (worldDraw->regenerationKind() == kGiRegenHideOrShade) {
    // Set before the circle is sent, so that the fill is in force when the geometry is drawn;
    // other kinds of regeneration leave the traits alone.
    if (OdGiSubEntityTraits* traits = worldDraw->entityTraits()) traits->assignFillMode(kGiFillAlways);
  }
  if (OdGiWorldGeometry* geometry = worldDraw->worldGeometry())
    geometry->drawCircleByCenter(impl->m_center, impl->m_radius, impl->m_normal);
  return true;
}

bool OdDbArc::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  if (!geometry) return true;
  const OdDbArcImpl* impl = OdDbArcImpl::getImpl(this);
  // The start direction is a unit vector in the normal's frame turned into world space: 90 degrees
  // about +Z gives (0, 1, 0). A sweep goes with it instead of an end angle, so 350 to 10 degrees
  // is drawn as 20 degrees onward.
  const OdGeVector3d start =
      OdGeMatrix3d::transformVector(OdGeMatrix3d::normalFrameToWorld(impl->m_normal),
                                    OdGeVector3d(std::cos(impl->m_startAngle), std::sin(impl->m_startAngle), 0.0));
  geometry->drawArcByCenter(impl->m_center, impl->m_radius, impl->m_normal, start, impl->sweep(), kGiArcOpen);
  return true;
}
