/*
 * Turns dragged grips of dimension entities into new definition points, one pair of collect and
 * apply methods per dimension kind. A move collects the grips in a fixed order, adds the offset to
 * the selected ones, lets the kind act on the first selected index and then rebuilds the dimension
 * block. The order in which a kind appends its grips is therefore a contract with the index tests
 * in its apply method, and the two must change together. Most geometry is done in two dimensions:
 * points are flattened into the dimension plane, intersected or turned there, and lifted back at
 * an elevation taken from one of the definition points. Failures inside a move travel as OdError
 * exceptions and become result codes in the shared entry point.
 */
#include "dynblocks/grippoints/OdDbDimGripPoints.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDb3PointAngularDimension.h"
#include "dimension/OdDbArcDimension.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRadialDimensionLarge.h"
#include "dimension/OdDbRotatedDimension.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

// One tolerance serves for lengths, for the sine of the angle between two lines and for angle
// differences in radians.
constexpr double kDimGripTiny = 1e-10;

// Callers use the result without a null test, because an entity of another kind raises an error
// here. During a move that error becomes the returned code; a direct call of a collect method lets
// it through to its caller.
template <class T>
T* dimensionAs(const OdDbEntity* entity) {
  T* typed = odDbKindCast<T>(entity);
  if (!typed) throw OdError_NotThatKindOfClass(entity ? entity->classDescriptor() : nullptr, T::desc());
  return typed;
}

// The dimension plane: world coordinates when the normal is the world Z axis.
class DimPlane {
 public:
  // With a world Z normal the matrices stay at their default and the point methods skip them, so
  // coordinates pass through without rounding.
  explicit DimPlane(const OdGeVector3d& normal)
      : m_world(normal.isEqualTo(OdGeVector3d(0, 0, 1))),
        m_toPlane(m_world ? OdGeMatrix3d() : OdGeMatrix3d::worldToNormalFrame(normal)),
        m_toWorld(m_world ? OdGeMatrix3d() : OdGeMatrix3d::normalFrameToWorld(normal)) {}

  OdGePoint3d in(const OdGePoint3d& world) const {
    return m_world ? world : OdGeMatrix3d::transformPoint(m_toPlane, world);
  }
  // Drops the elevation, so a caller that needs it again must read it with elevationOf and hand it
  // to out.
  OdGePoint3d flat(const OdGePoint3d& world) const {
    OdGePoint3d p = in(world);
    p.z = 0.0;
    return p;
  }
  double elevationOf(const OdGePoint3d& world) const { return in(world).z; }
  // The z of the incoming plane point is ignored and replaced by the given elevation, so flattened
  // points can be passed as they are.
  OdGePoint3d out(OdGePoint3d plane, double z) const {
    plane.z = z;
    return m_world ? plane : OdGeMatrix3d::transformPoint(m_toWorld, plane);
  }

 private:
  // Must stay declared before the matrices: members are initialised in declaration order, and both
  // matrix initialisers read this flag.
  bool m_world;
  OdGeMatrix3d m_toPlane;
  OdGeMatrix3d m_toWorld;
};

// Takes the vector by value, so the rotation works on a copy and the caller's vector keeps its
// direction.
OdGeVector3d rotatedAboutZ(OdGeVector3d v, double angle) { return v.rotateAbout(angle, OdGeVector3d(0, 0, 1)); }

// The unbounded lines through p along u and through q along w meet at point; false when they are
// parallel (or a direction has no length).
bool meet(const OdGePoint3d& p, const OdGeVector3d& u, const OdGePoint3d& q, const OdGeVector3d& w,
          OdGePoint3d& point) {
  const double lu = std::hypot(u.x, u.y);
  const double lw = std::hypot(w.x, w.y);
  // Written as a negated "greater than" so that a NaN length is rejected as well as a tiny one. On
  // any false return point is left untouched, and the caller supplies its own fallback.
  if (!(lu > kDimGripTiny) || !(lw > kDimGripTiny)) return false;
  const double cross = u.x * w.y - u.y * w.x;
  // Dividing by both lengths leaves the sine of the angle between the lines, so the parallel test
  // does not depend on how long the direction vectors are.
  if (std::fabs(cross) / (lu * lw) <= kDimGripTiny) return false;
  // Solves p + u*t = q + w*s for t by taking the cross product of both sides with w, which removes
  // s. With p (0,0), u (1,0), q (5,3) and w (0,1), cross is 1 and t is 5, giving the point (5,0).
  const double t = ((q.x - p.x) * w.y - (q.y - p.y) * w.x) / cross;
  point.set(p.x + u.x * t, p.y + u.y * t, 0.0);
  return true;
}

// The text was placed by hand and DIMTMOVE keeps it there: a move of the dimension line moves the
// text instead.
bool textLeads(const OdDbDimension* dimension) {
  // DIMTMOVE is only consulted for hand-placed text; text at its default position never leads.
  return !dimension->isUsingDefaultTextPosition() && dimension->fetchDimtmove() == 0;
}

// The points that the shared geometry needs, flattened into the plane.
struct LinearFrame {
  OdGePoint3d p1, p2, d;
  // Elevation of the first extension point, used to lift computed points back out of the plane.
  double z1 = 0.0;
};

// A template because the rotated and aligned kinds offer the same accessors. The frame is a
// snapshot: it must be taken before any point is assigned if the old geometry is wanted.
template <class T>
LinearFrame frameOf(const T* dimension, const DimPlane& plane) {
  LinearFrame f;
  f.p1 = plane.flat(dimension->fetchFirstExtensionPoint());
  f.p2 = plane.flat(dimension->fetchSecondExtensionPoint());
  f.d = plane.flat(dimension->fetchDimensionLinePoint());
  f.z1 = plane.elevationOf(dimension->fetchFirstExtensionPoint());
  return f;
}

bool isOblique(double oblique) { return std::fabs(oblique) > kDimGripTiny; }

// Dimension line direction u and extension direction w of a rotated dimension.
void rotatedDirections(const OdDbRotatedDimension* dimension, OdGeVector3d& u, OdGeVector3d& w) {
  const double rotation = dimension->fetchRotationAngle();
  const double oblique = dimension->fetchObliqueAngle();
  u = rotatedAboutZ(OdGeVector3d(1, 0, 0), rotation);
  // An oblique angle is measured from the dimension line, not from its perpendicular, hence the
  // quarter turn taken off. With rotation 0 and oblique 60 degrees, Y turned by -30 degrees points
  // at 60 degrees; with no oblique angle w is simply perpendicular to u.
  w = rotatedAboutZ(OdGeVector3d(0, 1, 0),
                    isOblique(oblique) ? rotation + oblique - std::numbers::pi / 2 : rotation + oblique);
}

// The directions of an aligned dimension while its grips are collected.
void alignedCollectDirections(const OdDbAlignedDimension* dimension, const LinearFrame& f, OdGeVector3d& u,
                              OdGeVector3d& w) {
  const double oblique = dimension->fetchObliqueAngle();
  // The definition point lies on the second extension line, so the vector to it from the second
  // extension point gives the extension direction.
  w = f.d - f.p2;
  // When the definition point sits on the second extension point there is no such vector. The
  // perpendicular of the measured line replaces it, or plain Y if the extension points coincide
  // too.
  if (!(w.length() > kDimGripTiny)) {
    w = OdGeVector3d(0, 1, 0);
    if ((f.p2 - f.p1).length() > kDimGripTiny) w = (f.p2 - f.p1).perpendicular();
  }
  // Undoes the oblique angle to get from the extension direction to the dimension line: with w at
  // 60 degrees and oblique 60 degrees, u comes out at 0 degrees. Without an oblique angle the two
  // are a quarter turn apart.
  u = rotatedAboutZ(w, isOblique(oblique) ? kTurn - oblique : std::numbers::pi / 2);
}

// ... and while its grip 2 is moved.
void alignedMoveDirections(const OdDbAlignedDimension* dimension, const LinearFrame& f, OdGeVector3d& u,
                           OdGeVector3d& w) {
  const double oblique = dimension->fetchObliqueAngle();
  // Here the measured line is the starting point and the extension direction is derived from it.
  // If the extension points coincide, u has no length, meet fails and applyLinearMove uses its
  // fallback.
  u = f.p2 - f.p1;
  w = rotatedAboutZ(u, isOblique(oblique) ? oblique : std::numbers::pi / 2);
}

// Where the dimension line meets the first extension line, in the plane; (0, 0) when they do not.
OdGePoint3d lineMeetsFirstExtension(const LinearFrame& f, const OdGeVector3d& u, const OdGeVector3d& w) {
  OdGePoint3d point;
  if (!meet(f.d, u, f.p1, w, point)) point.set(0, 0, 0);
  return point;
}

// The order fixes the indices that applyLinearMove switches on: 0 and 1 extension points, 2 the
// computed corner, 3 the definition point, 4 the text, 5 the jog. Index 5 exists only while the
// dimension has a jog symbol, so the jog must stay last.
template <class T>
void collectLinearGrips(const T* dimension, const OdGeVector3d& u, const OdGeVector3d& w, const LinearFrame& f,
                        const DimPlane& plane, OdGePoint3dArray& points) {
  points.append(dimension->fetchFirstExtensionPoint());
  points.append(dimension->fetchSecondExtensionPoint());
  // This grip is computed, not stored in the dimension, which is why moving it has to be
  // translated into a new definition point.
  points.append(plane.out(lineMeetsFirstExtension(f, u, w), f.z1));
  points.append(dimension->fetchDimensionLinePoint());
  points.append(dimension->fetchTextPosition());
  if (dimension->hasJogSymbol()) points.append(dimension->fetchJogPosition());
}

// Moves the text by the opposite of delta (plane coordinates, z 0), from the moved array's text entry.
void shiftTextBack(OdDbDimension* dimension, const DimPlane& plane, const OdGePoint3dArray& moved,
                   const OdGeVector3d& delta) {
  // Entry 4 is the text grip in the order set by collectLinearGrips.
  if (moved.size() <= 4) throw OdError_InvalidIndex();
  // Callers pass delta as old position minus new, so subtracting it moves the text along with the
  // grip: a grip going from y 5 to y 8 gives delta -3 and lifts the text by 3. The text keeps its
  // own elevation.
  const OdGePoint3d t = plane.in(moved[4]);
  dimension->assignTextPosition(plane.out(OdGePoint3d(t.x - delta.x, t.y - delta.y, 0.0), t.z));
}

// The moves shared by the rotated and aligned kinds once the directions of the move are known.
// fallbackToGrip: the new definition point when the lines of a grip-2 move do not meet is the
// moved grip itself (else the old definition point).
template <class T>
void applyLinearMove(T* dimension, const OdGePoint3dArray& moved, const OdGeIntArray& indices, const OdGeVector3d& u,
                     const OdGeVector3d& w, bool fallbackToGrip) {
  // An empty selection is a quiet no-op here, whereas the kinds that use firstIndexOf raise an
  // error for it.
  if (indices.isEmpty()) return;
  const int index = indices[0];
  if (index < 0 || index >= static_cast<int>(moved.size())) throw OdError_InvalidIndex();
  const OdGePoint3d p = moved[index];
  const DimPlane plane(dimension->fetchNormal());
  switch (index) {
    case 0: dimension->assignFirstExtensionPoint(p); return;
    case 1: dimension->assignSecondExtensionPoint(p); return;
    case 2:
    case 3: {
      const LinearFrame f = frameOf(dimension, plane);
      const OdGePoint3d flatP = plane.flat(p);
      OdGePoint3d target = p;
      OdGeVector3d delta = f.d - flatP;
      if (index == 2) {
        // The old corner is rebuilt from the unmoved points, since the moved array only holds the
        // shifted one and delta needs both.
        const OdGePoint3d b = lineMeetsFirstExtension(f, u, w);
        delta = b - flatP;
        OdGePoint3d d2;
        // The dimension line is drawn through the moved corner, and the definition point slides
        // along its own extension line to meet it. With extension points (0,0) and (10,0),
        // definition point (10,5) and the corner dragged from (0,5) to (2,8), the new definition
        // point is (10,8); the sideways 2 has no effect on it.
        if (!meet(flatP, u, f.d, w, d2)) d2 = fallbackToGrip ? flatP : f.d;
        target = plane.out(d2, f.z1);
      }
      delta.z = 0.0;
      // Either the text or the definition point is changed, never both. When the text leads, the
      // computed target is discarded and the stored definition point stays as it was.
      if (textLeads(dimension))
        shiftTextBack(dimension, plane, moved, delta);
      else
        dimension->assignDimensionLinePoint(target);
      return;
    }
    case 4:
      // Marks the position as hand-placed; with DIMTMOVE 0, later moves of the dimension line will
      // then go through the text.
      dimension->assignTextPosition(p);
      dimension->useSetTextPosition();
      return;
    case 5: {
      if (textLeads(dimension)) {
        const LinearFrame f = frameOf(dimension, plane);
        // The old jog position has to be read before the assignment at the end of this case
        // overwrites it.
        const OdGePoint3d j = plane.flat(dimension->fetchJogPosition());
        OdGeVector3d g = f.d - f.p2;
        const OdGeVector3d delta = j - plane.flat(p);
        OdGeVector3d along(0, 0, 0);
        const double length2 = g.lengthSqrd();
        // Only the part of the jog's movement that runs along the second extension line shifts the
        // text. With g (0,5) and the jog dragged by (2,3), delta is (-2,-3), along becomes (0,-3)
        // and the text rises by 3. If g has no length, along stays zero and the text keeps its
        // place.
        if (length2 > 0.0) along = g * (g.dot(delta) / length2);
        shiftTextBack(dimension, plane, moved, along);
      } else {
        // The dimension line is made to pass through the jog by using the moved jog as definition
        // point.
        dimension->assignDimensionLinePoint(p);
      }
      dimension->assignJogPosition(p);
      return;
    }
    default: throw OdError_InvalidIndex();
  }
}

// v at unit length; a vector of no length has no direction.
OdGeVector3d unit(const OdGeVector3d& v) {
  const double length = v.length();
  // Raised as an exception so that degenerate input ends the move with eInvalidInput instead of
  // spreading NaN into the points.
  if (!(length > kDimGripTiny)) throw OdError(eInvalidInput);
  return v / length;
}

// The angle that turns from about Z onto to, in [0, 2 pi).
double angleFromTo(const OdGeVector3d& from, const OdGeVector3d& to) {
  // The cross product gives the sine part and the dot product the cosine part, so neither vector
  // needs unit length. From (1,0) to (0,-1) atan2 gives -pi/2, which becomes 3 pi/2.
  double angle = std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y);
  if (angle < 0.0) angle += kTurn;
  // A tiny negative angle plus a full turn can round to exactly a full turn; this folds it back to
  // 0 and keeps the upper bound exclusive.
  if (angle >= kTurn) angle -= kTurn;
  return angle;
}

// Turns counterclockwise for a positive angle and keeps the distance to the centre.
OdGePoint3d turnedAbout(const OdGePoint3d& point, const OdGePoint3d& centre, double angle) {
  return centre + rotatedAboutZ(point - centre, angle);
}

// Checks against the number of collected grips only; kinds without a default case add their own
// upper limit afterwards.
int firstIndexOf(const OdGePoint3dArray& moved, const OdGeIntArray& indices) {
  const int index = indices.isEmpty() ? -1 : indices[0];
  if (index < 0 || index >= static_cast<int>(moved.size())) throw OdError_InvalidIndex();
  return index;
}

// The unsigned angle between two plane vectors, in [0, pi].
double angleBetween(const OdGeVector3d& a, const OdGeVector3d& b) {
  return std::atan2(std::fabs(a.x * b.y - a.y * b.x), a.x * b.x + a.y * b.y);
}

// The two rays of an angle as seen from its vertex c, each with its reverse.
struct AngleRays {
  OdGePoint3d c;
  // The callers build these from line ends or from an arc centre. The starting choice between a
  // ray and its reverse only names one of the four sectors at the vertex; constructArcPoint picks
  // the one that counts.
  OdGeVector3d r1, r1Reversed, r2, r2Reversed;
};

// Places the arc point of an angle dimension on the circle about the vertex through b, a third of
// the angle from the ray that b leads to, and the text on the bisector at that radius. arcGripMoved:
// b is the moved grip itself; else the moved text sets the radius along the current arc point a.
void constructArcPoint(AngleRays rays, const OdGePoint3d& a, const OdGePoint3d& p, bool arcGripMoved,
                       OdGePoint3d& arcPoint, OdGePoint3d& textPoint) {
  const OdGePoint3d c = rays.c;
  const double theta0 = angleBetween(rays.r1, rays.r2);
  // Points on the dimension lie at c minus a direction, because the vectors used here lead into
  // the vertex. When the text was moved, b stays on the side of the current arc point and takes
  // only its distance from the text.
  const OdGePoint3d b = arcGripMoved ? p : c - unit(c - a) * c.distanceTo(p);
  const OdGeVector3d u = c - b;
  const double a1 = angleBetween(rays.r1, u);
  const double a2 = angleBetween(rays.r2, u);
  // These tests find the sector that holds u. If u lies between the rays, a1 + a2 equals theta0
  // and nothing changes. With r1 at 0, r2 at 60 and u at 120 degrees, a1 is 120, a2 is 60 and
  // their difference is theta0, so r1 is reversed to 180 degrees and the sector becomes 60 to 180.
  // The last test catches u in the opposite sector, where both rays turn round.
  if (std::fabs((a2 - a1) - theta0) <= kDimGripTiny) {
    rays.r2 = rays.r2Reversed;
  } else if (std::fabs((a1 - a2) - theta0) <= kDimGripTiny) {
    rays.r1 = rays.r1Reversed;
  } else if (std::fabs((kTurn - (a1 + a2)) - theta0) <= kDimGripTiny) {
    rays.r1 = rays.r1Reversed;
    rays.r2 = rays.r2Reversed;
  }
  const double theta = angleBetween(rays.r1, rays.r2);
  // Picks the clockwise edge of the sector, so that the counterclockwise turns below lead into it.
  // In the example r1 is 60 degrees ahead of u, so d is r2 at 60 degrees, the bisector is at 120
  // and the third at 100.
  const OdGeVector3d d = angleFromTo(u, rays.r1) <= std::numbers::pi ? rays.r2 : rays.r1;
  const OdGeVector3d bisector = rotatedAboutZ(d, theta / 2);
  const OdGeVector3d third = rotatedAboutZ(d, theta / 3);
  const double phi = angleFromTo(u, third);
  // b and the wanted point form an isosceles triangle with the vertex, so the chord between them
  // runs square to the bisector of u and third. Meeting that chord with the line along third
  // yields a point at the same radius as b. In the example phi is 340 degrees and the chord runs
  // at 20 degrees.
  const OdGeVector3d q = rotatedAboutZ(third, (std::numbers::pi - phi) * 0.5);
  if (!meet(b, q, c, third, arcPoint)) arcPoint.set(0, 0, 0);
  textPoint = c - unit(bisector) * c.distanceTo(arcPoint);
}

}  // namespace

// The shared move for all kinds. Every selected grip is shifted in a local array, yet the kind
// acts on the first index alone; the rest matter only where it reads other entries, such as the
// text entry of linear dimensions. The block is rebuilt after the points are stored, because it is
// derived from them.
OdResult OdDbDimGripPointsPE::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                    const OdGeVector3d& offset) {
  if (indices.isEmpty()) return eOk;
  // A NaN or huge offset would spread into every point the move computes.
  constexpr double kLargestOffset = 1e20;
  // Every comparison with NaN is false, so the negated form turns NaN away together with values
  // that are too large.
  if (!(std::fabs(offset.x) < kLargestOffset && std::fabs(offset.y) < kLargestOffset &&
        std::fabs(offset.z) < kLargestOffset))
    return eInvalidInput;
  try {
    OdGePoint3dArray moved;
    const OdResult collected = collectGripPoints(entity, moved);
    if (collected != eOk) return collected;
    for (int index : indices) {
      if (index < 0) throw OdError_InvalidIndex();
      // An index past the end is skipped here; if it is the first one, the kind's own check raises
      // the error. A repeated index receives the offset once per occurrence.
      if (index < static_cast<int>(moved.size())) moved[index] += offset;
    }
    applyMovedGripPoints(entity, moved, indices);
    dimensionAs<OdDbDimension>(entity)->recomputeDimBlock(true);
    return eOk;
  } catch (const OdError& error) {
    return error.code();
  }
}

OdResult OdDbRotatedDimGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbRotatedDimension* dimension = dimensionAs<OdDbRotatedDimension>(entity);
  const DimPlane plane(dimension->fetchNormal());
  const LinearFrame f = frameOf(dimension, plane);
  OdGeVector3d u, w;
  rotatedDirections(dimension, u, w);
  collectLinearGrips(dimension, u, w, f, plane, points);
  return eOk;
}

void OdDbRotatedDimGripPointsPE::applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved,
                                                      const OdGeIntArray& indices) {
  OdDbRotatedDimension* dimension = dimensionAs<OdDbRotatedDimension>(entity);
  OdGeVector3d u, w;
  rotatedDirections(dimension, u, w);
  // With true, a corner move whose lines do not meet puts the definition point on the grip itself.
  applyLinearMove(dimension, moved, indices, u, w, true);
}

OdResult OdDbAlignedDimGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbAlignedDimension* dimension = dimensionAs<OdDbAlignedDimension>(entity);
  const DimPlane plane(dimension->fetchNormal());
  const LinearFrame f = frameOf(dimension, plane);
  OdGeVector3d u, w;
  alignedCollectDirections(dimension, f, u, w);
  collectLinearGrips(dimension, u, w, f, plane, points);
  return eOk;
}

void OdDbAlignedDimGripPointsPE::applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved,
                                                      const OdGeIntArray& indices) {
  OdDbAlignedDimension* dimension = dimensionAs<OdDbAlignedDimension>(entity);
  const DimPlane plane(dimension->fetchNormal());
  const LinearFrame f = frameOf(dimension, plane);
  OdGeVector3d u, w;
  // The move takes its directions from the extension points, not from the definition point as the
  // collecting side does.
  alignedMoveDirections(dimension, f, u, w);
  applyLinearMove(dimension, moved, indices, u, w, false);
}

// ---------------------------------------------------------------------------------------------
// Radial kinds.

OdResult OdDbRadialDimGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  // Index 0 is the centre, 1 the chord point and 2 the text, as the apply method expects.
  const OdDbRadialDimension* dimension = dimensionAs<OdDbRadialDimension>(entity);
  points.append(dimension->fetchCenterPoint());
  points.append(dimension->fetchChordPoint());
  points.append(dimension->fetchTextPosition());
  return eOk;
}

void OdDbRadialDimGripPointsPE::applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved,
                                                     const OdGeIntArray& indices) {
  OdDbRadialDimension* dimension = dimensionAs<OdDbRadialDimension>(entity);
  const int index = firstIndexOf(moved, indices);
  const OdGePoint3d p = moved[index];
  const OdGePoint3d centre = dimension->fetchCenterPoint();
  const OdGePoint3d chord = dimension->fetchChordPoint();
  // Read before anything is assigned, because each case has to restore this radius after changing
  // one of its two ends.
  const double radius = centre.distanceTo(chord);
  switch (index) {
    case 0:
      // The text stays where it is and the chord point is aimed at it from the new centre. With
      // radius 5, text at (10,0) and the centre moved to (10,-10), the chord point becomes
      // (10,-5).
      dimension->assignChordPoint(p + unit(dimension->fetchTextPosition() - p) * radius);
      dimension->assignCenterPoint(p);
      return;
    case 1: {
      // The chord point swings at the old radius onto the ray from the centre through p.
      const DimPlane plane(dimension->fetchNormal());
      const OdGePoint3d c = plane.flat(centre);
      const OdGePoint3d k = plane.flat(chord);
      const OdGePoint3d q = plane.flat(p);
      const double theta = angleFromTo(c - k, c - q);
      // Direction of the chord from the old to the new chord point on the circle. With centre
      // (0,0), chord point (5,0) and the grip at (0,8), theta is 90 degrees, v runs at 135
      // degrees, and it meets the ray at (0,5), so the radius stays 5.
      const OdGeVector3d v = rotatedAboutZ(c - k, kTurn - (std::numbers::pi - theta) / 2);
      OdGePoint3d swung;
      // A grip dropped on the centre gives no ray to meet, and the old chord point is kept.
      if (!meet(k, v, c, c - q, swung)) swung = k;
      const OdGePoint3d newChord = plane.out(swung, plane.elevationOf(centre));
      const double textDistance = centre.distanceTo(dimension->fetchTextPosition());
      // The text follows onto the new ray at its old distance from the centre.
      dimension->assignTextPosition(centre + unit(newChord - centre) * textDistance);
      dimension->assignChordPoint(newChord);
      return;
    }
    case 2:
      // Dragging the text only turns the radius: the chord point goes to the ray through the text
      // at the old distance.
      dimension->assignChordPoint(centre + unit(p - centre) * radius);
      dimension->assignTextPosition(p);
      return;
    default: throw OdError_InvalidIndex();
  }
}

OdResult OdDbDiametricDimGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbDiametricDimension* dimension = dimensionAs<OdDbDiametricDimension>(entity);
  points.append(dimension->fetchChordPoint());
  points.append(dimension->fetchFarChordPoint());
  points.append(dimension->fetchTextPosition());
  return eOk;
}

void OdDbDiametricDimGripPointsPE::applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved,
                                                        const OdGeIntArray& indices) {
  OdDbDiametricDimension* dimension = dimensionAs<OdDbDiametricDimension>(entity);
  const int index = firstIndexOf(moved, indices);
  // The code below has no default case and would treat a larger index like a chord point move.
  if (index > 2) throw OdError_InvalidIndex();
  const DimPlane plane(dimension->fetchNormal());
  const OdGePoint3d k = plane.flat(dimension->fetchChordPoint());
  const OdGePoint3d f = plane.flat(dimension->fetchFarChordPoint());
  OdGePoint3d t = plane.flat(dimension->fetchTextPosition());
  const OdGePoint3d q = plane.flat(moved[index]);
  const double zK = plane.elevationOf(dimension->fetchChordPoint());
  const OdGePoint3d m = k + (f - k) * 0.5;
  double theta = angleFromTo(m - k, m - q);
  // The far end lies on the other side of the middle, so half a turn is added to make d point from
  // the middle towards the dragged grip.
  if (index == 1) theta += std::numbers::pi;
  OdGeVector3d d = rotatedAboutZ(f - k, theta);
  // Only the far end changes the size: half the diameter becomes its distance from the middle.
  // With ends (0,0) and (10,0) and the far end dragged to (5,8), the new ends are (5,-8) and
  // (5,8). The other grips keep the length and only turn it.
  d = index == 1 ? unit(d) * m.distanceTo(q) : d * 0.5;
  OdGePoint3d newChord = m - d;
  OdGePoint3d newFar = m + d;
  if (std::fabs(theta) > kDimGripTiny) t = turnedAbout(t, m, theta);
  if (index == 2) {
    t = q;
    dimension->useSetTextPosition();
    // Keeps the chord point at the end nearer to the text.
    if (t.distanceTo(newChord) > t.distanceTo(newFar)) std::swap(newChord, newFar);
  }
  dimension->assignFarChordPoint(plane.out(newFar, zK));
  dimension->assignChordPoint(plane.out(newChord, zK));
  dimension->assignTextPosition(plane.out(t, zK));
}

OdResult OdDbRadialDimLargeGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbRadialDimensionLarge* dimension = dimensionAs<OdDbRadialDimensionLarge>(entity);
  points.append(dimension->fetchChordPoint());
  points.append(dimension->fetchOverrideCenter());
  points.append(dimension->fetchJogPoint());
  points.append(dimension->fetchTextPosition());
  return eOk;
}

void OdDbRadialDimLargeGripPointsPE::applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved,
                                                          const OdGeIntArray& indices) {
  OdDbRadialDimensionLarge* dimension = dimensionAs<OdDbRadialDimensionLarge>(entity);
  const int index = firstIndexOf(moved, indices);
  // The switch below has no default; a larger index would fall through to the final jog update.
  if (index > 3) throw OdError_InvalidIndex();
  const DimPlane plane(dimension->fetchNormal());
  const double zK = plane.elevationOf(dimension->fetchChordPoint());
  const OdGePoint3d c = plane.flat(dimension->fetchCenterPoint());
  OdGePoint3d k = plane.flat(dimension->fetchChordPoint());
  OdGePoint3d o = plane.flat(dimension->fetchOverrideCenter());
  const OdGePoint3d t = plane.flat(dimension->fetchTextPosition());
  const OdGePoint3d q = plane.flat(moved[index]);
  switch (index) {
    case 0:
    case 3: {
      // Cases 0 and 3 both turn the chord point about the true centre, not the override centre,
      // keeping its radius. They differ in the text, which keeps its distance from the centre in
      // one and takes the grip position in the other.
      const OdGeVector3d toward = unit(c - q);
      const OdGePoint3d newChord = c - toward * c.distanceTo(k);
      dimension->assignChordPoint(plane.out(newChord, zK));
      if (index == 0) {
        dimension->assignTextPosition(plane.out(c - toward * t.distanceTo(c), zK));
      } else {
        dimension->assignTextPosition(plane.out(q, zK));
        dimension->useSetTextPosition();
      }
      // The jog update after the switch must see the new chord point.
      k = newChord;
      break;
    }
    case 1:
      dimension->assignOverrideCenter(plane.out(q, zK));
      o = q;
      break;
    case 2: {
      const OdGeVector3d v = c - k;
      // Lines at the jog angle are drawn through the centre and the override centre, and a line
      // parallel to the radius through the grip cuts both; the jog point is the middle of the cut.
      // With centre (0,0), chord point (10,0), override centre (4,6), a 90 degree jog angle and
      // the grip at (7,3), the cuts are (0,3) and (4,3), giving (2,3). Dragging along the radius
      // therefore changes nothing.
      const OdGeVector3d w = rotatedAboutZ(v, dimension->fetchDimjogang());
      OdGePoint3d x1, x2;
      if (!meet(c, w, q, v, x1)) x1.set(0, 0, 0);
      if (!meet(o, w, q, v, x2)) x2.set(0, 0, 0);
      dimension->assignJogPoint(plane.out(x1 - unit(x1 - x2) * (x1.distanceTo(x2) * 0.5), zK));
      // Returns past the halfway rule below, which would overwrite the jog point just placed.
      return;
    }
  }
  // The jog sits halfway between the chord point and the override centre.
  dimension->assignJogPoint(plane.out(k - unit(k - o) * (k.distanceTo(o) * 0.5), zK));
}

// ---------------------------------------------------------------------------------------------
// Angular and ordinate kinds.

OdResult OdDb3PointAngularDimGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDb3PointAngularDimension* dimension = dimensionAs<OdDb3PointAngularDimension>(entity);
  points.append(dimension->fetchFirstExtensionPoint());
  points.append(dimension->fetchSecondExtensionPoint());
  points.append(dimension->fetchCenterPoint());
  points.append(dimension->fetchDimensionArcPoint());
  points.append(dimension->fetchTextPosition());
  return eOk;
}

void OdDb3PointAngularDimGripPointsPE::applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved,
                                                            const OdGeIntArray& indices) {
  OdDb3PointAngularDimension* dimension = dimensionAs<OdDb3PointAngularDimension>(entity);
  const int index = firstIndexOf(moved, indices);
  if (index > 4) throw OdError_InvalidIndex();
  const OdGePoint3d p = moved[index];
  // Must run before the point is stored only for grips 0 to 3; the text grip instead marks its
  // position as set by hand.
  if (index < 4 && !dimension->isUsingDefaultTextPosition()) dimension->useDefaultTextPosition();
  switch (index) {
    case 0: dimension->assignFirstExtensionPoint(p); return;
    case 1: dimension->assignSecondExtensionPoint(p); return;
    case 2: dimension->assignCenterPoint(p); return;
    case 3: dimension->assignDimensionArcPoint(p); return;
    default: {
      const DimPlane plane(dimension->fetchNormal());
      // The text is brought to the elevation of the first extension point, while the other grips
      // are stored exactly as dragged.
      const OdGePoint3d text = plane.out(plane.flat(p), plane.elevationOf(dimension->fetchFirstExtensionPoint()));
      dimension->useSetTextPosition();
      dimension->assignTextPosition(text);
      return;
    }
  }
}

OdResult OdDbOrdinateDimGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbOrdinateDimension* dimension = dimensionAs<OdDbOrdinateDimension>(entity);
  points.append(dimension->fetchFeaturePoint());
  points.append(dimension->fetchLeaderEndPoint());
  points.append(dimension->fetchOriginPoint());
  points.append(dimension->fetchTextPosition());
  return eOk;
}

void OdDbOrdinateDimGripPointsPE::applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved,
                                                       const OdGeIntArray& indices) {
  OdDbOrdinateDimension* dimension = dimensionAs<OdDbOrdinateDimension>(entity);
  const int index = firstIndexOf(moved, indices);
  if (index > 3) throw OdError_InvalidIndex();
  const OdGePoint3d p = moved[index];
  if (index == 0) {
    dimension->assignFeaturePoint(p);
    return;
  }
  if (index == 2) {
    dimension->assignOriginPoint(p);
    return;
  }
  const DimPlane plane(dimension->fetchNormal());
  const double zF = plane.elevationOf(dimension->fetchFeaturePoint());
  const OdGePoint3d l = plane.flat(dimension->fetchLeaderEndPoint());
  const OdGePoint3d t = plane.flat(dimension->fetchTextPosition());
  const OdGePoint3d q = plane.flat(p);
  // Equal to t - l, but unit raises an error when the two coincide, which ends the move before
  // anything is assigned.
  const OdGeVector3d leaderToText = unit(t - l) * t.distanceTo(l);
  // DIMTMOVE 2 separates text and leader; otherwise the offset between them is preserved.
  const bool leaderStays = dimension->fetchDimtmove() == 2;
  if (index == 1) {
    // Only hand-placed text under DIMTMOVE 2 lets the leader end move alone. In other cases the
    // text is placed instead: leader end (10,0), text (13,0) and a drag to (10,5) put the text at
    // (13,5).
    if (!dimension->isUsingDefaultTextPosition() && leaderStays)
      dimension->assignLeaderEndPoint(plane.out(q, zF));
    else
      dimension->assignTextPosition(plane.out(q + leaderToText, zF));
    return;
  }
  dimension->assignTextPosition(plane.out(q, zF));
  // The leader end follows the text only while the text is at its default position and DIMTMOVE is
  // not 2.
  if (dimension->isUsingDefaultTextPosition() && !leaderStays)
    dimension->assignLeaderEndPoint(plane.out(q - leaderToText, zF));
}

OdResult OdDb2LineAngularDimGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDb2LineAngularDimension* dimension = dimensionAs<OdDb2LineAngularDimension>(entity);
  points.append(dimension->fetchFirstLineStart());
  points.append(dimension->fetchFirstLineEnd());
  points.append(dimension->fetchSecondLineStart());
  points.append(dimension->fetchSecondLineEnd());
  points.append(dimension->fetchDimensionArcPoint());
  points.append(dimension->fetchTextPosition());
  return eOk;
}

void OdDb2LineAngularDimGripPointsPE::applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved,
                                                           const OdGeIntArray& indices) {
  OdDb2LineAngularDimension* dimension = dimensionAs<OdDb2LineAngularDimension>(entity);
  const int index = firstIndexOf(moved, indices);
  if (index > 5) throw OdError_InvalidIndex();
  const OdGePoint3d p = moved[index];
  // Changing the angle or the arc drops a hand-placed text position; index 5 is the text itself
  // and is exempt.
  if (index < 5 && !dimension->isUsingDefaultTextPosition()) dimension->useDefaultTextPosition();
  switch (index) {
    case 0: dimension->assignFirstLineStart(p); return;
    case 1: dimension->assignFirstLineEnd(p); return;
    case 2: dimension->assignSecondLineStart(p); return;
    case 3: dimension->assignSecondLineEnd(p); return;
    default: break;
  }
  const DimPlane plane(dimension->fetchNormal());
  const double z = plane.elevationOf(dimension->fetchFirstLineStart());
  const OdGePoint3d s1 = plane.flat(dimension->fetchFirstLineStart());
  const OdGePoint3d e1 = plane.flat(dimension->fetchFirstLineEnd());
  const OdGePoint3d s2 = plane.flat(dimension->fetchSecondLineStart());
  const OdGePoint3d e2 = plane.flat(dimension->fetchSecondLineEnd());
  AngleRays rays;
  // The two lines are read in opposite senses, first from start to end and second from end to
  // start, which sets the sector that constructArcPoint tries first.
  rays.r1 = e1 - s1;
  rays.r1Reversed = s1 - e1;
  rays.r2 = s2 - e2;
  rays.r2Reversed = e2 - s2;
  // The vertex is not stored but found by extending both lines; parallel lines fall back to the
  // plane origin.
  if (!meet(e1, rays.r1, s2, rays.r2, rays.c)) rays.c.set(0, 0, 0);
  const OdGePoint3d q = plane.flat(p);
  OdGePoint3d arcPoint, textPoint;
  constructArcPoint(rays, plane.flat(dimension->fetchDimensionArcPoint()), q, index == 4, arcPoint, textPoint);
  // A dragged text carries the arc with it only under DIMTMOVE 0; otherwise the arc stays and just
  // the text moves.
  if (index == 4 || dimension->fetchDimtmove() == 0) dimension->assignDimensionArcPoint(plane.out(arcPoint, z));
  if (index == 5) {
    dimension->useSetTextPosition();
    dimension->assignTextPosition(plane.out(q, z));
  }
}

OdResult OdDbArcDimGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbArcDimension* dimension = dimensionAs<OdDbArcDimension>(entity);
  points.append(dimension->fetchFirstExtensionPoint());
  points.append(dimension->fetchSecondExtensionPoint());
  points.append(dimension->fetchDimensionArcPoint());
  points.append(dimension->fetchTextPosition());
  return eOk;
}

void OdDbArcDimGripPointsPE::applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved,
                                                  const OdGeIntArray& indices) {
  OdDbArcDimension* dimension = dimensionAs<OdDbArcDimension>(entity);
  const int index = firstIndexOf(moved, indices);
  if (index > 3) throw OdError_InvalidIndex();
  const OdGePoint3d p = moved[index];
  if (index < 3 && !dimension->isUsingDefaultTextPosition()) dimension->useDefaultTextPosition();
  if (index == 0) {
    dimension->assignFirstExtensionPoint(p);
    return;
  }
  if (index == 1) {
    dimension->assignSecondExtensionPoint(p);
    return;
  }
  if (index == 3) dimension->useSetTextPosition();
  const DimPlane plane(dimension->fetchNormal());
  const double z = plane.elevationOf(dimension->fetchFirstExtensionPoint());
  const OdGePoint3d x1 = plane.flat(dimension->fetchFirstExtensionPoint());
  const OdGePoint3d x2 = plane.flat(dimension->fetchSecondExtensionPoint());
  AngleRays rays;
  // The vertex comes from the dimension itself, so the extension points only supply the directions
  // of the rays.
  rays.c = plane.flat(dimension->fetchArcCenter());
  rays.r1 = rays.c - x1;
  rays.r1Reversed = x1 - rays.c;
  rays.r2 = rays.c - x2;
  rays.r2Reversed = x2 - rays.c;
  const OdGePoint3d q = plane.flat(p);
  OdGePoint3d arcPoint, textPoint;
  constructArcPoint(rays, plane.flat(dimension->fetchDimensionArcPoint()), q, index == 2, arcPoint, textPoint);
  if (index == 2 || dimension->fetchDimtmove() == 0) dimension->assignDimensionArcPoint(plane.out(arcPoint, z));
  // A moved arc point puts the text on the bisector at the new radius, while a dragged text stays
  // under the grip.
  dimension->assignTextPosition(plane.out(index == 3 ? q : textPoint, z));
}
