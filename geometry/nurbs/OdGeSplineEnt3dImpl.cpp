#include "geometry/nurbs/OdGeSplineEnt3dImpl.h"

bool OdGeSplineEnt3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kSplineEnt3d || OdGeCurve3dImpl::matchesKind(kind);
}
OdUInt32 OdGeSplineEnt3dImpl::entityKind() const { return OdGe::kSplineEnt3d; }

OdGeEntity3dImpl* OdGeSplineEnt3dImpl::copy() const {
  notImplemented("OdGeSplineEnt3dImpl::copy");
  return nullptr;
}

bool OdGeSplineEnt3dImpl::isRational() const {
  notImplemented("OdGeSplineEnt3dImpl::isRational");
  return false;
}
int OdGeSplineEnt3dImpl::degree() const {
  notImplemented("OdGeSplineEnt3dImpl::degree");
  return 0;
}
int OdGeSplineEnt3dImpl::order() const {
  notImplemented("OdGeSplineEnt3dImpl::order");
  return 0;
}
int OdGeSplineEnt3dImpl::numKnots() const {
  notImplemented("OdGeSplineEnt3dImpl::numKnots");
  return 0;
}
const OdGeKnotSequence* OdGeSplineEnt3dImpl::knots() const {
  notImplemented("OdGeSplineEnt3dImpl::knots");
  return nullptr;
}
int OdGeSplineEnt3dImpl::numControlPoints() const {
  notImplemented("OdGeSplineEnt3dImpl::numControlPoints");
  return 0;
}
int OdGeSplineEnt3dImpl::continuityAtKnot(int, const OdGeTolerance&) const {
  notImplemented("OdGeSplineEnt3dImpl::continuityAtKnot");
  return 0;
}
double OdGeSplineEnt3dImpl::startParam() const {
  notImplemented("OdGeSplineEnt3dImpl::startParam");
  return 0.0;
}
double OdGeSplineEnt3dImpl::endParam() const {
  notImplemented("OdGeSplineEnt3dImpl::endParam");
  return 0.0;
}
OdGePoint3d OdGeSplineEnt3dImpl::startPoint() const {
  notImplemented("OdGeSplineEnt3dImpl::startPoint");
  return OdGePoint3d();
}
OdGePoint3d OdGeSplineEnt3dImpl::endPoint() const {
  notImplemented("OdGeSplineEnt3dImpl::endPoint");
  return OdGePoint3d();
}
bool OdGeSplineEnt3dImpl::hasFitData() const {
  notImplemented("OdGeSplineEnt3dImpl::hasFitData");
  return false;
}
double OdGeSplineEnt3dImpl::knotAt(int) const {
  notImplemented("OdGeSplineEnt3dImpl::knotAt");
  return 0.0;
}
OdGeSplineEnt3dImpl& OdGeSplineEnt3dImpl::setKnotAt(int, double) {
  notImplemented("OdGeSplineEnt3dImpl::setKnotAt");
  return *this;
}
OdGePoint3d OdGeSplineEnt3dImpl::controlPointAt(int) const {
  notImplemented("OdGeSplineEnt3dImpl::controlPointAt");
  return OdGePoint3d();
}
OdGeSplineEnt3dImpl& OdGeSplineEnt3dImpl::setControlPointAt(int, const OdGePoint3d&) {
  notImplemented("OdGeSplineEnt3dImpl::setControlPointAt");
  return *this;
}
