// The plot generator: plot-style lineweights, linetypes and fill patterns applied to the lines and
// areas the simplifier part makes of every primitive.

#include "gi/stages/OdGiPlotGeneratorImpl.h"

#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/curves/OdGePolyline3d.h"
#include "geometry/math/OdGeTolerance.h"
#include "geometry/hatch/OdGeHatchStrokes.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(OdGiPlotGenerator, OdGiConveyorNode, OD_T("OdGiPlotGenerator"),
                    OdGiPlotGeneratorImpl::pseudoConstructor, 0, 0, 0, OD_T(""), OD_T(""), 0)

namespace {

// Codes 0 to 30 index the table directly, so the empty entry 0 must keep its place; 31 lies
// outside and means off.
constexpr OdInt32 kPlotLinetypeCount = 31;

// Each code's elements in hundredths of an inch; 0 is a dot.
const std::initializer_list<double> kPlotLinetypeElements[kPlotLinetypeCount] = {
    {},
    {16, -9},
    {0, -9},
    {7, -6, 0, -6, 7},
    {14, -36},
    {26, -24},
    {38, -12},
    {26, -75},
    {51, -49},
    {77, -24},
    {31, -19},
    {21, -5, 7, -5, 7, -5},
    {36, -4, 6, -4},
    {36, -4, 0, -4, 0, -4},
    {41, -4, 0, -4},
    {26, -4, 0, -4, 6, -4, 0, -4},
    {0, -49},
    {6, -2, 14, -2, 21, -2, 14, -2},
    {7, -8},
    {14, -2, 0, -2},
    {14, -2, 0, -2, 0, -2},
    {14, -2, 0, -2, 0, -2, 0, -2},
    {0, -9},
    {36, -4, 6, -4},
    {36, -4, 6, -4, 6, -4},
    {7, -2, 0, -2},
    {7, -2, 7, -2, 0, -2},
    {7, -2, 0, -2, 0, -2},
    {7, -2, 7, -2, 0, -2, 0, -2},
    {7, -2, 7, -2, 0, -2, 0, -2},
    {7, -2, 7, -2, 0, -2, 0, -2, 0, -2},
};

OdArray<OdGiLinetypeDashes>& linetypeTable() {
  static OdArray<OdGiLinetypeDashes> table;
  return table;
}

// Left normal of the segment's xy direction scaled to h; false when the segment has no xy length.
bool offsetVector(const OdGePoint3d& a, const OdGePoint3d& b, double h, OdGeVector3d& v, double& length) {
  // From (0, 0) to (10, 0) with h = 2 the result is (0, 2). The length test keeps the division
  // from zero; a false return leaves v untouched, so callers test it before they use v.
  const double dx = b.x - a.x, dy = b.y - a.y;
  length = std::sqrt(dx * dx + dy * dy);
  if (length <= 1e-300) return false;
  v = OdGeVector3d(-dy / length * h, dx / length * h, 0.0);
  return true;
}

double cross2d(const OdGeVector3d& a, const OdGeVector3d& b) { return a.x * b.y - a.y * b.x; }

OdGeVector3d rotated(const OdGeVector3d& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return OdGeVector3d(v.x * c - v.y * s, v.x * s + v.y * c, 0.0);
}

OdGeFlatPoint rotated(const OdGeFlatPoint& p, double c, double s) {
  return OdGeFlatPoint(p.x * c - p.y * s, p.x * s + p.y * c);
}

// The receivers of linetype pieces: thin, wide open and wide closed lines.
class PlotSegTaker : public OdGiLinetypeApplier::SegTaker {
 public:
  PlotSegTaker(OdGiPlotGeneratorImpl& stage, const OdGeCurve3d& curve) : m_stage(stage), m_curve(curve) {}
  void takeSymbolHook(double, const OdGiLinetypeDash&) override {}
  bool segmentQuery() override { return m_stage.abortRequested(); }

 protected:
  // The points land in the stage's one piece array, so what an earlier call returned must be used
  // up before the next.
  OdGePoint3dArray& sample(double from, double to) {
    m_curve.sampleByDeviation(from, to, 0.0, m_stage.piece());
    return m_stage.piece();
  }
  OdGiPlotGeneratorImpl& m_stage;
  const OdGeCurve3d& m_curve;
};

// Sends the pieces on as they arrive, without outlines; a dot is a polyline of one point.
class OdPsSegTaker : public PlotSegTaker {
 public:
  using PlotSegTaker::PlotSegTaker;
  void takeDotAt(double t) override {
    const OdGePoint3d p = m_curve.evalPoint(t);
    m_stage.sendThin(1, &p);
  }
  void takeDashBetween(double from, double to) override {
    const OdGePoint3dArray& piece = sample(from, to);
    m_stage.sendThin(static_cast<OdInt32>(piece.size()), piece.getPtr());
  }
};

// Middle dashes are drawn without caps as the next one arrives; the first and the last wait for
// flushEnds, which gives them their caps, so every dash is drawn once.
class OdPsSegTakerLW : public PlotSegTaker {
 public:
  using PlotSegTaker::PlotSegTaker;
  void takeDotAt(double t) override {
    m_stage.outlineDot(m_curve.evalPoint(t), m_stage.plotStyle().m_endStyle, m_stage.plotStyle().m_joinStyle,
                       m_stage.width() / 2);
  }
  void takeDashBetween(double from, double to) override {
    // The first dash fills both slots, and m_several stays false until a second one arrives. For
    // dashes A, B, C: A waits, B becomes pending, C has B drawn without caps and takes its slot,
    // and flushEnds draws A and C.
    if (!m_taken) {
      m_first[0] = m_pending[0] = from;
      m_first[1] = m_pending[1] = to;
      m_taken = true;
      return;
    }
    if (m_several) draw(m_pending, 0, 0);
    m_pending[0] = from, m_pending[1] = to;
    m_several = true;
  }
  // Has to be called once after the walk, or the waiting dashes would be missing. A single dash
  // gets both caps; after dots alone nothing waits and nothing is drawn.
  void flushEnds(bool startCap, bool endCap) {
    if (!m_taken) return;
    const OdInt32 cap = m_stage.plotStyle().m_endStyle;
    if (!m_several) {
      draw(m_first, startCap ? cap : 0, endCap ? cap : 0);
      return;
    }
    draw(m_first, startCap ? cap : 0, 0);
    draw(m_pending, 0, endCap ? cap : 0);
  }

 private:
  void draw(const double (&dash)[2], OdInt32 startCap, OdInt32 endCap) {
    const OdGePoint3dArray& piece = sample(dash[0], dash[1]);
    m_stage.outlineWidePolyline(static_cast<OdInt32>(piece.size()), piece.getPtr(), false, startCap, endCap,
                                m_stage.plotStyle().m_joinStyle);
  }
  bool m_taken = false;
  bool m_several = false;
  double m_first[2] = {0.0, 0.0};
  double m_pending[2] = {0.0, 0.0};
};

// Serves a closed outline, which has no ends: dashes get no caps and are drawn at once, so no
// flush is needed, and shape 2 makes the dots full circles.
class OdPsSegTakerLWC : public PlotSegTaker {
 public:
  using PlotSegTaker::PlotSegTaker;
  void takeDotAt(double t) override { m_stage.outlineDot(m_curve.evalPoint(t), 2, 2, m_stage.width() / 2); }
  void takeDashBetween(double from, double to) override {
    const OdGePoint3dArray& piece = sample(from, to);
    m_stage.outlineWidePolyline(static_cast<OdInt32>(piece.size()), piece.getPtr(), false, 0, 0,
                                m_stage.plotStyle().m_joinStyle);
  }
};

// Text draws without a plot-style linetype; the code in force comes back however the call ends.
class LinetypeCodeSaver {
 public:
  // Overwrites the live code through the reference; 31 is one of the two codes that
  // assignPlotStyle treats as off.
  explicit LinetypeCodeSaver(OdPsPlotStyleValues& values) : m_values(values), m_code(values.m_linetype) {
    m_values.m_linetype = 31;
  }
  ~LinetypeCodeSaver() { m_values.m_linetype = m_code; }
  LinetypeCodeSaver(const LinetypeCodeSaver&) = delete;
  LinetypeCodeSaver& operator=(const LinetypeCodeSaver&) = delete;

 private:
  OdPsPlotStyleValues& m_values;
  OdInt16 m_code;
};

}  // namespace

const OdArray<OdGiLinetypeDashes>& plotStyleLinetypes() { return linetypeTable(); }

void buildPlotStyleLinetypes() {
  OdArray<OdGiLinetypeDashes>& table = linetypeTable();
  // Emptied first so that a second start does not append the entries twice.
  table.clear();
  // Built at every start of the module: each array takes its size at once.
  table.reserve(OdUInt32(kPlotLinetypeCount));
  for (const std::initializer_list<double>& elements : kPlotLinetypeElements) {
    OdGiLinetypeDashes pattern;
    // A new pattern claims its length 0 as valid. With the flag cleared, patternLength below sums
    // the elements, 25 for 16, -9, and the table gets the pattern with its length already stored.
    pattern.flags = 0;
    pattern.dashes.reserve(OdUInt32(elements.size()));
    for (double length : elements) {
      OdGiLinetypeDash dash;
      dash.length = length;
      pattern.dashes.append(dash);
    }
    pattern.patternLength();
    table.append(pattern);
  }
}

void clearPlotStyleLinetypes() { linetypeTable().clear(); }

OdGiPlotGeneratorImpl::OdGiPlotGeneratorImpl() { buildFillPatterns(); }

OdRxObjectPtr OdGiPlotGeneratorImpl::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiPlotGeneratorImpl, OdGiPlotGenerator>::createObject());
}

void OdGiPlotGeneratorImpl::setEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  pointSourcesAt(feedTarget());
}

void OdGiPlotGeneratorImpl::assignDotsPerInch(double dotsPerInch) {
  // The patterns are kept in device units, hence the rebuild. Line width and linetype scale take
  // the resolution in at assignPlotStyle and follow with the next style.
  m_dotsPerInch = dotsPerInch;
  buildFillPatterns();
}

// Millimetres to dots: 0.5 at 300 dots per inch gives 0.5 / 25.4 * 300, about 5.9.
double OdGiPlotGeneratorImpl::lineweightToWidth(double lineweight) const {
  // The view's lineweight pixel scale is not within reach of this layer; the resolution decides.
  return lineweight / 25.4 * m_dotsPerInch;
}

void OdGiPlotGeneratorImpl::assignPlotStyle(const OdPsPlotStyleValues& values) {
  // The table size is checked as well, so that while the table is empty a code is refused rather
  // than used as an index.
  const bool linetypeOff = values.m_linetype == 0 || values.m_linetype == 31;
  // An unknown code leaves the stage as it was: record, pattern, width and adaptive switch.
  if (!linetypeOff && (values.m_linetype < 0 || values.m_linetype >= kPlotLinetypeCount ||
                       static_cast<OdUInt32>(values.m_linetype) >= plotStyleLinetypes().size()))
    throw OdError(eInvalidIndex);
  m_values = values;
  if (!linetypeOff) {
    // Table lengths are hundredths of an inch: at 300 dots per inch the scale is 3 and 16 becomes
    // 48 dots.
    m_applier.assignPattern(plotStyleLinetypes()[values.m_linetype], m_dotsPerInch / 100.0);
    // Cutting segment by segment needs a real dash; patterns of dots and gaps, such as code 2, are
    // laid along the whole line instead. The applier answers for the pattern it holds, so
    // assignPattern has to come first.
    m_adaptive = values.m_adaptiveLinetype && m_applier.hasVisibleDash();
  } else {
    m_adaptive = false;
  }
  m_width = lineweightToWidth(values.m_lineweight);
}

bool OdGiPlotGeneratorImpl::abortRequested() {
  OdGiConveyorContext* context = OdGiGeometrySimplifier::conveyorContext();
  return context && context->isAbortRequested();
}

// An empty outline is how the outline builders say that there is nothing to draw, as for a join
// between segments in line.
void OdGiPlotGeneratorImpl::sendPolygon(const OdGePoint3dArray& points) {
  if (!points.isEmpty())
    m_destination->receivePolygon(static_cast<OdInt32>(points.size()), points.getPtr(), nullptr, nullptr);
}

void OdGiPlotGeneratorImpl::sendThin(OdInt32 count, const OdGePoint3d* points) {
  m_destination->receivePolyline(count, points, &geAxisZ, nullptr, -1);
}

// Fill patterns, lengths in hundredths of an inch.
void OdGiPlotGeneratorImpl::buildFillPatterns() {
  // One hundredth of an inch in dots, 3 at 300 dots per inch, so 10 * u puts lines a tenth of an
  // inch apart.
  const double u = m_dotsPerInch / 100.0;
  auto line = [](double angle, OdGeFlatPoint base, OdGeFlatVector offset, std::initializer_list<double> dashes) {
    OdGiPlotFillLine l;
    l.angle = angle, l.base = base, l.offset = offset;
    for (double d : dashes) l.dashes.append(d);
    return l;
  };
  const OdGeFlatPoint o(0, 0);
  // The families of a pattern work together: in the first, horizontal and vertical lines at 0 and
  // 4, with dash 4 and gap 6, draw the outline of a 4 by 4 square every 10 units. Slanted families
  // give their offset along one axis, so 20 * u leaves about 14.1 units between the lines.
  const std::initializer_list<OdGiPlotFillLine> patterns[8] = {
      {line(0, o, {0, 10 * u}, {4 * u, -6 * u}), line(0, {0, 4 * u}, {0, 10 * u}, {4 * u, -6 * u}),
       line(std::numbers::pi / 2, o, {10 * u, 0}, {4 * u, -6 * u}),
       line(std::numbers::pi / 2, {4 * u, 0}, {10 * u, 0}, {4 * u, -6 * u})},
      {line(0, o, {0, 10 * u}, {}), line(std::numbers::pi / 2, o, {10 * u, 0}, {})},
      {line(3 * std::numbers::pi / 4, o, {0, 20 * u}, {}), line(std::numbers::pi / 4, o, {20 * u, 0}, {})},
      {line(0, o, {0, 10 * u}, {})},
      {line(3 * std::numbers::pi / 4, o, {20 * u, 0}, {})},
      {line(std::numbers::pi / 4, o, {0, 20 * u}, {})},
      {line(0, o, {0, 10 * u}, {u, -9 * u}), line(0, {0, u}, {0, 10 * u}, {u, -9 * u}),
       line(std::numbers::pi / 2, o, {10 * u, 0}, {u, -9 * u}),
       line(std::numbers::pi / 2, {u, 0}, {10 * u, 0}, {u, -9 * u})},
      {line(std::numbers::pi / 2, o, {10 * u, 0}, {})},
  };
  for (int i = 0; i < 8; ++i) {
    m_fillPatterns[i].clear();
    for (const OdGiPlotFillLine& l : patterns[i]) m_fillPatterns[i].append(l);
  }
}

// The dashes of every pattern line inside the polygon, each out as a two-point polyline. Each line
// family is swept in a frame turned so that its lines run along x.
void OdGiPlotGeneratorImpl::hatchPolygon(OdInt32 count, const OdGePoint3d* points) {
  // The edges are closed by index below, so a repeated first point would add an edge of no length.
  if (count > 1 && points[count - 1].isEqualTo(points[0])) --count;
  if (count < 3) return;
  constexpr OdUInt32 kStrokeLimit = 1000000;
  // Counted over all families: once the limit is passed the whole hatch ends, not just the current
  // line.
  OdUInt32 strokes = 0;
  const SwLnTolerances tol{1e-5, 1e-5};
  OdGeIntArray loopOfSegment, loopFlags;
  loopFlags.append(kHatchLoopOutermost);
  for (OdInt32 i = 0; i < count; ++i) loopOfSegment.append(0);
  for (const OdGiPlotFillLine& family : fillPattern(m_values.m_fillStyle)) {
    // Turning by minus the angle makes the family horizontal, so y alone tells its lines apart. An
    // offset of (0, 20) at 45 degrees becomes about (14.1, 14.1), which makes the step 14.1.
    const double c = std::cos(-family.angle), s = std::sin(-family.angle);
    OdArray<OdGeLineSeg2d> segments;
    double minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (OdInt32 i = 0; i < count; ++i) {
      const OdGePoint3d& a = points[i];
      const OdGePoint3d& b = points[(i + 1) % count];
      const OdGeFlatPoint ra = rotated(OdGeFlatPoint(a.x, a.y), c, s), rb = rotated(OdGeFlatPoint(b.x, b.y), c, s);
      minY = std::fmin(minY, ra.y), maxY = std::fmax(maxY, ra.y);
      segments.append(OdGeLineSeg2d(ra, rb));
    }
    const OdGeFlatPoint base = rotated(family.base, c, s);
    const OdGeFlatPoint offset = rotated(OdGeFlatPoint(family.offset.x, family.offset.y), c, s);
    const double step = std::fabs(offset.y);
    // Lines closer than the tolerance, or more of them than the stroke limit, are not drawn.
    if (!(step > tol.tolD) || !std::isfinite(maxY - minY) || (maxY - minY) / step > kStrokeLimit) continue;
    OdGeEqualStepHatchStrokes positions(base.y, step);
    OdArray<OdGeLineSeg2d> cut;
    hatchSweepAlongY(segments, loopOfSegment, loopFlags, positions, 0, false, cut, tol);
    double patternLength = 0.0;
    for (double d : family.dashes) patternLength += std::fabs(d);
    const double back = std::cos(family.angle), backS = std::sin(family.angle);
    // Turns the stroke back by the family's angle and sends it at height zero; false tells the
    // loops to stop.
    auto take = [&](double x0, double x1, double y) {
      if (++strokes > kStrokeLimit) return false;
      const OdGeFlatPoint p = rotated(OdGeFlatPoint(x0, y), back, backS),
                          q = rotated(OdGeFlatPoint(x1, y), back, backS);
      const OdGePoint3d dash[2] = {OdGePoint3d(p.x, p.y, 0.0), OdGePoint3d(q.x, q.y, 0.0)};
      sendThin(2, dash);
      return true;
    };
    for (const OdGeLineSeg2d& segment : cut) {
      double x0 = segment.startPoint().x, x1 = segment.endPoint().x;
      const double y = segment.startPoint().y;
      if (x1 < x0) std::swap(x0, x1);
      // A line without dashes goes out whole. A pattern of next to no length is treated alike,
      // since position would hardly advance through it.
      if (family.dashes.isEmpty() || !(patternLength > tol.tolD)) {
        if (!take(x0, x1, y)) return;
        continue;
      }
      // The pattern of line k starts at base + k x offset.
      const double k = std::round((y - base.y) / offset.y);
      // The number k is signed: vertical families have offset.y = -10 * u in the turned frame, so
      // k falls as y grows.
      const double origin = base.x + k * offset.x;
      // Steps back to the last pattern start at or before x0: with origin 0, length 30 and x0 = 50
      // that is 30. A dash of 12 then ends at 42 and is skipped; the next starts at 60 and is cut
      // off at x1.
      double position = origin + std::floor((x0 - origin) / patternLength) * patternLength;
      const double repetitions = (x1 - position) / patternLength + 1;
      // Checked before the loop, which could otherwise run through a vast number of repetitions,
      // gaps included.
      if (repetitions > kStrokeLimit) return;
      while (position < x1) {
        for (double d : family.dashes) {
          const double end = position + std::fabs(d);
          if (d >= 0.0 && end >= x0 && position <= x1)
            if (!take(std::fmax(position, x0), std::fmin(end, x1), y)) return;
          position = end;
        }
      }
    }
  }
}

void OdGiPlotGeneratorImpl::cutAdaptive(OdInt32 count, const OdGePoint3d* points) {
  // Needs at least two points, which the caller has checked. Coinciding ends count as closed and
  // get a join instead of caps.
  const bool closed = points[count - 1].isEqualTo(points[0]);
  OdGiLinetypeDashes pattern = plotStyleLinetypes()[m_values.m_linetype];
  const double patternLength = pattern.patternLength();
  const double scale = m_applier.patternScale();
  const double limit = patternLength * scale;
  const bool thin = m_width <= kThinWidth;
  const double h = m_width / 2;
  const OdInt32 cap = m_values.m_endStyle, join = m_values.m_joinStyle;
  for (OdInt32 i = 1; i < count; ++i) {
    const OdGePoint3d& a = points[i - 1];
    const OdGePoint3d& b = points[i];
    const double d = a.distanceTo(b);
    // A segment no longer than one repetition gets the pattern shrunk to it: a pattern of 25 at
    // scale 3 on d = 50 is laid at scale 2. The small deduction keeps the repetition just below
    // the segment's length, as rounding could otherwise make fitPattern refuse it.
    if (d <= limit) m_applier.setPatternScale(d / patternLength - 1e-10);
    const OdGePoint3d segment[2] = {a, b};
    OdGePolyline3d curve(2, segment);
    const bool first = !closed && i == 1, last = !closed && i == count - 1;
    if (thin) {
      OdPsSegTaker taker(*this, curve);
      if (!m_applier.applyToCurve(curve, taker, 2)) sendThin(2, segment);
    } else {
      if (closed || i > 1) {
        const OdGePoint3d& p0 = i > 1 ? points[i - 2] : points[count - 2];
        const OdGePoint3d& p1 = i > 1 ? points[i - 1] : points[count - 1];
        OdGeVector3d previous, current;
        double previousLength = 0.0, currentLength = 0.0;
        if (offsetVector(p0, p1, h, previous, previousLength) && offsetVector(a, b, h, current, currentLength) &&
            h <= previousLength && h <= currentLength) {
          // The mitre reads the point after the vertex as well, here points[i], so the pointer
          // must go into the full list.
          outlineJoin(&points[i - 1], join, previous, current, h);
          sendPolygon(m_outline);
        }
      }
      // Mode 2 cuts each segment as open, so a pattern led by a dash has a dash on both sides of a
      // corner. Caps go just to the outer ends of an open line.
      OdPsSegTakerLW taker(*this, curve);
      if (m_applier.applyToCurve(curve, taker, 2))
        taker.flushEnds(first, last);
      else
        outlineWidePolyline(2, segment, false, first ? cap : 0, last ? cap : 0, join);
    }
    // The next segment's comparison and cut count on the style's own scale.
    m_applier.setPatternScale(scale);
  }
}

void OdGiPlotGeneratorImpl::emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) {
  if (count <= 0 || !points) return;
  const OdInt32 cap = m_values.m_endStyle, join = m_values.m_joinStyle;
  // Has to precede the adaptive test: while text is drawn the code is 31 but m_adaptive may still
  // be set, and cutAdaptive would use 31 as an index into a table that ends at 30.
  if (isLinetypeOff() || count < 2) {
    outlineWidePolyline(count, points, false, cap, cap, join);
    return;
  }
  if (m_adaptive) {
    cutAdaptive(count, points);
    return;
  }
  // Mode 1 is used for open lines too: the scale is adjusted until whole repetitions fill the
  // length, and the ends share no leftover.
  OdGePolyline3d curve(count, points);
  if (m_width <= kThinWidth) {
    OdPsSegTaker taker(*this, curve);
    // False comes from a pattern without a visible dash that does not fit; the line then goes out
    // solid.
    if (!m_applier.applyToCurve(curve, taker, 1)) m_destination->receivePolyline(count, points, nullptr, nullptr, -1);
    return;
  }
  OdPsSegTakerLW taker(*this, curve);
  if (m_applier.applyToCurve(curve, taker, 1))
    taker.flushEnds(true, true);
  else
    outlineWidePolyline(count, points, false, cap, cap, join);
}

void OdGiPlotGeneratorImpl::emitPolygonPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal) {
  if (count <= 0 || !points) return;
  if (count < 3) {
    emitPolylinePoints(count, points);
    return;
  }
  // The pattern fill is decided first, so it wins over the fill type of the context.
  if (m_values.m_fillStyle >= 65 && m_values.m_fillStyle <= 72) {
    hatchPolygon(count, points);
    return;
  }
  OdGiConveyorContext* context = OdGiGeometrySimplifier::conveyorContext();
  if (context && context->resolvedTraitsRecord().fillType == 1) {
    m_destination->receivePolygon(count, points, normal, nullptr);
    return;
  }
  if (points[count - 1].isEqualTo(points[0])) {
    OdGiGeometrySimplifier::emitPolygonPoints(count, points, normal);
    return;
  }
  // What is left is drawn as a closed line, which needs the first point again at the end: 4
  // corners make 5 points.
  m_points.clear();
  m_points.reserve(count + 1);
  for (OdInt32 i = 0; i < count; ++i) m_points.append(points[i]);
  m_points.append(points[0]);
  // The closed list is copied: the outputs below reuse the scratch arrays.
  const OdGePoint3dArray closedList = m_points;
  const OdInt32 n = count + 1;
  const OdGePoint3d* q = closedList.getPtr();
  if (isLinetypeOff()) {
    // A closed line gets no caps, but the two cap codes must be equal for the polyline output to
    // be tried.
    outlineWidePolyline(n, q, true, 2, 2, 2);
    return;
  }
  if (m_adaptive) {
    emitPolylinePoints(n, q);
    return;
  }
  OdGePolyline3d curve(n, q);
  if (m_width <= kThinWidth) {
    OdPsSegTaker taker(*this, curve);
    if (!m_applier.applyToCurve(curve, taker, 1)) m_destination->receivePolyline(n, q, nullptr, nullptr, -1);
    return;
  }
  OdPsSegTakerLWC taker(*this, curve);
  if (!m_applier.applyToCurve(curve, taker, 1))
    outlineWidePolyline(n, q, true, m_values.m_endStyle, m_values.m_endStyle, m_values.m_joinStyle);
}

void OdGiPlotGeneratorImpl::emitMeshQuads(OdInt32 rows, OdInt32 columns, const OdGiFaceData* faces) {
  OdGiGeometrySimplifier::emitMeshQuads(rows, columns, faces);
  emitMeshEdgeLines(rows, columns, nullptr, faces);
}

// True when the stage has something to change: a pattern fill, or edges that need a linetype or a
// wide line. Vertices with true colours are left to the destination.
bool OdGiPlotGeneratorImpl::wantsOwnProcessing(const OdGiVertexData* vertexData) {
  if (vertexData && vertexData->trueColors) return false;
  bool drawEdges = false, secondaryFill = false;
  const bool fills = decideFillAndEdges(drawEdges, secondaryFill);
  return (fills && m_values.m_fillStyle >= 65 && m_values.m_fillStyle <= 72) ||
         (drawEdges && (!isLinetypeOff() || m_width > kThinWidth));
}

void OdGiPlotGeneratorImpl::receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                         const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                         const OdGiVertexData* vertexData) {
  if (wantsOwnProcessing(vertexData))
    OdGiGeometrySimplifier::receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
  else
    m_destination->receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
}

void OdGiPlotGeneratorImpl::receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                        const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                        const OdGiVertexData* vertexData) {
  if (wantsOwnProcessing(vertexData)) {
    OdGiGeometrySimplifier::receiveMesh(rows, columns, vertices, edges, faces, vertexData);
    return;
  }
  m_destination->receiveMesh(rows, columns, vertices, edges, faces, vertexData);
  if (vertexData && vertexData->trueColors) return;
  if (rows <= 0 || columns <= 0 || !vertices) return;
  // Multiplied in 64 bits: 50000 rows by 50000 columns are 2.5e9, more than the 32-bit count can
  // hold.
  const OdInt64 count = static_cast<OdInt64>(rows) * columns;
  if (count > 0x7FFFFFFF) throw OdError(eInvalidInput);
  // emitMeshEdgeLines gets no vertices as an argument, so they have to be loaded before the call.
  loadVertexArrays(static_cast<OdInt32>(count), vertices, vertexData);
  emitMeshEdgeLines(rows, columns, edges, faces);
}

void OdGiPlotGeneratorImpl::receiveText(const OdGePoint3d& position, const OdGeVector3d& direction,
                                        const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count, bool raw,
                                        const OdGiTextStyle* style, const OdGeVector3d* extrusion) {
  // Holds for both branches: a shape font goes through the simplifier part, and the lines made
  // there must not be cut into dashes.
  LinetypeCodeSaver noLinetype(m_values);
  if (style && style->isShapeFont())
    OdGiGeometrySimplifier::receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
  else
    m_destination->receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
}

// Passed on unchanged, like the operations after it up to receiveBoundingBoxInfo: the style's
// widths, linetypes and fills do not touch them.
void OdGiPlotGeneratorImpl::receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                               const OdGiRasterImage* image, const OdGeFlatPoint* boundary,
                                               OdUInt32 boundaryCount, bool transparency, double brightness,
                                               double contrast, double fade) {
  m_destination->receiveRasterImage(origin, u, v, image, boundary, boundaryCount, transparency, brightness, contrast,
                                    fade);
}
void OdGiPlotGeneratorImpl::receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                            const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) {
  m_destination->receiveMetafile(origin, u, v, metafile, dcAligned, allowClipping);
}
void OdGiPlotGeneratorImpl::receiveExtents(const OdGePoint3d* box, bool transformable) {
  m_destination->receiveExtents(box, transformable);
}
void OdGiPlotGeneratorImpl::receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                             const OdInt32* faceList, const OdUInt8* pointKinds,
                                             const OdGiFaceData* faces) {
  m_destination->receiveFaceShell(vertexCount, vertices, faceListSize, faceList, pointKinds, faces);
}
void OdGiPlotGeneratorImpl::receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) {
  m_destination->receiveBoundingBoxInfo(block, flags);
}

// Outlines of wide lines.

void OdGiPlotGeneratorImpl::outlineWidePolyline(OdInt32 count, const OdGePoint3d* points, bool closed, OdInt32 startCap,
                                                OdInt32 endCap, OdInt32 join) {
  // Builds the line from separate polygons: caps, one rectangle per segment and a wedge at the
  // corners. Each goes out before the next is made, since caps and joins share m_outline.
  if (count <= 0 || !points) return;
  if (m_width <= kThinWidth) {
    m_destination->receivePolyline(count, points, nullptr, nullptr, -1);
    return;
  }
  const double h = m_width / 2;
  if (count == 1) {
    // One point has no direction, so it becomes a dot; shape 1 asks for a square, which outlineDot
    // gives with a linetype on and a join other than 3.
    outlineDot(points[0], 1, join, h);
    return;
  }
  // The output takes a single cap code, so a line with differing caps is outlined here, as are end
  // and join style 3. The call stands last in the condition, so it is made just for lines that
  // qualify, and a refusal falls through to the outlines.
  if (m_polylineOut && isLinetypeOff() && m_values.m_endStyle != 3 && m_values.m_joinStyle != 3 && startCap == endCap &&
      m_polylineOut->drawWidePolyline(points, count, startCap, join, m_width))
    return;
  if (!closed && startCap != 0) {
    outlineCap(count, points, 0, startCap, h);
    sendPolygon(m_outline);
  }
  OdGeVector3d previous;
  double previousLength = 0.0;
  // A closed line starts with its closing segment as the previous one, which gives the first
  // vertex its join.
  bool hasPrevious =
      closed && count > 2 && offsetVector(points[count - 2], points[count - 1], h, previous, previousLength);
  for (OdInt32 i = 1; i < count; ++i) {
    const OdGePoint3d& a = points[i - 1];
    const OdGePoint3d& b = points[i];
    OdGeVector3d v;
    double length = 0.0;
    // A segment without length is skipped and previous stays, so the join is made between the
    // neighbours on either side of a doubled point.
    if (!offsetVector(a, b, h, v, length)) continue;
    // From (0, 0) to (10, 0) with h = 2 the corners are (0, -2), (10, -2), (10, 2), (0, 2).
    const OdGePoint3d quad[4] = {a - v, b - v, b + v, a + v};
    m_destination->receivePolygon(4, quad, nullptr, nullptr);
    if (hasPrevious && h <= previousLength && h <= length) {
      outlineJoin(&points[i - 1], join, previous, v, h);
      sendPolygon(m_outline);
    }
    previous = v, previousLength = length, hasPrevious = true;
  }
  if (!closed && endCap != 0) {
    outlineCap(count, points, count - 1, endCap, h);
    sendPolygon(m_outline);
  }
}

bool OdGiPlotGeneratorImpl::outwardEndDirection(OdInt32 count, const OdGePoint3d* points, bool atEnd,
                                                OdGeVector3d& direction) const {
  // Looks from the end inwards for the first pair further apart than the tolerance: for (0, 0),
  // (0, 0), (10, 0) the start direction is (-1, 0). If all points coincide it returns false, and a
  // cap that needs a direction stays empty.
  for (OdInt32 k = 0; k + 1 < count; ++k) {
    const OdGePoint3d& a = atEnd ? points[count - 1 - k] : points[k];
    const OdGePoint3d& b = atEnd ? points[count - 2 - k] : points[k + 1];
    const OdGeVector3d d(a.x - b.x, a.y - b.y, 0.0);
    const double length = d.length();
    if (length > geDefaultTolerance.equalPoint()) {
      direction = d / length;
      return true;
    }
  }
  return false;
}

// Fills m_outline with an arc that starts at the reference direction; a sweep of kTurn gives the
// circle. A radius of zero, or one that is no number, leaves the outline empty.
void OdGiPlotGeneratorImpl::roundShape(const OdGePoint3d& centre, const OdGeVector3d& reference, double radius,
                                       double sweep) {
  m_outline.clear();
  if (!(radius > 0.0)) return;
  // A negative sweep runs clockwise: the same arc about the downward normal.
  const OdGeVector3d normal = sweep < 0 ? -geAxisZ : geAxisZ;
  OdGeCircArc3d arc(centre, normal, reference, radius, 0.0, std::fabs(sweep));
  arc.sampleByDeviation(0.0, std::fabs(sweep), deviationForKind(0, centre), m_outline);
}

void OdGiPlotGeneratorImpl::outlineCap(OdInt32 count, const OdGePoint3d* points, OdInt32 endIndex, OdInt32 cap,
                                       double halfWidth) {
  m_outline.clear();
  if (endIndex < 0 || endIndex >= count) return;
  const OdGePoint3d& e0 = points[endIndex];
  if (cap == 4) {
    roundShape(e0, geAxisX, halfWidth, kTurn);
    return;
  }
  OdGeVector3d direction;
  if (!outwardEndDirection(count, points, endIndex != 0, direction)) return;
  // For an end at (10, 0) facing (1, 0) and half width 2, e is (2, 0) and p is (0, 2): the square
  // cap has corners (10, 2), (12, 2), (12, -2), (10, -2), the pointed one (10, 2), (12, 0), (10,
  // -2).
  const OdGeVector3d e = direction * halfWidth;
  const OdGeVector3d p(-e.y, e.x, 0.0);
  if (cap == 1) {
    for (const OdGePoint3d& q : {e0 + p, e0 + p + e, e0 - p + e, e0 - p}) m_outline.append(q);
  } else if (cap == 3) {
    for (const OdGePoint3d& q : {e0 + p, e0 + e, e0 - p}) m_outline.append(q);
  } else {
    // From angle pi to 2 pi about p: E - p through E + e to E + p.
    roundShape(e0, -p, halfWidth, std::numbers::pi);
  }
}

// Fills the gap on the outer side of a corner; on the inner side the rectangles overlap. The
// vectors a and b are the left normals of the segments before and after the vertex, both half the
// width long.
void OdGiPlotGeneratorImpl::outlineJoin(const OdGePoint3d* vertex, OdInt32 join, const OdGeVector3d& a,
                                        const OdGeVector3d& b, double halfWidth) {
  m_outline.clear();
  const OdGePoint3d& v = *vertex;
  if (join == 5) {
    roundShape(v, geAxisX, halfWidth, kTurn);
    return;
  }
  const double cross = cross2d(a, b);
  // The signed turn from a to b, positive to the left: a = (0, 2), b = (2, 0) is a right turn of
  // -pi / 2. A reversal has a cross product of zero and counts as a right turn.
  double theta = std::atan2(std::fabs(cross), a.x * b.x + a.y * b.y);
  if (!(cross > 0)) theta = -theta;
  if (std::fabs(theta) <= 1e-10) return;
  double s = 1.0;
  const bool rightTurn = theta < -1e-10;
  if (!rightTurn) {
    // On a left turn the gap is on the right, so -a and -b bound it. Taking off a full turn makes
    // theta / 2 point there as well: 90 degrees become -270, and a = (0, 2) turned by -135 degrees
    // is about (1.41, -1.41).
    s = -1.0;
    theta -= kTurn;
  }
  if (join == 2) {
    if (rightTurn)
      roundShape(v, a, halfWidth, theta);
    else
      roundShape(v, -a, halfWidth, theta + kTurn);
    // The vertex turns the arc into a sector that reaches the middle of the line.
    m_outline.append(v);
    return;
  }
  if (join == 1) {
    for (const OdGePoint3d& q : {v, v + s * a, v + s * b}) m_outline.append(q);
    return;
  }
  OdGeVector3d m = rotated(a, theta / 2);
  // Here c is the cosine of half the turn, so m / c reaches the point where the outer edges meet:
  // for a = (0, 2), b = (2, 0) it is about 0.71 and the tip lies (2, 2) from the vertex. Join
  // codes not handled above or here keep m at half the width.
  if (join == 0) {
    const OdGePoint3d& next = vertex[1];
    OdGeVector3d along(next.x - v.x, next.y - v.y, 0.0);
    const double length = along.length();
    const double c = length > 0.0 ? std::fabs(cross2d(m / halfWidth, along / length)) : 0.0;
    // Past the mitre limit (near reversals) the tip would shoot far out: a bevel instead.
    if (c > 1e-10 && 1.0 / c > kMitreLimit) {
      for (const OdGePoint3d& q : {v, v + s * a, v + s * b}) m_outline.append(q);
      return;
    }
    if (c > 1e-10) m = m / c;
  }
  for (const OdGePoint3d& q : {v, v + s * a, v + m, v + s * b}) m_outline.append(q);
}

void OdGiPlotGeneratorImpl::outlineDot(const OdGePoint3d& point, OdInt32 shape, OdInt32 join, double halfWidth) {
  const bool linetypeOn = !isLinetypeOff();
  // With a linetype on and a join other than 3, shape 0 gives an upright bar one unit wide and
  // shape 1 a square: for a width of 6, 1 by 6 and 6 by 6. Everything else is a circle.
  const bool bar = shape == 0 && join != 3 && linetypeOn;
  const bool square = shape == 1 && join != 3 && linetypeOn;
  if (m_polylineOut) {
    if (!bar && !square) {
      if (m_polylineOut->drawWidePolyline(&point, 1, 2, join, m_width)) return;
    } else {
      // The device gets bar and square as an upright line without caps, as long as the line width.
      const OdGePoint3d line[2] = {point - OdGeVector3d(0, halfWidth, 0), point + OdGeVector3d(0, halfWidth, 0)};
      if (m_polylineOut->drawWidePolyline(line, 2, 0, join, bar ? 1.0 : m_width)) return;
    }
  }
  m_outline.clear();
  if (bar || square) {
    const double x = bar ? 0.5 : halfWidth;
    for (const OdGeVector3d& d : {OdGeVector3d(-x, halfWidth, 0), OdGeVector3d(x, halfWidth, 0),
                                  OdGeVector3d(x, -halfWidth, 0), OdGeVector3d(-x, -halfWidth, 0)})
      m_outline.append(point + d);
  } else {
    roundShape(point, geAxisX, halfWidth, kTurn);
  }
  sendPolygon(m_outline);
}
