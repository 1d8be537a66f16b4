/*
 * Forwards each call on the handle to an OdGePolyline3dImpl that the constructors create and
 * attach. Errors and range checks come from that object; nothing is checked here.
 */
#include "geometry/curves/OdGePolyline3d.h"

#include "geometry/curves/OdGePolyline3dImpl.h"

// The cast is unchecked and relies on the attached implementation being an OdGePolyline3dImpl, as
// the constructors here ensure.
OdGePolyline3dImpl* OdGePolyline3d::polylineImpl() const { return static_cast<OdGePolyline3dImpl*>(impl()); }

OdGePolyline3d::OdGePolyline3d(const OdGePoint3dArray& points) { attachImpl(new OdGePolyline3dImpl(points)); }
OdGePolyline3d::OdGePolyline3d(int count, const OdGePoint3d* points) {
  attachImpl(new OdGePolyline3dImpl(count, points));
}
OdGePolyline3d::OdGePolyline3d(const OdGeCurve3d& curve, double approxTolerance) {
  attachImpl(new OdGePolyline3dImpl(curve.curveImpl(), approxTolerance));
}
// The base is default-constructed, then a new implementation is attached, so the two handles do
// not share one.
OdGePolyline3d::OdGePolyline3d(const OdGePolyline3d& other) : OdGeCurve3d() {
  attachImpl(new OdGePolyline3dImpl(*other.polylineImpl()));
}

int OdGePolyline3d::vertexCount() const { return polylineImpl()->pointCount(); }
OdGePoint3d OdGePolyline3d::vertexAt(int index) const { return polylineImpl()->pointAt(index); }
OdGePolyline3d& OdGePolyline3d::setVertexAt(int index, const OdGePoint3d& point) {
  polylineImpl()->setPointAt(index, point);
  return *this;
}
OdGePoint3d OdGePolyline3d::pointAtParameter(double param, int& segment) const {
  return polylineImpl()->evalPointAndSegment(param, segment);
}
