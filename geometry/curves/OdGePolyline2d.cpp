/*
 * Forwards the public polyline calls to an OdGePolyline2dImpl that each constructor attaches.
 * Vertex access goes straight through, so index checks and error handling happen in the
 * implementation.
 */
#include "geometry/curves/OdGePolyline2d.h"

#include "geometry/curves/OdGeCurve2dImpl.h"
#include "geometry/curves/OdGePolyline2dImpl.h"

// The unchecked cast is valid only while the attached implementation is a polyline.
OdGePolyline2dImpl* OdGePolyline2d::polylineImpl() const { return static_cast<OdGePolyline2dImpl*>(impl()); }

OdGePolyline2d::OdGePolyline2d() { attachImpl(new OdGePolyline2dImpl()); }
OdGePolyline2d::OdGePolyline2d(const OdGeCurve2d& curve, double approxTolerance) {
  attachImpl(new OdGePolyline2dImpl(curve.curveImpl(), approxTolerance));
}
OdGePolyline2d::OdGePolyline2d(const OdGePolyline2d& other) : OdGeSplineEnt2d() {
  attachImpl(new OdGePolyline2dImpl(*other.polylineImpl()));
}
OdGePolyline2d& OdGePolyline2d::operator=(const OdGePolyline2d& other) {
  if (this == &other) return *this;
  // When both sides hold polylines, the data is copied into the existing implementation object, so
  // pointers obtained from polylineImpl() stay valid. Any other combination is left to the base
  // class assignment.
  if (m_pImpl && m_pImpl->entityKind() == OdGe::kPolyline2d && other.impl()->entityKind() == OdGe::kPolyline2d)
    *static_cast<OdGePolyline2dImpl*>(m_pImpl) = *other.polylineImpl();
  else
    OdGeEntity2d::operator=(other);
  return *this;
}

int OdGePolyline2d::pointCount() const { return polylineImpl()->pointCount(); }
OdGeFlatPoint OdGePolyline2d::pointAt(int index) const { return polylineImpl()->pointAt(index); }
OdGePolyline2d& OdGePolyline2d::setPointAt(int index, const OdGeFlatPoint& point) {
  polylineImpl()->setPointAt(index, point);
  return *this;
}
