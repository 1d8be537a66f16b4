/*
 * Wraps the modelling surfaces a face can lie on behind one interface that gives a renderer its
 * grid steps, isoline counts, seam thresholds, poles and point-to-parameter lookups. wrMakeSurface
 * chooses the wrapper by surface kind and hands it ownership of the geometry. Steps and pole masks
 * are worked out on first use and then kept, so the settings and the isoline mode have to be in
 * place before the first step is asked for. Three special values run through the code: a step of 0
 * means no limit, a seam jump of HUGE_VAL means no seam, and an x of -HUGE_VAL means no parameter
 * was found.
 */
#include "modeler/render/wrSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "acis/file/ModelFailure.h"
#include "geometry/curves/OdGeCurve2d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/surfaces/OdGeCone.h"
#include "geometry/surfaces/OdGeCylinder.h"
#include "geometry/surfaces/OdGeEllipCone.h"
#include "geometry/surfaces/OdGeEllipCylinder.h"
#include "geometry/surfaces/OdGeExternalBoundedSurface.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGeSphere.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "geometry/surfaces/OdGeTorus.h"
#include "modeler/brep/OdBrEntity.h"
#include "modeler/render/wrFaceParamLoops.h"
#include "modeler/render/wrFaceTessellator.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

constexpr double kSeamJump = 3.0 * std::numbers::pi / 2.0;

// The chord step that keeps a grid cell's diagonal within edge length e on radius r.
double chordStep(double e, double r) {
  // A chord of length e on radius r spans the angle 2*asin(e/2r), and dividing by the root of 2
  // leaves room for the diagonal. With e = 1 and r = 1 the angle is 1.047 and the step 0.740. A
  // chord longer than the diameter has no such angle, so it sets no limit, like a zero e or r; the
  // test also keeps asin inside its domain.
  if (std::fabs(e) > 1e-10 && r != 0.0 && std::fabs(e * 0.5 / r) <= 1.0)
    return std::fabs(2.0 * std::asin(e * 0.5 / r)) / std::sqrt(2.0);
  return HUGE_VAL;
}

// The facet angle as a share of kTurn: 15 degrees gives kTurn / 24. An angle of about zero answers
// HUGE_VAL, so that it loses in the std::min against the chord step.
double angleStep(double degrees) {
  if (std::fabs(degrees) > 1e-10) return std::clamp(degrees / 360.0 * kTurn, 0.0, kTurn);
  return HUGE_VAL;
}

// HUGE_VAL suits the std::min of two limits, but callers expect 0 for no limit; this converts the
// result once both limits have been compared.
double noneIfHuge(double s) { return std::isfinite(s) ? s : 0.0; }

// Steps of a surface swept round an axis: u along the axis (its length shrunk by the cosine of a
// cone's half angle), v round it at radius r.
void sweptSteps(const wrRenderSettings& s, double r, double axialCos, double& u, double& v) {
  const double e = s.maxFacetEdgeLength;
  // The edge length is divided by the radius as well because u is measured here in units of it: e
  // = 2, r = 4 and a cosine of 1 give 0.5 / 1.414 = 0.354. The product is tested against zero
  // first, which keeps the division finite.
  u = (std::fabs(e) > 1e-10 && r * axialCos != 0.0) ? std::fabs(e / (r * axialCos)) / std::sqrt(2.0) : 0.0;
  v = noneIfHuge(std::min(chordStep(e, r), angleStep(s.maxFacetAngle)));
}

// A cone's apex is a pole where it lies on a bound of u: 4 below, 1 above.
int apexPoleMask(const OdGeParamInterval& u, const OdGeFlatPoint& apex) {
  // An apex without a finite u cannot lie on a bound. The lower bound is tested first, so at most
  // one bit is answered.
  if (!std::isfinite(apex.x)) return 0;
  if (u.isBoundedBelow() && std::fabs(apex.x - u.lowerLimit()) <= 1e-10) return 4;
  if (u.isBoundedAbove() && std::fabs(apex.x - u.upperLimit()) <= 1e-10) return 1;
  return 0;
}

void envelopeOf(const OdGeSurface& s, OdGeParamInterval& u, OdGeParamInterval& v) {
  u = OdGeParamInterval(1e-12);
  v = OdGeParamInterval(1e-12);
  s.getEnvelope(u, v);
}

std::vector<double> knotValues(const OdGeKnotSequence& knots) {
  std::vector<double> values;
  for (int i = 0; i < knots.length(); ++i) values.push_back(knots.knotAt(i));
  return values;
}

int requestCount(OdInt32 count) { return std::max<OdInt32>(0, count); }

// A count asked for a direction: as asked round a closed direction, one more across an open one.
int wantedCount(bool closed, OdInt32 count) { return closed ? requestCount(count) : requestCount(count) + 1; }

// The pole line of a vertex loop on a surface swept round its v direction: from one end of v to the
// other in steps of s (none between the ends without a positive step), closed on its first point.
void sweptPoleLine(double u, double s, bool downward, std::vector<OdGeFlatPoint>& out) {
  // Traced upward with s = 1: -pi, -pi + 0.1, then -2.14, -1.14, -0.14, 0.86, 1.86, 2.86, then pi
  // - 0.1, pi, and -pi again to close. The extra points a tenth of a step inside each end are
  // there for any s, and the loop stops short of the second one so that the order along v is kept.
  const double pi = std::numbers::pi;
  const double sign = downward ? -1.0 : 1.0;
  const double start = downward ? pi : -pi;
  // The caller's vector may already hold points, so the closing point is found by this index and
  // not taken from the front.
  const size_t first = out.size();
  out.push_back(OdGeFlatPoint(u, start));
  out.push_back(OdGeFlatPoint(u, start + sign * 0.1 * s));
  if (s > 0.0 && std::isfinite(s)) {
    const double stop = -start - sign * 0.1 * s;
    double value = start + sign * s;
    for (int guard = 0; guard < kWrMaxLoopPoints && (downward ? value > stop : value < stop); ++guard) {
      out.push_back(OdGeFlatPoint(u, value));
      value += sign * s;
    }
  }
  out.push_back(OdGeFlatPoint(u, -start - sign * 0.1 * s));
  out.push_back(OdGeFlatPoint(u, -start));
  out.push_back(out[first]);
}

// Shared base of the wrappers: owns the surface and supplies the answers that follow from its
// closed directions alone. Derived classes override whatever their shape changes.
template <class T>
class wrGeSurfaceImpl : public wrSurface {
 public:
  explicit wrGeSurfaceImpl(T* surface) : m_surface(surface) {}
  // Surfaces swept round their v direction (cylinders and cones): lines along the axis only
  // when asked for.
  int isolineCountU(const wrIsolineRequest& r) const override {
    return r.wanted ? wantedCount(m_surface->isClosedInU(), r.countU) : 0;
  }
  int isolineCountV(const wrIsolineRequest& r) const override {
    return r.wanted ? wantedCount(m_surface->isClosedInV(), r.countV) : requestCount(r.countV);
  }
  const OdGeSurface& geSurface() const override { return *m_surface; }
  const T& surface() const { return *m_surface; }
  // Closed directions jump at three quarters of a turn.
  double seamJumpU() const override { return m_surface->isClosedInU() ? kSeamJump : HUGE_VAL; }
  double seamJumpV() const override { return m_surface->isClosedInV() ? kSeamJump : HUGE_VAL; }
  // True when any bit of the mask is a pole. The bits are 1 for the upper u bound, 4 for the lower
  // u bound, 2 for the upper v bound and 8 for the lower v bound.
  bool hasPole(int mask) const override { return (poleMask() & mask) != 0; }

 protected:
  virtual int computePoleMask() const { return 0; }
  int poleMask() const {
    // Computed on first demand, not in the constructor, because a virtual call made there would
    // not reach the derived override. A mask is never negative, so -1 can stand for not computed
    // yet.
    if (m_poleMask < 0) m_poleMask = computePoleMask();
    return m_poleMask;
  }

 private:
  std::unique_ptr<T> m_surface;
  mutable int m_poleMask = -1;
};

// A plane has no seams and no poles, and its parameters are taken as lengths, so the edge limit
// applies to u and v without a radius.
class wrPlane : public wrGeSurfaceImpl<OdGePlane> {
 public:
  using wrGeSurfaceImpl::wrGeSurfaceImpl;
  double seamJumpU() const override { return HUGE_VAL; }
  double seamJumpV() const override { return HUGE_VAL; }
  int isolineCountU(const wrIsolineRequest& r) const override { return r.wanted ? requestCount(r.countU) + 1 : 0; }
  int isolineCountV(const wrIsolineRequest& r) const override { return r.wanted ? requestCount(r.countV) + 1 : 0; }

 protected:
  void computeMaxSteps(double& u, double& v) const override {
    const double e = settingsOrDefaults().maxFacetEdgeLength;
    u = v = std::fabs(e) > 1e-10 ? e / std::sqrt(2.0) : 0.0;
  }
};

// Only v can wrap on a sphere: u runs between the two poles, at -pi/2 and pi/2, so it has no seam
// jump.
class wrSphere : public wrGeSurfaceImpl<OdGeSphere> {
 public:
  using wrGeSurfaceImpl::wrGeSurfaceImpl;
  double seamJumpU() const override { return HUGE_VAL; }
  int isolineCountU(const wrIsolineRequest& r) const override {
    if (r.wanted) return wantedCount(surface().isClosedInU(), r.countU);
    // Without an explicit request the lines in u are derived from the count for v, in whole-number
    // division: 8 gives 4 - 0 + 1 = 5, and 20 gives 10 - 2 + 1 = 9. A count of zero or less still
    // gives one line.
    const unsigned c = static_cast<unsigned>(requestCount(r.countV));
    return static_cast<int>(c / 2 - c / 10 + 1);
  }
  int isolineCountV(const wrIsolineRequest& r) const override {
    return r.wanted ? wantedCount(surface().isClosedInV(), r.countV) : requestCount(r.countV);
  }

 protected:
  void computeMaxSteps(double& u, double& v) const override {
    const wrRenderSettings& s = settingsOrDefaults();
    u = v = noneIfHuge(std::min(chordStep(s.maxFacetEdgeLength, surface().radius()), angleStep(s.maxFacetAngle)));
  }
  int computePoleMask() const override {
    OdGeParamInterval u, v;
    envelopeOf(surface(), u, v);
    int mask = 0;
    // A pole counts only where the envelope really reaches it: a full sphere gives 4 | 1 = 5,
    // while one bounded to u from 0 to pi/2 gives 1.
    if (u.isBoundedBelow() && std::fabs(u.lowerLimit() + std::numbers::pi / 2) <= 1e-10) mask |= 4;
    if (u.isBoundedAbove() && std::fabs(u.upperLimit() - std::numbers::pi / 2) <= 1e-10) mask |= 1;
    return mask;
  }
};

class wrCylinder : public wrGeSurfaceImpl<OdGeCylinder> {
 public:
  using wrGeSurfaceImpl::wrGeSurfaceImpl;
  double seamJumpU() const override { return HUGE_VAL; }

 protected:
  void computeMaxSteps(double& u, double& v) const override {
    sweptSteps(settingsOrDefaults(), surface().radius(), 1.0, u, v);
  }
};

class wrEllipCylinder : public wrGeSurfaceImpl<OdGeEllipCylinder> {
 public:
  using wrGeSurfaceImpl::wrGeSurfaceImpl;
  double seamJumpU() const override { return HUGE_VAL; }

 protected:
  void computeMaxSteps(double& u, double& v) const override {
    sweptSteps(settingsOrDefaults(), surface().radiusRatio(), 1.0, u, v);
  }
};

class wrCone : public wrGeSurfaceImpl<OdGeCone> {
 public:
  using wrGeSurfaceImpl::wrGeSurfaceImpl;
  double seamJumpU() const override { return HUGE_VAL; }

 protected:
  void computeMaxSteps(double& u, double& v) const override {
    // The step round the cone is sized on its base radius; the cosine of the half angle enters
    // only the step along the axis.
    sweptSteps(settingsOrDefaults(), surface().baseRadius(), std::cos(surface().halfAngle()), u, v);
  }

 public:
  void vertexLoopPoints(const OdGePoint3d& point, std::vector<OdGeFlatPoint>* out,
                        const wrIsolineRequest* request) override {
    if (!out) return;
    const OdGeFlatPoint p = surface().paramOf(point);
    // Only the u of the point matters, since the line runs through the whole of v there. It runs
    // from pi down to -pi when a negative half angle meets a face oriented to the surface, or when
    // neither holds; in the two mixed cases it runs upward.
    sweptPoleLine(p.x, maxStepV(false, request), (surface().halfAngle() < 0.0) == orientedToSurface, *out);
  }

 protected:
  int computePoleMask() const override {
    OdGeParamInterval u, v;
    envelopeOf(surface(), u, v);
    const OdGeFlatPoint apex = surface().paramOf(surface().apex());
    return apexPoleMask(u, apex);
  }
};

class wrEllipCone : public wrGeSurfaceImpl<OdGeEllipCone> {
 public:
  using wrGeSurfaceImpl::wrGeSurfaceImpl;
  double seamJumpU() const override { return HUGE_VAL; }

 protected:
  void computeMaxSteps(double& u, double& v) const override {
    double c = 1.0, sn = 0.0;
    surface().halfAngleCosSin(c, sn);
    sweptSteps(settingsOrDefaults(), surface().radiusRatio(), c, u, v);
  }

 public:
  void vertexLoopPoints(const OdGePoint3d& point, std::vector<OdGeFlatPoint>* out,
                        const wrIsolineRequest* request) override {
    if (!out) return;
    const OdGeFlatPoint p = surface().paramOf(point);
    sweptPoleLine(p.x, maxStepV(false, request), (surface().halfAngle() < 0.0) == orientedToSurface, *out);
  }

 protected:
  int computePoleMask() const override {
    OdGeParamInterval u, v;
    envelopeOf(surface(), u, v);
    OdGePoint3d apexPoint;
    surface().apexPoint(apexPoint);
    const OdGeFlatPoint apex = surface().paramOf(apexPoint);
    return apexPoleMask(u, apex);
  }
};

class wrTorus : public wrGeSurfaceImpl<OdGeTorus> {
 public:
  using wrGeSurfaceImpl::wrGeSurfaceImpl;
  int isolineCountU(const wrIsolineRequest& r) const override {
    // The unrequested count comes from countV in both directions, so a torus shows as many lines
    // round the tube as round the axis.
    return r.wanted ? wantedCount(surface().isClosedInU(), r.countU) : requestCount(r.countV);
  }
  int isolineCountV(const wrIsolineRequest& r) const override {
    return r.wanted ? wantedCount(surface().isClosedInV(), r.countV) : requestCount(r.countV);
  }
  void vertexLoopPoints(const OdGePoint3d& point, std::vector<OdGeFlatPoint>* out,
                        const wrIsolineRequest* request) override {
    if (!out) return;
    const OdGeFlatPoint p = surface().paramOf(point);
    sweptPoleLine(p.x, maxStepV(false, request), p.x >= 0.0, *out);
  }

 protected:
  void computeMaxSteps(double& u, double& v) const override {
    const wrRenderSettings& s = settingsOrDefaults();
    const double minor = surface().minorRadiusValue();
    u = noneIfHuge(std::min(chordStep(s.maxFacetEdgeLength, minor), angleStep(s.maxFacetAngle)));
    // The step round the axis is sized on the outermost circle, the longest one: with radii 3 and
    // 1 it uses 4, and circles nearer the axis get shorter edges from the same angle.
    v = noneIfHuge(
        std::min(chordStep(s.maxFacetEdgeLength, surface().majorRadiusValue() + minor), angleStep(s.maxFacetAngle)));
  }
  int computePoleMask() const override {
    const OdGeTorus& t = surface();
    const bool apple = t.isOuterSpindle(), lemon = t.isInnerSpindle();
    // A torus whose tube does not cut through itself has no poles; the horn shape, which just
    // touches the axis, has them at both ends of u, hence 4 | 1.
    if (!apple && !lemon) return t.isHornShape() ? 5 : 0;
    const double major = std::fabs(t.majorRadiusValue()), minor = std::fabs(t.minorRadiusValue());
    if (!(minor > 0.0)) return 0;
    double start = 0.0, end = 0.0;
    t.angleRangeInU(start, end);
    // The tube meets the axis where the cosine of u is -major/minor on the apple and major/minor
    // on the lemon. With radii 1 and 2 the arc cosine is pi/3, so the apple's poles lie at -2pi/3
    // and 2pi/3 and the lemon's at -pi/3 and pi/3. The cap at 1.0 keeps rounding from pushing acos
    // out of its domain. A bit is set only if the surface's own u range starts or ends at such a
    // point.
    const double d =
        apple ? std::acos(std::min(1.0, major / minor)) - std::numbers::pi : -std::acos(std::min(1.0, major / minor));
    const double c =
        apple ? std::numbers::pi - std::acos(std::min(1.0, major / minor)) : std::acos(std::min(1.0, major / minor));
    int mask = 0;
    if (std::fabs(start - d) <= 1e-10) mask |= 4;
    if (std::fabs(end - c) <= 1e-10) mask |= 1;
    return mask;
  }
};

class wrNurbSurface : public wrGeSurfaceImpl<OdGeNurbSurface> {
 public:
  explicit wrNurbSurface(OdGeNurbSurface* surface) : wrGeSurfaceImpl(surface) {
    // The constructor's parameter hides the accessor of the same name, so the accessor has to be
    // reached through this.
    const OdGeNurbSurface& s = this->surface();
    const bool cu = s.isClosedInU(), cv = s.isClosedInV();
    OdGeParamInterval u, v;
    envelopeOf(s, u, v);
    // NURBS parameters are not angles, so three quarters of the actual range takes the place of
    // three quarters of a turn: a closed range from 0 to 8 jumps at 6. A direction that is open or
    // lacks a bound gets no seam.
    m_jumpU = cu && u.hasBothBounds() ? 0.75 * u.length() : HUGE_VAL;
    m_jumpV = cv && v.hasBothBounds() ? 0.75 * v.length() : HUGE_VAL;
  }
  double seamJumpU() const override { return m_jumpU; }
  double seamJumpV() const override { return m_jumpV; }
  // A ruled direction (two control points) has no lines of its own unless they are asked for.
  int isolineCountU(const wrIsolineRequest& r) const override {
    if (r.wanted) return wantedCount(geSurface().isClosedInU(), r.countU);
    return surface().numControlPointsInU() == 2 ? 0 : requestCount(r.countU);
  }
  int isolineCountV(const wrIsolineRequest& r) const override {
    if (r.wanted) return wantedCount(geSurface().isClosedInV(), r.countV);
    return surface().numControlPointsInV() == 2 ? 0 : requestCount(r.countV);
  }
  // The wire option asks for the shared projection; otherwise the surface's own search, which
  // looks for the nearest points and curves when the point search misses.
  OdGeFlatPoint parameterOf(const OdGePoint3d& point, const OdGeTolerance& tol) const override {
    if (settings && settings->wireOption) return wrSurface::parameterOf(point, tol);
    OdGeFlatPoint p = surface().paramOfNearest(point, tol);
    // A miss in either coordinate is reported through x alone, so callers have to test x before
    // they use y.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) p.x = -HUGE_VAL;
    return p;
  }
  // A vertex at a collapsed boundary: the whole boundary, run in the sense of the face.
  void vertexLoopPoints(const OdGePoint3d& point, std::vector<OdGeFlatPoint>* out, const wrIsolineRequest*) override {
    if (!out) return;
    OdGeParamInterval uRange, vRange;
    envelopeOf(geSurface(), uRange, vRange);
    if (!uRange.hasBothBounds() || !vRange.hasBothBounds()) return;
    const double uLow = uRange.lowerLimit(), uHigh = uRange.upperLimit();
    const double vLow = vRange.lowerLimit(), vHigh = vRange.upperLimit();
    OdGeFlatPoint p = closestParameterTo(point);
    if (p.x == -HUGE_VAL) return;
    auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-10; };
    // Appends two points for a collapsed u side, two for a collapsed v side, or both pairs at a
    // corner where the two apply. If the point lies on no bound, nothing is added.
    if (hasPole(1) || hasPole(4)) {
      const bool high = near(p.x, uHigh), low = !high && near(p.x, uLow);
      if (high || low) {
        p.x = high ? uHigh : uLow;
        // For a face oriented to the surface the sides run counter-clockwise round the parameter
        // box: up at the high u, down at the low u, forward along the low v and backward along the
        // high v. Otherwise all four turn round. The v test further down follows the same rule.
        const bool downward = (!orientedToSurface && high) || (orientedToSurface && low);
        out->push_back(OdGeFlatPoint(p.x, downward ? vHigh : vLow));
        out->push_back(OdGeFlatPoint(p.x, downward ? vLow : vHigh));
      }
    }
    if (hasPole(2) || hasPole(8)) {
      const bool high = near(p.y, vHigh), low = !high && near(p.y, vLow);
      if (!high && !low) return;
      p.y = high ? vHigh : vLow;
      const bool backward = (!orientedToSurface && low) || (orientedToSurface && high);
      out->push_back(OdGeFlatPoint(backward ? uHigh : uLow, p.y));
      out->push_back(OdGeFlatPoint(backward ? uLow : uHigh, p.y));
    }
  }

 protected:
  // The boundaries the surface's degenerate-boundary flags say collapse to a point.
  int computePoleMask() const override {
    // Bit 0x10 overrules the rest and means no pole. 0x20 marks the low side, 0x40 the high side,
    // and 0x80 sits in both masks and so marks both. For example, 0x20 in u with 0x80 in v gives 4
    // | 8 | 2 = 14.
    auto sides = [](int flags, int low, int high) {
      if (flags & 0x10) return 0;
      return ((flags & 0xA0) ? low : 0) | ((flags & 0xC0) ? high : 0);
    };
    return sides(surface().degenerateFlagsU(), 4, 1) | sides(surface().degenerateFlagsV(), 8, 2);
  }
  void computeMaxSteps(double& u, double& v) const override {
    const int n = settingsOrDefaults().gridLinesPerKnotSpan & 0xFFFF;
    OdGeKnotSequence ku, kv;
    surface().getUKnots(ku);
    surface().getVKnots(kv);
    auto step = [n](const OdGeKnotSequence& knots) {
      if (knots.length() == 0) throw OdError(eInvalidIndex);
      std::vector<double> values = knotValues(knots);
      // Spans below the average are merged first, so that a few crowded knots do not force a fine
      // grid on the whole surface. Knots 0, 0, 1, 2, 2 have a smallest span of 1, and with one
      // grid line per span the step is 0.5. A single distinct knot yields an infinite span, which
      // becomes 0, no limit.
      const double s = wrSmallestMergedSpan(values, wrAverageKnotSpan(knots));
      return std::isfinite(s) ? s / (n + 1) : 0.0;
    };
    u = step(ku);
    v = step(kv);
  }

 private:
  double m_jumpU = HUGE_VAL, m_jumpV = HUGE_VAL;
};

}  // namespace

const wrRenderSettings& wrSurface::settingsOrDefaults() const {
  static const wrRenderSettings defaults{};
  return settings ? *settings : defaults;
}

double wrSurface::maxStepU(bool shrink, const wrIsolineRequest* request) {
  // -1.0 marks steps not computed yet. One computation fills both directions, so the request
  // counts only on the call that triggers it; later calls reuse the stored values whatever request
  // they bring.
  if (m_maxStepU == -1.0) {
    if (isolineMode)
      isolineModeSteps(request, m_maxStepU, m_maxStepV);
    else
      computeMaxSteps(m_maxStepU, m_maxStepV);
  }
  // Shrinking gives a step slightly under nine tenths of the limit, 1.0 becoming 0.899999999. Zero
  // is left alone because it means no limit, and the subtraction would turn it into a negative
  // step.
  return shrink && m_maxStepU != 0.0 ? 0.9 * m_maxStepU - 1e-9 : m_maxStepU;
}

double wrSurface::maxStepV(bool shrink, const wrIsolineRequest* request) {
  if (m_maxStepV == -1.0) {
    if (isolineMode)
      isolineModeSteps(request, m_maxStepU, m_maxStepV);
    else
      computeMaxSteps(m_maxStepU, m_maxStepV);
  }
  return shrink && m_maxStepV != 0.0 ? 0.9 * m_maxStepV - 1e-9 : m_maxStepV;
}

void wrSurface::isolineModeSteps(const wrIsolineRequest* request, double& stepU, double& stepV) const {
  const wrIsolineRequest none{};
  const wrIsolineRequest& r = request ? *request : none;
  OdGeParamInterval u, v;
  envelopeOf(geSurface(), u, v);
  auto step = [&r](bool closed, double length, double jump, int count) {
    // Round a closed direction the step must stay below what the seam threshold leaves of the
    // period: a full turn with a jump of 3pi/2 leaves pi/2, and nine tenths of that is about 1.41.
    // This applies whether or not isolines are wanted.
    if (closed) return (length - jump) * 0.9;
    if (!r.wanted) return -HUGE_VAL;
    // An open direction is divided by its own line count: length 10 on a plane asked for 4 gives 5
    // lines and a step of 2. A count of zero gives 0 and avoids the division.
    return count == 0 ? 0.0 : length / count;
  };
  stepU = step(geSurface().isClosedInU(), u.length(), seamJumpU(), isolineCountU(r));
  stepV = step(geSurface().isClosedInV(), v.length(), seamJumpV(), isolineCountV(r));
}

// Default for surfaces without a pole line of their own, here the plane, the sphere and both
// cylinders: nothing is appended to the output.
void wrSurface::vertexLoopPoints(const OdGePoint3d&, std::vector<OdGeFlatPoint>*, const wrIsolineRequest*) {}

bool wrSurface::gridSteps(const wrParamBox* box, wrGridOrigin& out) {
  // The answer is true when there is no box and the output was left untouched, and false when the
  // grid was filled in.
  if (!box) return true;
  out.uFirst = box->umin - 1e-9;
  out.vFirst = box->vmin - 1e-9;
  // Fits a whole number of cells no longer than the limit into the range, give or take the slack.
  // Range 10 with limit 3 starts from 3 cells of 3.33, which is too long, so it takes 4 of 2.5.
  // Without a limit the range becomes one cell, and a limit larger than the range is kept as it
  // is.
  auto fit = [](double range, double s) {
    if (std::fabs(s) <= 1e-10) s = range;
    const double n = std::trunc(range / s);
    if (n != 0.0) {
      const double widened = range + 2e-9;
      double count = n;
      // The 1e-8 slack absorbs that widening: range 10 with limit 5 gives 5.000000001, which would
      // otherwise add a third cell.
      if (s < widened / count && std::fabs(widened / count - s) > 1e-8) count += 1.0;
      s = widened / count;
    }
    return s;
  };
  out.du = fit(box->umax - box->umin, maxStepU(false));
  out.dv = fit(box->vmax - box->vmin, maxStepV(false));
  return false;
}

OdGeFlatPoint wrSurface::closestParameterTo(const OdGePoint3d& point) const {
  // parameterOf is virtual, so a NURBS surface uses its own nearest-point search here too.
  return parameterOf(point, OdGeTolerance(1e-4, 1e-4));
}

OdGeFlatPoint wrSurface::parameterOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  OdGeFlatPoint p = geSurface().paramOf(point, tol);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) p.x = -HUGE_VAL;
  return p;
}

OdGeFlatPoint wrSurface::edgeParameterAt(const OdGeCurve2d* paramCurve, double t, const OdGePoint3d& point) const {
  OdGeFlatPoint p = paramCurve ? paramCurve->evalPoint(t) : closestParameterTo(point);
  // Without a curve the parameter comes from the projected point and is answered as found; only
  // curve values are brought into the range below.
  if (p.x == -HUGE_VAL || !paramCurve) return p;
  const OdGeSurface& s = geSurface();
  OdGeParamInterval u, v;
  envelopeOf(s, u, v);
  auto into = [](const OdGeParamInterval& range, double& x) {
    if (!range.hasBothBounds()) return;
    const double length = range.length();
    if (!(length > 0.0)) return;
    // Moves x by whole periods: in a range from 0 to 2pi, 7.0 becomes 0.717 and -0.5 becomes
    // 5.783. The comparisons are strict, so a value exactly on either bound stays there and the
    // two sides of a seam remain distinct. The guards end the loops for values too far out to be
    // brought back.
    for (int guard = 0; guard < 64 && range.lowerLimit() > x; ++guard) x += length;
    for (int guard = 0; guard < 64 && range.upperLimit() < x; ++guard) x -= length;
  };
  if (s.isClosedInU()) into(u, p.x);
  if (s.isClosedInV()) into(v, p.y);
  return p;
}

void wrParamDomain::fill(const wrSurface& surface) {
  const OdGeSurface& s = surface.geSurface();
  closedU = s.isClosedInU();
  closedV = s.isClosedInV();
  vJump = surface.seamJumpV();
  uJump = surface.seamJumpU();
  OdGeParamInterval u, v;
  envelopeOf(s, u, v);
  uMin = u.isBoundedBelow() ? u.lowerLimit() : -HUGE_VAL;
  uMax = u.isBoundedAbove() ? u.upperLimit() : HUGE_VAL;
  vMin = v.isBoundedBelow() ? v.lowerLimit() : -HUGE_VAL;
  vMax = v.isBoundedAbove() ? v.upperLimit() : HUGE_VAL;
  // The period is just the envelope's length and is also set for open directions, so it has to be
  // read together with closedU and closedV. -1 means that a bound is missing.
  uPeriod = u.hasBothBounds() ? u.length() : -1.0;
  vPeriod = v.hasBothBounds() ? v.length() : -1.0;
  poleUMin = surface.hasPole(4);
  poleUMax = surface.hasPole(1);
  poleVMin = surface.hasPole(8);
  poleVMax = surface.hasPole(2);
  anyPole = poleUMin || poleUMax || poleVMin || poleVMax;
  planeOrNurbs = s.isKindOf(OdGe::kPlane) || s.isKindOf(OdGe::kNurbSurface);
}

std::unique_ptr<wrSurface> wrMakeSurface(OdGeSurface* surface) {
  if (!surface) return nullptr;
  // Takes ownership at once, so the surface is freed on every path that does not hand it to a
  // wrapper, including the null answer for an unsupported kind.
  std::unique_ptr<OdGeSurface> held(surface);
  if (held->isKindOf(OdGe::kExternalBoundedSurface)) {
    OdGeSurface* base = nullptr;
    if (!ACIS::ranUndamaged([&] { static_cast<OdGeExternalBoundedSurface*>(held.get())->getBaseSurface(base); }))
      base = nullptr;
    std::unique_ptr<OdGeSurface> baseHeld(base);
    if (baseHeld) {
      // A bounded surface is replaced by its base only if the base is one of the kinds wrapped
      // below. The move frees the bounded surface and keeps the base; otherwise the base is freed
      // when this block ends.
      const OdUInt32 kinds[] = {OdGe::kPlane, OdGe::kSphere,      OdGe::kCylinder,  OdGe::kTorus,
                                OdGe::kCone,  OdGe::kNurbSurface, OdGe::kEllipCone, OdGe::kEllipCylinder};
      for (OdUInt32 kind : kinds)
        if (baseHeld->isKindOf(kind)) {
          held = std::move(baseHeld);
          break;
        }
    }
  }
  // Read only after the possible replacement above, because the earlier pointer may be gone by
  // now.
  OdGeSurface* s = held.get();
  if (s->isKindOf(OdGe::kPlane)) return std::make_unique<wrPlane>(static_cast<OdGePlane*>(held.release()));
  if (s->isKindOf(OdGe::kSphere)) return std::make_unique<wrSphere>(static_cast<OdGeSphere*>(held.release()));
  if (s->isKindOf(OdGe::kCylinder)) return std::make_unique<wrCylinder>(static_cast<OdGeCylinder*>(held.release()));
  if (s->isKindOf(OdGe::kTorus)) return std::make_unique<wrTorus>(static_cast<OdGeTorus*>(held.release()));
  if (s->isKindOf(OdGe::kCone)) return std::make_unique<wrCone>(static_cast<OdGeCone*>(held.release()));
  if (s->isKindOf(OdGe::kNurbSurface))
    return std::make_unique<wrNurbSurface>(static_cast<OdGeNurbSurface*>(held.release()));
  if (s->isKindOf(OdGe::kEllipCone)) return std::make_unique<wrEllipCone>(static_cast<OdGeEllipCone*>(held.release()));
  if (s->isKindOf(OdGe::kEllipCylinder))
    return std::make_unique<wrEllipCylinder>(static_cast<OdGeEllipCylinder*>(held.release()));
  return nullptr;
}

std::unique_ptr<wrSurface> wrMakeFaceSurface(const OdBrFace& face) {
  // A damaged face answers null here, so callers see the same result as for an unsupported
  // surface.
  OdGeSurface* surface = ACIS::orIfDamaged<OdGeSurface*>(nullptr, [&] { return face.surfaceCopy(); });
  if (!surface) return nullptr;
  return wrMakeSurface(surface);
}

bool wrFaceNormalReversed(const wrSurface& surface) {
  const OdGeSurface& s = surface.geSurface();
  const bool r = surface.reversed;
  if (s.isKindOf(OdGe::kPlane)) return false;
  // Combines the face's reversed flag with the side the surface's own normal points to: an outward
  // normal on an unreversed face answers true, and changing either one flips the answer. Cylinder
  // and torus follow the same rule.
  if (s.isKindOf(OdGe::kSphere)) return r != static_cast<const OdGeSphere&>(s).isOuterNormal();
  if (s.isKindOf(OdGe::kCylinder)) return r != static_cast<const OdGeCylinder&>(s).isOuterNormal();
  if (s.isKindOf(OdGe::kTorus)) return r != static_cast<const OdGeTorus&>(s).hasOuterNormal();
  if (s.isKindOf(OdGe::kNurbSurface) || s.isKindOf(OdGe::kExternalBoundedSurface) || s.isKindOf(OdGe::kExternalSurface))
    return r;
  // What is left, the cones and elliptical surfaces among them, answers the opposite of the flag.
  return !r;
}

double wrAverageKnotSpan(const OdGeKnotSequence& knots) {
  if (knots.length() == 0) throw OdError(eInvalidIndex);
  std::vector<double> values = knotValues(knots);
  std::sort(values.begin(), values.end());
  std::vector<double> distinct;
  for (double k : values)
    if (distinct.empty() || k - distinct.back() > 1e-9) distinct.push_back(k);
  // Repeated knots count once, and the total is divided by the number of distinct values, not of
  // spans: 0, 0, 1, 2, 2 gives 2/3. Evenly spaced knots therefore lie above this limit, and
  // wrSmallestMergedSpan leaves them unmerged.
  return (distinct.back() - distinct.front()) / static_cast<double>(distinct.size());
}

// Sorts and thins the caller's vector in place and answers the smallest span met that reaches the
// limit. With 0, 1, 1.1, 2, 3 and limit 0.6, the value 1.1 is dropped because it lies 0.1 after 1,
// and the answer is 1. Fewer than two distinct values give HUGE_VAL.
double wrSmallestMergedSpan(std::vector<double>& values, double limit) {
  std::sort(values.begin(), values.end());
  std::vector<double> distinct;
  for (double k : values)
    if (distinct.empty() || k - distinct.back() > 1e-9) distinct.push_back(k);
  values.swap(distinct);
  double c = HUGE_VAL;
  size_t i = 0;
  while (i + 1 < values.size()) {
    const double d = values[i + 1] - values[i];
    // Set anew at the first value, so a short span merged away there no longer counts; if
    // everything merges into the first value, the last span measured is the answer.
    if (i == 0) c = d;
    if (d >= limit) {
      c = std::min(c, d);
      ++i;
    } else if (i == 0) {
      values.erase(values.begin() + 1);
    } else if (i + 2 == values.size()) {
      // At the end the inner value is dropped instead of the last one, so that the final knot
      // survives as the first one does.
      values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      values.erase(values.begin() + static_cast<std::ptrdiff_t>(i + 1));
    }
  }
  return c;
}
