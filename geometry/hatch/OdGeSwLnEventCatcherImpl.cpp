#include "geometry/hatch/OdGeSwLnEventCatcherImpl.h"

#include <cmath>
#include <vector>

#include "geometry/hatch/OdGeHatchStrokes.h"
#include "geometry/hatch/SwLnSweepSets.h"

OdGeSwLnEventCatcherImpl::OdGeSwLnEventCatcherImpl(const SwLnSegmentArray& segments, const OdGeIntArray& loopOfSegment,
                                                   const OdGeIntArray& loopFlags, const OdGeIntArray* inputIndexes,
                                                   OdGeHatchStrokes* strokes, OdArray<OdGeLineSeg2d>* strokeOut,
                                                   OdArray<EdgePair>* strokeSources, SwLnFillShell* fillOut,
                                                   const SwLnTolerances& tol, int fillMode, bool fill, bool alongY)
    : m_segments(segments),
      m_loopOfSegment(loopOfSegment),
      m_loopFlags(loopFlags),
      m_inputIndexes(inputIndexes),
      m_strokes(strokes),
      m_strokeOut(strokeOut),
      m_strokeSources(strokeSources),
      m_fillOut(fillOut),
      m_tol(tol),
      m_fillMode(fillMode),
      m_fill(fill),
      m_alongY(alongY) {}

void OdGeSwLnEventCatcherImpl::catchEvent(const OdGeFlatPoint& point, const SwLnActiveEdges& activeEdges,
                                          const SwLnEventEdges&) {
  if (!m_firstEvent) {
    if (m_fill)
      fillSlab(m_previousX, point.x, activeEdges);
    else
      strokeSlab(m_previousX, point.x, activeEdges);
  }
  m_firstEvent = false;
  m_previousX = point.x;
}

double OdGeSwLnEventCatcherImpl::yAt(int edge, double x) const {
  const SwLnSegment& s = m_segments[static_cast<unsigned>(edge)];
  if (x < s.x0) return s.y0;
  if (x > s.x1) return s.y1;
  return s.y0 + (x - s.x0) * s.slope;
}

OdGeSwLnEventCatcherImpl::Role OdGeSwLnEventCatcherImpl::roleOf(OdInt32 f) const {
  switch (m_fillMode) {
    case 0:
      if (m_fill && (f & (kHatchLoopNotFilled | kHatchLoopDuplicate))) return Role::kIgnored;
      return (f & kHatchLoopTextBox) ? Role::kIsland : Role::kParity;
    case 1:
      if (!(f & (kHatchLoopExternal | kHatchLoopOutermost)) || (m_fill && (f & kHatchLoopNotFilled)))
        return Role::kIgnored;
      return (f & kHatchLoopTextBox) ? Role::kIsland : Role::kParity;
    default: {
      if (m_fill && (f & kHatchLoopNotFilled)) return Role::kIgnored;
      const OdInt32 kind = f & (kHatchLoopExternal | kHatchLoopTextBox | kHatchLoopOutermost);
      if (kind == 1 || kind == 17) return Role::kParity;
      return kind == 9 ? Role::kIsland : Role::kIgnored;
    }
  }
}

void OdGeSwLnEventCatcherImpl::pairEdges(const SwLnActiveEdges& activeEdges, OdArray<EdgePair>& pairs) const {
  pairs.eraseAll();
  bool inside = false;
  int start = -1;
  std::vector<OdInt32> islands;
  const size_t count = activeEdges.size();
  // With an odd number of edges in stroke form the middle parity edge is left out.
  const bool oddRule = !m_fill && m_fillMode != 2 && count % 2 == 1;
  size_t position = 0;
  for (const int edge : activeEdges) {
    const OdInt32 loop = m_loopOfSegment[static_cast<unsigned>(edge)];
    Role role = roleOf(m_loopFlags[static_cast<unsigned>(loop)]);
    if (oddRule && position == count / 2 && role == Role::kParity) role = Role::kIgnored;
    ++position;
    if (role == Role::kParity) {
      if (inside) {
        if (islands.empty()) pairs.append(EdgePair{start, edge});
        inside = false;
      } else {
        inside = true;
      }
      start = edge;
    } else if (role == Role::kIsland) {
      size_t at = 0;
      while (at < islands.size() && islands[at] != loop) ++at;
      if (at < islands.size()) {
        const bool last = islands.size() == 1;
        islands[at] = islands.back();
        islands.pop_back();
        if (last) start = edge;
      } else {
        if (islands.empty() && inside) pairs.append(EdgePair{start, edge});
        islands.push_back(loop);
      }
    }
  }
}

void OdGeSwLnEventCatcherImpl::strokeSlab(double from, double to, const SwLnActiveEdges& activeEdges) {
  const double first = m_strokes->firstStrokeFrom(from);
  if (!(first < to && first + m_tol.tolD >= from)) return;
  OdArray<EdgePair> pairs;
  pairEdges(activeEdges, pairs);
  for (unsigned k = 0; k < pairs.length(); ++k) {
    const EdgePair& pair = pairs[k];
    // Each pair walks the strokes from the slab's first one: a generator of listed positions keeps an
    // index of its own, which the previous pair has run to the end.
    const double start = k == 0 ? first : m_strokes->firstStrokeFrom(from);
    for (double x = start, next = 0.0; x <= to; x = next) {
      // A step lost in rounding would stay on one position for ever.
      next = m_strokes->nextStroke(x);
      if (!(next > x)) next = HUGE_VAL;
      const double a = yAt(pair.lower, x), b = yAt(pair.upper, x);
      if (a < b && b - a > m_tol.tolD) {
        if (m_alongY)
          m_strokeOut->append(OdGeLineSeg2d(OdGeFlatPoint(a, x), OdGeFlatPoint(b, x)));
        else
          m_strokeOut->append(OdGeLineSeg2d(OdGeFlatPoint(x, a), OdGeFlatPoint(x, b)));
        if (m_strokeSources && m_inputIndexes)
          m_strokeSources->append(EdgePair{(*m_inputIndexes)[static_cast<unsigned>(pair.lower)],
                                           (*m_inputIndexes)[static_cast<unsigned>(pair.upper)]});
      }
    }
  }
}

void OdGeSwLnEventCatcherImpl::fillSlab(double from, double to, const SwLnActiveEdges& activeEdges) {
  if (!(to - m_tol.tolD > from)) return;
  OdArray<EdgePair> pairs;
  pairEdges(activeEdges, pairs);
  SwLnFillShell& shell = *m_fillOut;
  auto addVertex = [&shell](double x, double y) {
    shell.vertices.append(OdGePoint3d(x, y, 0.0));
    return static_cast<int>(shell.vertices.length()) - 1;
  };
  auto addTriangle = [&shell](int a, int b, int c, OdUInt8 va, OdUInt8 vb, OdUInt8 vc) {
    for (int v : {3, a, b, c}) shell.faces.append(v);
    for (OdUInt8 v : {va, vb, vc}) shell.edgeVisibility.append(v);
  };
  for (const EdgePair& pair : pairs) {
    const double v = yAt(pair.lower, from), c = yAt(pair.upper, from);
    const double f = yAt(pair.lower, to), h = yAt(pair.upper, to);
    if (!(v < c || f < h)) continue;
    const bool leftTall = std::fabs(v - c) > m_tol.tolD, rightTall = std::fabs(f - h) > m_tol.tolD;
    // The slab's sides and the diagonal are inner edges; the pieces of the boundary edges are drawn.
    const int leftLow = addVertex(from, v);
    const int leftHigh = leftTall ? addVertex(from, c) : leftLow;
    const int rightLow = addVertex(to, f);
    const int rightHigh = rightTall ? addVertex(to, h) : rightLow;
    if (leftTall) addTriangle(leftLow, leftHigh, rightLow, 0, rightTall ? 0 : 1, 1);
    if (rightTall) addTriangle(rightLow, leftHigh, rightHigh, leftTall ? 0 : 1, 1, 0);
  }
}
