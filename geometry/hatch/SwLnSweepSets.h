#pragma once
// The two ordered sets of the sweep: the entries of one event and the edges the sweep line cuts.
// Included only by the sweep sources and the event catchers.

#include <set>
#include <vector>

#include "geometry/hatch/SwLnTypes.h"

// Kinds of event entries.
enum SwLnEventKind : int { kSwLnBegin = 0, kSwLnEnd = 1, kSwLnCross = 2 };

// The entries of one event: a single entry inline, more as an ordered set of (edge, kind) pairs.
class SwLnEventEdges {
 public:
  struct Entry {
    int kind;
    int edge;
    int secondEdge;  // the other edge of a crossing, else -1
  };
  struct Pair {
    int edge;
    int kind;
    bool operator<(const Pair& o) const { return edge != o.edge ? edge < o.edge : kind < o.kind; }
  };

  explicit SwLnEventEdges(const Entry& first) : m_inline(first) {}
  void add(const Entry& entry);
  bool isSetForm() const { return m_setForm; }
  const Entry& inlineEntry() const { return m_inline; }
  const std::set<Pair>& pairs() const { return m_pairs; }
  std::set<Pair>& pairs() { return m_pairs; }
  size_t size() const { return m_setForm ? m_pairs.size() : 1; }

 private:
  bool m_setForm = false;
  Entry m_inline;
  std::set<Pair> m_pairs;
};

// Where the sweep stands: the order of the active edges depends on it.
struct SwLnSweepState {
  double sx = 0.0;
  double sy = 0.0;
  int phase = 0;  // 0 while the edges ending or crossing at the event are removed, 1 while edges are inserted
  SwLnTolerances tol{0.0, 0.0};
  const SwLnSegmentArray* segments = nullptr;

  double yAt(int edge, double x) const;
  // Whether edge a lies below edge b at the sweep position.
  bool before(int a, int b) const;
};

class SwLnActiveEdges {
 public:
  struct Order {
    const SwLnSweepState* state;
    bool operator()(int a, int b) const { return state->before(a, b); }
  };
  using Set = std::multiset<int, Order>;

  // Where the last event changed the edges, for a catcher that follows the pairing from event to
  // event rather than pairing every slab anew: the edges it inserted or moved and the nearest
  // edges left around those it removed. Reordered when the order was repaired anywhere.
  struct Change {
    std::vector<Set::const_iterator> anchors;
    bool reordered = false;
  };

  explicit SwLnActiveEdges(const SwLnSweepState& state) : m_state(&state), m_set(Order{&state}) {}
  const SwLnSweepState& state() const { return *m_state; }
  Set& nodes() { return m_set; }
  const Set& nodes() const { return m_set; }
  size_t size() const { return m_set.size(); }
  // Bottom to top.
  Set::const_iterator begin() const { return m_set.begin(); }
  Set::const_iterator end() const { return m_set.end(); }
  Change& lastChange() { return m_change; }
  const Change& lastChange() const { return m_change; }

 private:
  const SwLnSweepState* m_state;
  Set m_set;
  Change m_change;
};
