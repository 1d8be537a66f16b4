// The dimensions measured from a centre: radial, diametric and large radial (jogged).

#include <cmath>

#include "database/filers/OdDbDwgFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbDimensionKindSupport.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRadialDimensionLarge.h"
#include "geometry/math/OdGeTolerance.h"

// Stores, transforms and files the points of three dimension kinds through paired implementation
// objects. Radial and diametric share their DXF and R12 group reading, but m_definitionPoint means
// the centre for one and the far chord point for the other. The large kind keeps its centre in a
// field of its own, copies it to m_definitionPoint before writing, and brings the two together
// again on reading. Chord, far chord, override centre and jog points go through context-data
// helpers, while centres and leader lengths are accessed directly on the implementation.
ODDB_DEFINE_MEMBERS(OdDbRadialDimension, OdDbRadialDimensionImpl, OdDbDimension, OdDbDimension)
ODDB_DEFINE_MEMBERS(OdDbDiametricDimension, OdDbDiametricDimensionImpl, OdDbDimension, OdDbDimension)
ODRX_DEFINE_MEMBERS(OdDbRadialDimensionLarge, OdDbDimension, OD_T("AcDbRadialDimensionLarge"),
                    OdDbRadialDimensionLarge::newPairedObject, 25, 0, 1025, OD_T("LARGE_RADIAL_DIMENSION"),
                    OD_T("ObjectDBX Classes"), 131)

namespace {

using Radial = OdDbRadialDimensionImpl;
using Diametric = OdDbDiametricDimensionImpl;
using Large = OdDbRadialDimensionLargeImpl;
using RadialCtx = OdDbRadialDimensionObjectContextData;
using DiametricCtx = OdDbDiametricDimensionObjectContextData;
using LargeCtx = OdDbRadialDimensionLargeObjectContextData;

// The R12 groups of radial and diametric dimensions: 15 and 40.
bool readR12Radial(OdDbDimension* dimension, OdDbDxfFiler* filer, int code) {
  // The cast is unchecked and also serves diametric dimensions, so their implementation must be
  // usable as a Radial too.
  auto* impl = static_cast<Radial*>(OdDbDimensionImpl::getImpl(dimension));
  bool zRead = false;
  if (entfile::readR12Coordinate(filer, code, 15, impl->m_chordPoint, zRead)) return true;
  if (code == 40) {
    impl->m_leaderLength = filer->readDouble();
    return true;
  }
  // False tells the record reader that the group was not taken here.
  return false;
}

void writeR12Radial(OdDbDxfFiler* filer, const Radial* impl) {
  // Mirrors readR12Radial. The definition point, which is the centre or the far chord point, is
  // not written here.
  entfile::writeR12Point(filer, 15, impl->m_chordPoint);
  filer->writeDouble(40, impl->m_leaderLength);
}

// Radial and diametric sections differ only in their marker, so both kinds read through this one
// function. It fills the chord point and the leader length and leaves the definition point alone.
bool readRadialSubclass(OdDbDxfFiler* filer, const OdChar* marker, Radial* impl) {
  return dimkind::readSubclass(filer, marker, impl, true, [&](int code) {
    switch (code) {
      case 15: impl->m_chordPoint = filer->readPoint3d(); return true;
      case 40: impl->m_leaderLength = filer->readDouble(); return true;
      // Recognised without storing a value; the DXF writers of both kinds put zeros in these
      // groups for a bag filer.
      case 13:
      case 14:
      case 16:
      case 50: return true;
      default: return false;
    }
  });
}

// The extension arc of the "ACAD_DSTYLE_DIMRADIAL_EXTENSION" data, after the read check.
bool extensionArcOn(const OdDbDimension* dimension) {
  dimension->requireReadable();
  return dimRadialExtensionFlag(dimension);
}
double extensionArcStart(const OdDbDimension* dimension) {
  dimension->requireReadable();
  return dimRadialExtensionValueA(dimension);
}
double extensionArcEnd(const OdDbDimension* dimension) {
  dimension->requireReadable();
  return dimRadialExtensionValueB(dimension);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Implementation hooks.

double dimkind::transformedHorizontal(const OdDbDimensionImpl* impl, const OdGeMatrix3d& xform,
                                      const OdGeVector3d& oldNormal) {
  // At this point m_horizontalDirection must still be the old angle and m_normal already the new
  // normal. Callers therefore run the base transform first and pass in the normal they saved
  // before it.
  return dimfile::transformedHorizontalDirection(impl->m_horizontalDirection, xform, oldNormal, impl->m_normal);
}

OdResult OdDbRadialDimensionImpl::transformGeometry(const OdGeMatrix3d& xform, bool copy) {
  const OdGeVector3d oldNormal = m_normal;
  // Direction from the chord point towards the centre, taken before the base call can move the
  // definition point. The leader length is a plain number that a matrix cannot transform, so the
  // leader is rebuilt as a segment along this direction and measured again afterwards.
  OdGeVector3d along = m_definitionPoint - m_chordPoint;
  // When the centre lies on the chord point there is no direction to normalise, and the division
  // would be by a length of about zero. The horizontal direction then supplies the unit vector; an
  // angle of 0 gives (1, 0, 0).
  if (along.isNegligible())
    along = OdGeVector3d(std::cos(-m_horizontalDirection), std::sin(-m_horizontalDirection), 0.0);
  else
    along = along / along.length();
  const OdGePoint3d oldChord = m_chordPoint;
  const double oldLength = m_leaderLength;
  const OdResult result = OdDbDimensionImpl::transformGeometry(xform, copy);
  // After a failed base transform the chord point and the leader length are still the old ones.
  if (result != eOk) return result;
  // Example: centre (0, 0, 0), chord point (5, 0, 0) and length 2 give the direction (-1, 0, 0)
  // and the end (3, 0, 0). Scaling by 2 moves the chord point to (10, 0, 0) and the end to (6, 0,
  // 0), so the new length is 4.
  OdGePoint3d leaderEnd = oldChord + along * oldLength;
  m_chordPoint.transformBy(xform);
  leaderEnd.transformBy(xform);
  const double length = m_chordPoint.distanceTo(leaderEnd);
  // A distance has no sign, so the sign of the old length is put back: with length -2 the same
  // scaling gives -4.
  m_leaderLength = oldLength < 0.0 ? -length : length;
  if (copy) m_horizontalDirection = dimkind::transformedHorizontal(this, xform, oldNormal);
  return eOk;
}

void OdDbRadialDimensionImpl::placeAtElevation(double elevation, const OdGeMatrix3d& toPlane,
                                               const OdGeMatrix3d& toWorld) {
  OdDbDimensionImpl::placeAtElevation(elevation, toPlane, toWorld);
  // Only points move to the elevation; the leader length is not recomputed here.
  m_chordPoint = movePointToElevation(m_chordPoint, elevation, toPlane, toWorld);
}

void OdDbRadialDimensionImpl::applyContextData(const OdDbDimensionObjectContextData* data) {
  // Null data leaves all stored values as they are.
  if (!data) return;
  OdDbDimensionImpl::applyContextData(data);
  // Only the chord point is taken from the context data in this step, matching slot 0 in
  // fetchChordPoint and assignChordPoint.
  m_chordPoint = data->firstKindPointOf();
}

void OdDbDiametricDimensionImpl::applyContextData(const OdDbDimensionObjectContextData* data) {
  if (!data) return;
  OdDbDimensionImpl::applyContextData(data);
  m_chordPoint = data->firstKindPointOf();
  // The definition point is the far chord point of a diametric dimension, so it comes from the
  // second kind point. Setting it after the base call makes this value the final one.
  m_definitionPoint = data->secondKindPointOf();
}

OdResult OdDbRadialDimensionLargeImpl::transformGeometry(const OdGeMatrix3d& xform, bool copy) {
  const OdGeVector3d oldNormal = m_normal;
  const OdResult result = OdDbDimensionImpl::transformGeometry(xform, copy);
  if (result != eOk) return result;
  // The large kind's centre is a separate field, so it is transformed here along with the other
  // three points. Leaving one out would pull the jogged leader apart.
  for (OdGePoint3d* point : {&m_centerPoint, &m_chordPoint, &m_overrideCenter, &m_jogPoint}) point->transformBy(xform);
  if (copy) m_horizontalDirection = dimkind::transformedHorizontal(this, xform, oldNormal);
  return eOk;
}

void OdDbRadialDimensionLargeImpl::applyContextData(const OdDbDimensionObjectContextData* data) {
  if (!data) return;
  OdDbDimensionImpl::applyContextData(data);
  // First, second and third follow the slots 0, 1 and 2 that the getters and setters of these
  // points use. The centre is not taken from the context data here.
  m_chordPoint = data->firstKindPointOf();
  m_overrideCenter = data->secondKindPointOf();
  m_jogPoint = data->thirdKindPointOf();
}

void OdDbRadialDimensionLargeImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  // No format or version is tested here; both go on unchanged to the shared helper, together with
  // this implementation.
  dimkind::downgradeToExplodedForSave(this, object, format, version);
}

// ---------------------------------------------------------------------------------------------
// Radial.

OdSmartPtr<OdDbRadialDimension> OdDbRadialDimension::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdSmartPtr<OdDbRadialDimension>(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDbRadialDimension::fetchChordPoint() const {
  return dimkind::pointContextFirst<RadialCtx>(this, 0, dimkind::readImpl<Radial>(this)->m_chordPoint);
}
void OdDbRadialDimension::assignChordPoint(const OdGePoint3d& point) {
  // Slot 0 is the one fetchChordPoint reads. The stored field is passed as well, so the helper has
  // both places at hand.
  dimkind::assignContextPoint<RadialCtx>(this, 0, dimkind::writeImpl<Radial>(this)->m_chordPoint, point);
}
// The centre is the definition point itself and bypasses the context data, so it does not vary
// with the current scale.
OdGePoint3d OdDbRadialDimension::fetchCenterPoint() const { return dimkind::readImpl<Radial>(this)->m_definitionPoint; }
void OdDbRadialDimension::assignCenterPoint(const OdGePoint3d& point) {
  dimkind::writeImpl<Radial>(this)->m_definitionPoint = point;
}
double OdDbRadialDimension::fetchLeaderLength() const { return dimkind::readImpl<Radial>(this)->m_leaderLength; }
void OdDbRadialDimension::assignLeaderLength(double length) {
  dimkind::writeImpl<Radial>(this)->m_leaderLength = length;
}
bool OdDbRadialDimension::showsExtensionArc() const { return extensionArcOn(this); }
double OdDbRadialDimension::fetchExtensionArcStartAngle() const { return extensionArcStart(this); }
double OdDbRadialDimension::fetchExtensionArcEndAngle() const { return extensionArcEnd(this); }

OdResult OdDbRadialDimension::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbDimension::readDwgFields(filer);
  if (result != eOk) return result;
  Radial* impl = static_cast<Radial*>(OdDbDimensionImpl::getImpl(this));
  // The centre comes before the chord point. The diametric record has its two points the other way
  // round, so the two readers cannot simply be merged.
  impl->m_definitionPoint = filer->readPoint3d();
  impl->m_chordPoint = filer->readPoint3d();
  impl->m_leaderLength = filer->readDouble();
  return eOk;
}

void OdDbRadialDimension::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbDimension::writeDwgFields(filer);
  const Radial* impl = static_cast<const Radial*>(OdDbDimensionImpl::getImpl(this));
  filer->writePoint3d(impl->m_definitionPoint);
  filer->writePoint3d(impl->m_chordPoint);
  filer->writeDouble(impl->m_leaderLength);
}

OdResult OdDbRadialDimension::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbDimension::readDxfFields(filer);
  if (result != eOk) return result;
  // The centre is not part of this section; only the chord point and the leader length are stored
  // from it.
  readRadialSubclass(filer, OD_T("AcDbRadialDimension"), static_cast<Radial*>(OdDbDimensionImpl::getImpl(this)));
  return eOk;
}

void OdDbRadialDimension::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbDimension::writeDxfFields(filer);
  const Radial* impl = static_cast<const Radial*>(OdDbDimensionImpl::getImpl(this));
  const bool bag = entfile::isBagFiler(filer);
  filer->writeString(100, OdString(OD_T("AcDbRadialDimension")));
  // A bag filer gets zeros in the groups this kind does not use, so 13 to 16, 40 and 50 all appear
  // in ascending order. Other filers get only 15 and 40 after the marker.
  if (bag) {
    filer->writePoint3d(13, OdGePoint3d());
    filer->writePoint3d(14, OdGePoint3d());
  }
  filer->writePoint3d(15, impl->m_chordPoint);
  if (bag) filer->writePoint3d(16, OdGePoint3d());
  filer->writeDouble(40, impl->m_leaderLength);
  if (bag) filer->writeDouble(50, 0.0);
}

OdResult OdDbRadialDimension::readDxfFieldsR12(OdDbDxfFiler* filer) {
  // The callback is shared with the diametric kind, so a change to its groups affects both.
  return dimfile::readR12Record(this, filer, &readR12Radial);
}

void OdDbRadialDimension::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbDimension::writeDxfFieldsR12(filer);
  writeR12Radial(filer, static_cast<const Radial*>(OdDbDimensionImpl::getImpl(this)));
}

// ---------------------------------------------------------------------------------------------
// Diametric.

OdSmartPtr<OdDbDiametricDimension> OdDbDiametricDimension::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdSmartPtr<OdDbDiametricDimension>(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDbDiametricDimension::fetchChordPoint() const {
  // Diametric getters use pointDefaultAware where the radial and large kinds use
  // pointContextFirst. Swapping the helpers could change which point is returned while context
  // data exists.
  return dimkind::pointDefaultAware<DiametricCtx>(this, 0, dimkind::readImpl<Diametric>(this)->m_chordPoint);
}
void OdDbDiametricDimension::assignChordPoint(const OdGePoint3d& point) {
  dimkind::assignContextPoint<DiametricCtx>(this, 0, dimkind::writeImpl<Diametric>(this)->m_chordPoint, point);
}
OdGePoint3d OdDbDiametricDimension::fetchFarChordPoint() const {
  // The far chord point lives in m_definitionPoint and in slot 1 of the context data. Code that
  // treats the definition point as a centre does not fit this kind.
  return dimkind::pointDefaultAware<DiametricCtx>(this, 1, dimkind::readImpl<Diametric>(this)->m_definitionPoint);
}
void OdDbDiametricDimension::assignFarChordPoint(const OdGePoint3d& point) {
  dimkind::assignContextPoint<DiametricCtx>(this, 1, dimkind::writeImpl<Diametric>(this)->m_definitionPoint, point);
}
double OdDbDiametricDimension::fetchLeaderLength() const { return dimkind::readImpl<Diametric>(this)->m_leaderLength; }
void OdDbDiametricDimension::assignLeaderLength(double length) {
  dimkind::writeImpl<Diametric>(this)->m_leaderLength = length;
}
bool OdDbDiametricDimension::showsExtensionArc() const { return extensionArcOn(this); }
double OdDbDiametricDimension::fetchExtensionArcStartAngle() const { return extensionArcStart(this); }
double OdDbDiametricDimension::fetchExtensionArcEndAngle() const { return extensionArcEnd(this); }

OdResult OdDbDiametricDimension::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbDimension::readDwgFields(filer);
  if (result != eOk) return result;
  Diametric* impl = static_cast<Diametric*>(OdDbDimensionImpl::getImpl(this));
  // The chord point is read first and goes to m_chordPoint, then the far one to m_definitionPoint,
  // the reverse of the radial order. Exchanging these lines would swap the two ends of the
  // diameter.
  impl->m_chordPoint = filer->readPoint3d();
  impl->m_definitionPoint = filer->readPoint3d();
  impl->m_leaderLength = filer->readDouble();
  return eOk;
}

void OdDbDiametricDimension::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbDimension::writeDwgFields(filer);
  const Diametric* impl = static_cast<const Diametric*>(OdDbDimensionImpl::getImpl(this));
  filer->writePoint3d(impl->m_chordPoint);
  filer->writePoint3d(impl->m_definitionPoint);
  filer->writeDouble(impl->m_leaderLength);
}

OdResult OdDbDiametricDimension::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbDimension::readDxfFields(filer);
  if (result != eOk) return result;
  // Treats the implementation as a Radial to share the reader. The far chord point is not in this
  // section, so m_definitionPoint keeps what it held after the base read.
  readRadialSubclass(filer, OD_T("AcDbDiametricDimension"), static_cast<Radial*>(OdDbDimensionImpl::getImpl(this)));
  return eOk;
}

void OdDbDiametricDimension::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbDimension::writeDxfFields(filer);
  const Diametric* impl = static_cast<const Diametric*>(OdDbDimensionImpl::getImpl(this));
  const bool bag = entfile::isBagFiler(filer);
  filer->writeString(100, OdString(OD_T("AcDbDiametricDimension")));
  if (bag) {
    filer->writePoint3d(13, OdGePoint3d());
    filer->writePoint3d(14, OdGePoint3d());
  }
  filer->writePoint3d(15, impl->m_chordPoint);
  // For a bag filer group 50 comes before 40 here, while the radial writer puts it last. The
  // reader selects by group code, so it accepts either order.
  if (bag) {
    filer->writePoint3d(16, OdGePoint3d());
    filer->writeDouble(50, 0.0);
  }
  filer->writeDouble(40, impl->m_leaderLength);
}

OdResult OdDbDiametricDimension::readDxfFieldsR12(OdDbDxfFiler* filer) {
  return dimfile::readR12Record(this, filer, &readR12Radial);
}

void OdDbDiametricDimension::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbDimension::writeDxfFieldsR12(filer);
  writeR12Radial(filer, static_cast<const Radial*>(OdDbDimensionImpl::getImpl(this)));
}

// ---------------------------------------------------------------------------------------------
// Large radial.

OdDbRadialDimensionLarge::OdDbRadialDimensionLarge(OdDbObjectImpl* impl) : OdDbDimension(impl) {}

// Registered as the factory in ODRX_DEFINE_MEMBERS above. It builds the public object together
// with its Large implementation, and the smart pointer adopts the new object.
OdRxObjectPtr OdDbRadialDimensionLarge::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbRadialDimensionLarge, Large>::allocatePairedObject(), kOdAdopt);
}

OdSmartPtr<OdDbRadialDimensionLarge> OdDbRadialDimensionLarge::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  // Names the object and implementation types directly, the same pair as in newPairedObject; the
  // two calls must stay in step.
  return OdSmartPtr<OdDbRadialDimensionLarge>(OdObjectWithImpl<OdDbRadialDimensionLarge, Large>::allocatePairedObject(),
                                              kOdAdopt);
}

OdGePoint3d OdDbRadialDimensionLarge::fetchCenterPoint() const { return dimkind::readImpl<Large>(this)->m_centerPoint; }
void OdDbRadialDimensionLarge::assignCenterPoint(const OdGePoint3d& point) {
  // Sets only m_centerPoint. The definition point may differ from it until writeDwgFields or
  // writeDxfFields copies the centre over.
  dimkind::writeImpl<Large>(this)->m_centerPoint = point;
}
OdGePoint3d OdDbRadialDimensionLarge::fetchChordPoint() const {
  // The context slots of this kind are 0 for the chord point, 1 for the override centre and 2 for
  // the jog point. Each getter and setter pair below relies on that numbering.
  return dimkind::pointContextFirst<LargeCtx>(this, 0, dimkind::readImpl<Large>(this)->m_chordPoint);
}
void OdDbRadialDimensionLarge::assignChordPoint(const OdGePoint3d& point) {
  dimkind::assignContextPoint<LargeCtx>(this, 0, dimkind::writeImpl<Large>(this)->m_chordPoint, point);
}
OdGePoint3d OdDbRadialDimensionLarge::fetchOverrideCenter() const {
  return dimkind::pointContextFirst<LargeCtx>(this, 1, dimkind::readImpl<Large>(this)->m_overrideCenter);
}
void OdDbRadialDimensionLarge::assignOverrideCenter(const OdGePoint3d& point) {
  dimkind::assignContextPoint<LargeCtx>(this, 1, dimkind::writeImpl<Large>(this)->m_overrideCenter, point);
}
OdGePoint3d OdDbRadialDimensionLarge::fetchJogPoint() const {
  return dimkind::pointContextFirst<LargeCtx>(this, 2, dimkind::readImpl<Large>(this)->m_jogPoint);
}
void OdDbRadialDimensionLarge::assignJogPoint(const OdGePoint3d& point) {
  dimkind::assignContextPoint<LargeCtx>(this, 2, dimkind::writeImpl<Large>(this)->m_jogPoint, point);
}
double OdDbRadialDimensionLarge::fetchJogAngle() const {
  requireReadable();
  // The angle comes from the dimension variable, not from a field read or written by the filing
  // methods below.
  return fetchDimjogang();
}
bool OdDbRadialDimensionLarge::showsExtensionArc() const { return extensionArcOn(this); }
double OdDbRadialDimensionLarge::fetchExtensionArcStartAngle() const { return extensionArcStart(this); }
double OdDbRadialDimensionLarge::fetchExtensionArcEndAngle() const { return extensionArcEnd(this); }

OdResult OdDbRadialDimensionLarge::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbDimension::readDwgFields(filer);
  if (result != eOk) return result;
  Large* impl = static_cast<Large*>(OdDbDimensionImpl::getImpl(this));
  impl->m_centerPoint = filer->readPoint3d();
  // Replaces whatever the base read left in the definition point, so both fields agree after
  // loading.
  impl->m_definitionPoint = impl->m_centerPoint;
  impl->m_chordPoint = filer->readPoint3d();
  // The value is dropped, but it has to be read: it sits between the chord point and the override
  // centre, and skipping it would shift both points that follow.
  filer->readDouble();
  impl->m_overrideCenter = filer->readPoint3d();
  impl->m_jogPoint = filer->readPoint3d();
  return eOk;
}

void OdDbRadialDimensionLarge::writeDwgFields(OdDbDwgFiler* filer) const {
  Large* impl = static_cast<Large*>(OdDbDimensionImpl::getImpl(this));
  // Has to happen before the base call, so that the base part of the record is written with the
  // current centre and not with an older definition point. This changes the implementation even
  // though the method is const.
  impl->m_definitionPoint = impl->m_centerPoint;
  OdDbDimension::writeDwgFields(filer);
  filer->writePoint3d(impl->m_centerPoint);
  filer->writePoint3d(impl->m_chordPoint);
  // Holds the place of the number that readDwgFields reads and drops.
  filer->writeDouble(0.0);
  filer->writePoint3d(impl->m_overrideCenter);
  filer->writePoint3d(impl->m_jogPoint);
}

OdResult OdDbRadialDimensionLarge::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbDimension::readDxfFields(filer);
  if (result != eOk) return result;
  Large* impl = static_cast<Large*>(OdDbDimensionImpl::getImpl(this));
  const bool had = dimkind::readSubclass(filer, OD_T("AcDbRadialDimensionLarge"), impl, false, [&](int code) {
    switch (code) {
      // Groups 13 and 14 carry real points here, unlike in the radial and diametric sections,
      // where they are ignored.
      case 13: impl->m_overrideCenter = filer->readPoint3d(); return true;
      case 14: impl->m_jogPoint = filer->readPoint3d(); return true;
      case 15: impl->m_chordPoint = filer->readPoint3d(); return true;
      // Groups 16 and 40 are read and then dropped; the writer puts only zeros in them.
      case 16: filer->readPoint3d(); return true;
      case 40: filer->readDouble(); return true;
      default: return false;
    }
  });
  // No group of this section holds the centre, so it is taken from the definition point. Example:
  // a centre of (10, 0, 0) is copied to the definition point on writing and comes back to
  // m_centerPoint here. If the section reader returns false, m_centerPoint stays as it was.
  if (had) impl->m_centerPoint = impl->m_definitionPoint;
  return eOk;
}

void OdDbRadialDimensionLarge::writeDxfFields(OdDbDxfFiler* filer) const {
  Large* impl = static_cast<Large*>(OdDbDimensionImpl::getImpl(this));
  // The definition point is the centre's only way into DXF, so it must be brought up to date
  // before the base call.
  impl->m_definitionPoint = impl->m_centerPoint;
  OdDbDimension::writeDxfFields(filer);
  filer->writeString(100, OdString(OD_T("AcDbRadialDimensionLarge")));
  filer->writePoint3d(13, impl->m_overrideCenter);
  filer->writePoint3d(14, impl->m_jogPoint);
  filer->writePoint3d(15, impl->m_chordPoint);
  // Group 16 is added for a bag filer only, whereas the zero in group 40 is written for every
  // filer.
  if (entfile::isBagFiler(filer)) filer->writePoint3d(16, OdGePoint3d());
  filer->writeDouble(40, 0.0);
}
