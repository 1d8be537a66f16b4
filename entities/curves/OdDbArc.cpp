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
OdDbArcImpl* impl(const OdDbArc* object) { return OdDbArcImpl::getImpl(object); }
}  // namespace

OdDbArcPtr OdDbArc::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbArcPtr(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDbArc::fetchCenter() const {
  requireReadable();
  return impl(this)->m_center;
}

void OdDbArc::assignCenter(const OdGePoint3d& center) {
  requireWritable();
  impl(this)->m_center = center;
}

double OdDbArc::fetchRadius() const {
  requireReadable();
  return impl(this)->m_radius;
}

void OdDbArc::assignRadius(double radius) {
  requireWritable();
  impl(this)->m_radius = radius;
}

double OdDbArc::fetchThickness() const {
  requireReadable();
  return impl(this)->m_thickness;
}

void OdDbArc::assignThickness(double thickness) {
  requireWritable();
  impl(this)->m_thickness = thickness;
}

OdGeVector3d OdDbArc::fetchNormal() const {
  requireReadable();
  return impl(this)->m_normal;
}

void OdDbArc::assign2dNormal(const OdGeVector3d& normal) {
  requireWritable();
  const double length = normal.length();
  if (!(length > 1e-10)) throw OdError(eInvalidInput);
  impl(this)->m_normal = normal / length;
}

OdResult OdDbArc::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  return impl(this)->readDwgData(filer);
}

void OdDbArc::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  impl(this)->writeDwgData(filer);
}

OdResult OdDbArc::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  return impl(this)->readDxfData(filer);
}

void OdDbArc::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  impl(this)->writeDxfData(filer);
}

OdResult OdDbArc::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  return impl(this)->readDxfDataR12(filer, impl(this));
}

void OdDbArc::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  impl(this)->writeDxfDataR12(filer, impl(this));
}

bool OdDbArc::liesInPlane() const { return true; }

OdResult OdDbArc::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  plane = OdGePlane(impl(this)->m_center, impl(this)->m_normal);
  planarity = 1;
  return eOk;
}

void OdDbArc::entityCoordinateSystem(OdGeMatrix3d& xform) const {
  requireReadable();
  xform = OdGeMatrix3d::normalFrameToWorld(impl(this)->m_normal);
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
  const OdResult result = impl(this)->transformPlane(xform);
  if (result == eOk) transformXDataPoints(this, xform);
  return result;
}

double OdDbArc::fetchStartAngle() const {
  requireReadable();
  return impl(this)->m_startAngle;
}

double OdDbArc::fetchEndAngle() const {
  requireReadable();
  return impl(this)->m_endAngle;
}

void OdDbArc::assignStartAngle(double angle) {
  requireWritable();
  impl(this)->m_startAngle = odgeAngleInTurn(angle);
}

void OdDbArc::assignEndAngle(double angle) {
  requireWritable();
  impl(this)->m_endAngle = odgeAngleInTurn(angle);
}

bool OdDbArc::isClosedCurve() const { return false; }

OdResult OdDbArc::fetchStartParam(double& param) const {
  requireReadable();
  param = impl(this)->m_startAngle;
  return eOk;
}

OdResult OdDbArc::fetchEndParam(double& param) const {
  requireReadable();
  param = impl(this)->endParam();
  return eOk;
}

OdResult OdDbArc::pointForParam(double param, OdGePoint3d& point) const {
  requireReadable();
  const OdDbArcImpl* arc = impl(this);
  if (param < arc->m_startAngle - 1e-10 || param > arc->endParam() + 1e-10) return eInvalidInput;
  point = arc->pointAtAngle(param);
  return eOk;
}
