/*
 * Derives the ends from the inherited base point and full-length direction, so no end point is
 * stored and changing either field moves the segment. The constructors, setStartEnd and
 * setPointVector fill that pair, and startPoint, midPoint, endPoint, isOn and length read it.
 * getInterval gives the same bounds whatever the fields hold.
 */
#pragma once
// The bounded 2d segment: start at the base point, end at base + direction, parameters [0, 1].

#include "geometry/curves/OdGeLinearEnt2dImpl.h"

class OdGeLineSeg2dImpl : public OdGeLinearEnt2dImpl {
  ODGE_POOLED_IMPL(OdGeLineSeg2dImpl)
 public:
  constexpr OdGeLineSeg2dImpl() = default;
  // From (1,2) to (4,6) the direction becomes (3,4), whose length 5 is the segment's length.
  constexpr OdGeLineSeg2dImpl(const OdGeFlatPoint& start, const OdGeFlatPoint& end)
      : OdGeLinearEnt2dImpl(start, OdGeFlatVector(end.x - start.x, end.y - start.y)) {}
  constexpr OdGeLineSeg2dImpl(const OdGeLineSeg2dImpl&) = default;
  // Takes the base point and direction as they stand: a line's direction vector becomes the extent
  // of the segment.
  explicit OdGeLineSeg2dImpl(const OdGeLinearEnt2dImpl& other) : OdGeLinearEnt2dImpl(other) {}
  OdGeLineSeg2dImpl& operator=(const OdGeLineSeg2dImpl& other) {
    OdGeLinearEnt2dImpl::operator=(other);
    return *this;
  }

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;
  using OdGeLinearEnt2dImpl::isOn;
  bool isOn(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeLinearEnt2dImpl::getInterval;
  void getInterval(OdGeParamInterval& interval) const override;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;
  // The one argument is a tolerance, not a parameter; the range version needs both ends.
  double length(double tol = 1e-10) const override;
  double length(double fromParam, double toParam, double tol = 1e-10) const override;
  bool hasStartPoint(OdGeFlatPoint& point) const override;
  bool hasEndPoint(OdGeFlatPoint& point) const override;

  // The segments tangent to two curves, or through a point and tangent to a curve: not provided
  // (not implemented).
  virtual OdGeLineSeg2dImpl& set(const OdGeCurve2d& first, const OdGeCurve2d& second, double& firstParam,
                                 double& secondParam, bool& success);
  virtual OdGeLineSeg2dImpl& set(const OdGeCurve2d& curve, const OdGeFlatPoint& point, double& param, bool& success);
  virtual OdGeLineSeg2dImpl& setStartEnd(const OdGeFlatPoint& start, const OdGeFlatPoint& end);
  virtual OdGeLineSeg2dImpl& setPointVector(const OdGeFlatPoint& point, const OdGeFlatVector& vector);
  virtual OdGeLine2d& perpendicularBisector(OdGeLine2d& line) const;
  virtual OdGeFlatPoint startPoint() const;
  virtual OdGeFlatPoint midPoint() const;
  virtual OdGeFlatPoint endPoint() const;
};
