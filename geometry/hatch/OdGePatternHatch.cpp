/*
 * Draws a line pattern over a boundary, one family of parallel lines at a time. Base point, offset
 * and segments are turned so that the family's lines run along y, the sweep cuts evenly spaced
 * strokes from the turned boundary, and the dashes are walked along each stroke in step with the
 * base point. Each dash is turned back before the taker gets it. The line limit bounds both the
 * strokes and the dash steps of a family.
 */
#include "geometry/hatch/OdGePatternHatch.h"

#include <algorithm>
#include <cmath>

#include "geometry/flat/OdGeFlatMatrix.h"
#include "geometry/hatch/OdGeHatchStrokes.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

void OdHatchPatternLine::transformBy(const OdGeFlatMatrix& m) {
  OdGeFlatPoint base(basePoint.x, basePoint.y);
  base.transformBy(m);
  basePoint = {base.x, base.y};
  // The offset is a displacement, so it takes the linear part of m without the translation that
  // the base point gets.
  OdGeFlatVector step;
  OdGeFlatMatrix::transformVector(step, m, OdGeFlatVector(offset.x, offset.y));
  offset = {step.x, step.y};
  OdGeFlatVector direction;
  OdGeFlatMatrix::transformVector(direction, m, OdGeFlatVector(std::cos(angle), std::sin(angle)));
  angle = direction.angle();
  // Dashes stretch as the line's own direction does: a scaling by 2 turns a dash of 0.5 into 1.
  // Gaps keep their negative sign.
  const double factor = direction.length();
  for (OdArray<double>::size_type i = 0; i < dashes.length(); ++i) dashes[i] *= factor;
}

namespace {

constexpr double kZero = 1e-10;

double clampTo(double value, double low, double high) { return std::min(std::max(value, low), high); }

// Dash steps walked for one family, gaps included: a pattern of tiny gaps draws nothing yet would
// walk without end, so the walk is bounded by the line limit too.
OdUInt64 dashStepBudget(OdInt32 lineLimit) {
  // A limit of -1 becomes 4294967295 unsigned and is capped at 100000000, giving 1600004096 steps;
  // a limit of 100 gives 5696.
  const OdUInt64 limit = std::min<OdUInt64>(static_cast<OdUInt32>(lineLimit), 100000000u);
  return limit * 16 + 4096;
}

}  // namespace

OdResult generatePatternHatch(const OdHatchPattern& lines, const OdArray<OdGeLineSeg2d>& segments,
                              const OdGeIntArray& loopOfSegment, const OdGeIntArray& loopFlags,
                              const SwLnTolerances& tol, int fillMode, OdInt32 lineLimit, OdGeHatchDashTaker& taker) {
  const OdUInt32 limit = static_cast<OdUInt32>(lineLimit);
  OdArray<OdGeLineSeg2d> turned;
  OdArray<OdGeLineSeg2d> strokes;
  for (const OdHatchPatternLine& line : lines) {
    const double r = std::numbers::pi / 2 - line.angle;
    OdGeFlatPoint base(line.basePoint.x, line.basePoint.y);
    base.rotateAbout(r, geFlatOriginPoint);
    OdGeFlatVector o(line.offset.x, line.offset.y);
    o.turnBy(r);
    if (!(std::fabs(o.x) > kZero)) continue;
    double total = 0.0;
    for (double d : line.dashes) total += std::fabs(d);
    // Both components flip together, which keeps the same set of lines while making the step
    // across them positive.
    if (o.x < 0.0) o = -o;
    turned.clear();
    turned.reserve(segments.length());
    double minX = 1e10, maxX = -1e10;
    for (const OdGeLineSeg2d& segment : segments) {
      OdGeFlatPoint s = segment.startPoint(), e = segment.endPoint();
      s.rotateAbout(r, geFlatOriginPoint);
      e.rotateAbout(r, geFlatOriginPoint);
      minX = std::min(minX, std::min(s.x, e.x));
      maxX = std::max(maxX, std::max(s.x, e.x));
      turned.append(OdGeLineSeg2d(s, e));
    }
    const double lineCount = std::ceil((maxX - minX) / o.x);
    if (!(lineCount <= static_cast<double>(limit))) return eHatchIsTooDenseIgnoring;
    strokes.clear();
    strokes.reserve(static_cast<OdUInt32>(std::max(lineCount, 0.0)));
    try {
      OdGeEqualStepHatchStrokes positions(std::fmod(base.x, o.x), o.x);
      hatchSweepAlongX(turned, loopOfSegment, loopFlags, positions, fillMode, false, strokes, tol);
    } catch (const OdError& error) {
      return error.code();
    }
    auto hand = [&](double x, double from, double to) {
      OdGeFlatPoint a(x, from), b(x, to);
      a.rotateAbout(-r, geFlatOriginPoint);
      b.rotateAbout(-r, geFlatOriginPoint);
      return taker.acceptDash(a, b);
    };
    OdUInt64 budget = dashStepBudget(lineLimit);
    for (const OdGeLineSeg2d& stroke : strokes) {
      const OdGeFlatPoint p = stroke.startPoint(), q = stroke.endPoint();
      const double x = p.x;
      if (std::fabs(x - minX) <= kZero || std::fabs(x - maxX) <= kZero) continue;
      const double y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
      // Also takes a family without dashes, whose total of 0 could not be divided by below.
      if (!(total > tol.tolD)) {
        if (!hand(x, y0, y1)) return eExtendedError;
        continue;
      }
      // The number of this line counted from the base point, rounded because x carries rounding:
      // base.x = 1, a step of 2 and x = 7 give 3. Each line shifts the dashes by o.y.
      const double k = std::floor((x - base.x) / o.x + 0.5);
      const double s = base.y + k * o.y;
      // Moves by whole periods to a start at or below y0: s = 8, y0 = 5 and total = 2 give w = 4.
      double w = s - std::ceil((s - y0) / total) * total;
      while (y1 > w) {
        for (double d : line.dashes) {
          if (budget-- == 0) return eHatchIsTooDenseIgnoring;
          if (d >= 0.0) {
            // A dash across the end of the stroke is cut there: w = 4, d = 1.5 and y0 = 5 give 5
            // to 5.5.
            const double from = clampTo(w, y0, y1);
            const double to = d <= tol.tolD ? from : clampTo(w + d, y0, y1);
            const bool dot = d <= tol.tolD;
            // Dots outside the stroke would pile up on its ends.
            const bool keep = dot ? (w >= y0 - tol.tolD && w <= y1 + tol.tolD) : std::fabs(to - from) > tol.tolD;
            if (keep && !hand(x, from, to)) return eExtendedError;
          }
          const double next = w + std::fabs(d);
          // Far from the origin a step can vanish in rounding; the stroke is done then.
          if (!(next > w) && d != 0.0) {
            w = y1;
            break;
          }
          w = next;
        }
      }
    }
  }
  return eOk;
}
