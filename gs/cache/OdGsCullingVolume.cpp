/*
 * Decides whether a box, a sphere or an oriented box lies outside, across or inside a view volume,
 * so that what cannot be seen can be skipped. The orthographic volume is a rectangle in x and y or
 * a free block, and the frustum is up to six planes. Both share one plane test, which relies on
 * unit normals pointing into the volume: a negative distance means outside. Objects are made
 * through the runtime class, then set from a view, after which they can be transformed, copied and
 * queried. Setting a volume from unusable directions returns false and leaves it as it was.
 */
#include "gs/cache/OdGsCullingVolume.h"

#include <algorithm>
#include <cmath>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// The class registrations at the end of the file name these two functions, so createInstance on an
// interface class yields the implementation.
OdRxObjectPtr newOrthoVolume() { return OdRxObjectImpl<OdGsOrthoCullingVolumeImpl, OdRxObject>::createObject(); }
OdRxObjectPtr newFrustumVolume() { return OdRxObjectImpl<OdGsFrustumCullingVolumeImpl, OdRxObject>::createObject(); }

// The object the registered class makes, as the interface asked for.
template <class T>
OdSmartPtr<T> createThroughClass() {
  // Goes through the class descriptor rather than naming the implementation. A null descriptor
  // raises eNotInitializedYet, and an object that is missing or of another kind raises
  // OdError_NotThatKindOfClass, so callers never get a null volume.
  OdRxClass* cls = T::desc();
  if (!cls) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = cls->createInstance();
  OdSmartPtr<T> volume = OdSmartPtr<T>::cast(made.get());
  if (volume.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), cls);
  return volume;
}

bool unit(const OdGeVector3d& v, OdGeVector3d& out, double tolerance) {
  // The length is taken before out is written, so v and out may be the same vector. Written as a
  // negated comparison, the test refuses a NaN length too. On failure out keeps its value.
  const double len = v.length();
  if (!(len > tolerance)) return false;
  out = v / len;
  return true;
}

OdGsCullingPlane planeThrough(const OdGePoint3d& p, const OdGeVector3d& unitNormal) {
  OdGsCullingPlane plane;
  plane.normal = unitNormal;
  // Chosen so that normal·x + d is 0 at p and grows along the normal; it is a true distance only
  // while the normal has length 1.
  plane.d = -(unitNormal.x * p.x + unitNormal.y * p.y + unitNormal.z * p.z);
  return plane;
}

// The corner of the box farthest along the normal (positive) or against it (negative).
OdGePoint3d boxCorner(const OdGeExtents3d& box, const OdGeVector3d& n, bool positive) {
  const OdGePoint3d &lo = box.minPoint(), &hi = box.maxPoint();
  // For normal (1, -1, 0) the positive corner is (hi.x, lo.y, lo.z). A zero component may pick
  // either side, since it adds nothing to the distance.
  auto pick = [positive](double c, double l, double h) { return (c > 0.0) == positive ? h : l; };
  return OdGePoint3d(pick(n.x, lo.x, hi.x), pick(n.y, lo.y, hi.y), pick(n.z, lo.z, hi.z));
}

// A sphere against a rectangle in local axes: p the centre's offsets from the rectangle's centre,
// h the half sizes.
int sphereAgainstRectangle(const double p[2], const double h[2], double r) {
  // Sums the squared overshoot of both axes, which gives the true distance at corners. With h =
  // (5, 5), r = 1 and p = (5.9, 5.9) each overshoot is 0.9, yet q = 1.62 exceeds 1, so the sphere
  // is outside.
  double q = 0.0;
  for (int i = 0; i < 2; ++i) {
    const double out = std::fabs(p[i]) - h[i];
    if (out > 0.0) q += out * out;
  }
  if (q > r * r) return OdGsCullingVolume::kOutside;
  // Measures to the nearer of the two edge lines on each axis. With h = (5, 5) and r = 1, p =
  // (4.5, 0) is 0.5 from an edge and crosses, while p = (3, 0) is 2 away and lies inside.
  for (int i = 0; i < 2; ++i) {
    const double a = p[i] - h[i], b = p[i] + h[i];
    const double nearer = std::fabs(a) < std::fabs(b) ? a : b;
    if (nearer * nearer < r * r) return OdGsCullingVolume::kCrossing;
  }
  return OdGsCullingVolume::kInside;
}

}  // namespace

// Each of these makers fills only the fields of its own kind; the tests look at kind first and
// read no others.
OdGsCullingPrimitive OdGsCullingPrimitive::ofBox(const OdGeExtents3d& box) {
  OdGsCullingPrimitive p;
  p.kind = kBox;
  p.box = box;
  return p;
}

OdGsCullingPrimitive OdGsCullingPrimitive::ofSphere(const OdGePoint3d& center, double radius) {
  OdGsCullingPrimitive p;
  p.kind = kSphere;
  p.center = center;
  p.radius = radius;
  return p;
}

// The base is one corner and the three edges start from it, so the centre is the base plus half
// their sum.
OdGsCullingPrimitive OdGsCullingPrimitive::ofOrientedBox(const OdGePoint3d& base, const OdGeVector3d& e0,
                                                         const OdGeVector3d& e1, const OdGeVector3d& e2) {
  OdGsCullingPrimitive p;
  p.kind = kOrientedBox;
  p.base = base;
  p.edges[0] = e0, p.edges[1] = e1, p.edges[2] = e2;
  return p;
}

// Carries points of the plane through the matrix and rebuilds the normal from them, because a
// normal does not follow an uneven scale as an ordinary vector does. Example: normal (1, 0, 0)
// with d = -3 passes through (3, 0, 0); doubling x moves that to (6, 0, 0) and gives d = -6.
void OdGsCullingPlane::transformBy(const OdGeMatrix3d& m) {
  // The point of the plane nearest the origin; it lies on the plane only because the normal has
  // unit length.
  const OdGePoint3d origin(-d * normal.x, -d * normal.y, -d * normal.z);
  const OdGeVector3d t1 = normal.perpendicular();
  const OdGeVector3d t2 = normal.crossProduct(t1);
  OdGePoint3d p0 = origin, p1 = origin + t1, p2 = origin + t2, inner = origin + normal;
  p0.transformBy(m), p1.transformBy(m), p2.transformBy(m), inner.transformBy(m);
  OdGeVector3d n = (p1 - p0).crossProduct(p2 - p0);
  // A matrix that flattens the three points onto a line leaves no normal to compute, and the plane
  // stays unchanged.
  if (!unit(n, n, 1e-300)) return;
  // A mirroring matrix reverses the cross product. The transformed inner point shows which side
  // was the inside, so the normal keeps pointing into the volume.
  if (n.dot(inner - p0) < 0.0) n = -n;
  *this = planeThrough(p0, n);
}

// One plane with the primitive wholly behind it settles the answer as outside; being partly behind
// only notes a crossing, as a later plane may still rule it out. Planes are tested one by one, so
// something just beyond an edge where two planes meet can still be reported as crossing. A null
// enabled array means all planes count, and with no planes to test the supported kinds come out as
// inside.
int odGsClassifyAgainstPlanes(const OdGsCullingPlane* planes, const bool* enabled, int count,
                              const OdGsCullingPrimitive& primitive) {
  bool crossing = false;
  OdGePoint3d center;
  OdGeVector3d axes[3];
  double half[3] = {0.0, 0.0, 0.0};
  if (primitive.kind == OdGsCullingPrimitive::kOrientedBox) {
    center = primitive.base + (primitive.edges[0] + primitive.edges[1] + primitive.edges[2]) / 2.0;
    for (int i = 0; i < 3; ++i) {
      half[i] = primitive.edges[i].length() / 2.0;
      // An edge without length gets a zero axis and so adds nothing to the reach computed below.
      if (!unit(primitive.edges[i], axes[i], 1e-300)) axes[i] = OdGeVector3d(0, 0, 0);
    }
  } else if (primitive.kind != OdGsCullingPrimitive::kBox && primitive.kind != OdGsCullingPrimitive::kSphere) {
    return OdGsCullingVolume::kOutside;
  }
  for (int i = 0; i < count; ++i) {
    if (enabled && !enabled[i]) continue;
    const OdGsCullingPlane& plane = planes[i];
    switch (primitive.kind) {
      case OdGsCullingPrimitive::kBox:
        // If even the corner farthest along the normal is behind the plane, the whole box is. The
        // opposite corner then tells whether part of it is.
        if (plane.distance(boxCorner(primitive.box, plane.normal, true)) < 0.0) return OdGsCullingVolume::kOutside;
        if (plane.distance(boxCorner(primitive.box, plane.normal, false)) < 0.0) crossing = true;
        break;
      case OdGsCullingPrimitive::kSphere: {
        const double s = plane.distance(primitive.center);
        if (s < -primitive.radius) return OdGsCullingVolume::kOutside;
        if (s < primitive.radius) crossing = true;
        break;
      }
      default: {
        // r is how far the box reaches from its centre along the normal. For a 4 by 2 by 2 box
        // lying along the axes and a normal along x, r = 2: a centre at distance 1 crosses and one
        // at -3 is outside.
        double r = 0.0;
        for (int k = 0; k < 3; ++k) r += std::fabs(plane.normal.dot(axes[k])) * half[k];
        const double s = plane.distance(center);
        if (s < -r) return OdGsCullingVolume::kOutside;
        if (s < r) crossing = true;
        break;
      }
    }
  }
  return crossing ? OdGsCullingVolume::kCrossing : OdGsCullingVolume::kInside;
}

// ---- orthographic

bool OdGsOrthoCullingVolumeImpl::setFromView(const OdGePoint3d& center, const OdGeVector3d& direction,
                                             const OdGeVector3d& up, double width, double height) {
  OdGeVector3d d, u, x;
  // The directions must have length and must not be parallel to each other. All checks come before
  // the first member is written.
  if (!unit(direction, d, 1e-10) || !unit(up, u, 1e-10) || !unit(d.crossProduct(u), x, 1e-10)) return false;
  // A view along z with its up direction along y is kept as a plain rectangle (form 0), which
  // allows direct comparisons. Around centre (0, 0), width 10 and height 6 give -5, -3, 5, 3.
  if (direction.isParallelTo(geAxisZ) && up.isParallelTo(geAxisY)) {
    m_form = 0;
    m_rect[0] = center.x - width / 2, m_rect[1] = center.y - height / 2;
    m_rect[2] = center.x + width / 2, m_rect[3] = center.y + height / 2;
    m_depth = center.z;
    return true;
  }
  m_form = 1;
  // In the general form the base is a corner of a block one unit deep, centred on the view's
  // centre. That depth only gives the block a third edge; the tests do not limit anything by
  // depth.
  m_base = center - x * (width / 2) - u * (height / 2) - d / 2;
  m_edges[0] = x * width, m_edges[1] = u * height, m_edges[2] = d;
  return true;
}

// Gives the four side planes with normals pointing inwards: two through the base corner, two
// through the far ends of the edges. No front or back plane is made, so the volume is open along
// the view direction.
void OdGsOrthoCullingVolumeImpl::blockPlanes(OdGsCullingPlane planes[4]) const {
  OdGePoint3d base = m_base;
  OdGeVector3d e0 = m_edges[0], e1 = m_edges[1];
  if (m_form == 0) {
    base = OdGePoint3d(m_rect[0], m_rect[1], 0);
    e0 = OdGeVector3d(m_rect[2] - m_rect[0], 0, 0);
    e1 = OdGeVector3d(0, m_rect[3] - m_rect[1], 0);
  }
  OdGeVector3d u0, u1;
  if (!unit(e0, u0, 1e-300)) u0 = OdGeVector3d(0, 0, 0);
  if (!unit(e1, u1, 1e-300)) u1 = OdGeVector3d(0, 0, 0);
  planes[0] = planeThrough(base, u0);
  planes[1] = planeThrough(base, u1);
  planes[2] = planeThrough(base + e0, -u0);
  planes[3] = planeThrough(base + e1, -u1);
}

int OdGsOrthoCullingVolumeImpl::classifyPrimitive(const OdGsCullingPrimitive& primitive) const {
  // An inverted rectangle contains nothing. The tests below rely on each minimum not exceeding its
  // maximum.
  if (m_form == 0 && !(m_rect[0] <= m_rect[2] && m_rect[1] <= m_rect[3])) return kOutside;
  if (primitive.kind == OdGsCullingPrimitive::kSphere) {
    double p[2], h[2];
    if (m_form == 0) {
      p[0] = primitive.center.x - (m_rect[0] + m_rect[2]) / 2, p[1] = primitive.center.y - (m_rect[1] + m_rect[3]) / 2;
      h[0] = (m_rect[2] - m_rect[0]) / 2, h[1] = (m_rect[3] - m_rect[1]) / 2;
    } else {
      // Projects the sphere's centre on the block's first two edges, measured from the block's
      // centre, to get the same local offsets as the plain rectangle does.
      const OdGePoint3d c0 = m_base + (m_edges[0] + m_edges[1] + m_edges[2]) / 2.0;
      for (int i = 0; i < 2; ++i) {
        OdGeVector3d axis;
        if (!unit(m_edges[i], axis, 1e-300)) axis = OdGeVector3d(0, 0, 0);
        h[i] = m_edges[i].length() / 2;
        p[i] = (primitive.center - c0).dot(axis);
      }
    }
    return sphereAgainstRectangle(p, h, primitive.radius);
  }
  if (primitive.kind == OdGsCullingPrimitive::kBox && m_form == 0) {
    const OdGePoint3d &lo = primitive.box.minPoint(), &hi = primitive.box.maxPoint();
    // Touching does not count as outside: against a rectangle spanning 0 to 10 in x, a box from 10
    // to 12 is still crossing. Z is not looked at.
    if (hi.x < m_rect[0] || lo.x > m_rect[2] || hi.y < m_rect[1] || lo.y > m_rect[3]) return kOutside;
    const bool contained = lo.x >= m_rect[0] && hi.x <= m_rect[2] && lo.y >= m_rect[1] && hi.y <= m_rect[3];
    return contained ? kInside : kCrossing;
  }
  OdGsCullingPlane planes[4];
  blockPlanes(planes);
  return odGsClassifyAgainstPlanes(planes, nullptr, 4, primitive);
}

bool OdGsOrthoCullingVolumeImpl::intersectsPrimitive(const OdGsCullingPrimitive& primitive) const {
  return classifyPrimitive(primitive) != kOutside;
}

void OdGsOrthoCullingVolumeImpl::transformVolume(const OdGeMatrix3d& m) {
  if (m_form == 0) {
    const OdGeVector3d c0(m(0, 0), m(1, 0), m(2, 0)), c1(m(0, 1), m(1, 1), m(2, 1));
    // The rectangle survives only a matrix that scales or mirrors x and y, moves, and leaves the z
    // scale at 1. Any turn, skew or perspective part needs the block form.
    const bool keeps = c0.isParallelTo(geAxisX) && c1.isParallelTo(geAxisY) && std::fabs(m(0, 2)) <= 1e-10 &&
                       std::fabs(m(1, 2)) <= 1e-10 && std::fabs(m(2, 2) - 1.0) <= 1e-10 &&
                       std::fabs(m(3, 0)) <= 1e-10 && std::fabs(m(3, 1)) <= 1e-10 && std::fabs(m(3, 2)) <= 1e-10 &&
                       std::fabs(m(3, 3) - 1.0) <= 1e-10;
    if (keeps) {
      const double x0 = m_rect[0] * m(0, 0) + m(0, 3), x1 = m_rect[2] * m(0, 0) + m(0, 3);
      const double y0 = m_rect[1] * m(1, 1) + m(1, 3), y1 = m_rect[3] * m(1, 1) + m(1, 3);
      // Mirroring swaps the sides, so they are sorted again. Scaling x by -2 and moving by 1 turns
      // 0 to 3 into 1 and -5, stored as -5 to 1.
      m_rect[0] = std::min(x0, x1), m_rect[2] = std::max(x0, x1);
      m_rect[1] = std::min(y0, y1), m_rect[3] = std::max(y0, y1);
      m_depth += m(2, 3);
      return;
    }
    // Turns the rectangle into a block centred on the stored depth, then lets the general code
    // below transform it. Later transforms keep the block form, even if they would bring it back
    // in line with the axes.
    m_form = 1;
    m_base = OdGePoint3d(m_rect[0], m_rect[1], m_depth - 0.5);
    m_edges[0] = OdGeVector3d(m_rect[2] - m_rect[0], 0, 0);
    m_edges[1] = OdGeVector3d(0, m_rect[3] - m_rect[1], 0);
    m_edges[2] = OdGeVector3d(0, 0, 1);
  }
  m_base.transformBy(m);
  for (OdGeVector3d& e : m_edges) e.transformBy(m);
}

// ---- frustum

void OdGsOrthoCullingVolumeImpl::copyContentsFrom(const OdRxObject* source) {
  // A null source or one of another class fails the cast and throws before anything is changed.
  const auto* other = dynamic_cast<const OdGsOrthoCullingVolumeImpl*>(source);
  if (!other) throw OdError(eNotApplicable);
  m_form = other->m_form;
  // Only the fields of the form in use are copied; the block fields are written before they are
  // read if a later transform leaves the rectangle form.
  if (m_form == 0) {
    std::copy(std::begin(other->m_rect), std::end(other->m_rect), std::begin(m_rect));
    m_depth = other->m_depth;
    return;
  }
  m_base = other->m_base;
  std::copy(std::begin(other->m_edges), std::end(other->m_edges), std::begin(m_edges));
}

// hw and hh are half the width and height of the opening at the near distance n. Planes 0 to 3 are
// the bottom, right, top and left sides, 4 is near and 5 is far, so planeCount 4 leaves the depth
// open and 5 adds only the near limit.
bool OdGsFrustumCullingVolumeImpl::build(const OdGePoint3d& apex, const OdGeVector3d& direction, const OdGeVector3d& up,
                                         double hw, double hh, OdUInt32 planeCount, double n, double f) {
  OdGeVector3d u, d, r;
  if (!unit(up, u, 1e-10) || !unit(direction, d, 1e-10) || !unit(d.crossProduct(u), r, 1e-10)) return false;
  m_count = std::min<OdUInt32>(planeCount, 6);
  const OdGePoint3d c = apex + d * n, far = apex + d * f;
  const OdGePoint3d bl = c - r * hw - u * hh, br = c + r * hw - u * hh, tr = c + r * hw + u * hh,
                    tl = c - r * hw + u * hh;
  // The order within each pair makes the cross product below point inwards. Looking along -z from
  // the origin with n, hw and hh all 1, the bottom pair gives a normal along (0, 1, -1), towards
  // the view axis.
  const OdGePoint3d corners[4][2] = {{br, bl}, {tr, br}, {tl, tr}, {bl, tl}};
  for (int i = 0; i < 4; ++i) {
    const OdGePoint3d &a = corners[i][0], &b = corners[i][1];
    OdGeVector3d va, vb, normal;
    // A side whose corners coincide with each other or with the apex has no normal. It is switched
    // off and its plane is left unset, so other code must check m_enabled before using it.
    m_enabled[i] = unit(apex - b, va, 1e-100) && unit(a - b, vb, 1e-100) && unit(va.crossProduct(vb), normal, 1e-100);
    if (m_enabled[i]) m_planes[i] = planeThrough(b, normal);
  }
  m_planes[4] = planeThrough(c, d);
  m_planes[5] = planeThrough(far, -d);
  m_enabled[4] = m_enabled[5] = true;
  return true;
}

bool OdGsFrustumCullingVolumeImpl::setFromFieldOfView(const OdGePoint3d& apex, const OdGeVector3d& direction,
                                                      const OdGeVector3d& up, double verticalAngle, double aspect,
                                                      OdUInt32 planeCount, double nearDistance, double farDistance) {
  // The angle is the full opening in radians, and aspect is width over height. An angle of π/2,
  // aspect 2 and near distance 1 give half height 1 and half width 2.
  const double t = std::tan(verticalAngle / 2);
  return build(apex, direction, up, aspect * t * nearDistance, t * nearDistance, planeCount, nearDistance, farDistance);
}

bool OdGsFrustumCullingVolumeImpl::setFromTwoAngles(const OdGePoint3d& apex, const OdGeVector3d& direction,
                                                    const OdGeVector3d& up, double horizontalAngle, bool asAspect,
                                                    double second, OdUInt32 planeCount, double nearDistance,
                                                    double farDistance) {
  const double hw = std::tan(horizontalAngle / 2) * nearDistance;
  // second is either width over height or the full vertical angle in radians. With half width 1,
  // an aspect of 2 gives half height 0.5.
  const double hh = asAspect ? hw / second : std::tan(second / 2) * nearDistance;
  return build(apex, direction, up, hw, hh, planeCount, nearDistance, farDistance);
}

int OdGsFrustumCullingVolumeImpl::classifyPrimitive(const OdGsCullingPrimitive& primitive) const {
  return odGsClassifyAgainstPlanes(m_planes, m_enabled, int(m_count), primitive);
}

bool OdGsFrustumCullingVolumeImpl::intersectsPrimitive(const OdGsCullingPrimitive& primitive) const {
  return classifyPrimitive(primitive) != kOutside;
}

void OdGsFrustumCullingVolumeImpl::transformVolume(const OdGeMatrix3d& m) {
  // Switched-off planes are skipped, as they may hold no usable normal.
  for (OdUInt32 i = 0; i < m_count; ++i)
    if (m_enabled[i]) m_planes[i].transformBy(m);
}

void OdGsFrustumCullingVolumeImpl::copyContentsFrom(const OdRxObject* source) {
  const auto* other = dynamic_cast<const OdGsFrustumCullingVolumeImpl*>(source);
  if (!other) throw OdError(eNotApplicable);
  // Only the planes the tests visit are taken.
  m_count = other->m_count;
  for (OdUInt32 i = 0; i < m_count && i < 6; ++i) {
    m_planes[i] = other->m_planes[i];
    m_enabled[i] = other->m_enabled[i];
  }
}

// The base class is registered without a factory and serves only as a common type; the two classes
// below can be created by their descriptors.
ODRX_DEFINE_RTTI(OdGsCullingVolume, OdRxObject, OD_T("OdGsCullingVolume"))
ODRX_DEFINE_MEMBERS(OdGsOrthoCullingVolume, OdGsCullingVolume, OD_T("OdGsOrthoCullingVolume"), newOrthoVolume, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGsFrustumCullingVolume, OdGsCullingVolume, OD_T("OdGsFrustumCullingVolume"), newFrustumVolume, 0,
                    0, 0, OD_T(""), OD_T(""), 0)

OdSmartPtr<OdGsOrthoCullingVolume> OdGsOrthoCullingVolume::createObject() {
  return createThroughClass<OdGsOrthoCullingVolume>();
}
OdSmartPtr<OdGsFrustumCullingVolume> OdGsFrustumCullingVolume::createObject() {
  return createThroughClass<OdGsFrustumCullingVolume>();
}

// Compares the numbers as stored, with the tolerance itself still matching. The same plane with
// its normal reversed does not match, and one tolerance serves both the normal's components and
// the offset d.
bool planeParametersMatch(const OdGsCullingPlane& first, const OdGsCullingPlane& second, double tolerance) {
  const auto near = [tolerance](double a, double b) { return std::fabs(a - b) <= tolerance; };
  return near(first.normal.y, second.normal.y) && near(first.normal.z, second.normal.z) && near(first.d, second.d) &&
         near(first.normal.x, second.normal.x);
}

// Leaves the target's kind alone, so the copied corner and edges take part in tests only if the
// target is already an oriented box.
void copyFourCorners(const OdGsCullingPrimitive& from, OdGsCullingPrimitive& into) {
  into.base = from.base;
  for (int i = 0; i < 3; ++i) into.edges[i] = from.edges[i];
}

bool assignExtentsIfValid(const OdGeExtents3d& from, OdGeExtents3d& into) {
  const OdGePoint3d& lo = from.minPoint();
  const OdGePoint3d& hi = from.maxPoint();
  // Extents with a minimum above its maximum on some axis are refused and the target keeps its
  // value. Equal corners, a single point, are accepted.
  if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return false;
  into = from;
  return true;
}
