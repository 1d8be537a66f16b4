#include "geometry/hatch/OdGeSweepLine.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "geometry/hatch/OdGeSwLnEventCatcher.h"
#include "geometry/hatch/SwLnSweepSets.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

// ---- the records of the sweep

void SwLnEventEdges::add(const Entry& entry) {
  auto pairsOf = [](const Entry& e, std::set<Pair>& out) {
    out.insert(Pair{e.edge, e.kind});
    if (e.kind == kSwLnCross) out.insert(Pair{e.secondEdge, e.kind});
  };
  if (!m_setForm) {
    auto present = [this](int edge) { return edge == m_inline.edge || (edge >= 0 && edge == m_inline.secondEdge); };
    if (present(entry.edge) && (entry.kind != kSwLnCross || present(entry.secondEdge))) return;
    m_setForm = true;
    pairsOf(m_inline, m_pairs);
  }
  pairsOf(entry, m_pairs);
}

double SwLnSweepState::yAt(int edge, double x) const {
  const SwLnSegment& s = (*segments)[static_cast<unsigned>(edge)];
  if (x < s.x0) return s.y0;
  if (x > s.x1) return s.y1;
  return s.y0 + s.slope * (x - s.x0);
}

bool SwLnSweepState::before(int a, int b) const {
  const double ya = yAt(a, sx), yb = yAt(b, sx);
  if (yb - ya > tol.tolD) return true;
  if (ya - yb > tol.tolD) return false;
  const double sa = (*segments)[static_cast<unsigned>(a)].slope, sb = (*segments)[static_cast<unsigned>(b)].slope;
  const bool above = ya - sy > tol.tolD && yb - sy > tol.tolD;
  const bool below = sy - ya > tol.tolD && sy - yb > tol.tolD;
  // Meeting above the sweep point, or at it while edges are removed: the order left of the meeting point.
  if (above || (!below && phase != 1)) return sa - sb > tol.tolA;
  return sb - sa > tol.tolA;
}

namespace {

constexpr double kLargest = DBL_MAX;

struct EventPoint {
  double x, y;
};

struct EventOrder {
  double tolD;
  bool operator()(const EventPoint& p, const EventPoint& q) const {
    return q.x - p.x > tolD || (std::fabs(p.x - q.x) < tolD && q.y - p.y > tolD);
  }
};

struct Crossing {
  int lower, upper;
  double x, y;
};

using EventMap = std::map<EventPoint, SwLnEventEdges, EventOrder>;

class Sweep {
 public:
  Sweep(OdGeSwLnEventCatcher& catcher, const SwLnSegmentArray& segments, const SwLnTolerances& tol)
      : m_catcher(catcher), m_segments(segments), m_tol(tol), m_active(m_state), m_events(EventOrder{tol.tolD}) {
    m_state.tol = tol;
    m_state.segments = &segments;
    m_crossings.reserve(2);
  }

  void run() {
    const int n = static_cast<int>(m_segments.length());
    for (int e = 0; e < n; ++e) {
      const SwLnSegment& s = m_segments[static_cast<unsigned>(e)];
      if (s.slope == kLargest) continue;
      addEventEntry(EventPoint{s.x0, s.y0}, {kSwLnBegin, e, -1});
      addEventEntry(EventPoint{s.x1, s.y1}, {kSwLnEnd, e, -1});
    }
    thinCoincidentStarts();
    const long long budget = sweepEventBudget(static_cast<unsigned>(n));
    m_walkBudget = kSweepStepsPerSegment * n + kMaxSweepWalkSteps;
    long long processed = 0;
    while (!m_events.empty()) {
      if (++processed > budget) throw OdError(eInvalidInput);
      const auto event = m_events.begin();
      const EventPoint p = event->first;
      m_state.sx = p.x;
      m_state.sy = -kLargest;
      m_catcher.catchEvent(OdGeFlatPoint(p.x, p.y), m_active, event->second);
      m_active.lastChange().anchors.clear();
      m_active.lastChange().reordered = false;
      m_state.sy = p.y;
      m_state.phase = 0;
      m_crossings.clear();
      if (event->second.isSetForm())
        processSet(event->second);
      else
        processInline(event->second.inlineEntry());
      crossAtChange(orderThroughEvent());
      registerCollected(event);
      m_events.erase(event);
    }
    m_active.lastChange().anchors.clear();
    m_active.nodes().clear();
  }

 private:
  using Iter = SwLnActiveEdges::Set::iterator;

  const SwLnSegment& seg(int e) const { return m_segments[static_cast<unsigned>(e)]; }
  Iter begin() { return m_active.nodes().begin(); }
  Iter end() { return m_active.nodes().end(); }
  bool before(int a, int b) const { return m_state.before(a, b); }
  bool equal(int a, int b) const { return !before(a, b) && !before(b, a); }

  void addEventEntry(const EventPoint& p, const SwLnEventEdges::Entry& entry) {
    const auto it = m_events.find(p);
    if (it == m_events.end())
      m_events.emplace(p, SwLnEventEdges(entry));
    else
      it->second.add(entry);
  }

  // Coincident segments that begin at one crowded event: an odd group keeps one, an even group two.
  void thinCoincidentStarts() {
    for (auto& [point, entries] : m_events) {
      if (!entries.isSetForm() || entries.pairs().size() <= 10) continue;
      std::map<EventPoint, std::vector<int>, EventOrder> groups(EventOrder{m_tol.tolD});
      for (const SwLnEventEdges::Pair& pair : entries.pairs())
        if (pair.kind == kSwLnBegin) groups[EventPoint{seg(pair.edge).x1, seg(pair.edge).y1}].push_back(pair.edge);
      for (const auto& [end, edges] : groups) {
        if (edges.size() < 3) continue;
        const size_t keep = edges.size() % 2 ? 1 : 2;
        for (size_t i = keep; i < edges.size(); ++i) entries.pairs().erase(SwLnEventEdges::Pair{edges[i], kSwLnBegin});
      }
    }
  }

  Iter findActiveEdge(int e) {
    Iter it = m_active.nodes().lower_bound(e);
    if (it == end() || before(e, *it)) return end();
    for (; it != end() && !before(e, *it); ++it)
      if (*it == e) return it;
    return end();
  }

  Iter linearScan(int e) {
    walk(m_active.nodes().size());
    for (Iter it = begin(); it != end(); ++it)
      if (*it == e) return it;
    return end();
  }

  // Walks over every active edge: a few per event make the sweep quadratic, and are counted.
  void walk(size_t steps) {
    m_walked += static_cast<long long>(steps);
    if (m_walked > m_walkBudget) throw OdError(eInvalidInput);
  }

  // The lookups of single-entry events: one repair of the order, then the scan.
  Iter locate(int e) {
    Iter it = findActiveEdge(e);
    if (it == end() && repairActiveOrder()) it = findActiveEdge(e);
    return it != end() ? it : linearScan(e);
  }

  // The nodes of two edges. A repair made while the second is looked up moves nodes and lets go
  // of the first one's: that one is found again, without another repair.
  void locatePair(int first, int second, Iter& firstIt, Iter& secondIt) {
    firstIt = locate(first);
    const unsigned repairs = m_repairs;
    secondIt = locate(second);
    if (m_repairs == repairs) return;
    firstIt = findActiveEdge(first);
    if (firstIt == end()) firstIt = linearScan(first);
  }

  bool repairActiveOrder() {
    std::vector<int> moved;
    auto& nodes = m_active.nodes();
    if (nodes.empty()) return false;
    walk(nodes.size());
    // The change's anchors point at nodes; the edges they name are found again once nodes move.
    std::vector<SwLnActiveEdges::Set::const_iterator>& anchors = m_active.lastChange().anchors;
    std::vector<int> anchored;
    anchored.reserve(anchors.size());
    for (const auto& anchor : anchors) anchored.push_back(*anchor);
    Iter prev = nodes.begin();
    for (Iter it = std::next(prev); it != nodes.end();) {
      if (before(*it, *prev) && !before(*prev, *it)) {
        moved.push_back(*it);
        it = nodes.erase(it);
      } else {
        prev = it++;
      }
    }
    if (moved.empty()) return false;
    ++m_repairs;
    for (int e : moved) nodes.insert(e);
    m_active.lastChange().reordered = true;
    anchors.clear();
    for (int e : anchored) {
      Iter it = findActiveEdge(e);
      if (it == end()) it = linearScan(e);
      if (it != end()) anchors.push_back(it);
    }
    return true;
  }

  // The end of the run that starts at the node: the first node strictly after it.
  Iter runEnd(Iter start) {
    Iter it = start;
    while (it != end() && !before(*start, *it)) ++it;
    return it;
  }
  // The start of the run that holds the node, walking down over nodes equal to it.
  Iter runStartBelow(Iter node) {
    Iter it = node;
    while (it != begin() && equal(*std::prev(it), *it)) --it;
    return it;
  }

  bool segmentsCross(int a, int b, EventPoint& p) const {
    const SwLnSegment& s = seg(a);
    const SwLnSegment& t = seg(b);
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, ex = t.x1 - t.x0, ey = t.y1 - t.y0;
    const double c = dy * ex - dx * ey;
    if (c == 0.0) return false;
    const double sine2 = c * c / (ex * ex + ey * ey) / (dx * dx + dy * dy);
    if (sine2 <= m_tol.tolA * m_tol.tolA) return false;
    const double u = (ex * (t.y0 - s.y0) - ey * (t.x0 - s.x0)) / c;
    p = EventPoint{s.x0 + dx * u, s.y0 + dy * u};
    auto strictlyWithin = [](double v, double a0, double a1) {
      if (a0 == a1) return v == a0;
      return v > std::fmin(a0, a1) && v < std::fmax(a0, a1);
    };
    return strictlyWithin(p.x, s.x0, s.x1) && strictlyWithin(p.y, s.y0, s.y1) && strictlyWithin(p.x, t.x0, t.x1) &&
           strictlyWithin(p.y, t.y0, t.y1);
  }

  bool collinear(int a, int b) const {
    const SwLnSegment& s = seg(a);
    const SwLnSegment& t = seg(b);
    return std::fabs(s.slope - t.slope) <= m_tol.tolA &&
           std::fabs((s.y0 - s.slope * s.x0) - (t.y0 - t.slope * t.x0)) <= m_tol.tolA;
  }

  // Crossings are kept as (lower edge, upper edge) in the order of the moment.
  void registerCrossing(int lower, int upper) {
    EventPoint p{};
    if (!segmentsCross(lower, upper, p)) return;
    const bool after =
        p.x - m_state.sx > m_tol.tolD || (std::fabs(m_state.sx - p.x) < m_tol.tolD && p.y - m_state.sy > m_tol.tolD);
    if (after) m_crossings.push_back(Crossing{lower, upper, p.x, p.y});
  }

  // The edges through the event point, its own or passing, in the order right of it: an edge that
  // passes through the point keeps its place among the others only where no edge between them
  // ended there. The edges are found from the change's anchors.
  bool orderThroughEvent() {
    std::vector<SwLnActiveEdges::Set::const_iterator>& anchors = m_active.lastChange().anchors;
    if (anchors.empty()) return false;
    m_state.phase = 1;
    auto through = [this](int e) { return std::fabs(m_state.yAt(e, m_state.sx) - m_state.sy) <= m_tol.tolD; };
    // The band is a few edges: it is searched, not indexed.
    std::vector<Iter>& band = m_band;
    band.clear();
    auto inBand = [&band](int e) {
      for (Iter it : band)
        if (*it == e) return true;
      return false;
    };
    bool disordered = false;
    for (const auto& anchor : anchors) {
      if (!through(*anchor) || inBand(*anchor)) continue;
      Iter lo = anchor;
      while (lo != begin() && through(*std::prev(lo))) --lo;
      Iter prev = end();
      for (Iter it = lo; it != end() && through(*it); prev = it++) {
        if (prev != end() && before(*it, *prev)) disordered = true;
        if (!inBand(*it)) band.push_back(it);
      }
    }
    if (!disordered) return false;
    // The band's nodes go back at their places; the anchors that were among them follow.
    std::vector<SwLnActiveEdges::Set::const_iterator> kept;
    for (const auto& anchor : anchors)
      if (!inBand(*anchor)) kept.push_back(anchor);
    std::vector<int> edges;
    for (Iter it : band) edges.push_back(*it);
    for (Iter it : band) m_active.nodes().erase(it);
    anchors = kept;
    for (int e : edges) anchors.push_back(m_active.nodes().insert(e));
    return true;
  }

  // Every node the event changed is tested against its neighbours: a removal makes neighbours of
  // edges that the insertions next to it do not meet. Two edges through the event point cannot
  // cross after it, and an edge it began was tested where it went in, unless the order was put
  // right since.
  void crossAtChange(bool reordered) {
    auto here = [this](double x, double y) {
      return std::fabs(x - m_state.sx) <= m_tol.tolD && std::fabs(y - m_state.sy) <= m_tol.tolD;
    };
    auto through = [&](int e) { return here(m_state.sx, m_state.yAt(e, m_state.sx)); };
    auto begun = [&](int e) { return here(seg(e).x0, seg(e).y0); };
    auto test = [&](int lower, int upper) {
      if (!reordered && (begun(lower) || begun(upper))) return;
      if (through(lower) && through(upper)) return;
      registerCrossing(lower, upper);
    };
    // Registering leaves the nodes and the anchors as they are.
    for (Iter it : m_active.lastChange().anchors) {
      if (it != begin()) test(*std::prev(it), *it);
      if (std::next(it) != end()) test(*it, *std::next(it));
    }
  }

  void crossAdjacentGroups(Iter lowerStart, Iter upperStart) {
    const Iter lowerEnd = runEnd(lowerStart), upperEnd = runEnd(upperStart);
    for (Iter a = lowerStart; a != lowerEnd; ++a)
      for (Iter b = upperStart; b != upperEnd; ++b)
        if (*a != *b) registerCrossing(*a, *b);
  }

  void processSet(SwLnEventEdges& entries) {
    bool allEnd = true;
    for (const SwLnEventEdges::Pair& pair : entries.pairs()) allEnd = allEnd && pair.kind == kSwLnEnd;
    std::vector<Iter> collected;
    std::set<int> collectedEdges;
    // The order is repaired only when a lookup fails, as for single events: a repair walks every
    // active edge, which for each event of a boundary of n edges would cost n again.
    bool repaired = false;
    for (bool again = true; again;) {
      again = false;
      collected.clear();
      collectedEdges.clear();
      for (const SwLnEventEdges::Pair& pair : entries.pairs()) {
        if (pair.kind == kSwLnBegin || collectedEdges.count(pair.edge)) continue;
        Iter it = findActiveEdge(pair.edge);
        if (it == end()) {
          m_state.phase = 1;
          it = findActiveEdge(pair.edge);
          m_state.phase = 0;
        }
        if (it == end() && !repaired) {
          repaired = true;
          // The nodes moved: what was collected is looked up again.
          if (repairActiveOrder()) {
            again = true;
            break;
          }
        }
        if (it == end()) it = linearScan(pair.edge);
        if (it == end()) continue;
        collected.push_back(it);
        collectedEdges.insert(pair.edge);
      }
    }
    Iter lowerNeighbour = end(), upperNeighbour = end();
    std::vector<Iter> survivors;
    if (allEnd && !collected.empty())
      neighboursOfRemovedBlock(collected.front(), collectedEdges, lowerNeighbour, upperNeighbour, survivors);
    Iter changeBelow = lowerNeighbour, changeAbove = upperNeighbour;
    if (!allEnd && !collected.empty())
      neighboursOfRemovedBlock(collected.front(), collectedEdges, changeBelow, changeAbove, survivors);
    for (Iter it : collected) m_active.nodes().erase(it);
    std::vector<SwLnActiveEdges::Set::const_iterator>& anchors = m_active.lastChange().anchors;
    if (changeBelow != end()) anchors.push_back(changeBelow);
    if (changeAbove != end()) anchors.push_back(changeAbove);
    // An edge left among those removed had some of them below it: it changed too.
    for (Iter it : survivors) anchors.push_back(it);

    m_state.phase = 1;
    std::set<int> inserted;
    int top = -1, bottom = -1;
    for (const SwLnEventEdges::Pair& pair : entries.pairs()) {
      if (pair.kind == kSwLnEnd || !inserted.insert(pair.edge).second) continue;
      anchors.push_back(m_active.nodes().insert(pair.edge));
      const double slope = seg(pair.edge).slope;
      if (top < 0 || slope > seg(top).slope) top = pair.edge;
      if (bottom < 0 || slope < seg(bottom).slope) bottom = pair.edge;
    }
    if (top >= 0) {
      Iter topIt = acceptedLowerBound(top), bottomIt = acceptedLowerBound(bottom);
      if ((topIt == end() || bottomIt == end()) && repairActiveOrder()) {
        topIt = acceptedLowerBound(top);
        bottomIt = acceptedLowerBound(bottom);
      }
      if (topIt != end()) {
        const Iter above = runEnd(topIt);
        if (above != end()) crossAdjacentGroups(topIt, above);
      }
      if (bottomIt != end() && bottomIt != begin()) crossAdjacentGroups(runStartBelow(std::prev(bottomIt)), bottomIt);
    } else if (lowerNeighbour != end() && upperNeighbour != end()) {
      crossAdjacentGroups(runStartBelow(lowerNeighbour), upperNeighbour);
    }
  }

  // The first node of the edge's run: the lower bound, unless the edge comes strictly before it.
  Iter acceptedLowerBound(int e) {
    const Iter it = m_active.nodes().lower_bound(e);
    return (it == end() || before(e, *it)) ? end() : it;
  }

  // The surviving nodes next to the block of nodes about to be removed, widened over equal and
  // removed neighbours, and those the block holds.
  void neighboursOfRemovedBlock(Iter from, const std::set<int>& removed, Iter& lower, Iter& upper,
                                std::vector<Iter>& survivors) {
    Iter lo = from, hi = from;
    while (lo != begin()) {
      const Iter p = std::prev(lo);
      if (!removed.count(*p) && !equal(*p, *lo)) break;
      lo = p;
    }
    for (Iter n = std::next(hi); n != end() && (removed.count(*n) || equal(*n, *hi)); n = std::next(hi)) hi = n;
    for (Iter k = lo;; ++k) {
      if (!removed.count(*k)) survivors.push_back(k);
      if (k == hi) break;
    }
    lower = lo != begin() ? std::prev(lo) : end();
    upper = std::next(hi);
    if (lower != end() && removed.count(*lower)) lower = end();
    if (upper != end() && removed.count(*upper)) upper = end();
  }

  void processInline(const SwLnEventEdges::Entry& entry) {
    switch (entry.kind) {
      case kSwLnBegin: {
        m_state.phase = 1;
        const Iter it = m_active.nodes().insert(entry.edge);
        m_active.lastChange().anchors.push_back(it);
        EventPoint p{};
        const Iter above = std::next(it);
        if (above != end())
          for (Iter k = above, stop = runEnd(above); k != stop; ++k)
            if (segmentsCross(entry.edge, *k, p)) m_crossings.push_back(Crossing{entry.edge, *k, p.x, p.y});
        if (it != begin()) {
          const Iter below = std::prev(it);
          for (Iter k = runStartBelow(below);; ++k) {
            if (segmentsCross(*k, entry.edge, p)) m_crossings.push_back(Crossing{*k, entry.edge, p.x, p.y});
            if (k == below) break;
          }
        }
        break;
      }
      case kSwLnEnd: {
        const Iter it = locate(entry.edge);
        if (it == end()) return;
        Iter lo = runStartBelow(it);
        Iter hi = it;
        for (Iter n = std::next(hi); n != end() && equal(*n, *it); n = std::next(hi)) hi = n;
        if (lo != begin() && std::next(hi) != end()) {
          const Iter below = std::prev(lo), above = std::next(hi);
          const Iter belowStart = runStartBelow(below), aboveEnd = runEnd(above);
          for (Iter a = belowStart;; ++a) {
            for (Iter b = above; b != aboveEnd; ++b) registerCrossing(*a, *b);
            if (a == below) break;
          }
        }
        const Iter after = m_active.nodes().erase(it);
        if (after != end()) m_active.lastChange().anchors.push_back(after);
        if (after != begin()) m_active.lastChange().anchors.push_back(std::prev(after));
        break;
      }
      default: {
        Iter b, a;
        locatePair(entry.secondEdge, entry.edge, b, a);
        if (a == end() || b == end()) return;
        if (std::next(b) != end()) registerCrossing(entry.edge, *std::next(b));
        if (a != begin()) registerCrossing(*std::prev(a), entry.secondEdge);
        // The two edges change places in the order.
        const int edgeA = *a;
        const int edgeB = *b;
        const_cast<int&>(*b) = edgeA;
        const_cast<int&>(*a) = edgeB;
        m_active.lastChange().anchors.push_back(a);
        m_active.lastChange().anchors.push_back(b);
        m_state.phase = 1;
        break;
      }
    }
  }

  // Whether the event begins or ends the edge.
  static bool beginsOrEnds(const SwLnEventEdges& entries, int edge) {
    if (!entries.isSetForm()) return entries.inlineEntry().kind != kSwLnCross && entries.inlineEntry().edge == edge;
    return entries.pairs().count({edge, kSwLnBegin}) || entries.pairs().count({edge, kSwLnEnd});
  }

  void registerCollected(EventMap::iterator current) {
    for (const Crossing& c : m_crossings) {
      const EventPoint p{c.x, c.y};
      auto it = m_events.find(p);
      const SwLnEventEdges::Entry entry{kSwLnCross, c.lower, c.upper};
      // A crossing on a later event is that event's too: dropped, the two edges would keep the
      // order they had before it from there on. Not where the event begins or ends one of them
      // (it puts them in order itself, and an edge ending there would be put back), nor on the
      // event being finished.
      auto joins = [&](EventMap::iterator at, int a, int b) {
        return at != current && !beginsOrEnds(at->second, a) && !beginsOrEnds(at->second, b);
      };
      if (it == m_events.end()) {
        it = m_events.emplace(p, SwLnEventEdges(entry)).first;
      } else {
        const double limit = it->first.x + m_tol.tolD;
        const bool beginAfter = seg(c.lower).x0 >= limit && seg(c.upper).x0 >= limit;
        if (!beginAfter && !joins(it, c.lower, c.upper)) continue;
        it->second.add(entry);
      }
      Iter pIt, qIt;
      locatePair(c.lower, c.upper, pIt, qIt);
      if (pIt == end() || qIt == end()) continue;
      EventPoint x{};
      for (Iter k = pIt; k != begin();) {
        --k;
        if (!collinear(*k, c.lower)) break;
        if (segmentsCross(*k, c.upper, x) && joins(it, *k, c.upper)) it->second.add({kSwLnCross, *k, c.upper});
      }
      for (Iter f = std::next(qIt); f != end() && collinear(*f, c.upper); ++f) {
        for (Iter g = pIt;; --g) {
          if (g != pIt && !collinear(*g, c.lower)) break;
          if (segmentsCross(*g, *f, x) && joins(it, *g, *f)) it->second.add({kSwLnCross, *g, *f});
          if (g == begin()) break;
        }
      }
    }
  }

  OdGeSwLnEventCatcher& m_catcher;
  const SwLnSegmentArray& m_segments;
  SwLnTolerances m_tol;
  SwLnSweepState m_state;
  SwLnActiveEdges m_active;
  EventMap m_events;
  std::vector<Crossing> m_crossings;
  // Repairs that moved nodes so far: an iterator taken before one no longer holds.
  unsigned m_repairs = 0;
  std::vector<Iter> m_band;  // the nodes through the event point, kept for their storage
  long long m_walked = 0;
  long long m_walkBudget = 0;
};

}  // namespace

long long sweepEventBudget(unsigned segments) {
  return kSweepEventsPerSegment * static_cast<long long>(segments) + kMaxSweepCrossingEvents;
}

void runSweepLine(OdGeSwLnEventCatcher& catcher, const SwLnSegmentArray& segments, const SwLnTolerances& tol) {
  Sweep(catcher, segments, tol).run();
}
