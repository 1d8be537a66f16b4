/*
 * Keeps an ellipse as a centre, two unit axes with a radius each, a start parameter and a sweep,
 * and answers the curve queries from these. The parameter is not the angle seen from the centre:
 * the angle accessors and the setter convert between the two, while files hold parameters. DWG and
 * DXF reading share the same ratio rule and setFromFile, then tell a recovering load of a skewed
 * normal. Lengths have no closed form, so they are integrated numerically, and the parameter for a
 * length is found by bisection on that integral. The audit at the end reports radii, ratios and
 * sweeps that make no ellipse and repairs or erases on request.
 */
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbEllipseImpl.h"
#include "platform/Turn.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "geometry/surfaces/OdGePlane.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbEllipse, OdDbEllipseImpl, OdDbCurve, OdDbCurve)

namespace {
OdDbEllipseImpl* ellipseImpl(const OdDbEllipse* e) { return OdDbEllipseImpl::getImpl(e); }
// Written as a negated range so that NaN counts as outside; the upper limit leaves room for
// rounding just above 1.
bool ratioOutOfRange(double ratio) { return !(ratio <= 1.0000000001 && ratio >= 1e-6); }
// One record's value stays in its record: a stored ratio the setter refuses is taken as the nearest
// it accepts (a recovering load keeps it for its audit); false for one that gives no ellipse, the
// record then left out and named by its load. DXF and DWG alike.
bool takeStoredRatio(double& ratio, const OdDbFiler* filer) {
  if (!ratioOutOfRange(ratio) || filerAuditInfo(filer)) return true;
  if (!(ratio > 0.0)) return false;
  // A stored 1.5 becomes 1 and 1e-9 becomes 1e-6; zero, negative values and NaN were turned away
  // above.
  ratio = std::clamp(ratio, 1e-6, 1.0);
  return true;
}
// A recovering load is told of a normal that does not stand perpendicular to the major axis: the
// minor axis is made perpendicular to both.
void auditLoadedNormal(const OdDbObject* self, const OdDbFiler* filer, const OdGeVector3d& normal,
                       const OdGeVector3d& major) {
  OdDbAuditInfo* audit = filerAuditInfo(filer);
  // Called after setFromFile has succeeded, so the finding is counted as found and fixed at once;
  // this function itself changes no geometry.
  if (!audit || normal.isPerpendicularTo(major)) return;
  OdDbHostAppServices& host = hostServicesFor(OdDbObjectImpl::getImpl(self)->m_pDatabase);
  audit->countFoundErrors(1);
  audit->countFixedErrors(1);
  audit->reportObjectError(self, host.formatCodeMessage(eMsgNormalDirectionGGG, normal.x, normal.y, normal.z),
                           host.formatCodeMessage(eMsgMustBePerpendicularToMajorAxis),
                           host.formatCodeMessage(eMsgAdjusted));
}
// With ratio 0.5 the parameter 45 degrees gives an angle of about 26.57. The result lies within
// half a turn of zero, so callers bring it into the turn they need.
double angleFromParam(double t, double ratio) { return std::atan2(ratio * std::sin(t), std::cos(t)); }
// The parameter of an angle, in the same turn as the angle.
double paramFromAngle(double angle, double ratio) {
  // The angle is cut to one turn, converted, and given its removed turns back, so the order of a
  // start and an end survives. With ratio 0.5, 405 degrees is cut to 45, converts to about 63.43
  // and returns as 423.43.
  const double a = odgeAngleInTurn(angle, OdGeTurnEdge::kRemainder);
  double t = std::atan2(std::sin(a), ratio * std::cos(a));
  if (t < 0.0) t += kTurn;
  // Angles at 2pi stay at 2pi (and multiples map to themselves).
  if (a > 0.0 && t == 0.0) t = kTurn;
  return t + (angle - a);
}
}  // namespace

OdDbEllipsePtr OdDbEllipse::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbEllipsePtr(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDbEllipse::fetchCenter() const {
  requireReadable();
  return ellipseImpl(this)->m_center;
}

OdGeVector3d OdDbEllipse::fetchNormal() const {
  requireReadable();
  return ellipseImpl(this)->normal();
}

OdGeVector3d OdDbEllipse::fetchMajorAxisScaled() const {
  requireReadable();
  return ellipseImpl(this)->m_major * ellipseImpl(this)->m_majorRadius;
}

OdGeVector3d OdDbEllipse::fetchMinorAxisScaled() const {
  requireReadable();
  return ellipseImpl(this)->m_minor * ellipseImpl(this)->m_minorRadius;
}

double OdDbEllipse::fetchRadiusRatio() const {
  requireReadable();
  return ellipseImpl(this)->ratio();
}

double OdDbEllipse::fetchStartAngle() const {
  requireReadable();
  return odgeAngleInTurn(angleFromParam(ellipseImpl(this)->m_start, ellipseImpl(this)->ratio()),
                         OdGeTurnEdge::kRemainder);
}

double OdDbEllipse::fetchEndAngle() const {
  // This call also makes the access check, so it must come before the data is touched. The end is
  // raised by whole turns until it is not below the start: a start of 350 degrees and a raw end of
  // 10 give 370.
  const double start = fetchStartAngle();
  const OdDbEllipseImpl* e = ellipseImpl(this);
  double a = angleFromParam(e->m_start + e->m_sweep, e->ratio());
  // A full turn ends a full turn after the start.
  if (std::fabs(e->m_sweep - kTurn) <= 1e-10) return start + kTurn;
  return odgeRaiseByPeriods(a, start, kTurn);
}

void OdDbEllipse::setFromCenterAxesRatio(const OdGePoint3d& center, const OdGeVector3d& normal,
                                         const OdGeVector3d& majorAxis, double ratio, double startAngle,
                                         double endAngle) {
  // The arguments are judged before anything is written, so a refusal leaves the ellipse
  // unchanged. The negated comparisons refuse NaN as well.
  if (ratio > 1.0000000001 || !(ratio >= 1e-6)) throw OdError(eInvalidInput);
  if (!(normal.dot(normal) >= 1e-12) || !(majorAxis.dot(majorAxis) >= 1e-12)) throw OdError(eInvalidInput);
  const double cosine = normal.dot(majorAxis) / (normal.length() * majorAxis.length());
  if (!(std::fabs(cosine) <= 1e-6)) throw OdError(eInvalidInput);
  requireWritable();
  // Equal angles mean the whole ellipse here, not an empty arc; a NaN difference ends up the same
  // way.
  if (!(std::fabs(endAngle - startAngle) >= 1e-7)) {
    startAngle = 0.0;
    endAngle = kTurn;
  }
  OdDbEllipseImpl* e = ellipseImpl(this);
  const double radius = majorAxis.length();
  const double endParam = paramFromAngle(endAngle, ratio);
  const double startParam = paramFromAngle(startAngle, ratio);
  // The minor axis is built as normal x major, so the parameter runs counter-clockwise about the
  // normal. Only the direction of the normal counts, not its length.
  OdGeVector3d minor = normal.crossProduct(majorAxis);
  minor = minor / minor.length();
  e->m_center = center;
  e->m_major = majorAxis / radius;
  e->m_minor = minor;
  e->m_majorRadius = radius;
  e->m_minorRadius = radius * ratio;
  e->setParams(startParam, endParam);
}

OdResult OdDbEllipse::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  // The fields are taken in the order writeDwgFields writes them, and none is judged until the
  // last has been read.
  const OdGePoint3d center = filer->readPoint3d();
  const OdGeVector3d major = filer->readVector3d();
  OdGeVector3d normal;
  readNormalizedExtrusion(filer, normal);
  double ratio = filer->readDouble();
  const double start = filer->readDouble();
  const double end = filer->readDouble();
  OdDbEllipseImpl* e = ellipseImpl(this);
  normal = entfile::normalized(normal, filer, e);
  if (!takeStoredRatio(ratio, filer) || !e->setFromFile(center, major, normal, ratio, start, end)) {
    // A record that cannot give an ellipse is dropped rather than kept with broken geometry.
    if (!e->m_id.isNull()) setErasedState(true);
    return eObjectImproperlyRead;
  }
  auditLoadedNormal(this, filer, normal, major);
  return eOk;
}

void OdDbEllipse::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  const OdDbEllipseImpl* e = ellipseImpl(this);
  filer->writePoint3d(e->m_center);
  filer->writeVector3d(e->m_major * e->m_majorRadius);
  writeNormalizedExtrusion(filer, e->normal());
  filer->writeDouble(e->ratio());
  filer->writeDouble(e->m_start);
  // The end is not brought back into one turn: a whole ellipse starting at 1 is written as 1 and 1
  // + 2pi, which stay apart.
  filer->writeDouble(e->m_start + e->m_sweep);
}

OdResult OdDbEllipse::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbEllipse")))) return eOk;
  OdDbEllipseImpl* e = ellipseImpl(this);
  OdGePoint3d center;
  OdGeVector3d major(0.0, 0.0, 0.0), normal(0.0, 0.0, 1.0);
  // These values stand for groups the record lacks. Without group 40 the ratio stays 0, which
  // takeStoredRatio refuses outside a recovering load.
  double ratio = 0.0, start = 0.0, end = 0.0;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 10: center = filer->readPoint3d(); break;
      case 11: major = filer->readVector3d(); break;
      case 40: ratio = filer->readDouble(); break;
      case 41: start = filer->readDouble(); break;
      case 42: end = filer->readDouble(); break;
      case 210: normal = entfile::normalized(filer->readVector3d(), filer, e); break;
      default: e->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  if (!takeStoredRatio(ratio, filer)) return eInvalidInput;
  if (!e->setFromFile(center, major, normal, ratio, start, end)) return eInvalidInput;
  auditLoadedNormal(this, filer, normal, major);
  return eOk;
}

void OdDbEllipse::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  // For older versions only the common entity groups are written.
  if (entfile::versionOf(filer) < OdDb::kDwgVersionAC1010) return;
  const OdDbEllipseImpl* e = ellipseImpl(this);
  filer->writeString(100, OdString(OD_T("AcDbEllipse")));
  filer->writePoint3d(10, e->m_center);
  filer->writeVector3d(11, e->m_major * e->m_majorRadius, 16);
  filer->writeVector3d(210, e->normal(), 16);
  filer->writeDouble(40, e->ratio());
  filer->writeDouble(41, e->m_start, 16);
  filer->writeDouble(42, e->m_start + e->m_sweep, 16);
}

bool OdDbEllipse::liesInPlane() const { return true; }

OdResult OdDbEllipse::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  OdDbEllipseImpl* e = ellipseImpl(this);
  // The transformed radii vectors are conjugate semi-diameters of the new curve:
  // P(t) = C + u cos t + v sin t.
  OdGeVector3d u = e->m_major * e->m_majorRadius;
  OdGeVector3d v = e->m_minor * e->m_minorRadius;
  OdGeVector3d normal = e->normal();
  u.transformBy(xform);
  v.transformBy(xform);
  normal.transformBy(xform);
  // Only a curve shrunk to a point is refused; one vanishing radius is handled further down.
  if (!(u.length() > 1e-10) && !(v.length() > 1e-10)) throw OdError(eInvalidInput);

  // Principal axes: the parameter t0 where |P - C| is extreme, tan 2t0 = 2 u.v / (u.u - v.v).
  const double t0 = 0.5 * std::atan2(2.0 * u.dot(v), u.dot(u) - v.dot(v));
  // The new axes are the curve's points at t0 and a quarter turn later. A unit circle stretched by
  // 3 in y has u = (1, 0, 0) and v = (0, 3, 0), so t0 is 90 degrees, the major axis becomes (0, 3,
  // 0) and the minor (-1, 0, 0).
  const double c = std::cos(t0), sn = std::sin(t0);
  OdGeVector3d major = u * c + v * sn;
  OdGeVector3d minor = v * c - u * sn;
  // Shifted so that the same points stay the ends. In the example above a start of 0 becomes -90
  // degrees, which still gives (1, 0, 0).
  double start = e->m_start - t0;
  if (minor.length() > major.length() * 1.0000000001) {
    // The second axis is the longer one: it leads, a quarter turn later.
    const OdGeVector3d first = major;
    major = minor;
    // A quarter turn past the new major axis lies the old one reversed; without the minus sign the
    // curve would run the other way.
    minor = -first;
    start -= kTurn / 4.0;
  }
  const double majorLength = major.length();
  const double minorLength = minor.length();
  e->m_center.transformBy(xform);
  e->m_major = major / majorLength;
  e->m_majorRadius = majorLength;
  e->m_minorRadius = minorLength > 1e-10 ? minorLength : 0.0;
  if (minorLength > 1e-10) {
    e->m_minor = minor / minorLength;
  } else {
    // A collapsed minor axis keeps a direction in the transformed plane.
    OdGeVector3d side = normal.crossProduct(e->m_major);
    e->m_minor = side.length() > 1e-12 ? side / side.length() : e->m_major.perpendicular();
  }
  // The sweep stays as it is, since the parameter was only shifted. A mirror needs no swap of the
  // ends as it does for an arc, because the minor axis carries the direction of travel.
  e->m_start = start;
  transformXDataPoints(this, xform);
  return eOk;
}

bool OdDbEllipse::isClosedCurve() const {
  requireReadable();
  return std::fabs(ellipseImpl(this)->m_sweep - kTurn) <= 1e-10;
}

OdResult OdDbEllipse::fetchStartParam(double& param) const {
  requireReadable();
  param = ellipseImpl(this)->m_start;
  return eOk;
}

OdResult OdDbEllipse::fetchEndParam(double& param) const {
  requireReadable();
  param = ellipseImpl(this)->m_start + ellipseImpl(this)->m_sweep;
  return eOk;
}

OdResult OdDbEllipse::pointForParam(double param, OdGePoint3d& point) const {
  requireReadable();
  point = ellipseImpl(this)->pointAt(param);
  return eOk;
}

namespace {

constexpr double kParamTol = 1e-7;

// The parameter brought into [start - 1e-7, start + 2pi + 1e-7].
double wrapParamIntoTurn(double t, double start) { return OdDbEllipseImpl::paramIntoTurn(t, start); }

// The speed of the parameter at t.
double speedAt(const OdDbEllipseImpl* e, double t) {
  // The length of the derivative, given unit axes that are perpendicular. With radii 2 and 1 it is
  // 1 at parameter 0 and 2 a quarter turn on.
  const double x = e->m_majorRadius * std::sin(t), y = e->m_minorRadius * std::cos(t);
  return std::sqrt(x * x + y * y);
}

double simpson(double a, double b, double fa, double fm, double fb) { return (b - a) / 6.0 * (fa + 4.0 * fm + fb); }

// Adaptive Simpson with a bounded depth: the radii come from a file.
double adaptiveLength(const OdDbEllipseImpl* e, double a, double b, double fa, double fm, double fb, double whole,
                      double tol, int depth) {
  const double m = (a + b) / 2.0, lm = (a + m) / 2.0, rm = (m + b) / 2.0;
  const double flm = speedAt(e, lm), frm = speedAt(e, rm);
  const double left = simpson(a, m, fa, flm, fm), right = simpson(m, b, fm, frm, fb);
  // Halving the step cuts Simpson's error about sixteenfold, so a fifteenth of the difference
  // estimates what is left; it is added as a correction. The end and middle speeds are handed
  // down, which leaves two new evaluations for each call.
  if (depth <= 0 || std::fabs(left + right - whole) <= 15.0 * tol) return left + right + (left + right - whole) / 15.0;
  return adaptiveLength(e, a, m, fa, flm, fm, left, tol / 2.0, depth - 1) +
         adaptiveLength(e, m, b, fm, frm, fb, right, tol / 2.0, depth - 1);
}

// The arc length between two parameters, a <= b, in pieces of at most a quarter turn.
double lengthBetween(const OdDbEllipseImpl* e, double a, double b) {
  if (!(b > a)) return 0.0;
  // A whole turn gives 4 pieces. The cap is applied while the count is still a double, which keeps
  // the cast to int in range.
  const int pieces = static_cast<int>(std::min(4096.0, std::ceil((b - a) / (kTurn / 4.0))));
  const double step = (b - a) / pieces, tol = 1e-13 * std::max(1.0, e->m_majorRadius);
  double total = 0.0;
  for (int i = 0; i < pieces; ++i) {
    // The last piece ends on b itself, so rounding in the steps leaves no gap.
    const double lo = a + step * i, hi = i + 1 == pieces ? b : lo + step;
    const double flo = speedAt(e, lo), fhi = speedAt(e, hi), fm = speedAt(e, (lo + hi) / 2.0);
    total += adaptiveLength(e, lo, hi, flo, fm, fhi, simpson(lo, hi, flo, fm, fhi), tol, 40);
  }
  return total;
}

// Counts the finding only; the caller counts the fix when it makes one.
void reportEllipse(OdDbAuditInfo* audit, const OdDbObject* self, const OdString& value, const OdString& validation,
                   const OdString& fix) {
  audit->reportObjectError(self, value, validation, fix);
  audit->countFoundErrors(1);
}

}  // namespace

// Gives the values in the form setFromCenterAxesRatio takes them: the major axis at full length,
// and angles rather than parameters.
void OdDbEllipse::fetchDefinition(OdGePoint3d& center, OdGeVector3d& normal, OdGeVector3d& majorAxis, double& ratio,
                                  double& startAngle, double& endAngle) const {
  center = fetchCenter();
  normal = fetchNormal();
  majorAxis = fetchMajorAxisScaled();
  ratio = fetchRadiusRatio();
  startAngle = fetchStartAngle();
  endAngle = fetchEndAngle();
}

void OdDbEllipse::assignStartParam(double param) {
  requireWritable();
  OdDbEllipseImpl* e = ellipseImpl(this);
  const double start = e->m_start, end = e->m_start + e->m_sweep;
  if (!std::isfinite(param) || std::fabs(param - end) <= kParamTol) return;
  // The end stays and the start moves, going back a turn if it would not lie before the end. On an
  // arc from 1 to 2, a new start of 3 becomes about -3.28, for a sweep of about 5.28.
  double t = wrapParamIntoTurn(param, start);
  if (!(t < end - kParamTol)) t -= kTurn;
  e->setParams(t, end);
}

void OdDbEllipse::assignEndParam(double param) {
  requireWritable();
  OdDbEllipseImpl* e = ellipseImpl(this);
  const double start = e->m_start;
  if (!std::isfinite(param) || std::fabs(param - start) <= kParamTol) return;
  // With start 1, a new end of 0.5 becomes about 6.78. A value whole turns away from the start
  // ends up at start + 2pi, the whole ellipse; the start itself was ignored above.
  double t = wrapParamIntoTurn(param, start);
  if (!(start < t - kParamTol)) t += kTurn;
  e->setParams(start, t);
}

OdResult OdDbEllipse::paramForPoint(const OdGePoint3d& point, double& param) const {
  requireReadable();
  const OdDbEllipseImpl* e = ellipseImpl(this);
  // Both radii are divisors below, so a collapsed ellipse has no answer.
  if (!(e->m_majorRadius > 0.0) || !(e->m_minorRadius > 0.0)) return eInvalidInput;
  const OdGeVector3d d = point - e->m_center;
  double t = std::atan2(d.dot(e->m_minor) / e->m_minorRadius, d.dot(e->m_major) / e->m_majorRadius);
  if (!std::isfinite(t)) return eInvalidInput;
  const double start = e->m_start, end = e->m_start + e->m_sweep;
  // atan2 answers within half a turn of zero, while the arc may lie elsewhere. On an arc from 5 to
  // 8 the answer 0.5 is raised to about 6.78 and accepted; on one from -4 to -2 the answer 3 is
  // lowered to about -3.28.
  if (t < start - 1e-10) t = odgeRaiseByPeriods(t, start - 1e-10, kTurn);
  if (t > end + 1e-10) t -= kTurn;
  if (t < start - 1e-10 || t > end + 1e-10) return eInvalidInput;
  // The point comparison allows for the size of the numbers involved.
  const double scale =
      std::max({1.0, std::fabs(e->m_center.x), std::fabs(e->m_center.y), std::fabs(e->m_center.z), e->m_majorRadius});
  // The formula gives a parameter for points off the curve or out of its plane too; comparing the
  // positions sorts these out. param is written only on success.
  if (e->pointAt(t).distanceTo(point) > 1e-10 * scale) return eInvalidInput;
  param = t;
  return eOk;
}

OdResult OdDbEllipse::distanceForParam(double param, double& distance) const {
  requireReadable();
  const OdDbEllipseImpl* e = ellipseImpl(this);
  if (!std::isfinite(param)) return eInvalidInput;
  // A parameter before the start gives 0 and one past the end gives the full length, without an
  // error.
  const double t = std::clamp(param, e->m_start, e->m_start + e->m_sweep);
  distance = lengthBetween(e, e->m_start, t);
  return eOk;
}

OdResult OdDbEllipse::paramForDistance(double distance, double& param) const {
  requireReadable();
  const OdDbEllipseImpl* e = ellipseImpl(this);
  if (!std::isfinite(distance) || distance < 0.0) return eInvalidInput;
  // A full circuit has the same length from any start, so 0 serves here.
  const double turn = lengthBetween(e, 0.0, kTurn);
  if (!(turn > 0.0)) return eInvalidInput;
  // Whole turns first, then the rest by halving the interval of one turn.
  const double turns = std::floor(distance / turn);  // NOLINT(rastova-angle-in-turn): whole turns of length
  if (turns > 1e6) return eInvalidInput;
  const double rest = distance - turns * turn;
  // The end of the arc is not a limit: a longer distance goes on round the ellipse. On a unit
  // circle from 0, distance 7 is one turn of about 6.283 and a rest of about 0.717, giving a
  // parameter near 7.
  const double base = e->m_start + turns * kTurn;
  double lo = base, hi = base + kTurn;
  // Stops when the interval is down to rounding size for its position, or after 80 halvings.
  for (int i = 0; i < 80 && hi - lo > 1e-15 * std::max(1.0, std::fabs(lo)); ++i) {
    const double mid = (lo + hi) / 2.0;
    if (lengthBetween(e, base, mid) < rest)
      lo = mid;
    else
      hi = mid;
  }
  param = (lo + hi) / 2.0;
  return eOk;
}

OdResult OdDbEllipse::firstDerivativeForParam(double param, OdGeVector3d& derivative) const {
  requireReadable();
  const OdDbEllipseImpl* e = ellipseImpl(this);
  // A quarter turn ahead, cosine becomes -sin and sine becomes cos of param, which is the first
  // derivative of the curve.
  const double t = param + kTurn / 4.0;
  derivative = e->m_major * (std::cos(t) * e->m_majorRadius) + e->m_minor * (std::sin(t) * e->m_minorRadius);
  return eOk;
}

OdResult OdDbEllipse::secondDerivativeForParam(double param, OdGeVector3d& derivative) const {
  requireReadable();
  const OdDbEllipseImpl* e = ellipseImpl(this);
  // Half a turn ahead both signs flip: the second derivative is the vector from the point back to
  // the centre.
  const double t = param + kTurn / 2.0;
  derivative = e->m_major * (std::cos(t) * e->m_majorRadius) + e->m_minor * (std::sin(t) * e->m_minorRadius);
  return eOk;
}

OdResult OdDbEllipse::fetchArea(double& area) const {
  requireReadable();
  const OdDbEllipseImpl* e = ellipseImpl(this);
  const double ab = e->m_majorRadius * e->m_minorRadius;
  if (!std::isfinite(ab)) return eNotApplicable;
  if (isClosedCurve()) {
    area = kTurn / 2.0 * ab;
    return eOk;
  }
  // The sector less the triangle of the centre and the two ends; both are a circle's scaled by ab.
  area = ab / 2.0 * (e->m_sweep - std::sin(e->m_sweep));
  return eOk;
}

OdResult OdDbEllipse::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  plane = OdGePlane(ellipseImpl(this)->m_center, ellipseImpl(this)->normal());
  planarity = 1;
  return eOk;
}

void OdDbEllipseImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbEntityImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  OdDbObjectPtr self;
  m_id.openObject(self, OdDb::kForRead, true);
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  const OdString removed = host.formatCodeMessage(eMsgRemoved);
  const bool fix = auditInfo->fixErrors();
  bool erased = false;
  // Negated so that NaN is reported too. The ratio is looked at only when this test passes.
  if (!(std::fabs(m_majorRadius) > 0.0)) {
    reportEllipse(auditInfo, self.get(), OdString(OD_T("Zero radius is invalid")), host.formatCodeMessage(eMsgNot0),
                  removed);
    if (fix && !self.isNull()) {
      self->setErasedState(true);
      erased = true;
      auditInfo->countFixedErrors(1);
    }
  } else if (const double r = ratio(); !(r <= 1.0000000001 && r >= 1e-6)) {
    reportEllipse(auditInfo, self.get(), host.formatCodeMessage(eMsgRatioLf, r),
                  host.formatCodeMessage(eMsgNotGG, 1e-6, 1.0), removed);
    if (fix) {
      // Repaired to a circle on the major radius, unlike an ordinary load, which takes the nearest
      // accepted ratio: 1e-9 becomes 1 here and 1e-6 there.
      m_minorRadius = m_majorRadius;
      auditInfo->countFixedErrors(1);
    }
  }
  // Independent of the tests above, so one ellipse may be reported for its radius and for its
  // sweep, each counted as a fix of its own.
  if (!(std::fabs(m_sweep) >= 1e-6)) {
    reportEllipse(auditInfo, self.get(),
                  host.formatCodeMessage(eMsgStartAngleLfAndEndAngleAreEqualDegenerateGeometr, m_start),
                  host.formatCodeMessage(eMsgInvalid), removed);
    if (fix && !self.isNull()) {
      // A zero radius already erased it.
      if (!erased) self->setErasedState(true);
      auditInfo->countFixedErrors(1);
    }
  }
}
