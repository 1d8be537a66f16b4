#pragma once
// The curve queries of the heavy polylines over the chain of their vertices that are not spline
// control points. A 2D polyline's chain is in its own coordinates (z the elevation) with bulged
// segments; a 3D polyline's chain is in world coordinates with straight segments only.

#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/errors/OdResult.h"
#include "runtime/base/OdTypes.h"

struct OdDbBulgeSegment;

struct OdDbHeavyChain {
  std::vector<OdGePoint3d> points;
  std::vector<double> bulges;
  bool closed = false;
  // Plane coordinates to world (identity for 3D chains).
  OdGeMatrix3d toWorld;

  OdUInt32 vertexCount() const { return static_cast<OdUInt32>(points.size()); }
  OdUInt32 segmentCount() const;
  // The straight or bulged segment k (from vertex k to the next, the closing one last).
  bool isArc(OdUInt32 k) const;
  OdDbBulgeSegment arc(OdUInt32 k) const;
  double segmentLength(OdUInt32 k) const;
  OdGePoint3d pointOn(OdUInt32 k, double f) const;
  double totalLength() const;

  OdResult endParam(double& param) const;
  OdResult pointForParam(double t, OdGePoint3d& point) const;
  OdResult paramForPoint(const OdGePoint3d& world, double& param) const;
  OdResult distanceForParam(double t, double& distance) const;
  // A closed chain goes round again for distances past its length, whole rounds in one step.
  OdResult paramForDistance(double d, bool wrapsAround, double& param) const;
  OdResult firstDerivative(double t, OdGeVector3d& derivative) const;
  OdResult secondDerivative(double t, OdGeVector3d& derivative) const;
  OdResult area(double& value) const;
};
