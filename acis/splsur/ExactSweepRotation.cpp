/*
 * Reads and writes the definitions of exact, swept and revolved surfaces, and turns a revolution
 * into a B-spline surface. Each sub-type joins its own fields to those of Spl_sur, which come
 * first for the exact surface and last for the others. Version tests in a reader and its writer
 * must match, since the stream is read purely by position. Versions too old for a sweep definition
 * get the B-spline data through writeAsExactSurface(). A revolution can always be described by
 * profile and axis, so its old form stores ranges instead of a surface.
 */
#include "acis/splsur/ExactSweepRotation.h"

#include <cmath>

#include "acis/geometry/AnalyticCurves.h"
#include "acis/splsur/RotationView.h"
#include "geometry/surfaces/OdGeExternalBoundedSurface.h"
#include "platform/Turn.h"

namespace ACIS {

void readInlineCurve(CurveDef*& held, File* file, AUXStreamIn& in) {
  delete held;
  // Cleared before the read, so that if the read raises, the holder is left with null and not with
  // a deleted curve.
  held = nullptr;
  held = readCurveDefByKind(file, in);
}

void writeInlineCurve(CurveDef* curve, AUXStreamOut& out) {
  // A definition without its curve cannot be written, so null raises before anything of the curve
  // goes out.
  if (!curve) raise(ABError::kInconsistent);
  writeNamedObject(curve, out);
}

// Replaces the held surface in the same order as readInlineCurve(): delete, clear, then read.
void readInlineSurface(SurfaceDef*& held, File* file, AUXStreamIn& in) {
  delete held;
  held = nullptr;
  held = readSurfaceDefByKind(file, in);
}

void writeInlineSurface(SurfaceDef* surface, AUXStreamOut& out) {
  if (!surface) raise(ABError::kInconsistent);
  writeNamedObject(surface, out);
}

// ---- exact

AUXStreamIn& Exact_spl_sur::readFrom(AUXStreamIn& in) {
  Spl_sur::readFrom(in);
  // Set first because streams before 21500 lack the flag, and a reused object would otherwise keep
  // the one from an earlier read. The extend type below is handled alike.
  exactFlag.setValue(false);
  if (in.version() >= 21500) in.readLogical(exactFlag);
  if (in.version() >= 201) {
    in.readInterval(exactURange);
    in.readInterval(exactVRange);
  }
  extendType.setValue(0);
  if (in.version() >= 21200) in.readEnum(extendType);
  return in;
}

AUXStreamOut& Exact_spl_sur::writeTo(AUXStreamOut& out) {
  Spl_sur::writeTo(out);
  // At version 21300, for example, the ranges and the extend type are written but this flag is
  // not.
  if (out.version() >= 21500) out.writeLogical(exactFlag);
  if (out.version() >= 201) {
    out.writeInterval(exactURange);
    out.writeInterval(exactVRange);
  }
  if (out.version() >= 21200) out.writeEnum(extendType);
  return out;
}

// ---- sweep

Sweep_spl_sur::~Sweep_spl_sur() { dropCurves(); }

// Deletes just the curves this object owns and then forgets both, so a second call, such as the
// destructor's after a failed read, finds nothing to free.
void Sweep_spl_sur::dropCurves() {
  if (ownsFirstCurve) delete firstCurve;
  if (ownsSecondCurve) delete secondCurve;
  firstCurve = secondCurve = nullptr;
  ownsFirstCurve = ownsSecondCurve = false;
}

std::string Sweep_spl_sur::subtypeName(int32_t v) const {
  if (v >= 21200) return "sweep_spl_sur";
  if (v >= 400) return "sweepsur";
  // Matches writeTo(), which below 400 writes the layout of an exact surface in place of the
  // sweep.
  return "exactsur";
}

AUXStreamIn& Sweep_spl_sur::readFrom(AUXStreamIn& in) {
  const int32_t v = in.version();
  dropCurves();
  extraVector.set(0, 0, 0);
  sweepStart = sweepEnd = value1 = value2 = 0.0;
  in.readLogical(firstNormalFlag);
  firstCurve = readCurveDefByKind(m_file, in);
  // Ownership is noted before the second curve is read; if that read raises, the destructor still
  // frees the first.
  ownsFirstCurve = true;
  secondCurve = readCurveDefByKind(m_file, in);
  ownsSecondCurve = true;
  in.readLogical(secondNormalFlag);
  in.readVector(sweepVector);
  if (v >= 21200) in.readVector(extraVector);
  in.readPosition(sweepOrigin);
  in.readVector(frameX);
  in.readVector(frameY);
  in.readVector(frameZ);
  // Before 500 the sweep limits are stored here. Later streams omit them, and they are taken from
  // the u range once the base fields are known.
  if (v < 500) {
    in.readDouble(sweepStart);
    in.readDouble(sweepEnd);
  }
  in.readDouble(value1);
  in.readDouble(value2);
  in.readDouble(value3);
  in.readDouble(value4);
  if (v >= 202) {
    law1.readFrom(in);
    law2.readFrom(in);
    law3.readFrom(in);
  } else {
    // Streams before 202 have no laws, so they get fixed values: a zero vector, the number 0 and a
    // vector of ones.
    law1.clearData();
    law1.setVector(0, 0, 0);
    law2.clearData();
    law2.setNumber(0);
    law3.clearData();
    law3.setVector(1, 1, 1);
  }
  Spl_sur::readFrom(in);
  // Must follow the base read, which sets the level that picks the source: the surface's knots,
  // the summary or the stored u range. A u range of 0 to 4 gives a sweep start of 0 and an end of
  // 4. A range without both bounds raises, since the sweep would have no limits.
  if (v >= 500) {
    OdGeParamInterval range(1e-12);
    switch (approxLevel.value()) {
      case 0:
        if (approxSurface()) range = approxSurface()->uParamRange();
        break;
      case 1: summary.paramRange(range, true); break;
      default: range = uRange(); break;
    }
    if (!range.hasBothBounds()) raise(ABError::kInconsistent);
    sweepStart = range.lowerLimit();
    sweepEnd = range.upperLimit();
  }
  return in;
}

AUXStreamOut& Sweep_spl_sur::writeTo(AUXStreamOut& out) {
  const int32_t v = out.version();
  // The curves, frame and laws are not written for these versions. The object needs a full
  // approximation at level 0, because the base writer refuses other levels below 500.
  if (v < 400) {
    writeAsExactSurface(out);
    return out;
  }
  out.writeLogical(firstNormalFlag);
  out.newLineIndent();
  writeInlineCurve(firstCurve, out);
  out.newLineIndent();
  writeInlineCurve(secondCurve, out);
  out.newLineIndent();
  out.writeLogical(secondNormalFlag);
  out.writeVector(sweepVector);
  if (v >= 21200) out.writeVector(extraVector);
  out.writePosition(sweepOrigin);
  out.newLineIndent();
  out.writeVector(frameX);
  out.writeVector(frameY);
  out.writeVector(frameZ);
  out.newLineIndent();
  // Later versions leave the limits out because the reader recovers them from the u range.
  if (v < 500) {
    out.writeDouble(sweepStart);
    out.writeDouble(sweepEnd);
  }
  out.writeDouble(value1);
  out.writeDouble(value2);
  out.writeDouble(value3);
  out.writeDouble(value4);
  out.newLineIndent();
  if (v >= 202) {
    law1.writeTo(out);
    law2.writeTo(out);
    law3.writeTo(out);
  }
  return Spl_sur::writeTo(out);
}

// ---- sweep along a path

void Sweep_sur::clearSweep() {
  // Deletes and nulls each curve, so the reader can assign the new ones directly without a leak.
  for (CurveDef** curve : {&curve1, &curve2, &curve3}) {
    delete *curve;
    *curve = nullptr;
  }
  for (OdGeParamInterval* range : {&range1, &range2, &range3}) *range = OdGeParamInterval(1e-12);
  count1 = count2 = count3 = count4 = 0;
  value1 = 0.0;
  for (double& value : values) value = 0.0;
  planeRoot.set(0, 0, 0);
  root2.set(0, 0, 0);
  for (OdGeVector3d* vector : {&planeNormal, &axis2X, &axis2Y, &axis2Z}) vector->set(0, 0, 0);
  // Streams before 21500 hold neither this flag nor the second root and its axes, so after such a
  // read they keep the values set here: false and zeros.
  periodicFlag.setValue(false);
  for (AUXLogical* flag : std::initializer_list<AUXLogical*>{&onXyFlag, &planarFlag, &hasZFlag, &hasScaleFlag,
                                                             &hasRailFlag, &xScalingFlag, &yScalingFlag})
    flag->setValue(true);
}

AUXStreamIn& Sweep_sur::readFrom(AUXStreamIn& in) {
  const int32_t v = in.version();
  clearSweep();
  in.readLogical(onXyFlag);
  in.readLong(count1);
  curve1 = readCurveDefByKind(m_file, in);
  in.readInterval(range1);
  in.readLogical(planarFlag);
  // The plane is in the stream just when the flag is true; otherwise root and normal keep the
  // zeros from clearSweep().
  if (planarFlag) {
    in.readPosition(planeRoot);
    in.readVector(planeNormal);
  }
  if (v >= 21500) {
    in.readPosition(root2);
    in.readVector(axis2X);
    in.readVector(axis2Y);
    in.readVector(axis2Z);
  }
  in.readLong(count2);
  in.readLogical(hasZFlag);
  curve2 = readCurveDefByKind(m_file, in);
  in.readInterval(range2);
  in.readDouble(value1);
  in.readLogical(hasScaleFlag);
  in.readLogical(hasRailFlag);
  curve3 = readCurveDefByKind(m_file, in);
  in.readInterval(range3);
  in.readLong(count3);
  in.readLong(count4);
  for (double& value : values) in.readDouble(value);
  if (v >= 21500) in.readLogical(periodicFlag);
  in.readLogical(xScalingFlag);
  in.readLogical(yScalingFlag);
  // The base reader clears the base fields alone, so the sweep data read above survives it.
  return Spl_sur::readFrom(in);
}

AUXStreamOut& Sweep_sur::writeTo(AUXStreamOut& out) {
  const int32_t v = out.version();
  // Older versions receive the base fields and, from 201 on, the ranges of the B-spline surface.
  // One must therefore be stored or buildable, or writeAsExactSurface() raises.
  if (v < 21200) {
    writeAsExactSurface(out);
    return out;
  }
  out.writeLogical(onXyFlag);
  out.writeLong(count1);
  // All three curves must be set by the time of writing, because writeInlineCurve() raises on
  // null.
  writeInlineCurve(curve1, out);
  out.writeInterval(range1);
  out.newLineIndent();
  out.writeLogical(planarFlag);
  if (planarFlag) {
    out.writePosition(planeRoot);
    out.writeVector(planeNormal);
  }
  if (v >= 21500) {
    out.writePosition(root2);
    out.writeVector(axis2X);
    out.writeVector(axis2Y);
    out.writeVector(axis2Z);
  }
  out.newLineIndent();
  out.writeLong(count2);
  out.writeLogical(hasZFlag);
  writeInlineCurve(curve2, out);
  out.writeInterval(range2);
  out.writeDouble(value1);
  out.newLineIndent();
  out.writeLogical(hasScaleFlag);
  out.writeLogical(hasRailFlag);
  writeInlineCurve(curve3, out);
  out.writeInterval(range3);
  out.newLineIndent();
  out.writeLong(count3);
  out.writeLong(count4);
  for (double value : values) out.writeDouble(value);
  if (v >= 21500) out.writeLogical(periodicFlag);
  out.writeLogical(xScalingFlag);
  out.writeLogical(yScalingFlag);
  out.newLineIndent();
  return Spl_sur::writeTo(out);
}

// ---- revolution

AUXStreamIn& Rot_spl_sur::readFrom(AUXStreamIn& in) {
  readInlineCurve(profile, m_file, in);
  axisRoot.set(0, 0, 0);
  axisDirection.set(0, 0, 0);
  in.readPosition(axisRoot);
  in.readVector(axisDirection);
  // Before 500 the record has ranges where the base reader would expect a full surface, so those
  // streams are read here.
  if (in.version() >= 500) return Spl_sur::readFrom(in);
  // Leaves the profile and axis alone, and sets level 2, so the surface is later built from them.
  clear();
  in.readInterval(m_uRange);
  in.readInterval(m_vRange);
  if (in.version() >= 300) {
    uDiscontinuities.readFrom(in);
    vDiscontinuities.readFrom(in);
  }
  return in;
}

AUXStreamOut& Rot_spl_sur::writeTo(AUXStreamOut& out) {
  writeInlineCurve(profile, out);
  out.newLineIndent();
  out.writePosition(axisRoot);
  out.writeVector(axisDirection);
  out.newLineIndent();
  // The base writer cannot be used below 500: it would raise for a revolution held at level 2.
  if (out.version() >= 500) return Spl_sur::writeTo(out);
  out.writeInterval(m_uRange);
  out.writeInterval(m_vRange);
  out.newLineIndent();
  if (out.version() >= 300) {
    uDiscontinuities.writeTo(out);
    vDiscontinuities.writeTo(out);
  }
  return out;
}

OdGeSurface* Rot_spl_sur::exactGeSurface() {
  spl_sur_ExternalImpl view;
  view.setSubtype(this, false);
  // The view is a local object that ends with this call, so the last argument asks the library
  // surface to make its own copy. The caller owns the returned surface.
  return new OdGeExternalBoundedSurface(static_cast<OdIGeExtSurface*>(&view), OdGe::kExternalInterface, true);
}

bool profileNurbs(const CurveDef* curve, const OdGeParamInterval& range, ABc_NURBSCurve& out) {
  if (!curve) return false;
  if (const EllipseDef* ellipse = dynamic_cast<const EllipseDef*>(curve)) {
    // Starts from a full turn and merges the wanted range into it. A reversed range is not acted
    // on here; buildBsplineSurface() merges the same range again and turns the curve itself.
    double lower = 0.0, upper = kTurn;
    bool reversed = false;
    mergeParamRange(range, lower, upper, reversed);
    out = ABc_NURBSEllipse(ellipse->arc(), lower, upper);
    return true;
  }
  if (const StraightDef* line = dynamic_cast<const StraightDef*>(curve)) {
    const OdGeParamInterval* own = line->rangePtr();
    // A line with its own bounds, or one with no wanted range, runs from start point to end point
    // over 0 to 1. Otherwise the range cuts it: for 2 to 5, it joins the points at 2 and 5 and
    // keeps 2 to 5 as parameters.
    if ((own && own->hasBothBounds()) || !range.hasBothBounds()) {
      const OdGeParamInterval unit(0.0, 1.0, 1e-12);
      out = ABc_NURBSCurve::line(line->startPoint(), line->endPoint(), &unit);
    } else {
      out = ABc_NURBSCurve::line(line->evalPoint(range.lowerLimit()), line->evalPoint(range.upperLimit()), &range);
    }
    return true;
  }
  const OdGeNurbCurve3d* nurbs = curve->nurbCurve();
  // Without a NURBS form the build fails, and bsplineSurface() then returns null.
  if (!nurbs) return false;
  out = ABc_NURBSCurve::fromGeCurve(*nurbs);
  return true;
}

bool Rot_spl_sur::buildBsplineSurface(BS3_Surface& surface) {
  if (!profile) return false;
  ABc_NURBSCurve curve;
  if (!profileNurbs(profile, m_uRange, curve)) return false;
  // The curve's own limits are the starting values, into which the stored u range is merged.
  double lower = curve.startParam(), upper = curve.endParam();
  bool reversed = false;
  mergeParamRange(m_uRange, lower, upper, reversed);
  // For a reversed range the curve is turned round, and a copy of its knots is mapped to the
  // merged limits and set back, so that the curve agrees with the limits passed to revolve().
  if (reversed && curve.knots()) {
    curve.reverse();
    ABc_KnotVector knots = *curve.knots();
    knots.mapToRange(lower, upper);
    curve.setKnots(knots);
  }
  double start = 0.0, end = kTurn;
  bool angleReversed = false;
  mergeParamRange(m_vRange, start, end, angleReversed);
  // A copy is normalised, so the stored direction keeps its length for writeTo().
  OdGeVector3d axis = axisDirection;
  int status = 0;
  axis.normalizeWithStatus(geDefaultTolerance, status);
  // The u limits bound the profile and the v limits bound the angle about the axis.
  ABc_NURBSSurface made = ABc_NURBSSurface::revolve(axisRoot, axis, curve, lower, upper, start, end);
  made.toGeSurface(surface);
  return true;
}

}  // namespace ACIS
