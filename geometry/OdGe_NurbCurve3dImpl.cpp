/*
 * Stores a 3d NURBS curve as degree, knots, control points and optional weights, and answers
 * queries on that data. The constructor that takes a definition checks that the array lengths fit
 * together, and the index checks later rely on this. The second half holds the public handles,
 * which keep no curve data of their own: the spline handle calls virtual methods of the
 * implementation, and the NURBS handle adds construction, copying and weights.
 */
#include "geometry/OdGe_NurbCurve3dImpl.h"

#include "geometry/OdGeNurbCurve3d.h"
#include "geometry/OdGeSplineEnt3d.h"
#include "runtime/OdError.h"

OdGe_NurbCurve3dImpl::OdGe_NurbCurve3dImpl(int dimension) : m_dimension(dimension) {}

// The members are filled before the checks run; a failed check throws out of the constructor, so
// no object with mismatched arrays comes into being.
OdGe_NurbCurve3dImpl::OdGe_NurbCurve3dImpl(int dimension, int degree, const OdGeKnotSequence& knots,
                                           const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                                           bool periodic)
    : m_dimension(dimension), m_degree(degree), m_periodic(periodic), m_knots(knots),
      m_controlPoints(controlPoints), m_weights(weights) {
  // A clamped or periodic definition needs count + degree + 1 knots; anything else cannot be used.
  const long long count = controlPoints.length();
  // A cubic (degree 3) needs at least 4 control points, and with 4 of them exactly 4 + 3 + 1 = 8
  // knots. The periodic flag does not change the count. Weights are either absent or one per
  // control point.
  if (degree < 1 || count < degree + 1 || knots.length() != count + degree + 1 ||
      (!weights.isEmpty() && weights.length() != controlPoints.length()))
    throw OdError(eInvalidInput);
  // The curve's parameter range runs from knot[degree] to knot[count]. For degree 3, 4 points and
  // knots 0 0 0 0 1 1 1 1 that is knot[3] = 0 to knot[4] = 1. The length check above keeps both
  // indices inside the knots.
  m_interval.setBounds(m_knots.knotAt(degree), m_knots.knotAt(static_cast<int>(count)));
}

bool OdGe_NurbCurve3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kNurbCurve3d || OdGeSplineEnt3dImpl::matchesKind(kind);
}
OdUInt32 OdGe_NurbCurve3dImpl::entityKind() const { return OdGe::kNurbCurve3d; }
OdGeEntity3dImpl* OdGe_NurbCurve3dImpl::copy() const { return new OdGe_NurbCurve3dImpl(*this); }
void OdGe_NurbCurve3dImpl::getInterval(OdGeParamInterval& interval) const { interval = m_interval; }

bool OdGe_NurbCurve3dImpl::isRational() const { return !m_weights.isEmpty(); }
int OdGe_NurbCurve3dImpl::degree() const { return m_degree; }
int OdGe_NurbCurve3dImpl::order() const { return m_degree + 1; }
int OdGe_NurbCurve3dImpl::numKnots() const { return m_knots.length(); }
// Points into this object, so the pointer must not outlive the implementation it came from.
const OdGeKnotSequence* OdGe_NurbCurve3dImpl::knots() const { return &m_knots; }
int OdGe_NurbCurve3dImpl::numControlPoints() const { return static_cast<int>(m_controlPoints.length()); }
double OdGe_NurbCurve3dImpl::startParam() const { return m_interval.lowerLimit(); }
double OdGe_NurbCurve3dImpl::endParam() const { return m_interval.upperLimit(); }
bool OdGe_NurbCurve3dImpl::hasFitData() const { return false; }
double OdGe_NurbCurve3dImpl::knotAt(int index) const { return m_knots.knotAt(index); }

OdGeSplineEnt3dImpl& OdGe_NurbCurve3dImpl::setKnotAt(int index, double value) {
  m_knots.knotAtForWrite(index) = value;
  return *this;
}

// With 4 points the indices 0 to 3 pass, while -1 and 4 throw. The point is returned by value, so
// changing it does not change the curve; setControlPointAt does that.
OdGePoint3d OdGe_NurbCurve3dImpl::controlPointAt(int index) const {
  if (index < 0 || static_cast<unsigned>(index) >= m_controlPoints.length()) throw OdError_InvalidIndex();
  return m_controlPoints[static_cast<unsigned>(index)];
}

// Replaces the point alone; a weight at the same index stays as it was.
OdGeSplineEnt3dImpl& OdGe_NurbCurve3dImpl::setControlPointAt(int index, const OdGePoint3d& point) {
  if (index < 0 || static_cast<unsigned>(index) >= m_controlPoints.length()) throw OdError_InvalidIndex();
  m_controlPoints[static_cast<unsigned>(index)] = point;
  return *this;
}

// Testing the index against the control points is enough, because the constructor admits only one
// weight per point or none. A non-rational curve throws here instead of answering 1, so ask
// isRational() first.
double OdGe_NurbCurve3dImpl::weightAt(int index) const {
  if (index < 0 || static_cast<unsigned>(index) >= m_controlPoints.length() || m_weights.isEmpty())
    throw OdError_InvalidIndex();
  return m_weights[static_cast<unsigned>(index)];
}

// Public spline and NURBS handles.

OdGeSplineEnt3dImpl* OdGeSplineEnt3d::splineImpl() const { return static_cast<OdGeSplineEnt3dImpl*>(impl()); }
bool OdGeSplineEnt3d::isRational() const { return splineImpl()->isRational(); }
int OdGeSplineEnt3d::degree() const { return splineImpl()->degree(); }
int OdGeSplineEnt3d::order() const { return splineImpl()->order(); }
int OdGeSplineEnt3d::numKnots() const { return splineImpl()->numKnots(); }
const OdGeKnotSequence* OdGeSplineEnt3d::knots() const { return splineImpl()->knots(); }
int OdGeSplineEnt3d::numControlPoints() const { return splineImpl()->numControlPoints(); }
// The NURBS implementation declares no override of this query, so for such a curve the answer
// comes from the spline base class.
int OdGeSplineEnt3d::continuityAtKnot(int index, const OdGeTolerance& tol) const {
  return splineImpl()->continuityAtKnot(index, tol);
}
double OdGeSplineEnt3d::startParam() const { return splineImpl()->startParam(); }
double OdGeSplineEnt3d::endParam() const { return splineImpl()->endParam(); }
bool OdGeSplineEnt3d::hasFitData() const { return splineImpl()->hasFitData(); }
double OdGeSplineEnt3d::knotAt(int index) const { return splineImpl()->knotAt(index); }
// Returns the handle, not the implementation reference that the inner call yields, so that calls
// can be chained on the public type.
OdGeSplineEnt3d& OdGeSplineEnt3d::setKnotAt(int index, double value) {
  splineImpl()->setKnotAt(index, value);
  return *this;
}
OdGePoint3d OdGeSplineEnt3d::controlPointAt(int index) const { return splineImpl()->controlPointAt(index); }

OdGe_NurbCurve3dImpl* OdGeNurbCurve3d::nurbImpl() const { return static_cast<OdGe_NurbCurve3dImpl*>(impl()); }
// A default curve has degree 0 and no control points, a state that the defining constructor would
// refuse.
OdGeNurbCurve3d::OdGeNurbCurve3d() { attachImpl(new OdGe_NurbCurve3dImpl(3)); }
OdGeNurbCurve3d::OdGeNurbCurve3d(int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& controlPoints,
                                 const OdGeDoubleArray& weights, bool periodic) {
  attachImpl(new OdGe_NurbCurve3dImpl(3, degree, knots, controlPoints, weights, periodic));
}
OdGeNurbCurve3d::OdGeNurbCurve3d(const OdGeNurbCurve3d& other) : OdGeSplineEnt3d() {
  attachImpl(new OdGe_NurbCurve3dImpl(*other.nurbImpl()));
}
// Assigns into the existing implementation object when both are NURBS curves, which keeps pointers
// from nurbImpl() and knots() valid; otherwise the base class assignment takes over.
OdGeNurbCurve3d& OdGeNurbCurve3d::operator=(const OdGeNurbCurve3d& other) {
  if (this == &other) return *this;
  if (m_pImpl && m_pImpl->entityKind() == OdGe::kNurbCurve3d && other.impl()->entityKind() == OdGe::kNurbCurve3d)
    *static_cast<OdGe_NurbCurve3dImpl*>(m_pImpl) = *other.nurbImpl();
  else
    OdGeEntity3d::operator=(other);
  return *this;
}
double OdGeNurbCurve3d::weightAt(int index) const { return nurbImpl()->weightAt(index); }
