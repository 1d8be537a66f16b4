/*
 * Keeps a line as two end points, a normal and a thickness, and carries them to and from DWG, DXF
 * and R12 DXF data. The readers gather both points in locals and hand them over together through
 * assignEndPoints after the other fields, while the writers take the values straight from the
 * implementation object. The curve queries at the end measure the parameter as distance from the
 * start point, so the range runs from 0 to the line's length.
 */
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbLineImpl.h"

#include <cmath>

#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgStream.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbLine, OdDbLineImpl, OdDbCurve, OdDbCurve)

OdDbLinePtr OdDbLine::createObject() {
  // Creation needs the class descriptor, so a call made before the class is registered throws
  // instead of allocating.
  if (!desc()) throw OdError(eNotInitializedYet);
  // The adopt flag makes the smart pointer take over the reference of the new object rather than
  // add one.
  return OdDbLinePtr(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDbLine::fetchStartPoint() const {
  requireReadable();
  return OdDbLineImpl::getImpl(this)->m_start;
}

OdGePoint3d OdDbLine::fetchEndPoint() const {
  requireReadable();
  return OdDbLineImpl::getImpl(this)->m_end;
}

void OdDbLine::assignStartPoint(const OdGePoint3d& point) {
  requireWritable();
  OdDbLineImpl::getImpl(this)->m_start = point;
}

void OdDbLine::assignEndPoint(const OdGePoint3d& point) {
  requireWritable();
  OdDbLineImpl::getImpl(this)->m_end = point;
}

double OdDbLine::fetchThickness() const {
  requireReadable();
  return OdDbLineImpl::getImpl(this)->m_thickness;
}

void OdDbLine::assignThickness(double thickness) {
  requireWritable();
  OdDbLineImpl::getImpl(this)->m_thickness = thickness;
}

OdGeVector3d OdDbLine::fetchNormal() const {
  requireReadable();
  return OdDbLineImpl::getImpl(this)->m_normal;
}

void OdDbLine::assign2dNormal(const OdGeVector3d& normal) {
  requireWritable();
  const double length = normal.length();
  // Written as a negated comparison so that a NaN length is refused along with a near-zero one.
  // The throw comes before the store, so the old normal survives; a vector such as (0,0,5) is kept
  // as (0,0,1).
  if (!(length > 1e-10)) throw OdError(eInvalidInput);
  OdDbLineImpl::getImpl(this)->m_normal = normal / length;
}

OdResult OdDbLine::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbLineImpl* impl = OdDbLineImpl::getImpl(this);
  OdGePoint3d start, end;
  // The compact form interleaves the points by axis: a flag for zero z, then start and end x,
  // start and end y, and z only if the flag is false. Each end value is read against the start
  // value of the same axis, so the start must come first. A line from (2,3,0) to (2,7,0) has flag
  // true, and its end x equals its default of 2.
  if (entfile::usesCompactForm(filer)) {
    OdDwgStream* stream = static_cast<OdDwgStream*>(filer);
    const bool zIsZero = stream->readBool();
    start.x = stream->readRawDouble();
    end.x = stream->readDefaultedDouble(start.x);
    start.y = stream->readRawDouble();
    end.y = stream->readDefaultedDouble(start.y);
    if (!zIsZero) {
      start.z = stream->readRawDouble();
      end.z = stream->readDefaultedDouble(start.z);
    }
  } else {
    start = filer->readPoint3d();
    end = filer->readPoint3d();
  }
  // Thickness comes before the extrusion in both forms, the order in which writeDwgFields puts
  // them; reading them the other way round would misread everything that follows.
  impl->setThickness(readDwgThickness(filer));
  OdGeVector3d extrusion;
  readDwgExtrusion(filer, extrusion);
  impl->m_normal = entfile::normalized(extrusion, filer, impl);
  impl->assignEndPoints(start, end);
  return eOk;
}

void OdDbLine::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  const OdDbLineImpl* impl = OdDbLineImpl::getImpl(this);
  const OdGePoint3d& start = impl->m_start;
  const OdGePoint3d& end = impl->m_end;
  if (entfile::usesCompactForm(filer)) {
    OdDwgStream* stream = static_cast<OdDwgStream*>(filer);
    // The test is exact: a z of 1e-12 at either end still causes both z values to be written, so
    // no small height is lost. The order below must stay in step with readDwgFields.
    const bool zIsZero = start.z == 0.0 && end.z == 0.0;
    stream->writeBool(zIsZero);
    stream->writeRawDouble(start.x);
    stream->writeDefaultedDouble(end.x, start.x);
    stream->writeRawDouble(start.y);
    stream->writeDefaultedDouble(end.y, start.y);
    if (!zIsZero) {
      stream->writeRawDouble(start.z);
      stream->writeDefaultedDouble(end.z, start.z);
    }
  } else {
    filer->writePoint3d(start);
    filer->writePoint3d(end);
  }
  writeDwgThickness(filer, impl->m_thickness);
  writeDwgExtrusion(filer, impl->m_normal);
}

OdResult OdDbLine::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // With another subclass marker next, the line keeps its present data and the read still counts
  // as successful.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbLine")))) return eOk;
  OdDbLineImpl* impl = OdDbLineImpl::getImpl(this);
  // Seeded with the current points, so a file that leaves out group 10 or 11 leaves that end where
  // it was.
  OdGePoint3d start = impl->m_start, end = impl->m_end;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 10: start = filer->readPoint3d(); break;
      case 11: end = filer->readPoint3d(); break;
      case 210: impl->m_normal = entfile::normalized(filer->readVector3d(), filer, impl); break;
      default: impl->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  impl->assignEndPoints(start, end);
  return eOk;
}

void OdDbLine::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbLineImpl* impl = OdDbLineImpl::getImpl(this);
  filer->writeString(100, OdString(OD_T("AcDbLine")));
  if (impl->m_thickness != 0.0 || filer->writesDefaultValues()) filer->writeDouble(39, impl->m_thickness);
  filer->writePoint3d(10, impl->m_start);
  filer->writePoint3d(11, impl->m_end);
  entfile::writeNormalUnlessDefault(filer, 210, impl->m_normal, true);
}

OdResult OdDbLine::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  OdDbLineImpl* impl = OdDbLineImpl::getImpl(this);
  // Emptied here and again after the loop, so that nothing gathered there from an earlier read or
  // from this one is left behind.
  impl->m_dxfGraphics.clear();
  OdGePoint3d start = impl->m_start, end = impl->m_end;
  // Starts from zero, not from the stored normal, so a nonzero vector after the loop can only have
  // come from the file.
  OdGeVector3d extrusion(0.0, 0.0, 0.0);
  bool startZ = false, endZ = false;
  double elevation = 0.0;
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    // R12 points arrive one coordinate per group, so each helper call claims the codes of its own
    // point and the loop moves on; startZ and endZ record whether a z was among them.
    if (entfile::readR12Coordinate(filer, code, 10, start, startZ)) continue;
    if (entfile::readR12Coordinate(filer, code, 11, end, endZ)) continue;
    if (entfile::readR12Coordinate(filer, code, 210, extrusion)) continue;
    if (code == 38)
      elevation = filer->readDouble();
    else
      impl->readDxfGroupImpl(filer, code, nullptr);
  }
  impl->m_dxfGraphics.clear();
  entfile::applyR12Extrusion(impl, extrusion, filer);
  // Group 38 supplies the height only if neither point had a z of its own. With elevation 5 and
  // points (1,2) and (3,4), both ends get z 5; a z on just one end makes the elevation ignored for
  // both.
  if (entfile::isR12Elevation(elevation) && !startZ && !endZ) start.z = end.z = elevation;
  impl->assignEndPoints(start, end);
  return eOk;
}

// Unlike writeDxfFields this puts out no subclass marker, and it leaves the normal out when the
// filer writes flat points.
void OdDbLine::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  const OdDbLineImpl* impl = OdDbLineImpl::getImpl(this);
  if (impl->m_thickness != 0.0 || filer->writesDefaultValues()) filer->writeDouble(39, impl->m_thickness);
  entfile::writeR12Point(filer, 10, impl->m_start);
  entfile::writeR12Point(filer, 11, impl->m_end);
  if (!entfile::writesR12FlatPoints(filer)) entfile::writeNormalUnlessDefault(filer, 210, impl->m_normal, false);
}

bool OdDbLine::liesInPlane() const { return true; }

OdResult OdDbLine::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  const OdDbLineImpl* impl = OdDbLineImpl::getImpl(this);
  plane = OdGePlane(impl->m_start, impl->m_normal);
  planarity = 2;
  return eOk;
}

// The frame follows from the normal alone; the end points have no influence on it.
void OdDbLine::entityCoordinateSystem(OdGeMatrix3d& xform) const {
  requireReadable();
  xform = OdGeMatrix3d::normalFrameToWorld(OdDbLineImpl::getImpl(this)->m_normal);
}

OdResult OdDbLine::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  const OdResult result = OdDbLineImpl::getImpl(this)->transformPlane(xform);
  // Points in the extended data follow only after the line itself was transformed, so a refused
  // transform does not leave the two out of step.
  if (result == eOk) transformXDataPoints(this, xform);
  return result;
}

OdResult OdDbLine::geometricExtents(OdGeExtents3d& extents) const {
  requireReadable();
  const OdDbLineImpl* impl = OdDbLineImpl::getImpl(this);
  OdGeExtents3d box;
  box.includePoint(impl->m_start);
  box.includePoint(impl->m_end);
  // Thickness sweeps the line along its normal, so the box must also hold the shifted ends; a
  // negative value sweeps the other way. A line from (0,0,0) to (4,0,0) with normal (0,0,1) and
  // thickness 3 reaches up to z 3.
  if (std::fabs(impl->m_thickness) > 1e-10) {
    const OdGeVector3d offset = impl->m_normal * impl->m_thickness;
    box.includePoint(impl->m_start + offset);
    box.includePoint(impl->m_end + offset);
  }
  // The caller's box is replaced, not enlarged.
  extents = box;
  return eOk;
}

OdResult OdDbLine::fetchStartParam(double& param) const {
  requireReadable();
  param = 0.0;
  return eOk;
}

OdResult OdDbLine::fetchEndParam(double& param) const {
  requireReadable();
  const OdDbLineImpl* impl = OdDbLineImpl::getImpl(this);
  param = (impl->m_end - impl->m_start).length();
  return eOk;
}

OdResult OdDbLine::pointForParam(double param, OdGePoint3d& point) const {
  requireReadable();
  const OdDbLineImpl* impl = OdDbLineImpl::getImpl(this);
  OdGeVector3d direction = impl->m_end - impl->m_start;
  const double length = direction.normalizeReturningLength(1e-300);
  // A line without length has no direction to measure along; the result is 147 and the output
  // argument stays untouched.
  if (length == 0.0) return static_cast<OdResult>(147);
  // The point is set even when the parameter is out of range: on a line from (0,0,0) to (10,0,0),
  // parameter 12 gives (12,0,0) together with eInvalidInput.
  point = impl->m_start + direction * param;
  return (param >= 0.0 && param <= length) ? eOk : eInvalidInput;
}

OdResult OdDbLine::paramForPoint(const OdGePoint3d& point, double& param) const {
  requireReadable();
  const OdDbLineImpl* impl = OdDbLineImpl::getImpl(this);
  OdGeVector3d direction = impl->m_end - impl->m_start;
  const double length = direction.normalizeReturningLength(1e-300);
  if (length == 0.0) return static_cast<OdResult>(147);
  // Projects the point onto the line's direction, and stores the raw value before the checks, so a
  // caller that gets eInvalidInput still receives the projection.
  double t = direction.dot(point - impl->m_start);
  param = t;
  if (t < -1e-10 || t > length + 1e-10) return eInvalidInput;
  // The range test says nothing about sideways distance, so the projected point is compared with
  // the given one. On a line along x, (4,1,0) projects to 4 but fails here.
  if (!(impl->m_start + direction * t).isEqualTo(point)) return eInvalidInput;
  // Values let through by the 1e-10 tolerance are pulled back to the ends: -5e-11 becomes 0, so a
  // successful result lies within the parameter range.
  param = t < 0.0 ? 0.0 : (t > length ? length : t);
  return eOk;
}

OdResult OdDbLine::firstDerivativeForParam(double, OdGeVector3d& derivative) const {
  requireReadable();
  const OdDbLineImpl* impl = OdDbLineImpl::getImpl(this);
  derivative = impl->m_end - impl->m_start;
  return eOk;
}
