/*
 * Stores a point with its thickness, normal and x-axis angle, and carries them through DWG, DXF,
 * R12 DXF and transforms. The position is a world point, while the angle is measured in the plane
 * frame of the normal, so a change of normal also changes what the angle means. The file readers
 * gather raw values first and normalize the extrusion before it becomes the normal.
 */
#include "entities/planar/OdDbPoint.h"

#include <cmath>

#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"

// Thickness and normal come from the base class. The angle is in radians, as the cosine and sine
// in the transform show.
class OdDbPointImpl : public OdDb2dEntityImpl {
 public:
  static OdDbPointImpl* getImpl(const OdDbPoint* point) {
    return static_cast<OdDbPointImpl*>(OdDbObjectImpl::getImpl(point));
  }
  OdGePoint3d m_position;
  double m_xAxisAngle = 0.0;
};

ODDB_DEFINE_MEMBERS(OdDbPoint, OdDbPointImpl, OdDbEntity, OdDbEntity)

namespace {
OdDbPointImpl* pointImpl(const OdDbPoint* point) { return OdDbPointImpl::getImpl(point); }
}  // namespace

OdDbPointPtr OdDbPoint::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbPointPtr(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDbPoint::fetchPosition() const {
  requireReadable();
  return pointImpl(this)->m_position;
}

void OdDbPoint::assignPosition(const OdGePoint3d& position) {
  requireWritable();
  pointImpl(this)->m_position = position;
}

double OdDbPoint::fetchXAxisAngle() const {
  requireReadable();
  return pointImpl(this)->m_xAxisAngle;
}

void OdDbPoint::assignXAxisAngle(double angle) {
  requireWritable();
  pointImpl(this)->m_xAxisAngle = angle;
}

double OdDbPoint::fetchThickness() const {
  requireReadable();
  return pointImpl(this)->m_thickness;
}

void OdDbPoint::assignThickness(double thickness) {
  requireWritable();
  pointImpl(this)->m_thickness = thickness;
}

OdGeVector3d OdDbPoint::fetchNormal() const {
  requireReadable();
  return pointImpl(this)->m_normal;
}

void OdDbPoint::assign2dNormal(const OdGeVector3d& normal) {
  requireWritable();
  const double length = normal.length();
  // Written as a negated comparison so that a NaN length is refused as well. A vector (0, 0, 2)
  // passes and is stored as (0, 0, 1).
  if (!(length > 1e-10)) throw OdError(eInvalidInput);
  pointImpl(this)->m_normal = normal / length;
}

OdResult OdDbPoint::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbPointImpl* p = pointImpl(this);
  // The values have no tags, so the order position, thickness, extrusion, angle must match the
  // writer exactly.
  p->m_position = filer->readPoint3d();
  p->setThickness(readDwgThickness(filer));
  OdGeVector3d extrusion;
  readDwgExtrusion(filer, extrusion);
  p->m_normal = entfile::normalized(extrusion, filer, p);
  p->m_xAxisAngle = filer->readDouble();
  return eOk;
}

void OdDbPoint::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  const OdDbPointImpl* p = pointImpl(this);
  filer->writePoint3d(p->m_position);
  writeDwgThickness(filer, p->m_thickness);
  writeDwgExtrusion(filer, p->m_normal);
  filer->writeDouble(p->m_xAxisAngle);
}

OdResult OdDbPoint::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbPoint")))) return eOk;
  OdDbPointImpl* p = pointImpl(this);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 10: p->m_position = filer->readPoint3d(); break;
      case 50: p->m_xAxisAngle = filer->readAngle(); break;
      case 210: p->m_normal = entfile::normalized(filer->readVector3d(), filer, p); break;
      // Thickness, group 39, has no case of its own and goes to the shared group reader along with
      // the other codes.
      default: p->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  return eOk;
}

void OdDbPoint::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbPointImpl* p = pointImpl(this);
  filer->writeString(100, OdString(OD_T("AcDbPoint")));
  filer->writePoint3d(10, p->m_position);
  if (p->m_thickness != 0.0 || filer->writesDefaultValues()) filer->writeDouble(39, p->m_thickness);
  entfile::writeNormalUnlessDefault(filer, 210, p->m_normal, true);
  // A zero angle is normally left out. A bag filer still gets it, as does a filer that asks for
  // default values.
  if (p->m_xAxisAngle != 0.0 || entfile::isBagFiler(filer) || filer->writesDefaultValues())
    filer->writeAngle(50, p->m_xAxisAngle);
}

OdResult OdDbPoint::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  OdDbPointImpl* p = pointImpl(this);
  p->m_dxfGraphics.clear();
  // Works on a copy because the final z is known only after the loop, when it is clear whether an
  // elevation has to stand in for it.
  OdGePoint3d position = p->m_position;
  // The zero vector stands for "no extrusion read"; a default of +Z here would overwrite the
  // present normal.
  OdGeVector3d extrusion(0.0, 0.0, 0.0);
  bool zRead = false;
  double elevation = 0.0;
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    if (entfile::readR12Coordinate(filer, code, 10, position, zRead)) continue;
    if (entfile::readR12Coordinate(filer, code, 210, extrusion)) continue;
    if (code == 38)
      elevation = filer->readDouble();
    else if (code == 50)
      p->m_xAxisAngle = filer->readAngle();
    else
      p->readDxfGroupImpl(filer, code, nullptr);
  }
  p->m_dxfGraphics.clear();
  entfile::applyR12Extrusion(p, extrusion, filer);
  // The elevation counts only where the point had no z of its own. Groups 10 = 1, 20 = 2 and 38 =
  // 5 give (1, 2, 5); with 30 = 3 added, the z stays 3. A bag filer delivers the whole point
  // without setting zRead, so an elevation found there replaces its z.
  if (entfile::isR12Elevation(elevation) && !zRead) position.z = elevation;
  p->m_position = position;
  return eOk;
}

void OdDbPoint::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  const OdDbPointImpl* p = pointImpl(this);
  if (p->m_thickness != 0.0 || filer->writesDefaultValues()) filer->writeDouble(39, p->m_thickness);
  filer->writePoint3d(10, p->m_position);
  if (p->m_xAxisAngle != 0.0 || filer->writesDefaultValues()) filer->writeAngle(50, p->m_xAxisAngle);
  entfile::writeNormalUnlessDefault(filer, 210, p->m_normal, false);
}

bool OdDbPoint::liesInPlane() const { return true; }

OdResult OdDbPoint::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  plane = OdGePlane(pointImpl(this)->m_position, pointImpl(this)->m_normal);
  planarity = 2;
  return eOk;
}

OdResult OdDbPoint::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  OdDbPointImpl* p = pointImpl(this);
  p->m_position.transformBy(xform);
  // The angle cannot be transformed as a number, so it is turned into a direction, carried through
  // the matrix and measured again. For a +Z normal and angle 0, a quarter turn about Z takes (1,
  // 0, 0) to (0, 1, 0), and the angle becomes pi/2.
  OdGeVector3d direction(std::cos(p->m_xAxisAngle), std::sin(p->m_xAxisAngle), 0.0);
  // Must run before transformPlane, because it needs the old normal; the step back into the plane
  // frame below needs the new one.
  direction.transformBy(OdGeMatrix3d::normalFrameToWorld(p->m_normal));
  p->OdDb2dEntityImpl::transformPlane(xform);
  direction.transformBy(xform);
  direction.transformBy(OdGeMatrix3d::worldToNormalFrame(p->m_normal));
  // A matrix that collapses the direction to nothing leaves no angle to measure, so the old angle
  // is kept.
  if (direction.length() > 1e-300)
    p->m_xAxisAngle = OdGeVector3d(1.0, 0.0, 0.0).angleAround(direction, OdGeVector3d(0.0, 0.0, 1.0));
  transformXDataPoints(this, xform);
  return eOk;
}
