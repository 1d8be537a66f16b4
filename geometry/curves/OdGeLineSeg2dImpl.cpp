// The bounded 2d segment and its public handle.
#include "geometry/curves/OdGeLineSeg2dImpl.h"

#include "geometry/curves/OdGeLine2d.h"
#include "geometry/curves/OdGeLineSeg2d.h"

bool OdGeLineSeg2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kLineSeg2d || OdGeLinearEnt2dImpl::matchesKind(kind);
}
OdUInt32 OdGeLineSeg2dImpl::entityKind() const { return OdGe::kLineSeg2d; }
OdGeEntity2dImpl* OdGeLineSeg2dImpl::copy() const { return new OdGeLineSeg2dImpl(*this); }

bool OdGeLineSeg2dImpl::isOn(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  if (!OdGeLinearEnt2dImpl::isOn(point, tol)) return false;
  const OdGeFlatPoint s = startPoint();
  const OdGeFlatPoint e = endPoint();
  // The ends are matched with the tolerance, because the strict sign test below gives zero there.
  if (point.isEqualTo(s, tol) || point.isEqualTo(e, tol)) return true;
  // Vectors from the two ends to an inner point oppose each other. For a segment from (0,0) to
  // (10,0), the point (4,0) gives 4 * -6 = -24 and is on it; (12,0) gives 12 * 2 = 24 and is not.
  return (point - s).dot(point - e) < 0.0;
}

void OdGeLineSeg2dImpl::getInterval(OdGeParamInterval& interval) const { interval.setBounds(0.0, 1.0); }
bool OdGeLineSeg2dImpl::isClosed(const OdGeTolerance&) const { return false; }
double OdGeLineSeg2dImpl::length(double) const { return m_dir.length(); }
// Taking the length of the scaled vector makes the order of the parameters irrelevant: with
// direction (3,4), 0.75 to 0.25 gives (-1.5,-2) and so 2.5.
double OdGeLineSeg2dImpl::length(double fromParam, double toParam, double) const {
  return (m_dir * (toParam - fromParam)).length();
}
bool OdGeLineSeg2dImpl::hasStartPoint(OdGeFlatPoint& point) const {
  point = startPoint();
  return true;
}
bool OdGeLineSeg2dImpl::hasEndPoint(OdGeFlatPoint& point) const {
  point = endPoint();
  return true;
}

// Neither this overload nor the next writes its parameters or the success flag, so the caller's
// values remain.
OdGeLineSeg2dImpl& OdGeLineSeg2dImpl::set(const OdGeCurve2d&, const OdGeCurve2d&, double&, double&, bool&) {
  notImplemented("OdGeLineSeg2dImpl::set");
  return *this;
}

OdGeLineSeg2dImpl& OdGeLineSeg2dImpl::set(const OdGeCurve2d&, const OdGeFlatPoint&, double&, bool&) {
  notImplemented("OdGeLineSeg2dImpl::set");
  return *this;
}

OdGeLineSeg2dImpl& OdGeLineSeg2dImpl::setStartEnd(const OdGeFlatPoint& start, const OdGeFlatPoint& end) {
  m_base = start;
  m_dir = end - start;
  return *this;
}
OdGeLineSeg2dImpl& OdGeLineSeg2dImpl::setPointVector(const OdGeFlatPoint& point, const OdGeFlatVector& vector) {
  m_base = point;
  // Stored at full length, not normalised, since the vector's length is the segment's length.
  m_dir = vector;
  return *this;
}
OdGeLine2d& OdGeLineSeg2dImpl::perpendicularBisector(OdGeLine2d& line) const {
  // The left turn gives the perpendicular, so the direction of the result depends on which end is
  // the start.
  return line.set(midPoint(), direction().turnedLeft());
}
OdGeFlatPoint OdGeLineSeg2dImpl::startPoint() const { return m_base; }
OdGeFlatPoint OdGeLineSeg2dImpl::midPoint() const { return m_base + m_dir * 0.5; }
OdGeFlatPoint OdGeLineSeg2dImpl::endPoint() const { return m_base + m_dir; }

// ---- public handle

OdGeLineSeg2d::OdGeLineSeg2d() { attachImpl(new OdGeLineSeg2dImpl()); }
OdGeLineSeg2d::OdGeLineSeg2d(const OdGeFlatPoint& start, const OdGeFlatPoint& end) {
  attachImpl(new OdGeLineSeg2dImpl(start, end));
}
OdGeLineSeg2d::OdGeLineSeg2d(const OdGeLineSeg2d& other) : OdGeLinearEnt2d() {
  // Goes through the converting constructor, so the new handle gets a segment implementation of
  // its own.
  attachImpl(new OdGeLineSeg2dImpl(*other.linearImpl()));
}
OdGeLineSeg2d::OdGeLineSeg2d(const OdGeLinearEnt2d& other) : OdGeLinearEnt2d() {
  attachImpl(new OdGeLineSeg2dImpl(*other.linearImpl()));
}
OdGeLineSeg2d& OdGeLineSeg2d::operator=(const OdGeLineSeg2d& other) {
  if (this == &other) return *this;
  // segImpl() casts without a check, so copying in place needs both sides to hold a segment; other
  // kinds go through the base assignment.
  if (impl()->entityKind() == OdGe::kLineSeg2d && other.impl()->entityKind() == OdGe::kLineSeg2d) {
    *segImpl() = *other.segImpl();
    return *this;
  }
  OdGeEntity2d::operator=(other);
  return *this;
}
// Unchecked downcast: set, the point getters and perpendicularBisector rely on the implementation
// being a segment.
OdGeLineSeg2dImpl* OdGeLineSeg2d::segImpl() const { return static_cast<OdGeLineSeg2dImpl*>(impl()); }
OdGeLineSeg2d& OdGeLineSeg2d::set(const OdGeFlatPoint& start, const OdGeFlatPoint& end) {
  segImpl()->setStartEnd(start, end);
  return *this;
}
OdGeLine2d& OdGeLineSeg2d::perpendicularBisector(OdGeLine2d& line) const {
  return segImpl()->perpendicularBisector(line);
}
OdGeFlatPoint OdGeLineSeg2d::startPoint() const { return segImpl()->startPoint(); }
OdGeFlatPoint OdGeLineSeg2d::midPoint() const { return segImpl()->midPoint(); }
OdGeFlatPoint OdGeLineSeg2d::endPoint() const { return segImpl()->endPoint(); }
