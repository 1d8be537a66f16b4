#pragma once
// Pattern hatching: each line family of a pattern cut against a boundary of 2d segments by the
// hatch sweep, its dash pattern laid along every stroke, each dash handed to a taker.

#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/hatch/OdHatchPatternLine.h"
#include "geometry/hatch/SwLnTypes.h"
#include "runtime/errors/OdResult.h"

// Receives the dashes in boundary coordinates; false stops the whole generation.
class OdGeHatchDashTaker {
 public:
  virtual bool acceptDash(const OdGeFlatPoint& start, const OdGeFlatPoint& end) = 0;

 protected:
  ~OdGeHatchDashTaker() = default;
};

// 0 when every family was drawn; 291 when a family needs more lines than the limit (compared
// unsigned, so -1 is no limit), or more dash steps than a bounded multiple of it; 312 when the taker
// answered false; the code of an OdError raised by the sweep. Families drawn before a stop stay drawn.
OdResult generatePatternHatch(const OdHatchPattern& lines, const OdArray<OdGeLineSeg2d>& segments,
                              const OdGeIntArray& loopOfSegment, const OdGeIntArray& loopFlags,
                              const SwLnTolerances& tol, int fillMode, OdInt32 lineLimit, OdGeHatchDashTaker& taker);
