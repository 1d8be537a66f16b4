/*
 * Reads, writes and transforms the data of circles and arcs. Files hold the centre in the normal's
 * own frame and memory holds it in world coordinates, so readers settle the normal before they
 * convert the centre, and writers convert it back. The arc's functions run the circle's first and
 * then deal with the two angles; in the R12 format it is the circle's code that calls on the arc
 * part instead. Angles read from a file are judged as a pair, because one angle alone cannot show
 * a whole turn.
 */
#include "entities/curves/OdDbCircleImpl.h"

#include <cmath>
#include <utility>

#include "database/entity/OdDbEntity.h"
#include "database/xdata/OdResBuf.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "database/filers/OdDwgStreamThickness.h"

// Angle 0 lies on the x axis of the normal's frame. With normal +Z, radius 2 and a quarter turn,
// the offset from the centre is (0, 2, 0).
OdGePoint3d OdDbCircleImpl::pointAtAngle(double angle) const {
  OdGeVector3d v(m_radius * std::cos(angle), m_radius * std::sin(angle), 0.0);
  v.transformBy(OdGeMatrix3d::normalFrameToWorld(m_normal));
  return m_center + v;
}

OdResult OdDbCircleImpl::readDxfData(OdDbDxfFiler* filer) {
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbCircle")))) return eOk;
  const bool bag = entfile::isBagFiler(filer);
  bool haveElevation = false;
  double elevation = 0.0;
  // Kept in the normal's frame, as group 10 is, until the loop is done; a record without group 10
  // keeps the present coordinates.
  OdGePoint3d center = entfile::worldToOcs(m_center, m_normal);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 10: center = filer->readPoint3d(); break;
      case 38:
        if (bag) {
          elevation = filer->readDouble();
          haveElevation = true;
        }
        break;
      case 40: m_radius = filer->readDouble(); break;
      case 210: m_normal = entfile::normalized(filer->readVector3d(), filer, this); break;
      default: readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  if (haveElevation) center.z = elevation;
  // Converted only after the loop, since group 210 may follow group 10. With normal (0, 0, -1) a
  // centre read as (1, 2, 0) becomes (-1, 2, 0) in world coordinates.
  m_center = entfile::ocsToWorld(center, m_normal);
  return eOk;
}

void OdDbCircleImpl::writeDxfData(OdDbDxfFiler* filer) const {
  filer->writeString(100, OdString(OD_T("AcDbCircle")));
  if (m_thickness != 0.0 || filer->writesDefaultValues()) filer->writeDouble(39, m_thickness);
  filer->writePoint3d(10, entfile::worldToOcs(m_center, m_normal));
  filer->writeDouble(40, m_radius, 16);
  entfile::writeNormalUnlessDefault(filer, 210, m_normal, true);
}

OdResult OdDbCircleImpl::readDxfDataR12(OdDbDxfFiler* filer, OdDbArcImpl* arc) {
  m_dxfGraphics.clear();
  OdGePoint3d center = entfile::worldToOcs(m_center, m_normal);
  OdGeVector3d extrusion(0.0, 0.0, 0.0);
  bool zRead = false;
  double elevation = 0.0;
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    // zRead tells whether the centre brought its own z, which decides below whether the elevation
    // of group 38 is used.
    if (entfile::readR12Coordinate(filer, code, 10, center, zRead)) continue;
    if (entfile::readR12Coordinate(filer, code, 210, extrusion)) continue;
    if (arc && arc->readAngleGroup(filer, code)) continue;
    if (code == 38)
      elevation = filer->readDouble();
    else if (code == 40)
      m_radius = filer->readDouble();
    else
      readDxfGroupImpl(filer, code, nullptr);
  }
  // The loop stored the angles raw; they are settled here, once both are known.
  if (arc) arc->setR12FileAngles(arc->m_startAngle, arc->m_endAngle);
  m_dxfGraphics.clear();
  entfile::applyR12Extrusion(this, extrusion, filer);
  if (entfile::isR12Elevation(elevation) && !zRead) center.z = elevation;
  m_center = entfile::ocsToWorld(center, m_normal);
  return eOk;
}

void OdDbCircleImpl::writeDxfDataR12(OdDbDxfFiler* filer, const OdDbArcImpl* arc) const {
  if (m_thickness != 0.0 || filer->writesDefaultValues()) filer->writeDouble(39, m_thickness);
  entfile::writeR12Point(filer, 10, entfile::worldToOcs(m_center, m_normal));
  filer->writeDouble(40, m_radius, 16);
  if (arc) arc->writeAngleGroups(filer);
  if (!entfile::writesR12FlatPoints(filer)) entfile::writeNormalUnlessDefault(filer, 210, m_normal, false);
}

// Both branches must take centre, radius, thickness and extrusion in this order, the one
// writeDwgData uses; they differ only in how the values are fetched.
OdResult OdDbCircleImpl::readDwgData(OdDbDwgFiler* filer) {
  OdGePoint3d center;
  double radius = 0.0;
  OdGeVector3d extrusion;
  // A file object stream's values are taken inline: drawings may hold circles by the ten thousand.
  if (OdDwgFileSplitStream* stream = filer->fileSplitStream()) {
    center = stream->plainPoint3d();
    radius = stream->plainBitDouble();
    const int version = stream->fileVersion();
    setThickness(readDwgThickness(stream, version));
    readDwgExtrusion(stream, version, extrusion);
  } else {
    center = filer->readPoint3d();
    radius = filer->readDouble();
    setThickness(readDwgThickness(filer));
    readDwgExtrusion(filer, extrusion);
  }
  // NaN and negative radii become 0.
  m_radius = radius > 0.0 ? radius : 0.0;
  if (extrusion.x == 0.0 && extrusion.y == 0.0 && extrusion.z == 1.0) {
    // The common normal: nothing to audit, and the centre is already in world coordinates.
    m_normal = extrusion;
    m_center = center;
    return eOk;
  }
  m_normal = entfile::normalized(extrusion, filer, this);
  m_center = entfile::ocsToWorld(center, m_normal);
  return eOk;
}

void OdDbCircleImpl::writeDwgData(OdDbDwgFiler* filer) const {
  filer->writePoint3d(entfile::worldToOcs(m_center, m_normal));
  filer->writeDouble(m_radius);
  writeDwgThickness(filer, m_thickness);
  writeDwgExtrusion(filer, m_normal);
}

// Two perpendicular unit axes of the circle's plane go through the matrix. With axes along x and
// y, scaling by (2, 2, 5) gives both length 2 and doubles the radius, while (2, 1, 1) gives 2
// against 1 and is refused.
OdResult OdDbCircleImpl::transformPlane(const OdGeMatrix3d& xform) {
  OdGeMatrix3d frame;
  frame.orthonormalFrameFrom(m_normal);
  OdGeVector3d x = frame.axisX(), y = frame.axisY();
  x.transformBy(xform);
  y.transformBy(xform);
  const double lx = x.length(), ly = y.length();
  // Tested before any change, so a refusal here leaves the circle as it was. ly comes first to
  // keep zero and NaN out of the division.
  if (!(ly > 0.0) || std::fabs(lx / ly - 1.0) > 1e-10 || std::fabs(x.dot(y)) > 1e-10 * lx * ly)
    return static_cast<OdResult>(137);
  const OdResult result = OdDb2dEntityImpl::transformPlane(xform);
  if (result != eOk) return result;
  m_center.transformBy(xform);
  m_radius *= lx;
  return eOk;
}

// The end lies within a turn from the start, [start, start + turn): whole turns of sweep give the start.
// An end already there is kept as it is stored.
double OdDbArcImpl::endParam() const {
  // In degrees, 350 to 10 gives -340, which is brought to 20, so the end comes out as 370.
  const double sweep = m_endAngle - m_startAngle;
  if (sweep >= 0.0 && sweep < kTurn) return m_endAngle;
  return m_startAngle + odgeAngleInTurn(sweep, OdGeTurnEdge::kBelowTurn);
}

double OdDbArcImpl::sweep() const { return odgeArcSweep(m_startAngle, m_endAngle); }

OdResult OdDbArcImpl::readDxfData(OdDbDxfFiler* filer) {
  const OdResult result = OdDbCircleImpl::readDxfData(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbArc")))) return eOk;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (!readAngleGroup(filer, code)) readDxfGroupImpl(filer, code, nullptr);
  }
  setFileAngles(m_startAngle, m_endAngle);
  return eOk;
}

void OdDbArcImpl::writeDxfData(OdDbDxfFiler* filer) const {
  OdDbCircleImpl::writeDxfData(filer);
  filer->writeString(100, OdString(OD_T("AcDbArc")));
  writeAngleGroups(filer);
}

// Read as a number, not as an angle: an R12 file's angles would each be brought into one turn before
// the pair is seen, and 0 to 360 degrees would draw nothing (setR12FileAngles sees the pair first).
bool OdDbArcImpl::readAngleGroup(OdDbDxfFiler* filer, int code) {
  if (code == 50)
    m_startAngle = filer->readDouble();
  else if (code == 51)
    m_endAngle = filer->readDouble();
  else
    return false;
  return true;
}

// Near angles are kept as read, so that a whole turn stored any way (-180 to 180, 90 to 450 degrees)
// stays one and is written back as it came. A pair with an angle farther out would have the arc
// stroked round as many times: it is taken within a turn, as the angle setters take each angle,
// with the sweep the pair as read draws (a whole turn kept as start + 2pi).
void OdDbArcImpl::setFileAngles(double start, double end) {
  constexpr double kNear = 2.0 * kTurn;
  if (std::fabs(start) <= kNear && std::fabs(end) <= kNear) {
    m_startAngle = start;
    m_endAngle = end;
    return;
  }
  auto inTurn = [](double angle) { return odgeAngleInTurn(angle, OdGeTurnEdge::kWholeTurnStays); };
  // NaN and infinity fail the test above and arrive here. No sweep can be had from them, so each
  // angle is taken alone.
  if (!std::isfinite(start) || !std::isfinite(end)) {
    m_startAngle = inTurn(start);
    m_endAngle = inTurn(end);
    return;
  }
  // In degrees: 1090 to 1180 becomes 10 to 100. 1070 to 1090 has sweep 20 and becomes 350 to 370,
  // then 350 to 10. 1090 to 1450 is a whole turn and stays 10 to 370, as dropping a turn would
  // leave it empty.
  const double sweep = odgeArcSweep(start, end);
  m_startAngle = inTurn(start);
  m_endAngle = m_startAngle + sweep;
  if (m_endAngle > kTurn && sweep < kTurn) m_endAngle -= kTurn;
}

// In degrees, 370 to 400 becomes 10 to 40. 90 to 450 skips the step, since 450 taken alone would
// turn into 90 and the whole circle would be lost.
void OdDbArcImpl::setR12FileAngles(double start, double end) {
  if (std::isfinite(start) && std::isfinite(end) && !odgeWholeTurns(end - start)) {
    start = odgeAngleInTurn(start, OdGeTurnEdge::kWholeTurnStays);
    end = odgeAngleInTurn(end, OdGeTurnEdge::kWholeTurnStays);
  }
  setFileAngles(start, end);
}

void OdDbArcImpl::writeAngleGroups(OdDbDxfFiler* filer) const {
  filer->writeAngle(50, m_startAngle);
  filer->writeAngle(51, m_endAngle);
}

OdResult OdDbArcImpl::readDwgData(OdDbDwgFiler* filer) {
  const OdResult result = OdDbCircleImpl::readDwgData(filer);
  if (result != eOk) return result;
  // Read in a statement of its own: C++ does not fix the order in which arguments are evaluated,
  // and the start must leave the filer before the end.
  const double start = filer->readDouble();
  setFileAngles(start, filer->readDouble());
  return eOk;
}

void OdDbArcImpl::writeDwgData(OdDbDwgFiler* filer) const {
  OdDbCircleImpl::writeDwgData(filer);
  filer->writeDouble(m_startAngle);
  filer->writeDouble(m_endAngle);
}

OdResult OdDbArcImpl::transformPlane(const OdGeMatrix3d& xform) {
  // The sweep and both end points are taken while the old centre, radius and normal still stand;
  // the circle's transform below overwrites them.
  const bool wholeTurn = sweep() == kTurn;
  OdGePoint3d start = pointAtAngle(m_startAngle);
  OdGePoint3d end = pointAtAngle(m_endAngle);
  const OdResult result = OdDbCircleImpl::transformPlane(xform);
  if (result != eOk) return result;
  start.transformBy(xform);
  end.transformBy(xform);
  const OdGeMatrix3d toFrame = OdGeMatrix3d::worldToNormalFrame(m_normal);
  OdGeVector3d vs = start - m_center, ve = end - m_center;
  vs.transformBy(toFrame);
  ve.transformBy(toFrame);
  const OdGeVector3d xAxis(1.0, 0.0, 0.0), zAxis(0.0, 0.0, 1.0);
  m_startAngle = xAxis.angleAround(vs, zAxis);
  m_endAngle = xAxis.angleAround(ve, zAxis);
  OdGePoint3d origin;
  OdGeVector3d mx, my, mz;
  xform.getAxes(origin, mx, my, mz);
  // A negative determinant means a mirror, which reverses the direction of travel. An arc from 0
  // to 90 degrees about +Z, mirrored in x, has its ends at 180 and 90; counter-clockwise it runs
  // from 90 to 180, hence the swap.
  if (mx.crossProduct(my).dot(mz) < 0.0) std::swap(m_startAngle, m_endAngle);
  // Its two ends are one point, whose angle taken twice would leave no sweep at all.
  if (wholeTurn) m_endAngle = m_startAngle + kTurn;
  return eOk;
}

// The ellipse starts as the circle itself, with ratio 1, and the transform does the shaping.
// Extended data goes on before the transform so that its points move along. setFromCenterAxesRatio
// throws for a radius under 1e-6, and that error passes to the caller.
void entfile::fillTransformedEllipse(OdDbEllipse* ellipse, const OdDbEntity* source, const OdGePoint3d& center,
                                     const OdGeVector3d& normal, double radius, double start, double end,
                                     const OdGeMatrix3d& xform) {
  if (OdResBufPtr xdata = source->xDataFor(OdString()); !xdata.isNull()) ellipse->replaceXData(xdata.get());
  ellipse->adoptPropertiesOf(source);
  const OdGeVector3d major = OdGeMatrix3d::normalFrameToWorld(normal).axisX() * radius;
  ellipse->setFromCenterAxesRatio(center, normal, major, 1.0, start, end);
  const OdResult result = ellipse->applyTransform(xform);
  if (result != eOk) throw OdError(result);
}
