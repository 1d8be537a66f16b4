/*
 * Reads, writes, evaluates and converts lines, ellipses and degenerate points, and reverses
 * library lines and arcs. Each readFrom takes the curve's own values first and ends in
 * CurveDef::readFrom, and writeTo mirrors that order, so the two must change together. Lines and
 * ellipses turn into library curves or NURBS on request, limited to a range only when it has both
 * bounds. The ellipse also keeps the values it was read with, and compares them with its arc at
 * writing time to choose what to write.
 */
#include "acis/geometry/AnalyticCurves.h"

#include <cmath>
#include <limits>

#include "acis/nurbs/ABcNurbs.h"
#include "geometry/curves/OdGeEllipArc3dImpl.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "platform/Turn.h"

namespace ACIS {

// ---- straight

void StraightDef::setLine(const OdGePoint3d& root, const OdGeVector3d& direction) {
  // The line is held twice: evalPoint and writeTo use the members, paramOf uses the library base.
  // Both are set here, so a change made to only one of them would leave evaluation and its inverse
  // describing different lines.
  m_root = root;
  m_direction = direction;
  OdGeLine3d::set(root, direction);
}

AUXStreamIn& StraightDef::readFrom(AUXStreamIn& in) {
  OdGePoint3d root;
  OdGeVector3d direction;
  in.readPosition(root);
  in.readVector(direction);
  setLine(root, direction);
  return CurveDef::readFrom(in);
}

AUXStreamOut& StraightDef::writeTo(AUXStreamOut& out) {
  // The direction as kept, with the length that was read: taking it as the point at 1 less the
  // point at 0 would lose its low digits against a root far from the origin.
  out.writePosition(m_root);
  out.writeVector(m_direction);
  return CurveDef::writeTo(out);
}

// The direction is not normalised, so t counts in lengths of the direction. With direction
// (0,0,2), t = 3 lies 6 units from the root.
OdGePoint3d StraightDef::evalPoint(double t) const { return m_root + m_direction * t; }

double StraightDef::startParam() const {
  // An open end is reported as infinity, so a caller has to test for that before evaluating at it.
  return m_range.isBoundedBelow() ? m_range.lowerLimit() : -std::numeric_limits<double>::infinity();
}

double StraightDef::endParam() const {
  return m_range.isBoundedAbove() ? m_range.upperLimit() : std::numeric_limits<double>::infinity();
}

double StraightDef::paramOf(const OdGePoint3d& point) const { return OdGeLine3d::paramOf(point); }

bool StraightDef::getNurbCurve(OdGeNurbCurve3d& curve, const OdGeParamInterval& range) const {
  // Without both bounds the range is ignored and the piece from t = 0 to t = 1 is converted, that
  // is, from the root to root plus direction.
  OdGeLineSeg3d segment(m_root, m_direction);
  if (range.hasBothBounds()) {
    segment.set(evalPoint(range.lowerLimit()), evalPoint(range.upperLimit()));
  }
  curve = OdGeNurbCurve3d(segment);
  return true;
}

OdGeCurve3d* StraightDef::newGeCurve(const OdGeParamInterval& range) const {
  // Here the range trims the segment's interval, while getNurbCurve moves the end points. The
  // object is not kept by the definition, so it belongs to the caller.
  OdGeLineSeg3d* segment = new OdGeLineSeg3d(m_root, m_direction);
  if (range.hasBothBounds()) segment->setInterval(range);
  return segment;
}

Straight::Straight(File* file, const OdGeLineSeg3d& segment) : Curve(file), m_definition(file) {
  m_definition.setLine(segment.startPoint(), segment.direction());
}

// ---- ellipse

AUXStreamIn& EllipseDef::readFrom(AUXStreamIn& in) {
  OdGePoint3d centre;
  OdGeVector3d normal, major;
  double ratio = 0.0;
  in.readPosition(centre);
  in.readVector(normal);
  in.readVector(major);
  in.readDouble(ratio);
  // Normal x major gives the minor direction, so t turns from major to minor around the normal.
  // With normal (0,0,1), major (2,0,0) and ratio 0.5 the product is (0,2,0): the radii are 2 and
  // 1, and t = pi/2 gives centre + (0,1,0).
  const OdGeVector3d minorDirection = normal.crossProduct(major);
  const double majorRadius = major.length();
  const double minorRadius = majorRadius * ratio;
  // A zero vector is passed on as it is, which avoids a division by zero here and for the minor
  // direction below.
  const OdGeVector3d unitMajor = majorRadius > 0.0 ? major / majorRadius : major;
  const double minorLength = minorDirection.length();
  const OdGeVector3d unitMinor = minorLength > 0.0 ? minorDirection / minorLength : minorDirection;
  m_arc.set(centre, unitMajor, unitMinor, majorRadius, minorRadius);
  // The cached NURBS curve was made from the previous arc.
  m_cachedNurbCurve.reset();
  m_readForm.reset(new ReadForm{centre, unitMajor, unitMinor, majorRadius, minorRadius, normal, major, ratio});
  // A normal that is not of unit length is written made so.
  if (std::fabs(normal.length() - 1.0) > 1e-15) m_readForm->normal = normal.normal();
  // If the arc does not give back exactly the values it was just set with, the read form could
  // never match, so it is dropped at once and writeTo works from the arc.
  if (!arcIsAsRead()) m_readForm.reset();
  return CurveDef::readFrom(in);
}

// arc() hands out a mutable reference, so edits cannot be noticed as they happen; they are found
// by this comparison instead. The normal needs no test of its own because it follows from the two
// axes. A NaN in any compared value makes the answer false.
bool EllipseDef::arcIsAsRead() const {
  if (!m_readForm) return false;
  const ReadForm& r = *m_readForm;
  OdGeVector3d major, minor;
  majorAxis(major);
  minorAxis(minor);
  // Exact comparisons: any change to the arc since it was read drops the read form.
  return m_arc.center().x == r.centre.x && m_arc.center().y == r.centre.y && m_arc.center().z == r.centre.z &&
         major.x == r.unitMajor.x && major.y == r.unitMajor.y && major.z == r.unitMajor.z && minor.x == r.unitMinor.x &&
         minor.y == r.unitMinor.y && minor.z == r.unitMinor.z && majorRadius() == r.majorRadius &&
         minorRadius() == r.minorRadius;
}

AUXStreamOut& EllipseDef::writeTo(AUXStreamOut& out) {
  out.writePosition(m_arc.center());
  if (arcIsAsRead()) {
    out.writeVector(m_readForm->normal);
    out.writeVector(m_readForm->major);
    out.writeDouble(m_readForm->ratio);
    return CurveDef::writeTo(out);
  }
  // The values are derived from the arc. Radii 4 and 1 give a major vector of length 4 and a ratio
  // of 0.25; a zero major radius writes ratio 0 instead of dividing by it.
  OdGeVector3d n;
  normal(n);
  out.writeVector(n.normal());
  OdGeVector3d major;
  majorAxis(major);
  out.writeVector(major.normal() * majorRadius());
  out.writeDouble(majorRadius() != 0.0 ? minorRadius() / majorRadius() : 0.0);
  return CurveDef::writeTo(out);
}

void EllipseDef::majorAxis(OdGeVector3d& axis) const { axis = m_arc.ellipImpl()->majorAxis(); }
void EllipseDef::minorAxis(OdGeVector3d& axis) const { axis = m_arc.ellipImpl()->minorAxis(); }
void EllipseDef::normal(OdGeVector3d& axis) const { axis = m_arc.normal(); }

// t is the ellipse's parameter angle, with t = 0 at the end of the major axis. On unequal radii it
// is not the geometric angle seen from the centre.
OdGePoint3d EllipseDef::evalPoint(double t) const {
  OdGeVector3d major, minor;
  majorAxis(major);
  minorAxis(minor);
  return m_arc.center() + major * (majorRadius() * std::cos(t)) + minor * (minorRadius() * std::sin(t));
}

double EllipseDef::endParam() const { return kTurn; }
double EllipseDef::period() const { return kTurn; }

double EllipseDef::paramOf(const OdGePoint3d& point) const { return m_arc.paramOf(point); }

bool EllipseDef::getNurbCurve(OdGeNurbCurve3d& curve, const OdGeParamInterval& range) const {
  double start = 0.0, end = kTurn;
  if (range.hasBothBounds()) range.getBounds(start, end);
  ABc_NURBSEllipse(m_arc, start, end).toGeCurve(curve);
  return true;
}

const OdGeNurbCurve3d* EllipseDef::nurbCurve() const {
  if (!m_cachedNurbCurve) {
    // The default turn starts at -pi here but at 0 in getNurbCurve, so an untrimmed ellipse has
    // its seam at opposite ends of the major axis in the two results.
    double start = -std::numbers::pi, end = std::numbers::pi;
    if (m_range.hasBothBounds()) m_range.getBounds(start, end);
    std::unique_ptr<OdGeNurbCurve3d> curve(new OdGeNurbCurve3d());
    ABc_NURBSEllipse(m_arc, start, end).toGeCurve(*curve);
    m_cachedNurbCurve = std::move(curve);
  }
  // The curve stays owned by this definition, and the pointer is good only until readFrom resets
  // the cache.
  return m_cachedNurbCurve.get();
}

OdGeCurve3d* EllipseDef::newGeCurve(const OdGeParamInterval& range) const {
  // The arc is copied, so trimming it leaves the definition's own arc whole. The copy is the
  // caller's to delete.
  OdGeEllipArc3d* arc = new OdGeEllipArc3d(m_arc);
  if (range.hasBothBounds()) arc->setStartEndAngles(range.lowerLimit(), range.upperLimit());
  return arc;
}

Ellipse::Ellipse(File* file, const OdGeEllipArc3d& arc) : Curve(file), m_definition(file) { m_definition.arc() = arc; }

// ---- degenerate curve

AUXStreamIn& Degenerate_curveDef::readFrom(AUXStreamIn& in) {
  in.readPosition(point);
  return CurveDef::readFrom(in);
}

AUXStreamOut& Degenerate_curveDef::writeTo(AUXStreamOut& out) {
  out.writePosition(point);
  return CurveDef::writeTo(out);
}

// ---- reversal

void reverseLine(OdGeLinearEnt3d& line) {
  // The point and the full vector are taken before the line is changed. Multiplying by the length
  // between parameters 0 and 1 keeps the parameter speed, which a unit direction would lose.
  const OdGePoint3d p0 = line.evalPoint(0.0);
  const double s = line.length(0.0, 1.0);
  const OdGeVector3d d = line.direction() * s;
  OdGeParamInterval interval(1e-12);
  line.getInterval(interval);
  OdGeParamInterval reversed(1e-12);
  // The bounds swap sides as they change sign: [2, 5] becomes [-5, -2], and the old point p0 + 5d
  // is now p0 + (-5)(-d), the new start. An end that was open stays open on the other side.
  if (interval.isBoundedAbove()) reversed.setLowerBound(-interval.upperLimit());
  if (interval.isBoundedBelow()) reversed.setUpperBound(-interval.lowerLimit());
  if (line.isKindOf(OdGe::kLineSeg3d))
    static_cast<OdGeLineSeg3d&>(line).setPointAndVector(p0, -d);
  else if (line.isKindOf(OdGe::kLine3d))
    static_cast<OdGeLine3d&>(line).set(p0, -d);
  line.setInterval(reversed);
}

// With the minor axis negated, the new arc at -t is the old arc at t, since cos(-t) = cos(t) and
// the two sign changes in the sine term cancel. An arc over [0.5, 2] comes back over [-2, -0.5],
// traced from its old end. The caller owns the result.
OdGeEllipArc3d* reverseEllipse(const OdGeEllipArc3d& arc) {
  OdGeParamInterval interval(1e-12);
  arc.getInterval(interval);
  return new OdGeEllipArc3d(arc.center(), arc.ellipImpl()->majorAxis(), -arc.ellipImpl()->minorAxis(),
                            arc.semiMajorLength(), arc.semiMinorLength(), -interval.upperLimit(),
                            -interval.lowerLimit());
}

}  // namespace ACIS
