// The repair passes of a face loop in the parameter box of a closed surface.

#include <algorithm>
#include <cmath>
#include <vector>

#include "modeler/render/stGraph.h"
#include "modeler/render/wrSurface.h"
#include "runtime/errors/OdError.h"

namespace {

// The coordinate index runs through all the passes below: 0 is u, 1 is v, and 1 - c is the other
// direction. This overload returns a reference so that a pass can move the node.
double& coordinate(stNode& n, int c) { return c == 0 ? n.u : n.v; }
double coordinate(const stNode& n, int c) { return c == 0 ? n.u : n.v; }

// Brings one coordinate into [lo, hi]: a closed direction is shifted by whole periods, an open one
// is clamped however far out it lies. An infinite or NaN bound leaves x as it is. With t = 0.01 on
// an open range 0 to 1, 0.004 becomes 0 but 0.006 stays, since only half of t counts on the inner
// side.
void normaliseOne(double& x, bool closed, double period, double lo, double hi, double t) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return;
  if (closed && period > 0.0) {
    // Just past a bound is on it, not a period round.
    if (std::fabs(x - lo) <= t) {
      x = lo;
      return;
    }
    if (std::fabs(x - hi) <= t) {
      x = hi;
      return;
    }
    // With lo = 0, hi = period = 6, x = -1 becomes 5 and x = 13 becomes 1. The shift can land just
    // beside a bound, so the snap is repeated after it. More than 64 periods away, x stays outside
    // the box.
    for (int guard = 0; guard < 64 && x < lo; ++guard) x += period;
    for (int guard = 0; guard < 64 && x > hi; ++guard) x -= period;
    if (std::fabs(x - lo) <= t)
      x = lo;
    else if (std::fabs(x - hi) <= t)
      x = hi;
  } else if (x < lo + t / 2) {
    x = lo;
  } else if (x > hi - t / 2) {
    x = hi;
  }
}

}  // namespace

void stLoop::normaliseInBox(const wrParamDomain& d, double t) {
  for (stNode* n : nodes) {
    normaliseOne(n->u, d.closedU, d.uPeriod, d.uMin, d.uMax, t);
    normaliseOne(n->v, d.closedV, d.vPeriod, d.vMin, d.vMax, t);
    // A pole side attracts nodes within the full t, where the clamp of an open direction reaches
    // only t / 2 inwards. The node must sit exactly on the side because wrClassifyParamPoint and
    // collapsePoleRun look for poles within 1e-10.
    if (d.poleUMin && std::fabs(n->u - d.uMin) <= t) n->u = d.uMin;
    if (d.poleUMax && std::fabs(n->u - d.uMax) <= t) n->u = d.uMax;
    if (d.poleVMin && std::fabs(n->v - d.vMin) <= t) n->v = d.vMin;
    if (d.poleVMax && std::fabs(n->v - d.vMax) <= t) n->v = d.vMax;
  }
}

// Replaces each run of nodes on the line (coordinate c equal to bound) by two nodes, one straight
// across from the node before the run and one from the node after it. On v = 3, a run with u =
// 1.3, 2, 3.5 between neighbours at u = 1 and u = 4 becomes (1, 3), (4, 3). The loop afterwards
// starts at its first node off the line; one lying wholly on the line is left alone.
void stLoop::collapsePoleRun(double bound, int c, wrNodePool& pool) {
  const int other = 1 - c;
  auto on = [&](const stNode* n) { return std::fabs(coordinate(*n, c) - bound) <= 1e-10; };
  if (nodes.size() < 3) return;
  size_t start = nodes.size();
  // Starting off the line means that a run wrapping round the end of the array is met in one
  // piece.
  for (size_t i = 0; i < nodes.size(); ++i)
    if (!on(nodes[i])) {
      start = i;
      break;
    }
  if (start == nodes.size()) return;
  // Rebuilt as a new sequence walking once round from the first node off the line.
  std::vector<stNode*> out;
  const size_t n = nodes.size();
  out.reserve(n + 4);
  size_t i = 0;
  while (i < n) {
    stNode* node = nodes[(start + i) % n];
    if (!on(node)) {
      out.push_back(node);
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && on(nodes[(start + j) % n])) ++j;
    // A run that the array's first node follows (it ends with the array's last entry) ends the
    // walk as it is.
    if ((start + j) % n == 0) {
      // This happens only when the walk began at index 0 and the run reaches the end of the array,
      // so j equals n and leaving the loop here loses no node.
      for (size_t k = i; k < j; ++k) out.push_back(nodes[(start + k) % n]);
      break;
    }
    stNode* before = nodes[(start + i + n - 1) % n];
    stNode* after = nodes[(start + j) % n];
    stNode* first = node;
    stNode* last = nodes[(start + j - 1) % n];
    // A run of one node still needs two ends, so a second node is made with the same 3d point
    // index: both are the same vertex in space and differ only in the parameter plane.
    if (j - i == 1 || last == first) {
      last = pool.allocate();
      last->u = first->u;
      last->v = first->v;
      last->pointIndex = first->pointIndex;
    }
    coordinate(*first, c) = bound;
    coordinate(*last, c) = bound;
    // Both neighbours are off the line, so no earlier run has moved them and their coordinates can
    // be read at this point.
    coordinate(*first, other) = coordinate(*before, other);
    coordinate(*last, other) = coordinate(*after, other);
    out.push_back(first);
    out.push_back(last);
    i = j;
  }
  nodes.swap(out);
}

// Merges neighbours that lie within minStep in both coordinates, or that stNodesDistinct does not
// tell apart. The earlier node of a pair survives and takes over the links of the other, which is
// marked as dropped.
void stLoop::removeDuplicateNodes(double minStep) {
  auto same = [minStep](const stNode* a, const stNode* b) {
    return a == b || (std::fabs(a->u - b->u) <= minStep && std::fabs(a->v - b->v) <= minStep) ||
           !stNodesDistinct(*a, *b);
  };
  auto merge = [](stNode* keep, stNode* gone) {
    if (keep == gone) return;
    keep->takeLinksOf(*gone);
    gone->edges.clear();
    gone->dropped = 1;
  };
  // The closing pair goes first and the front node is kept, so the loop keeps its starting node.
  while (nodes.size() > 1 && same(nodes.back(), nodes.front())) {
    merge(nodes.front(), nodes.back());
    nodes.pop_back();
  }
  for (size_t i = 1; i < nodes.size();) {
    // The comparison is with the last node kept, not the last one removed, so a chain of tiny
    // steps is not swallowed whole: with minStep 0.1, u = 0, 0.08, 0.16 loses 0.08 but the step
    // from 0 to 0.16 is too long for the minStep test.
    if (same(nodes[i], nodes[i - 1])) {
      merge(nodes[i - 1], nodes[i]);
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // One remaining node encloses nothing, so the loop is emptied, which callers can take as the
  // sign to remove it.
  if (nodes.size() == 1) {
    nodes.front()->dropped = 1;
    nodes.clear();
  }
}

// Returns 2 for a counter-clockwise loop and 1 for a clockwise one, plus 4 when the area is within
// the tolerance. The unit square (0,0), (1,0), (1,1), (0,1) has area 1 and gives 2.
// unwrapAndClassify uses the opposite numbering, so the two results must not be mixed.
OdUInt32 stLoop::windingClassIn(const wrParamDomain& d, double areaTolerance) const {
  const size_t n = nodes.size();
  if (n < 2) return 0;
  if (!d.planeOrNurbs) {
    // The first step (from the closing one on) that still jumps a seam decides.
    for (size_t k = 0; k < n; ++k) {
      const stNode* a = nodes[(k + n - 1) % n];
      const stNode* b = nodes[k];
      const double du = b->u - a->u, dv = b->v - a->v;
      // A loop that goes round the surface has no meaningful enclosed area, so the direction of
      // the jump gives the class and bit 4 is set with it: 5 is 1 + 4 and 6 is 2 + 4. The signs
      // for u and v are opposite.
      if (d.closedU && std::fabs(du) > d.uJump) return du > 0.0 ? 5u : 6u;
      if (d.closedV && std::fabs(dv) > d.vJump) return dv < 0.0 ? 5u : 6u;
    }
  }
  double twice = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const stNode* a = nodes[i];
    const stNode* b = nodes[(i + 1) % n];
    twice += a->u * b->v - a->v * b->u;
  }
  const double area = 0.5 * twice;
  return (area > 0.0 ? 2u : 1u) | (std::fabs(area) <= areaTolerance ? 4u : 0u);
}

// Returns 1 on a seam, 2 on a pole side, 3 on both and 4 on neither. Poles are matched within
// 1e-10 while t applies to the seam alone, so nodes should have been put on the pole sides before.
int wrClassifyParamPoint(const wrParamDomain& d, double u, double v, double t) {
  const bool pole = (d.poleUMin && std::fabs(u - d.uMin) <= 1e-10) || (d.poleUMax && std::fabs(u - d.uMax) <= 1e-10) ||
                    (d.poleVMin && std::fabs(v - d.vMin) <= 1e-10) || (d.poleVMax && std::fabs(v - d.vMax) <= 1e-10);
  const bool seam = wrOnSeamLine(d, u, v, t);
  return seam ? (pole ? 3 : 1) : (pole ? 2 : 4);
}

// On a surface closed in both directions only the u bounds are tested; wrOnUSeam and wrOnVSeam
// answer for each direction separately.
bool wrOnSeamLine(const wrParamDomain& d, double u, double v, double t) {
  if (d.closedU) return std::fabs(u - d.uMin) <= t || std::fabs(u - d.uMax) <= t;
  if (d.closedV) return std::fabs(v - d.vMin) <= t || std::fabs(v - d.vMax) <= t;
  return false;
}

bool wrOnUSeam(const wrParamDomain& d, double u, double t) {
  return d.closedU && (std::fabs(u - d.uMin) <= t || std::fabs(u - d.uMax) <= t);
}

bool wrOnVSeam(const wrParamDomain& d, double v, double t) {
  return d.closedV && (std::fabs(v - d.vMin) <= t || std::fabs(v - d.vMax) <= t);
}

// A node at a box corner on a pole side could stand at either end of that side, and its neighbours
// and the face's orientation decide which. On a doubly closed surface the corner nodes are then
// moved by whole periods next to a neighbour.
void stLoop::fixPoleCorners(const wrParamDomain& d, bool reversed, double t) {
  const size_t n = nodes.size();
  if (n == 0) return;
  // line: the coordinate fixed along the pole line; the corner; the coordinate set and its value
  // (the line's other end); whether the move of each branch wants the normal reversed.
  struct Row {
    bool runs;
    int line;
    double lineValue, cornerU, cornerV;
    double endValue;
    bool xReversed, otherReversed;
  };
  const bool uRows = d.closedU, vRows = d.closedV;
  const Row rows[] = {
      {d.poleVMax && uRows, 1, d.vMax, d.uMin, d.vMax, d.uMax, true, false},
      {d.poleVMax && uRows, 1, d.vMax, d.uMax, d.vMax, d.uMin, false, true},
      {d.poleVMin && uRows, 1, d.vMin, d.uMin, d.vMin, d.uMax, false, true},
      {d.poleVMin && uRows, 1, d.vMin, d.uMax, d.vMin, d.uMin, true, false},
      {d.poleUMin && vRows, 0, d.uMin, d.uMin, d.vMax, d.vMin, false, true},
      {d.poleUMin && vRows, 0, d.uMin, d.uMin, d.vMin, d.vMax, true, false},
      {d.poleUMax && vRows, 0, d.uMax, d.uMax, d.vMax, d.vMin, false, true},
      {d.poleUMax && vRows, 0, d.uMax, d.uMax, d.vMin, d.vMax, false, true},
  };
  for (const Row& row : rows) {
    if (!row.runs) continue;
    const int other = 1 - row.line;
    auto onLine = [&](const stNode* x) { return std::fabs(coordinate(*x, row.line) - row.lineValue) <= t; };
    auto atEnd = [&](const stNode* x) { return std::fabs(coordinate(*x, other) - row.endValue) <= t; };
    for (size_t i = 0; i < n; ++i) {
      stNode* node = nodes[i];
      if (std::fabs(node->u - row.cornerU) > t || std::fabs(node->v - row.cornerV) > t) continue;
      const stNode* prev = nodes[(i + n - 1) % n];
      const stNode* next = nodes[(i + 1) % n];
      // branchX holds when the loop arrives from off the pole line or from its far end. With u
      // from 0 to 6, a pole at v = 3 and a reversed normal, the corner (0,3) between (0,1) and
      // (2,3) moves to (6,3), so the loop runs along the pole from 6 down to 2.
      const bool branchX = !onLine(prev) || atEnd(prev);
      const bool moves =
          branchX ? onLine(next) && !atEnd(next) && reversed == row.xReversed : reversed == row.otherReversed;
      if (moves) coordinate(*node, other) = row.endValue;
    }
  }
  if (!d.closedU || !d.closedV || !(d.uPeriod > 0.0) || !(d.vPeriod > 0.0)) return;
  auto atCorner = [&](const stNode* x) {
    for (double cu : {d.uMin, d.uMax})
      for (double cv : {d.vMin, d.vMax})
        if (std::fabs(x->u - cu) <= t && std::fabs(x->v - cv) <= t) return true;
    return false;
  };
  for (size_t i = 0; i < n; ++i) {
    stNode* node = nodes[i];
    if (!atCorner(node)) continue;
    const stNode* ref = nullptr;
    if (i > 0) {
      ref = nodes[i - 1];
    } else {
      // The first node has no settled predecessor, so the nearest earlier node off the corners,
      // counted back from the end, serves instead. When the other nodes are all at corners there
      // is nothing to measure from and the pass throws.
      for (size_t k = n; k-- > 1 && !ref;)
        if (!atCorner(nodes[k])) ref = nodes[k];
      if (!ref) throw OdError_InvalidIndex();
    }
    // Rounds to the period line nearest the reference: with uMin = 0 and a period of 6, a
    // reference at 5 puts the corner at 6 and one at 2 puts it at 0.
    node->u = d.uMin + std::floor((ref->u - d.uMin) / d.uPeriod + 0.5) * d.uPeriod;
    node->v = d.vMin + std::floor((ref->v - d.vMin) / d.vPeriod + 0.5) * d.vPeriod;
  }
}

// Shifts nodes by whole periods until neighbours no longer jump a seam, then sets windingClass
// from what is left. Nodes may leave the parameter box here. Fewer than two nodes leave the class
// as it was.
void stLoop::unwrapAndClassify(const wrParamDomain& d, bool, double t, double areaTolerance) {
  const size_t n = nodes.size();
  if (n < 2) return;
  cutAtSeam = false;
  const bool closedU = d.closedU && d.uPeriod > 0.0, closedV = d.closedV && d.vPeriod > 0.0;
  auto jumpsU = [&](const stNode* e, const stNode* x) { return closedU && std::fabs(x->u - e->u) > d.uJump; };
  auto jumpsV = [&](const stNode* e, const stNode* x) { return closedV && std::fabs(x->v - e->v) > d.vJump; };
  if (closedU || closedV) {
    size_t anchor = n;
    // The walk starts at a step that jumps in neither direction, and this node is the fixed
    // reference for the others. When every step jumps there is no such node and nothing is
    // shifted.
    for (size_t k = 0; k < n && anchor == n; ++k)
      if (!jumpsU(nodes[k], nodes[(k + 1) % n]) && !jumpsV(nodes[k], nodes[(k + 1) % n])) anchor = k;
    if (anchor < n) {
      bool backward = false;
      size_t e = anchor;
      for (int steps = 0; steps < 65000; ++steps) {
        const size_t di = backward ? (e + n - 1) % n : (e + 1) % n;
        stNode* from = nodes[e];
        stNode* to = nodes[di];
        const bool ju = jumpsU(from, to), jv = jumpsV(from, to);
        if (di == anchor) {
          // Back at the anchor: a loop that still jumps where it closes is walked the other way
          // when it goes round a pole or a doubly closed surface.
          const bool again = (ju && (d.poleVMin || d.poleVMax)) || (jv && (d.poleUMin || d.poleUMax)) ||
                             ((ju || jv) && d.closedU && d.closedV);
          if (backward || !again) break;
          backward = true;
          e = anchor;
          continue;
        }
        if (!ju && !jv) {
          e = di;
          continue;
        }
        // The kind is taken before the shift, since afterwards the node may lie outside the box
        // and no longer match its bounds.
        const int kind = wrClassifyParamPoint(d, to->u, to->v, t);
        // With a period of 6 and uJump 3, a step from 5.5 to 0.5 becomes 5.5 to 6.5. The walk does
        // not advance after a shift, so the same pair is tested again and a gap of several periods
        // closes one period at a time.
        if (ju) to->u += to->u < from->u ? d.uPeriod : -d.uPeriod;
        if (jv) to->v += to->v < from->v ? d.vPeriod : -d.vPeriod;
        // At a point on both a seam and a pole the forward walk stops, and the remaining nodes are
        // reached backwards from the anchor; meeting such a point again ends the walk.
        if (kind == 3) {
          if (backward) break;
          backward = true;
          e = anchor;
        }
      }
    }
  }
  if (!d.planeOrNurbs) {
    for (size_t k = 0; k < n; ++k) {
      const stNode* a = nodes[(k + n - 1) % n];
      const stNode* b = nodes[k];
      if (jumpsU(a, b)) {
        windingClass = b->u - a->u > 0.0 ? 5u : 6u;
        return;
      }
      if (jumpsV(a, b)) {
        windingClass = b->v - a->v < 0.0 ? 5u : 6u;
        return;
      }
    }
  }
  double twice = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const stNode* a = nodes[i];
    const stNode* b = nodes[(i + 1) % n];
    twice += a->u * b->v - a->v * b->u;
  }
  const double area = 0.5 * twice;
  // Here 1 is counter-clockwise and 2 clockwise; repairSeamJumps reads its bits in this sense.
  windingClass = (area > 0.0 ? 1u : 2u) | (std::fabs(area) <= areaTolerance ? 4u : 0u);
}

// Puts nodes lying on a seam on the side of the box that fits their neighbours. It relies on the
// windingClass set by unwrapAndClassify, and on the loop being back in the box, as only nodes near
// its bounds count as on a seam.
void stLoop::repairSeamJumps(const wrParamDomain& d, double t) {
  const size_t n = nodes.size();
  if (n < 2) return;
  // The tolerance is held to a fiftieth of the jump length so that it stays small against the
  // steps it judges.
  const double tU = d.closedU ? std::min(t, d.uJump / 50.0) : 0.0;
  const double tV = d.closedV ? std::min(t, d.vJump / 50.0) : 0.0;
  size_t start = 0;
  for (size_t i = 0; i < n; ++i)
    if (!wrOnSeamLine(d, nodes[i]->u, nodes[i]->v, t)) {
      start = i;
      break;
    }
  const bool noArea = (windingClass & 4u) != 0;
  // Closes a jump in one coordinate across the seam at whichever end lies on it.
  auto closeAcross = [](double& q, double& p, double lo, double hi, double tol) {
    if (std::fabs(q - hi) <= tol)
      q = lo;
    else if (std::fabs(q - lo) <= tol)
      q = hi;
    else if (std::fabs(p - hi) <= tol)
      p = lo;
    else if (std::fabs(p - lo) <= tol)
      p = hi;
    else
      return false;
    return true;
  };
  size_t pi = start;
  for (size_t k = 1; k <= n; ++k) {
    stNode* p = nodes[pi];
    stNode* q = nodes[(start + k) % n];
    // Without an area the turning direction cannot tell the sides apart, so jumps are closed
    // simply by moving an end on the seam to the opposite side, the later node by preference.
    if (noArea) {
      for (int guard = 0; guard < 4 && d.closedU && std::fabs(q->u - p->u) >= d.uJump; ++guard)
        if (!closeAcross(q->u, p->u, d.uMin, d.uMax, tU)) break;
      for (int guard = 0; guard < 4 && d.closedV && std::fabs(q->v - p->v) >= d.vJump; ++guard)
        if (!closeAcross(q->v, p->v, d.vMin, d.vMax, tV)) break;
      pi = (start + k) % n;
      continue;
    }
    if (std::fabs(q->u - p->u) <= t && std::fabs(q->v - p->v) <= t) continue;  // p stays
    const bool qU = wrOnUSeam(d, q->u, t), pU = wrOnUSeam(d, p->u, t);
    const bool qV = wrOnVSeam(d, q->v, t), pV = wrOnVSeam(d, p->v, t);
    // The step reaches the seam from inside the box, so the seam node belongs on the side it came
    // from: from u = 5 to u = 0 in a box up to 6, the node goes to 6.
    if (!pU && qU && std::fabs(q->u - p->u) >= d.uJump) q->u = std::fabs(q->u - d.uMin) <= t ? d.uMax : d.uMin;
    if (!pV && qV && std::fabs(q->v - p->v) >= d.vJump) q->v = std::fabs(q->v - d.vMin) <= t ? d.vMax : d.vMin;
    const bool positive = (windingClass & 1u) != 0, negative = (windingClass & 2u) != 0;
    if (pV && qV && !pU && !qU) {
      const double du = std::fabs(q->u - p->u);
      if (du < d.uJump && std::fabs(q->u - p->u) > t) {
        // A step running along the v seam fits both sides, and the turning direction picks one: a
        // clockwise loop runs along its top towards larger u and a counter-clockwise one towards
        // smaller u, so these go to vMax and the others to vMin.
        const double v = (negative && q->u > p->u) || (positive && q->u < p->u) ? d.vMax : d.vMin;
        p->v = q->v = v;
      } else {
        q->v = p->v;
      }
    }
    if (pU && qU && !pV && !qV) {
      if (std::fabs(q->v - p->v) < d.vJump && std::fabs(q->v - p->v) > t) {
        // The same choice for the u seam: a clockwise loop climbs on its left side and a
        // counter-clockwise one descends there, which gives uMin.
        const double u = (negative && q->v > p->v) || (positive && q->v < p->v) ? d.uMin : d.uMax;
        p->u = q->u = u;
      } else {
        q->u = p->u;
      }
    }
    pi = (start + k) % n;
  }
  // Corner nodes move next to the node after them (the last one next to the one before it).
  auto atCorner = [&](const stNode* x) { return wrOnUSeam(d, x->u, t) && wrOnVSeam(d, x->v, t); };
  for (size_t i = 0; i < n; ++i) {
    stNode* node = nodes[i];
    if (!atCorner(node)) continue;
    const bool last = i + 1 == n;
    size_t ri = last ? i - 1 : i + 1;
    stNode* ref = nodes[ri];
    for (size_t guard = 0; guard < n && atCorner(ref); ++guard) {
      const size_t beyond = last ? (ri + n - 1) % n : (ri + 1) % n;
      ref->u = nodes[beyond]->u;
      ref->v = nodes[beyond]->v;
      ri = beyond;
    }
    // With a period of 6 and uJump 3, a corner at u = 0 whose reference is at u = 5 moves to 6.
    if (d.closedU && d.uPeriod > 0.0 && std::fabs(ref->u - node->u) > d.uJump)
      node->u += ref->u > node->u ? d.uPeriod : -d.uPeriod;
    if (d.closedV && d.vPeriod > 0.0 && std::fabs(ref->v - node->v) > d.vJump)
      node->v += ref->v > node->v ? d.vPeriod : -d.vPeriod;
  }
}

// Breaks up a step that jumps in u and v at once by going round the box corners, so that each new
// step jumps in one direction at most. It acts only when an end of the step is at a corner.
void stLoop::insertCornerNodes(const wrParamDomain& d, wrNodePool& pool, double) {
  const double tol = 1e-10;
  auto make = [&](double u, double v, OdInt32 pointIndex) {
    stNode* node = pool.allocate();
    node->u = u;
    node->v = v;
    node->pointIndex = pointIndex;
    return node;
  };
  // Each insertion adds three nodes at most and settles its step: the bound keeps a hostile loop finite.
  const size_t bound = 4 * nodes.size() + 16;
  for (size_t i = 0, guard = 0; i < nodes.size() && guard < bound; ++guard) {
    const size_t n = nodes.size();
    stNode* prev = nodes[(i + n - 1) % n];
    stNode* cur = nodes[i];
    if (!(std::fabs(cur->u - prev->u) > d.uJump && std::fabs(cur->v - prev->v) > d.vJump)) {
      ++i;
      continue;
    }
    auto nearer = [](double x, double lo, double hi) { return std::fabs(x - lo) < std::fabs(x - hi) ? lo : hi; };
    const double cpU = nearer(prev->u, d.uMin, d.uMax), cpV = nearer(prev->v, d.vMin, d.vMax);
    const double ccU = nearer(cur->u, d.uMin, d.uMax), ccV = nearer(cur->v, d.vMin, d.vMax);
    const bool prevAt = std::fabs(prev->u - cpU) <= tol && std::fabs(prev->v - cpV) <= tol;
    const bool curAt = std::fabs(cur->u - ccU) <= tol && std::fabs(cur->v - ccV) <= tol;
    std::vector<stNode*> added;
    if (prevAt && curAt) {
      // From (0,0) to (6,6) the path now goes through (6,0), entered twice so that the side along
      // u and the side along v each have an end node of their own. The new nodes take the 3d point
      // index of the end at a corner, because the four corners of a doubly closed surface are one
      // point in space.
      added = {make(ccU, cpV, prev->pointIndex), make(ccU, cpV, prev->pointIndex)};
    } else if (prevAt) {
      added = {make(ccU, cpV, prev->pointIndex), make(ccU, cpV, prev->pointIndex), make(ccU, ccV, prev->pointIndex)};
    } else if (curAt) {
      added = {make(cpU, cpV, cur->pointIndex), make(ccU, cpV, cur->pointIndex), make(ccU, cpV, cur->pointIndex)};
    } else {
      ++i;
      continue;
    }
    // i stays where it is, so the step into the first new node is examined next.
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i), added.begin(), added.end());
  }
}
