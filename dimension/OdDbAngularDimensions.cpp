// The dimensions measured along an arc: 3-point angular (vertex and two leg points), 2-line
// angular (two lines) and arc length.

#include "database/entity/OdDbEntityFiling.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/library/OdDbEntitySaveReplacement.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDb3PointAngularDimension.h"
#include "dimension/OdDbArcDimension.h"
#include "dimension/OdDbDimensionKindSupport.h"

// The two angular classes name the Impl they are paired with here. The arc dimension registers its
// own factory, newPairedObject, which does the pairing itself.
ODDB_DEFINE_MEMBERS(OdDb3PointAngularDimension, OdDb3PointAngularDimensionImpl, OdDbDimension, OdDbDimension)
ODDB_DEFINE_MEMBERS(OdDb2LineAngularDimension, OdDb2LineAngularDimensionImpl, OdDbDimension, OdDbDimension)
ODRX_DEFINE_MEMBERS(OdDbArcDimension, OdDbDimension, OD_T("AcDbArcDimension"), OdDbArcDimension::newPairedObject, 25, 0,
                    1025, OD_T("ARC_DIMENSION"), OD_T("ObjectDBX Classes"), 131)

namespace {

using ThreePoint = OdDb3PointAngularDimensionImpl;
using TwoLine = OdDb2LineAngularDimensionImpl;
using Arc = OdDbArcDimensionImpl;
using AngularCtx = OdDbAngularDimensionObjectContextData;

// The comparison is exact on purpose of the shortcut: only a normal of precisely (0, 0, 1) skips
// the matrices, and a nearly vertical one still goes through the transformation.
bool isWorldNormal(const OdGeVector3d& normal) { return normal.x == 0.0 && normal.y == 0.0 && normal.z == 1.0; }

// The 2-line arc point is filed in the coordinates of the dimension plane.
OdGePoint3d arcPointForFile(const TwoLine* impl) {
  // With the world normal, plane and world coordinates are taken as the same, so the stored point
  // is filed unchanged.
  if (isWorldNormal(impl->m_normal)) return impl->m_dimensionArcPoint;
  return OdGeMatrix3d::transformPoint(impl->worldToPlane(), impl->m_dimensionArcPoint);
}
// The inverse of arcPointForFile. The normal must already be read, since it selects the branch and
// the matrix; with a stale normal the point would land in the wrong plane.
void arcPointFromFile(TwoLine* impl, const OdGePoint3d& inPlane) {
  impl->m_dimensionArcPoint =
      isWorldNormal(impl->m_normal) ? inPlane : OdGeMatrix3d::transformPoint(impl->planeToWorld(), inPlane);
}

// The R12 groups of the angular kinds (13, 14, 15 and, for 2-line, the plane point 16).
template <bool IsTwoLine>
bool readR12Angular(OdDbDimension* dimension, OdDbDxfFiler* filer, int code) {
  // The cast also holds for a 2-line dimension, because its Impl derives from the 3-point one.
  // IsTwoLine must match the real kind of the object: with true, the same pointer is cast on down
  // to the 2-line Impl.
  auto* impl = static_cast<ThreePoint*>(OdDbDimensionImpl::getImpl(dimension));
  bool zRead = false;
  // Each call gets the current group code and the base code of its point; the first one that takes
  // the group ends the search.
  if (entfile::readR12Coordinate(filer, code, 13, impl->m_firstExtensionPoint, zRead)) return true;
  if (entfile::readR12Coordinate(filer, code, 14, impl->m_secondExtensionPoint, zRead)) return true;
  if (entfile::readR12Coordinate(filer, code, 15, impl->m_centerPoint, zRead)) return true;
  if constexpr (IsTwoLine) {
    // Group 16 is stored as filed, still in plane coordinates.
    // OdDb2LineAngularDimension::readDxfFieldsR12 converts it once the whole record is read.
    if (entfile::readR12Coordinate(filer, code, 16, static_cast<TwoLine*>(impl)->m_dimensionArcPoint, zRead))
      return true;
  }
  // False tells the caller that the group belongs to none of these points.
  return false;
}

// Shared by both angular kinds. For the 2-line kind the three groups hold the first line's start
// and end and the second line's start; its remaining point is the definition point, which is not
// written here.
void writeThreePoints(OdDbDxfFiler* filer, const ThreePoint* impl) {
  filer->writePoint3d(13, impl->m_firstExtensionPoint);
  filer->writePoint3d(14, impl->m_secondExtensionPoint);
  filer->writePoint3d(15, impl->m_centerPoint);
}

// The R12 counterpart of writeThreePoints, with the same group codes, so readR12Angular can take
// the points back.
void writeR12ThreePoints(OdDbDxfFiler* filer, const ThreePoint* impl) {
  entfile::writeR12Point(filer, 13, impl->m_firstExtensionPoint);
  entfile::writeR12Point(filer, 14, impl->m_secondExtensionPoint);
  entfile::writeR12Point(filer, 15, impl->m_centerPoint);
}

// The read check comes first, so that the flag is not looked up on an object that is not open for
// reading.
bool extensionArcShown(const OdDbDimension* dimension) {
  dimension->requireReadable();
  return dimAngularExtensionFlag(dimension);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Implementation hooks.

OdResult OdDb3PointAngularDimensionImpl::transformGeometry(const OdGeMatrix3d& xform, bool copy) {
  // The base goes first and can refuse; on its error the points below stay as they were, so the
  // kind's own points are not moved without the rest.
  const OdResult result = OdDbDimensionImpl::transformGeometry(xform, copy);
  if (result != eOk) return result;
  m_firstExtensionPoint.transformBy(xform);
  m_secondExtensionPoint.transformBy(xform);
  m_centerPoint.transformBy(xform);
  return eOk;
}

// The base moves its own data, then the three points of this kind follow with the same pair of
// matrices, so all of them end up at one elevation.
void OdDb3PointAngularDimensionImpl::placeAtElevation(double elevation, const OdGeMatrix3d& toPlane,
                                                      const OdGeMatrix3d& toWorld) {
  OdDbDimensionImpl::placeAtElevation(elevation, toPlane, toWorld);
  m_firstExtensionPoint = movePointToElevation(m_firstExtensionPoint, elevation, toPlane, toWorld);
  m_secondExtensionPoint = movePointToElevation(m_secondExtensionPoint, elevation, toPlane, toWorld);
  m_centerPoint = movePointToElevation(m_centerPoint, elevation, toPlane, toWorld);
}

void OdDb3PointAngularDimensionImpl::applyContextData(const OdDbDimensionObjectContextData* data) {
  // Without context data the object keeps its own points.
  if (!data) return;
  OdDbDimensionImpl::applyContextData(data);
  // The arc point of the 3-point kind is the definition point, so the point from the context data
  // goes there.
  m_definitionPoint = data->firstKindPointOf();
}

OdResult OdDb2LineAngularDimensionImpl::transformGeometry(const OdGeMatrix3d& xform, bool copy) {
  // The 3-point version moves the base data and the three shared points; only the separate arc
  // point is left to move here. Its error is passed on before that point is touched.
  const OdResult result = OdDb3PointAngularDimensionImpl::transformGeometry(xform, copy);
  if (result != eOk) return result;
  m_dimensionArcPoint.transformBy(xform);
  return eOk;
}

void OdDb2LineAngularDimensionImpl::applyContextData(const OdDbDimensionObjectContextData* data) {
  if (!data) return;
  // The 3-point version is skipped on purpose of the storage layout: it would put the arc point
  // into m_definitionPoint, which holds the end of the second line in this kind. The base is
  // called directly and the point goes to m_dimensionArcPoint instead.
  OdDbDimensionImpl::applyContextData(data);
  m_dimensionArcPoint = data->firstKindPointOf();
}

OdResult OdDbArcDimensionImpl::transformGeometry(const OdGeMatrix3d& xform, bool copy) {
  const OdResult result = OdDbDimensionImpl::transformGeometry(xform, copy);
  if (result != eOk) return result;
  // The loop covers the points this kind adds, leader points included, whether or not the leader
  // flag is set. A new point field has to be added to this list, or it stays behind when the
  // dimension is moved.
  for (OdGePoint3d* point : {&m_dimensionArcPoint, &m_firstExtensionPoint, &m_secondExtensionPoint, &m_arcCenterPoint,
                             &m_firstLeaderPoint, &m_secondLeaderPoint})
    point->transformBy(xform);
  return eOk;
}

void OdDbArcDimensionImpl::applyContextData(const OdDbDimensionObjectContextData* data) {
  if (!data) return;
  // As in the 2-line kind, the arc point has its own field, so the context point goes there and
  // the definition point is left to the base.
  OdDbDimensionImpl::applyContextData(data);
  m_dimensionArcPoint = data->firstKindPointOf();
}

void dimkind::downgradeToExplodedForSave(OdDbDimensionImpl* impl, OdDbObject* object, int format, int version) {
  // Up to R12 the dimension is replaced for every format; after that and up to R14 only when
  // format is 1. So R14 with format 1 gets the replacement, while R14 with another format, or a
  // later version, takes the base path below.
  if (version <= OdDb::kDwgVersionR12 || (version <= OdDb::kDwgVersionR14 && format == 1)) {
    OdDbEntity* entity = static_cast<OdDbEntity*>(object);
    buildSaveReplacement(entity, version, true);
    return;
  }
  // The qualified name turns off virtual dispatch. A plain call would reach the override in
  // OdDbArcDimensionImpl, which calls this function again, and the two would recurse without end.
  impl->OdDbDimensionImpl::downgradeForSave(object, format, version);
}

void OdDbArcDimensionImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  dimkind::downgradeToExplodedForSave(this, object, format, version);
}

// ---------------------------------------------------------------------------------------------
// 3-point angular.

OdSmartPtr<OdDb3PointAngularDimension> OdDb3PointAngularDimension::createObject() {
  // The class description exists only while the class is registered, so this check turns a call
  // made too early into an error instead of an object without a class.
  if (!desc()) throw OdError(eNotInitializedYet);
  // The pointer adopts the new object, so the reference it was created with passes to the caller.
  return OdSmartPtr<OdDb3PointAngularDimension>(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDb3PointAngularDimension::fetchDimensionArcPoint() const {
  // Slot 0 of the angular context data holds the arc point. The helper receives the object's own
  // definition point as the other source, and the setter below uses the same slot and field, so
  // both sides agree.
  return dimkind::pointDefaultAware<AngularCtx>(this, 0, dimkind::readImpl<ThreePoint>(this)->m_definitionPoint);
}
void OdDb3PointAngularDimension::assignDimensionArcPoint(const OdGePoint3d& point) {
  dimkind::assignContextPoint<AngularCtx>(this, 0, dimkind::writeImpl<ThreePoint>(this)->m_definitionPoint, point);
}
// The leg points and the vertex do not depend on the scale, so these accessors go straight to the
// Impl and leave the context data alone.
OdGePoint3d OdDb3PointAngularDimension::fetchFirstExtensionPoint() const {
  return dimkind::readImpl<ThreePoint>(this)->m_firstExtensionPoint;
}
void OdDb3PointAngularDimension::assignFirstExtensionPoint(const OdGePoint3d& point) {
  dimkind::writeImpl<ThreePoint>(this)->m_firstExtensionPoint = point;
}
OdGePoint3d OdDb3PointAngularDimension::fetchSecondExtensionPoint() const {
  return dimkind::readImpl<ThreePoint>(this)->m_secondExtensionPoint;
}
void OdDb3PointAngularDimension::assignSecondExtensionPoint(const OdGePoint3d& point) {
  dimkind::writeImpl<ThreePoint>(this)->m_secondExtensionPoint = point;
}
OdGePoint3d OdDb3PointAngularDimension::fetchCenterPoint() const {
  return dimkind::readImpl<ThreePoint>(this)->m_centerPoint;
}
void OdDb3PointAngularDimension::assignCenterPoint(const OdGePoint3d& point) {
  dimkind::writeImpl<ThreePoint>(this)->m_centerPoint = point;
}
bool OdDb3PointAngularDimension::showsExtensionArc() const { return extensionArcShown(this); }

// DWG fields have no codes to tell them apart, so the base part must be read first and the four
// points in exactly the order writeDwgFields puts them. After an error in the base part nothing
// more is read, since the position in the stream no longer fits.
OdResult OdDb3PointAngularDimension::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbDimension::readDwgFields(filer);
  if (result != eOk) return result;
  ThreePoint* impl = static_cast<ThreePoint*>(OdDbDimensionImpl::getImpl(this));
  // The arc point comes first here, whereas the 2-line kind files this same field last, as the end
  // of its second line.
  impl->m_definitionPoint = filer->readPoint3d();
  impl->m_firstExtensionPoint = filer->readPoint3d();
  impl->m_secondExtensionPoint = filer->readPoint3d();
  impl->m_centerPoint = filer->readPoint3d();
  return eOk;
}

// Any change of order or type here has to be matched in readDwgFields, or the following fields are
// read shifted.
void OdDb3PointAngularDimension::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbDimension::writeDwgFields(filer);
  const ThreePoint* impl = static_cast<const ThreePoint*>(OdDbDimensionImpl::getImpl(this));
  filer->writePoint3d(impl->m_definitionPoint);
  filer->writePoint3d(impl->m_firstExtensionPoint);
  filer->writePoint3d(impl->m_secondExtensionPoint);
  filer->writePoint3d(impl->m_centerPoint);
}

OdResult OdDb3PointAngularDimension::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbDimension::readDxfFields(filer);
  if (result != eOk) return result;
  ThreePoint* impl = static_cast<ThreePoint*>(OdDbDimensionImpl::getImpl(this));
  // The callback answers true for a group it knows and false for one it leaves to the helper. The
  // definition point is not among the groups, because the base class files it.
  dimkind::readSubclass(filer, OD_T("AcDb3PointAngularDimension"), impl, true, [&](int code) {
    switch (code) {
      case 13: impl->m_firstExtensionPoint = filer->readPoint3d(); return true;
      case 14: impl->m_secondExtensionPoint = filer->readPoint3d(); return true;
      case 15: impl->m_centerPoint = filer->readPoint3d(); return true;
      // These groups carry nothing this kind stores. They are accepted without reading a value, so
      // the zeros that writeDxfFields puts out for a bag filer do not count as unknown groups.
      case 16:
      case 40:
      case 50: return true;
      default: return false;
    }
  });
  // The result stays eOk even when the subclass part is not found; the points then keep their
  // earlier values.
  return eOk;
}

void OdDb3PointAngularDimension::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbDimension::writeDxfFields(filer);
  const ThreePoint* impl = static_cast<const ThreePoint*>(OdDbDimensionImpl::getImpl(this));
  filer->writeString(100, OdString(OD_T("AcDb3PointAngularDimension")));
  writeThreePoints(filer, impl);
  // Only a bag filer gets these placeholders, a point at the origin and two zero angles;
  // readDxfFields skips the same three codes.
  if (entfile::isBagFiler(filer)) {
    filer->writePoint3d(16, OdGePoint3d());
    filer->writeAngle(40, 0.0);
    filer->writeAngle(50, 0.0);
  }
}

OdResult OdDb3PointAngularDimension::readDxfFieldsR12(OdDbDxfFiler* filer) {
  // The false variant leaves group 16 unclaimed, as this kind has no separate arc point.
  return dimfile::readR12Record(this, filer, &readR12Angular<false>);
}

// The arc point needs no group here: it is the definition point, which is left to the base call.
void OdDb3PointAngularDimension::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbDimension::writeDxfFieldsR12(filer);
  writeR12ThreePoints(filer, static_cast<const ThreePoint*>(OdDbDimensionImpl::getImpl(this)));
}

// ---------------------------------------------------------------------------------------------
// 2-line angular.

OdSmartPtr<OdDb2LineAngularDimension> OdDb2LineAngularDimension::createObject() {
  // The same registration check as for the 3-point kind, made before anything is allocated.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdSmartPtr<OdDb2LineAngularDimension>(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDb2LineAngularDimension::fetchDimensionArcPoint() const {
  // Works like the 3-point accessor with slot 0, but falls on m_dimensionArcPoint, because the
  // definition point is taken by the second line.
  return dimkind::pointDefaultAware<AngularCtx>(this, 0, dimkind::readImpl<TwoLine>(this)->m_dimensionArcPoint);
}
void OdDb2LineAngularDimension::assignDimensionArcPoint(const OdGePoint3d& point) {
  dimkind::assignContextPoint<AngularCtx>(this, 0, dimkind::writeImpl<TwoLine>(this)->m_dimensionArcPoint, point);
}
// The four line points reuse inherited fields: the first line runs from m_firstExtensionPoint to
// m_secondExtensionPoint, the second from m_centerPoint to m_definitionPoint. The field names
// describe the 3-point kind, so look at this mapping before using them for a 2-line dimension.
OdGePoint3d OdDb2LineAngularDimension::fetchFirstLineStart() const {
  return dimkind::readImpl<TwoLine>(this)->m_firstExtensionPoint;
}
void OdDb2LineAngularDimension::assignFirstLineStart(const OdGePoint3d& point) {
  dimkind::writeImpl<TwoLine>(this)->m_firstExtensionPoint = point;
}
OdGePoint3d OdDb2LineAngularDimension::fetchFirstLineEnd() const {
  return dimkind::readImpl<TwoLine>(this)->m_secondExtensionPoint;
}
void OdDb2LineAngularDimension::assignFirstLineEnd(const OdGePoint3d& point) {
  dimkind::writeImpl<TwoLine>(this)->m_secondExtensionPoint = point;
}
OdGePoint3d OdDb2LineAngularDimension::fetchSecondLineStart() const {
  return dimkind::readImpl<TwoLine>(this)->m_centerPoint;
}
void OdDb2LineAngularDimension::assignSecondLineStart(const OdGePoint3d& point) {
  dimkind::writeImpl<TwoLine>(this)->m_centerPoint = point;
}
OdGePoint3d OdDb2LineAngularDimension::fetchSecondLineEnd() const {
  // Code that treats the definition point as the arc point in general is wrong for this kind; here
  // it ends the second line.
  return dimkind::readImpl<TwoLine>(this)->m_definitionPoint;
}
void OdDb2LineAngularDimension::assignSecondLineEnd(const OdGePoint3d& point) {
  dimkind::writeImpl<TwoLine>(this)->m_definitionPoint = point;
}
bool OdDb2LineAngularDimension::showsExtensionArc() const { return extensionArcShown(this); }

OdResult OdDb2LineAngularDimension::readDwgFields(OdDbDwgFiler* filer) {
  // The base part also supplies the normal and elevation that the arc point conversion below
  // depends on, so it cannot be moved down.
  const OdResult result = OdDbDimension::readDwgFields(filer);
  if (result != eOk) return result;
  TwoLine* impl = static_cast<TwoLine*>(OdDbDimensionImpl::getImpl(this));
  const OdGeFlatPoint inPlane = filer->readPoint2d();
  // The file holds only x and y; the elevation completes the point before it is turned to world
  // coordinates. With the world normal and an elevation of 2, a filed (3, 4) becomes (3, 4, 2).
  arcPointFromFile(impl, OdGePoint3d(inPlane.x, inPlane.y, impl->m_elevation));
  impl->m_firstExtensionPoint = filer->readPoint3d();
  impl->m_secondExtensionPoint = filer->readPoint3d();
  impl->m_centerPoint = filer->readPoint3d();
  impl->m_definitionPoint = filer->readPoint3d();
  return eOk;
}

void OdDb2LineAngularDimension::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbDimension::writeDwgFields(filer);
  const TwoLine* impl = static_cast<const TwoLine*>(OdDbDimensionImpl::getImpl(this));
  // The z of the plane point is dropped on writing and comes back from the elevation, so an arc
  // point off that elevation returns moved onto it.
  const OdGePoint3d inPlane = arcPointForFile(impl);
  filer->writePoint2d(OdGeFlatPoint(inPlane.x, inPlane.y));
  filer->writePoint3d(impl->m_firstExtensionPoint);
  filer->writePoint3d(impl->m_secondExtensionPoint);
  filer->writePoint3d(impl->m_centerPoint);
  filer->writePoint3d(impl->m_definitionPoint);
}

OdResult OdDb2LineAngularDimension::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbDimension::readDxfFields(filer);
  if (result != eOk) return result;
  TwoLine* impl = static_cast<TwoLine*>(OdDbDimensionImpl::getImpl(this));
  // The point is collected in a local variable, since it arrives in plane coordinates while the
  // field holds world coordinates.
  OdGePoint3d arcPoint = impl->m_dimensionArcPoint;
  bool arcPointRead = false;
  const bool had = dimkind::readSubclass(filer, OD_T("AcDb2LineAngularDimension"), impl, true, [&](int code) {
    switch (code) {
      case 13: impl->m_firstExtensionPoint = filer->readPoint3d(); return true;
      case 14: impl->m_secondExtensionPoint = filer->readPoint3d(); return true;
      case 15: impl->m_centerPoint = filer->readPoint3d(); return true;
      // Unlike in the 3-point kind, group 16 carries real data here.
      case 16:
        arcPoint = filer->readPoint3d();
        arcPointRead = true;
        return true;
      case 40:
      case 50: return true;
      default: return false;
    }
  });
  // Converted only when the subclass part was there and group 16 was read. Otherwise the field
  // still holds a world point, and sending it through planeToWorld would displace it.
  if (had && arcPointRead) arcPointFromFile(impl, arcPoint);
  return eOk;
}

void OdDb2LineAngularDimension::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbDimension::writeDxfFields(filer);
  const TwoLine* impl = static_cast<const TwoLine*>(OdDbDimensionImpl::getImpl(this));
  filer->writeString(100, OdString(OD_T("AcDb2LineAngularDimension")));
  writeThreePoints(filer, impl);
  // Written for every filer, not just a bag filer, because the arc point is stored nowhere else in
  // the record. All three coordinates are filed, so the elevation is not needed to restore z as it
  // is in DWG.
  filer->writePoint3d(16, arcPointForFile(impl));
  if (entfile::isBagFiler(filer)) {
    filer->writeAngle(40, 0.0);
    filer->writeAngle(50, 0.0);
  }
}

OdResult OdDb2LineAngularDimension::readDxfFieldsR12(OdDbDxfFiler* filer) {
  // The true variant also takes group 16 and leaves it in the field in plane coordinates.
  const OdResult result = dimfile::readR12Record(this, filer, &readR12Angular<true>);
  TwoLine* impl = static_cast<TwoLine*>(OdDbDimensionImpl::getImpl(this));
  // Converting after the whole record makes the order of the normal and group 16 within it
  // unimportant. The step must run just once per record, as a second pass would transform a point
  // that is already in world coordinates.
  arcPointFromFile(impl, impl->m_dimensionArcPoint);
  return result;
}

void OdDb2LineAngularDimension::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbDimension::writeDxfFieldsR12(filer);
  const TwoLine* impl = static_cast<const TwoLine*>(OdDbDimensionImpl::getImpl(this));
  writeR12ThreePoints(filer, impl);
  // Filed through the same conversion as in the newer DXF, which the conversion at the end of
  // readDxfFieldsR12 undoes.
  entfile::writeR12Point(filer, 16, arcPointForFile(impl));
}

// ---------------------------------------------------------------------------------------------
// Arc length.

OdDbArcDimension::OdDbArcDimension(OdDbObjectImpl* impl) : OdDbDimension(impl) {}

// The factory given to the class registration above. It makes no registration check of its own;
// createObject does that for direct callers.
OdRxObjectPtr OdDbArcDimension::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbArcDimension, Arc>::allocatePairedObject(), kOdAdopt);
}

OdSmartPtr<OdDbArcDimension> OdDbArcDimension::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdSmartPtr<OdDbArcDimension>(OdObjectWithImpl<OdDbArcDimension, Arc>::allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDbArcDimension::fetchDimensionArcPoint() const {
  // The arc length kind shares the angular context data type and its slot 0, but has its own arc
  // point field. The definition point is only brought in line with it when the dimension is filed.
  return dimkind::pointDefaultAware<AngularCtx>(this, 0, dimkind::readImpl<Arc>(this)->m_dimensionArcPoint);
}
void OdDbArcDimension::assignDimensionArcPoint(const OdGePoint3d& point) {
  dimkind::assignContextPoint<AngularCtx>(this, 0, dimkind::writeImpl<Arc>(this)->m_dimensionArcPoint, point);
}
OdGePoint3d OdDbArcDimension::fetchFirstExtensionPoint() const {
  return dimkind::readImpl<Arc>(this)->m_firstExtensionPoint;
}
void OdDbArcDimension::assignFirstExtensionPoint(const OdGePoint3d& point) {
  dimkind::writeImpl<Arc>(this)->m_firstExtensionPoint = point;
}
OdGePoint3d OdDbArcDimension::fetchSecondExtensionPoint() const {
  return dimkind::readImpl<Arc>(this)->m_secondExtensionPoint;
}
void OdDbArcDimension::assignSecondExtensionPoint(const OdGePoint3d& point) {
  dimkind::writeImpl<Arc>(this)->m_secondExtensionPoint = point;
}
OdGePoint3d OdDbArcDimension::fetchArcCenter() const { return dimkind::readImpl<Arc>(this)->m_arcCenterPoint; }
void OdDbArcDimension::assignArcCenter(const OdGePoint3d& point) {
  dimkind::writeImpl<Arc>(this)->m_arcCenterPoint = point;
}
bool OdDbArcDimension::isPartialArc() const { return dimkind::readImpl<Arc>(this)->m_partialArcFlag; }
void OdDbArcDimension::assignPartialArc(bool partial) { dimkind::writeImpl<Arc>(this)->m_partialArcFlag = partial; }
// The start and end parameters are stored as given; neither setter checks their range or their
// order.
double OdDbArcDimension::fetchArcStartParameter() const { return dimkind::readImpl<Arc>(this)->m_arcStartParameter; }
void OdDbArcDimension::assignArcStartParameter(double value) {
  dimkind::writeImpl<Arc>(this)->m_arcStartParameter = value;
}
double OdDbArcDimension::fetchArcEndParameter() const { return dimkind::readImpl<Arc>(this)->m_arcEndParameter; }
void OdDbArcDimension::assignArcEndParameter(double value) { dimkind::writeImpl<Arc>(this)->m_arcEndParameter = value; }
bool OdDbArcDimension::hasLeaderFlag() const { return dimkind::readImpl<Arc>(this)->m_leaderFlag; }
void OdDbArcDimension::assignLeaderFlag(bool on) { dimkind::writeImpl<Arc>(this)->m_leaderFlag = on; }
// Setting a leader point does not switch the leader on; the flag is a separate field with its own
// setter.
void OdDbArcDimension::assignFirstLeaderPoint(const OdGePoint3d& point) {
  dimkind::writeImpl<Arc>(this)->m_firstLeaderPoint = point;
}
void OdDbArcDimension::assignSecondLeaderPoint(const OdGePoint3d& point) {
  dimkind::writeImpl<Arc>(this)->m_secondLeaderPoint = point;
}
OdInt16 OdDbArcDimension::fetchArcSymbolType() const {
  requireReadable();
  // The symbol type is taken from a dimension variable, not from a field of the Impl like the
  // values above.
  return fetchDimarcsym();
}

OdResult OdDbArcDimension::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbDimension::readDwgFields(filer);
  if (result != eOk) return result;
  Arc* impl = static_cast<Arc*>(OdDbDimensionImpl::getImpl(this));
  impl->m_dimensionArcPoint = filer->readPoint3d();
  // The definition point follows the arc point, replacing whatever the base part left there, so
  // both agree after loading.
  impl->m_definitionPoint = impl->m_dimensionArcPoint;
  impl->m_firstExtensionPoint = filer->readPoint3d();
  impl->m_secondExtensionPoint = filer->readPoint3d();
  impl->m_arcCenterPoint = filer->readPoint3d();
  // From here on the types are mixed, so a swapped pair of reads would misplace not only these
  // values but every field after them.
  impl->m_partialArcFlag = filer->readBool();
  impl->m_arcStartParameter = filer->readDouble();
  impl->m_arcEndParameter = filer->readDouble();
  impl->m_leaderFlag = filer->readBool();
  impl->m_firstLeaderPoint = filer->readPoint3d();
  impl->m_secondLeaderPoint = filer->readPoint3d();
  return eOk;
}

// Same sequence as readDwgFields. The definition point is not written here, since the reader
// derives it from the arc point.
void OdDbArcDimension::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbDimension::writeDwgFields(filer);
  const Arc* impl = static_cast<const Arc*>(OdDbDimensionImpl::getImpl(this));
  filer->writePoint3d(impl->m_dimensionArcPoint);
  filer->writePoint3d(impl->m_firstExtensionPoint);
  filer->writePoint3d(impl->m_secondExtensionPoint);
  filer->writePoint3d(impl->m_arcCenterPoint);
  filer->writeBool(impl->m_partialArcFlag);
  filer->writeDouble(impl->m_arcStartParameter);
  filer->writeDouble(impl->m_arcEndParameter);
  filer->writeBool(impl->m_leaderFlag);
  filer->writePoint3d(impl->m_firstLeaderPoint);
  filer->writePoint3d(impl->m_secondLeaderPoint);
}

OdResult OdDbArcDimension::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbDimension::readDxfFields(filer);
  if (result != eOk) return result;
  Arc* impl = static_cast<Arc*>(OdDbDimensionImpl::getImpl(this));
  // Codes 16 and 17 are the leader points in this kind, not an arc point, and 40 and 41 are plain
  // numbers that are kept. The two flags arrive as integers, and any value other than 0 counts as
  // set.
  const bool had = dimkind::readSubclass(filer, OD_T("AcDbArcDimension"), impl, false, [&](int code) {
    switch (code) {
      case 13: impl->m_firstExtensionPoint = filer->readPoint3d(); return true;
      case 14: impl->m_secondExtensionPoint = filer->readPoint3d(); return true;
      case 15: impl->m_arcCenterPoint = filer->readPoint3d(); return true;
      case 16: impl->m_firstLeaderPoint = filer->readPoint3d(); return true;
      case 17: impl->m_secondLeaderPoint = filer->readPoint3d(); return true;
      case 40: impl->m_arcStartParameter = filer->readDouble(); return true;
      case 41: impl->m_arcEndParameter = filer->readDouble(); return true;
      case 70: impl->m_partialArcFlag = filer->readInt16() != 0; return true;
      case 71: impl->m_leaderFlag = filer->readInt16() != 0; return true;
      default: return false;
    }
  });
  // The subclass part has no group for the arc point; it travels as the definition point read by
  // the base class. Without the subclass part the field keeps its old value.
  if (had) impl->m_dimensionArcPoint = impl->m_definitionPoint;
  return eOk;
}

void OdDbArcDimension::writeDxfFields(OdDbDxfFiler* filer) const {
  Arc* impl = static_cast<Arc*>(OdDbDimensionImpl::getImpl(this));
  // This has to come before the base call, which files the definition point: set afterwards, the
  // file would carry a stale point and the reader would take it for the arc point. Note that a
  // const method changes the Impl here.
  impl->m_definitionPoint = impl->m_dimensionArcPoint;
  OdDbDimension::writeDxfFields(filer);
  filer->writeString(100, OdString(OD_T("AcDbArcDimension")));
  filer->writePoint3d(13, impl->m_firstExtensionPoint);
  filer->writePoint3d(14, impl->m_secondExtensionPoint);
  filer->writePoint3d(15, impl->m_arcCenterPoint);
  // The group order differs from the code order, which does not matter to the reader, as it
  // selects by code. Flags are written as exactly 1 or 0.
  filer->writeInt16(70, impl->m_partialArcFlag ? 1 : 0);
  filer->writeDouble(40, impl->m_arcStartParameter);
  filer->writeDouble(41, impl->m_arcEndParameter);
  filer->writeInt16(71, impl->m_leaderFlag ? 1 : 0);
  filer->writePoint3d(16, impl->m_firstLeaderPoint);
  filer->writePoint3d(17, impl->m_secondLeaderPoint);
}
