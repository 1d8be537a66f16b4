/*
 * Evaluates a surface of revolution by taking a point on the profile curve at u and turning it
 * about the axis by v, and inverts this to find the parameters of a given point. The evaluators
 * and paramOf share one profile curve, built on first use and kept until setSubtype drops it. isOn
 * runs the path both ways: paramOf gives u and v, the ranges are checked, then evalPoint must
 * return to the point. Queries with no implementation here report so and, if the report returns,
 * give back a neutral value.
 */
#include "acis/splsur/RotationView.h"

#include <cmath>
#include <limits>

#include "acis/splsur/ExactSweepRotation.h"
#include "geometry/entity/OdError_GeNotImplemted.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/surfaces/OdGePlane.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace ACIS {

namespace {

void notImplemented(const char* method) { geReportNotImplemented(method, OdGe::kExternalSurface); }

// The point's foot on the axis line.
OdGePoint3d footOnAxis(const OdGePoint3d& point, const OdGePoint3d& root, const OdGeVector3d& unitAxis) {
  // The dot product serves directly as a length along the axis, so the axis must be a unit vector.
  // With the root at the origin and axis (0, 0, 1), the point (3, 4, 5) has its foot at (0, 0, 5).
  return root + unitAxis.dot(point - root) * unitAxis;
}

// An unbounded side accepts every value; a bounded one is widened by the interval's own tolerance.
bool within(const OdGeParamInterval& range, double value) {
  const double t = range.tolerance();
  if (range.isBoundedBelow() && value < range.lowerLimit() - t) return false;
  if (range.isBoundedAbove() && value > range.upperLimit() + t) return false;
  return true;
}

}  // namespace

spl_sur_ExternalImpl::~spl_sur_ExternalImpl() {
  if (m_ownsSurface) {
    // The report hook may throw; a destructor must not.
    try {
      notImplemented("ACIS::spl_sur_ExternalImpl::~spl_sur_ExternalImpl");
    } catch (...) {
    }
  }
}

// The ownership report comes before any field changes, so if it throws, the view keeps its former
// sub-type and profile curve.
void spl_sur_ExternalImpl::setSubtype(Rot_spl_sur* surface, bool owns) {
  if (owns) notImplemented("ACIS::spl_sur_ExternalImpl::set");
  m_surface = surface;
  m_ownsSurface = owns;
  m_profileCurve.reset();
}

void spl_sur_ExternalImpl::set(OdGeSurface*, int, bool owner) { setSubtype(nullptr, owner); }

// Goes through setSubtype, so a first call reports and drops the profile curve; once the flag is
// set, further calls do nothing.
void spl_sur_ExternalImpl::makeOwner() {
  if (!m_ownsSurface) setSubtype(m_surface, true);
}

OdIGeExternalSurface& spl_sur_ExternalImpl::operator=(const OdIGeExternalSurface& other) {
  const spl_sur_ExternalImpl* same = dynamic_cast<const spl_sur_ExternalImpl*>(&other);
  if (!same) {
    notImplemented("ACIS::spl_sur_ExternalImpl::operator =");
    return *this;
  }
  // Without this test, self-assignment would needlessly drop the profile curve.
  if (same == this) return *this;
  setSubtype(same->m_surface, same->m_ownsSurface);
  m_normalReversed = same->m_normalReversed;
  return *this;
}

// The copy views the same sub-type. Its profile curve is not copied; it builds its own on first
// use.
OdIGeExternalSurface* spl_sur_ExternalImpl::clone() const {
  spl_sur_ExternalImpl* copy = new spl_sur_ExternalImpl();
  copy->m_surface = m_surface;
  copy->m_ownsSurface = m_ownsSurface;
  copy->m_normalReversed = m_normalReversed;
  return copy;
}

bool spl_sur_ExternalImpl::getSurface(OdGeSurface*& surface) const {
  surface = nullptr;
  return false;
}

OdUInt32 spl_sur_ExternalImpl::entityKind() const { return OdGe::kExternalSurface; }

// Trimmed to the u range only when both ends are bounded. The cache does not notice a change to
// the sub-type's profile or range; setSubtype has to be called again for that. The result can be
// null, so callers test it.
const OdGeCurve3d* spl_sur_ExternalImpl::profileCurve() const {
  if (!m_profileCurve && m_surface && m_surface->profile) {
    m_profileCurve.reset(m_surface->profile->newGeCurve(OdGeParamInterval(1e-12)));
    const OdGeParamInterval range = m_surface->uRange();
    if (m_profileCurve && range.hasBothBounds()) m_profileCurve->setInterval(range);
  }
  if (!m_profileCurve) OdGeGlobalHooks::reportError(eNullPtr);
  return m_profileCurve.get();
}

// Without a sub-type both intervals keep the values the caller passed in.
void spl_sur_ExternalImpl::getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const {
  if (!m_surface) return;
  u = m_surface->uRange();
  v = m_surface->vRange();
}

bool spl_sur_ExternalImpl::isClosedInU(const OdGeTolerance&) const {
  return m_surface && (m_surface->uForm.value() == 1 || m_surface->uForm.value() == 2);
}

bool spl_sur_ExternalImpl::isClosedInV(const OdGeTolerance&) const {
  return m_surface && (m_surface->vForm.value() == 1 || m_surface->vForm.value() == 2);
}

OdGePoint3d spl_sur_ExternalImpl::evalPoint(const OdGeFlatPoint& param) const {
  const OdGeCurve3d* curve = profileCurve();
  if (!curve || !m_surface) return OdGePoint3d();
  OdGePoint3d point = curve->evalPoint(param.x);
  return point.rotateAbout(param.y, m_surface->axisDirection, m_surface->axisRoot);
}

// Fills both first derivatives even when derivOrder is 0, which the overload with the normal
// relies on.
OdGePoint3d spl_sur_ExternalImpl::evalPoint(const OdGeFlatPoint& param, int derivOrder,
                                            OdGeVector3dArray& derivatives) const {
  if (derivOrder > 1) {
    notImplemented("ACIS::spl_sur_ExternalImpl::evalPoint");
    return OdGePoint3d();
  }
  const OdGeCurve3d* curve = profileCurve();
  if (!curve || !m_surface) return OdGePoint3d();
  const OdGeVector3d& axis = m_surface->axisDirection;
  derivatives.clear();
  OdGePoint3d point = curve->evalPoint(param.x, 1, derivatives);
  point.rotateAbout(param.y, axis, m_surface->axisRoot);
  OdGeVector3d du = derivatives.isEmpty() ? OdGeVector3d(0, 0, 0) : derivatives[0];
  // A derivative is a direction, so it turns about the axis without the root.
  du.rotateAbout(param.y, axis);
  OdGeVector3d dv = axis.crossProduct(point - m_surface->axisRoot);
  // On the axis the turning radius is zero and so is the v derivative. The axis crossed with du
  // then stands in, giving the direction of turning, so that a normal can still be formed at a
  // pole.
  if (dv.isNegligible()) dv = axis.crossProduct(du);
  derivatives.clear();
  derivatives.append(du);
  derivatives.append(dv);
  return point;
}

OdGePoint3d spl_sur_ExternalImpl::evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                                            OdGeVector3d& normal) const {
  const OdGePoint3d point = evalPoint(param, derivOrder, derivatives);
  // Fewer than two entries means the evaluation above gave up, for instance for want of a profile
  // curve, and there is nothing to cross.
  if (derivatives.length() < 2) throw OdError(eInvalidIndex);
  normal = derivatives[0].crossProduct(derivatives[1]);
  int status = 0;
  normal.normalizeWithStatus(OdGeTolerance{1e-10, 1e-10}, status);
  // Flipping affects the normal alone; the derivatives keep their order and signs.
  if (normalIsReversed()) normal = -normal;
  return point;
}

// Finds a reference point on the profile, measures the angle from it to the point about the axis,
// turns the point back by that angle and asks the profile for u. The angle is then moved by whole
// turns towards the v range, but may still end outside it.
OdGeFlatPoint spl_sur_ExternalImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  const OdGeCurve3d* curve = profileCurve();
  if (!curve || !m_surface) return OdGeFlatPoint();
  const OdGePoint3d& root = m_surface->axisRoot;
  const OdGeVector3d& axis = m_surface->axisDirection;
  const OdGeVector3d unitAxis = axis.normal();
  const OdGePoint3d pointFoot = footOnAxis(point, root, unitAxis);
  const double pointDistance = point.distanceTo(pointFoot);

  OdGeParamInterval interval(1e-12);
  curve->getInterval(interval);
  OdGePoint3d reference;
  bool found = false;
  OdGePlane profilePlane;
  // When the profile's plane contains the axis, its middle point can give the zero direction for
  // the angle, so no search is needed. The root must lie in the plane and the axis must be
  // parallel to it.
  if (curve->liesInPlane(profilePlane) &&
      std::fabs(profilePlane.signedDistanceOf(root)) <= geDefaultTolerance.equalPoint() &&
      std::fabs(profilePlane.normal().dot(unitAxis)) <= geDefaultTolerance.equalVector() && interval.hasBothBounds()) {
    reference = curve->evalPoint((interval.lowerLimit() + interval.upperLimit()) / 2);
    found = true;
  }
  // Otherwise the zero direction changes along the profile, so the reference must lie at the
  // point's own height on the axis. Of the places where the sampled profile crosses that height,
  // the one whose distance from the axis is closest to the point's is taken.
  if (!found) {
    OdGePoint3dArray samples;
    curve->sampleOverInterval(interval.hasBothBounds() ? &interval : nullptr, 1e-6, samples);
    const OdGePlane section(point, unitAxis);
    double bestDifference = std::numeric_limits<double>::infinity();
    for (unsigned i = 1; i < samples.length(); ++i) {
      const double a = section.signedDistanceOf(samples[i - 1]);
      const double b = section.signedDistanceOf(samples[i]);
      // Skips segments wholly on one side, and level ones, where a - b would be zero. With a = 2
      // and b = -1 the crossing lies 2/3 along the segment.
      if ((a > 0 && b > 0) || (a < 0 && b < 0) || a == b) continue;
      const OdGePoint3d crossing = samples[i - 1] + (a / (a - b)) * (samples[i] - samples[i - 1]);
      const double difference = std::fabs(crossing.distanceTo(footOnAxis(crossing, root, unitAxis)) - pointDistance);
      if (difference < bestDifference) {
        bestDifference = difference;
        reference = crossing;
        found = true;
      }
    }
    // No segment reaches the point's height, so the sample nearest to it serves.
    if (!found) {
      double nearest = std::numeric_limits<double>::infinity();
      for (unsigned i = 0; i < samples.length(); ++i) {
        const double d = std::fabs(section.signedDistanceOf(samples[i]));
        if (d < nearest) {
          nearest = d;
          reference = samples[i];
        }
      }
    }
  }
  const OdGeVector3d from = reference - footOnAxis(reference, root, unitAxis);
  const OdGeVector3d to = point - pointFoot;
  double angle = from.angleAround(to, axis);
  OdGePoint3d back = point;
  back.rotateAbout(-angle, axis, root);
  const double u = curve->paramOf(back);

  const OdGeParamInterval range = m_surface->vRange();
  if (range.hasBothBounds() && std::isfinite(angle)) {
    // By whole turns in a few steps, however far the stored range lies.
    const double lowered = odgeLowerByPeriods(angle, range.upperLimit(), kTurn);
    if (std::isfinite(lowered)) angle = lowered;
    const double raised = odgeRaiseByPeriods(angle, range.lowerLimit(), kTurn);
    if (std::isfinite(raised)) angle = raised;
    // An angle in the gap outside a partial range goes to the nearer end. For a range of 0 to 3,
    // -0.5 is first raised to about 5.78, which is 2.78 past the top; -0.5 is only 0.5 below the
    // bottom, so it is chosen.
    if (range.upperLimit() < angle) {
      const double below = angle - kTurn;
      if (std::fabs(below - range.lowerLimit()) < std::fabs(angle - range.upperLimit())) angle = below;
    }
  }
  (void)tol;
  return OdGeFlatPoint(u, angle);
}

// The parameters are written to param even when the answer is false, except when there is no
// sub-type.
bool spl_sur_ExternalImpl::isOn(const OdGePoint3d& point, OdGeFlatPoint& param, const OdGeTolerance& tol) const {
  if (!m_surface) return false;
  param = paramOf(point, tol);
  if (!within(m_surface->uRange(), param.x) || !within(m_surface->vRange(), param.y)) return false;
  return evalPoint(param).isEqualTo(point, tol);
}

OdGePoint3d spl_sur_ExternalImpl::closestPointTo(const OdGePoint3d&, const OdGeTolerance&) const {
  notImplemented("ACIS::spl_sur_ExternalImpl::closestPointTo");
  return OdGePoint3d();
}

double spl_sur_ExternalImpl::distanceTo(const OdGePoint3d&, const OdGeTolerance&) const {
  notImplemented("ACIS::spl_sur_ExternalImpl::distanceTo");
  // Negative, so it cannot be mistaken for a real distance.
  return -1.0;
}

void spl_sur_ExternalImpl::getClosestPointTo(const OdGePoint3d&, OdGePointOnSurface&, const OdGeTolerance&) const {
  notImplemented("ACIS::spl_sur_ExternalImpl::getClosestPointTo");
}

}  // namespace ACIS
