// The aligned and rotated dimensions: two extension line origins, the dimension line point (the
// definition point), the oblique angle and, for the rotated kind, the line's direction.

#include <cmath>

#include "database/filers/OdDbDwgFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbDimensionKindSupport.h"
#include "dimension/OdDbRotatedDimension.h"
#include "platform/Turn.h"

// Stores, transforms and files two dimension kinds that share most of their data: the rotated
// implementation extends the aligned one with a rotation angle, so the helpers below take the
// aligned implementation and serve both. The DWG and DXF readers run the OdDbDimension reader
// first and stop if it fails, and the writers emit the base fields before their own. DWG fields
// carry no tags, so their read and write order must agree, while DXF data is matched by group code
// and subclass marker. The dimension line point is the one property here that goes through the
// context data helpers.
ODDB_DEFINE_MEMBERS(OdDbAlignedDimension, OdDbAlignedDimensionImpl, OdDbDimension, OdDbDimension)
ODDB_DEFINE_MEMBERS(OdDbRotatedDimension, OdDbRotatedDimensionImpl, OdDbDimension, OdDbDimension)

namespace {

using Aligned = OdDbAlignedDimensionImpl;
using Rotated = OdDbRotatedDimensionImpl;
using AlignedCtx = OdDbAlignedDimensionObjectContextData;

// The dimension's own value wins when its magnitude is above 1e-10; otherwise the style's value is
// used. The result is 1.5 when there is no style id or the object behind it is not a dimension
// style. An own value of 0 therefore means "ask the style".
double jogHeightFactorOf(const OdDbDimension* dimension) {
  const double factor = dimJagValue(dimension);
  if (std::fabs(factor) > 1e-10) return factor;
  const OdDbObjectId styleId = dimension->fetchDimensionStyle();
  if (styleId.isNull()) return 1.5;
  OdDbObjectPtr object = styleId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::tryCast(object.get());
  return style.isNull() ? 1.5 : style->fetchJogHeightFactor();
}

// True means the group's value has been consumed and must not be read again; false leaves it
// unread, so the caller can go on to test its own codes.
bool readLinearGroup(OdDbDxfFiler* filer, int code, Aligned* impl) {
  switch (code) {
    case 13: impl->m_firstExtensionPoint = filer->readPoint3d(); return true;
    case 14: impl->m_secondExtensionPoint = filer->readPoint3d(); return true;
    case 52: impl->m_obliqueAngle = filer->readAngle(); return true;
    default: return false;
  }
}

// Both kinds write the aligned section, and the rotated kind puts its angle inside it. The flag is
// separate from the angle because a rotated dimension at angle 0 still needs its own subclass
// marker.
void writeLinearDxf(OdDbDxfFiler* filer, const Aligned* impl, double rotation, bool rotated) {
  filer->writeString(100, OdString(OD_T("AcDbAlignedDimension")));
  filer->writePoint3d(13, impl->m_firstExtensionPoint);
  filer->writePoint3d(14, impl->m_secondExtensionPoint);
  // A bag filer gets a fixed set of groups: 50 is present even at zero, and 15, 16 and 40 are
  // constant zeros that do not come from the implementation. For other filers 50 appears only for
  // a rotated dimension.
  if (entfile::isBagFiler(filer)) {
    filer->writePoint3d(15, OdGePoint3d());
    filer->writePoint3d(16, OdGePoint3d());
    filer->writeAngle(40, 0.0);
    filer->writeAngle(50, rotation);
  } else if (rotated) {
    dimfile::writeAngleUnlessZero(filer, 50, rotation);
  }
  // The marker must follow the angle, since the rotated reader takes 50 from the aligned section
  // and stores nothing from the section opened here.
  if (rotated) filer->writeString(100, OdString(OD_T("AcDbRotatedDimension")));
}

// The R12 groups of both kinds: 13, 14 (by coordinate), 52; the rotated kind takes 50.
template <bool IsRotated>
bool readR12Linear(OdDbDimension* dimension, OdDbDxfFiler* filer, int code) {
  // The cast holds for both kinds because the rotated implementation derives from the aligned one.
  auto* impl = static_cast<Aligned*>(OdDbDimensionImpl::getImpl(dimension));
  bool zRead = false;
  if (entfile::readR12Coordinate(filer, code, 13, impl->m_firstExtensionPoint, zRead)) return true;
  if (entfile::readR12Coordinate(filer, code, 14, impl->m_secondExtensionPoint, zRead)) return true;
  if (code == 52) {
    impl->m_obliqueAngle = filer->readAngle();
    return true;
  }
  // Both kinds read the angle so that its value is consumed; the aligned kind then drops it. The
  // compile-time test keeps the downcast out of the aligned instantiation, whose object has no
  // rotation field.
  if (code == 50) {
    const double angle = filer->readAngle();
    if constexpr (IsRotated) static_cast<Rotated*>(impl)->m_rotationAngle = angle;
    return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Implementation hooks.

OdResult OdDbAlignedDimensionImpl::transformGeometry(const OdGeMatrix3d& xform, bool copy) {
  const OdResult result = OdDbDimensionImpl::transformGeometry(xform, copy);
  // The extension points move only after the base has succeeded, so a failure leaves them as they
  // were.
  if (result != eOk) return result;
  m_firstExtensionPoint.transformBy(xform);
  m_secondExtensionPoint.transformBy(xform);
  return eOk;
}

void OdDbAlignedDimensionImpl::placeAtElevation(double elevation, const OdGeMatrix3d& toPlane,
                                                const OdGeMatrix3d& toWorld) {
  OdDbDimensionImpl::placeAtElevation(elevation, toPlane, toWorld);
  // The extension points belong to this class, so they are moved here with the same elevation and
  // matrices the base was given.
  m_firstExtensionPoint = movePointToElevation(m_firstExtensionPoint, elevation, toPlane, toWorld);
  m_secondExtensionPoint = movePointToElevation(m_secondExtensionPoint, elevation, toPlane, toWorld);
}

// Null data changes nothing. The definition point is set after the base has applied its share, so
// the value from the context data is the one that stays.
void OdDbAlignedDimensionImpl::applyContextData(const OdDbDimensionObjectContextData* data) {
  if (!data) return;
  OdDbDimensionImpl::applyContextData(data);
  m_definitionPoint = data->firstKindPointOf();
}

// The angles are relative to the dimension's plane, so they are turned into two directions,
// carried through the transform and measured again in the new plane. Example: with rotation 0 and
// oblique 0, a turn of 30 degrees about the normal brings the directions from 0 and 90 to 30 and
// 120 degrees; the rotation becomes 30 degrees and the oblique angle stays 0.
OdResult OdDbRotatedDimensionImpl::transformGeometry(const OdGeMatrix3d& xform, bool copy) {
  // Saved before the base call, because the matrix below needs the normal from before the
  // transform as well as the one after it.
  const OdGeVector3d oldNormal = m_normal;
  const OdResult result = OdDbAlignedDimensionImpl::transformGeometry(xform, copy);
  if (result != eOk) return result;
  // Applied from right to left: old plane to world, the transform itself, then world to new plane.
  const OdGeMatrix3d planes = dimfile::worldToPlane(m_normal) * xform * dimfile::planeToWorld(oldNormal);
  const double r = m_rotationAngle;
  // A stored oblique angle of 0 stands for extension lines perpendicular to the dimension line, so
  // a right angle is used for the calculation. Without this both directions would coincide.
  const double o = std::fabs(m_obliqueAngle) <= 1e-10 ? std::numbers::pi / 2 : m_obliqueAngle;
  const OdGeVector3d d1 = OdGeMatrix3d::transformVector(planes, OdGeVector3d(std::cos(r), std::sin(r), 0.0));
  const OdGeVector3d d2 = OdGeMatrix3d::transformVector(planes, OdGeVector3d(std::cos(r + o), std::sin(r + o), 0.0));
  // Only the direction of each vector counts, not its length, so a uniform positive scale leaves
  // the angles alone.
  m_rotationAngle = std::atan2(d1.y, d1.x);
  const double oblique = std::atan2(d2.y, d2.x) - m_rotationAngle;
  // Turns a right angle back into the stored 0, the reverse of the substitution above, so that a
  // plain dimension does not gain an explicit oblique angle.
  m_obliqueAngle = std::fabs(oblique - std::numbers::pi / 2) <= 1e-10 ? 0.0 : oblique;
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Aligned.

OdSmartPtr<OdDbAlignedDimension> OdDbAlignedDimension::createObject() {
  // The class description must exist before an object can be allocated, so an early call throws
  // instead of returning null.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdSmartPtr<OdDbAlignedDimension>(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDbAlignedDimension::fetchFirstExtensionPoint() const {
  return dimkind::readImpl<Aligned>(this)->m_firstExtensionPoint;
}
void OdDbAlignedDimension::assignFirstExtensionPoint(const OdGePoint3d& point) {
  dimkind::writeImpl<Aligned>(this)->m_firstExtensionPoint = point;
}
OdGePoint3d OdDbAlignedDimension::fetchSecondExtensionPoint() const {
  return dimkind::readImpl<Aligned>(this)->m_secondExtensionPoint;
}
void OdDbAlignedDimension::assignSecondExtensionPoint(const OdGePoint3d& point) {
  dimkind::writeImpl<Aligned>(this)->m_secondExtensionPoint = point;
}
OdGePoint3d OdDbAlignedDimension::fetchDimensionLinePoint() const {
  // The implementation's definition point is handed over as the default. The setter below uses the
  // same context type and index 0, and the two must stay matched for a set point to be read back.
  return dimkind::pointDefaultAware<AlignedCtx>(this, 0, dimkind::readImpl<Aligned>(this)->m_definitionPoint);
}
void OdDbAlignedDimension::assignDimensionLinePoint(const OdGePoint3d& point) {
  dimkind::assignContextPoint<AlignedCtx>(this, 0, dimkind::writeImpl<Aligned>(this)->m_definitionPoint, point);
}
double OdDbAlignedDimension::fetchJogHeightFactor() const {
  requireReadable();
  return jogHeightFactorOf(this);
}
void OdDbAlignedDimension::assignJogPosition(const OdGePoint3d& point) { assignDimJagPosition(this, point); }
bool OdDbAlignedDimension::hasJogSymbol() const { return dimJagPositionFlag(this); }
OdGePoint3d OdDbAlignedDimension::fetchJogPosition() const { return dimJagPosition(this); }

OdResult OdDbAlignedDimension::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbDimension::readDwgFields(filer);
  if (result != eOk) return result;
  Aligned* impl = static_cast<Aligned*>(OdDbDimensionImpl::getImpl(this));
  // These four fields have to be read in the order writeDwgFields puts them out; swapping two
  // points would go unnoticed, as they have the same type.
  impl->m_firstExtensionPoint = filer->readPoint3d();
  impl->m_secondExtensionPoint = filer->readPoint3d();
  impl->m_definitionPoint = filer->readPoint3d();
  impl->m_obliqueAngle = filer->readDouble();
  return eOk;
}

void OdDbAlignedDimension::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbDimension::writeDwgFields(filer);
  const Aligned* impl = static_cast<const Aligned*>(OdDbDimensionImpl::getImpl(this));
  filer->writePoint3d(impl->m_firstExtensionPoint);
  filer->writePoint3d(impl->m_secondExtensionPoint);
  filer->writePoint3d(impl->m_definitionPoint);
  filer->writeDouble(impl->m_obliqueAngle);
}

OdResult OdDbAlignedDimension::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbDimension::readDxfFields(filer);
  if (result != eOk) return result;
  Aligned* impl = static_cast<Aligned*>(OdDbDimensionImpl::getImpl(this));
  dimkind::readSubclass(filer, OD_T("AcDbAlignedDimension"), impl, false, [&](int code) {
    if (readLinearGroup(filer, code, impl)) return true;
    // A rotation in an aligned dimension's section has no meaning.
    if (code == 40 || code == 50) filer->readAngle();
    return false;
  });
  return eOk;
}

void OdDbAlignedDimension::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbDimension::writeDxfFields(filer);
  // The angle 0.0 reaches the output only for a bag filer; for others the false flag suppresses
  // group 50.
  writeLinearDxf(filer, static_cast<const Aligned*>(OdDbDimensionImpl::getImpl(this)), 0.0, false);
}

OdResult OdDbAlignedDimension::readDxfFieldsR12(OdDbDxfFiler* filer) {
  // This instantiation consumes a group 50 without storing it.
  return dimfile::readR12Record(this, filer, &readR12Linear<false>);
}

void OdDbAlignedDimension::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  // R12 records have no subclass markers, so the groups of this kind simply follow those of the
  // base.
  OdDbDimension::writeDxfFieldsR12(filer);
  const Aligned* impl = static_cast<const Aligned*>(OdDbDimensionImpl::getImpl(this));
  entfile::writeR12Point(filer, 13, impl->m_firstExtensionPoint);
  entfile::writeR12Point(filer, 14, impl->m_secondExtensionPoint);
  dimfile::writeAngleUnlessZero(filer, 52, impl->m_obliqueAngle);
}

// ---------------------------------------------------------------------------------------------
// Rotated.

OdSmartPtr<OdDbRotatedDimension> OdDbRotatedDimension::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdSmartPtr<OdDbRotatedDimension>(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDbRotatedDimension::fetchFirstExtensionPoint() const {
  return dimkind::readImpl<Rotated>(this)->m_firstExtensionPoint;
}
void OdDbRotatedDimension::assignFirstExtensionPoint(const OdGePoint3d& point) {
  dimkind::writeImpl<Rotated>(this)->m_firstExtensionPoint = point;
}
OdGePoint3d OdDbRotatedDimension::fetchSecondExtensionPoint() const {
  return dimkind::readImpl<Rotated>(this)->m_secondExtensionPoint;
}
void OdDbRotatedDimension::assignSecondExtensionPoint(const OdGePoint3d& point) {
  dimkind::writeImpl<Rotated>(this)->m_secondExtensionPoint = point;
}
OdGePoint3d OdDbRotatedDimension::fetchDimensionLinePoint() const {
  return dimkind::pointDefaultAware<AlignedCtx>(this, 0, dimkind::readImpl<Rotated>(this)->m_definitionPoint);
}
void OdDbRotatedDimension::assignDimensionLinePoint(const OdGePoint3d& point) {
  dimkind::assignContextPoint<AlignedCtx>(this, 0, dimkind::writeImpl<Rotated>(this)->m_definitionPoint, point);
}
double OdDbRotatedDimension::fetchJogHeightFactor() const {
  requireReadable();
  return jogHeightFactorOf(this);
}
void OdDbRotatedDimension::assignJogPosition(const OdGePoint3d& point) { assignDimJagPosition(this, point); }
bool OdDbRotatedDimension::hasJogSymbol() const { return dimJagPositionFlag(this); }
OdGePoint3d OdDbRotatedDimension::fetchJogPosition() const { return dimJagPosition(this); }
double OdDbRotatedDimension::fetchRotationAngle() const { return dimkind::readImpl<Rotated>(this)->m_rotationAngle; }
void OdDbRotatedDimension::assignRotationAngle(double angle) {
  dimkind::writeImpl<Rotated>(this)->m_rotationAngle = angle;
}

OdResult OdDbRotatedDimension::readDwgFields(OdDbDwgFiler* filer) {
  // The call goes straight to OdDbDimension, not to the aligned class, so the four shared fields
  // are read again here. A change to the shared layout has to be made in the readers and writers
  // of both classes.
  const OdResult result = OdDbDimension::readDwgFields(filer);
  if (result != eOk) return result;
  Rotated* impl = static_cast<Rotated*>(OdDbDimensionImpl::getImpl(this));
  impl->m_firstExtensionPoint = filer->readPoint3d();
  impl->m_secondExtensionPoint = filer->readPoint3d();
  impl->m_definitionPoint = filer->readPoint3d();
  impl->m_obliqueAngle = filer->readDouble();
  // The rotation comes last, after the fields shared with the aligned kind, just as the writer
  // places it.
  impl->m_rotationAngle = filer->readDouble();
  return eOk;
}

void OdDbRotatedDimension::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbDimension::writeDwgFields(filer);
  const Rotated* impl = static_cast<const Rotated*>(OdDbDimensionImpl::getImpl(this));
  filer->writePoint3d(impl->m_firstExtensionPoint);
  filer->writePoint3d(impl->m_secondExtensionPoint);
  filer->writePoint3d(impl->m_definitionPoint);
  filer->writeDouble(impl->m_obliqueAngle);
  // Written unconditionally, even at 0, because an untagged field left out would shift everything
  // read after it.
  filer->writeDouble(impl->m_rotationAngle);
}

OdResult OdDbRotatedDimension::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbDimension::readDxfFields(filer);
  if (result != eOk) return result;
  Rotated* impl = static_cast<Rotated*>(OdDbDimensionImpl::getImpl(this));
  const bool had = dimkind::readSubclass(filer, OD_T("AcDbAlignedDimension"), impl, true, [&](int code) {
    // The shared codes are tried first, and a group taken there must end the callback at once
    // because its value is already consumed.
    if (readLinearGroup(filer, code, impl)) return true;
    switch (code) {
      case 50: impl->m_rotationAngle = filer->readAngle(); return true;
      // Nothing is stored for these codes, but they are reported as handled. Groups 15, 16 and 40
      // are among those writeLinearDxf emits for a bag filer.
      case 12:
      case 15:
      case 16:
      case 40: return true;
      default: return false;
    }
  });
  // The rotated section is looked for only when the aligned one was reported as read. Its callback
  // claims no group, since the angle has been taken above.
  if (had) dimkind::readSubclass(filer, OD_T("AcDbRotatedDimension"), impl, true, [](int) { return false; });
  return eOk;
}

void OdDbRotatedDimension::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbDimension::writeDxfFields(filer);
  const Rotated* impl = static_cast<const Rotated*>(OdDbDimensionImpl::getImpl(this));
  // Passing true adds the rotated marker and lets a nonzero angle through to ordinary filers.
  writeLinearDxf(filer, impl, impl->m_rotationAngle, true);
}

OdResult OdDbRotatedDimension::readDxfFieldsR12(OdDbDxfFiler* filer) {
  return dimfile::readR12Record(this, filer, &readR12Linear<true>);
}

void OdDbRotatedDimension::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbDimension::writeDxfFieldsR12(filer);
  const Rotated* impl = static_cast<const Rotated*>(OdDbDimensionImpl::getImpl(this));
  filer->writePoint3d(13, impl->m_firstExtensionPoint);
  filer->writePoint3d(14, impl->m_secondExtensionPoint);
  // Both angles are left out at zero, and the R12 reader then leaves the matching field untouched.
  dimfile::writeAngleUnlessZero(filer, 50, impl->m_rotationAngle);
  dimfile::writeAngleUnlessZero(filer, 52, impl->m_obliqueAngle);
}
