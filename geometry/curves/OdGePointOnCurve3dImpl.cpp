/*
 * Evaluates a point held as a curve pointer and a parameter, and implements the public handles
 * that forward to it. Queries that take a curve or parameter store it first and then call the
 * const overload, which reads only the members. Results are written into an object supplied by the
 * caller and returned by reference; the handles turn that into a return by value. Derivatives,
 * curvature and the singularity test end in notImplemented with a zero or false result. The
 * position handles at the end follow the same pattern with their own implementation type.
 */
#include "geometry/curves/OdGePointOnCurve3dImpl.h"

#include <cmath>

#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGePointOnCurve3d.h"
#include "geometry/math/OdGePosition3d.h"
#include "runtime/errors/OdResult.h"

bool OdGePointOnCurve3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kPointOnCurve3d || OdGePointEnt3dImpl::matchesKind(kind);
}
OdUInt32 OdGePointOnCurve3dImpl::entityKind() const { return OdGe::kPointOnCurve3d; }
// Copies the curve pointer and the parameter, so the original and the copy refer to the same
// curve.
OdGeEntity3dImpl* OdGePointOnCurve3dImpl::copy() const { return new OdGePointOnCurve3dImpl(*this); }

bool OdGePointOnCurve3dImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  // Guards the static_cast below, which is valid only when both objects are of the same kind.
  if (!other || other->entityKind() != entityKind()) return false;
  const auto* o = static_cast<const OdGePointOnCurve3dImpl*>(other);
  if (!(std::fabs(m_parameter - o->m_parameter) <= tol.pointTolerance)) return false;
  // With a curve missing on either side, the points are equal only if both lack one; past this
  // line both pointers can be dereferenced.
  if (!m_curve || !o->m_curve) return m_curve == o->m_curve;
  return m_curve->isEqualTo(*o->m_curve, tol);
}

// Lets code that knows only the general point interface, such as OdGePointEnt3d::point3d, receive
// the evaluated curve point.
OdGePoint3d& OdGePointOnCurve3dImpl::point3d(OdGePoint3d& result) const { return point(result); }
const OdGeCurve3d* OdGePointOnCurve3dImpl::curve() const { return m_curve; }
double OdGePointOnCurve3dImpl::parameter() const { return m_parameter; }

OdGePoint3d& OdGePointOnCurve3dImpl::point(OdGePoint3d& result, const OdGeCurve3d& curve, double param) {
  // Keeps the address, not a copy, so the curve has to stay alive until setCurve or another
  // storing call replaces it.
  m_curve = &curve;
  m_parameter = param;
  return point(result);
}

OdGePoint3d& OdGePointOnCurve3dImpl::point(OdGePoint3d& result, double param) {
  m_parameter = param;
  return point(result);
}

OdGePoint3d& OdGePointOnCurve3dImpl::point(OdGePoint3d& result) const {
  if (m_curve) {
    result = m_curve->evalPoint(m_parameter);
  } else {
    OdGeGlobalHooks::reportError(eNotInitializedYet);
    // The result is overwritten on this path too, so a caller never keeps stale coordinates when
    // reportError returns.
    result.set(0, 0, 0);
  }
  return result;
}

OdGeVector3d& OdGePointOnCurve3dImpl::deriv(OdGeVector3d& result, int order, const OdGeCurve3d& curve, double param) {
  m_curve = &curve;
  m_parameter = param;
  return deriv(result, order);
}

OdGeVector3d& OdGePointOnCurve3dImpl::deriv(OdGeVector3d& result, int order, double param) {
  m_parameter = param;
  return deriv(result, order);
}

OdGeVector3d& OdGePointOnCurve3dImpl::deriv(OdGeVector3d& result, int) const {
  notImplemented("OdGePointOnCurve3dImpl::deriv");
  result.set(0, 0, 0);
  return result;
}

bool OdGePointOnCurve3dImpl::isSingular(const OdGeTolerance&) const {
  notImplemented("OdGePointOnCurve3dImpl::isSingular");
  return false;
}

// Only the first argument is stored; the second is handed to the const overload, which does not
// read it.
double OdGePointOnCurve3dImpl::curvature(double param, double further) {
  m_parameter = param;
  return curvature(further);
}

double OdGePointOnCurve3dImpl::curvature(double) const {
  notImplemented("OdGePointOnCurve3dImpl::curvature");
  return 0.0;
}

// Accepts null, which puts the point back into the state without a curve. Returning the object
// lets calls be chained, as the handle's constructor does.
OdGePointOnCurve3dImpl& OdGePointOnCurve3dImpl::setCurve(const OdGeCurve3d* curve) {
  m_curve = curve;
  return *this;
}

OdGePointOnCurve3dImpl& OdGePointOnCurve3dImpl::setParameter(double param) {
  m_parameter = param;
  return *this;
}

// Public handles of point entities.

OdGePoint3d OdGePointEnt3d::point3d() const {
  OdGePoint3d p;
  // Relies on the attached implementation being a point kind; the virtual call then picks the
  // right evaluation.
  static_cast<OdGePointEnt3dImpl*>(impl())->point3d(p);
  return p;
}

OdGePointOnCurve3dImpl* OdGePointOnCurve3d::pocImpl() const { return static_cast<OdGePointOnCurve3dImpl*>(impl()); }

OdGePointOnCurve3d::OdGePointOnCurve3d() { attachImpl(new OdGePointOnCurve3dImpl()); }
OdGePointOnCurve3d::OdGePointOnCurve3d(const OdGeCurve3d& curve, double param) {
  // An implementation must be attached before pocImpl() is used on the next line.
  attachImpl(new OdGePointOnCurve3dImpl());
  pocImpl()->setCurve(&curve).setParameter(param);
}
// The base is default-constructed and a new implementation attached, so moving the parameter of
// one handle leaves the other where it was.
OdGePointOnCurve3d::OdGePointOnCurve3d(const OdGePointOnCurve3d& other) : OdGePointEnt3d() {
  attachImpl(new OdGePointOnCurve3dImpl(*other.pocImpl()));
}

const OdGeCurve3d* OdGePointOnCurve3d::curve() const { return pocImpl()->curve(); }
double OdGePointOnCurve3d::parameter() const { return pocImpl()->parameter(); }
OdGePoint3d OdGePointOnCurve3d::point() const {
  OdGePoint3d p;
  // The reference returned here is to the local p, and it is copied into the return value before p
  // is destroyed.
  return pocImpl()->point(p);
}
OdGePoint3d OdGePointOnCurve3d::point(double param) {
  OdGePoint3d p;
  return pocImpl()->point(p, param);
}
OdGePoint3d OdGePointOnCurve3d::point(const OdGeCurve3d& curve, double param) {
  OdGePoint3d p;
  return pocImpl()->point(p, curve, param);
}
OdGeVector3d OdGePointOnCurve3d::deriv(int order) const {
  OdGeVector3d v;
  return pocImpl()->deriv(v, order);
}
double OdGePointOnCurve3d::curvature(double param) { return pocImpl()->curvature(param, 0.0); }
OdGePointOnCurve3d& OdGePointOnCurve3d::setCurve(const OdGeCurve3d& curve) {
  pocImpl()->setCurve(&curve);
  return *this;
}
OdGePointOnCurve3d& OdGePointOnCurve3d::setParameter(double param) {
  pocImpl()->setParameter(param);
  return *this;
}

OdGePosition3d::OdGePosition3d(const OdGePoint3d& point) { attachImpl(new OdGePosition3dImpl(point)); }
// As with the curve point, the new handle gets an implementation object of its own.
OdGePosition3d::OdGePosition3d(const OdGePosition3d& other) : OdGePointEnt3d() {
  attachImpl(new OdGePosition3dImpl(*static_cast<OdGePosition3dImpl*>(other.impl())));
}
OdGePosition3d& OdGePosition3d::set(double x, double y, double z) {
  static_cast<OdGePosition3dImpl*>(impl())->set(x, y, z);
  return *this;
}
OdGePosition3d& OdGePosition3d::set(const OdGePoint3d& point) {
  static_cast<OdGePosition3dImpl*>(impl())->set(point);
  return *this;
}
