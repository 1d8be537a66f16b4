/*
 * Forwards the calls on a composite curve handle to the implementation object attached to it.
 * compositeImpl casts without a check, so that object has to be an OdGeCompositeCurve3dImpl, which
 * both constructors attach.
 */
#include "geometry/curves/OdGeCompositeCurve3d.h"

OdGeCompositeCurve3dImpl* OdGeCompositeCurve3d::compositeImpl() const {
  return static_cast<OdGeCompositeCurve3dImpl*>(impl());
}

OdGeCompositeCurve3d::OdGeCompositeCurve3d(const OdGeCurve3dPtrArray& curves) {
  // Shares the listed curves with the caller, whereas the copy constructor below duplicates them
  // through copy().
  attachImpl(new OdGeCompositeCurve3dImpl(curves));
}
OdGeCompositeCurve3d::OdGeCompositeCurve3d(const OdGeCompositeCurve3d& other) : OdGeCurve3d() {
  attachImpl(other.compositeImpl()->copy());
}

void OdGeCompositeCurve3d::getCurveList(OdGeCurve3dPtrArray& curves) const { compositeImpl()->curveList(curves); }
OdGeCompositeCurve3d& OdGeCompositeCurve3d::setCurveList(const OdGeCurve3dPtrArray& curves) {
  compositeImpl()->setCurveList(curves);
  return *this;
}
double OdGeCompositeCurve3d::globalToLocalParam(double globalParam, int& index) const {
  return compositeImpl()->globalToLocal(globalParam, index);
}
double OdGeCompositeCurve3d::localToGlobalParam(double localParam, int index) const {
  return compositeImpl()->localToGlobal(localParam, index);
}
