// The ordinate dimension: the X or Y distance of a feature from an origin, with a leader to the
// text. The axis choice is the dimension's flag of bit 64 in DXF 70.

#include "database/filers/OdDbDwgFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "dimension/OdDbDimensionKindSupport.h"
#include "dimension/OdDbOrdinateDimension.h"

// Implements the ordinate dimension as a thin public class over a paired implementation object
// that holds the points and the axis flag. The origin and the leader end pass through helpers that
// also consider the context data of the current scale, while the feature point and the axis flag
// are read and written directly on the implementation. The DWG and DXF readers and writers call
// the base class first and then handle this kind's own values. DWG values carry no tags, so its
// reader and writer must keep the same order.
ODDB_DEFINE_MEMBERS(OdDbOrdinateDimension, OdDbOrdinateDimensionImpl, OdDbDimension, OdDbDimension)

namespace {

using Ordinate = OdDbOrdinateDimensionImpl;
using OrdinateCtx = OdDbOrdinateDimensionObjectContextData;

// The return value tells the R12 record reader whether the group was taken here: 13 is tried for
// the feature point, then 14 for the leader end. The cast is unchecked, so this callback may only
// be paired with a dimension whose implementation is the ordinate one.
bool readR12Ordinate(OdDbDimension* dimension, OdDbDxfFiler* filer, int code) {
  auto* impl = static_cast<Ordinate*>(OdDbDimensionImpl::getImpl(dimension));
  bool zRead = false;
  if (entfile::readR12Coordinate(filer, code, 13, impl->m_featurePoint, zRead)) return true;
  return entfile::readR12Coordinate(filer, code, 14, impl->m_leaderEndPoint, zRead);
}

}  // namespace

OdResult OdDbOrdinateDimensionImpl::transformGeometry(const OdGeMatrix3d& xform, bool copy) {
  // Saved first because the base call may replace m_normal, and the new horizontal direction is
  // worked out from both the old and the new normal.
  const OdGeVector3d oldNormal = m_normal;
  const OdResult result = OdDbDimensionImpl::transformGeometry(xform, copy);
  // On failure the feature point and the leader end keep their old values.
  if (result != eOk) return result;
  m_featurePoint.transformBy(xform);
  m_leaderEndPoint.transformBy(xform);
  // Must follow the base call, since the helper reads the new m_normal from the implementation.
  // Without copy the angle stays as the base call left it.
  if (copy) m_horizontalDirection = dimkind::transformedHorizontal(this, xform, oldNormal);
  return eOk;
}

void OdDbOrdinateDimensionImpl::placeAtElevation(double elevation, const OdGeMatrix3d& toPlane,
                                                 const OdGeMatrix3d& toWorld) {
  OdDbDimensionImpl::placeAtElevation(elevation, toPlane, toWorld);
  m_featurePoint = movePointToElevation(m_featurePoint, elevation, toPlane, toWorld);
  m_leaderEndPoint = movePointToElevation(m_leaderEndPoint, elevation, toPlane, toWorld);
}

OdSmartPtr<OdDbOrdinateDimension> OdDbOrdinateDimension::createObject() {
  // Without a registered class descriptor the call throws, so a caller does not get a null pointer
  // for that case.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdSmartPtr<OdDbOrdinateDimension>(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDbOrdinateDimension::fetchOriginPoint() const {
  // Slot 0 of the context data is the origin and slot 1 the leader end. A getter and its setter
  // must name the same slot and the same stored field, or a point that was set would not be the
  // one read back.
  return dimkind::pointContextFirst<OrdinateCtx>(this, 0, dimkind::readImpl<Ordinate>(this)->m_definitionPoint);
}
void OdDbOrdinateDimension::assignOriginPoint(const OdGePoint3d& point) {
  dimkind::assignContextPoint<OrdinateCtx>(this, 0, dimkind::writeImpl<Ordinate>(this)->m_definitionPoint, point);
}
OdGePoint3d OdDbOrdinateDimension::fetchLeaderEndPoint() const {
  return dimkind::pointContextFirst<OrdinateCtx>(this, 1, dimkind::readImpl<Ordinate>(this)->m_leaderEndPoint);
}
void OdDbOrdinateDimension::assignLeaderEndPoint(const OdGePoint3d& point) {
  dimkind::assignContextPoint<OrdinateCtx>(this, 1, dimkind::writeImpl<Ordinate>(this)->m_leaderEndPoint, point);
}
OdGePoint3d OdDbOrdinateDimension::fetchFeaturePoint() const {
  // Does not go through the context data, so the answer is the same whatever the current scale is.
  return dimkind::readImpl<Ordinate>(this)->m_featurePoint;
}
void OdDbOrdinateDimension::assignFeaturePoint(const OdGePoint3d& point) {
  dimkind::writeImpl<Ordinate>(this)->m_featurePoint = point;
}
bool OdDbOrdinateDimension::measuresAlongXAxis() const {
  return dimkind::readImpl<Ordinate>(this)->m_ordinateUsesXAxis;
}
void OdDbOrdinateDimension::switchToXAxis() { dimkind::writeImpl<Ordinate>(this)->m_ordinateUsesXAxis = true; }
void OdDbOrdinateDimension::switchToYAxis() { dimkind::writeImpl<Ordinate>(this)->m_ordinateUsesXAxis = false; }

OdResult OdDbOrdinateDimension::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbDimension::readDwgFields(filer);
  if (result != eOk) return result;
  Ordinate* impl = static_cast<Ordinate*>(OdDbDimensionImpl::getImpl(this));
  // The order origin, feature point, leader end, axis byte has to match writeDwgFields, or every
  // later value would be misread.
  impl->m_definitionPoint = filer->readPoint3d();
  impl->m_featurePoint = filer->readPoint3d();
  impl->m_leaderEndPoint = filer->readPoint3d();
  // Only bit 0 counts: 1 or 3 selects X, 0 or 2 selects Y. The writer stores just 0 or 1, so a 3
  // that was read goes back as 1.
  impl->m_ordinateUsesXAxis = (filer->readUInt8() & 1) != 0;
  return eOk;
}

void OdDbOrdinateDimension::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbDimension::writeDwgFields(filer);
  const Ordinate* impl = static_cast<const Ordinate*>(OdDbDimensionImpl::getImpl(this));
  filer->writePoint3d(impl->m_definitionPoint);
  filer->writePoint3d(impl->m_featurePoint);
  filer->writePoint3d(impl->m_leaderEndPoint);
  filer->writeUInt8(impl->m_ordinateUsesXAxis ? 1 : 0);
}

OdResult OdDbOrdinateDimension::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbDimension::readDxfFields(filer);
  if (result != eOk) return result;
  Ordinate* impl = static_cast<Ordinate*>(OdDbDimensionImpl::getImpl(this));
  dimkind::readSubclass(filer, OD_T("AcDbOrdinateDimension"), impl, true, [&](int code) {
    switch (code) {
      case 13: impl->m_featurePoint = filer->readPoint3d(); return true;
      case 14: impl->m_leaderEndPoint = filer->readPoint3d(); return true;
      // These four groups are recognised but their values are not stored; writeDxfFields fills
      // them with zeros for a bag filer.
      case 15:
      case 16:
      case 40:
      case 50: return true;
      default: return false;
    }
  });
  return eOk;
}

void OdDbOrdinateDimension::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbDimension::writeDxfFields(filer);
  const Ordinate* impl = static_cast<const Ordinate*>(OdDbDimensionImpl::getImpl(this));
  // The marker must equal the one readDxfFields looks for. Neither the origin nor the axis flag is
  // written in this section.
  filer->writeString(100, OdString(OD_T("AcDbOrdinateDimension")));
  filer->writePoint3d(13, impl->m_featurePoint);
  filer->writePoint3d(14, impl->m_leaderEndPoint);
  if (entfile::isBagFiler(filer)) {
    filer->writePoint3d(15, OdGePoint3d());
    filer->writePoint3d(16, OdGePoint3d());
    filer->writeDouble(40, 0.0);
    filer->writeDouble(50, 0.0);
  }
}

OdResult OdDbOrdinateDimension::readDxfFieldsR12(OdDbDxfFiler* filer) {
  return dimfile::readR12Record(this, filer, &readR12Ordinate);
}

void OdDbOrdinateDimension::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbDimension::writeDxfFieldsR12(filer);
  const Ordinate* impl = static_cast<const Ordinate*>(OdDbDimensionImpl::getImpl(this));
  // Same group codes and fields as in readR12Ordinate; a change to one side needs the same change
  // on the other.
  entfile::writeR12Point(filer, 13, impl->m_featurePoint);
  entfile::writeR12Point(filer, 14, impl->m_leaderEndPoint);
}
