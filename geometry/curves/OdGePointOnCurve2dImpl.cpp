// Point on a 2d curve: kind, copy, evaluation, comparison and the storing forms of the queries.
#include "geometry/curves/OdGePointOnCurve2dImpl.h"

#include <cmath>

#include "geometry/curves/OdGeCurve2d.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "runtime/errors/OdResult.h"

// Accepts its own kind and whatever the base class accepts, so a test for a more general kind
// succeeds too.
bool OdGePointOnCurve2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kPointOnCurve2d || OdGePointEnt2dImpl::matchesKind(kind);
}
OdUInt32 OdGePointOnCurve2dImpl::entityKind() const { return OdGe::kPointOnCurve2d; }
// The copy gets its own parameter but shares the curve pointer; the curve itself is not
// duplicated.
OdGeEntity2dImpl* OdGePointOnCurve2dImpl::copy() const { return new OdGePointOnCurve2dImpl(*this); }
OdGeFlatPoint OdGePointOnCurve2dImpl::point() const {
  if (!m_curve) {
    OdGeGlobalHooks::reportError(eNotInitializedYet);
    return OdGeFlatPoint();
  }
  return m_curve->evalPoint(m_param);
}

bool OdGePointOnCurve2dImpl::isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol) const {
  // The kinds must agree before the static_cast below is valid.
  if (!other || other->entityKind() != entityKind()) return false;
  const auto* o = static_cast<const OdGePointOnCurve2dImpl*>(other);
  // Written as a negated <= so that a NaN parameter makes the points unequal.
  if (!(std::fabs(m_param - o->m_param) <= tol.pointTolerance)) return false;
  // Identical pointers settle the matter without touching the curve, and this also covers two
  // points that both have no curve.
  if (m_curve == o->m_curve) return true;
  // A curve handle without an implementation equals nothing but itself.
  if (!m_curve || !o->m_curve || !m_curve->implOrNull() || !o->m_curve->implOrNull()) return false;
  return m_curve->isEqualTo(*o->m_curve, tol);
}

OdGeFlatPoint OdGePointOnCurve2dImpl::point(const OdGeCurve2d* curve, double param) {
  m_curve = curve;
  m_param = param;
  // Resolves to the const overload, which reads only the members, so both must be stored before
  // this call.
  return point();
}
OdGeFlatPoint OdGePointOnCurve2dImpl::point(double param) {
  m_param = param;
  return point();
}

OdGeFlatVector OdGePointOnCurve2dImpl::deriv(int order, const OdGeCurve2d* curve, double param) {
  m_param = param;
  m_curve = curve;
  return deriv(order);
}
OdGeFlatVector OdGePointOnCurve2dImpl::deriv(int order, double param) {
  m_param = param;
  return deriv(order);
}
// The order is ignored, and the zero vector is returned only if notImplemented comes back.
OdGeFlatVector OdGePointOnCurve2dImpl::deriv(int) const {
  notImplemented("OdGePointOnCurve2dImpl::deriv");
  return OdGeFlatVector();
}

bool OdGePointOnCurve2dImpl::isSingular(const OdGeTolerance&) const {
  notImplemented("OdGePointOnCurve2dImpl::isSingular");
  return false;
}

// Unlike the const overload it calls, this form leaves the point at the new parameter.
double OdGePointOnCurve2dImpl::curvature(double param) {
  m_param = param;
  return curvature();
}
double OdGePointOnCurve2dImpl::curvature() const {
  notImplemented("OdGePointOnCurve2dImpl::curvature");
  return 0.0;
}
