/*
 * Reads and writes B-spline curves and surfaces as a form word, degrees, closure words, knots and
 * control points, and keeps them as geometry-library splines. The stream holds knots as values
 * with multiplicities, and the multiplicity at either end is one less than in memory:
 * readKnotEntries adds that one and acisKnotList takes it off, so the two must change together.
 * Input is checked before a spline is built from it: counts against the bytes left, then knots,
 * then control values, and a failed check raises. The summary types carry only knot values.
 */
#include "acis/spline/BSpline.h"

#include <cmath>
#include <limits>

#include "acis/file/AcisText.h"
#include "runtime/errors/OdError.h"

namespace ACIS {

namespace {

// Counts read from a stream are held to what the rest of the stream can hold (every entry takes a
// byte at least), so that hostile data cannot ask for huge arrays.
void checkCount(AUXStreamIn& in, int64_t count) {
  if (count < 0) raise(ABError::kUnexpectedData);
  // With 10 bytes left a count of 11 passes and 12 raises. Without a buffer only the sign is
  // tested. Callers have to run this before they size an array from the count.
  AUXStreamBufODIn* buffer = in.buffer();
  if (buffer && count > buffer->remaining() + 1) raise(ABError::kUnexpectedData);
}

// From version 200 on the value goes through readEnum; older streams hold a word that parse must
// recognise, or the model is refused. writeClosureWord switches at the same version, and the two
// have to stay in step.
void readClosureWord(AUXStreamIn& in, Enum::Base& value) {
  if (in.version() >= 200) {
    in.readEnum(value);
    return;
  }
  std::string word;
  in.readTypeName(word);
  if (!value.parse(word.c_str())) raise(ABError::kUnexpectedData);
}

void writeClosureWord(AUXStreamOut& out, const Enum::Base& value) {
  if (out.version() >= 200)
    out.writeEnum(value);
  else
    out.writeTypeName(value.word());
}

void writeKnotEntries(AUXStreamOut& out, const std::vector<double>& values, const std::vector<int>& multiplicities) {
  const size_t n = values.size();
  for (size_t i = 0; i < n; ++i) {
    out.writeDouble(values[i]);
    out.writeLong(multiplicities[i]);
    // Breaks the line after every fifth pair and after a shorter last group: 7 entries break after
    // 5 and 7, 10 entries after 5 and 10.
    if ((i + 1) % 5 == 0 || (i + 1 == n && n % 5 != 0)) out.newLineIndent();
  }
}

// A degree read from a stream: 0 to 64.
int readDegree(AUXStreamIn& in) {
  // Zero passes here; the curve and surface readers each refuse it afterwards.
  const int32_t degree = in.longValue();
  if (degree < 0 || degree > 64) raise(ABError::kUnexpectedData);
  return degree;
}

// Splines are evaluated over their knots: a knot that is not a number, that goes back, or a
// vector with no span would give no geometry or endless subdivision, so the model is refused.
void readKnotEntries(AUXStreamIn& in, int32_t n, OdGeKnotSequence& knots) {
  checkCount(in, n);
  int64_t total = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double value = in.doubleValue();
    // Equal values are let through, because acisKnotList may write one knot as several entries;
    // only a step back is refused.
    if (!std::isfinite(value) || (knots.length() > 0 && value < knots.lastKnot())) raise(ABError::kUnexpectedData);
    int64_t m = in.longValue();
    // The end knots are stored one short: a 3 in the stream becomes the 4 equal knots of a clamped
    // cubic.
    if (i == 0 || i == n - 1) ++m;
    if (m < 0) raise(ABError::kUnexpectedData);
    total += m;
    // The 64-bit total is checked before the knots are appended, so a huge multiplicity raises
    // instead of filling memory.
    checkCount(in, total);
    for (int64_t k = 0; k < m; ++k) knots.append(value);
  }
  // An empty vector passes here and is caught by the callers' control point count: 0 knots at
  // degree 3 give 0 - 3 - 1 = -4.
  if (knots.length() > 0 && !(knots.lastKnot() > knots.firstKnot())) raise(ABError::kUnexpectedData);
}

// A knot repeated more than once past the degree leaves basis functions with no span; the
// evaluator cannot build such a spline.
void checkMultiplicities(const OdGeKnotSequence& knots, int degree) {
  int run = 0;
  for (int i = 0; i < knots.length(); ++i) {
    // Neighbours within the tolerance count as one knot. At degree 3 a run of 4 passes and a run
    // of 5 raises.
    run = i > 0 && std::fabs(knots.knotAt(i) - knots.knotAt(i - 1)) <= knots.tolerance() ? run + 1 : 1;
    if (run > degree + 1) raise(ABError::kUnexpectedData);
  }
}

// Control points and weights of a spline: finite, and weights above zero.
void checkControlValue(const OdGePoint3d& p, const double* weight) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) raise(ABError::kUnexpectedData);
  if (weight && !(std::isfinite(*weight) && *weight > 0.0)) raise(ABError::kUnexpectedData);
}

}  // namespace

// Turns a full knot vector into the stream's values and multiplicities. Knots are compared with
// the first value of their group, so small steps cannot add up inside one group. At degree 3, the
// knots 0 0 0 0 1 2 2 2 2 give the values 0 1 2 with multiplicities 3 1 3.
void acisKnotList(const OdGeKnotSequence& knots, int degree, std::vector<double>& values,
                  std::vector<int>& multiplicities) {
  values.clear();
  multiplicities.clear();
  const double t = knots.tolerance();
  for (int i = 0; i < knots.length(); ++i) {
    const double k = knots.knotAt(i);
    if (values.empty() || std::fabs(k - values.back()) > t) {
      values.push_back(k);
      multiplicities.push_back(1);
    } else {
      ++multiplicities.back();
    }
  }
  // front() and back() below need at least one entry.
  if (values.empty()) return;
  --multiplicities.front();
  --multiplicities.back();
  // Below degree 1 the split would never make a multiplicity smaller, and the loop would not end.
  if (degree < 1) return;
  size_t i = 0;
  while (i < values.size()) {
    const int m = multiplicities[i];
    if (m <= degree) {
      ++i;
      continue;
    }
    // A multiplicity above the degree is split over entries of equal value. Before the last entry
    // the full degree comes first: 4 at degree 3 becomes 3 and 1. At the last entry the remainder
    // comes first, so the list still ends with a full degree: 4 becomes 1 and 3. There i stays in
    // place, so a remainder that is still too large is split again: 8 becomes 5 and 3, then 3, 2
    // and 3.
    const bool last = i + 1 == values.size();
    values.insert(values.begin() + static_cast<long>(i) + 1, values[i]);
    if (!last) {
      multiplicities[i] = degree;
      multiplicities.insert(multiplicities.begin() + static_cast<long>(i) + 1, m - degree);
      ++i;
    } else {
      multiplicities[i] = m - degree;
      multiplicities.insert(multiplicities.begin() + static_cast<long>(i) + 1, degree);
    }
  }
}

// ---- curves

void BS_2_3_Curve::setFormWord(const std::string& word) {
  // Stores the lower-case spelling of the three known words and leaves m_formWord alone for any
  // other, which is why readFrom assigns the raw word before calling this.
  if (equalNoCase(word, "nullbs"))
    m_formWord = "nullbs";
  else if (equalNoCase(word, "nubs"))
    m_formWord = "nubs";
  else if (equalNoCase(word, "nurbs"))
    m_formWord = "nurbs";
}

void BS_2_3_Curve::readKnots(AUXStreamIn& in, OdGeKnotSequence& knots) {
  const int32_t n = in.longValue();
  readKnotEntries(in, n, knots);
}

void BS_2_3_Curve::writeKnots(AUXStreamOut& out, const OdGeKnotSequence& knots, int degree) {
  std::vector<double> values;
  std::vector<int> multiplicities;
  acisKnotList(knots, degree, values, multiplicities);
  out.writeLong(static_cast<int32_t>(values.size()));
  out.newLineIndent();
  writeKnotEntries(out, values, multiplicities);
}

AUXStreamIn& BS_2_3_Curve::readFrom(AUXStreamIn& in) {
  std::string word;
  in.readTypeName(word);
  m_formWord = word;
  setFormWord(word);
  if (equalNoCase(word, "nullbs")) return in;
  const bool rational = equalNoCase(word, "nurbs");
  const int degree = readDegree(in);
  // The geometry library builds no piecewise-constant curve.
  if (degree < 1) raise(ABError::kUnexpectedData);
  Enum::Bs_Form closure;
  readClosureWord(in, closure);
  m_closure.setValue(closure.value());
  OdGeKnotSequence knots(1e-9);
  readKnots(in, knots);
  checkMultiplicities(knots, degree);
  // A spline needs one more control point than its degree; fewer leave it no parameter span.
  const int count = knots.length() - degree - 1;
  // A cubic with knots 0 and 1, each stored with multiplicity 3, expands to 8 knots and 8 - 3 - 1
  // = 4 points, the fewest accepted.
  if (count < degree + 1) raise(ABError::kUnexpectedData);
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  points.reserve(static_cast<unsigned>(count));
  for (int i = 0; i < count; ++i) {
    OdGePoint3d p;
    in.readDouble(p.x);
    in.readDouble(p.y);
    if (m_dimension == 3) in.readDouble(p.z);
    // A non-rational curve is checked with weight 1, but its weights array stays empty.
    const double weight = rational ? in.doubleValue() : 1.0;
    checkControlValue(p, &weight);
    points.append(p);
    if (rational) weights.append(weight);
  }
  setData(degree, knots, points, weights, false);
  // Set again because BS2_Curve::setData replaces the closure with one worked out from the
  // geometry. It is called with periodic false, so a 2 from the stream would otherwise end as 1 or
  // 0.
  m_closure.setValue(closure.value());
  return in;
}

AUXStreamOut& BS_2_3_Curve::writeTo(AUXStreamOut& out) {
  if (out.version() < 103) raise(ABError::kInconsistent);
  out.writeTypeName(m_formWord);
  // Nothing follows the null word, and readFrom stops at the same place.
  if (equalNoCase(m_formWord, "nullbs")) return out;
  out.writeLong(degree());
  writeClosureWord(out, m_closure);
  // A curve that has no knot vector is written with a knot count of zero.
  static const OdGeKnotSequence kEmpty;
  writeKnots(out, knots() ? *knots() : kEmpty, degree());
  writeControlPoints(out);
  return out;
}

// Drops z from the points and builds the 2d curve. The form word and closure are then derived from
// the result, overwriting what was set before the call: 2 for periodic, 1 for closed, 0 for open.
void BS2_Curve::setData(int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& points,
                        const OdGeDoubleArray& weights, bool periodic) {
  OdGeFlatPointArray flat;
  try {
    flat.reserve(points.length());
  } catch (const std::bad_alloc&) {
    // A failed reservation reaches callers as the library's own error type.
    throw OdError(eOutOfMemory);
  }
  for (unsigned i = 0; i < points.length(); ++i) flat.append(OdGeFlatPoint(points[i].x, points[i].y));
  m_curve.set(degree, knots, flat, weights, periodic);
  m_formWord = m_curve.isRational() ? "nurbs" : "nubs";
  if (periodic)
    m_closure.setValue(2);
  else
    m_closure.setValue(m_curve.isClosed() ? 1 : 0);
}

double BS2_Curve::paramSpan() const {
  const OdGeKnotSequence* k = knots();
  return k && k->length() > 0 ? k->lastKnot() - k->firstKnot() : 0.0;
}

void BS2_Curve::writeControlPoints(AUXStreamOut& out) {
  const bool rational = m_curve.isRational();
  for (int i = 0; i < m_curve.numControlPoints(); ++i) {
    const OdGeFlatPoint p = m_curve.controlPointAt(i);
    out.writeDouble(p.x);
    out.writeDouble(p.y);
    if (rational) out.writeDouble(m_curve.weightAt(i));
    out.newLineIndent();
  }
}

// Bounds the control points, not the curve itself. With positive weights a B-spline stays inside
// the convex hull of its control points, so the box contains the curve but may be larger. With no
// points it returns false and leaves both corners untouched.
bool BS2_Curve::controlBox(OdGeFlatPoint& minimum, OdGeFlatPoint& maximum) const {
  const int n = m_curve.numControlPoints();
  if (n <= 0) return false;
  const double inf = std::numeric_limits<double>::infinity();
  // Starting from inverted infinities lets the first point set both corners.
  minimum.set(inf, inf);
  maximum.set(-inf, -inf);
  for (int i = 0; i < n; ++i) {
    const OdGeFlatPoint p = m_curve.controlPointAt(i);
    minimum.x = std::min(minimum.x, p.x);
    minimum.y = std::min(minimum.y, p.y);
    maximum.x = std::max(maximum.x, p.x);
    maximum.y = std::max(maximum.y, p.y);
  }
  return true;
}

BS3_Curve::BS3_Curve(const OdGeNurbCurve3d& curve) : BS_2_3_Curve(3), m_curve(curve) {
  m_formWord = curve.isRational() ? "nurbs" : "nubs";
  double period = 0.0;
  // Only the yes or no answer matters here; the period itself is not used.
  if (curve.isPeriodic(period))
    m_closure.setValue(2);
  else
    m_closure.setValue(curve.isClosed() ? 1 : 0);
}

void BS3_Curve::setData(int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& points,
                        const OdGeDoubleArray& weights, bool periodic) {
  m_curve.set(degree, knots, points, weights, periodic);
}

double BS3_Curve::paramSpan() const {
  const OdGeKnotSequence* k = knots();
  return k && k->length() > 0 ? k->lastKnot() - k->firstKnot() : 0.0;
}

void BS3_Curve::writeControlPoints(AUXStreamOut& out) {
  const bool rational = m_curve.isRational();
  for (int i = 0; i < m_curve.numControlPoints(); ++i) {
    const OdGePoint3d p = m_curve.controlPointAt(i);
    out.writeDouble(p.x);
    out.writeDouble(p.y);
    out.writeDouble(p.z);
    if (rational) out.writeDouble(m_curve.weightAt(i));
    out.newLineIndent();
  }
}

double BS3_Curve::paramOf(const OdGePoint3d& point) const { return m_curve.paramOf(point, OdGeTolerance{1e-8, 1e-8}); }

bool BS3_Curve::isClosedOverKnots() const {
  const OdGeKnotSequence* k = knots();
  if (!k || k->length() == 0) return false;
  // The interval is widened to the full knot range on a copy, so the test ignores any trimming of
  // m_curve and leaves that curve's interval as it was.
  OdGeNurbCurve3d copy(m_curve);
  copy.setInterval(OdGeParamInterval(k->firstKnot(), k->lastKnot(), 1e-12));
  return copy.isClosed(OdGeTolerance{1e-6, 1e-6});
}

AUXStreamIn& Summary_BS3_Curve::readFrom(AUXStreamIn& in) {
  const int32_t n = in.longValue();
  // Has to precede resize, which would otherwise allocate whatever the stream asked for and would
  // silently ignore a negative count.
  checkCount(in, n);
  resize(n);
  for (int32_t i = 0; i < n; ++i) in.readDouble(m_values[static_cast<size_t>(i)]);
  return in;
}

AUXStreamOut& Summary_BS3_Curve::writeTo(AUXStreamOut& out) {
  out.writeLong(knotCount());
  out.newLineIndent();
  for (double v : m_values) out.writeDouble(v);
  out.newLineIndent();
  return out;
}

// Keeps the values that still fit and fills new places with 0.
void Summary_BS3_Curve::resize(int n) {
  if (n < 0 || n == knotCount()) return;
  m_values.resize(static_cast<size_t>(n), 0.0);
}

double Summary_BS3_Curve::knotAt(int index) const {
  return index < 0 || index >= knotCount() ? 0.0 : m_values[static_cast<size_t>(index)];
}

// ---- surfaces

void BS3_Surface::reset() {
  // Assigns only the base part, so the closure, singularity and direction fields need clearing one
  // by one. readFrom starts here, and a null surface therefore ends up with no control points,
  // which writeTo turns back into the null word.
  static_cast<OdGeNurbSurface&>(*this) = OdGeNurbSurface();
  uClosure.setValue(0);
  vClosure.setValue(0);
  uSingularity.setValue(0);
  vSingularity.setValue(0);
  rationalWord.clear();
}

AUXStreamIn& BS3_Surface::readFrom(AUXStreamIn& in) {
  reset();
  std::string word;
  in.readTypeName(word);
  if (equalNoCase(word, "nullbs")) return in;
  const bool rational = equalNoCase(word, "nurbs");
  const int uDegree = readDegree(in);
  const int vDegree = readDegree(in);
  // Piecewise-constant patches are no surface the evaluator can build.
  if (uDegree < 1 || vDegree < 1) raise(ABError::kUnexpectedData);
  int uFlags = 0, vFlags = 0;
  if (rational) {
    std::string which;
    in.readTypeName(which);
    // Only a single direction is remembered. For both, the word stays empty and writeTo works it
    // out from the two rational flags; a word other than these three raises.
    rationalWord = std::string(equalNoCase(which, "u") ? "u" : equalNoCase(which, "v") ? "v" : "");
    if (equalNoCase(which, "both")) {
      uFlags += 8;
      vFlags += 8;
    } else if (equalNoCase(which, "u")) {
      uFlags += 8;
    } else if (equalNoCase(which, "v")) {
      vFlags += 8;
    } else {
      raise(ABError::kInconsistent);
    }
  }
  readClosureWord(in, uClosure);
  readClosureWord(in, vClosure);
  readClosureWord(in, uSingularity);
  readClosureWord(in, vSingularity);
  // Each direction's flags add up three parts: 8 if rational, the closure mapped from 0, 1, 2 to
  // 1, 2, 6, and 16 shifted by the singularity held to 0 to 3. Rational in u with closure 1 and
  // singularity 0 gives 8 + 2 + 16 = 26.
  auto closureBits = [](int32_t closure) { return closure == 0 ? 1 : closure == 1 ? 2 : closure == 2 ? 6 : 0; };
  uFlags += closureBits(uClosure.value()) + (16 << std::min<int32_t>(std::max<int32_t>(uSingularity.value(), 0), 3));
  vFlags += closureBits(vClosure.value()) + (16 << std::min<int32_t>(std::max<int32_t>(vSingularity.value(), 0), 3));
  const int32_t uCount = in.longValue();
  const int32_t vCount = in.longValue();
  OdGeKnotSequence uKnots(1e-9), vKnots(1e-9);
  // Both counts come before either knot list in the stream, so they are read together first.
  readKnotEntries(in, uCount, uKnots);
  readKnotEntries(in, vCount, vKnots);
  checkMultiplicities(uKnots, uDegree);
  checkMultiplicities(vKnots, vDegree);
  const int nu = uKnots.length() - uDegree - 1;
  const int nv = vKnots.length() - vDegree - 1;
  if (nu < uDegree + 1 || nv < vDegree + 1) raise(ABError::kUnexpectedData);
  // The product is formed in 64 bits and checked here, before the int products below size the
  // arrays.
  checkCount(in, int64_t(nu) * nv);
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  points.resize(static_cast<unsigned>(nu * nv));
  if (rational) weights.resize(static_cast<unsigned>(nu * nv));
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      // The stream runs through u fastest, while the array keeps v fastest. With nu 4 and nv 3,
      // the second point read has i 1 and j 0 and lands at index 3. writeTo uses the same index.
      const unsigned at = static_cast<unsigned>(i * nv + j);
      in.readPosition(points[at]);
      if (rational) in.readDouble(weights[at]);
      checkControlValue(points[at], rational ? &weights[at] : nullptr);
    }
  set(uDegree, vDegree, uFlags, vFlags, nu, nv, points, weights, uKnots, vKnots, geDefaultTolerance);
  return in;
}

AUXStreamOut& BS3_Surface::writeTo(AUXStreamOut& out) {
  const int nu = numControlPointsInU(), nv = numControlPointsInV();
  const bool ru = isRationalAlongU(), rv = isRationalAlongV();
  // The form is worked out from the surface as it stands now, not from the word that was read.
  const char* form = nu <= 0 || nv <= 0 ? "nullbs" : (ru || rv) ? "nurbs" : "nubs";
  if (out.version() < 103) raise(ABError::kUnsupported);
  out.writeTypeName(form);
  if (nu <= 0 || nv <= 0) return out;
  out.writeLong(degreeInU());
  out.writeLong(degreeInV());
  // The geometry library keeps one rational flag for both directions: the direction read is kept.
  if (ru || rv) out.writeTypeName(!rationalWord.empty() ? rationalWord : ru && rv ? "both" : ru ? "u" : "v");
  writeClosureWord(out, uClosure);
  writeClosureWord(out, vClosure);
  writeClosureWord(out, uSingularity);
  writeClosureWord(out, vSingularity);
  OdGeKnotSequence uKnots, vKnots;
  getUKnots(uKnots);
  getVKnots(vKnots);
  std::vector<double> uValues, vValues;
  std::vector<int> uMult, vMult;
  acisKnotList(uKnots, degreeInU(), uValues, uMult);
  acisKnotList(vKnots, degreeInV(), vValues, vMult);
  out.writeLong(static_cast<int32_t>(uValues.size()));
  out.writeLong(static_cast<int32_t>(vValues.size()));
  out.newLineIndent();
  writeKnotEntries(out, uValues, uMult);
  writeKnotEntries(out, vValues, vMult);
  OdGePoint3dArray points;
  getControlPoints(points);
  OdGeDoubleArray weights;
  const bool rational = getWeights(weights);
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const unsigned at = static_cast<unsigned>(i * nv + j);
      out.writePosition(points[at]);
      // Once the form word says rational, each point needs a weight, so 1 is written where the
      // surface supplies none.
      if (ru || rv) out.writeDouble(rational && at < weights.length() ? weights[at] : 1.0);
      out.newLineIndent();
    }
  return out;
}

// Fetches the whole knot vector for each lookup, so a loop over knots is better served by one
// getUKnots call. An index outside the vector gives 0, which can also be a real knot value.
double BS3_Surface::uKnotAt(int index) const {
  OdGeKnotSequence k;
  getUKnots(k);
  return index < 0 || index >= k.length() ? 0.0 : k.knotAt(index);
}

double BS3_Surface::vKnotAt(int index) const {
  OdGeKnotSequence k;
  getVKnots(k);
  return index < 0 || index >= k.length() ? 0.0 : k.knotAt(index);
}

// Maps the knots of one direction linearly onto lower to upper and sets the surface again with
// everything else unchanged. Knots from 0 to 4 mapped to 10 to 20 take knot 1 to 12.5. An empty or
// reversed target range, or knots without a span, leave the surface as it is.
static void remapSurfaceKnots(OdGeNurbSurface& surface, double lower, double upper, bool inU) {
  if (!(upper > lower)) return;
  int du = 0, dv = 0, pu = 0, pv = 0, nu = 0, nv = 0;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  OdGeKnotSequence uk, vk;
  surface.getDefinition(du, dv, pu, pv, nu, nv, points, weights, uk, vk);
  OdGeKnotSequence& k = inU ? uk : vk;
  if (k.length() == 0) return;
  // Both ends are saved as plain values because the loop overwrites them in the sequence.
  const double first = k.firstKnot(), last = k.lastKnot();
  if (last == first) return;
  OdGeDoubleArray& values = k.valuesForWrite();
  for (unsigned i = 0; i < values.length(); ++i)
    values[i] = lower + (values[i] - first) * (upper - lower) / (last - first);
  surface.set(du, dv, pu, pv, nu, nv, points, weights, uk, vk, geDefaultTolerance);
}

void BS3_Surface::setURange(double lower, double upper) { remapSurfaceKnots(*this, lower, upper, true); }
void BS3_Surface::setVRange(double lower, double upper) { remapSurfaceKnots(*this, lower, upper, false); }

// The base class name is needed; without it the method would call itself.
bool BS3_Surface::offsetControlNet(double distance) { return OdGeNurbSurface::offsetControlNet(distance); }

// Spans the first to the last knot; without knots the interval is built from the tolerance alone.
OdGeParamInterval BS3_Surface::uParamRange() const {
  OdGeKnotSequence k;
  getUKnots(k);
  return k.length() ? OdGeParamInterval(k.firstKnot(), k.lastKnot(), 1e-12) : OdGeParamInterval(1e-12);
}

OdGeParamInterval BS3_Surface::vParamRange() const {
  OdGeKnotSequence k;
  getVKnots(k);
  return k.length() ? OdGeParamInterval(k.firstKnot(), k.lastKnot(), 1e-12) : OdGeParamInterval(1e-12);
}

AUXStreamIn& Summary_BS3_Surface::readFrom(AUXStreamIn& in) {
  // The u list comes first, then the v list, each behind its own count. Clearing makes a second
  // read replace the values instead of adding to them.
  for (OdGeDoubleArray* list : {&uKnotValues, &vKnotValues}) {
    const int32_t n = in.longValue();
    checkCount(in, n);
    list->clear();
    for (int32_t i = 0; i < n; ++i) list->append(in.doubleValue());
  }
  return in;
}

AUXStreamOut& Summary_BS3_Surface::writeTo(AUXStreamOut& out) {
  for (const OdGeDoubleArray* list : {&uKnotValues, &vKnotValues}) {
    out.writeLong(static_cast<int32_t>(list->length()));
    for (unsigned i = 0; i < list->length(); ++i) out.writeDouble((*list)[i]);
  }
  return out;
}

void Summary_BS3_Surface::paramRange(OdGeParamInterval& interval, bool u) const {
  if (u && !uKnotValues.isEmpty())
    interval = OdGeParamInterval(uKnotValues.first(), uKnotValues.last(), 1e-12);
  else if (!vKnotValues.isEmpty())
    interval = OdGeParamInterval(vKnotValues.first(), vKnotValues.last(), 1e-12);
  else
    interval = OdGeParamInterval(1e-12);
}

}  // namespace ACIS
