/*
 * Reads and writes surfaces defined through other geometry (offsets, tapers, a curve moved along a
 * line, laws) and builds B-spline surfaces for the offset and the taper. Streams below 500 mostly
 * carry parameter ranges in place of the Spl_sur fields that later ones hold. The derived tapers
 * let Taper_spl_sur handle the shared fields first and add their own behind them, so a change to
 * its order affects them all. The offset build moves the control net of its progenitor, while the
 * taper build spans two rails fitted beside its curve; the taper needs bounded ranges beforehand,
 * the offset can take them from its result.
 */
#include "acis/splsur/OffsetTaper.h"

#include <cmath>
#include <memory>

#include "acis/geometry/AnalyticCurves.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "platform/Turn.h"

namespace ACIS {

namespace {

double lowerOrZero(const OdGeParamInterval& range) { return range.isBoundedBelow() ? range.lowerLimit() : 0.0; }
double upperOrZero(const OdGeParamInterval& range) { return range.isBoundedAbove() ? range.upperLimit() : 0.0; }

OdGeParamInterval readBoundedPair(AUXStreamIn& in) {
  const double lower = in.doubleValue();
  const double upper = in.doubleValue();
  return OdGeParamInterval(lower, upper, 1e-12);
}

// The form is two bare doubles with no mark for an open side, so an open side goes out as 0 and
// readBoundedPair returns it as a real bound.
void writePair(AUXStreamOut& out, const OdGeParamInterval& range) {
  out.writeDouble(lowerOrZero(range));
  out.writeDouble(upperOrZero(range));
}

// The knots mapped linearly onto [lower, upper].
OdGeKnotSequence reranged(const OdGeKnotSequence& knots, double lower, double upper) {
  OdGeKnotSequence result(knots);
  if (knots.length() < 2) return result;
  const double a = knots.firstKnot(), b = knots.lastKnot();
  OdGeDoubleArray& values = result.valuesForWrite();
  // Knots running from 0 to 2 and mapped onto [10, 14] send 1 to 10 + 1 * 4 / 2 = 12. If the first
  // and last knots are equal, the values all become lower, which avoids a division by zero.
  for (unsigned i = 0; i < values.length(); ++i)
    values[i] = b != a ? lower + (values[i] - a) * (upper - lower) / (b - a) : lower;
  return result;
}

}  // namespace

// Replaces u by -u without changing the shape. Knots are reversed and negated so that they still
// ascend: 0, 0, 1, 3, 3 becomes -3, -3, -1, 0, 0. The control points must be reversed along u to
// match.
void reverseNurbsSurfaceU(OdGeNurbSurface& surface) {
  int degreeU = 0, degreeV = 0, propsU = 0, propsV = 0, countU = 0, countV = 0;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  OdGeKnotSequence knotsU, knotsV;
  surface.getDefinition(degreeU, degreeV, propsU, propsV, countU, countV, points, weights, knotsU, knotsV);
  OdGeDoubleArray& u = knotsU.valuesForWrite();
  const unsigned nu = u.length();
  for (unsigned i = 0; i < nu / 2; ++i) std::swap(u[i], u[nu - 1 - i]);
  for (unsigned i = 0; i < nu; ++i) u[i] = -u[i];
  for (int i = 0; i < countU / 2; ++i)
    for (int j = 0; j < countV; ++j) {
      // The net is stored with v running fastest. With countU 3 and countV 2, points 0 and 1
      // change places with 4 and 5, and the middle row stays.
      const unsigned a = static_cast<unsigned>(i * countV + j),
                     b = static_cast<unsigned>((countU - 1 - i) * countV + j);
      std::swap(points[a], points[b]);
      // Weights follow their points; the list is empty when the surface has none.
      if (!weights.isEmpty()) std::swap(weights[a], weights[b]);
    }
  knotsU.setTolerance(1e-9);
  surface.set(degreeU, degreeV, propsU, propsV, countU, countV, points, weights, knotsU, knotsV);
}

// ---- offset

void Off_spl_sur::completeRanges() {
  // The progenitor's own ranges are tried first. If either is open on some side, both are replaced
  // by the envelope of its B-spline form, and if that cannot be made they stay as they were.
  if (!progenitor) return;
  progenitor->getRanges(offURange, offVRange);
  if (offURange.hasBothBounds() && offVRange.hasBothBounds()) return;
  BS3_Surface temporary;
  if (progenitor->getNurbSurface(temporary, OdGeParamInterval(1e-12), OdGeParamInterval(1e-12)))
    temporary.getEnvelope(offURange, offVRange);
}

AUXStreamIn& Off_spl_sur::readFrom(AUXStreamIn& in) {
  const int32_t v = in.version();
  delete progenitor;
  progenitor = nullptr;
  offsetDistance = 0.0;
  firstSense.setValue(false);
  // Streams below 202 do not hold this sense, so true is what they yield.
  secondSense.setValue(true);
  firstFlag.setValue(false);
  secondFlag.setValue(false);
  progenitor = readSurfaceDefByKind(m_file, in);
  in.readDouble(offsetDistance);
  if (v < 500) {
    offURange = readBoundedPair(in);
    offVRange = readBoundedPair(in);
  } else {
    // From 500 the ranges are not in the stream and come from the progenitor, which therefore has
    // to be read first.
    completeRanges();
  }
  in.readLogical(firstSense);
  if (v >= 202) in.readLogical(secondSense);
  if (v >= 21500) in.readLogical(firstFlag);
  if (v >= 21600) in.readLogical(secondFlag);
  if (v >= 500) Spl_sur::readFrom(in);
  return in;
}

AUXStreamOut& Off_spl_sur::writeTo(AUXStreamOut& out) {
  const int32_t v = out.version();
  writeInlineSurface(progenitor, out);
  out.writeDouble(offsetDistance);
  if (v < 500) {
    // The older form needs four numbers, so open ranges are completed before writePair would turn
    // an open side into 0.
    if (!offURange.hasBothBounds() || !offVRange.hasBothBounds()) completeRanges();
    writePair(out, offURange);
    writePair(out, offVRange);
  }
  out.newLineIndent();
  out.writeLogical(firstSense);
  if (v >= 202) out.writeLogical(secondSense);
  if (v >= 21500) out.writeLogical(firstFlag);
  if (v >= 21600) out.writeLogical(secondFlag);
  out.newLineIndent();
  if (v >= 500) Spl_sur::writeTo(out);
  return out;
}

bool Off_spl_sur::buildBsplineSurface(BS3_Surface& surface) {
  // At level 0 an existing approximation is copied as it is, with neither the offset distance nor
  // the stored ranges applied.
  if (approxLevel.value() == 0 && approxSurface()) {
    surface.assign(*approxSurface());
    return true;
  }
  if (!progenitor) return false;
  OdGeParamInterval u(1e-12), v(1e-12);
  progenitor->getRanges(u, v);
  bool made = progenitor->getNurbSurface(surface, u, v) && surface.offsetControlNet(offsetDistance);
  if (!made) {
    // Only a progenitor of kind 74 at level 1 gets a second try, this time with the summary's u
    // range and a full turn in v from -pi to pi. Other failures end the build.
    if (progenitor->geKind() != 74 || approxLevel.value() != 1) return false;
    OdGeParamInterval summaryU(1e-12), summaryV(1e-12);
    summaryRanges(summaryU, summaryV);
    if (!progenitor->getNurbSurface(surface, summaryU, OdGeParamInterval(-std::numbers::pi, std::numbers::pi, 1e-12)) ||
        !surface.offsetControlNet(offsetDistance))
      return false;
    if (firstSense) reverseNurbsSurfaceU(surface);
    // The reversal negates u, so a surface over [1, 3] would lie on [-3, -1]; setting the summary
    // range puts it back on [1, 3].
    if (summaryU.hasBothBounds()) surface.setURange(summaryU.lowerLimit(), summaryU.upperLimit());
  }
  // Stored ranges win when all four bounds are known. Otherwise both are taken from the finished
  // surface, so this build can change the offset's own fields.
  if (offURange.hasBothBounds() && offVRange.hasBothBounds()) {
    surface.setURange(offURange.lowerLimit(), offURange.upperLimit());
    surface.setVRange(offVRange.lowerLimit(), offVRange.upperLimit());
  } else {
    surface.getEnvelope(offURange, offVRange);
  }
  return true;
}

// ---- taper

Taper_spl_sur::~Taper_spl_sur() {
  delete taperCurve;
  delete taperSurface;
}

void Taper_spl_sur::resetTaper() {
  delete taperCurve;
  taperCurve = nullptr;
  delete taperSurface;
  taperSurface = nullptr;
  taperVector.set(0, 0, 0);
  // With these defaults the build works out k1 = 0 and k2 = -1, so the surface leaves the support
  // along its normal and taperVector has no effect.
  taperCoefA = -1.0;
  taperCoefB = 0.0;
  taperReal = 0.0;
  m_uRange = OdGeParamInterval(1e-12);
  m_vRange = OdGeParamInterval(1e-12);
  uForm.setValue(0);
  uDiscontinuities.clear();
  vDiscontinuities.clear();
}

AUXStreamIn& Taper_spl_sur::readFrom(AUXStreamIn& in) {
  const int32_t v = in.version();
  resetTaper();
  taperSurface = readSurfaceDefByKind(m_file, in);
  taperCurve = readCurveDefByKind(m_file, in);
  // From 300 these three fields are not read here; Edge_taper_spl_sur reads them after the shared
  // fields.
  if (v < 300) {
    in.readVector(taperVector);
    in.readDouble(taperCoefA);
    in.readDouble(taperCoefB);
  }
  // Below 500 the ranges, form and discontinuities stand in for the base fields, so the function
  // returns without calling Spl_sur::readFrom.
  if (v < 500) {
    in.readInterval(m_uRange);
    in.readInterval(m_vRange);
    uForm.setValue(in.longValue());
    if (v >= 300) {
      uDiscontinuities.readFrom(in);
      vDiscontinuities.readFrom(in);
    }
    return in;
  }
  uvCurve.readFrom(in);
  in.readDouble(taperReal);
  Spl_sur::readFrom(in);
  // Runs after the base read so that at level 1 the summary's ranges replace whatever that read
  // left.
  if (approxLevel.value() == 1) summaryRanges(m_uRange, m_vRange);
  return in;
}

AUXStreamOut& Taper_spl_sur::writeTo(AUXStreamOut& out) {
  const int32_t v = out.version();
  writeInlineSurface(taperSurface, out);
  out.newLineIndent();
  writeInlineCurve(taperCurve, out);
  out.newLineIndent();
  if (v < 300) {
    out.writeVector(taperVector);
    out.writeDouble(taperCoefA);
    out.writeDouble(taperCoefB);
  }
  if (v < 500) {
    out.writeInterval(m_uRange);
    out.writeInterval(m_vRange);
    out.writeLong(uForm.value());
    if (v >= 300) {
      uDiscontinuities.writeTo(out);
      vDiscontinuities.writeTo(out);
    }
    return out;
  }
  uvCurve.writeTo(out);
  out.writeDouble(taperReal);
  out.newLineIndent();
  return Spl_sur::writeTo(out);
}

bool Taper_spl_sur::buildBsplineSurface(BS3_Surface& surface) {
  if (!taperCurve || !taperSurface || !m_uRange.hasBothBounds() || !m_vRange.hasBothBounds()) return false;
  std::unique_ptr<OdGeCurve3d> curve(taperCurve->newGeCurve(OdGeParamInterval(1e-12)));
  if (!curve) return false;
  OdGePoint3dArray samples;
  curve->sampleByDeviation(m_uRange.lowerLimit(), m_uRange.upperLimit(), 0.0, samples);
  OdGeNurbSurface support;
  if (!taperSurface->getNurbSurface(support, OdGeParamInterval(1e-12), OdGeParamInterval(1e-12))) return false;
  // Coefficients 1 and 0.5 for A and B give k1 = 2 and k2 = 2, so a rail point lies at sample + v
  // * (2 * taperVector - 2 * normal). A B too close to zero is not used as a divisor.
  double k1 = taperCoefB, k2 = taperCoefA;
  if (std::fabs(taperCoefB) > 1e-10) {
    k1 = 1.0 / taperCoefB;
    k2 = taperCoefA / taperCoefB;
  }
  OdGeNurbCurve3d rails[2];
  const double ends[2] = {m_vRange.lowerLimit(), m_vRange.upperLimit()};
  // One rail is fitted for each end of the v range. Both start from the same samples, and each
  // point moves in proportion to its v value, so the surface is straight across v.
  for (int r = 0; r < 2; ++r) {
    OdGePoint3dArray points;
    for (unsigned i = 0; i < samples.length(); ++i) {
      OdGeVector3dArray derivatives;
      OdGeVector3d normal;
      support.evalPoint(support.paramOf(samples[i]), 1, derivatives, normal);
      points.append(samples[i] + ends[r] * (k1 * taperVector - k2 * normal.normal()));
    }
    rails[r].setFitData(points, OdGeVector3d(0, 0, 0), OdGeVector3d(0, 0, 0), 0);
  }
  const int count = rails[0].numControlPoints();
  // The rails are joined point by point, which works only if they have equally many control
  // points.
  if (count <= 0 || rails[1].numControlPoints() != count) return false;
  OdGePoint3dArray net;
  for (int i = 0; i < count; ++i) {
    // The two rails alternate because v runs fastest in the net: point i of rail r lands at 2 * i
    // + r.
    net.append(rails[0].controlPointAt(i));
    net.append(rails[1].controlPointAt(i));
  }
  // The first rail's knots serve for both rails, stretched onto the u range so that the result
  // keeps the taper's parameters.
  OdGeKnotSequence uKnots = reranged(*rails[0].knots(), m_uRange.lowerLimit(), m_uRange.upperLimit());
  uKnots.setTolerance(1e-9);
  OdGeDoubleArray v;
  // Degree 1 with two control points needs four knots, each end given twice.
  v.append(ends[0]);
  v.append(ends[0]);
  v.append(ends[1]);
  v.append(ends[1]);
  surface.set(rails[0].degree(), 1, 0, 0, count, 2, net, OdGeDoubleArray(), uKnots, OdGeKnotSequence(v, 1e-9));
  return true;
}

// ---- swept, ruled and orthogonal tapers

AUXStreamIn& Edge_taper_spl_sur::readFrom(AUXStreamIn& in) {
  const int32_t v = in.version();
  taperVector.set(0, 0, 0);
  edgeTaperFlag.setValue(false);
  Taper_spl_sur::readFrom(in);
  if (v >= 21500) in.readLogical(edgeTaperFlag);
  // Below 300 Taper_spl_sur::readFrom has already taken these fields, so the bounds here and there
  // must stay complementary.
  if (v >= 300) {
    in.readVector(taperVector);
    in.readDouble(taperCoefA);
    in.readDouble(taperCoefB);
  }
  return in;
}

AUXStreamOut& Edge_taper_spl_sur::writeTo(AUXStreamOut& out) {
  const int32_t v = out.version();
  if (v < 201) {
    writeAsExactSurface(out);
    return out;
  }
  Taper_spl_sur::writeTo(out);
  if (v >= 21500) out.writeLogical(edgeTaperFlag);
  if (v >= 300) {
    out.writeVector(taperVector);
    out.writeDouble(taperCoefA);
    out.writeDouble(taperCoefB);
  }
  return out;
}

std::string Swept_taper_spl_sur::subtypeName(int32_t v) const {
  // The name must match what Edge_taper_spl_sur::writeTo produces, which below 201 is an exact
  // surface.
  if (v >= 21200) return "swept_tpr_spl_sur";
  if (v >= 201) return "swepttapersur";
  return "exactsur";
}

std::string Ruled_taper_spl_sur::subtypeName(int32_t v) const {
  if (v >= 21200) return "ruled_tpr_spl_sur";
  if (v >= 201) return "ruledtapersur";
  return "exactsur";
}

AUXStreamIn& Ruled_taper_spl_sur::readFrom(AUXStreamIn& in) {
  ruledLong = 1;
  Edge_taper_spl_sur::readFrom(in);
  if (in.version() >= 600) in.readLong(ruledLong);
  return in;
}

AUXStreamOut& Ruled_taper_spl_sur::writeTo(AUXStreamOut& out) {
  Edge_taper_spl_sur::writeTo(out);
  // Below 201 the call above wrote an exact surface; the bound of 600 also keeps this number from
  // being added to it.
  if (out.version() >= 600) out.writeLong(ruledLong);
  return out;
}

std::string Under_Taper_spl_sur::subtypeName(int32_t v) const {
  if (v >= 21200) return "ortho_spl_sur";
  if (v >= 300) return "orthosur";
  return "tapersur";
}

AUXStreamIn& Under_Taper_spl_sur::readFrom(AUXStreamIn& in) {
  underTaperFlag.setValue(false);
  Taper_spl_sur::readFrom(in);
  // The stream has a single logical here: from 21500 it goes to tailFlag(), from 300 to 21499 to
  // underTaperFlag. Writing selects in the same way.
  if (in.version() >= 300) in.readLogical(in.version() >= 21500 ? tailFlag() : underTaperFlag);
  return in;
}

AUXStreamOut& Under_Taper_spl_sur::writeTo(AUXStreamOut& out) {
  Taper_spl_sur::writeTo(out);
  if (out.version() >= 300) out.writeLogical(out.version() >= 21500 ? tailFlag() : underTaperFlag);
  return out;
}

// ---- cylinder

std::string Cyl_sur::subtypeName(int32_t v) const {
  if (v >= 21200) return "cyl_spl_sur";
  if (v >= 20800) return "cylsur";
  return "sumsur";
}

AUXStreamIn& Cyl_sur::readFrom(AUXStreamIn& in) {
  delete curve1;
  curve1 = nullptr;
  delete curve2;
  curve2 = nullptr;
  curve1 = readCurveDefByKind(m_file, in);
  StraightDef* line = new StraightDef(m_file);
  // curve2 takes the line before anything is read into it, so a read that raises does not leak it.
  curve2 = line;
  OdGeVector3d direction;
  in.readVector(direction);
  // The direction comes before the position in the stream, so the line is set twice: first with
  // its present root, then with the root just read.
  line->setLine(line->root(), direction);
  in.readPosition(sumOrigin);
  line->setLine(sumOrigin, line->directionVector());
  Spl_sur::readFrom(in);
  cylFlag.setValue(false);
  return in;
}

AUXStreamOut& Cyl_sur::writeTo(AUXStreamOut& out) {
  if (out.version() < 20800) return Sum_spl_sur::writeTo(out);
  const StraightDef* line = dynamic_cast<const StraightDef*>(curve2);
  // The cast also gives null when curve2 is null, so a missing second curve raises like one that
  // is not a line.
  if (!line) raise(ABError::kInconsistent);
  out.newLineIndent();
  writeInlineCurve(curve1, out);
  out.newLineIndent();
  // The vector written is the step over one unit of parameter: a line from (1, 0, 0) that reaches
  // (1, 0, 2) at 1 gives (0, 0, 2), followed by its root.
  out.writeVector(line->evalPoint(1.0) - line->root());
  out.writePosition(line->root());
  out.newLineIndent();
  return Spl_sur::writeTo(out);
}

// ---- law surface

void Law_spl_sur::clearLaws() {
  for (LawDef* law : extraLaws) delete law;
  extraLaws.clear();
}

AUXStreamIn& Law_spl_sur::readFrom(AUXStreamIn& in) {
  const int32_t v = in.version();
  clearLaws();
  OdGeParamInterval u(1e-12), w(1e-12);
  // These ranges stand ahead of the law in the stream but can be stored only after the base read,
  // so they wait in locals.
  if (v < 500) {
    u = readBoundedPair(in);
    w = readBoundedPair(in);
  }
  surfaceLaw.readFrom(in);
  const int32_t n = in.longValue();
  in.checkCount(n);
  for (int32_t i = 0; i < n; ++i) extraLaws.push_back(LawDef::readNew(m_file, in));
  Spl_sur::readFrom(in);
  // The ranges of the stream stand over those the base takes from its approximation.
  if (v < 500) {
    m_uRange = u;
    m_vRange = w;
  }
  return in;
}

AUXStreamOut& Law_spl_sur::writeTo(AUXStreamOut& out) {
  const int32_t v = out.version();
  if (v < 400) {
    writeAsExactSurface(out);
    return out;
  }
  if (v < 500) {
    // From 400 to 499 the ranges go out first, where readFrom expects them, and the base fields
    // still follow at the end.
    writePair(out, m_uRange);
    writePair(out, m_vRange);
    out.newLineIndent();
  }
  surfaceLaw.writeTo(out);
  out.writeLong(static_cast<int32_t>(extraLaws.size()));
  for (LawDef* law : extraLaws) law->writeTo(out);
  return Spl_sur::writeTo(out);
}

}  // namespace ACIS
