/*
 * Streams the plane, cone, sphere and torus definitions, projects points onto them, and converts
 * them to library and NURBS surfaces. newGeSurface brings the library form up to date and passes
 * it to wrapInView, which places a copy behind a view owned by the definition. NURBS forms are
 * built either from corner points, from two cone sections, or by revolving a circular profile. The
 * stream version decides which fields are present, so each readFrom and writeTo pair must keep the
 * same order and version limits.
 */
#include "acis/geometry/AnalyticSurfaces.h"

#include <cmath>

#include "acis/nurbs/ABcNurbs.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/surfaces/OdGeCone.h"
#include "geometry/surfaces/OdGeCylinder.h"
#include "geometry/curves/OdGeEllipArc3dImpl.h"
#include "geometry/surfaces/OdGeEllipCone.h"
#include "geometry/surfaces/OdGeEllipCylinder.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/surfaces/OdGeExternalBoundedSurface.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "platform/Turn.h"

namespace ACIS {

namespace {

// A new bounded external surface over a new view holding a copy of the surface; the view replaces
// the definition's previous one.
OdGeSurface* wrapInView(const OdGeSurface& surface, std::unique_ptr<ABSurface_ExternalImpl>& view) {
  // The new view is complete before it replaces the old one, which is destroyed by the move. The
  // returned surface is then built over the view the definition now owns, so the move has to come
  // first.
  std::unique_ptr<ABSurface_ExternalImpl> fresh(new ABSurface_ExternalImpl());
  fresh->set(const_cast<OdGeSurface*>(&surface), 0, true);
  view = std::move(fresh);
  return new OdGeExternalBoundedSurface(static_cast<OdIGeExtSurface*>(view.get()), OdGe::kExternalInterface, true);
}

// Two control points of degree 1 need 2 + 1 + 1 = 4 knots. Doubling both ends makes the patch
// start and end on its control points, and using a and b themselves keeps the source surface's
// parameter values.
OdGeKnotSequence knotsOver(double a, double b) {
  OdGeKnotSequence knots(1e-9);
  knots.append(a);
  knots.append(a);
  knots.append(b);
  knots.append(b);
  return knots;
}

}  // namespace

void bilinearNurbsPatch(const OdGeSurface& surface, const OdGeParamInterval& u, const OdGeParamInterval& v,
                        OdGeNurbSurface& output) {
  // Leaves the output untouched and reports nothing, so callers that need a success flag test the
  // bounds themselves.
  if (!u.hasBothBounds() || !v.hasBothBounds()) return;
  const double ua = u.lowerLimit(), ub = u.upperLimit(), va = v.lowerLimit(), vb = v.upperLimit();
  OdGePoint3dArray points;
  // v runs fastest in the net. For u in [0, 2] and v in [0, 3] the order is (0,0), (0,3), (2,0),
  // (2,3); another order would twist the patch.
  points.append(surface.evalPoint(OdGeFlatPoint(ua, va)));
  points.append(surface.evalPoint(OdGeFlatPoint(ua, vb)));
  points.append(surface.evalPoint(OdGeFlatPoint(ub, va)));
  points.append(surface.evalPoint(OdGeFlatPoint(ub, vb)));
  // Degree 1 both ways with no weights. This reproduces a plane exactly, but a curved surface
  // would be met only at its four corners.
  output.set(1, 1, 17, 17, 2, 2, points, OdGeDoubleArray(), knotsOver(ua, ub), knotsOver(va, vb), geDefaultTolerance);
}

// ---- plane

AUXStreamIn& PlaneDef::readFrom(AUXStreamIn& in) {
  in.readPosition(rootPoint);
  in.readVector(normal);
  // Streams below version 103 hold only the root and normal; uDirection and reversedV then keep
  // the values they had.
  if (in.version() >= 103) {
    in.readVector(uDirection);
    in.readLogical(reversedV);
    // A u direction of practically no length cannot be normalised later, so a perpendicular of the
    // normal stands in. Squared lengths are compared, hence the squared limit.
    if (uDirection.lengthSqrd() <= 1e-10 * 1e-10) uDirection = normal.perpendicular();
  }
  return SurfaceDef::readFrom(in);
}

AUXStreamOut& PlaneDef::writeTo(AUXStreamOut& out) {
  out.writePosition(rootPoint);
  out.writeVector(normal);
  if (out.version() >= 103) {
    out.writeVector(uDirection);
    out.writeLogical(reversedV);
  }
  return SurfaceDef::writeTo(out);
}

int PlaneDef::geKind() const { return OdGe::kPlane; }

OdGeSurface* PlaneDef::newGeSurface() {
  // v = normal x u keeps u, v and normal right-handed: normal (0,0,1) and u (1,0,0) give v
  // (0,1,0).
  const OdGeVector3d v = normal.crossProduct(uDirection).normal();
  // The plane is set afresh on each call because the defining fields are public and may have
  // changed.
  m_gePlane.setOriginAndAxes(rootPoint, uDirection.normal(), v);
  return wrapInView(m_gePlane, m_externalView);
}

bool PlaneDef::projectPoint(const OdGePoint3d& point, OdGePoint3d& foot) {
  // The dot product is the signed distance back to the plane, which holds only for a unit normal.
  // With the root at the origin and normal (0,0,1), the point (1,2,5) gives -5 and the foot
  // (1,2,0).
  foot = point + normal * (rootPoint - point).dot(normal);
  return true;
}

bool PlaneDef::getNurbSurface(OdGeNurbSurface& surface, const OdGeParamInterval& u, const OdGeParamInterval& v) {
  // Tested here because bilinearNurbsPatch would return silently and this method would still
  // report success.
  if (!u.hasBothBounds() || !v.hasBothBounds()) return false;
  const OdGePlane plane(rootPoint, uDirection, normal.crossProduct(uDirection).normal());
  bilinearNurbsPatch(plane, u, v, surface);
  return true;
}

Plane* Plane::fromGePlane(File* file, const OdGePlane& plane) {
  Plane* record = new Plane(file);
  PlaneDef& d = record->def();
  d.rootPoint = plane.originPoint();
  d.normal = plane.normal().normal();
  // The given plane's own u axis is not carried over, so the same point can have different u and v
  // on the record and on that plane.
  d.uDirection = d.normal.perpendicular();
  return record;
}

// ---- cone

AUXStreamIn& ConeDef::readFrom(AUXStreamIn& in) {
  // The base ellipse reads its complete form, its own range included, before the cone's numbers
  // begin.
  baseEllipse.readFrom(in);
  in.readDouble(sineAngle);
  in.readDouble(cosineAngle);
  // The two version limits are independent: a stream from 103 up to 399 has the reversed flag but
  // no scale. The fallback needs the ellipse already read, since it takes the major radius.
  if (in.version() >= 400)
    in.readDouble(uScale);
  else
    uScale = baseEllipse.majorRadius();
  if (in.version() >= 103)
    in.readLogical(reversed);
  else
    reversed.setValue(false);
  // The cached library surface belongs to the values just replaced.
  m_geSurface.reset();
  return SurfaceDef::readFrom(in);
}

AUXStreamOut& ConeDef::writeTo(AUXStreamOut& out) {
  baseEllipse.writeTo(out);
  out.writeDouble(sineAngle);
  out.writeDouble(cosineAngle);
  if (out.version() >= 400) out.writeDouble(uScale);
  if (out.version() >= 103) out.writeLogical(reversed);
  return SurfaceDef::writeTo(out);
}

int ConeDef::geKind() const {
  // The flat case is tested first, because a cosine near zero goes with a sine near 1 in size and
  // would otherwise pass as a cone. After that a sine near zero means parallel sides. With sine 0
  // and cosine 1, radii 2 and 2 give a cylinder, radii 2 and 1 an elliptic one.
  if (std::fabs(cosineAngle) <= 1e-8) return OdGe::kPlane;
  const bool round = baseEllipse.arc().hasEqualRadii(OdGeTolerance{1e-8, 1e-8});
  if (std::fabs(sineAngle) > 1e-8) return round ? OdGe::kCone : OdGe::kEllipCone;
  return round ? OdGe::kCylinder : OdGe::kEllipCylinder;
}

const OdGeSurface* ConeDef::geSurface() {
  // Built from the fields as they stand at the first call and reused until readFrom resets it, so
  // the fields have to be in place before anything asks for the surface or a projection.
  if (m_geSurface) return m_geSurface.get();
  const OdGePoint3d c = baseEllipse.center();
  const double a = baseEllipse.majorRadius(), b = baseEllipse.minorRadius();
  OdGeVector3d major, minor, n;
  baseEllipse.majorAxis(major);
  baseEllipse.minorAxis(minor);
  baseEllipse.normal(n);
  // The surface has no limits along its height, and each kind below covers the full turn from -pi
  // to pi.
  const OdGeParamInterval unbounded(1e-12);
  switch (geKind()) {
    case OdGe::kPlane: m_geSurface.reset(new OdGePlane(c, major, minor)); break;
    case OdGe::kCylinder: {
      OdGeCylinder* cylinder = new OdGeCylinder(a, c, n, major, unbounded, -std::numbers::pi, std::numbers::pi);
      // Cylinder constructors receive no angle, so the sign of the cosine is passed on as the side
      // the normal faces. The cones get the signed cosine directly.
      cylinder->assignOuterNormal(cosineAngle >= 0.0);
      m_geSurface.reset(cylinder);
      break;
    }
    case OdGe::kCone:
      m_geSurface.reset(
          new OdGeCone(cosineAngle, sineAngle, c, a, n, major, unbounded, -std::numbers::pi, std::numbers::pi));
      break;
    case OdGe::kEllipCone:
      // The elliptic kinds take the minor radius before the major one.
      m_geSurface.reset(
          new OdGeEllipCone(cosineAngle, sineAngle, c, b, a, n, major, unbounded, -std::numbers::pi, std::numbers::pi));
      break;
    // Only the elliptic cylinder is left, as geKind returns no other value.
    default: {
      OdGeEllipCylinder* cylinder =
          new OdGeEllipCylinder(b, a, c, n, major, unbounded, -std::numbers::pi, std::numbers::pi);
      cylinder->assignOuterNormal(cosineAngle >= 0.0);
      m_geSurface.reset(cylinder);
      break;
    }
  }
  return m_geSurface.get();
}

OdGeSurface* ConeDef::newGeSurface() { return wrapInView(*geSurface(), m_externalView); }

bool ConeDef::projectPoint(const OdGePoint3d& point, OdGePoint3d& foot) {
  return geSurface()->footPointOf(point, foot);
}

OdGeEllipArc3d ConeDef::sectionEllipse(double v) const {
  const double a = baseEllipse.majorRadius(), b = baseEllipse.minorRadius();
  OdGeVector3d major, minor, n;
  baseEllipse.majorAxis(major);
  baseEllipse.minorAxis(minor);
  baseEllipse.normal(n);
  // v counts in major radii along the slant. With a = 2, b = 1, sine 0.5 and v = 1 the section has
  // radii 1 and 0.5, and its centre moves by 2 x cosine against the normal.
  const double radius = a * (1.0 - sineAngle * v);
  // Scaling b by the same factor keeps the ratio of the radii; a zero major radius gives 0 rather
  // than a division by zero.
  const double minorRadius = a != 0.0 ? b * radius / a : 0.0;
  return OdGeEllipArc3d(baseEllipse.center() - n * (cosineAngle * v * a), major, minor, radius, minorRadius,
                        -std::numbers::pi, std::numbers::pi);
}

bool ConeDef::sectionControlPoints(double v, int count, OdGePoint3dArray& points) const {
  points.clear();
  // The radius a(1 - sine x v) reaches zero at v = 1 / sine and would turn negative beyond it, so
  // every height from there on is held at the apex. With sine 0.5 this covers v = 2 and also v =
  // 3.
  if (std::fabs(sineAngle) > 1e-8 && sineAngle * v - 1.0 >= -1e-10) {
    OdGeVector3d n;
    baseEllipse.normal(n);
    // The section centre at v = 1 / sine. A nearly zero sine never gets here, so the division
    // holds.
    const OdGePoint3d apex = baseEllipse.center() - n * (baseEllipse.majorRadius() * cosineAngle / sineAngle);
    // The apex is repeated once for each point of a normal section, so that both rows of the net
    // have equal length.
    for (int i = 0; i < count; ++i) points.append(apex);
    return true;
  }
  const OdGeNurbCurve3d curve(sectionEllipse(v));
  for (int i = 0; i < count && i < curve.numControlPoints(); ++i) points.append(curve.controlPointAt(i));
  return false;
}

bool ConeDef::getNurbSurface(OdGeNurbSurface& surface, const OdGeParamInterval& u, const OdGeParamInterval& v) {
  if (std::fabs(cosineAngle) <= 1e-8) {
    if (!u.hasBothBounds() || !v.hasBothBounds()) return false;
    OdGeVector3d major, minor;
    baseEllipse.majorAxis(major);
    baseEllipse.minorAxis(minor);
    // A flat cone has no height to sweep along, so the patch lies in the plane of the base
    // ellipse, with u and v along its axes.
    bilinearNurbsPatch(OdGePlane(baseEllipse.center(), major, minor), u, v, surface);
    return true;
  }
  // Only the height range matters from here on; v is ignored and the surface goes all the way
  // round.
  if (!u.hasBothBounds()) return false;
  OdGeParamInterval height = u;
  // sectionEllipse moves against the normal for a positive cosine, so the height is negated and
  // its bounds swapped: u in [1, 3] becomes [-3, -1]. For either sign of the cosine, a larger u
  // then lies further along the normal.
  if (cosineAngle >= 0.0) height = OdGeParamInterval(-u.upperLimit(), -u.lowerLimit(), 1e-12);
  // The base section provides the point count, weights and knots for both rows. Sections differ
  // only in size and position, which leaves these unchanged.
  const OdGeNurbCurve3d section(sectionEllipse(0.0));
  const int g = section.numControlPoints();
  OdGeDoubleArray sectionWeights;
  for (int i = 0; i < g; ++i) sectionWeights.append(section.isRational() ? section.weightAt(i) : 1.0);
  OdGePoint3dArray lower, upper;
  const bool lowerApex = sectionControlPoints(height.lowerLimit(), g, lower);
  const bool upperApex = sectionControlPoints(height.upperLimit(), g, upper);
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  // The complete lower row comes before the upper one, matching the 2 by g net passed to set, in
  // which the direction around runs fastest.
  for (int i = 0; i < g; ++i) {
    points.append(lower[static_cast<unsigned>(i)]);
    weights.append(sectionWeights[static_cast<unsigned>(i)]);
  }
  for (int i = 0; i < g; ++i) {
    points.append(upper[static_cast<unsigned>(i)]);
    weights.append(sectionWeights[static_cast<unsigned>(i)]);
  }
  // The value depends on which ends collapse to the apex: 17 for neither, 33 for the lower only,
  // 65 for the upper only and 97 for both.
  int heightProps = 1;
  if (lowerApex) heightProps += 32;
  if (upperApex) heightProps += 64;
  if (!lowerApex && !upperApex) heightProps += 16;
  OdGeKnotSequence around(1e-9);
  if (const OdGeKnotSequence* k = section.knots()) around = *k;
  around.setTolerance(1e-9);
  // The knots are rescaled so that the parameter around covers the same turn as the library
  // surface made by geSurface.
  around.setRange(-std::numbers::pi, std::numbers::pi);
  // Degree 1 along the height, since the sides are straight, and degree 2 around for the conic
  // section.
  surface.set(1, 2, heightProps, 30, 2, g, points, weights, knotsOver(height.lowerLimit(), height.upperLimit()), around,
              geDefaultTolerance);
  return true;
}

// ---- sphere

AUXStreamIn& SphereDef::readFrom(AUXStreamIn& in) {
  OdGePoint3d centre;
  double radius = 1.0;
  in.readPosition(centre);
  in.readDouble(radius);
  // Older streams carry neither axes nor flag, so the sphere is then set from radius and centre
  // alone. The newer form always gets the full latitude and longitude ranges.
  if (in.version() >= 103) {
    OdGeVector3d origin, pole;
    in.readVector(origin);
    in.readVector(pole);
    in.readLogical(reversedV);
    set(radius, centre, pole, origin, -std::numbers::pi / 2, std::numbers::pi / 2, -std::numbers::pi, std::numbers::pi);
  } else {
    set(radius, centre);
  }
  return SurfaceDef::readFrom(in);
}

AUXStreamOut& SphereDef::writeTo(AUXStreamOut& out) {
  out.writePosition(center());
  out.writeDouble(radius());
  if (out.version() >= 103) {
    out.writeVector(refAxis().normal());
    out.writeVector(northAxis().normal());
    out.writeLogical(reversedV);
  }
  return SurfaceDef::writeTo(out);
}

// The cast picks the sphere out of the two bases, since the definition itself is not a library
// surface by its SurfaceDef side.
OdGeSurface* SphereDef::newGeSurface() { return wrapInView(static_cast<const OdGeSphere&>(*this), m_externalView); }

bool SphereDef::projectPoint(const OdGePoint3d& point, OdGePoint3d& foot) {
  const OdGePoint3d c = center();
  // The centre is equally far from every point of the sphere and gives no direction to normalise.
  if (point.isEqualTo(c)) return false;
  // With centre (0,0,0) and radius 2, the point (0,0,5) has its foot at (0,0,2).
  foot = c + (point - c).normal() * radius();
  return true;
}

bool SphereDef::getNurbSurface(OdGeNurbSurface& surface, const OdGeParamInterval&, const OdGeParamInterval&) {
  const OdGeVector3d origin = refAxis().normal(), pole = northAxis().normal();
  // A half circle with angle 0 on the reference axis and both ends on the polar axis, so one full
  // revolution closes the sphere. The requested ranges are ignored; the result is always the whole
  // surface.
  const OdGeCircArc3d meridian(center(), origin, pole.crossProduct(origin), radius(), -std::numbers::pi / 2,
                               std::numbers::pi / 2);
  ABc_NURBSEllipse profile(OdGeEllipArc3d(meridian), -std::numbers::pi / 2, std::numbers::pi / 2);
  ABc_NURBSSurface::revolve(center(), -pole, profile, -std::numbers::pi / 2, std::numbers::pi / 2, -std::numbers::pi,
                            std::numbers::pi)
      .toGeSurface(surface);
  return true;
}

// ---- torus

AUXStreamIn& TorusDef::readFrom(AUXStreamIn& in) {
  OdGePoint3d centre;
  OdGeVector3d axis;
  double major = 1.0, minor = 0.5;
  in.readPosition(centre);
  in.readVector(axis);
  in.readDouble(major);
  in.readDouble(minor);
  if (in.version() >= 103) {
    OdGeVector3d origin;
    in.readVector(origin);
    in.readLogical(reversedV);
    // Without a usable reference direction any perpendicular of the axis serves as the zero of the
    // turn.
    if (origin.isNegligible()) origin = axis.perpendicular().normal();
    setFull(major, minor, centre, axis, origin, -std::numbers::pi, std::numbers::pi, -std::numbers::pi,
            std::numbers::pi);
  } else {
    setByAxis(major, minor, centre, axis);
    // Gives the older form the same range around the axis that setFull sets above.
    setAngleRangeInV(-std::numbers::pi, std::numbers::pi);
  }
  // The radii must be set before these tests. When the tube crosses the axis, part of its circle
  // has to be left out, and a gives the crossing angle: for |major / minor| = 1/2 it is pi/3, so
  // the inner kind keeps [-pi/3, pi/3] and the outer [-2pi/3, 2pi/3].
  if (isInnerSpindle()) {
    const double a = std::acos(std::fabs(major / minor));
    setAngleRangeInU(-a, a);
  } else if (isOuterSpindle()) {
    const double a = std::acos(std::fabs(major / minor));
    setAngleRangeInU(a - std::numbers::pi, std::numbers::pi - a);
  }
  return SurfaceDef::readFrom(in);
}

AUXStreamOut& TorusDef::writeTo(AUXStreamOut& out) {
  out.writePosition(centerPoint());
  out.writeVector(symmetryAxis().normal());
  out.writeDouble(majorRadiusValue());
  out.writeDouble(minorRadiusValue());
  if (out.version() >= 103) {
    out.writeVector(referenceAxis().normal());
    out.writeLogical(reversedV);
  }
  return SurfaceDef::writeTo(out);
}

OdGeSurface* TorusDef::newGeSurface() { return wrapInView(static_cast<const OdGeTorus&>(*this), m_externalView); }

bool TorusDef::projectPoint(const OdGePoint3d& point, OdGePoint3d& foot) {
  const OdGeTolerance tol{1e-6, 1e-6};
  const OdGePoint3d c = centerPoint();
  OdGeVector3d along, across;
  splitAlongAxis(symmetryAxis().normal(), point - c, along, across);
  // From a point on the axis all tube sections are equally near, so there is no single foot.
  if (across.isNegligible(tol)) return false;
  // The nearest point of the tube's centre circle. With centre (0,0,0), axis z, major 5 and minor
  // 1, the point (8,0,0) gives the spine point (5,0,0) and the foot (6,0,0).
  const OdGePoint3d spine = c + across.normal() * majorRadiusValue();
  // A point on the centre circle has the same trouble within its section: no direction leads to a
  // nearest point.
  if ((point - spine).isNegligible(tol)) return false;
  // The minor radius may be negative, and a signed value would put the foot on the far side of the
  // tube.
  foot = spine + (point - spine).normal() * std::fabs(minorRadiusValue());
  return true;
}

bool TorusDef::getNurbSurface(OdGeNurbSurface& surface, const OdGeParamInterval&, const OdGeParamInterval&) {
  const double major = majorRadiusValue(), minor = minorRadiusValue();
  const OdGeVector3d origin = referenceAxis().normal();
  const OdGeVector3d torusAxis = symmetryAxis().normal();
  // Only this copy may be flipped for the revolution; torusAxis stays as it is to fix the plane of
  // the tube circle.
  OdGeVector3d axis = torusAxis;
  const OdGePoint3d tubeCentre = centerPoint() + origin * std::fabs(major);
  double lower = -std::numbers::pi, upper = std::numbers::pi;
  bool reverse = false;
  const bool inner = isInnerSpindle(), outer = isOuterSpindle();
  if (inner || outer) {
    // Computed only for the spindle kinds, where the ratio is within the domain of acos.
    const double a = std::acos(std::fabs(major) / std::fabs(minor));
    if (inner) {
      lower = -a;
      upper = a;
    } else {
      lower = a;
      upper = kTurn - a;
    }
    reverse = true;
  }
  // Reversing the profile and flipping the axis each turn over the sense of the revolved surface.
  // A plain torus with positive minor radius has neither; an outer spindle with positive minor
  // radius has both, and they cancel.
  if ((outer && minor > 0.0) || (!outer && minor < 0.0)) axis = -axis;
  // The circle stands in the plane of the reference direction and the torus axis, with angle 0 on
  // the side away from the centre.
  const OdGeCircArc3d tube(tubeCentre, origin.crossProduct(torusAxis), origin, std::fabs(minor), lower, upper);
  ABc_NURBSEllipse profile(OdGeEllipArc3d(tube), lower, upper);
  if (reverse) profile.reverse();
  ABc_NURBSSurface::revolve(centerPoint(), axis, profile, lower, upper, -std::numbers::pi, std::numbers::pi)
      .toGeSurface(surface);
  return true;
}

}  // namespace ACIS
