/*
 * Implements a bounding volume whose two stored points change meaning with m_isBox: two corners
 * for a box, or centre and half-extents along m_dir for a parallelepiped. setToBox converts
 * between the forms, and code that reads m_second has to check the flag first. Transforms switch
 * to the centre form, map centre and directions, and transformBy goes back to a box when the
 * result lines up with the axes. Box queries are handed to OdGeExtents3d, while the other form
 * works with dot products against the directions.
 */
#include "geometry/bounds/OdGeBoundBlock3dImpl.h"

#include <cmath>

#include "geometry/bounds/OdGeExtents3d.h"
#include "runtime/errors/OdError.h"

namespace {
void completePerpendicularPair(const OdGeVector3d& d, OdGeVector3d& a, OdGeVector3d& b) {
  const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  OdGeVector3d axis = geAxisX;
  if (ay < ax && ay < az)
    axis = geAxisY;
  else if (az < ax && az < ay)
    axis = geAxisZ;
  a = d.crossProduct(axis);
  b = d.crossProduct(a);
}

double component(const OdGeVector3d& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
}  // namespace

bool OdGeBoundBlock3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kBoundBlock3d || OdGeEntity3dImpl::matchesKind(kind);
}
OdUInt32 OdGeBoundBlock3dImpl::entityKind() const { return OdGe::kBoundBlock3d; }
OdGeEntity3dImpl* OdGeBoundBlock3dImpl::copy() const { return new OdGeBoundBlock3dImpl(*this); }

// Compares the stored form and not the covered space: a box and a parallelepiped filling the same
// volume are unequal, and so are blocks listing the same directions in another order.
bool OdGeBoundBlock3dImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  if (!other || other->entityKind() != entityKind()) return false;
  const auto* o = static_cast<const OdGeBoundBlock3dImpl*>(other);
  if (m_isBox != o->m_isBox || !m_first.isEqualTo(o->m_first, tol) || !m_second.isEqualTo(o->m_second, tol))
    return false;
  for (int k = 0; k < 3; ++k)
    if (!m_dir[k].isEqualTo(o->m_dir[k], tol)) return false;
  return true;
}

// Gives both forms the same description so isDisjoint can treat them alike. A box from (0,0,0) to
// (4,2,6) yields centre (2,1,3) and half-extents 2, 1, 3.
void OdGeBoundBlock3dImpl::centreAndHalfExtents(OdGePoint3d& centre, double h[3]) const {
  if (m_isBox) {
    h[0] = (m_second.x - m_first.x) / 2;
    h[1] = (m_second.y - m_first.y) / 2;
    h[2] = (m_second.z - m_first.z) / 2;
    centre = m_first + OdGeVector3d(h[0], h[1], h[2]);
  } else {
    centre = m_first;
    h[0] = m_second.x;
    h[1] = m_second.y;
    h[2] = m_second.z;
  }
}

OdGeEntity3dImpl& OdGeBoundBlock3dImpl::transformBy(const OdGeMatrix3d& m) {
  // The centre form is needed first, since mapping just two corners of a box would lose its
  // orientation.
  setToBox(false);
  m_first.transformBy(m);
  double h[3] = {m_second.x, m_second.y, m_second.z};
  for (int k = 0; k < 3; ++k) {
    const OdGeVector3d previous = m_dir[k];
    m_dir[k].transformBy(m);
    // The stretch is moved out of the direction and into the half-extent, keeping the direction at
    // unit length. A scale of 3 along X turns half-extent 2 into 6.
    const double len = m_dir[k].normalizeReturningLength(0.0);
    if (len == 0.0) {
      // A direction mapped to nothing: the block is flat along it.
      m_dir[k] = previous;
      h[k] = 0.0;
    } else {
      h[k] *= len;
    }
  }
  m_second.set(h[0], h[1], h[2]);
  // If the three mapped directions each follow some coordinate axis, a box describes the result
  // and the cheaper box tests apply again. A quarter turn about Z ends this way.
  bool aligned = true;
  for (int k = 0; k < 3 && aligned; ++k)
    aligned = m_dir[k].isParallelTo(geAxisX) || m_dir[k].isParallelTo(geAxisY) || m_dir[k].isParallelTo(geAxisZ);
  if (aligned) setToBox(true);
  return *this;
}

OdGeEntity3dImpl& OdGeBoundBlock3dImpl::moveBy(const OdGeVector3d& v) {
  m_first += v;
  // In the centre form m_second holds sizes, which a move must not change.
  if (m_isBox) m_second += v;
  return *this;
}

// Directions are not normalised again here and half-extents stay untouched, so the matrix must
// preserve lengths. The callers pass a rotation or a reflection. Unlike transformBy, this leaves
// the block in centre form even after a quarter turn.
void OdGeBoundBlock3dImpl::applyLinearMap(const OdGeMatrix3d& m) {
  setToBox(false);
  m_first.transformBy(m);
  for (auto& d : m_dir) d.transformBy(m);
}

OdGeEntity3dImpl& OdGeBoundBlock3dImpl::rotateAbout(double angle, const OdGeVector3d& axis,
                                                    const OdGePoint3d& basePoint) {
  applyLinearMap(OdGeMatrix3d::makeRotationMatrix(angle, axis, basePoint));
  return *this;
}

OdGeEntity3dImpl& OdGeBoundBlock3dImpl::reflectIn(const OdGePlane& plane) {
  applyLinearMap(OdGeMatrix3d::makeReflectionInPlane(plane));
  return *this;
}

OdGeEntity3dImpl& OdGeBoundBlock3dImpl::scaleAbout(double factor, const OdGePoint3d& basePoint) {
  const OdGeMatrix3d m = OdGeMatrix3d::makeUniformScaling(factor, basePoint);
  m_first.transformBy(m);
  if (m_isBox) {
    m_second.transformBy(m);
  } else {
    // Half-extents are sizes, so they are mapped as a vector to leave out the translation part.
    // With factor 2 about (1,0,0), a half-extent of 3 must become 6; mapped as a point it would
    // become 5.
    const OdGeVector3d h = OdGeMatrix3d::transformVector(m, m_second.asVector());
    m_second.set(h.x, h.y, h.z);
  }
  return *this;
}

void OdGeBoundBlock3dImpl::getMinMaxPoints(OdGePoint3d& minimum, OdGePoint3d& maximum) const {
  if (m_isBox) {
    minimum = m_first;
    maximum = m_second;
    return;
  }
  const double h[3] = {m_second.x, m_second.y, m_second.z};
  double r[3];
  for (int a = 0; a < 3; ++a) {
    r[a] = 0.0;
    // The reach along a coordinate axis is the sum of what the three directions contribute, with
    // signs dropped. Directions (0.6,0.8,0), (-0.8,0.6,0) and Z with half-extents 5, 10 and 1
    // reach 3+8=11 in x, 4+6=10 in y and 1 in z.
    for (int k = 0; k < 3; ++k) r[a] += std::fabs(component(m_dir[k], a) * h[k]);
  }
  const OdGeVector3d rv(r[0], r[1], r[2]);
  minimum = m_first - rv;
  maximum = m_first + rv;
}

void OdGeBoundBlock3dImpl::getBaseAndSides(OdGePoint3d& base, OdGeVector3d& s1, OdGeVector3d& s2,
                                           OdGeVector3d& s3) const {
  if (m_isBox) {
    base = m_first;
    // Relies on m_dir holding the coordinate axes while the block is a box; setCorners restores
    // them.
    s1 = m_dir[0] * (m_second.x - m_first.x);
    s2 = m_dir[1] * (m_second.y - m_first.y);
    s3 = m_dir[2] * (m_second.z - m_first.z);
    return;
  }
  s1 = m_dir[0] * (2 * m_second.x);
  s2 = m_dir[1] * (2 * m_second.y);
  s3 = m_dir[2] * (2 * m_second.z);
  base = m_first - s1 * 0.5 - s2 * 0.5 - s3 * 0.5;
}

OdGeBoundBlock3dImpl& OdGeBoundBlock3dImpl::setBaseAndSides(const OdGePoint3d& b, const OdGeVector3d& s1,
                                                            const OdGeVector3d& s2, const OdGeVector3d& s3) {
  const OdGeVector3d sides[3] = {s1, s2, s3};
  double len[3];
  for (int k = 0; k < 3; ++k) {
    m_dir[k] = sides[k];
    // A negligible side counts as length zero and is not divided by its length; the branches below
    // pick a direction for it.
    if (sides[k].isNegligible(geDefaultTolerance)) {
      len[k] = 0.0;
    } else {
      len[k] = sides[k].length();
      m_dir[k] = sides[k] / len[k];
    }
  }
  OdGeVector3d& d1 = m_dir[0];
  OdGeVector3d& d2 = m_dir[1];
  OdGeVector3d& d3 = m_dir[2];
  // Three zero sides give a box shrunk to the base point, not a parallelepiped.
  if (len[0] == 0.0 && len[1] == 0.0 && len[2] == 0.0) return setCorners(b, b);
  if (len[0] == 0.0) {
    if (d2.isParallelTo(d3)) throw OdError(eInvalidInput);
    if (len[1] == 0.0)
      completePerpendicularPair(d3, d2, d1);
    else if (len[2] == 0.0)
      completePerpendicularPair(d2, d3, d1);
    else
      d1 = d2.crossProduct(d3);
  } else if (len[1] == 0.0) {
    if (d1.isParallelTo(d3)) throw OdError(eInvalidInput);
    if (len[2] == 0.0)
      completePerpendicularPair(d1, d3, d2);
    else
      d2 = d1.crossProduct(d3);
  } else if (len[2] == 0.0) {
    if (d1.isParallelTo(d2)) throw OdError(eInvalidInput);
    // The last condition catches three sides in one plane: the normal of two of them is then
    // perpendicular to the third, and no volume is enclosed.
    d3 = d1.crossProduct(d2);
  } else if (d1.isParallelTo(d2) || d2.isParallelTo(d3) || d1.isParallelTo(d3) ||
             d3.crossProduct(d2).isPerpendicularTo(d1)) {
    throw OdError(eInvalidInput);
  }
  m_isBox = false;
  // The centre lies half of each side away from the base. Base (0,0,0) with sides (4,0,0), (0,2,0)
  // and (0,0,6) gives centre (2,1,3) and half-extents 2, 1, 3. The result stays in centre form
  // even though these sides follow the axes.
  m_first = b + s1 * 0.5 + s2 * 0.5 + s3 * 0.5;
  m_second.set(len[0] / 2, len[1] / 2, len[2] / 2);
  return *this;
}

OdGeBoundBlock3dImpl& OdGeBoundBlock3dImpl::setCorners(const OdGePoint3d& a, const OdGePoint3d& b) {
  m_isBox = true;
  m_first = a;
  m_second = b;
  m_dir[0] = geAxisX;
  m_dir[1] = geAxisY;
  m_dir[2] = geAxisZ;
  return *this;
}

OdGeBoundBlock3dImpl& OdGeBoundBlock3dImpl::extend(const OdGePoint3d& p) {
  if (m_isBox) {
    // An empty block, such as a default one, takes the point as both corners, so a box can be
    // built up from nothing by repeated calls.
    OdGeExtents3d e(m_first, m_second);
    e.includePoint(p);
    m_first = e.minPoint();
    m_second = e.maxPoint();
    return *this;
  }
  // Offsets are measured from the original centre, because m_first shifts inside the loop.
  const OdGePoint3d c = m_first;
  double h[3] = {m_second.x, m_second.y, m_second.z};
  for (int k = 0; k < 3; ++k) {
    const double o = (p - c).dot(m_dir[k]);
    if (o > h[k]) {
      // Half of the overshoot goes to the half-extent and half to the centre, so the opposite face
      // stays put. With half-extent 2 and offset 6, e is 2: the half-extent becomes 4, the centre
      // moves by 2, and the range goes from -2..2 to -2..6.
      const double e = (o - h[k]) / 2;
      h[k] += e;
      m_first += m_dir[k] * e;
    } else if (o < -h[k]) {
      const double e = (-o - h[k]) / 2;
      h[k] += e;
      m_first -= m_dir[k] * e;
    }
  }
  m_second.set(h[0], h[1], h[2]);
  return *this;
}

OdGeBoundBlock3dImpl& OdGeBoundBlock3dImpl::swell(double d) {
  if (m_isBox) {
    m_first -= OdGeVector3d(d, d, d);
    m_second += OdGeVector3d(d, d, d);
  } else {
    // The centre stays fixed and the growth is measured along the block's own directions.
    m_second += OdGeVector3d(d, d, d);
  }
  return *this;
}

bool OdGeBoundBlock3dImpl::contains(const OdGePoint3d& p, const OdGeTolerance& tol) const {
  if (m_isBox) return OdGeExtents3d(m_first, m_second).containsPoint(p, tol);
  const double h[3] = {m_second.x, m_second.y, m_second.z};
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs((p - m_first).dot(m_dir[k])) <= h[k] + tol.pointTolerance)) return false;
  return true;
}

// Projects both blocks on the axis and compares the distance between centres, t, with the sum of
// their projected half-extents. Half-extents 2 and 3 with centres 6 apart are separated; at 5 they
// touch and are not. A zero axis gives 0 on both sides and, with a tolerance of zero or more,
// separates nothing.
bool OdGeBoundBlock3dImpl::separatesAlongAxis(const OdGeVector3d& axis, const OdGeBoundBlock3dImpl& other,
                                              const OdGeVector3d& t, const double hThis[3], const double hOther[3],
                                              const OdGeTolerance& tol) const {
  double a = 0.0, b = 0.0;
  for (int k = 0; k < 3; ++k) {
    a += std::fabs(axis.dot(m_dir[k]) * hThis[k]);
    b += std::fabs(axis.dot(other.m_dir[k]) * hOther[k]);
  }
  return std::fabs(axis.dot(t)) > a + b + tol.pointTolerance;
}

bool OdGeBoundBlock3dImpl::isDisjoint(const OdGeBoundBlock3dImpl* other, const OdGeTolerance& tol) const {
  if (m_isBox && other->m_isBox)
    return OdGeExtents3d(m_first, m_second)
        .isDisjoint(OdGeExtents3d(other->m_first, other->m_second), geDefaultTolerance);
  // Swapping puts the box first in a mixed pair; the swapped call cannot meet this condition
  // again, so it recurses once at most.
  if (!m_isBox && other->m_isBox) return other->isDisjoint(this, tol);
  OdGePoint3d c1, c2;
  double h1[3], h2[3];
  centreAndHalfExtents(c1, h1);
  other->centreAndHalfExtents(c2, h2);
  const OdGeVector3d t = c2 - c1;
  // Separating axis test: the three directions of both blocks, then the nine cross products below
  // for blocks that pass edge to edge. One separating axis is enough to prove them disjoint.
  // Parallel directions give a zero cross product, which is harmless.
  for (int k = 0; k < 3; ++k) {
    if (separatesAlongAxis(m_dir[k], *other, t, h1, h2, tol)) return true;
    if (separatesAlongAxis(other->m_dir[k], *other, t, h1, h2, tol)) return true;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separatesAlongAxis(m_dir[i].crossProduct(other->m_dir[j]), *other, t, h1, h2, tol)) return true;
  return false;
}

bool OdGeBoundBlock3dImpl::isBox() const { return m_isBox; }

OdGeBoundBlock3dImpl& OdGeBoundBlock3dImpl::setToBox(bool toBox) {
  if (toBox == m_isBox) return *this;
  if (toBox) {
    OdGePoint3d lo, hi;
    // The extremes must be read while the block is still in centre form; setCorners then
    // overwrites the fields and sets the flag.
    getMinMaxPoints(lo, hi);
    setCorners(lo, hi);
  } else {
    // The half diagonal has to be taken before m_first moves to the centre. The covered volume and
    // the axis directions stay the same.
    const OdGeVector3d h = (m_second - m_first) * 0.5;
    m_first = m_first + h;
    m_second.set(h.x, h.y, h.z);
    m_isBox = false;
  }
  return *this;
}

OdGePoint3d OdGeBoundBlock3dImpl::minPoint() const {
  OdGePoint3d lo, hi;
  getMinMaxPoints(lo, hi);
  return lo;
}

OdGePoint3d OdGeBoundBlock3dImpl::maxPoint() const {
  OdGePoint3d lo, hi;
  getMinMaxPoints(lo, hi);
  return hi;
}

OdGePoint3d OdGeBoundBlock3dImpl::centerPoint() const {
  // A default empty box gives (0,0,0) here, as its opposite corner values cancel, so the result
  // does not show whether the block is empty.
  if (!m_isBox) return m_first;
  return OdGeExtents3d(m_first, m_second).center();
}
