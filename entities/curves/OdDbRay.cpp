/*
 * Implements two unbounded straight curves, one running forward from a base point and one running
 * both ways, over the same two fields. A single macro generates the methods the two classes share,
 * and its arguments supply what differs: the DXF subclass name, whether points behind the base are
 * accepted, and the draw call. The start queries and pointForParam are written out separately
 * because the two classes answer them differently. The direction setter and the transform
 * normalise the direction, which makes a parameter step of one equal to one unit of length. A
 * transform that collapses the direction throws before either field changes.
 */
#include "entities/curves/OdDbRay.h"

#include <cmath>

#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"

// Holds the data of both curve classes. The second implementation class derives from this one and
// adds no fields, so the helpers below reach either object through this type.
class OdDbRayImpl : public OdDbEntityImpl {
 public:
  // Takes the common base class so that one accessor serves both curves. The cast is unchecked, so
  // the curve passed in must be one of those two.
  static OdDbRayImpl* getImpl(const OdDbCurve* curve) {
    return static_cast<OdDbRayImpl*>(OdDbObjectImpl::getImpl(curve));
  }
  // The DWG reader and writer both handle the base point first and the direction second. The
  // stream carries no codes to tell them apart, so the two orders have to change together.
  OdGePoint3d m_base;
  // Starts as the X axis, so a new object has a usable direction before a setter or a reader runs.
  // The setter divides by the length: (3, 4, 0) is stored as (0.6, 0.8, 0). Many planes contain a
  // line, so planeOf picks one through the base whose normal is perpendicular to this vector and
  // reports planarity 2.
  OdGeVector3d m_direction{1.0, 0.0, 0.0};
};

// Adds no data, but gives the second curve an implementation type of its own to be paired with at
// registration.
class OdDbXlineImpl : public OdDbRayImpl {};

// The two database classes are siblings under OdDbCurve. Only their implementation types are
// related by inheritance, so a cast from one curve class to the other is not valid.
ODDB_DEFINE_MEMBERS(OdDbRay, OdDbRayImpl, OdDbCurve, OdDbCurve)
ODDB_DEFINE_MEMBERS(OdDbXline, OdDbXlineImpl, OdDbCurve, OdDbCurve)

namespace {

using RayImpl = OdDbRayImpl;

// Reads the subclass part of a DXF record, after the entity's own groups have been read. Codes 10
// and 11 set the two fields, and a code that does not occur leaves its field as it was. Other
// codes go to the implementation's general group reader when passOthers is set, which the macro
// does only for the curve that runs both ways; otherwise they are passed over.
OdResult readRayDxfGroups(OdDbCurve* curve, OdDbDxfFiler* filer, const OdChar* subclass, bool passOthers) {
  // A record that is not at this subclass marker is no error: the fields keep their values and the
  // read counts as successful.
  if (!filer->isAtSubclassMarker(OdLiteralString(subclass))) return eOk;
  RayImpl* self = RayImpl::getImpl(curve);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code == 10)
      self->m_base = filer->readPoint3d();
    else if (code == 11)
      self->m_direction = filer->readVector3d();
    else if (passOthers)
      self->readDxfGroupImpl(filer, code, nullptr);
  }
  return eOk;
}

// Counterpart of readRayDxfGroups. The marker has to come first because the reader checks for it
// before it takes a group, and codes 10 and 11 must match the ones tested there.
void writeRayDxfGroups(const OdDbCurve* curve, OdDbDxfFiler* filer, const OdChar* subclass) {
  const RayImpl* self = RayImpl::getImpl(curve);
  filer->writeString(100, OdString(subclass));
  filer->writePoint3d(10, self->m_base);
  filer->writeVector3d(11, self->m_direction);
}

// Step 2 of the parameter of a point: the first usable component of the direction.
double componentParam(const OdGeVector3d& d, const OdGeVector3d& direction) {
  // One component can stand for the whole vector only because the caller has found d parallel to
  // the direction. Components of size 1e-10 or less are skipped so that the division is not by
  // almost nothing. With direction (0, 0.6, 0.8) and d (0, 3, 4), x is skipped and y gives 3 / 0.6
  // = 5, which is the length of d.
  if (std::fabs(direction.x) > 1e-10) return d.x / direction.x;
  if (std::fabs(direction.y) > 1e-10) return d.y / direction.y;
  if (std::fabs(direction.z) > 1e-10) return d.z / direction.z;
  // Reached only when no component of the direction is large enough to divide by.
  return 0.0;
}

// Works in two stages: a direction test decides whether the point lies on the curve, then
// componentParam turns the offset from the base into a signed parameter. The parameter is written
// only when the result is eOk, so a caller's value survives a refusal.
OdResult paramOf(const OdDbCurve* curve, const OdGePoint3d& point, bool bothWays, double& param) {
  const RayImpl* self = RayImpl::getImpl(curve);
  const OdGeVector3d d = point - self->m_base;
  // Parallel accepts offsets on either side of the base, while same direction accepts only those
  // in front. With base (0, 0, 0) and direction (1, 0, 0), the point (-3, 0, 0) gets the parameter
  // -3 on the curve that runs both ways and is refused on the ray.
  const bool along = bothWays ? self->m_direction.isParallelTo(d) : self->m_direction.isSameDirectionAs(d);
  if (along) {
    param = componentParam(d, self->m_direction);
    return eOk;
  }
  // A point at the base has an offset too short to have a direction, so where the test above does
  // not accept it, its length does, and it gets the parameter 0.
  if (d.length() <= geDefaultTolerance.vectorTolerance) {
    param = 0.0;
    return eOk;
  }
  // The point is off the line, or behind the base of a ray.
  return eInvalidInput;
}

}  // namespace

// clang-format off
#define ODDB_RAY_DEFINE(Class, Subclass, BothWays, DrawCall)                                     \
  Class##Ptr Class::createObject() {                                                              \
    if (!desc()) throw OdError(eNotInitializedYet);                                               \
    return Class##Ptr(allocatePairedObject(), kOdAdopt);                                          \
  }                                                                                               \
  OdGePoint3d Class::fetchBasePoint() const {                                                     \
    requireReadable();                                                                            \
    return RayImpl::getImpl(this)->m_base;                                                           \
  }                                                                                               \
  void Class::assignBasePoint(const OdGePoint3d& point) {                                         \
    requireWritable();                                                                            \
    RayImpl::getImpl(this)->m_base = point;                                                          \
  }                                                                                               \
  OdGeVector3d Class::fetchUnitDir() const {                                                      \
    requireReadable();                                                                            \
    return RayImpl::getImpl(this)->m_direction;                                                      \
  }                                                                                               \
  void Class::assignUnitDir(const OdGeVector3d& direction) {                                      \
    requireWritable();                                                                            \
    if (!(direction.length() > 1e-10)) throw OdError(eInvalidInput);                              \
    RayImpl::getImpl(this)->m_direction = direction.normal();                                        \
  }                                                                                               \
  bool Class::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {                          \
    requireReadable();                                                                            \
    OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;               \
    const RayImpl* self = RayImpl::getImpl(this);                                                       \
    if (geometry) geometry->DrawCall(self->m_base, self->m_base + self->m_direction);            \
    return true;                                                                                  \
  }                                                                                               \
  OdResult Class::readDwgFields(OdDbDwgFiler* filer) {                                            \
    const OdResult result = OdDbEntity::readDwgFields(filer);                                     \
    if (result != eOk) return result;                                                             \
    RayImpl::getImpl(this)->m_base = filer->readPoint3d();                                           \
    RayImpl::getImpl(this)->m_direction = filer->readVector3d();                                     \
    return eOk;                                                                                   \
  }                                                                                               \
  void Class::writeDwgFields(OdDbDwgFiler* filer) const {                                         \
    OdDbEntity::writeDwgFields(filer);                                                            \
    filer->writePoint3d(RayImpl::getImpl(this)->m_base);                                             \
    filer->writeVector3d(RayImpl::getImpl(this)->m_direction);                                       \
  }                                                                                               \
  OdResult Class::readDxfFields(OdDbDxfFiler* filer) {                                            \
    const OdResult result = OdDbEntity::readDxfFields(filer);                                     \
    return result != eOk ? result : readRayDxfGroups(this, filer, Subclass, BothWays);              \
  }                                                                                               \
  void Class::writeDxfFields(OdDbDxfFiler* filer) const {                                         \
    if (entfile::versionOf(filer) < OdDb::kDwgVersionAC1010) return;                              \
    OdDbEntity::writeDxfFields(filer);                                                            \
    writeRayDxfGroups(this, filer, Subclass);                                                        \
  }                                                                                               \
  OdResult Class::planeOf(OdGePlane& plane, OdInt32& planarity) const {                           \
    requireReadable();                                                                            \
    plane = OdGePlane(RayImpl::getImpl(this)->m_base, RayImpl::getImpl(this)->m_direction.perpendicular()); \
    planarity = 2;                                                                                \
    return eOk;                                                                                   \
  }                                                                                               \
  OdResult Class::applyTransformDefault(const OdGeMatrix3d& xform) {                              \
    requireWritable();                                                                            \
    RayImpl* self = RayImpl::getImpl(this);                                                             \
    OdGeVector3d direction = self->m_direction;                                                   \
    direction.transformBy(xform);                                                                 \
    if (!(direction.length() > 1e-10)) throw OdError(eInvalidInput);                              \
    self->m_base.transformBy(xform);                                                              \
    self->m_direction = direction.normal();                                                       \
    transformXDataPoints(this, xform);                                                            \
    return eOk;                                                                                   \
  }                                                                                               \
  OdResult Class::geometricExtents(OdGeExtents3d&) const { return eInvalidExtents; }              \
  OdResult Class::fetchEndParam(double&) const { return eNotApplicable; }                         \
  OdResult Class::fetchEndPoint(OdGePoint3d&) const { return eNotApplicable; }                    \
  OdResult Class::paramForPoint(const OdGePoint3d& point, double& param) const {                  \
    requireReadable();                                                                            \
    return paramOf(this, point, BothWays, param);                                                 \
  }                                                                                               \
  OdResult Class::distanceForParam(double param, double& distance) const {                        \
    distance = std::fabs(param);                                                                  \
    return eOk;                                                                                   \
  }                                                                                               \
  OdResult Class::paramForDistance(double distance, double& param) const {                        \
    param = distance;                                                                             \
    return eOk;                                                                                   \
  }                                                                                               \
  OdResult Class::firstDerivativeForParam(double, OdGeVector3d& derivative) const {               \
    requireReadable();                                                                            \
    derivative = RayImpl::getImpl(this)->m_direction;                                                \
    return eOk;                                                                                   \
  }                                                                                               \
  OdResult Class::secondDerivativeForParam(double, OdGeVector3d& derivative) const {              \
    derivative = OdGeVector3d(0.0, 0.0, 0.0);                                                     \
    return eOk;                                                                                   \
  }
// clang-format on

ODDB_RAY_DEFINE(OdDbRay, OD_T("AcDbRay"), false, drawRayLine)
ODDB_RAY_DEFINE(OdDbXline, OD_T("AcDbXline"), true, drawInfiniteLine)

#undef ODDB_RAY_DEFINE

OdResult OdDbRay::fetchStartParam(double& param) const {
  // The same for each ray and independent of the stored fields, so no read check is made. The end
  // queries, generated by the macro, answer eNotApplicable because the ray has no end.
  param = 0.0;
  return eOk;
}

OdResult OdDbRay::fetchStartPoint(OdGePoint3d& point) const {
  requireReadable();
  // The same point that pointForParam gives for the parameter 0.
  point = RayImpl::getImpl(this)->m_base;
  return eOk;
}

OdResult OdDbRay::pointForParam(double param, OdGePoint3d& point) const {
  requireReadable();
  // The slack lets through a parameter that rounding has pushed just below zero; it is then used
  // as it is, not clamped. There is no upper limit, and a refusal leaves the point untouched.
  if (param < -1e-10) return eInvalidInput;
  // Base (1, 0, 0), direction (0, 1, 0) and parameter 2.5 give (1, 2.5, 0).
  point = RayImpl::getImpl(this)->m_base + RayImpl::getImpl(this)->m_direction * param;
  return eOk;
}

// A curve without ends has no start to report. The output arguments are not written here or in the
// next method, so callers must test the result before using them.
OdResult OdDbXline::fetchStartParam(double&) const { return eNotApplicable; }
OdResult OdDbXline::fetchStartPoint(OdGePoint3d&) const { return eNotApplicable; }

// Negative parameters are valid here, so there is no range test as on the ray. From base (0, 0, 0)
// along (1, 0, 0), the parameter -2 gives (-2, 0, 0).
OdResult OdDbXline::pointForParam(double param, OdGePoint3d& point) const {
  requireReadable();
  // The sign of the parameter tells the two sides of the base apart. distanceForParam drops it and
  // paramForDistance returns the distance unchanged, so the parameter -2 gives distance 2, and
  // distance 2 gives the parameter 2.
  point = RayImpl::getImpl(this)->m_base + RayImpl::getImpl(this)->m_direction * param;
  return eOk;
}
