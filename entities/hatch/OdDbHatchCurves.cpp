#include "entities/hatch/OdDbHatchCurves.h"

#include <algorithm>
#include <cmath>

#include <vector>

#include "geometry/OdGeSegmentChain2d.h"
#include "runtime/OdError.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Samples per edge at most: files may ask for any sweep or knot count.
constexpr OdUInt32 kMaxSamples = 1u << 16;

OdGeCurve2d* polylineThrough(const OdGeFlatPointArray& points) {
  if (points.length() < 2) throw OdError(eDegenerateGeometry);
  OdGeSegmentChain2d* chain = new OdGeSegmentChain2d();
  chain->vertices() = points;
  chain->setClosed(false);
  return chain;
}

}  // namespace

void HatchEllipseData::setFromMajorAndRatio(const OdGeFlatVector& major, double ratio) {
  majorRadius = major.length();
  if (!(majorRadius > 0.0) || !std::isfinite(majorRadius)) throw OdError(eDegenerateGeometry);
  majorAxis = major.dividedBy(majorRadius);
  minorAxis = clockwise ? OdGeFlatVector(majorAxis.y, -majorAxis.x) : OdGeFlatVector(-majorAxis.y, majorAxis.x);
  minorRadius = majorRadius * ratio;
}

OdGeCurve2d* makeHatchEllipseEdge(const HatchEllipseData& data) {
  if (!std::isfinite(data.startParam) || !std::isfinite(data.endParam) || !std::isfinite(data.minorRadius))
    throw OdError(eInvalidInput);
  double end = data.endParam;
  // Parameters run the way the arc runs; the minor axis carries the direction.
  while (end < data.startParam) end += kTwoPi;
  double sweep = std::min(end - data.startParam, kTwoPi);
  if (sweep <= 1e-12) sweep = kTwoPi;
  const double r = std::max(std::fabs(data.majorRadius), std::fabs(data.minorRadius));
  const double step = r > 0.0 ? 2.0 * std::acos(std::max(-1.0, 1.0 - 1e-3)) : kTwoPi;
  const OdUInt32 count = static_cast<OdUInt32>(std::clamp(std::ceil(sweep / step), 8.0, double(kMaxSamples)));
  OdGeFlatPointArray points;
  points.reserve(count + 1);
  for (OdUInt32 i = 0; i <= count; ++i) {
    const double a = data.startParam + sweep * i / count;
    points.append(data.center + data.majorAxis * (data.majorRadius * std::cos(a)) +
                  data.minorAxis * (data.minorRadius * std::sin(a)));
  }
  return polylineThrough(points);
}

OdGeCurve2d* makeHatchSplineEdge(const HatchSplineData& data) {
  const int p = data.degree;
  const OdUInt32 n = data.controlPoints.length();
  if (p < 1 || p > 25 || n < static_cast<OdUInt32>(p) + 1 || data.knots.length() != n + p + 1) throw OdError(eInvalidInput);
  const bool rational = data.weights.length() == n;
  const double* u = data.knots.getPtr();
  for (OdUInt32 i = 1; i < data.knots.length(); ++i)
    if (!(u[i] >= u[i - 1])) throw OdError(eInvalidInput);
  const double lo = u[p], hi = u[n];
  if (!(hi > lo)) throw OdError(eInvalidInput);
  OdUInt32 spans = 0;
  for (OdUInt32 k = static_cast<OdUInt32>(p); k < n; ++k)
    if (u[k + 1] > u[k]) ++spans;
  const OdUInt32 perSpan = std::max<OdUInt32>(2, std::min<OdUInt32>(16, kMaxSamples / std::max<OdUInt32>(spans, 1)));
  OdGeFlatPointArray points;
  std::vector<double> wx(static_cast<size_t>(p) + 1), wy(wx.size()), ww(wx.size());
  auto evaluate = [&](double t, OdUInt32 k) {
    // de Boor on span k.
    for (int j = 0; j <= p; ++j) {
      const OdUInt32 i = k - static_cast<OdUInt32>(p) + static_cast<OdUInt32>(j);
      const double w = rational ? data.weights[i] : 1.0;
      wx[static_cast<size_t>(j)] = data.controlPoints[i].x * w;
      wy[static_cast<size_t>(j)] = data.controlPoints[i].y * w;
      ww[static_cast<size_t>(j)] = w;
    }
    for (int r = 1; r <= p; ++r)
      for (int j = p; j >= r; --j) {
        const OdUInt32 i = k - static_cast<OdUInt32>(p) + static_cast<OdUInt32>(j);
        const double d = u[i + static_cast<OdUInt32>(p) + 1 - static_cast<OdUInt32>(r)] - u[i];
        const double a = d > 0.0 ? (t - u[i]) / d : 0.0;
        const size_t s = static_cast<size_t>(j);
        wx[s] = (1.0 - a) * wx[s - 1] + a * wx[s];
        wy[s] = (1.0 - a) * wy[s - 1] + a * wy[s];
        ww[s] = (1.0 - a) * ww[s - 1] + a * ww[s];
      }
    const size_t last = static_cast<size_t>(p);
    const double w = ww[last] != 0.0 ? ww[last] : 1.0;
    return OdGeFlatPoint(wx[last] / w, wy[last] / w);
  };
  for (OdUInt32 k = static_cast<OdUInt32>(p); k < n; ++k) {
    if (!(u[k + 1] > u[k])) continue;
    const OdUInt32 from = points.isEmpty() ? 0 : 1;
    for (OdUInt32 s = from; s <= perSpan; ++s) points.append(evaluate(u[k] + (u[k + 1] - u[k]) * s / perSpan, k));
  }
  return polylineThrough(points);
}

bool hatchEllipseDataOf(const OdGeCurve2d*, HatchEllipseData&) { return false; }

bool hatchSplineDataOf(const OdGeCurve2d*, HatchSplineData&) { return false; }
