#pragma once
// Stroke positions for the hatch sweep, and the sweep itself: a boundary of 2d segments, each tagged
// with its loop, cut by lines across the sweep axis at the positions the generator gives, keeping the
// parts inside the hatch by the fill mode; or, in fill form, the inside covered with triangles.

#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/hatch/SwLnTypes.h"

// Positions along the sweep axis; HUGE_VAL when there is no further stroke.
class OdGeHatchStrokes {
 public:
  virtual double firstStrokeFrom(double position) = 0;
  virtual double nextStroke(double position) = 0;
  virtual ~OdGeHatchStrokes() = default;
};

class OdGeEqualStepHatchStrokes : public OdGeHatchStrokes {
 public:
  OdGeEqualStepHatchStrokes(double origin, double step) : m_origin(origin), m_step(step) {}
  // The first grid position at or after the position.
  double firstStrokeFrom(double position) override;
  double nextStroke(double position) override;

 private:
  double m_origin;
  double m_step;
};

// Listed positions, ascending; the array is shared, not copied. Its index moves on with each
// nextStroke whatever position is passed.
class OdGeNonEqualStepHatchStrokes : public OdGeHatchStrokes {
 public:
  explicit OdGeNonEqualStepHatchStrokes(const OdGeDoubleArray& positions) : m_positions(positions) {}
  double firstStrokeFrom(double position) override;
  double nextStroke(double position) override;

 private:
  OdGeDoubleArray m_positions;
  OdInt32 m_index = -1;
};

// Loop flag bits the fill modes read.
enum OdGeHatchLoopFlags : OdInt32 {
  kHatchLoopExternal = 0x1,
  kHatchLoopTextBox = 0x8,
  kHatchLoopOutermost = 0x10,
  kHatchLoopNotFilled = 0x20,
  kHatchLoopDuplicate = 0x100,
};

// Fill modes: 0 by parity, 1 outer loops only, 2 external loops only. The loop of each segment must
// have one entry per segment; loop and edge indexes outside their arrays raise OdError_InvalidIndex.
void hatchSweep(const OdArray<OdGeLineSeg2d>& segments, const OdGeIntArray& loopOfSegment,
                const OdGeIntArray& loopFlags, OdGeHatchStrokes& strokes, int fillMode, bool fill,
                OdArray<OdGeLineSeg2d>& strokeOut, const SwLnTolerances& tol, OdArray<EdgePair>* strokeSources,
                SwLnFillShell* fillOut, bool alongY);
void hatchSweepAlongX(const OdArray<OdGeLineSeg2d>& segments, const OdGeIntArray& loopOfSegment,
                      const OdGeIntArray& loopFlags, OdGeHatchStrokes& strokes, int fillMode, bool fill,
                      OdArray<OdGeLineSeg2d>& strokeOut, const SwLnTolerances& tol,
                      OdArray<EdgePair>* strokeSources = nullptr, SwLnFillShell* fillOut = nullptr);
void hatchSweepAlongY(const OdArray<OdGeLineSeg2d>& segments, const OdGeIntArray& loopOfSegment,
                      const OdGeIntArray& loopFlags, OdGeHatchStrokes& strokes, int fillMode, bool fill,
                      OdArray<OdGeLineSeg2d>& strokeOut, const SwLnTolerances& tol,
                      OdArray<EdgePair>* strokeSources = nullptr, SwLnFillShell* fillOut = nullptr);

// Makes the fill edges that lie on boundary segments parallel to the strokes visible.
void markFillBoundaryEdges(const OdArray<OdGeLineSeg2d>& segments, SwLnFillShell& fillOut, const SwLnTolerances& tol);
