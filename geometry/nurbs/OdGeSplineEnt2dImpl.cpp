#include "geometry/nurbs/OdGeSplineEnt2dImpl.h"

bool OdGeSplineEnt2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kSplineEnt2d || OdGeCurve2dImpl::matchesKind(kind);
}
OdUInt32 OdGeSplineEnt2dImpl::entityKind() const { return OdGe::kSplineEnt2d; }

OdGeEntity2dImpl* OdGeSplineEnt2dImpl::copy() const {
  notImplemented("OdGeSplineEnt2dImpl::copy");
  return nullptr;
}

bool OdGeSplineEnt2dImpl::isRational() const {
  notImplemented("OdGeSplineEnt2dImpl::isRational");
  return false;
}
int OdGeSplineEnt2dImpl::degree() const {
  notImplemented("OdGeSplineEnt2dImpl::degree");
  return 0;
}
int OdGeSplineEnt2dImpl::order() const {
  notImplemented("OdGeSplineEnt2dImpl::order");
  return 0;
}
int OdGeSplineEnt2dImpl::numKnots() const {
  notImplemented("OdGeSplineEnt2dImpl::numKnots");
  return 0;
}
const OdGeKnotSequence* OdGeSplineEnt2dImpl::knots() const {
  notImplemented("OdGeSplineEnt2dImpl::knots");
  return nullptr;
}
int OdGeSplineEnt2dImpl::numControlPoints() const {
  notImplemented("OdGeSplineEnt2dImpl::numControlPoints");
  return 0;
}
int OdGeSplineEnt2dImpl::continuityAtKnot(int, const OdGeTolerance&) const {
  notImplemented("OdGeSplineEnt2dImpl::continuityAtKnot");
  return 0;
}
double OdGeSplineEnt2dImpl::startParam() const {
  notImplemented("OdGeSplineEnt2dImpl::startParam");
  return 0.0;
}
double OdGeSplineEnt2dImpl::endParam() const {
  notImplemented("OdGeSplineEnt2dImpl::endParam");
  return 0.0;
}
OdGeFlatPoint OdGeSplineEnt2dImpl::startPoint() const {
  notImplemented("OdGeSplineEnt2dImpl::startPoint");
  return OdGeFlatPoint();
}
OdGeFlatPoint OdGeSplineEnt2dImpl::endPoint() const {
  notImplemented("OdGeSplineEnt2dImpl::endPoint");
  return OdGeFlatPoint();
}
bool OdGeSplineEnt2dImpl::hasFitData() const {
  notImplemented("OdGeSplineEnt2dImpl::hasFitData");
  return false;
}
double OdGeSplineEnt2dImpl::knotAt(int) const {
  notImplemented("OdGeSplineEnt2dImpl::knotAt");
  return 0.0;
}
OdGeSplineEnt2dImpl& OdGeSplineEnt2dImpl::setKnotAt(int, double) {
  notImplemented("OdGeSplineEnt2dImpl::setKnotAt");
  return *this;
}
OdGeFlatPoint OdGeSplineEnt2dImpl::controlPointAt(int) const {
  notImplemented("OdGeSplineEnt2dImpl::controlPointAt");
  return OdGeFlatPoint();
}
OdGeSplineEnt2dImpl& OdGeSplineEnt2dImpl::setControlPointAt(int, const OdGeFlatPoint&) {
  notImplemented("OdGeSplineEnt2dImpl::setControlPointAt");
  return *this;
}
