/*
 * Cuts a face's boundary loops where they jump across the seam of a closed surface and joins the
 * pieces along the sides of the parameter box into closed cells. Cutting leaves one crossing on
 * the side where a loop goes out and one where it comes back in; corner crossings complete sides
 * whose stretches run into a corner; stitching then follows loop pieces and sides in turn until it
 * is back at its start. The stages share the crossing lists of the four sides and a map from loop
 * position to crossing id, so cutLoops comes first and the sides must be sorted before
 * stitchCells. When useGraph has supplied an edge pool, the edges between nodes are changed along
 * with the cells.
 */
#include "modeler/render/wrSeamSides.h"

#include <algorithm>
#include <cmath>

#include "geometry/surfaces/OdGeSurface.h"
#include "modeler/render/wrFaceTessellator.h"
#include "runtime/errors/OdError.h"

namespace {

stNode* newNode(wrNodePool& pool, double u, double v) {
  stNode* n = pool.allocate();
  n->u = u;
  n->v = v;
  // A negative index means the node has no vertex yet; corner() relies on this to decide whether
  // to compute one.
  n->pointIndex = -1;
  return n;
}

bool isPolePoint(const wrParamDomain& d, const stNode& n) {
  const int kind = wrClassifyParamPoint(d, n.u, n.v, 1e-6);
  return kind == 2 || kind == 3;
}

}  // namespace

// Parameters within 1e-10 count as equal, and then kind 1 goes first, so a stretch that begins and
// ends at one place opens before it closes.
bool wrCrossingLess(const wrSideCrossing& a, const wrSideCrossing& b) {
  if (b.t - a.t > 1e-10) return true;
  if (std::fabs(a.t - b.t) <= 1e-10) return a.kind == 1 && b.kind == -1;
  return false;
}

// Appends without sorting, so neighbours in the list mean nothing until sortCrossings has run. The
// id is the side's base plus a running number, which lets takeCrossingById find the side from the
// id alone. Corners of the box pass -1 for loop and position.
OdInt32 wrBoxSide::addCrossing(double t, OdInt32 kind, OdInt32 loop, OdInt32 position, stNode* node) {
  // Ids past the side's thousand would read as the next side's; the face fails as a damaged one.
  if (m_counter >= 1000) throw OdError(eTooManyVertices);
  wrSideCrossing c;
  c.t = t;
  c.kind = kind;
  c.loop = loop;
  c.position = position;
  c.id = m_idBase + m_counter++;
  c.node = node;
  crossings.push_back(c);
  return c.id;
}

const wrSideCrossing& wrBoxSide::firstCrossing() const {
  if (crossings.empty()) throw OdError(eInvalidIndex);
  return crossings.front();
}

const wrSideCrossing& wrBoxSide::lastCrossing() const {
  if (crossings.empty()) throw OdError(eInvalidIndex);
  return crossings.back();
}

// Along a side the kinds should alternate, 1 opening a stretch and -1 closing it.
void wrBoxSide::sortCrossings() {
  std::sort(crossings.begin(), crossings.end(), wrCrossingLess);
  int expected = 1;
  for (size_t i = 0; i < crossings.size(); ++i) {
    if (crossings[i].kind == expected) {
      expected = -expected;
      continue;
    }
    // Two crossings at one place may stand in either order, so a pair that breaks the alternation
    // is given the expected kinds. For kinds 1, 1, -1, -1 at t = 0, 2, 2, 5 the middle pair
    // becomes -1, 1, giving the stretches 0 to 2 and 2 to 5. A mismatch without a close neighbour
    // is left as it is.
    if (i + 1 < crossings.size() && std::fabs(crossings[i + 1].t - crossings[i].t) <= 1e-10) {
      crossings[i].kind = expected;
      crossings[i + 1].kind = -expected;
    }
  }
}

// Sorts the side first, so the call can reorder crossings and change the kinds of coincident ones.
// An empty side gives false, which is why the callers test for emptiness separately.
bool wrBoxSide::firstKindOk() {
  if (crossings.empty()) return false;
  sortCrossings();
  return crossings.front().kind == 1;
}

bool wrBoxSide::lastKindOk() {
  if (crossings.empty()) return false;
  sortCrossings();
  return crossings.back().kind == -1;
}

wrSeamSides::wrSeamSides(wrSurface& surface, wrNodePool& nodes) : m_surface(surface), m_nodes(nodes) { readEnvelope(); }

// Without an edge pool the cells are plain node lists and no edges or links are touched; without a
// point list the corners get no vertex index.
void wrSeamSides::useGraph(wrEdgePool* edges, std::vector<OdGePoint3d>* points) {
  m_edges = edges;
  m_points = points;
}

// The link goes into the nodes' link lists and not through connect, and a pair that is already
// linked is left alone.
void wrSeamSides::linkTwins(stNode* a, stNode* b) {
  if (!m_edges || a == b || a->isLinkedTo(b)) return;
  stEdge* link = m_edges->allocate();
  link->set(a, b, 0);
  a->appendLink(link);
  b->appendLink(link);
}

// A side counts as valid only when both bounds of its direction are finite. cutLoop raises an
// error when it needs an invalid side, and addCorners gives up when both directions need the box.
void wrSeamSides::readEnvelope() {
  m_domain.fill(m_surface);
  const bool uBounded = std::isfinite(m_domain.uMin) && std::isfinite(m_domain.uMax);
  const bool vBounded = std::isfinite(m_domain.vMin) && std::isfinite(m_domain.vMax);
  m_sides[kVMax].valid = m_sides[kVMin].valid = vBounded;
  m_sides[kVMax].value = m_domain.vMax;
  m_sides[kVMin].value = m_domain.vMin;
  m_sides[kUMax].valid = m_sides[kUMin].valid = uBounded;
  m_sides[kUMax].value = m_domain.uMax;
  m_sides[kUMin].value = m_domain.uMin;
}

void wrSeamSides::cutLoops(wrFaceTessellator& tess) {
  m_crossingMap.assign(tess.loops.size(), {});
  // The map runs parallel to the loop's nodes and holds the id of the crossing at each node, or
  // -1. Every insertion into a loop must be repeated in its map.
  for (size_t i = 0; i < tess.loops.size(); ++i) m_crossingMap[i].assign(tess.loops[i].nodes.size(), -1);
  for (size_t i = 0; i < tess.loops.size(); ++i) cutLoop(tess.loops, i);
}

// Looks at each segment of the closed loop, the last to first one included. New nodes are inserted
// behind the current position, so positions already stored in crossings stay true.
void wrSeamSides::cutLoop(std::vector<stLoop>& loops, size_t index) {
  stLoop& loop = loops[index];
  std::vector<OdInt32>& map = m_crossingMap[index];
  if (loop.nodes.size() < 2) return;
  const bool closedU = m_domain.closedU, closedV = m_domain.closedV;
  loop.cutAtSeam = false;
  const OdInt32 loopIndex = static_cast<OdInt32>(index);
  for (size_t p = 0; p < loop.nodes.size(); ++p) {
    const size_t q = (p + 1) % loop.nodes.size();
    stNode* s = loop.nodes[p];
    stNode* e = loop.nodes[q];
    // In a closed direction, a step longer than the domain's jump limit is taken as a short step
    // across the seam, not as a long one through the box.
    const bool uJump = closedU && std::fabs(s->u - e->u) > m_domain.uJump;
    const bool vJump = closedV && std::fabs(s->v - e->v) > m_domain.vJump;
    if (!uJump && !vJump) continue;
    // On a plane or a NURBS surface a step between two pole points runs along the pole.
    if (m_domain.planeOrNurbs && isPolePoint(m_domain, *s) && isPolePoint(m_domain, *e)) continue;
    loop.cutAtSeam = true;
    // A step that jumps in both directions marks the loop as cut but gets no crossing.
    if (uJump && vJump) continue;
    // Exit line X, entry line Y; (c, o): the jumping coordinate and the other.
    int x, y, kind;
    double cs, ce, os, oe;
    if (uJump) {
      cs = s->u, ce = e->u, os = s->v, oe = e->v;
      // With u from 0 to 6.28, a step from 6.2 to 0.1 leaves over uMax and comes in at uMin, with
      // kind -1; a step from 0.1 to 6.2 goes the other way, with kind 1.
      if (ce < cs)
        x = kUMax, y = kUMin, kind = -1;
      else
        x = kUMin, y = kUMax, kind = 1;
    } else {
      cs = s->v, ce = e->v, os = s->u, oe = e->u;
      // For v the signs are reversed: falling v leaves over vMax with kind 1.
      if (ce < cs)
        x = kVMax, y = kVMin, kind = 1;
      else
        x = kVMin, y = kVMax, kind = -1;
    }
    wrBoxSide& exitSide = m_sides[x];
    wrBoxSide& entrySide = m_sides[y];
    if (!exitSide.valid || !entrySide.valid) throw OdError(eNotApplicable);
    const bool startOnX = std::fabs(cs - exitSide.value) <= 1e-10;
    const bool endOnY = std::fabs(ce - entrySide.value) <= 1e-10;
    // Nodes made for the cut take the other coordinate from an end that already lies on the seam,
    // or else the mean of both ends. With s at v = 1 and e at v = 3, both off the seam, both cut
    // nodes get v = 2; if only s is on the exit line, it serves as the exit and the entry node
    // gets v = 1.
    const double exitParam = endOnY ? oe : (startOnX ? os : 0.5 * (os + oe));
    const double entryParam = startOnX ? os : (endOnY ? oe : 0.5 * (os + oe));
    auto at = [&](double c, double o) { return uJump ? newNode(m_nodes, c, o) : newNode(m_nodes, o, c); };
    size_t exitAt = p;
    stNode* exitNode = s;
    // A node on the line is used as it stands unless it already carries a crossing, since the map
    // has room for one id per node. The complement in the position marks a piece's end, to be
    // walked backwards; as ~0 is -1, a negative loop, not the position, tells a corner.
    if (startOnX && map[p] == -1) {
      map[p] = exitSide.addCrossing(os, kind, loopIndex, ~static_cast<OdInt32>(p), s);
    } else {
      exitNode = at(exitSide.value, exitParam);
      exitAt = p + 1;
      loop.nodes.insert(loop.nodes.begin() + static_cast<std::ptrdiff_t>(exitAt), exitNode);
      map.insert(map.begin() + static_cast<std::ptrdiff_t>(exitAt), -1);
      map[exitAt] = exitSide.addCrossing(exitParam, kind, loopIndex, ~static_cast<OdInt32>(exitAt), exitNode);
    }
    const size_t endAt = (exitAt + 1) % loop.nodes.size();
    stNode* entryNode = e;
    // The node after the exit is checked to be e itself, and its slot must be free, before it can
    // serve as the entry.
    if (endOnY && loop.nodes[endAt] == e && map[endAt] == -1) {
      map[endAt] = entrySide.addCrossing(oe, kind, loopIndex, static_cast<OdInt32>(endAt), e);
      p = exitAt;
    } else {
      entryNode = at(entrySide.value, entryParam);
      const size_t entryAt = exitAt + 1;
      loop.nodes.insert(loop.nodes.begin() + static_cast<std::ptrdiff_t>(entryAt), entryNode);
      map.insert(map.begin() + static_cast<std::ptrdiff_t>(entryAt), -1);
      map[entryAt] = entrySide.addCrossing(entryParam, kind, loopIndex, static_cast<OdInt32>(entryAt), entryNode);
      p = entryAt;
    }
    // The two ends of the cut are one place: the refinement keeps the segments beside them in step.
    linkTwins(exitNode, entryNode);
    // The walk goes on from the entry node: the segment after it is looked at next.
  }
}

// Knows only corners that share a side of the box. Diagonal pairs give false and are joined in
// corner() through a chain.
bool wrSeamSides::cornersCoincide(int a, int b) const {
  if (a > b) std::swap(a, b);
  // K1 (umin, vmin), K2 (umax, vmin), K3 (umin, vmax), K4 (umax, vmax).
  if (a == 1 && b == 2) return m_domain.closedU || m_domain.poleVMin;
  if (a == 3 && b == 4) return m_domain.closedU || m_domain.poleVMax;
  if (a == 1 && b == 3) return m_domain.closedV || m_domain.poleUMin;
  if (a == 2 && b == 4) return m_domain.closedV || m_domain.poleUMax;
  return false;
}

// Makes each corner once, on first request, and returns the same node afterwards.
stNode* wrSeamSides::corner(int which) {
  stNode*& slot = m_corners[which - 1];
  if (slot) return slot;
  const double u = (which == 1 || which == 3) ? m_domain.uMin : m_domain.uMax;
  const double v = (which == 1 || which == 2) ? m_domain.vMin : m_domain.vMax;
  slot = newNode(m_nodes, u, v);
  if (m_points) {
    // One vertex for corners that are one point, through any chain of coinciding corners.
    bool reached[5] = {false, false, false, false, false};
    reached[which] = true;
    for (int round = 0; round < 3; ++round)
      for (int a = 1; a <= 4; ++a)
        for (int b = 1; b <= 4; ++b)
          if (reached[a] && !reached[b] && cornersCoincide(a, b)) reached[b] = true;
    // Takes the vertex of a coinciding corner that was made earlier. On a surface closed in both
    // directions all four corners share one vertex; when closed only in u and without poles, 1
    // shares with 2 and 3 with 4.
    for (int other = 1; other <= 4 && slot->pointIndex < 0; ++other)
      if (other != which && reached[other] && m_corners[other - 1] && m_corners[other - 1]->pointIndex >= 0)
        slot->pointIndex = m_corners[other - 1]->pointIndex;
    if (slot->pointIndex < 0) slot->point3d(m_surface.geSurface(), *m_points);
  }
  static const int uTwin[5] = {0, 2, 1, 4, 3}, vTwin[5] = {0, 3, 4, 1, 2};
  // A twin not made yet is skipped here; the link is set when that twin is made in turn.
  if (m_domain.closedU && m_corners[uTwin[which] - 1]) linkTwins(slot, m_corners[uTwin[which] - 1]);
  if (m_domain.closedV && m_corners[vTwin[which] - 1]) linkTwins(slot, m_corners[vTwin[which] - 1]);
  return slot;
}

// Returns whether the sides can be stitched. Corners are added only when both directions are
// closed or, on surfaces other than planes and NURBS, have a pole.
bool wrSeamSides::addCorners(wrFaceTessellator& tess) {
  bool uLike, vLike;
  if (m_domain.planeOrNurbs) {
    uLike = m_domain.closedU;
    vLike = m_domain.closedV;
  } else {
    uLike = m_domain.closedU || m_surface.hasPole(1) || m_surface.hasPole(4);
    vLike = m_domain.closedV || m_surface.hasPole(2) || m_surface.hasPole(8);
  }
  if (uLike && vLike) {
    for (const wrBoxSide& s : m_sides)
      if (!s.valid) return false;
    const double umin = m_domain.uMin, umax = m_domain.uMax, vmin = m_domain.vMin, vmax = m_domain.vMax;
    wrBoxSide& sUMax = m_sides[kUMax];
    wrBoxSide& sUMin = m_sides[kUMin];
    wrBoxSide& sVMax = m_sides[kVMax];
    wrBoxSide& sVMin = m_sides[kVMin];
    const bool uMaxHas = !sUMax.empty(), vMaxHas = !sVMax.empty();
    // These answers are taken before anything is added, so the corner crossings of one block do
    // not change the tests of the next.
    const bool uMaxFirst = sUMax.firstKindOk(), uMaxLast = sUMax.lastKindOk();
    const bool vMaxFirst = sVMax.firstKindOk(), vMaxLast = sVMax.lastKindOk();
    // Two rows may ask for the same corner crossing (a face in a corner of the box reaches it
    // from both sides): it is made once, or the side's kinds would not alternate.
    auto add = [](wrBoxSide& side, double t, OdInt32 kind, stNode* node) {
      for (const wrSideCrossing& c : side.crossings)
        if (c.loop < 0 && c.kind == kind && std::fabs(c.t - t) <= 1e-10) return;
      side.addCrossing(t, kind, -1, -1, node);
    };
    // The first stretch on uMax lacks its opening, so it starts at the corner. With v from 0 to 5
    // and a single crossing of kind -1 at 2, a crossing of kind 1 at 0 gives the stretch 0 to 2.
    // uMin gets the same, and vMin is spanned from end to end.
    if (uMaxHas && !uMaxFirst) {
      add(sUMax, vmin, 1, corner(2));
      add(sUMin, vmin, 1, corner(1));
      add(sVMin, umin, 1, corner(1));
      add(sVMin, umax, -1, corner(2));
    }
    if (uMaxHas && !uMaxLast) {
      add(sUMax, vmax, -1, corner(4));
      add(sUMin, vmax, -1, corner(3));
      add(sVMax, umin, 1, corner(3));
      add(sVMax, umax, -1, corner(4));
    }
    if (vMaxHas && !vMaxFirst) {
      add(sVMax, umin, 1, corner(3));
      add(sVMin, umin, 1, corner(1));
      add(sUMin, vmin, 1, corner(1));
      add(sUMin, vmax, -1, corner(3));
    }
    if (vMaxHas && !vMaxLast) {
      add(sVMax, umax, -1, corner(4));
      add(sVMin, umax, -1, corner(2));
      add(sUMax, vmin, 1, corner(2));
      add(sUMax, vmax, -1, corner(4));
    }
    if (tess.noLoopCutOrClass2()) {
      stLoop box;
      // The whole box as one loop, counterclockwise with u to the right and v up.
      box.nodes = {corner(4), corner(3), corner(1), corner(2)};
      box.windingClass = 10;
      tess.loops.push_back(std::move(box));
    }
  }
  return sidesConsistent(uLike, vLike);
}

void wrSeamSides::sortSides() {
  for (int s : {kUMax, kUMin, kVMax, kVMin}) m_sides[s].sortCrossings();
}

// Leaves the order by t alone, but the order of coincident crossings depends on their kind, so a
// later sort may swap them.
void wrSeamSides::flipSideKinds() {
  for (wrBoxSide& s : m_sides) {
    if (!s.valid) continue;
    for (wrSideCrossing& c : s.crossings) c.kind = -c.kind;
  }
}

// With both directions involved, opposite sides need only agree with each other, and an empty side
// agrees with anything. With one direction, each of its two sides must open with 1 and close with
// -1 or be empty.
bool wrSeamSides::sidesConsistent(bool uLike, bool vLike) {
  auto startsAndEnds = [](wrBoxSide& s) { return s.empty() || (s.firstKindOk() && s.lastKindOk()); };
  if (uLike && vLike) {
    wrBoxSide &a = m_sides[kUMax], &b = m_sides[kUMin], &c = m_sides[kVMax], &d = m_sides[kVMin];
    if (!a.empty() && !b.empty() && (a.firstKindOk() != b.firstKindOk() || a.lastKindOk() != b.lastKindOk()))
      return false;
    if (!c.empty() && !d.empty() && (c.firstKindOk() != d.firstKindOk() || c.lastKindOk() != d.lastKindOk()))
      return false;
    return true;
  }
  if (uLike) return startsAndEnds(m_sides[kUMax]) && startsAndEnds(m_sides[kUMin]);
  if (vLike) return startsAndEnds(m_sides[kVMax]) && startsAndEnds(m_sides[kVMin]);
  return true;
}

// Marks the crossing as visited and returns the other end of its stretch: the next entry for kind
// 1, the previous one for kind -1. Id 2003 belongs to side 1. Null means an unknown id or kinds
// that do not alternate there.
wrSideCrossing* wrSeamSides::takeCrossingById(OdInt32 id) {
  const int s = id / 1000 - 1;
  if (s < 0 || s > 3) return nullptr;
  std::vector<wrSideCrossing>& list = m_sides[s].crossings;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].id != id) continue;
    list[i].visited = true;
    if (list[i].kind != -1) return (i + 1 < list.size() && list[i + 1].kind == -1) ? &list[i + 1] : nullptr;
    return (i > 0 && list[i - 1].kind == 1) ? &list[i - 1] : nullptr;
  }
  return nullptr;
}

// Moves the edges and links of one node to another. The edge between the two goes first, or it
// would end up joining keep to itself.
void wrSeamSides::mergeNode(stNode* keep, stNode* gone) {
  if (stEdge* e = keep->findEdgeTo(gone)) dropEdge(e);
  while (!gone->edges.empty()) {
    stEdge* e = gone->edges.front();
    gone->edges.erase(gone->edges.begin());
    stNode* far = e->otherEnd(gone);
    // A second edge between the same two nodes is retired instead of moved.
    if (keep->isAdjacent(far)) {
      far->removeEdge(e);
      e->dead = 1;
    } else {
      e->moveEnd(gone, keep);
      keep->insertEdgeSorted(e);
    }
  }
  keep->takeLinksOf(*gone);
  // The node is only marked, because loops may still point to it; followChain tests the mark
  // before looking for its edges.
  gone->dropped = 1;
}

void wrSeamSides::dropEdge(stEdge* e) {
  if (!e) return;
  if (e->node0) e->node0->removeEdge(e);
  if (e->node1) e->node1->removeEdge(e);
  e->dead = 1;
}

// With a graph, consecutive cell nodes must be joined by an edge. A node at the same place as the
// last one is merged into it and not added, so the cell can grow by fewer nodes than were passed
// in.
void wrSeamSides::appendToCell(stLoop& cell, stNode* node) {
  if (!m_edges || cell.nodes.empty()) {
    cell.nodes.push_back(node);
    return;
  }
  stNode* last = cell.nodes.back();
  if (last->isAdjacent(node)) {
    cell.nodes.push_back(node);
  } else if (stNodesDistinct(*last, *node)) {
    m_edges->allocate()->connect(last, node, 0);
    cell.nodes.push_back(node);
  } else {
    mergeNode(last, node);
  }
}

// Adds one loop piece to the cell, from the start crossing to the next node that has a crossing,
// and returns that crossing's id, or -1 if there is none. Entries are walked forwards and exits
// backwards; pieces of both sorts in one cell set m_mixed, which makes stitchCells fail.
OdInt32 wrSeamSides::followChain(const wrSideCrossing& start, std::vector<stLoop>& loops, stLoop& cell) {
  if (start.loop < 0 || static_cast<size_t>(start.loop) >= loops.size()) throw OdError(eInvalidIndex);
  const stLoop& loop = loops[static_cast<size_t>(start.loop)];
  const std::vector<OdInt32>& map = m_crossingMap[static_cast<size_t>(start.loop)];
  const bool forward = start.position >= 0;
  const int direction = forward ? 1 : -1;
  if (m_cellDirection != 0 && m_cellDirection != direction) m_mixed = true;
  m_cellDirection = direction;
  const size_t n = loop.nodes.size();
  size_t p = static_cast<size_t>(forward ? start.position : ~start.position);
  if (p >= n) throw OdError(eInvalidIndex);
  // With the graph, the segment that crossed the seam into the piece goes, and so does the one
  // leaving it at its end.
  if (m_edges) dropEdge(loop.nodes[p]->findEdgeTo(loop.nodes[forward ? (p + n - 1) % n : (p + 1) % n]));
  for (size_t step = 0; step <= n; ++step) {
    stNode* node = loop.nodes[p];
    if (cell.nodes.empty() || cell.nodes.back() != node) appendToCell(cell, node);
    const size_t next = forward ? (p + 1) % n : (p + n - 1) % n;
    // The start node has a crossing of its own, so the test begins one step later. Up to n steps
    // are allowed, so a loop with a single crossing can come round to it.
    if (step > 0 && map[p] != -1) {
      if (m_edges && !node->dropped) dropEdge(node->findEdgeTo(loop.nodes[next]));
      return map[p];
    }
    p = next;
  }
  return -1;
}

// Goes from the end of a loop piece along the side to the crossing where the next piece starts,
// adding corner nodes on the way. Null means the side lists do not lead on.
wrSideCrossing* wrSeamSides::followSide(OdInt32 endId, stLoop& cell) {
  for (int guard = 0; guard < 16; ++guard) {
    wrSideCrossing* partner = takeCrossingById(endId);
    if (!partner) return nullptr;
    partner->visited = true;
    if (partner->loop >= 0) return partner;
    const int s = endId / 1000 - 1;
    const wrBoxSide& side = m_sides[s];
    const bool vSide = s == kVMax || s == kVMin;
    const double cu = vSide ? partner->t : side.value, cv = vSide ? side.value : partner->t;
    if (cell.nodes.empty() || std::hypot(cell.nodes.back()->u - cu, cell.nodes.back()->v - cv) > 1e-8) {
      if (m_edges && !cell.nodes.empty() && !cell.nodes.back()->isAdjacent(partner->node))
        m_edges->allocate()->connect(cell.nodes.back(), partner->node, 0);
      cell.nodes.push_back(partner->node);
    }
    // Round the corner to the neighbouring side.
    int next;
    bool first;
    // As addCorners makes them, corners of kind -1 lie at the high end of their side and those of
    // kind 1 at the low end. From kind -1 on vMax, at uMax, the walk turns to the last crossing of
    // uMax.
    if (partner->kind == -1) {
      static const int sides[4] = {kUMax, kVMax, kUMax, kVMax};
      static const bool firsts[4] = {false, false, true, true};
      next = sides[s];
      first = firsts[s];
    } else {
      static const int sides[4] = {kUMin, kVMin, kUMin, kVMin};
      static const bool firsts[4] = {false, false, true, true};
      next = sides[s];
      first = firsts[s];
    }
    std::vector<wrSideCrossing>& list = m_sides[next].crossings;
    if (list.empty()) return nullptr;
    wrSideCrossing& turned = first ? list.front() : list.back();
    turned.visited = true;
    // If the neighbouring side also begins with a corner crossing, the walk carries on along that
    // side from it.
    if (turned.loop >= 0) return &turned;
    endId = turned.id;
  }
  return nullptr;
}

// Makes cells until every loop crossing has been visited, then puts them in place of the cut
// loops. On false the loop list is unchanged, but visited marks and graph edges may already have
// been altered.
bool wrSeamSides::stitchCells(std::vector<stLoop>& loops) {
  std::vector<stLoop> cells;
  for (int s : {kVMax, kUMax, kVMin, kUMin}) {
    for (;;) {
      wrSideCrossing* start = nullptr;
      for (wrSideCrossing& c : m_sides[s].crossings)
        if (!c.visited && c.loop >= 0) {
          start = &c;
          break;
        }
      if (!start) break;
      stLoop cell;
      cell.windingClass = 2;
      m_cellDirection = 0;
      m_mixed = false;
      const OdInt32 startId = start->id;
      wrSideCrossing* cur = start;
      bool closed = false;
      for (size_t guard = 0; guard < 4000; ++guard) {
        cur->visited = true;
        const OdInt32 e = followChain(*cur, loops, cell);
        if (e < 0) return false;
        // The walk can close in two ways: a piece ends at the starting crossing, or the way along
        // a side leads back to it.
        if (e == startId) {
          closed = true;
          break;
        }
        cur = followSide(e, cell);
        if (!cur) return false;
        if (cur->id == startId) {
          closed = true;
          break;
        }
      }
      if (!closed || m_mixed) return false;
      // The walk ends back on its first node.
      while (cell.nodes.size() > 1 && cell.nodes.back() == cell.nodes.front()) cell.nodes.pop_back();
      if (m_edges && cell.nodes.size() > 1) {
        stNode* first = cell.nodes.front();
        stNode* last = cell.nodes.back();
        if (stNodesDistinct(*first, *last)) {
          if (!first->isAdjacent(last)) m_edges->allocate()->connect(last, first, 0);
        } else {
          mergeNode(first, last);
          cell.nodes.pop_back();
        }
      }
      // Pieces walked backwards give the nodes in reverse; turning the cell round restores the
      // direction of the loops it came from.
      if (m_cellDirection < 0) std::reverse(cell.nodes.begin(), cell.nodes.end());
      cells.push_back(std::move(cell));
    }
  }
  loops.erase(std::remove_if(loops.begin(), loops.end(), [](const stLoop& l) { return l.cutAtSeam; }), loops.end());
  for (stLoop& c : cells) loops.push_back(std::move(c));
  return true;
}
