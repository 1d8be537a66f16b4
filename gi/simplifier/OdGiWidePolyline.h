#pragma once
// The geometry of wide lightweight polyline segments, shared by the simplifier and the extents
// accumulator: the outline corners of a wide straight segment, the mitre joins between wide
// segments, and the two edges of a wide arc. Corners are in the polyline's plane coordinates.

#include "geometry/math/OdGeArrays.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/base/OdTypes.h"

class OdGiPolyline;
class OdGeLineSeg2d;

// The offsets of a wide arc's edges from its samples.
class ArcWidthEval {
 public:
  ArcWidthEval(double startWidth, double endWidth, double radius, const OdGePoint3dArray& samples,
               const OdGePoint3d& center);
  virtual ~ArcWidthEval() = default;
  // (sample - centre) scaled to the half width at that sample; OdError 28 beyond the samples.
  virtual OdGeVector3d offsetAt(OdUInt32 index) const;

 private:
  double m_halfStartByRadius;
  double m_increment;
  const OdGePoint3dArray* m_samples;
  OdGePoint3d m_center;
};

// Replaces n samples by 2n outline points: one edge forward, then the other edge backward.
void widenArcPoints(OdGePoint3dArray& samples, const ArcWidthEval& eval);
void widenArcPointsWith(OdGePoint3dArray& samples, double startWidth, double endWidth, double radius,
                        const OdGePoint3d& center);

// Corners of a wide straight segment: start -/+ half start width, end +/- half end width, across
// the direction turned left.
void wideLineCorners(const OdGeLineSeg2d& segment, double startWidth, double endWidth, OdGeFlatPoint corners[4]);

// How the widths of a polyline are read.
struct OdGiLwWidths {
  explicit OdGiLwWidths(const OdGiPolyline& polyline);
  void at(OdUInt32 segment, double& startWidth, double& endWidth) const;

  const OdGiPolyline& polyline;
  bool uniform;
  double constantWidth;
};

// Mitre joins. The line joins move corners 2 and 3 of segment i; joinArcToLine gives the corners 0
// and 1 with which straight segment j starts. Each answers whether the join was made.
bool joinLineToLine(const OdGiLwWidths& widths, OdUInt32 i, OdUInt32 j, OdGeFlatPoint corners[4]);
bool joinLineToArc(const OdGiLwWidths& widths, OdUInt32 i, OdUInt32 j, OdGeFlatPoint corners[4]);
bool joinArcToLine(const OdGiLwWidths& widths, OdUInt32 i, OdUInt32 j, OdGeFlatPoint startCorners[2]);

// The outline corners of wide straight segments walked in order, with the join carried from one
// segment into the next.
class OdGiWideLineWalker {
 public:
  OdGiWideLineWalker(const OdGiLwWidths& widths, OdUInt32 segmentCount, bool closed);
  // Prepares the join from the last segment into the first of a closed polyline.
  void prepareClosingJoin();
  // The corners of straight segment i; the next segment decides the join.
  void cornersOf(OdUInt32 i, OdGeFlatPoint corners[4]);
  // After an arc segment i that the straight segment j follows.
  void carryFromArc(OdUInt32 i, OdUInt32 j);
  void dropCarried() { m_carried = false; }

 private:
  // The segment after i, or the first for the last of a closed polyline; -1 when none.
  OdInt64 nextOf(OdUInt32 i) const;

  const OdGiLwWidths& m_widths;
  OdUInt32 m_count;
  bool m_closed;
  bool m_carried = false;
  OdGeFlatPoint m_carry[2];
};
