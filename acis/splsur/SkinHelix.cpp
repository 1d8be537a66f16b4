/*
 * Reads and writes the fields of skin curves, skin surfaces and helix line surfaces, and builds a
 * B-spline surface for the helix line. Each read and write pair must keep the same field order and
 * the same version limits, since a mismatch would shift every later field. Curves, surfaces and
 * laws held by plain pointers are owned here: they are deleted before a new read, and writing
 * fills an absent one with a null object where the layout needs it.
 */
#include "acis/splsur/SkinHelix.h"

#include <cmath>

#include "acis/geometry/AnalyticCurves.h"
#include "acis/geometry/AnalyticSurfaces.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "platform/Turn.h"

namespace ACIS {

// ---- skin curves

SkinSurCurve::~SkinSurCurve() {
  delete pcurve;
  delete law;
}

// Can be called again on a filled object. Each owned pointer is deleted and cleared before its
// replacement is read, so a read that throws leaves no dangling pointer for the destructor. Parts
// the version does not store get an empty object instead.
void SkinSurCurve::read(File* file, AUXStreamIn& in) {
  const int32_t v = in.version();
  in.readDouble(coefficient1);
  in.readDouble(coefficient2);
  in.readDouble(coefficient3);
  in.readDouble(coefficient4);
  in.readDouble(curveParameter);
  NetSkinBaseCurve::read(file, in);
  in.readVector(directionVector);
  delete surface;
  surface = nullptr;
  if (v >= 21200)
    surface = new Null_surfaceDef(file);
  else
    surface = readSurfaceDefByKind(file, in);
  in.readDouble(trailingValue);
  delete law;
  law = nullptr;
  law = v >= 400 ? LawDef::readNew(file, in) : new LawDef(file);
  delete pcurve;
  pcurve = nullptr;
  pcurve = v >= 600 ? readPcurveDefByKind(file, in) : new Null_pcurveDef(file);
}

void SkinSurCurve::write(File* file, AUXStreamOut& out) {
  const int32_t v = out.version();
  // The order in this list is the order in the file and must match the reads.
  for (double value : {coefficient1, coefficient2, coefficient3, coefficient4, curveParameter}) out.writeDouble(value);
  NetSkinBaseCurve::write(file, out);
  out.writeVector(directionVector);
  // From 21200 the surface is not stored, which is why reading those versions makes a null
  // surface.
  if (v < 21200) {
    if (!surface) surface = new Null_surfaceDef(file);
    writeInlineSurface(surface, out);
  }
  out.writeDouble(trailingValue);
  if (v >= 400) {
    if (!law) law = new LawDef(file);
    law->writeTo(out);
  }
  if (v >= 600) {
    if (!pcurve) pcurve = new Null_pcurveDef(file);
    writeNamedObject(pcurve, out);
    out.newLineIndent();
  }
}

// ---- skin

void Skin_spl_sur::clearCurves() {
  // The path curves are plain owned pointers and need deleting one by one before the vector is
  // emptied.
  skinCurves.clear();
  skinCurveCount = 0;
  for (CurveDef* curve : pathCurves) delete curve;
  pathCurves.clear();
  pathCurveCount = 0;
}

AUXStreamIn& Skin_spl_sur::readFrom(AUXStreamIn& in) {
  const int32_t v = in.version();
  // Must come before the counts are read, since it resets them; it also leaves the path curves
  // empty for versions below 400, which do not store them.
  clearCurves();
  if (v >= 202) {
    in.readLogical(skin2p1Surface);
    in.readLogical(arcLengthParameter);
    in.readLogical(perpendicularOption);
  }
  in.readLong(skinCurveCount);
  // The count comes from the stream, so it is checked before it drives the loop.
  in.checkCount(skinCurveCount);
  for (int32_t i = 0; i < skinCurveCount; ++i) skinCurves.append()->read(m_file, in);
  if (v >= 400) {
    in.readLong(pathCurveCount);
    in.checkCount(pathCurveCount);
    for (int32_t i = 0; i < pathCurveCount; ++i) pathCurves.push_back(readCurveDefByKind(m_file, in));
  }
  return Spl_sur::readFrom(in);
}

AUXStreamOut& Skin_spl_sur::writeTo(AUXStreamOut& out) {
  const int32_t v = out.version();
  if (v >= 202) {
    out.writeLogical(skin2p1Surface);
    out.writeLogical(arcLengthParameter);
    out.writeLogical(perpendicularOption);
  }
  // The container's size is written, not the stored count, so the number always matches the curves
  // that follow. Below 400 the path curves are left out.
  out.writeLong(static_cast<int32_t>(skinCurves.size()));
  out.newLineIndent();
  for (size_t i = 0; i < skinCurves.size(); ++i) skinCurves[i].write(m_file, out);
  if (v >= 400) {
    out.writeLong(static_cast<int32_t>(pathCurves.size()));
    out.newLineIndent();
    for (CurveDef* curve : pathCurves) {
      writeInlineCurve(curve, out);
      out.newLineIndent();
    }
  }
  return Spl_sur::writeTo(out);
}

// ---- helix

Helix_spl_line::~Helix_spl_line() {
  delete firstSurface;
  delete secondSurface;
}

// Reads a single layout with no version test, the one writeTo produces from 21200. Both surfaces
// are released first, so a failed read leaves null pointers.
AUXStreamIn& Helix_spl_line::readFrom(AUXStreamIn& in) {
  delete firstSurface;
  firstSurface = nullptr;
  delete secondSurface;
  secondSurface = nullptr;
  taper = 0.0;
  in.readInterval(m_uRange);
  in.readInterval(m_vRange);
  in.readInterval(helixRange);
  in.readPosition(axisPoint);
  in.readVector(radialVector);
  in.readVector(handVector);
  in.readVector(axisVector);
  in.readDouble(taper);
  in.readVector(extraVector);
  firstSurface = readSurfaceDefByKind(m_file, in);
  secondSurface = readSurfaceDefByKind(m_file, in);
  firstPcurve.readFrom(in);
  secondPcurve.readFrom(in);
  return in.readVector(profileCoefficients);
}

AUXStreamOut& Helix_spl_line::writeTo(AUXStreamOut& out) {
  // Below 21200 the name is the exact surface's, and so is the layout (versions 20801 to 21199
  // included, so that what is written reads back).
  if (out.version() < 21200) {
    // The exact surface is written from the approximation, so it has to be completed first; if
    // that fails, an error is raised before any field is written.
    if (!makeApproximationFull()) raise(ABError::kInconsistent);
    writeAsExactSurface(out);
    return out;
  }
  out.writeInterval(m_uRange);
  out.newLineIndent();
  out.writeInterval(m_vRange);
  out.newLineIndent();
  out.writeInterval(helixRange);
  out.newLineIndent();
  out.writePosition(axisPoint);
  out.newLineIndent();
  out.writeVector(radialVector);
  out.newLineIndent();
  out.writeVector(handVector);
  out.newLineIndent();
  out.writeVector(axisVector);
  out.newLineIndent();
  out.writeDouble(taper);
  out.newLineIndent();
  out.writeVector(extraVector);
  out.newLineIndent();
  if (!firstSurface) firstSurface = new Null_surfaceDef(m_file);
  if (!secondSurface) secondSurface = new Null_surfaceDef(m_file);
  writeInlineSurface(firstSurface, out);
  writeInlineSurface(secondSurface, out);
  firstPcurve.writeTo(out);
  secondPcurve.writeTo(out);
  out.newLineIndent();
  return out.writeVector(profileCoefficients);
}

// Samples the two ends of the profile line as they turn about the axis, and uses the samples as
// control points of a surface linear in u and cubic in v. Fails if either range is unbounded.
bool Helix_spl_line::buildBsplineSurface(BS3_Surface& surface) {
  if (!m_uRange.hasBothBounds() || !m_vRange.hasBothBounds()) return false;
  const OdGeVector3d axisUnit = axisVector.normal();
  const OdGePoint3d start = axisPoint + radialVector;
  // The x and y coefficients are multiples of the radial and hand vectors, while z is a length
  // along the axis. With coefficients (1, 0, 0), u = 0.5 lies half a radial vector outside the
  // start.
  const OdGeVector3d d =
      profileCoefficients.x * radialVector + profileCoefficients.y * handVector + profileCoefficients.z * axisUnit;
  const double uLo = m_uRange.lowerLimit(), uHi = m_uRange.upperLimit();
  const OdGePoint3d profile[2] = {start + uLo * d, start + uHi * d};
  // Rotation is positive when axis, radial and hand vectors form a right-handed set, and negative
  // otherwise.
  const double sense = axisVector.crossProduct(radialVector).isSameDirectionAs(handVector) ? 1.0 : -1.0;
  const double vLo = m_vRange.lowerLimit(), vHi = m_vRange.upperLimit();
  const double wanted =
      std::trunc(20.0 * (vHi - vLo) / kTurn);  // NOLINT(rastova-angle-in-turn): samples counted, 20 a turn
  // Bounded so that a hostile range cannot ask for a huge surface.
  const int n = wanted >= 10.0 ? (wanted < 100000.0 ? static_cast<int>(wanted) : 100000) : 10;
  const OdGeVector3d radialUnit = radialVector.normal();
  const double r = radialVector.length();
  OdGePoint3dArray points;
  points.resize(static_cast<unsigned>(2 * n));
  for (int i = 0; i < n; ++i) {
    const double theta = vLo + (vHi - vLo) * i / (n - 1);
    const OdGeMatrix3d rotation = OdGeMatrix3d::makeRotationMatrix(sense * theta, axisVector, axisPoint);
    OdGeVector3d turned = radialUnit;
    turned.transformBy(rotation);
    // The length of the axis vector is the rise per turn, and the radius grows by r * taper per
    // turn. With r = 2 and taper 0.1, one full turn adds the axis vector and 0.2 outwards. The
    // rise uses theta without the sense, so both hands climb the same way.
    const OdGeVector3d shift = (theta / kTurn) * axisVector + (theta * r * taper / kTurn) * turned;
    for (int j = 0; j < 2; ++j) {
      OdGePoint3d p = profile[j];
      p.transformBy(rotation);
      // The v index runs fastest: all n points of the first rail, then those of the second.
      points[static_cast<unsigned>(j * n + i)] = p + shift;
    }
  }
  // A cubic with n control points needs n + 4 knots: four at each end, so the surface starts and
  // ends on the outer samples, and n - 4 evenly spaced between. For n = 10 that is 6 inner knots
  // at sevenths of the range, 14 in all.
  OdGeDoubleArray vKnots;
  for (int i = 0; i < 4; ++i) vKnots.append(vLo);
  for (int k = 1; k <= n - 4; ++k) vKnots.append(vLo + k * (vHi - vLo) / (n - 3));
  while (static_cast<int>(vKnots.length()) < n + 4) vKnots.append(vHi);
  // Linear with two control points, hence four knots, each end doubled.
  OdGeDoubleArray uKnots;
  uKnots.append(uLo);
  uKnots.append(uLo);
  uKnots.append(uHi);
  uKnots.append(uHi);
  surface.set(1, 3, 0, 0, 2, n, points, OdGeDoubleArray(), OdGeKnotSequence(uKnots, 1e-9),
              OdGeKnotSequence(vKnots, 1e-9), OdGeTolerance{1e-10, 1e-10});
  return true;
}

}  // namespace ACIS
