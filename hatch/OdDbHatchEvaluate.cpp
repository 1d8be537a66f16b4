// Evaluation: the boundary as line segments, the pattern strokes, the fill shell and the gradient
// mesh, kept in the hatch until it changes.
#include <algorithm>
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "hatch/OdDbHatchImpl.h"
#include "geometry/flat/OdGeFlatExtents.h"
#include "geometry/hatch/OdGeHatchStrokes.h"
#include "geometry/hatch/OdGePatternHatch.h"
#include "runtime/errors/OdError.h"

namespace {

// Receives the dashes generatePatternHatch produces, moves each back from the shifted working
// coordinates and stores it in two arrays that run in step, so entry i of both is one stroke. A
// false answer refuses the dash and ends the generation.
class DashTaker : public OdGeHatchDashTaker {
 public:
  DashTaker(OdGeFlatPointArray& starts, OdGeFlatPointArray& ends, OdUInt32 limit, const OdGeFlatVector& shift)
      : m_starts(starts), m_ends(ends), m_limit(limit), m_shift(shift) {}
  bool acceptDash(const OdGeFlatPoint& start, const OdGeFlatPoint& end) override {
    // The count goes up before the comparison, so a limit of 3 takes three dashes and refuses the
    // fourth, and a limit of 0 refuses the first.
    if (++m_count > m_limit) return false;
    // An OdError raised while either array grows becomes a refusal, so it does not travel up
    // through the generator as an exception.
    try {
      m_starts.append(start + m_shift);
      m_ends.append(end + m_shift);
    } catch (const OdError&) {
      return false;
    }
    return true;
  }

 private:
  // References to arrays of the caller, which must outlive this object.
  OdGeFlatPointArray& m_starts;
  OdGeFlatPointArray& m_ends;
  OdUInt32 m_limit;
  OdUInt32 m_count = 0;
  // The vector that evaluateHatch took off the boundary and the pattern base points before
  // generating.
  OdGeFlatVector m_shift;
};

bool isCurveKind(OdUInt32 kind) { return kind != OdGe::kLineSeg2d; }

// Three edges: one closed curve and two lines (a slot drawn around a circle, say).
bool isCurveAndTwoLinesLoop(const OdDbHatchEdgeArray& edges, double d) {
  if (edges.length() != 3) return false;
  // Nulls are ruled out for all three edges first, because the loop below asks the kind of the
  // neighbours as well as of edge k.
  for (const OdGeCurve2d* edge : edges)
    if (!edge) return false;
  // Each edge is tried in turn as the closed curve, and the modulo picks the two others: for k = 2
  // they are edges 0 and 1.
  for (OdUInt32 k = 0; k < 3; ++k) {
    const OdGeCurve2d* curve = edges[k];
    // A curve whose ends lie within the deviation of each other counts as closed.
    if (curve->entityKind() == OdGe::kLineSeg2d || !curve->isClosed(OdGeTolerance{d, d})) continue;
    if (edges[(k + 1) % 3]->entityKind() == OdGe::kLineSeg2d && edges[(k + 2) % 3]->entityKind() == OdGe::kLineSeg2d)
      return true;
  }
  return false;
}

}  // namespace

// The hatch's own database decides before the one passed in; with neither, the limit is 100000.
OdUInt32 OdDbHatchImpl::strokeLimitFor(OdDbDatabase* drawingDatabase) const {
  OdDbDatabase* database = m_pDatabase ? m_pDatabase : drawingDatabase;
  if (!database) return 100000;
  const OdInt32 limit = hostServicesFor(database).getMAXHATCHDENSITY();
  // Zero and negative settings both become 0, which refuses the first dash. Casting -1 directly
  // would give a limit of over four billion.
  return limit > 0 ? static_cast<OdUInt32>(limit) : 0;
}

// Flattens the loops into one run of segments. loopOfSegment has one entry per segment and
// loopFlags one per loop kept, so loopFlags[loopOfSegment[i]] gives the flags for segment i. A
// solid fill needs closed contours, so gaps are bridged and ends joined for it; a pattern hatch
// takes the boundary as it stands.
void OdDbHatchImpl::prepareBoundarySegments(OdArray<OdGeLineSeg2d>& segments, OdGeIntArray& loopOfSegment,
                                            OdGeIntArray& loopFlags) const {
  // One length serves twice: as the greatest distance of the samples from a curve, and as the gap
  // below which a loop counts as closed.
  const double d = m_evaluationDeviation;
  const OdGeTolerance tol{d, d};
  loopFlags.reserve(m_loops.length());
  OdInt32 loopIndex = 0;
  OdGeFlatPointArray samples;
  for (const Loop& loop : m_loops) {
    if (m_solidFill) {
      if (loop.flags & (OdDbHatch::kNotClosed | OdDbHatch::kDuplicate)) continue;
      // Both flags must be set for the loop to be left out; a text island that is not a text box
      // is still used.
      if ((loop.flags & OdDbHatch::kTextIsland) && (loop.flags & OdDbHatch::kTextbox)) continue;
    }
    if (!loop.hasGeometry()) continue;
    if (m_solidFill && !loop.isPolyline() && isCurveAndTwoLinesLoop(*loop.edges, d)) continue;
    // Stands after the last test that can leave the loop out, so flags and loopIndex advance
    // together. If loop 0 is left out, loop 1 gets index 0 and its flags are loopFlags[0].
    loopFlags.append(loop.flags);
    // Where this loop's segments begin; comparing the length with it tells whether the loop has
    // given any yet.
    const OdUInt32 first = segments.length();
    if (loop.isPolyline()) {
      samples.clear();
      OdGeParamInterval interval(1e-12);
      loop.polyline->getInterval(interval);
      loop.polyline->sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), d, samples);
      // The offset goes onto the samples, so the stored chain keeps its own coordinates.
      if (!m_mpolygonOffset.isNegligible())
        for (OdGeFlatPoint& p : samples) p = p + m_mpolygonOffset;
      // A step is left out only when its two samples coincide, as an edge loop leaves out none: one
      // shorter than the deviation is still the boundary's, and a boundary drawn finer than the
      // deviation (a small round fill of many vertices) or narrower (a fill under a pixel wide)
      // would otherwise lose its steps, and its fill with them.
      const OdGeTolerance coincide{0.0, 0.0};
      // Written as i + 1 < length because the length is unsigned: with no samples, length - 1
      // would wrap to a huge number.
      for (OdUInt32 i = 0; i + 1 < samples.length(); ++i) {
        if (samples[i].isEqualTo(samples[i + 1], coincide)) continue;
        segments.append(OdGeLineSeg2d(samples[i], samples[i + 1]));
        loopOfSegment.append(loopIndex);
      }
      // The chain's closing segment when its samples stop at the last vertex.
      if (samples.length() > 2 && !samples.last().isEqualTo(samples.first(), coincide)) {
        segments.append(OdGeLineSeg2d(samples.last(), samples.first()));
        loopOfSegment.append(loopIndex);
      }
    } else {
      // Stays true until an edge has given segments; null edges and curves without samples leave
      // it as it is, so they cannot cause a bridge.
      bool firstEdge = true;
      for (const OdGeCurve2d* edge : *loop.edges) {
        if (!edge) continue;
        const OdUInt32 kind = edge->entityKind();
        if (kind == OdGe::kLineSeg2d) {
          const OdGeLineSeg2d* line = static_cast<const OdGeLineSeg2d*>(edge);
          // A solid fill gets a joining segment where an edge does not start at the end of the one
          // before. If one ends at (1, 0) and the next starts at (1.01, 0), the step between them
          // is added; a pattern hatch keeps the gap.
          if (m_solidFill && !firstEdge && segments.length() > first &&
              !segments.last().endPoint().isEqualTo(line->startPoint())) {
            segments.append(OdGeLineSeg2d(segments.last().endPoint(), line->startPoint()));
            loopOfSegment.append(loopIndex);
          }
          segments.append(*line);
          loopOfSegment.append(loopIndex);
        } else if (isCurveKind(kind)) {
          samples.clear();
          OdGeParamInterval interval(1e-12);
          edge->getInterval(interval);
          edge->sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), d, samples);
          if (samples.isEmpty()) continue;
          // Puts the last sample at the curve's own end point, which is the point the next edge's
          // start is compared with.
          samples.last() = edge->evalPoint(interval.upperLimit());
          if (m_solidFill && !firstEdge && segments.length() > first &&
              !segments.last().endPoint().isEqualTo(samples.first())) {
            segments.append(OdGeLineSeg2d(segments.last().endPoint(), samples.first()));
            loopOfSegment.append(loopIndex);
          }
          for (OdUInt32 i = 0; i + 1 < samples.length(); ++i) {
            segments.append(OdGeLineSeg2d(samples[i], samples[i + 1]));
            loopOfSegment.append(loopIndex);
          }
        } else {
          continue;
        }
        firstEdge = false;
      }
    }
    if (m_solidFill && segments.length() > first) {
      // The loop's outline must end where it began for a solid fill, and edges are only bridged to
      // their predecessors, so the last end is compared with the first start here.
      const OdGeFlatPoint start = segments[first].startPoint();
      const OdGeFlatPoint end = segments.last().endPoint();
      if (!(start - end).isNegligible(tol)) {
        // One edge that is neither a line nor a circular arc, such as an open spline or an
        // elliptical arc.
        const bool loneSpline = !loop.isPolyline() && loop.edges->length() < 2 && loop.edges->first() &&
                                loop.edges->first()->entityKind() != OdGe::kLineSeg2d &&
                                loop.edges->first()->entityKind() != OdGe::kCircArc2d;
        if (loneSpline) {
          // The open curve is closed by a chord, which keeps every sampled point in its place.
          segments.append(OdGeLineSeg2d(end, start));
          loopOfSegment.append(loopIndex);
        } else if (segments.length() >= 4) {
          // Here the last segment is bent to end at the loop's start instead, so the number of
          // segments stays the same.
          segments.last().set(segments.last().startPoint(), start);
        } else {
          segments.clear();
          loopOfSegment.clear();
        }
      }
    }
    ++loopIndex;
  }
}

// Rebuilds everything that is drawn: it flattens the boundary, generates the pattern strokes, then
// builds the fill shell where one is needed and colours it for a gradient. Strokes are collected
// in local arrays and reach the members only at the end, so a failed or too dense pattern leaves
// the hatch with no strokes rather than some.
OdResult OdDbHatchImpl::evaluateHatch(OdUInt32 strokeLimit) {
  OdGeFlatPointArray starts(0, -100), ends(0, -100);
  starts.reserve(1024);
  ends.reserve(1024);
  m_segmentStarts.clear();
  m_segmentEnds.clear();
  // Set before the work starts, so that an empty boundary or a failed pattern also counts as
  // evaluated and strokeCount does not repeat it at each call.
  m_evaluated = true;
  m_lastEvaluation = eOk;
  m_fillFailure = eOk;
  releaseFillCache();
  if (m_loops.isEmpty()) return eOk;
  // Doubling storage: a boundary of a million vertices must not be copied at every step.
  OdArray<OdGeLineSeg2d> segments(1024, -100);
  OdGeIntArray loopOfSegment(1024, -100), loopFlags;
  prepareBoundarySegments(segments, loopOfSegment, loopFlags);
  // Fewer than three segments cannot enclose an area, so a solid fill stops here; a pattern needs
  // only one to go on.
  if (segments.isEmpty() || (m_solidFill && segments.length() < 3)) return eOk;
  OdGeFlatExtents extents;
  for (const OdGeLineSeg2d& s : segments) {
    extents.includePoint(s.startPoint());
    extents.includePoint(s.endPoint());
  }
  // A NaN or infinite coordinate ends the evaluation with nothing to draw, before tolerances and
  // the shift are worked out from it.
  if (!extents.isNonEmpty() || !std::isfinite(extents.minPoint().x) || !std::isfinite(extents.maxPoint().x) ||
      !std::isfinite(extents.minPoint().y) || !std::isfinite(extents.maxPoint().y))
    return eOk;
  // The tolerance follows from the boundary's extents, since one fixed length would not suit both
  // a tiny and a very large hatch.
  const OdGeTolerance tol = toleranceFromExtents(extents, 2e-11);
  const SwLnTolerances sweepTol{tol.vectorTolerance, tol.pointTolerance};
  // The middle of the extents. A boundary from x = 1000000 to 1000010 has a shift of 1000005 and
  // is worked on from -5 to 5, where a double has more digits left for the fraction.
  const OdGeFlatVector shift((extents.minPoint().x + extents.maxPoint().x) / 2.0,
                             (extents.minPoint().y + extents.maxPoint().y) / 2.0);
  // A hatch already marked too dense does not try its pattern again and goes straight to the fill.
  if (!m_solidFill && !m_tooDense) {
    for (OdGeLineSeg2d& s : segments) s.set(s.startPoint() - shift, s.endPoint() - shift);
    // The lines are copied because their base points move with the boundary: moving both by the
    // same vector keeps the pattern in place relative to it, and the stored pattern is untouched.
    OdHatchPattern lines = m_patternLines;
    for (OdHatchPatternLine& line : lines) {
      line.basePoint.x -= shift.x;
      line.basePoint.y -= shift.y;
    }
    DashTaker taker(starts, ends, strokeLimit, shift);
    OdResult result = eOk;
    try {
      result = generatePatternHatch(lines, segments, loopOfSegment, loopFlags, sweepTol, m_hatchStyle,
                                    static_cast<OdInt32>(strokeLimit), taker);
    } catch (const OdError& error) {
      // Memory that ran out fails the drawing, whose message names the limit; it is no pattern's fault.
      if (error.code() == eOutOfMemory) throw;
      result = error.code();
    }
    // The generator's own cap on lines and dash steps stops it as the taker's cap does.
    if (result == eExtendedError || result == eHatchIsTooDenseIgnoring) {
      // Too dense is not treated as a failure: the strokes are given up and the fill below is
      // built in their place.
      m_tooDense = true;
    } else if (result != eOk) {
      m_lastEvaluation = result;
      return result;
    }
    // The fill shell is built in the hatch's own coordinates, so the segments go back before the
    // sweep. The failure return above needs no such step, as the segments are local.
    for (OdGeLineSeg2d& s : segments) s.set(s.startPoint() + shift, s.endPoint() + shift);
  }
  if (m_solidFill || m_tooDense || hasBackgroundFill()) {
    m_fillCache = new HatchFillCache();
    SwLnFillShell shell;
    OdArray<OdGeLineSeg2d> unused;
    // The sweep is run for its shell alone, so it gets strokes of zero step and an array whose
    // contents are not looked at afterwards.
    OdGeEqualStepHatchStrokes none(0.0, 0.0);
    try {
      hatchSweepAlongX(segments, loopOfSegment, loopFlags, none, m_hatchStyle, true, unused, sweepTol, nullptr, &shell);
    } catch (const OdError& error) {
      // A cache without its shell must not remain, since it would look like a finished fill.
      releaseFillCache();
      if (error.code() == eOutOfMemory) throw;
      m_lastEvaluation = error.code();
      // Kept apart from m_lastEvaluation, which a failed pattern sets too, so the two failures can
      // be told apart.
      m_fillFailure = error.code();
      return error.code();
    }
    m_fillCache->vertices = shell.vertices;
    m_fillCache->faces = shell.faces;
    m_fillCache->edgeVisibility = shell.edgeVisibility;
    // A true answer means the mesh would pass the limit. It comes before any vertex is coloured,
    // so the shell then stays as a plain fill without vertex colours.
    if (m_gradient && !m_fillCache->faces.isEmpty() && !m_tooDense) m_tooDense = buildGradientMesh(strokeLimit);
  }
  // The member arrays are still empty from the start of the method; the density is reported
  // through m_lastEvaluation while the call itself succeeds.
  if (m_tooDense) {
    m_lastEvaluation = eHatchIsTooDenseIgnoring;
    return eOk;
  }
  // Gives back the spare room left by the doubling before the arrays are kept in the hatch.
  starts.setPhysicalLength(starts.length());
  ends.setPhysicalLength(ends.length());
  m_segmentStarts = starts;
  m_segmentEnds = ends;
  return eOk;
}

// Evaluates on first use, although the method is const, and later answers from the kept arrays. A
// solid fill has no strokes and is not evaluated here.
int OdDbHatch::strokeCount() const {
  requireReadable();
  OdDbHatchImpl* self = OdDbHatchImpl::getImpl(this);
  if (self->m_solidFill) return 0;
  if (self->m_evaluated) return static_cast<int>(self->m_segmentStarts.length());
  // A deviation of exactly 1e10 is replaced by 0.0 while the evaluation runs and put back on both
  // ways out, so the hatch keeps the value it came with.
  const bool never = self->m_evaluationDeviation == 1e10;
  if (never) self->m_evaluationDeviation = 0.0;
  // Cleared so that the pattern is tried afresh; evaluateHatch skips it while the mark is set.
  self->m_tooDense = false;
  try {
    self->evaluateHatch(self->strokeLimitFor(nullptr));
  } catch (...) {
    if (never) self->m_evaluationDeviation = 1e10;
    throw;
  }
  if (never) self->m_evaluationDeviation = 1e10;
  return static_cast<int>(self->m_segmentStarts.length());
}

// Does not evaluate by itself: call strokeCount first, or the arrays may still be empty and each
// index is refused.
void OdDbHatch::fetchStroke(int index, OdGeFlatPoint& start, OdGeFlatPoint& end) const {
  requireReadable();
  const OdDbHatchImpl* self = OdDbHatchImpl::getImpl(this);
  // The sign is tested before the cast, which would turn a negative index into a large positive
  // one.
  if (index < 0 || static_cast<OdUInt32>(index) >= self->m_segmentStarts.length()) throw OdError_InvalidIndex();
  start = self->m_segmentStarts[static_cast<OdUInt32>(index)];
  end = self->m_segmentEnds[static_cast<OdUInt32>(index)];
}

// ---------------------------------------------------------------------------------------------------
// The gradient mesh

bool OdDbHatchImpl::buildGradientMesh(OdUInt32 strokeLimit) {
  // The cache must already hold the shell's vertices and faces, as evaluateHatch arranges before
  // it calls this.
  HatchFillCache& cache = *m_fillCache;
  OdInt32 kind = 0;
  bool inverted = false;
  gradientKindOfName(kind, inverted);
  OdGeFlatExtents extents;
  for (const OdGePoint3d& v : cache.vertices) extents.includePoint(OdGeFlatPoint(v.x, v.y));
  // For kinds above 2 the gradient spans the box around the turned corners. A 10 by 10 box turned
  // by 45 degrees about its centre gives one about 14.14 wide.
  if (kind > 2 && std::fabs(m_patternAngle) > 1e-10) {
    const OdGeFlatPoint c((extents.minPoint().x + extents.maxPoint().x) / 2.0,
                          (extents.minPoint().y + extents.maxPoint().y) / 2.0);
    OdGeFlatExtents turned;
    const OdGeFlatPoint corners[4] = {extents.minPoint(), OdGeFlatPoint(extents.maxPoint().x, extents.minPoint().y),
                                      extents.maxPoint(), OdGeFlatPoint(extents.minPoint().x, extents.maxPoint().y)};
    for (OdGeFlatPoint p : corners) turned.includePoint(p.rotateAbout(m_patternAngle, c));
    extents = turned;
  }
  OdUInt8 r1 = 0, g1 = 0, b1 = 0, r2 = 0, g2 = 0, b2 = 0;
  gradientEndColors(r1, g1, b1, r2, g2, b2);
  // Each triangle takes four entries in the face list, so it weighs 20 here: a limit of 100000
  // admits 5000 triangles. The product is 64-bit so that a large shell cannot overflow it.
  const OdUInt64 n = 5ull * cache.faces.length();
  if (n > strokeLimit) return true;
  // An unknown kind has no shading; it is drawn in its colours' blend at the middle.
  const bool known = kind >= 1 && kind <= 5;
  auto colorAt = [&](double x, double y) {
    const double t =
        known ? gradientValueAt(extents.minPoint(), extents.maxPoint(), OdGeFlatPoint(x, y), kind, inverted) : 0.5;
    return blendGradientColor(t, r1, g1, b1, r2, g2, b2);
  };
  // One colour per vertex, at the same index; addVertex below keeps the two arrays in step.
  cache.vertexColors.resize(cache.vertices.length());
  for (OdUInt32 i = 0; i < cache.vertices.length(); ++i)
    cache.vertexColors[i] = colorAt(cache.vertices[i].x, cache.vertices[i].y);
  // A linear gradient or a flat colour is finished with its corner colours. The other kinds go on
  // to be split where the colour changes too much along an edge.
  if (kind == OdDbHatch::kLinear || !known) return false;
  // Corners are indexes into the cached vertices, and e[k] is the visibility of the edge from v[k]
  // to the next corner.
  struct Triangle {
    OdInt32 v[3];
    OdUInt8 e[3];
  };
  OdArray<Triangle> pending;
  // The face list holds a 3 and then three indexes for each triangle, so f moves by 4 while the
  // visibility list moves by 3.
  for (OdUInt32 f = 0, e = 0; f + 3 < cache.faces.length(); f += 4, e += 3)
    pending.append(Triangle{{cache.faces[f + 1], cache.faces[f + 2], cache.faces[f + 3]},
                            {cache.edgeVisibility[e], cache.edgeVisibility[e + 1], cache.edgeVisibility[e + 2]}});
  // The faces are written anew by output. The vertices stay and are only added to, so the indexes
  // held in pending remain valid.
  cache.faces.clear();
  cache.edgeVisibility.clear();
  OdArray<Triangle> stack;
  const double deviation = m_evaluationDeviation;
  // Squared colour difference with weights 30, 59 and 11 for red, green and blue, which add up to
  // 100: greys n levels apart differ by 100 * n * n.
  auto distance = [](OdUInt32 error, OdCmRawColor a, OdCmRawColor b) {
    (void)error;
    const int dr = int((a.rawValue() >> 16) & 0xFF) - int((b.rawValue() >> 16) & 0xFF);
    const int dg = int((a.rawValue() >> 8) & 0xFF) - int((b.rawValue() >> 8) & 0xFF);
    const int db = int(a.rawValue() & 0xFF) - int(b.rawValue() & 0xFF);
    return 30 * dr * dr + 59 * dg * dg + 11 * db * db;
  };
  auto average = [](OdCmRawColor a, OdCmRawColor b) {
    const OdUInt32 x = a.rawValue(), y = b.rawValue();
    const OdUInt32 r = (((x >> 16) & 0xFF) + ((y >> 16) & 0xFF)) / 2, g = (((x >> 8) & 0xFF) + ((y >> 8) & 0xFF)) / 2,
                   bl = ((x & 0xFF) + (y & 0xFF)) / 2;
    return OdCmRawColor((OdUInt32(194) << 24) | (r << 16) | (g << 8) | bl);
  };
  auto addVertex = [&](const OdGePoint3d& p) {
    cache.vertices.append(p);
    cache.vertexColors.append(colorAt(p.x, p.y));
    return static_cast<OdInt32>(cache.vertices.length() - 1);
  };
  auto output = [&](const Triangle& t) {
    cache.faces.append(3);
    for (int k = 0; k < 3; ++k) cache.faces.append(t.v[k]);
    for (int k = 0; k < 3; ++k) cache.edgeVisibility.append(t.e[k]);
  };
  // Splitting ends at the deviation, and the mesh at the limit: a bound for any colours.
  OdUInt64 budget = std::max<OdUInt64>(n, 1024);
  while (!stack.isEmpty() || !pending.isEmpty()) {
    Triangle t;
    // Pieces on the stack come before untouched triangles, so one triangle of the shell is
    // finished before the next begins and the stack stays short.
    if (!stack.isEmpty()) {
      t = stack.last();
      stack.resize(stack.length() - 1);
    } else {
      t = pending.last();
      pending.resize(pending.length() - 1);
    }
    if (budget-- == 0) {
      output(t);
      continue;
    }
    // Corners are copied, not referenced, because addVertex appends to the same array and may move
    // its storage.
    const OdGePoint3d p[3] = {cache.vertices[static_cast<OdUInt32>(t.v[0])],
                              cache.vertices[static_cast<OdUInt32>(t.v[1])],
                              cache.vertices[static_cast<OdUInt32>(t.v[2])]};
    bool marked[3];
    int markedCount = 0;
    OdGePoint3d mid[3];
    for (int k = 0; k < 3; ++k) {
      const OdGePoint3d& a = p[k];
      const OdGePoint3d& b = p[(k + 1) % 3];
      mid[k] = OdGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
      const OdCmRawColor ca = cache.vertexColors[static_cast<OdUInt32>(t.v[k])];
      const OdCmRawColor cb = cache.vertexColors[static_cast<OdUInt32>(t.v[(k + 1) % 3])];
      const OdCmRawColor cm = colorAt(mid[k].x, mid[k].y);
      // An edge is marked when its middle strays from the mean of its ends, or when the ends
      // themselves differ too much. For greys that means 6 levels at the middle (3600 > 3000) or
      // 18 between the ends (32400 > 30000). Only the edge's own points count, so two triangles
      // sharing it mark it alike.
      marked[k] = distance(0, cm, average(ca, cb)) > 3000 || distance(0, ca, cb) > 30000;
      if (marked[k]) ++markedCount;
    }
    if (p[0].distanceTo(p[1]) < 1e-6) continue;
    const OdGeVector3d ab = p[1] - p[0], ac = p[2] - p[0];
    // Twice the area; divided by the length of ab it is the height of the third corner above that
    // edge, so the next test drops marked slivers no higher than 1e-6.
    const double area2 = std::fabs(ab.x * ac.y - ab.y * ac.x);
    if (markedCount > 0 && area2 <= 1e-6 * ab.length()) continue;
    if (markedCount == 0) {
      output(t);
      continue;
    }
    if (markedCount == 1) {
      const int k = marked[0] ? 0 : (marked[1] ? 1 : 2);
      if (p[k].distanceTo(p[(k + 1) % 3]) <= deviation) {
        output(t);
        continue;
      }
      // The triangle is halved from the middle of the marked edge to the opposite corner. Both
      // halves of the edge keep its visibility and the new inner edge gets 0, so no seam shows as
      // an outline.
      const OdInt32 m = addVertex(mid[k]);
      const OdInt32 a = t.v[k], b = t.v[(k + 1) % 3], c = t.v[(k + 2) % 3];
      const OdUInt8 eab = t.e[k], ebc = t.e[(k + 1) % 3], eca = t.e[(k + 2) % 3];
      stack.append(Triangle{{a, m, c}, {eab, 0, eca}});
      stack.append(Triangle{{m, b, c}, {eab, ebc, 0}});
      continue;
    }
    if (markedCount == 2) {
      // The corner shared by the two marked edges: edges (k-1) and k meet at corner k.
      const int k = !marked[0] ? 2 : (!marked[1] ? 0 : 1);
      const int prev = (k + 2) % 3;
      const OdInt32 a = t.v[k], b = t.v[(k + 1) % 3], c = t.v[(k + 2) % 3];
      const OdInt32 m1 = addVertex(mid[k]), m2 = addVertex(mid[prev]);
      const OdUInt8 eab = t.e[k], ebc = t.e[(k + 1) % 3], eca = t.e[prev];
      // Corner a is cut off along m1-m2, and the remaining quadrilateral m1, b, c, m2 is divided
      // along m1-c. The two inner edges are hidden.
      stack.append(Triangle{{a, m1, m2}, {eab, 0, eca}});
      stack.append(Triangle{{m1, b, c}, {eab, ebc, 0}});
      stack.append(Triangle{{m1, c, m2}, {0, eca, 0}});
      continue;
    }
    // With all three edges marked, splitting stops only when none of them is longer than the
    // deviation.
    if (p[0].distanceTo(p[1]) <= deviation && p[1].distanceTo(p[2]) <= deviation &&
        p[2].distanceTo(p[0]) <= deviation) {
      output(t);
      continue;
    }
    const OdInt32 m0 = addVertex(mid[0]), m1 = addVertex(mid[1]), m2 = addVertex(mid[2]);
    const OdGePoint3d centroid((p[0].x + p[1].x + p[2].x) / 3.0, (p[0].y + p[1].y + p[2].y) / 3.0,
                               (p[0].z + p[1].z + p[2].z) / 3.0);
    const OdInt32 g = addVertex(centroid);
    // Six triangles fan out from the centroid, two for each side. Each half side keeps the
    // visibility of its side, and the spokes to the centroid and the edge middles are hidden.
    stack.append(Triangle{{t.v[0], m0, g}, {t.e[0], 0, 0}});
    stack.append(Triangle{{m0, t.v[1], g}, {t.e[0], 0, 0}});
    stack.append(Triangle{{t.v[1], m1, g}, {t.e[1], 0, 0}});
    stack.append(Triangle{{m1, t.v[2], g}, {t.e[1], 0, 0}});
    stack.append(Triangle{{t.v[2], m2, g}, {t.e[2], 0, 0}});
    stack.append(Triangle{{m2, t.v[0], g}, {t.e[2], 0, 0}});
  }
  return false;
}
