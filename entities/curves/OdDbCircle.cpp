/*
 * Puts the circle's public interface over the data object paired with it: the accessors check read
 * or write access and then touch that data directly. File reading and writing run the entity's
 * common part first, except for the R12 read, and leave the circle's own groups to the data
 * object. A transform is tried on the circle as a circle; only the copying form can turn into an
 * ellipse when that is refused. As a curve it is parameterised by angle, from 0 to a whole turn.
 */
#include "entities/curves/OdDbCircle.h"

#include <cmath>

#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/curves/OdDbCircleImpl.h"
#include "entities/curves/OdDbEllipse.h"
#include "geometry/surfaces/OdGePlane.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbCircle, OdDbCircleImpl, OdDbCurve, OdDbCurve)

namespace {
// Hands out writable data even for a const object, so callers check access before using it.
OdDbCircleImpl* circleImpl(const OdDbCircle* object) { return OdDbCircleImpl::getImpl(object); }
}  // namespace

OdDbCirclePtr OdDbCircle::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbCirclePtr(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDbCircle::fetchCenter() const {
  requireReadable();
  return circleImpl(this)->m_center;
}

void OdDbCircle::assignCenter(const OdGePoint3d& center) {
  requireWritable();
  circleImpl(this)->m_center = center;
}

double OdDbCircle::fetchRadius() const {
  requireReadable();
  return circleImpl(this)->m_radius;
}

void OdDbCircle::assignRadius(double radius) {
  requireWritable();
  circleImpl(this)->m_radius = radius;
}

double OdDbCircle::fetchThickness() const {
  requireReadable();
  return circleImpl(this)->m_thickness;
}

void OdDbCircle::assignThickness(double thickness) {
  requireWritable();
  circleImpl(this)->m_thickness = thickness;
}

OdGeVector3d OdDbCircle::fetchNormal() const {
  requireReadable();
  return circleImpl(this)->m_normal;
}

void OdDbCircle::assign2dNormal(const OdGeVector3d& normal) {
  requireWritable();
  const double length = normal.length();
  // Negated so that a NaN length is refused along with a short one. (0, 0, 5) is stored as (0, 0,
  // 1).
  if (!(length > 1e-10)) throw OdError(eInvalidInput);
  circleImpl(this)->m_normal = normal / length;
}

OdResult OdDbCircle::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  return circleImpl(this)->readDwgData(filer);
}

void OdDbCircle::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  circleImpl(this)->writeDwgData(filer);
}

OdResult OdDbCircle::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  return circleImpl(this)->readDxfData(filer);
}

void OdDbCircle::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  circleImpl(this)->writeDxfData(filer);
}

// No entity read goes first: the record is one run of groups, and readDxfDataR12 passes on those
// it does not know itself.
OdResult OdDbCircle::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  return circleImpl(this)->readDxfDataR12(filer, nullptr);
}

void OdDbCircle::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  circleImpl(this)->writeDxfDataR12(filer, nullptr);
}

bool OdDbCircle::liesInPlane() const { return true; }

OdResult OdDbCircle::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  plane = OdGePlane(circleImpl(this)->m_center, circleImpl(this)->m_normal);
  planarity = 1;
  return eOk;
}

void OdDbCircle::entityCoordinateSystem(OdGeMatrix3d& xform) const {
  requireReadable();
  xform = OdGeMatrix3d::normalFrameToWorld(circleImpl(this)->m_normal);
}

// Any failure of the plain copy, or an empty result, leads to the ellipse, taken over a whole
// turn. If filling that fails too, copy is emptied and the error becomes the return code.
OdResult OdDbCircle::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  const OdResult own = OdDbEntity::transformedCopyDefault(xform, copy);
  if (own == eOk && !copy.isNull()) return eOk;
  OdDbEllipsePtr ellipse = OdDbEllipse::newInstance();
  try {
    entfile::fillTransformedEllipse(ellipse.get(), this, fetchCenter(), fetchNormal(), fetchRadius(), 0.0, kTurn,
                                    xform);
  } catch (const OdError& error) {
    copy = OdDbEntityPtr();
    return error.code();
  }
  copy = OdDbEntityPtr(ellipse.get());
  return eOk;
}

OdResult OdDbCircle::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  const OdResult result = circleImpl(this)->transformPlane(xform);
  // Extended data points move only when the circle does, so a refused matrix leaves them where
  // they were.
  if (result == eOk) transformXDataPoints(this, xform);
  return result;
}

bool OdDbCircle::isClosedCurve() const { return true; }

OdResult OdDbCircle::fetchStartParam(double& param) const {
  requireReadable();
  param = 0.0;
  return eOk;
}

OdResult OdDbCircle::fetchEndParam(double& param) const {
  requireReadable();
  param = kTurn;
  return eOk;
}

// param is not held to one turn: cosine and sine repeat, so 0 and 2pi give the same point but for
// rounding.
OdResult OdDbCircle::pointForParam(double param, OdGePoint3d& point) const {
  requireReadable();
  point = circleImpl(this)->pointAtAngle(param);
  return eOk;
}
