#pragma once
// The hatch sweep's catcher: between two events the active edges and their order stay the same, so
// the edges are paired once per slab; in stroke form the pairs are cut by the stroke lines that fall
// in the slab. In fill form a pair is covered by one or two triangles from the event that makes it
// to the event that ends it: an event changes the pairing only near its point, so only the edges
// there are paired again, and a boundary of n edges costs about n log n however many edges the
// sweep line cuts at once.

#include <cmath>
#include <vector>

#include "geometry/hatch/OdGeSwLnEventCatcher.h"
#include "geometry/hatch/SwLnSweepSets.h"
#include "geometry/hatch/SwLnTypes.h"

class OdGeHatchStrokes;
class OdGeLineSeg2d;

class OdGeSwLnEventCatcherImpl : public OdGeSwLnEventCatcher {
 public:
  // Holds the arrays and outputs without owning them; they must outlive the sweep.
  OdGeSwLnEventCatcherImpl(const SwLnSegmentArray& segments, const OdGeIntArray& loopOfSegment,
                           const OdGeIntArray& loopFlags, const OdGeIntArray* inputIndexes, OdGeHatchStrokes* strokes,
                           OdArray<OdGeLineSeg2d>* strokeOut, OdArray<EdgePair>* strokeSources, SwLnFillShell* fillOut,
                           const SwLnTolerances& tol, int fillMode, bool fill, bool alongY);

  void catchEvent(const OdGeFlatPoint& point, const SwLnActiveEdges& activeEdges,
                  const SwLnEventEdges& entries) override;

  // The stretches inside the hatch between the active edges, bottom to top.
  void pairEdges(const SwLnActiveEdges& activeEdges, OdArray<EdgePair>& pairs) const;

  // In fill form, after the sweep: covers the pairs still open, up to the last event.
  void finishFill();

 private:
  enum class Role { kParity, kIsland, kIgnored };
  using EdgeIter = SwLnActiveEdges::Set::const_iterator;
  Role roleOf(OdInt32 loopFlagsValue) const;
  Role roleOfEdge(int edge) const;
  double yAt(int edge, double x) const;
  void strokeSlab(double from, double to, const SwLnActiveEdges& activeEdges);
  // The pairing after the events of the last group, at the x of the last: near what they
  // changed, or all of it anew.
  void followFill(double x, const SwLnActiveEdges& activeEdges);
  // False, with nothing settled, when a changed edge is not found in the order or edges meet
  // where it changed.
  bool followFillNear(double x, const SwLnActiveEdges& activeEdges);
  void followFillAll(double x, const SwLnActiveEdges& activeEdges);
  // Makes the new pairs the open ones; of the old ones among the candidates, those not kept are covered.
  void settlePairs(double x, const std::vector<EdgePair>& pairs, const std::vector<int>& candidates);
  void openPair(int lower, int upper, double x);
  void closePair(int lower, double x);
  // One or two triangles between the pair's edges from one x to another.
  void coverPair(int lower, int upper, double from, double to);

  const SwLnSegmentArray& m_segments;
  const OdGeIntArray& m_loopOfSegment;
  const OdGeIntArray& m_loopFlags;
  const OdGeIntArray* m_inputIndexes;
  OdGeHatchStrokes* m_strokes;
  OdArray<OdGeLineSeg2d>* m_strokeOut;
  OdArray<EdgePair>* m_strokeSources;
  SwLnFillShell* m_fillOut;
  SwLnTolerances m_tol;
  int m_fillMode;
  bool m_fill;
  bool m_alongY;
  double m_previousX = 0.0;
  bool m_firstEvent = true;
  // The last stroke position a slab walked: a stroke on the border of two slabs is taken once.
  double m_lastStroke = -HUGE_VAL;

  // Fill form, per sweep edge: the upper edge of the open pair it is the lower edge of (-1 when
  // none) and where that pair began; whether the stretch just below it is inside; marks.
  std::vector<int> m_openUpper;
  std::vector<double> m_openFrom;
  std::vector<OdUInt8> m_insideBelow;
  std::vector<OdUInt32> m_touched;
  std::vector<OdUInt32> m_kept;
  std::vector<int> m_openAt;  // position in m_openLowers, or -1
  std::vector<int> m_openLowers;
  // The events followed as one: where along the sweep they began, how far they may reach, the
  // edges they inserted or moved or left next to those they removed, the edges they ended, and
  // whether the order was repaired (or nothing was found to change), which makes the pairing anew.
  double m_groupStart = 0.0;
  double m_groupSpan = 0.0;
  std::vector<int> m_groupEdges;
  std::vector<int> m_groupRemoved;
  bool m_groupAnew = false;
  OdUInt32 m_round = 0;
  bool m_islands = false;  // island edges pair by loop, not by parity: each event pairs all edges
  // Steps over active edges taken so far and the most allowed: pairing all edges at each event is
  // quadratic in the edges.
  long long m_walked = 0;
  long long m_walkBudget = 0;
  void walk(size_t steps);
};
