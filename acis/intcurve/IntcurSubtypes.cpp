/*
 * Reads and writes the fields that each kind of intcurve sub-type adds to the common Int_cur part,
 * and builds the approximation of a helix. Most kinds let Int_cur handle its part first and then
 * take their own fields in a fixed order, with version tests that decide which fields the stream
 * holds. The helix instead stores its defining vectors and computes its spline from them after
 * each change. For streams older than its own form it is written as a law curve, whose text is
 * made from the same vectors.
 */
#include "acis/intcurve/IntcurSubtypes.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "acis/geometry/AnalyticSurfaces.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "platform/Turn.h"

namespace ACIS {

namespace {

void readBaseCurve(CurveDef*& held, File* file, AUXStreamIn& in) {
  delete held;
  // Cleared before the read, because readCurveDefByKind can throw and the next call would then
  // delete the old curve a second time.
  held = nullptr;
  held = readCurveDefByKind(file, in);
}

void writeBaseCurve(CurveDef* curve, AUXStreamOut& out) {
  // writeNamedObject writes nothing for null, which would shift every later field for a reader
  // that expects a kind word here, so a missing curve is an error.
  if (!curve) raise(ABError::kInconsistent);
  writeNamedObject(curve, out);
}

bool bothBounded(const OdGeParamInterval& range) { return range.isBoundedBelow() && range.isBoundedAbove(); }

}  // namespace

// ---- exact

Exact_int_cur::Exact_int_cur(File* file, const OdGeNurbCurve3d& curve) : Int_cur(file) {
  setApproximation(new BS3_Curve(curve), true);
}

AUXStreamIn& Exact_int_cur::readFrom(AUXStreamIn& in) {
  Int_cur::readFrom(in);
  if (in.version() >= 201) in.readInterval(exactRange);
  // Both extensions get the value 4 first, which is what streams below 21500 end up with, since
  // they do not store them.
  startExtension.setValue(4);
  endExtension.setValue(4);
  if (in.version() >= 21500) {
    in.readEnum(startExtension);
    in.readEnum(endExtension);
  }
  return in;
}

AUXStreamOut& Exact_int_cur::writeTo(AUXStreamOut& out) {
  Int_cur::writeTo(out);
  if (out.version() >= 201) out.writeInterval(exactRange);
  if (out.version() >= 21500) {
    out.writeEnum(startExtension);
    out.writeEnum(endExtension);
  }
  return out;
}

// ---- offset

AUXStreamIn& Offset_int_cur::readFrom(AUXStreamIn& in) {
  Int_cur::readFrom(in);
  // The stream holds either the two laws or the two law values, never both, so both pairs are
  // reset and the pair not read stays null or zero.
  offsetValue1 = offsetValue2 = lawValue1 = lawValue2 = 0.0;
  offsetVector.set(0, 0, 0);
  offsetLaw1.clearData();
  offsetLaw1.setNull();
  offsetLaw2.clearData();
  offsetLaw2.setNull();
  readBaseCurve(baseCurve, m_file, in);
  in.readDouble(offsetValue1);
  in.readDouble(offsetValue2);
  in.readVector(offsetVector);
  if (in.version() >= 202) {
    offsetLaw1.readFrom(in);
    offsetLaw2.readFrom(in);
  } else {
    in.readDouble(lawValue1);
    in.readDouble(lawValue2);
  }
  return in;
}

AUXStreamOut& Offset_int_cur::writeTo(AUXStreamOut& out) {
  Int_cur::writeTo(out);
  writeBaseCurve(baseCurve, out);
  out.writeDouble(offsetValue1);
  out.writeDouble(offsetValue2);
  out.writeVector(offsetVector);
  if (out.version() >= 202) {
    offsetLaw1.writeTo(out);
    offsetLaw2.writeTo(out);
  } else {
    out.writeDouble(lawValue1);
    out.writeDouble(lawValue2);
  }
  return out;
}

// ---- law

void Law_int_cur::clearSubLaws() {
  for (LawDef* law : subLaws) delete law;
  subLaws.clear();
}

AUXStreamIn& Law_int_cur::readFrom(AUXStreamIn& in) {
  Int_cur::readFrom(in);
  // Frees the laws of an earlier read; without this the new ones would be appended after them.
  clearSubLaws();
  subLawCount = 0;
  if (in.version() < 500) {
    in.readDouble(lawStart);
    in.readDouble(lawEnd);
    // Equal limits give an empty range, so the end is moved by the parameter span: 2 and 2 with a
    // span of 5 become 2 and 7.
    if (lawStart == lawEnd) lawEnd = lawStart + paramSpan();
  } else {
    // From 500 the limits are not stored and follow from paramRange, with 0 for a side that has no
    // bound.
    lawStart = paramRange.isBoundedBelow() ? paramRange.lowerLimit() : 0.0;
    lawEnd = paramRange.isBoundedAbove() ? paramRange.upperLimit() : 0.0;
  }
  law.readFrom(in);
  in.readLong(subLawCount);
  if (subLawCount > 0) {
    // The count comes from the stream, so it is checked before it sizes an allocation. A zero or
    // negative count reads no laws.
    in.checkCount(subLawCount);
    subLaws.reserve(static_cast<size_t>(subLawCount));
    for (int32_t i = 0; i < subLawCount; ++i) subLaws.push_back(LawDef::readNew(m_file, in));
  }
  return in;
}

AUXStreamOut& Law_int_cur::writeTo(AUXStreamOut& out) {
  Int_cur::writeTo(out);
  if (out.version() < 500) {
    out.writeDouble(lawStart);
    out.writeDouble(lawEnd);
  }
  law.writeTo(out);
  out.writeLong(subLawCount);
  for (int32_t i = 0; i < subLawCount && static_cast<size_t>(i) < subLaws.size(); ++i) subLaws[i]->writeTo(out);
  return out;
}

// ---- subset

AUXStreamIn& Subset_int_cur::readFrom(AUXStreamIn& in) {
  Int_cur::readFrom(in);
  // The extension comes before the base curve here and in writeTo.
  in.readEnum(extension);
  readBaseCurve(baseCurve, m_file, in);
  return in;
}

AUXStreamOut& Subset_int_cur::writeTo(AUXStreamOut& out) {
  Int_cur::writeTo(out);
  out.writeEnum(extension);
  writeBaseCurve(baseCurve, out);
  return out;
}

// ---- blend, surface and parameter curves

AUXStreamIn& Blend_int_cur::readFrom(AUXStreamIn& in) {
  Int_cur::readFrom(in);
  if (in.version() >= 105) in.readLogical(surfaceSide);
  return in;
}

AUXStreamOut& Blend_int_cur::writeTo(AUXStreamOut& out) {
  Int_cur::writeTo(out);
  if (out.version() >= 105) out.writeLogical(surfaceSide);
  return out;
}

AUXStreamIn& Surf_int_cur::readFrom(AUXStreamIn& in) {
  Int_cur::readFrom(in);
  if (in.version() >= 105) in.readLogical(surfaceSide);
  return in;
}

AUXStreamOut& Surf_int_cur::writeTo(AUXStreamOut& out) {
  Int_cur::writeTo(out);
  if (out.version() >= 105) out.writeLogical(surfaceSide);
  return out;
}

AUXStreamIn& Par_int_cur::readFrom(AUXStreamIn& in) {
  Int_cur::readFrom(in);
  // The two flags joined the format at different versions, so each gets its default before its own
  // test: a stream of version 20800 supplies surfaceSide but leaves parFlag false.
  surfaceSide.setValue(true);
  if (in.version() >= 105) in.readLogical(surfaceSide);
  parFlag.setValue(false);
  if (in.version() >= 21700) in.readLogical(parFlag);
  return in;
}

AUXStreamOut& Par_int_cur::writeTo(AUXStreamOut& out) {
  Int_cur::writeTo(out);
  if (out.version() >= 105) out.writeLogical(surfaceSide);
  if (out.version() >= 21700) out.writeLogical(parFlag);
  return out;
}

// ---- offsets and silhouettes

AUXStreamIn& Off_int_cur::readFrom(AUXStreamIn& in) {
  Int_cur::readFrom(in);
  in.readDouble(offsetValue1);
  return in.readDouble(offsetValue2);
}

AUXStreamOut& Off_int_cur::writeTo(AUXStreamOut& out) {
  Int_cur::writeTo(out);
  out.writeDouble(offsetValue1);
  return out.writeDouble(offsetValue2);
}

AUXStreamIn& Persp_silh_int_cur::readFrom(AUXStreamIn& in) {
  Int_cur::readFrom(in);
  return in.readPosition(eyePosition);
}

AUXStreamOut& Persp_silh_int_cur::writeTo(AUXStreamOut& out) {
  Int_cur::writeTo(out);
  return out.writePosition(eyePosition);
}

AUXStreamIn& Para_silh_int_cur::readFrom(AUXStreamIn& in) {
  Int_cur::readFrom(in);
  in.readVector(viewVector);
  return in.readDouble(silhouetteValue);
}

AUXStreamOut& Para_silh_int_cur::writeTo(AUXStreamOut& out) {
  Int_cur::writeTo(out);
  out.writeVector(viewVector);
  return out.writeDouble(silhouetteValue);
}

AUXStreamIn& Off_surf_int_cur::readFrom(AUXStreamIn& in) {
  Int_cur::readFrom(in);
  in.readInterval(range1);
  in.readInterval(range2);
  // The base curve sits between the second and third intervals, so the intervals cannot be read as
  // one group.
  readBaseCurve(baseCurve, m_file, in);
  in.readInterval(range3);
  in.readDouble(value1);
  in.readDouble(value2);
  return in.readDouble(value3);
}

AUXStreamOut& Off_surf_int_cur::writeTo(AUXStreamOut& out) {
  Int_cur::writeTo(out);
  out.writeInterval(range1);
  out.writeInterval(range2);
  writeBaseCurve(baseCurve, out);
  out.writeInterval(range3);
  out.writeDouble(value1);
  out.writeDouble(value2);
  return out.writeDouble(value3);
}

// ---- projection and spring curves

AUXStreamIn& Proj_int_cur::readFrom(AUXStreamIn& in) {
  Int_cur::readFrom(in);
  readBaseCurve(baseCurve, m_file, in);
  if (in.version() < 21200) {
    // Older streams carry an interval that is not kept; it is read only to reach the flag behind
    // it.
    OdGeParamInterval dropped(1e-12);
    in.readInterval(dropped);
  }
  surfaceSide.setValue(false);
  return in.readLogical(surfaceSide);
}

AUXStreamOut& Proj_int_cur::writeTo(AUXStreamOut& out) {
  Int_cur::writeTo(out);
  writeBaseCurve(baseCurve, out);
  if (out.version() < 21200) {
    OdGeParamInterval range(1e-12);
    // The curve is known to exist here, since writeBaseCurve raises on null. Its own range is
    // written if it has both limits, otherwise paramRange: for a base line without limits and a
    // paramRange of 0 to 5, the stream gets 0 to 5.
    baseCurve->getRange(range);
    out.writeInterval(bothBounded(range) ? range : paramRange);
  }
  return out.writeLogical(surfaceSide);
}

AUXStreamIn& Spring_int_cur::readFrom(AUXStreamIn& in) {
  Int_cur::readFrom(in);
  if (in.version() >= 21200) return in.readEnum(edgeSide);
  AUXLogicalSide side;
  in.readLogical(side);
  // The older logical can express two of the enum's values: set gives 0, not set gives 2.
  edgeSide.setValue(side ? 0 : 2);
  return in;
}

AUXStreamOut& Spring_int_cur::writeTo(AUXStreamOut& out) {
  Int_cur::writeTo(out);
  if (out.version() >= 21200) return out.writeEnum(edgeSide);
  AUXLogicalSide side(true);
  side.parse(edgeSide.word());
  return out.writeLogical(side);
}

// ---- helix

std::string Helix_int_cur::subtypeName(int32_t v) const {
  // The name must agree with the body that writeTo produces for the same version. Version 20900
  // gives "helixintcur" with the helix fields, while below 20800 the body is that of a law curve
  // and so is the name.
  if (v >= 21200) return "helix_int_cur";
  if (v >= 20800) return "helixintcur";
  return "lawintcur";
}

void Helix_int_cur::setHelix(const OdGeParamInterval& range, const OdGePoint3d& root, const OdGeVector3d& major,
                             const OdGeVector3d& minor, const OdGeVector3d& pitch, double taper) {
  m_helixRange = range;
  m_rootPoint = root;
  m_majorAxis = major;
  m_minorAxis = minor;
  m_pitchVector = pitch;
  m_taper = taper;
  // The axis is derived from the pitch vector, and the spline is built last because it depends on
  // the fields set above.
  axisDirection = pitch.normal();
  buildApproximation();
}

AUXStreamIn& Helix_int_cur::readFrom(AUXStreamIn& in) {
  // Int_cur::readFrom is not called, so the base part is cleared here and every helix field gets a
  // starting value before the stream is read.
  clearBase();
  m_helixRange = OdGeParamInterval(1e-12);
  m_rootPoint.set(0, 0, 0);
  m_majorAxis.set(1, 0, 0);
  m_minorAxis.set(0, 1, 0);
  m_pitchVector.set(0, 0, 1);
  axisDirection.set(0, 0, 1);
  m_taper = 0.0;
  readDataVersion(in, 20900);
  in.readInterval(m_helixRange);
  in.readPosition(m_rootPoint);
  in.readVector(m_majorAxis);
  in.readVector(m_minorAxis);
  in.readVector(m_pitchVector);
  in.readDouble(m_taper);
  if (in.version() < 21200) {
    // Older streams have neither surfaces nor an axis, so null surfaces fill both places and the
    // axis is taken from the pitch vector.
    setSurface1(new Null_surfaceDef(m_file), true);
    setSurface2(new Null_surfaceDef(m_file), true);
    axisDirection = m_pitchVector.normal();
  } else {
    in.readVector(axisDirection);
    setSurface1(readSurfaceDefByKind(m_file, in), true);
    setSurface2(readSurfaceDefByKind(m_file, in), true);
    pcurve1.readFrom(in);
    pcurve2.readFrom(in);
  }
  // The spline is not among the fields read, so it is computed once they are all in place.
  buildApproximation();
  return in;
}

AUXStreamOut& Helix_int_cur::writeTo(AUXStreamOut& out) {
  writeDataVersion(out);
  if (out.version() < 20800) {
    // The law curve is a temporary that serves this one write, and the unique_ptr frees it even if
    // writing throws.
    std::unique_ptr<Law_int_cur> law(makeHelixLawCurve(*this));
    law->writeTo(out);
    return out;
  }
  out.writeInterval(m_helixRange);
  out.newLineIndent();
  out.writePosition(m_rootPoint);
  out.newLineIndent();
  out.writeVector(m_majorAxis);
  out.newLineIndent();
  out.writeVector(m_minorAxis);
  out.newLineIndent();
  out.writeVector(m_pitchVector);
  out.newLineIndent();
  out.writeDouble(m_taper);
  out.newLineIndent();
  if (out.version() >= 21200) {
    out.writeVector(axisDirection);
    out.newLineIndent();
    // The reader expects two surfaces in any case, so a missing one is written as a null surface
    // to keep the pcurves in their place.
    writeSurfaceDefOrNull(surface1(), out);
    out.newLineIndent();
    writeSurfaceDefOrNull(surface2(), out);
    out.newLineIndent();
    pcurve1.writeTo(out);
    out.newLineIndent();
    pcurve2.writeTo(out);
    out.newLineIndent();
  }
  return out;
}

void Helix_int_cur::buildApproximation() {
  BS3_Curve* curve = nullptr;
  // Comes before the range test, so a helix without both limits gets a new approximation too, but
  // one that is given no points.
  newApproximation(&curve);
  if (!bothBounded(m_helixRange)) return;
  const double s = m_helixRange.lowerLimit(), e = m_helixRange.upperLimit();
  const double r = m_majorAxis.length();
  // The sense of rotation: positive when pitch cross major points along minor. With pitch along z
  // and major along x the product is along y, so a minor axis along y gives 1 and one along -y
  // gives -1.
  const double h = m_pitchVector.crossProduct(m_majorAxis).isSameDirectionAs(m_minorAxis) ? 1.0 : -1.0;
  const double turns = (e - s) / kTurn;
  const double wanted = std::floor(20.0 * turns);
  // Bounded so that a hostile range cannot ask for a huge curve.
  const int n = wanted > 10.0 ? (wanted < 100000.0 ? static_cast<int>(wanted) : 100000) : 10;
  const OdGeVector3d unitMajor = m_majorAxis.normal();
  OdGePoint3dArray points;
  points.reserve(static_cast<unsigned>(n));
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 puts the first point at s and the last at e.
    const double u = s + i * (e - s) / (n - 1);
    const OdGeMatrix3d rotation = OdGeMatrix3d::makeRotationMatrix(h * u, m_pitchVector, m_rootPoint);
    OdGePoint3d point = (m_rootPoint + m_majorAxis).transformBy(rotation);
    OdGeVector3d direction = unitMajor;
    direction.transformBy(rotation);
    // The rotated point is moved along the pitch and outward by the taper, both in proportion to
    // u. At u = kTurn, with a major axis of length 2 and a taper of 0.5, it has advanced by one
    // pitch vector and its radius is 2 + 2 * 0.5 = 3.
    point += (u / kTurn) * m_pitchVector + (r * m_taper * u / kTurn) * direction;
    points.append(point);
  }
  OdGeDoubleArray knots;
  for (int i = 0; i < 4; ++i) knots.append(s);
  // A cubic needs n + 4 knots: four at each end and n - 4 evenly spaced between. For n = 40 that
  // is 36 inner knots in steps of (e - s) / 37, 44 in all. The fourfold end knots make the curve
  // start and end on the first and last points; the points between are control points, which it
  // follows without having to pass through them.
  for (int j = 1; j <= n - 4; ++j) knots.append(s + (e - s) * j / (n - 3));
  for (int i = 0; i < 4; ++i) knots.append(e);
  curve->curve().set(3, OdGeKnotSequence(knots, 1e-9), points, OdGeDoubleArray(), false);
  curve->setFormWord("nubs");
}

// Restates the helix as a law in X, the parameter that buildApproximation calls u. The caller owns
// the result.
Law_int_cur* makeHelixLawCurve(const Helix_int_cur& helix) {
  std::unique_ptr<Law_int_cur> law(new Law_int_cur(nullptr));
  OdGeParamInterval range(1e-12);
  helix.getRange(range);
  law->lawStart = range.isBoundedBelow() ? range.lowerLimit() : 0.0;
  law->lawEnd = range.isBoundedAbove() ? range.upperLimit() : 0.0;
  law->setNoApproximation(range, Enum::Bs_BigForm(0));
  OdGeVector3d b, c, d;
  OdGePoint3d a;
  helix.majorAxis(b);
  helix.minorAxis(c);
  helix.pitchVector(d);
  helix.rootPoint(a);
  // Pitch and taper are given per turn but the law multiplies them by X, so both are divided by
  // kTurn. With a taper of 0.5 the factor 1+X*t is 1.5 at X = kTurn, which matches the growth of
  // the radius from 2 to 3 in the spline.
  d = (1.0 / kTurn) * d;
  const double t = helix.taper() / kTurn;
  char text[1024];
  std::snprintf(
      text, sizeof text,
      "(VEC(%.6f,%.6f,%.6f)*COS(X)+VEC(%.6f,%.6f,%.6f)*SIN(X))*(1+X*%.6f)+X*VEC(%.6f,%.6f,%.6f)+VEC(%.6f,%.6f,%.6f)",
      b.x, b.y, b.z, c.x, c.y, c.z, t, d.x, d.y, d.z, a.x, a.y, a.z);
  law->law.setText(text);
  return law.release();
}

}  // namespace ACIS
