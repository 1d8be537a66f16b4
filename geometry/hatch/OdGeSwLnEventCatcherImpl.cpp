#include "geometry/hatch/OdGeSwLnEventCatcherImpl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/hatch/OdGeHatchStrokes.h"
#include "geometry/hatch/OdGeSweepLine.h"
#include "geometry/hatch/SwLnSweepSets.h"
#include "runtime/errors/OdError.h"

OdGeSwLnEventCatcherImpl::OdGeSwLnEventCatcherImpl(const SwLnSegmentArray& segments, const OdGeIntArray& loopOfSegment,
                                                   const OdGeIntArray& loopFlags, const OdGeIntArray* inputIndexes,
                                                   OdGeHatchStrokes* strokes, OdArray<OdGeLineSeg2d>* strokeOut,
                                                   OdArray<EdgePair>* strokeSources, SwLnFillShell* fillOut,
                                                   const SwLnTolerances& tol, int fillMode, bool fill, bool alongY)
    : m_segments(segments), m_loopOfSegment(loopOfSegment), m_loopFlags(loopFlags), m_inputIndexes(inputIndexes),
      m_strokes(strokes), m_strokeOut(strokeOut), m_strokeSources(strokeSources), m_fillOut(fillOut), m_tol(tol),
      m_fillMode(fillMode), m_fill(fill), m_alongY(alongY) {
  if (!m_fill) return;
  const size_t n = segments.length();
  m_walkBudget = kSweepStepsPerSegment * static_cast<long long>(n) + kMaxSweepWalkSteps;
  m_openUpper.assign(n, -1);
  m_openFrom.assign(n, 0.0);
  m_insideBelow.assign(n, 0);
  m_touched.assign(n, 0);
  m_kept.assign(n, 0);
  m_openAt.assign(n, -1);
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (size_t e = 0; e < n; ++e) {
    if (!m_islands) m_islands = roleOfEdge(static_cast<int>(e)) == Role::kIsland;
    const SwLnSegment& s = segments[static_cast<unsigned>(e)];
    for (double v : {s.x0, s.x1, s.y0, s.y1}) {
      low = std::fmin(low, v);
      high = std::fmax(high, v);
    }
  }
  // Events this close along the sweep are followed as one: the ends of an edge along the sweep
  // line (which takes no part) and the two halves of a vertex that rounding split fall within it.
  m_groupSpan = std::fmax(m_tol.tolD, high > low ? (high - low) * 1e-10 : 0.0);
}

void OdGeSwLnEventCatcherImpl::catchEvent(const OdGeFlatPoint& point, const SwLnActiveEdges& activeEdges,
                                          const SwLnEventEdges& entries) {
  if (m_fill) {
    // The active edges are those after the previous event: its change joins those of the events
    // close before it, which are followed together once the sweep moves on.
    if (!m_firstEvent) {
      const SwLnActiveEdges::Change& change = activeEdges.lastChange();
      for (const EdgeIter& it : change.anchors) m_groupEdges.push_back(*it);
      m_groupAnew = m_groupAnew || change.reordered || change.anchors.empty();
      if (point.x - m_groupStart > m_groupSpan) {
        followFill(m_previousX, activeEdges);
        m_groupEdges.clear();
        m_groupRemoved.clear();
        m_groupAnew = false;
        m_groupStart = point.x;
      }
    } else {
      m_groupStart = point.x;
    }
    if (entries.isSetForm()) {
      for (const SwLnEventEdges::Pair& pair : entries.pairs())
        if (pair.kind == kSwLnEnd) m_groupRemoved.push_back(pair.edge);
    } else if (entries.inlineEntry().kind == kSwLnEnd) {
      m_groupRemoved.push_back(entries.inlineEntry().edge);
    }
  } else if (!m_firstEvent) {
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

OdGeSwLnEventCatcherImpl::Role OdGeSwLnEventCatcherImpl::roleOfEdge(int edge) const {
  const OdInt32 loop = m_loopOfSegment[static_cast<unsigned>(edge)];
  return roleOf(m_loopFlags[static_cast<unsigned>(loop)]);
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
  const double taken = m_lastStroke;
  auto firstOfSlab = [&]() {
    const double s = m_strokes->firstStrokeFrom(from);
    return s <= taken ? m_strokes->nextStroke(s) : s;
  };
  const double first = firstOfSlab();
  if (!(first < to && first + m_tol.tolD >= from)) return;
  OdArray<EdgePair> pairs;
  pairEdges(activeEdges, pairs);
  for (unsigned k = 0; k < pairs.length(); ++k) {
    const EdgePair& pair = pairs[k];
    // Each pair walks the strokes from the slab's first one: a generator of listed positions keeps an
    // index of its own, which the previous pair has run to the end.
    const double start = k == 0 ? first : firstOfSlab();
    for (double x = start, next = 0.0; x <= to; x = next) {
      m_lastStroke = std::fmax(m_lastStroke, x);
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

void OdGeSwLnEventCatcherImpl::walk(size_t steps) {
  m_walked += static_cast<long long>(steps);
  if (m_walked > m_walkBudget) throw OdError(eInvalidInput);
}

void OdGeSwLnEventCatcherImpl::followFill(double x, const SwLnActiveEdges& activeEdges) {
  if (m_islands || m_groupAnew || !followFillNear(x, activeEdges)) followFillAll(x, activeEdges);
}

bool OdGeSwLnEventCatcherImpl::followFillNear(double x, const SwLnActiveEdges& activeEdges) {
  const OdUInt32 removedMark = ++m_round;
  for (const int edge : m_groupRemoved) m_touched[static_cast<unsigned>(edge)] = removedMark;
  const OdUInt32 mark = ++m_round;
  // The changed edges still there, found in the order and taken bottom to top.
  struct Anchor {
    double y;
    int edge;
    EdgeIter node;
  };
  std::vector<Anchor> anchors;
  const SwLnActiveEdges::Set& nodes = activeEdges.nodes();
  for (const int edge : m_groupEdges) {
    OdUInt32& at = m_touched[static_cast<unsigned>(edge)];
    if (at == removedMark || at == mark) continue;
    at = mark;
    EdgeIter node = nodes.lower_bound(edge);
    while (node != nodes.end() && *node != edge && !nodes.key_comp()(edge, *node)) ++node;
    if (node == nodes.end() || *node != edge) return false;
    anchors.push_back(Anchor{yAt(edge, x), edge, node});
  }
  // Edges that meet at the event lie there in the order right of it: smaller slope lower.
  std::sort(anchors.begin(), anchors.end(), [this](const Anchor& a, const Anchor& b) {
    if (a.y != b.y) return a.y < b.y;
    const double sa = m_segments[static_cast<unsigned>(a.edge)].slope,
                 sb = m_segments[static_cast<unsigned>(b.edge)].slope;
    return sa != sb ? sa < sb : a.edge < b.edge;
  });
  auto stable = [&](EdgeIter it) {
    return m_touched[static_cast<unsigned>(*it)] != mark && roleOfEdge(*it) == Role::kParity;
  };
  std::vector<EdgePair> pairs;
  std::vector<int> candidates(m_groupRemoved.begin(), m_groupRemoved.end());
  for (const Anchor& anchor : anchors) {
    if (m_touched[static_cast<unsigned>(anchor.edge)] != mark) continue;  // met by a walk below
    // Down to the nearest parity edge left alone, whose stretch below it is right: everything
    // below was followed first.
    EdgeIter low = anchor.node;
    bool hasLow = false;
    double lowestPassed = HUGE_VAL;
    for (;;) {
      if (stable(low)) {
        hasLow = true;
        break;
      }
      lowestPassed = std::fmin(lowestPassed, yAt(*low, x));
      walk(1);
      if (low == activeEdges.begin()) break;
      --low;
    }
    // An edge that meets those passed at the event may have changed places with one of them, or
    // with a changed edge below it not followed yet: what it knows of the stretch below it does
    // not hold, and the pairing is made anew.
    if (hasLow && !(yAt(*low, x) < lowestPassed - m_tol.tolD)) return false;
    bool inside = hasLow ? m_insideBelow[static_cast<unsigned>(*low)] == 0 : false;
    int lower = hasLow ? *low : -1;
    if (hasLow) candidates.push_back(*low);
    // Up past the changed edges until a parity edge left alone finds the stretch below it as it
    // was: from there on nothing changed. (Past an odd number of boundary edges met, that is only
    // at the partner change further up, or nowhere.)
    EdgeIter it = hasLow ? std::next(low) : activeEdges.begin();
    for (; it != activeEdges.end(); ++it) {
      walk(1);
      const int edge = *it;
      const Role role = roleOfEdge(edge);
      OdUInt32& at = m_touched[static_cast<unsigned>(edge)];
      if (at != mark && role == Role::kParity && (m_insideBelow[static_cast<unsigned>(edge)] != 0) == inside) break;
      if (at == mark) at = 0;  // met
      m_insideBelow[static_cast<unsigned>(edge)] = inside ? 1 : 0;
      candidates.push_back(edge);
      if (role == Role::kParity) {
        if (inside) pairs.push_back(EdgePair{lower, edge});
        inside = !inside;
        lower = edge;
      }
    }
    if (it != activeEdges.end() && inside) pairs.push_back(EdgePair{lower, *it});
  }
  ++m_round;
  settlePairs(x, pairs, candidates);
  return true;
}

void OdGeSwLnEventCatcherImpl::followFillAll(double x, const SwLnActiveEdges& activeEdges) {
  walk(activeEdges.size());
  ++m_round;
  OdArray<EdgePair> found;
  pairEdges(activeEdges, found);
  std::vector<EdgePair> pairs(found.begin(), found.end());
  if (!m_islands) {
    bool inside = false;
    for (const int edge : activeEdges) {
      m_insideBelow[static_cast<unsigned>(edge)] = inside ? 1 : 0;
      if (roleOfEdge(edge) == Role::kParity) inside = !inside;
    }
  }
  settlePairs(x, pairs, m_openLowers);
}

void OdGeSwLnEventCatcherImpl::settlePairs(double x, const std::vector<EdgePair>& pairs,
                                           const std::vector<int>& candidates) {
  for (const EdgePair& pair : pairs) {
    const unsigned lower = static_cast<unsigned>(pair.lower);
    m_kept[lower] = m_round;
    if (m_openUpper[lower] == pair.upper) continue;
    if (m_openUpper[lower] >= 0) closePair(pair.lower, x);
    openPair(pair.lower, pair.upper, x);
  }
  // A copy: closing takes entries out of the open list, which may be the candidates.
  const std::vector<int> old(candidates);
  for (const int edge : old)
    if (m_openUpper[static_cast<unsigned>(edge)] >= 0 && m_kept[static_cast<unsigned>(edge)] != m_round)
      closePair(edge, x);
}

void OdGeSwLnEventCatcherImpl::openPair(int lower, int upper, double x) {
  const unsigned at = static_cast<unsigned>(lower);
  m_openUpper[at] = upper;
  m_openFrom[at] = x;
  m_openAt[at] = static_cast<int>(m_openLowers.size());
  m_openLowers.push_back(lower);
}

void OdGeSwLnEventCatcherImpl::closePair(int lower, double x) {
  const unsigned at = static_cast<unsigned>(lower);
  coverPair(lower, m_openUpper[at], m_openFrom[at], x);
  m_openUpper[at] = -1;
  const int position = m_openAt[at];
  m_openAt[at] = -1;
  const int last = m_openLowers.back();
  m_openLowers.pop_back();
  if (last != lower) {
    m_openLowers[static_cast<size_t>(position)] = last;
    m_openAt[static_cast<unsigned>(last)] = position;
  }
}

void OdGeSwLnEventCatcherImpl::finishFill() {
  if (!m_fill) return;
  // After the last event no edge is left: what is still open ends there.
  while (!m_openLowers.empty()) closePair(m_openLowers.back(), m_previousX);
}

void OdGeSwLnEventCatcherImpl::coverPair(int lower, int upper, double from, double to) {
  if (!(to - m_tol.tolD > from)) return;
  SwLnFillShell& shell = *m_fillOut;
  if (shell.faces.length() / 4 + 2 > kMaxFillTriangles) throw OdError(eInvalidInput);
  auto addVertex = [&shell](double x, double y) {
    shell.vertices.append(OdGePoint3d(x, y, 0.0));
    return static_cast<int>(shell.vertices.length()) - 1;
  };
  auto addTriangle = [&shell](int a, int b, int c, OdUInt8 va, OdUInt8 vb, OdUInt8 vc) {
    for (int v : {3, a, b, c}) shell.faces.append(v);
    for (OdUInt8 v : {va, vb, vc}) shell.edgeVisibility.append(v);
  };
  const double v = yAt(lower, from), c = yAt(upper, from);
  const double f = yAt(lower, to), h = yAt(upper, to);
  if (!(v < c || f < h)) return;
  const bool leftTall = std::fabs(v - c) > m_tol.tolD, rightTall = std::fabs(f - h) > m_tol.tolD;
  // The sides and the diagonal are inner edges; the pieces of the boundary edges are drawn.
  const int leftLow = addVertex(from, v);
  const int leftHigh = leftTall ? addVertex(from, c) : leftLow;
  const int rightLow = addVertex(to, f);
  const int rightHigh = rightTall ? addVertex(to, h) : rightLow;
  if (leftTall) addTriangle(leftLow, leftHigh, rightLow, 0, rightTall ? 0 : 1, 1);
  if (rightTall) addTriangle(rightLow, leftHigh, rightHigh, leftTall ? 0 : 1, 1, 0);
}
