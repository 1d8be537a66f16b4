/*
 * Builds the shape a spatial index is asked with for one view: a block for an orthographic view, a
 * frustum for a perspective one, or the whole or empty space when nothing can be narrowed or
 * nothing can be seen. Device points are first carried onto the target plane in eye coordinates,
 * then combined with the clipping planes and the depth of the extents. The block and the frustum
 * answer two questions, whether a box lies inside and whether it may meet the shape. Both live in
 * the builder and are overwritten by a later build, so a returned pointer must not outlive the
 * builder or be kept across builds.
 */
#include "gs/cache/OdGsViewQueryShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"

namespace {

double axisOf(const OdGePoint3d& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

bool alongAnAxis(const OdGeVector3d& edge) {
  // A flat block is flat along whichever axis its other edges leave.
  return edge.isNegligible() || edge.isParallelTo(geAxisX) || edge.isParallelTo(geAxisY) || edge.isParallelTo(geAxisZ);
}

// The corners of the box; four when it is flat in z.
int boxCorners(const OdGeExtents3d& box, double flatTolerance, OdGePoint3d corners[8]) {
  const OdGePoint3d &lo = box.minPoint(), &hi = box.maxPoint();
  // A flat box gives only the corners at its lower z, because the upper four would repeat them
  // within the tolerance.
  const bool flat = std::fabs(hi.z - lo.z) <= flatTolerance;
  int n = 0;
  for (int k = 0; k < (flat ? 1 : 2); ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) corners[n++] = OdGePoint3d(i ? hi.x : lo.x, j ? hi.y : lo.y, k ? hi.z : lo.z);
  return n;
}

// A depth range in eye z; a missing bound is open.
struct Depth {
  bool hasLower = false, hasUpper = false;
  double lower = 0.0, upper = 0.0;
};

constexpr double kDepthTolerance = 1e-12;

// The eye frame of the view: the unit x and y axes and the unit z axis from the target towards
// the camera.
void eyeAxes(const OdGsViewImpl& view, OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z) {
  // The columns of the eye-to-world matrix are the eye axes expressed in world coordinates.
  const OdGeMatrix3d& m = view.eyeToWorldMatrix();
  x = OdGeVector3d(m(0, 0), m(1, 0), m(2, 0));
  y = OdGeVector3d(m(0, 1), m(1, 1), m(2, 1));
  z = OdGeVector3d(m(0, 2), m(1, 2), m(2, 2));
}

// One device pixel in world units at the target.
double onePixel(const OdGsViewImpl& view) {
  // The larger density gives the smaller pixel: 4 and 2 pixels per unit answer 0.25. A zero or
  // non-finite density answers 0, which leaves rectangles unwidened.
  const OdGeFlatPoint density = view.pixelsPerUnitAt(view.lookAtPoint(), false);
  const double larger = std::max(std::fabs(density.x), std::fabs(density.y));
  return larger > 0.0 && std::isfinite(larger) ? 1.0 / larger : 0.0;
}

// Eye coordinates of device points: on the target plane, where a perspective changes nothing.
bool deviceToEye(const OdGsViewImpl& view, OdGeMatrix3d& toEye) {
  OdGeMatrix3d toDevice = view.eyeToDeviceTransform();
  // Dropping the depth offset and resetting the bottom row to 0, 0, 0, 1 removes the perspective
  // division, so the matrix can be inverted as a plain affine one.
  toDevice(2, 3) = 0.0;
  for (int c = 0; c < 3; ++c) toDevice(3, c) = 0.0;
  toDevice(3, 3) = 1.0;
  return toDevice.invertInto(toEye, 1e-300);
}

OdGeFlatPoint eyeOfDevicePoint(const OdGeMatrix3d& toEye, double x, double y) {
  const OdGePoint3d p = OdGeMatrix3d::transformPoint(toEye, OdGePoint3d(x, y, 0.0));
  return OdGeFlatPoint(p.x, p.y);
}

void rectAround(const OdGeFlatPoint* points, OdUInt32 count, OdGeFlatPoint& lo, OdGeFlatPoint& hi) {
  // Reads the first point unconditionally, so count must be at least 1. The points may come in any
  // order.
  lo = hi = points[0];
  for (OdUInt32 i = 1; i < count; ++i) {
    lo = OdGeFlatPoint(std::min(lo.x, points[i].x), std::min(lo.y, points[i].y));
    hi = OdGeFlatPoint(std::max(hi.x, points[i].x), std::max(hi.y, points[i].y));
  }
}

}  // namespace

namespace OdSi {

// ---- the block

BBox::BBox(const OdGePoint3d& base, const OdGeVector3d& edge1, const OdGeVector3d& edge2, const OdGeVector3d& edge3)
    : OdGeBoundBlock3d(base, edge1, edge2, edge3) {
  // The box mark lets testBoxSecond and shrinkToExtents work on minimum and maximum points instead
  // of general edges.
  if (alongAnAxis(edge1) && alongAnAxis(edge2) && alongAnAxis(edge3)) setToBox(true);
}

bool BBox::testBoxFirst(const OdGeExtents3d& box, bool, const OdGeTolerance& tol) const {
  if (!box.isNonEmpty()) return false;
  OdGePoint3d corners[8];
  // The block is convex, so a box whose corners are all inside is inside as a whole.
  const int n = boxCorners(box, tol.equalPoint(), corners);
  for (int i = 0; i < n; ++i)
    if (!contains(corners[i], tol)) return false;
  return true;
}

bool BBox::testBoxSecond(const OdGeExtents3d& box, bool, const OdGeTolerance& tol) const {
  if (!box.isNonEmpty()) return false;
  if (isBox()) {
    OdGePoint3d lo, hi;
    getMinMaxPoints(lo, hi);
    const double t = tol.equalVector();
    // Two aligned boxes are apart as soon as their ranges are apart on one axis; ranges that just
    // touch still count as meeting.
    for (int axis = 0; axis < 3; ++axis)
      if (axisOf(box.minPoint(), axis) > axisOf(hi, axis) + t || axisOf(lo, axis) > axisOf(box.maxPoint(), axis) + t)
        return false;
    return true;
  }
  return !isDisjoint(OdGeBoundBlock3d(box.minPoint(), box.maxPoint()), tol);
}

void BBox::adjustShape(const OdGeMatrix3d& matrix) { transformBy(matrix); }

// Cuts the block down to its overlap with the extents. Empty extents, or extents that leave no
// overlap, keep the block as it was.
void BBox::shrinkToExtents(const OdGeExtents3d& extents) {
  if (!extents.isNonEmpty()) return;
  if (isBox()) {
    OdGePoint3d lo, hi;
    getMinMaxPoints(lo, hi);
    const OdGePoint3d a(std::max(lo.x, extents.minPoint().x), std::max(lo.y, extents.minPoint().y),
                        std::max(lo.z, extents.minPoint().z));
    const OdGePoint3d b(std::min(hi.x, extents.maxPoint().x), std::min(hi.y, extents.maxPoint().y),
                        std::min(hi.z, extents.maxPoint().z));
    if (a.x <= b.x && a.y <= b.y && a.z <= b.z) set(a, b);
    return;
  }
  OdGePoint3d base;
  OdGeVector3d e[3];
  getBaseAndSides(base, e[0], e[1], e[2]);
  double k[3] = {1.0, 1.0, 1.0};
  for (int i = 0; i < 3; ++i) {
    const double squared = e[i].lengthSqrd();
    // Dividing by the squared length makes the projection run from 0 at the base to 1 at the end
    // of the edge: on an edge of length 4, a point 1 along it gives 4 / 16 = 0.25. An edge no
    // longer than 1e-5 keeps the factor 1, which avoids dividing by almost zero.
    if (std::fabs(squared) > 1e-10) k[i] = 1.0 / squared;
  }
  // The extents in the block's own coordinates, cut to the block.
  OdGePoint3d corners[8];
  const int n = boxCorners(extents, geDefaultTolerance.equalPoint(), corners);
  double lo[3] = {1e20, 1e20, 1e20}, hi[3] = {-1e20, -1e20, -1e20};
  for (int c = 0; c < n; ++c)
    for (int i = 0; i < 3; ++i) {
      // Projecting on each edge separately gives true block coordinates only while the edges are
      // perpendicular to each other.
      const double u = (corners[c] - base).dot(e[i]) * k[i];
      lo[i] = std::min(lo[i], u);
      hi[i] = std::max(hi[i], u);
    }
  for (int i = 0; i < 3; ++i) {
    lo[i] = std::max(lo[i], 0.0);
    hi[i] = std::min(hi[i], 1.0);
    if (lo[i] > hi[i]) return;
  }
  *this = BBox(base + e[0] * lo[0] + e[1] * lo[1] + e[2] * lo[2], e[0] * (hi[0] - lo[0]), e[1] * (hi[1] - lo[1]),
               e[2] * (hi[2] - lo[2]));
}

// ---- the frustum

Volume::Volume(const OdGePoint3d& eye, const OdGeVector3d& direction, const OdGeVector3d& up, const OdGeVector3d& right,
               double first, double second, bool firstIsAspect, bool secondIsAspect, bool nearOn, double nearDistance,
               bool farOn, double farDistance) {
  // The sides are laid through a rectangle no nearer than 1, however near the near plane is.
  const double at = nearDistance > 1.0 ? nearDistance : 1.0;
  // The angles are full opening angles and are resolved first, because an aspect needs the other
  // side. With an aspect of 2 and an angle of 90 degrees at distance 1, h is 2 and w is 4.
  double w = 1.0, h = 1.0;
  if (!firstIsAspect) w = 2.0 * std::tan(first / 2.0) * at;
  if (!secondIsAspect) h = 2.0 * std::tan(second / 2.0) * at;
  if (firstIsAspect) w = first * h;
  if (secondIsAspect) h = w / second;
  OdGeVector3d x = right, y = up, d = direction;
  x.normalizeReturningLength(0.0);
  y.normalizeReturningLength(0.0);
  d.normalizeReturningLength(0.0);
  const OdGePoint3d centre = eye + d * at;
  const OdGePoint3d c[4] = {centre - x * (w / 2) - y * (h / 2), centre + x * (w / 2) - y * (h / 2),
                            centre + x * (w / 2) + y * (h / 2), centre - x * (w / 2) + y * (h / 2)};
  // The corners run round the rectangle so that each normal points into the frustum; reversing the
  // order would make cornersInside reject what is visible.
  for (int i = 0; i < 4; ++i) setPlaneThrough(i, c[i], eye, c[(i + 1) % 4]);
  m_count = 4;
  if (!nearOn && !farOn) return;
  // The far plane always takes slot 5. Without a near plane, slot 4 is still counted but disabled,
  // and the loops skip it.
  m_count = 5;
  m_enabled[4] = nearOn;
  if (nearOn) setPlane(4, eye + d * nearDistance, d);
  if (farOn) {
    setPlane(5, eye + d * farDistance, -d);
    m_count = 6;
  }
}

void Volume::setPlane(int i, const OdGePoint3d& point, const OdGeVector3d& normal) {
  m_planes[i].point = point;
  m_planes[i].normal = normal;
  // The constant makes normal.dot(p) + e zero on the plane, so it has to be recomputed whenever
  // the point or the normal changes.
  m_planes[i].e = -normal.dot(point.asVector());
  m_enabled[i] = true;
}

void Volume::setPlaneThrough(int i, const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
  OdGeVector3d u = b - a, v = c - a;
  // Coinciding points, or three points on one line, define no plane; the slot is disabled and that
  // side stays unbounded.
  if (u.normalizeReturningLength(1e-100) == 0.0 || v.normalizeReturningLength(1e-100) == 0.0) {
    m_enabled[i] = false;
    return;
  }
  OdGeVector3d n = u.crossProduct(v);
  if (n.normalizeReturningLength(0.0) == 0.0) {
    m_enabled[i] = false;
    return;
  }
  setPlane(i, a, n);
}

bool Volume::cornersInside(const OdGeExtents3d& box, bool positive, double tolerance) const {
  const OdGePoint3d &lo = box.minPoint(), &hi = box.maxPoint();
  for (OdUInt32 i = 0; i < m_count && i < 6; ++i) {
    if (!m_enabled[i]) continue;
    const OdGeVector3d& n = m_planes[i].normal;
    // The corner farthest along the normal, or the one farthest against it.
    const bool up[3] = {(n.x > 0.0) == positive, (n.y > 0.0) == positive, (n.z > 0.0) == positive};
    const OdGePoint3d corner(up[0] ? hi.x : lo.x, up[1] ? hi.y : lo.y, up[2] ? hi.z : lo.z);
    if (m_planes[i].distanceTo(corner) < -tolerance) return false;
  }
  return true;
}

bool Volume::testBoxFirst(const OdGeExtents3d& box, bool, const OdGeTolerance& tol) const {
  if (!box.isNonEmpty()) return false;
  return cornersInside(box, true, tol.equalPoint()) && cornersInside(box, false, tol.equalPoint());
}

bool Volume::testBoxSecond(const OdGeExtents3d& box, bool, const OdGeTolerance& tol) const {
  if (!box.isNonEmpty()) return false;
  // A box is refused only when it is wholly behind a single plane. One near an edge of the frustum
  // can pass without meeting it, so the answer may include too much but does not drop a box that
  // is seen.
  return cornersInside(box, true, tol.equalPoint());
}

OdSiShape* Volume::cloneShape() const {
  auto* copy = new Volume;
  copy->m_count = m_count;
  for (OdUInt32 i = 0; i < m_count && i < 6; ++i)
    if (m_enabled[i]) {
      copy->m_planes[i] = m_planes[i];
      copy->m_enabled[i] = true;
    }
  return copy;
}

void Volume::adjustShape(const OdGeMatrix3d& matrix) {
  for (OdUInt32 i = 0; i < m_count && i < 6; ++i) {
    if (!m_enabled[i]) continue;
    Plane& p = m_planes[i];
    p.point = OdGeMatrix3d::transformPoint(matrix, p.point);
    p.normal = OdGeMatrix3d::transformVector(matrix, p.normal);
    if (p.normal.normalizeReturningLength(geDefaultTolerance.equalVector()) == 0.0) {
      // Flattened away: a plane that no longer bounds anything.
      m_enabled[i] = false;
      continue;
    }
    // Computed after the normal has unit length again, so that distances stay comparable with the
    // tolerances.
    p.e = -p.normal.dot(p.point.asVector());
  }
}

void Volume::copyFrom(const Volume& other) {
  m_count = other.m_count;
  for (int i = 0; i < 6; ++i) {
    m_planes[i] = other.m_planes[i];
    m_enabled[i] = other.m_enabled[i];
  }
}

}  // namespace OdSi

// ---- the builder

void ViewQueryShapes::assignBox(const OdGeBoundBlock3d& box) { static_cast<OdGeBoundBlock3d&>(m_box) = box; }

// Without points the whole view is asked. Otherwise each device point becomes a point on the
// target plane, in the eye coordinates buildForView expects.
const OdSiShape* ViewQueryShapes::buildForDeviceRect(const OdGsViewImpl& view, const OdGeExtents3d& extents,
                                                     OdUInt32 pointCount, const OdGsDCPoint* points) {
  if (pointCount == 0 || !points) return buildForView(view, extents, 0, nullptr);
  OdGeMatrix3d toEye;
  // A view whose device transform collapses shows nothing to narrow to: its whole field is asked.
  if (!deviceToEye(view, toEye)) return buildForView(view, extents, 0, nullptr);
  std::vector<OdGeFlatPoint> eye;
  eye.reserve(pointCount);
  for (OdUInt32 i = 0; i < pointCount; ++i) eye.push_back(eyeOfDevicePoint(toEye, points[i].x, points[i].y));
  return buildForView(view, extents, pointCount, eye.data());
}

const OdSiShape* ViewQueryShapes::buildForView(const OdGsViewImpl& view, const OdGeExtents3d& extents,
                                               OdUInt32 pointCount, const OdGeFlatPoint* points) {
  // Empty extents give no depth to cut to, so nothing is narrowed.
  if (!extents.isNonEmpty()) return &OdSi::overallSpace();
  const bool perspective = view.usesPerspective();
  const double focal = view.perspectiveDistance();
  // A perspective without a camera distance has no frustum to bound.
  if (perspective && !(focal > 0.0 && std::isfinite(focal))) return &OdSi::overallSpace();

  // The depth range the clipping planes leave, in eye z (growing towards the camera).
  Depth clip;
  if (view.hasNearPlane()) {
    clip.hasUpper = true;
    clip.upper = view.nearPlane();
    // Nothing beyond the camera is seen.
    if (perspective && clip.upper > focal) clip.upper = focal;
  }
  if (view.hasFarPlane()) {
    clip.hasLower = true;
    clip.lower = view.farPlane();
  }
  // Planes that coincide or have crossed leave no depth between them.
  if (clip.hasLower && clip.hasUpper && !(clip.lower < clip.upper)) return &OdSi::noSpace();
  // Cut to the depth of the extents.
  OdGeExtents3d eyeExtents = extents;
  eyeExtents.reboxAfterTransform(view.worldToEyeMatrix());
  Depth depth;
  // Both bounds are now set even without clipping planes, since the extents supply them. A clip
  // range of -10 to 5 with extents from -3 to 20 leaves -3 to 5.
  depth.hasLower = depth.hasUpper = true;
  depth.lower = clip.hasLower ? std::max(clip.lower, eyeExtents.minPoint().z) : eyeExtents.minPoint().z;
  depth.upper = clip.hasUpper ? std::min(clip.upper, eyeExtents.maxPoint().z) : eyeExtents.maxPoint().z;
  if (depth.lower > depth.upper + kDepthTolerance) return &OdSi::noSpace();
  // A range inverted by no more than the tolerance is rounding, not emptiness; it collapses to one
  // depth so that the block does not get a reversed edge.
  if (depth.lower > depth.upper) depth.lower = depth.upper;

  // Works on a copy, because clipRectToOutput writes its result in place.
  std::vector<OdGeFlatPoint> clipPoints(points, points + (points ? pointCount : 0));
  OdGeVector3d x, y, z;
  eyeAxes(view, x, y, z);
  const OdGePoint3d target = view.lookAtPoint();
  const double pixel = onePixel(view);
  const double fw = view.visibleWidth(), fh = view.visibleHeight();

  if (!perspective) {
    OdUInt32 count = OdUInt32(clipPoints.size());
    // Room for two corners is needed even when no points were given, as clipRectToOutput may write
    // both.
    clipPoints.resize(std::max<std::size_t>(clipPoints.size(), 2));
    if (!clipRectToOutput(view, clipPoints.data(), count)) count = points ? pointCount : 0;
    // Drops the unused room again; an empty list now means the whole window.
    clipPoints.resize(count);
    if (clipPoints.empty()) {
      try {
        m_box = OdSi::BBox(target - x * (fw / 2) - y * (fh / 2) + z * depth.lower, x * fw, y * fh,
                           z * (depth.upper - depth.lower));
      } catch (const OdError&) {
        // An up direction along the view direction leaves the eye frame without a plane to span.
        return &OdSi::overallSpace();
      }
      if (x.isEqualTo(geAxisX) && y.isEqualTo(geAxisY) && z.isEqualTo(geAxisZ)) m_box.setToBox(true);
    } else {
      // A clip rectangle a pixel wider on every side: one of no width still shows a pixel.
      OdGeFlatPoint lo, hi;
      rectAround(clipPoints.data(), OdUInt32(clipPoints.size()), lo, hi);
      // Starts from a fresh block, since an earlier build may have left a slanted one. The
      // rectangle is set in eye coordinates and then moved to the world. With a pixel of 0.25, a
      // rectangle from 3 to 3 becomes 2.75 to 3.25.
      m_box = OdSi::BBox();
      m_box.set(OdGePoint3d(lo.x - pixel, lo.y - pixel, depth.lower),
                OdGePoint3d(hi.x + pixel, hi.y + pixel, depth.upper));
      m_box.adjustShape(view.eyeToWorldMatrix());
    }
    const OdGeTolerance inside{1e-8, 1e-8};
    // When the view holds all of the extents, the extents themselves become the shape; on a
    // partial overlap the block is cut down to them.
    if (m_box.testBoxFirst(extents, false, inside)) {
      m_box = OdSi::BBox();
      m_box.set(extents.minPoint(), extents.maxPoint());
    } else if (m_box.testBoxSecond(extents, false, geDefaultTolerance)) {
      m_box.shrinkToExtents(extents);
    } else {
      return &OdSi::noSpace();
    }
    return &m_box;
  }

  // A frustum from the camera: through the field, or through the clip rectangle on the target
  // plane, widened in depth by how much farther the rectangle's far corner is than the target.
  const OdGePoint3d eye = target + z * focal;
  OdGeVector3d direction = -z;
  // The full vertical angle under which the camera sees the field at the target: a height of 10 at
  // distance 5 gives 90 degrees.
  double angle = 2.0 * std::atan(fh / focal / 2.0);
  double aspect = fh > 0.0 ? fw / fh : 1.0;
  double shift = 0.0;
  if (!clipPoints.empty()) {
    OdGeFlatPoint lo, hi;
    rectAround(clipPoints.data(), OdUInt32(clipPoints.size()), lo, hi);
    double w = hi.x - lo.x, h = hi.y - lo.y;
    if (std::fabs(w) <= 1e-10) w = pixel;
    if (std::fabs(h) <= 1e-10) h = pixel;
    const double cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
    // The axis runs from the camera through the centre of the rectangle, so it is tilted when the
    // rectangle is off the target. The angle is then taken at the distance to that centre.
    direction = (target + x * cx + y * cy) - eye;
    const double length = direction.normalizeReturningLength(1e-300);
    if (length == 0.0 || !(h > 0.0)) return &OdSi::overallSpace();
    angle = 2.0 * std::atan(h / length / 2.0);
    aspect = w / h;
    // Picks the rectangle's corner farthest from the target by moving outwards on the centre's own
    // side. For a centre of (2, 1), sides of 2 and a camera distance of 6, that corner is (3, 2)
    // and the shift is 7 - 6 = 1.
    const double farX = cx + (cx < 0.0 ? -w / 2 : w / 2), farY = cy + (cy < 0.0 ? -h / 2 : h / 2);
    shift = std::sqrt(farX * farX + farY * farY + focal * focal) - focal;
  }
  // Eye z becomes distance from the camera, so the upper depth gives the near plane. With a camera
  // distance of 6, depths from -4 to 2 and a shift of 1, the planes stand at 3 and 11. The shift
  // is needed because they are perpendicular to the tilted axis, not to the view direction.
  m_volume = OdSi::Volume(eye, direction, y, (-z).crossProduct(y), aspect, angle, true, false, depth.hasUpper,
                          focal - depth.upper - shift, depth.hasLower, focal - depth.lower + shift);
  const OdGeTolerance inside{1e-8, 1e-8};
  // If the frustum holds all the extents, testing against it would exclude nothing, so the whole
  // space is answered.
  if (m_volume.testBoxFirst(extents, false, inside)) return &OdSi::overallSpace();
  if (m_volume.testBoxSecond(extents, false, geDefaultTolerance)) return &m_volume;
  return &OdSi::noSpace();
}

// Cuts the rectangle to the part of the viewport that lies on the device output. On true, the
// first two points hold its lower and upper corners and the count is 2, so the array needs room
// for two. On false, points and count are unchanged.
bool clipRectToOutput(const OdGsViewImpl& view, OdGeFlatPoint points[], OdUInt32& pointCount) {
  const OdGsBaseVectorizeDevice* device = view.owningDevice();
  if (!device) return false;
  const OdGsDCRect v = view.deviceViewportCorners(), o = device->outputRect();
  // Device corners may come in either order, so they are sorted before the overlap is taken: a
  // viewport from 0 to 100 and an output from 20 to 300 leave 20 to 100.
  const OdInt32 vx0 = std::min(v.minX, v.maxX), vx1 = std::max(v.minX, v.maxX);
  const OdInt32 vy0 = std::min(v.minY, v.maxY), vy1 = std::max(v.minY, v.maxY);
  const OdInt32 x0 = std::max(vx0, std::min(o.minX, o.maxX)), x1 = std::min(vx1, std::max(o.minX, o.maxX));
  const OdInt32 y0 = std::max(vy0, std::min(o.minY, o.maxY)), y1 = std::min(vy1, std::max(o.minY, o.maxY));
  // The viewport lies fully on the output, so there is nothing to cut.
  if (x0 == vx0 && x1 == vx1 && y0 == vy0 && y1 == vy1) return false;
  // Wholly off the output: nothing of the view shows, and its whole field stays the query.
  if (x0 > x1 || y0 > y1) return false;
  OdGeMatrix3d toEye;
  if (!deviceToEye(view, toEye)) return false;
  const OdGeFlatPoint a = eyeOfDevicePoint(toEye, x0, y0), b = eyeOfDevicePoint(toEye, x1, y1);
  // Sorted again, because the way to eye coordinates can flip an axis.
  OdGeFlatPoint lo(std::min(a.x, b.x), std::min(a.y, b.y)), hi(std::max(a.x, b.x), std::max(a.y, b.y));
  if (pointCount > 0) {
    if (pointCount < 2) return false;
    OdGeFlatPoint plo, phi;
    rectAround(points, pointCount, plo, phi);
    lo = OdGeFlatPoint(std::max(lo.x, plo.x), std::max(lo.y, plo.y));
    hi = OdGeFlatPoint(std::min(hi.x, phi.x), std::min(hi.y, phi.y));
    // A rectangle wholly off the visible part is left to the caller as it was given.
    if (lo.x > hi.x || lo.y > hi.y) return false;
  }
  points[0] = lo;
  points[1] = hi;
  pointCount = 2;
  return true;
}
