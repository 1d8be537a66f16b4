// The repair passes of a face loop in the parameter box of a closed surface.

#include <cmath>

#include "modeler/render/stGraph.h"
#include "modeler/render/wrSurface.h"
#include "runtime/errors/OdError.h"

namespace {

double& coordinate(stNode& n, int c) { return c == 0 ? n.u : n.v; }
double coordinate(const stNode& n, int c) { return c == 0 ? n.u : n.v; }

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
    for (int guard = 0; guard < 64 && x < lo; ++guard) x += period;
    for (int guard = 0; guard < 64 && x > hi; ++guard) x -= period;
    if (std::fabs(x - lo) <= t) x = lo;
    else if (std::fabs(x - hi) <= t) x = hi;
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
    if (d.poleUMin && std::fabs(n->u - d.uMin) <= t) n->u = d.uMin;
    if (d.poleUMax && std::fabs(n->u - d.uMax) <= t) n->u = d.uMax;
    if (d.poleVMin && std::fabs(n->v - d.vMin) <= t) n->v = d.vMin;
    if (d.poleVMax && std::fabs(n->v - d.vMax) <= t) n->v = d.vMax;
  }
}

void stLoop::collapsePoleRun(double bound, int c, wrNodePool& pool) {
  const int other = 1 - c;
  auto on = [&](const stNode* n) { return std::fabs(coordinate(*n, c) - bound) <= 1e-10; };
  if (nodes.size() < 3) return;
  size_t start = nodes.size();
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
    stNode* before = nodes[(start + i + n - 1) % n];
    stNode* after = nodes[(start + j) % n];
    stNode* first = node;
    stNode* last = nodes[(start + j - 1) % n];
    if (j - i == 1 || last == first) {
      last = pool.allocate();
      last->u = first->u;
      last->v = first->v;
      last->pointIndex = first->pointIndex;
    }
    coordinate(*first, c) = bound;
    coordinate(*last, c) = bound;
    coordinate(*first, other) = coordinate(*before, other);
    coordinate(*last, other) = coordinate(*after, other);
    out.push_back(first);
    out.push_back(last);
    i = j;
  }
  nodes.swap(out);
}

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
  while (nodes.size() > 1 && same(nodes.back(), nodes.front())) {
    merge(nodes.front(), nodes.back());
    nodes.pop_back();
  }
  for (size_t i = 1; i < nodes.size();) {
    if (same(nodes[i], nodes[i - 1])) {
      merge(nodes[i - 1], nodes[i]);
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  if (nodes.size() == 1) {
    nodes.front()->dropped = 1;
    nodes.clear();
  }
}

OdUInt32 stLoop::windingClassIn(const wrParamDomain& d, double areaTolerance) const {
  const size_t n = nodes.size();
  if (n < 2) return 0;
  if (!d.planeOrNurbs) {
    // The first step (from the closing one on) that still jumps a seam decides.
    for (size_t k = 0; k < n; ++k) {
      const stNode* a = nodes[(k + n - 1) % n];
      const stNode* b = nodes[k];
      const double du = b->u - a->u, dv = b->v - a->v;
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
