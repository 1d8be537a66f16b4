#include "entities/curves/OdDbArc.h"

#include <cmath>

#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/curves/OdDbCircleImpl.h"
#include "entities/curves/OdDbEllipse.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbArc, OdDbArcImpl, OdDbCurve, OdDbCurve)

namespace {
OdDbArcImpl* arcImpl(const OdDbArc* object) { return OdDbArcImpl::getImpl(object); }
}  // namespace

OdDbArcPtr OdDbArc::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbArcPtr(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDbArc::fetchCenter() const {
  requireReadable();
  return arcImpl(this)->m_center;
}

void OdDbArc::assignCenter(const OdGePoint3d& center) {
  requireWritable();
  arcImpl(this)->m_center = center;
}

double OdDbArc::fetchRadius() const {
  requireReadable();
  return arcImpl(this)->m_radius;
}

void OdDbArc::assignRadius(double radius) {
  requireWritable();
  arcImpl(this)->m_radius = radius;
}

double OdDbArc::fetchThickness() const {
  requireReadable();
  return arcImpl(this)->m_thickness;
}

void OdDbArc::assignThickness(double thickness) {
  requireWritable();
  arcImpl(this)->m_thickness = thickness;
}

OdGeVector3d OdDbArc::fetchNormal() const {
  requireReadable();
  return arcImpl(this)->m_normal;
}

void OdDbArc::assign2dNormal(const OdGeVector3d& normal) {
  requireWritable();
  const double length = normal.length();
  if (!(length > 1e-10)) throw OdError(eInvalidInput);
  arcImpl(this)->m_normal = normal / length;
}

OdResult OdDbArc::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  return arcImpl(this)->readDwgData(filer);
}

void OdDbArc::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  arcImpl(this)->writeDwgData(filer);
}

OdResult OdDbArc::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  return arcImpl(this)->readDxfData(filer);
}

void OdDbArc::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  arcImpl(this)->writeDxfData(filer);
}

OdResult OdDbArc::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  return arcImpl(this)->readDxfDataR12(filer, arcImpl(this));
}

void OdDbArc::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  arcImpl(this)->writeDxfDataR12(filer, arcImpl(this));
}

bool OdDbArc::liesInPlane() const { return true; }

OdResult OdDbArc::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  plane = OdGePlane(arcImpl(this)->m_center, arcImpl(this)->m_normal);
  planarity = 1;
  return eOk;
}

void OdDbArc::entityCoordinateSystem(OdGeMatrix3d& xform) const {
  requireReadable();
  xform = OdGeMatrix3d::normalFrameToWorld(arcImpl(this)->m_normal);
}

OdResult OdDbArc::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  const OdResult own = OdDbEntity::transformedCopyDefault(xform, copy);
  if (own == eOk && !copy.isNull()) return eOk;
  try {
    OdDbEllipsePtr ellipse = OdDbEllipse::newInstance();
    entfile::fillTransformedEllipse(ellipse.get(), this, fetchCenter(), fetchNormal(), fetchRadius(), fetchStartAngle(),
                                    fetchEndAngle(), xform);
    copy = OdDbEntityPtr(ellipse.get());
  } catch (const OdError&) {
    copy = OdDbEntityPtr();
    return eCannotTransformByNonUniformScalingMatrix;
  }
  return eOk;
}

OdResult OdDbArc::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  const OdResult result = arcImpl(this)->transformPlane(xform);
  if (result == eOk) transformXDataPoints(this, xform);
  return result;
}

double OdDbArc::fetchStartAngle() const {
  requireReadable();
  return arcImpl(this)->m_startAngle;
}

double OdDbArc::fetchEndAngle() const {
  requireReadable();
  return arcImpl(this)->m_endAngle;
}

void OdDbArc::assignStartAngle(double angle) {
  requireWritable();
  arcImpl(this)->m_startAngle = odgeAngleInTurn(angle);
}

void OdDbArc::assignEndAngle(double angle) {
  requireWritable();
  arcImpl(this)->m_endAngle = odgeAngleInTurn(angle);
}

bool OdDbArc::isClosedCurve() const { return false; }

OdResult OdDbArc::fetchStartParam(double& param) const {
  requireReadable();
  param = arcImpl(this)->m_startAngle;
  return eOk;
}

OdResult OdDbArc::fetchEndParam(double& param) const {
  requireReadable();
  param = arcImpl(this)->endParam();
  return eOk;
}

OdResult OdDbArc::pointForParam(double param, OdGePoint3d& point) const {
  requireReadable();
  const OdDbArcImpl* arc = arcImpl(this);
  if (param < arc->m_startAngle - 1e-10 || param > arc->endParam() + 1e-10) return eInvalidInput;
  point = arc->pointAtAngle(param);
  return eOk;
}
