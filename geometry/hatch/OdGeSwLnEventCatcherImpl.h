#pragma once
// The hatch sweep's catcher: between two events the active edges and their order stay the same, so
// the edges are paired once per slab; in stroke form the pairs are cut by the stroke lines that fall
// in the slab, in fill form each pair is covered by one or two triangles.

#include "geometry/hatch/OdGeSwLnEventCatcher.h"
#include "geometry/hatch/SwLnTypes.h"

class OdGeHatchStrokes;
class OdGeLineSeg2d;

class OdGeSwLnEventCatcherImpl : public OdGeSwLnEventCatcher {
 public:
  // Holds the arrays and outputs without owning them; they must outlive the sweep.
  OdGeSwLnEventCatcherImpl(const SwLnSegmentArray& segments, const OdGeIntArray& loopOfSegment,
                           const OdGeIntArray& loopFlags, const OdGeIntArray* inputIndexes, OdGeHatchStrokes* strokes,
                           OdArray<OdGeLineSeg2d>* strokeOut, OdArray<EdgePair>* strokeSources,
                           SwLnFillShell* fillOut, const SwLnTolerances& tol, int fillMode, bool fill, bool alongY);

  void catchEvent(const OdGeFlatPoint& point, const SwLnActiveEdges& activeEdges,
                  const SwLnEventEdges& entries) override;

  // The stretches inside the hatch between the active edges, bottom to top.
  void pairEdges(const SwLnActiveEdges& activeEdges, OdArray<EdgePair>& pairs) const;

 private:
  enum class Role { kParity, kIsland, kIgnored };
  Role roleOf(OdInt32 loopFlagsValue) const;
  double yAt(int edge, double x) const;
  void strokeSlab(double from, double to, const SwLnActiveEdges& activeEdges);
  void fillSlab(double from, double to, const SwLnActiveEdges& activeEdges);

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
};
