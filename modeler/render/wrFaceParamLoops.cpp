/*
 * Turns a face's loops into segments in the parameter plane of its surface, and tells which
 * stretches of a line at constant u or v lie on the face. The constructor does the work: it
 * settles the base surface, envelope and periods, then collectLoops maps sampled edges to
 * continuous polylines, and closeAndTile closes these and repeats them over neighbouring periods.
 * insideIntervals only reads the finished segments. Without a usable surface the constructor
 * returns early and no segments are made.
 */
#include "modeler/render/wrFaceParamLoops.h"

#include <algorithm>
#include <cmath>

#include "acis/file/ModelFailure.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/surfaces/OdGeCone.h"
#include "geometry/surfaces/OdGeExternalBoundedSurface.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "modeler/brep/OdBrTraverser.h"
#include "modeler/render/wrEdgeSampler.h"
#include "modeler/render/wrEdgeUseCache.h"
#include "platform/Turn.h"

namespace {

constexpr int kMaxLoopsPerFace = 100000;

// Index 0 stands for u and 1 for v throughout, so the same code serves either direction.
double paramCoord(const OdGeFlatPoint& p, int d) { return d == 0 ? p.x : p.y; }
void setCoord(OdGeFlatPoint& p, int d, double value) { (d == 0 ? p.x : p.y) = value; }

}  // namespace

wrFaceParamLoops::wrFaceParamLoops(const OdBrFace& face, OdGeSurface* surface, double deviation, double maxAngle,
                                   const wrEdgeSampler* sampler, wrEdgeUseCache* uses)
    : m_surface(surface) {
  if (!m_surface) return;
  m_base = m_surface.get();
  if (m_surface->isKindOf(OdGe::kExternalBoundedSurface)) {
    OdGeSurface* base = nullptr;
    static_cast<OdGeExternalBoundedSurface*>(m_surface.get())->getBaseSurface(base);
    if (!base) {
      m_surface.reset();
      m_base = nullptr;
      return;
    }
    // m_base is a plain pointer into m_surface or, once the bounds are stripped, into this holder,
    // so the one it points into has to outlive its use.
    m_baseHolder.reset(base);
    m_base = base;
  }
  if (m_base->isKindOf(OdGe::kPlane))
    m_kind = wrSurfaceKind::kPlane;
  else if (m_base->isKindOf(OdGe::kSphere))
    m_kind = wrSurfaceKind::kSphere;
  else if (m_base->isKindOf(OdGe::kCylinder))
    m_kind = wrSurfaceKind::kCylinder;
  else if (m_base->isKindOf(OdGe::kCone))
    m_kind = wrSurfaceKind::kCone;
  else if (m_base->isKindOf(OdGe::kTorus))
    m_kind = wrSurfaceKind::kTorus;
  else if (m_base->isKindOf(OdGe::kNurbSurface))
    m_kind = wrSurfaceKind::kNurbs;

  OdGeParamInterval range[2] = {OdGeParamInterval(1e-12), OdGeParamInterval(1e-12)};
  m_base->getEnvelope(range[0], range[1]);
  const bool closed[2] = {m_base->isClosedInU(), m_base->isClosedInV()};
  for (int d = 0; d < 2; ++d) {
    m_envBounded[d] = range[d].hasBothBounds();
    if (m_envBounded[d]) {
      m_envLower[d] = range[d].lowerLimit();
      m_envUpper[d] = range[d].upperLimit();
    } else if (closed[d]) {
      // A closed direction without limits gets one turn centred on zero and counts as bounded from
      // here on.
      m_envLower[d] = -kTurn / 2;
      m_envUpper[d] = kTurn / 2;
      m_envBounded[d] = true;
    }
    if (closed[d]) {
      // The period is the envelope's own length, so a closed surface running from 0 to 1 has
      // period 1; a tiny or infinite length falls back to kTurn.
      const double length = m_envUpper[d] - m_envLower[d];
      m_period[d] = (length > 1e-9 && std::isfinite(length)) ? length : kTurn;
    }
  }
  collectLoops(face, deviation > 0.0 ? deviation : 1e-3, maxAngle, sampler, uses);
}

wrFaceParamLoops::~wrFaceParamLoops() = default;

void wrFaceParamLoops::collectLoops(const OdBrFace& face, double deviation, double maxAngle,
                                    const wrEdgeSampler* sampler, wrEdgeUseCache* uses) {
  std::vector<std::vector<OdGeFlatPoint>> loops;
  OdBrFaceLoopTraverser loopWalk;
  if (loopWalk.attachToFace(face) == 0) {
    int loopCount = 0;
    for (; !loopWalk.atEnd() && loopCount < kMaxLoopsPerFace; loopWalk.advance(), ++loopCount) {
      OdBrLoopEdgeTraverser edgeWalk;
      // A loop of a single vertex (an apex or a pole) bounds nothing in parameter space here: the
      // seam closure below reaches it.
      if (edgeWalk.attachToLoop(loopWalk.currentLoop()) != 0) continue;
      std::vector<OdGeFlatPoint> points;
      bool failed = false;
      for (; !edgeWalk.atEnd() && !failed; edgeWalk.advance()) {
        // The edge's own curve, run backwards where the loop uses the edge against it.
        const OdBrEdge edge = edgeWalk.currentEdge();
        OdGePoint3dArray samples;
        const std::vector<OdGePoint3d>* shared = sampler ? sampler->samplesOf(edge) : nullptr;
        if (shared) {
          for (const OdGePoint3d& p : *shared) samples.push_back(p);
        } else if (uses) {
          // NURBS edges are the costly ones to sample: those are kept for their other loops.
          uses->useEdge(edge, edge.curveKindCode() == OdGe::kNurbCurve3d);
          std::vector<OdGePoint3d>& kept = uses->currentSamplePoints();
          if (kept.empty()) {
            std::unique_ptr<OdGeCurve3d> curve(edge.curveCopy());
            if (!curve) continue;
            wrSampleEdgeCurve(*curve, deviation, maxAngle, samples);
            // Stored in curve order, before the reversal below, because the next loop on this edge
            // may run it the other way.
            kept.assign(samples.begin(), samples.end());
          } else {
            for (const OdGePoint3d& p : kept) samples.push_back(p);
          }
        } else {
          std::unique_ptr<OdGeCurve3d> curve(edge.curveCopy());
          if (!curve) continue;
          wrSampleEdgeCurve(*curve, deviation, maxAngle, samples);
        }
        // Samples follow the curve, so two opposite senses cancel: an edge that runs against its
        // curve and is used backwards needs no reversal.
        if (edge.runsAlongCurve() != edgeWalk.usesEdgeForwards()) std::reverse(samples.begin(), samples.end());
        for (size_t i = 0; i < samples.size(); ++i) {
          if (points.size() >= static_cast<size_t>(kWrMaxLoopPoints)) {
            failed = true;
            break;
          }
          OdGeFlatPoint uv = m_base->paramOf(samples[i]);
          if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) continue;
          if (!points.empty()) {
            for (int d = 0; d < 2; ++d) {
              if (!periodic(d)) continue;
              const double previous = paramCoord(points.back(), d);
              const double p = m_period[d];
              double value = paramCoord(uv, d);
              // Moves the value by whole periods to within half a period of the previous point, so
              // crossing the seam makes no jump. With period 10, previous 9.8 and value 0.3, the
              // quotient -0.95 rounds to -1 and the value becomes 10.3. A loop round the surface
              // therefore ends a full period from its start.
              value -= p * std::round((value - previous) / p);
              setCoord(uv, d, value);
            }
            // Consecutive edges share an end point; it is compared after the shift above, so a
            // repeat across the seam is caught too.
            if (std::fabs(uv.x - points.back().x) < 1e-12 && std::fabs(uv.y - points.back().y) < 1e-12) continue;
          }
          points.push_back(uv);
        }
      }
      if (failed || points.size() < 2) {
        ++m_droppedLoops;
        continue;
      }
      loops.push_back(std::move(points));
    }
  }
  // Stays true if the face's sense cannot be read. Otherwise a reversed face on a reversed normal
  // cancels out, leaving the face on the left of its loops.
  bool faceOnLeft = true;
  ACIS::ranUndamaged([&] { faceOnLeft = face.agreesWithSurface() != m_base->normalIsReversed(); });
  m_faceOnLeft = faceOnLeft;
  m_rawLoops = loops;
  closeAndTile(loops, faceOnLeft);
}

// Expects at least two points in each loop. Builds the outline once in base, widening the box as
// it goes, then copies it into m_segments.
void wrFaceParamLoops::closeAndTile(const std::vector<std::vector<OdGeFlatPoint>>& loops, bool faceOnLeft) {
  std::vector<wrParamSegment> base;
  bool haveBox = false;
  auto grow = [&](const OdGeFlatPoint& p) {
    for (int d = 0; d < 2; ++d) {
      const double value = paramCoord(p, d);
      if (!haveBox) {
        m_lower[d] = m_upper[d] = value;
      } else {
        m_lower[d] = std::min(m_lower[d], value);
        m_upper[d] = std::max(m_upper[d], value);
      }
    }
    haveBox = true;
  };
  for (const auto& loop : loops)
    for (const OdGeFlatPoint& p : loop) grow(p);

  if (loops.empty()) {
    // The whole surface: its envelope, when it has one.
    if (!m_envBounded[0] || !m_envBounded[1]) return;
    const OdGeFlatPoint corners[4] = {
        OdGeFlatPoint(m_envLower[0], m_envLower[1]), OdGeFlatPoint(m_envUpper[0], m_envLower[1]),
        OdGeFlatPoint(m_envUpper[0], m_envUpper[1]), OdGeFlatPoint(m_envLower[0], m_envUpper[1])};
    for (int i = 0; i < 4; ++i) base.push_back({corners[i], corners[(i + 1) % 4]});
    for (int d = 0; d < 2; ++d) {
      m_lower[d] = m_envLower[d];
      m_upper[d] = m_envUpper[d];
    }
  } else {
    if (!periodic(0) && !periodic(1)) {
      for (auto loop : loops) {
        // The closing point is removed because simple loops are implicitly closed; fewer than
        // three points enclose no area.
        while (loop.size() > 1 && std::fabs(loop.back().x - loop.front().x) < 1e-12 &&
               std::fabs(loop.back().y - loop.front().y) < 1e-12)
          loop.pop_back();
        if (loop.size() >= 3) m_simpleLoops.push_back(std::move(loop));
      }
    }
    int wrapping[2] = {0, 0};
    std::vector<int> wrapsIn(loops.size(), -1);
    for (size_t i = 0; i < loops.size(); ++i) {
      for (int d = 0; d < 2; ++d) {
        if (!periodic(d)) continue;
        const double net = paramCoord(loops[i].back(), d) - paramCoord(loops[i].front(), d);
        // An unwrapped closed loop ends either near its start or about one period away, so half a
        // period separates the two cases.
        if (std::fabs(net) > m_period[d] / 2) {
          wrapsIn[i] = d;
          ++wrapping[d];
          break;
        }
      }
    }
    for (size_t i = 0; i < loops.size(); ++i) {
      const auto& loop = loops[i];
      for (size_t k = 0; k + 1 < loop.size(); ++k) base.push_back({loop[k], loop[k + 1]});
      const int d = wrapsIn[i];
      if (d < 0) {
        // If the loop already ends on its start this segment has no length, and insideIntervals
        // passes over it.
        base.push_back({loop.back(), loop.front()});
        continue;
      }
      const int o = 1 - d;
      const double net = paramCoord(loop.back(), d) - paramCoord(loop.front(), d);
      // With the face on the left, a loop running towards greater u has it at greater v, while one
      // running towards greater v has it at smaller u; hence the opposite signs.
      int side = (d == 0) ? (net > 0 ? 1 : -1) : (net > 0 ? -1 : 1);
      if (!faceOnLeft) side = -side;
      // Several wrapping loops are all closed towards the high side, and pairing the crossings
      // cancels the overlap. Loops at v = 0 and 5 closed at 10 give crossings 0, 5, 10, 10: the
      // piece 0 to 5 remains and the empty one is dropped.
      if (wrapping[d] > 1) side = 1;
      const double lowRef = m_envBounded[o] ? std::min(m_envLower[o], m_lower[o]) : m_lower[o];
      const double highRef = m_envBounded[o] ? std::max(m_envUpper[o], m_upper[o]) : m_upper[o];
      double ref = side > 0 ? highRef : lowRef;
      // A cone face bounded by one loop runs from it to the apex.
      if (m_kind == wrSurfaceKind::kCone && wrapping[d] == 1 && o == 0) {
        // The loop wraps in v here, so only the apex's u is needed. It overrides the side chosen
        // above, unless it is not finite.
        const OdGeFlatPoint apex = m_base->paramOf(static_cast<const OdGeCone*>(m_base)->apex());
        if (std::isfinite(apex.x)) ref = apex.x;
      }
      OdGeFlatPoint a = loop.back(), b = loop.front();
      setCoord(a, o, ref);
      setCoord(b, o, ref);
      // Out to the reference line, along it for one period and back, which makes the wrapping loop
      // a closed outline.
      base.push_back({loop.back(), a});
      base.push_back({a, b});
      base.push_back({b, loop.front()});
      grow(a);
      grow(b);
      // The face spans its period in this direction.
      m_upper[d] = m_lower[d] + m_period[d];
    }
  }
  // Neighbouring periods, so that lines anywhere in one period meet every piece of the face.
  const int shiftsU = periodic(0) ? 1 : 0;
  const int shiftsV = periodic(1) ? 1 : 0;
  // Periodic in both directions gives nine copies, in one direction three, in neither just the
  // original.
  for (int su = -shiftsU; su <= shiftsU; ++su) {
    for (int sv = -shiftsV; sv <= shiftsV; ++sv) {
      const double du = su * m_period[0], dv = sv * m_period[1];
      for (const wrParamSegment& s : base) {
        m_segments.push_back({OdGeFlatPoint(s.from.x + du, s.from.y + dv), OdGeFlatPoint(s.to.x + du, s.to.y + dv)});
      }
    }
  }
}

// Holds one coordinate at value and returns sorted pieces of the other. On a periodic surface they
// can lie in neighbouring periods, outside m_lower to m_upper.
void wrFaceParamLoops::insideIntervals(int direction, double value,
                                       std::vector<std::pair<double, double>>& pieces) const {
  pieces.clear();
  const int o = 1 - direction;
  std::vector<double> crossings;
  for (const wrParamSegment& s : m_segments) {
    const double a = paramCoord(s.from, direction), b = paramCoord(s.to, direction);
    // The half-open test counts a shared vertex once: at value 2, segment 0 to 2 is skipped and 2
    // to 5 is taken. Segments with equal ends fail it, so the division below never meets zero.
    if ((a <= value && value < b) || (b <= value && value < a)) {
      const double t = (value - a) / (b - a);
      crossings.push_back(paramCoord(s.from, o) + t * (paramCoord(s.to, o) - paramCoord(s.from, o)));
    }
  }
  std::sort(crossings.begin(), crossings.end());
  // Even-odd rule: the line enters at one crossing and leaves at the next, so holes fall between
  // pairs.
  for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
    if (crossings[i + 1] - crossings[i] > 1e-12) pieces.emplace_back(crossings[i], crossings[i + 1]);
  }
}
