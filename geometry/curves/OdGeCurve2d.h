/*
 * Declares the handle through which callers query a 2d curve without seeing its implementation
 * class. Its methods are not virtual: they forward to the object that curveImpl() returns, and the
 * choice by curve type happens there. The handle adds no data of its own to OdGeEntity2d.
 */
#pragma once
// Public handle of 2d curves.

#include "geometry/math/OdGeArrays.h"
#include "geometry/entity/OdGeEntity2d.h"
#include "geometry/math/OdGeParamInterval.h"

// A forward declaration is enough to declare boundBlock(), but code that calls it needs the
// complete OdGeBoundBlock2d type.
class OdGeBoundBlock2d;
class OdGeCurve2dImpl;
class OdGePointOnCurve2d;

class OdGeCurve2d : public OdGeEntity2d {
 public:
  void getInterval(OdGeParamInterval& interval) const;
  double paramOf(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isPeriodic(double& period) const;
  double length(double tol = 1e-10) const;
  double length(double fromParam, double toParam, double tol = 1e-10) const;
  bool areaOf(double startParam, double endParam, double& value, const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGeBoundBlock2d boundBlock() const;
  bool hasStartPoint(OdGeFlatPoint& point) const;
  bool hasEndPoint(OdGeFlatPoint& point) const;
  OdGeFlatPoint evalPoint(double param) const;
  void sampleByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                         OdGeDoubleArray* params = nullptr) const;
  void sampleByCount(int count, OdGeFlatPointArray& points) const;
  void appendSamplesByCount(int count, OdGeFlatPointArray& points) const;
  void appendSamplesByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                OdGeDoubleArray* params = nullptr) const;

  // Forwarders of the same shape that the callers of this library use.
  using OdGeEntity2d::isOn;
  // Without the using-declaration above, these two overloads would hide the isOn overloads
  // inherited from OdGeEntity2d.
  bool isOn(double param, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isOn(const OdGeFlatPoint& point, double& param, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const;
  double distanceTo(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGeFlatPoint closestPointTo(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  // The arc length is measured from datumParam, towards the upper limit by default and towards the
  // lower one when positiveDirection is false.
  double paramAtArc(double datumParam, double arcLength, bool positiveDirection = true, double tol = 1e-10) const;

  OdGeCurve2dImpl* curveImpl() const;

 protected:
  // Protected construction and copying mean that a curve handle is made or assigned through a
  // derived class, which also has to supply the implementation.
  constexpr OdGeCurve2d() = default;
  OdGeCurve2d(const OdGeCurve2d& other) = default;
  OdGeCurve2d& operator=(const OdGeCurve2d& other) = default;
};
