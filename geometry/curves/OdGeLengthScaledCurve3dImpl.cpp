/*
 * Answers the interval, length and arc-length queries by forwarding to the base curve, converting
 * lengths by the scale on the way out and on the way in. Parameters pass through unchanged, so a
 * parameter found here is valid on the base curve. The operations built on throwNotImplemented
 * refuse with an exception, while project and unsupportedCurveTest report the error and return
 * null or false. The handle's constructor at the end creates the implementation and attaches it.
 */
#include "geometry/curves/OdGeLengthScaledCurve3dImpl.h"

#include <cmath>
#include <typeinfo>

#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLengthScaledCurve3d.h"
#include "runtime/errors/OdError.h"

namespace {
// Being noreturn, this lets the value-returning functions below end without a return statement.
[[noreturn]] void throwNotImplemented() { throw OdError(eNotImplementedYet); }
}  // namespace

OdGeEntity3dImpl* OdGeLengthScaledCurve3dImpl::copy() const { return new OdGeLengthScaledCurve3dImpl(*this); }

bool OdGeLengthScaledCurve3dImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  // The kind (15) is shared with plain curves, so the class itself is checked before its fields are read.
  if (!other || typeid(*other) != typeid(*this)) return false;
  const OdGeLengthScaledCurve3dImpl* c = static_cast<const OdGeLengthScaledCurve3dImpl*>(other);
  // The same pointer, or two nulls, needs no comparison; different pointers are compared as
  // curves, so wrappers of two equal curves can match.
  if (m_baseCurve != c->m_baseCurve) {
    if (!m_baseCurve || !c->m_baseCurve || !m_baseCurve->isEqualTo(*c->m_baseCurve, tol)) return false;
  }
  // The factor has its own fixed margin; tol governs just the curve comparison.
  return std::fabs(m_scale - c->m_scale) <= 1e-10;
}

void OdGeLengthScaledCurve3dImpl::getInterval(OdGeParamInterval& interval) const { m_baseCurve->getInterval(interval); }
double OdGeLengthScaledCurve3dImpl::length(double fromParam, double toParam, double tol) const {
  return m_baseCurve->length(fromParam, toParam, tol) * m_scale;
}
// The wanted length is in scaled units, so it is divided back before the walk: with a scale of 2,
// a length of 10 walks 5 along the base curve. This makes it the inverse of length, and the scale
// must not be zero.
double OdGeLengthScaledCurve3dImpl::paramAtArc(double datum, double len, bool forward, double tol) const {
  return m_baseCurve->paramAtArc(datum, len / m_scale, forward, tol);
}

// Callers have to check for null: the error goes to the hook, and this body has no throw of its
// own.
OdGeEntity3dImpl* OdGeLengthScaledCurve3dImpl::project(const OdGePlane&, const OdGeVector3d&,
                                                       const OdGeTolerance&) const {
  OdGeGlobalHooks::reportError(eNotImplementedYet);
  return nullptr;
}
void OdGeLengthScaledCurve3dImpl::unsupportedCurveQuery() const { throwNotImplemented(); }
bool OdGeLengthScaledCurve3dImpl::unsupportedCurveTest(const OdGeCurve3d&, OdGePlane&, const OdGeTolerance&) const {
  OdGeGlobalHooks::reportError(eNotImplementedYet);
  return false;
}

OdGeEntity3dImpl& OdGeLengthScaledCurve3dImpl::transformBy(const OdGeMatrix3d&) { throwNotImplemented(); }
OdGeCurve3dImpl& OdGeLengthScaledCurve3dImpl::reverseParam() { throwNotImplemented(); }
bool OdGeLengthScaledCurve3dImpl::setInterval(const OdGeParamInterval&) { throwNotImplemented(); }
OdGeCurve3dImpl& OdGeLengthScaledCurve3dImpl::setInterval() { throwNotImplemented(); }
double OdGeLengthScaledCurve3dImpl::paramOf(const OdGePoint3d&, const OdGeTolerance&) const { throwNotImplemented(); }
bool OdGeLengthScaledCurve3dImpl::liesInPlane(OdGePlane&, const OdGeTolerance&) const { throwNotImplemented(); }
bool OdGeLengthScaledCurve3dImpl::liesOnLine(OdGeLine3d&, const OdGeTolerance&) const { throwNotImplemented(); }
bool OdGeLengthScaledCurve3dImpl::isPeriodic(double&) const { throwNotImplemented(); }
void OdGeLengthScaledCurve3dImpl::getSplitCurves(double, OdGeCurve3dImpl*&, OdGeCurve3dImpl*&) const {
  throwNotImplemented();
}
bool OdGeLengthScaledCurve3dImpl::hasStartPoint(OdGePoint3d&) const { throwNotImplemented(); }
bool OdGeLengthScaledCurve3dImpl::hasEndPoint(OdGePoint3d&) const { throwNotImplemented(); }
OdGePoint3d OdGeLengthScaledCurve3dImpl::evalPoint(double, int, OdGeVector3dArray&) const { throwNotImplemented(); }
OdGePoint3d OdGeLengthScaledCurve3dImpl::evalPoint(double) const { throwNotImplemented(); }
void OdGeLengthScaledCurve3dImpl::appendSamplesByDeviation(double, double, double, OdGePoint3dArray&,
                                                           OdGeDoubleArray*) const {
  throwNotImplemented();
}

OdGeLengthScaledCurve3d::OdGeLengthScaledCurve3d(const OdGeCurve3d& curve, double scale) {
  attachImpl(new OdGeLengthScaledCurve3dImpl(&curve, scale));
}
