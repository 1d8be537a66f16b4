/*
 * Implements a planar polyline whose own record holds the flags, curve type, default widths,
 * elevation, thickness and normal, while its corners are separate vertex entities reached through
 * the Impl. Vertex positions are kept in the normal's frame and the elevation is their common Z,
 * so results in world coordinates pass through a frame matrix. Drawing, extents and exploding
 * first build a temporary lightweight polyline with toLightweight; end points, parameters,
 * derivatives and area ask the chain the Impl builds. Reading takes the polyline's own fields
 * first and its vertices or their ids afterwards, and writing keeps the same order.
 */
#include "entities/polylines/OdDb2dPolyline.h"

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/polylines/OdDbHeavyPolylineCurve.h"
#include "entities/polylines/OdDb2dPolylineImpl.h"
#include "entities/polylines/OdDbHeavyPolylineImpl.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbPolylineVertexCache.h"
#include "entities/polylines/OdDbVertex.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDb2dPolyline, OdDb2dPolylineImpl, OdDbCurve, OdDbCurve)

namespace {

// A const polyline still yields a writable Impl, so constness gives no protection here: the
// setters below call requireWritable before they touch a field.
OdDb2dPolylineImpl* polyline2dImpl(const OdDb2dPolyline* polyline) { return OdDb2dPolylineImpl::getImpl(polyline); }

const OdChar* const k2dPolylineSubclass = OD_T("AcDb2dPolyline");

}  // namespace

// Without a class descriptor there is nothing to create from, hence the throw. The smart pointer
// adopts the new object's reference instead of adding one.
OdDb2dPolylinePtr OdDb2dPolyline::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDb2dPolylinePtr(allocatePairedObject(), kOdAdopt);
}

// Bit 0x02 wins when both fit bits are set. With 0x04 alone only curve type 5 means quadratic; any
// other value, 0 included, is reported as cubic.
int OdDb2dPolyline::polyKind() const {
  requireReadable();
  const OdDb2dPolylineImpl* self = polyline2dImpl(this);
  if (self->m_flags & 0x02) return kFitCurvePoly;
  if (self->m_flags & 0x04) return self->m_curveType == 5 ? kQuadSplinePoly : kCubicSplinePoly;
  return kSimplePoly;
}

// Keeps bits 0x02 and 0x04 exclusive and leaves the others alone: flags 0x83 set to a cubic spline
// become 0x85, still closed (0x01) and with linetype generation (0x80). The simple and fit kinds
// leave the old curve type in place, and an unknown kind changes nothing. No vertices are added or
// removed to suit the new kind.
void OdDb2dPolyline::assignPolyKind(int kind) {
  requireWritable();
  OdDb2dPolylineImpl* self = polyline2dImpl(this);
  switch (kind) {
    case kSimplePoly: self->m_flags &= static_cast<OdUInt16>(~0x06); break;
    case kFitCurvePoly: self->m_flags = static_cast<OdUInt16>((self->m_flags | 0x02) & ~0x04); break;
    case kQuadSplinePoly:
    case kCubicSplinePoly:
      self->m_curveType = kind == kQuadSplinePoly ? 5 : 6;
      self->m_flags = static_cast<OdUInt16>((self->m_flags & ~0x02) | 0x04);
      break;
    default: break;
  }
}

OdUInt16 OdDb2dPolyline::fetchFlags() const {
  requireReadable();
  return polyline2dImpl(this)->m_flags;
}
OdUInt16 OdDb2dPolyline::fetchCurveType() const {
  requireReadable();
  return polyline2dImpl(this)->m_curveType;
}
// Only the bit changes. The first vertex is not repeated at the end of the list; code that needs
// the closing segment derives it from this bit.
void OdDb2dPolyline::setPolylineClosed() {
  requireWritable();
  polyline2dImpl(this)->m_flags |= 0x01;
}
void OdDb2dPolyline::clearClosed() {
  requireWritable();
  polyline2dImpl(this)->m_flags &= static_cast<OdUInt16>(~0x01);
}
// Bit 0x80 lets the linetype pattern run on across the vertices instead of starting anew at each
// one.
bool OdDb2dPolyline::isLinetypeGenerated() const {
  requireReadable();
  return (polyline2dImpl(this)->m_flags & 0x80) != 0;
}
void OdDb2dPolyline::setLinetypeGeneration() {
  requireWritable();
  polyline2dImpl(this)->m_flags |= 0x80;
}
void OdDb2dPolyline::clearLinetypeGeneration() {
  requireWritable();
  polyline2dImpl(this)->m_flags &= static_cast<OdUInt16>(~0x80);
}
// The default widths apply to vertices whose own width is negative; see toLightweight and readDxf.
double OdDb2dPolyline::defaultStartWidth() const {
  requireReadable();
  return polyline2dImpl(this)->m_startWidth;
}
double OdDb2dPolyline::defaultEndWidth() const {
  requireReadable();
  return polyline2dImpl(this)->m_endWidth;
}
void OdDb2dPolyline::assignDefaultStartWidth(double width) {
  requireWritable();
  polyline2dImpl(this)->m_startWidth = width;
}
void OdDb2dPolyline::assignDefaultEndWidth(double width) {
  requireWritable();
  polyline2dImpl(this)->m_endWidth = width;
}
// Measured along the normal, not along world Z: with normal (0, 0, -1) an elevation of 5 lies at
// world Z -5.
double OdDb2dPolyline::fetchElevation() const {
  requireReadable();
  return polyline2dImpl(this)->m_elevation;
}
void OdDb2dPolyline::assignElevation(double elevation) {
  requireWritable();
  polyline2dImpl(this)->m_elevation = elevation;
}
double OdDb2dPolyline::fetchThickness() const {
  requireReadable();
  return polyline2dImpl(this)->m_thickness;
}
void OdDb2dPolyline::assignThickness(double thickness) {
  requireWritable();
  polyline2dImpl(this)->m_thickness = thickness;
}
OdGeVector3d OdDb2dPolyline::fetchNormal() const {
  requireReadable();
  return polyline2dImpl(this)->m_normal;
}
// Stores a unit vector: (0, 0, 2) becomes (0, 0, 1). The negated test also rejects a NaN length,
// which a plain "less than" would let through. Vertices and elevation are not converted, so a new
// normal moves the polyline in the world.
void OdDb2dPolyline::assignNormal(const OdGeVector3d& normal) {
  requireWritable();
  const double length = normal.length();
  if (!(length > 1e-10)) throw OdError(eInvalidInput);
  polyline2dImpl(this)->m_normal = normal / length;
}

OdDbObjectId OdDb2dPolyline::appendVertexEntity(OdDb2dVertex* vertex) {
  requireWritable();
  return polyline2dImpl(this)->addEntity(vertex);
}

// The vertex's own Z is ignored in favour of the elevation: with the default normal and elevation
// 5, a vertex at (1, 2, 9) gives (1, 2, 5).
OdGePoint3d OdDb2dPolyline::vertexPositionInWorld(const OdDb2dVertex* vertex) const {
  requireReadable();
  const OdGePoint3d p = vertex->fetchPosition();
  return entfile::ocsToWorld(OdGePoint3d(p.x, p.y, polyline2dImpl(this)->m_elevation), polyline2dImpl(this)->m_normal);
}

// Builds a new lightweight copy on every call, from the vertex cache when the Impl has one and
// otherwise from the vertices. Later changes to this polyline do not reach a copy already
// returned.
OdDbPolylinePtr OdDb2dPolyline::toLightweight() const {
  requireReadable();
  const OdDb2dPolylineImpl* self = polyline2dImpl(this);
  OdDbPolylinePtr lw = OdDbPolyline::createObject();
  if (self->m_cache) {
    self->m_cache->fillLightweight(this, lw.get());
    return lw;
  }
  lw->adoptPropertiesOf(this, true);
  lw->assignClosed((self->m_flags & 0x01) != 0);
  lw->assignPlinegen((self->m_flags & 0x80) != 0);
  lw->assignElevation(self->m_elevation);
  lw->assignThickness(self->m_thickness);
  lw->assignNormal(self->m_normal);
  OdUInt32 i = 0;
  for (const OdDb2dVertexPtr& v : self->geometryVertices()) {
    const OdGePoint3d p = v->fetchPosition();
    // A negative width means the vertex has none of its own, while zero is a real width: with a
    // default of 0.5, -1 gives 0.5 and 0 stays 0. Start and end are settled separately.
    const double start = v->fetchStartWidth() < 0.0 ? self->m_startWidth : v->fetchStartWidth();
    const double end = v->fetchEndWidth() < 0.0 ? self->m_endWidth : v->fetchEndWidth();
    // Positions go over as plain 2D points in the normal's frame, since the elevation and normal
    // assigned above already place them in the world.
    lw->insertVertexAt(i++, OdGeFlatPoint(p.x, p.y), v->fetchBulge(), start, end, v->fetchVertexIdentifier());
  }
  return lw;
}

bool OdDb2dPolyline::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  if (!geometry) return true;
  const OdDb2dPolylineImpl* self = polyline2dImpl(this);
  OdDbPolylinePtr lw = toLightweight();
  if (lw->fetchVertexCount() > 0) lw->produceWorldGeometry(worldDraw);
  // The spline frame: the control points joined, when SPLFRAME asks for it.
  if (!(self->m_flags & 0x04) || (self->m_flags & 0x02)) return true;
  OdDbDatabase* db = entdraw::drawingDatabaseFor(this, worldDraw);
  if (!db || !db->getSPLFRAME()) return true;
  // The elevation shift acts first, inside the normal's frame, and the turn to world follows. The
  // opposite order would shift along world Z and misplace the frame for a tilted normal.
  const OdGeMatrix3d place = OdGeMatrix3d::normalFrameToWorld(self->m_normal) *
                             OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0.0, 0.0, self->m_elevation));
  OdGePoint3dArray frame;
  for (const OdDbObjectPtr& object : self->openVertices()) {
    OdDb2dVertexPtr vertex = OdDb2dVertexPtr::cast(object.get());
    // Only the control vertices form the frame; other list members, including objects that are not
    // 2D vertices, are passed over.
    if (vertex.isNull() || vertex->vertexType() != OdDb2dVertex::kControlVertex) continue;
    const OdGePoint3d p = vertex->fetchPosition();
    // Z is set to 0 because the matrix adds the elevation; keeping the vertex's Z could count it
    // twice.
    frame.push_back(OdGePoint3d(p.x, p.y, 0.0).transformBy(place));
  }
  // This must come before the closing step, which reads frame[0].
  if (frame.isEmpty()) return true;
  if (self->m_flags & 0x01) frame.push_back(frame[0]);
  // The linetype is changed only after the polyline itself has been drawn, so just the frame
  // becomes continuous.
  if (OdGiSubEntityTraits* traits = worldDraw->entityTraits())
    traits->assignLinetype(OdDbDatabaseCachedIds::of(db)->continuousLinetypeId().stub());
  geometry->drawPolylinePoints(static_cast<OdInt32>(frame.size()), frame.asArrayPtr(), &self->m_normal, -1);
  return true;
}

void OdDb2dPolyline::beforeCloseHook() {
  OdDbEntity::beforeCloseHook();
  polyline2dImpl(this)->closeVertexList(this);
}

// -------------------------------------------------------------------------------------------------
// Filing.

OdResult OdDb2dPolyline::readDxf(OdDbDxfFiler* filer) {
  // The polyline's own groups must be read before the vertex records that follow, because the
  // width defaults used below come from them.
  OdResult result = OdDbEntity::readDxf(filer);
  if (result != eOk) return result;
  OdDb2dPolylineImpl* self = polyline2dImpl(this);
  result = self->readFollowingRecords(this, filer);
  if (result != eOk) return result;
  // For a bag filer negative vertex widths stay as read; toLightweight still replaces them when it
  // builds from the vertices.
  if (entfile::isBagFiler(filer)) return eOk;
  // Vertices without widths of their own take the defaults.
  for (const OdDbObjectPtr& object : self->openVertices()) {
    OdDb2dVertexPtr vertex = OdDb2dVertexPtr::cast(object.get());
    if (vertex.isNull()) continue;
    // Tested before the upgrade, so vertices that already have both widths are not opened for
    // writing.
    if (vertex->fetchStartWidth() >= 0.0 && vertex->fetchEndWidth() >= 0.0) continue;
    object->upgradeToWrite();
    if (vertex->fetchStartWidth() < 0.0) vertex->assignStartWidth(self->m_startWidth);
    if (vertex->fetchEndWidth() < 0.0) vertex->assignEndWidth(self->m_endWidth);
  }
  return eOk;
}

// The polyline's record goes out first and the vertex records after it, the order readDxf expects.
void OdDb2dPolyline::writeDxf(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxf(filer);
  polyline2dImpl(this)->writeSubEntitiesDxf(filer);
}

// The values carry no tags, so their order is the format and must match writeDwgFields step by
// step. One read too many or too few would shift everything after it, down to the vertex ids.
OdResult OdDb2dPolyline::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  OdDb2dPolylineImpl* self = polyline2dImpl(this);
  self->m_flags = static_cast<OdUInt16>(filer->readInt16());
  self->m_curveType = static_cast<OdUInt16>(filer->readInt16());
  self->m_startWidth = filer->readDouble();
  self->m_endWidth = filer->readDouble();
  self->m_thickness = readDwgThickness(filer);
  self->m_elevation = filer->readDouble();
  OdGeVector3d extrusion;
  readDwgExtrusion(filer, extrusion);
  // The rest of the class relies on a unit normal, so the file's vector is normalized before it is
  // stored; a zero one becomes (0, 0, 1).
  self->m_normal = entfile::normalized(extrusion, filer, self);
  self->readDwgIds(filer);
  return eOk;
}

void OdDb2dPolyline::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  OdDb2dPolylineImpl* self = polyline2dImpl(this);
  filer->writeInt16(static_cast<OdInt16>(self->m_flags));
  filer->writeInt16(static_cast<OdInt16>(self->m_curveType));
  filer->writeDouble(self->m_startWidth);
  filer->writeDouble(self->m_endWidth);
  writeDwgThickness(filer, self->m_thickness);
  filer->writeDouble(self->m_elevation);
  writeDwgExtrusion(filer, self->m_normal);
  self->writeDwgIds(filer);
}

OdResult OdDb2dPolyline::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Without this marker the polyline's fields keep the values they had, and that is not an error.
  if (!filer->isAtSubclassMarker(OdLiteralString(k2dPolylineSubclass))) return eOk;
  OdDb2dPolylineImpl* self = polyline2dImpl(this);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      // Only Z carries data here, the elevation; X and Y are dropped.
      case 10: self->m_elevation = filer->readPoint3d().z; break;
      case 39: self->m_thickness = filer->readDouble(); break;
      case 40: self->m_startWidth = filer->readDouble(); break;
      case 41: self->m_endWidth = filer->readDouble(); break;
      case 70: self->m_flags = static_cast<OdUInt16>(filer->readInt16()); break;
      case 75: self->m_curveType = static_cast<OdUInt16>(filer->readInt16()); break;
      case 210: self->m_normal = entfile::normalized(filer->readVector3d(), filer, self); break;
      // These values are not kept, but they must be consumed so that the filer moves on to the
      // next group code.
      case 66:
      case 71:
      case 72:
      case 73:
      case 74: filer->readInt16(); break;
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  return eOk;
}

void OdDb2dPolyline::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDb2dPolylineImpl* self = polyline2dImpl(this);
  // A bag filer, or one that writes defaults, gets the zero-valued groups too. Otherwise they are
  // omitted, and a reader's fields keep their initial values.
  const bool all = entfile::isBagFiler(filer) || filer->writesDefaultValues();
  filer->writeString(100, OdString(k2dPolylineSubclass));
  filer->writeInt16(66, 1);
  filer->writePoint3d(10, OdGePoint3d(0.0, 0.0, self->m_elevation));
  // Zero thickness is omitted even when the other defaults are written.
  if (self->m_thickness != 0.0) filer->writeDouble(39, self->m_thickness);
  if (all || self->m_flags != 0) filer->writeInt16(70, static_cast<OdInt16>(self->m_flags));
  if (all || self->m_startWidth != 0.0) filer->writeDouble(40, self->m_startWidth);
  if (all || self->m_endWidth != 0.0) filer->writeDouble(41, self->m_endWidth);
  if (all)
    for (int code = 71; code <= 74; ++code) filer->writeInt16(code, 0);
  entfile::writeNormalUnlessDefault(filer, 210, self->m_normal, true);
  if (all || self->m_curveType != 0) filer->writeInt16(75, static_cast<OdInt16>(self->m_curveType));
}

OdResult OdDb2dPolyline::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  OdDb2dPolylineImpl* self = polyline2dImpl(this);
  const bool bag = entfile::isBagFiler(filer);
  // The components can arrive in separate groups, so they are gathered here and normalized only
  // after the loop. All zeros then mean that no normal was given.
  OdGeVector3d normal(0.0, 0.0, 0.0);
  bool elevationSet = false, elevation38Seen = false;
  double elevation38 = 0.0;
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    if (entfile::readR12Coordinate(filer, code, 210, normal)) continue;
    switch (code) {
      case 10:
        // A bag delivers the point whole, with Z inside group 10. A file delivers X, Y and Z as
        // groups 10, 20 and 30, each consumed by its own case.
        if (bag) {
          const double z = filer->readPoint3d().z;
          // A zero Z does not count as set here, so group 38 can still supply the elevation.
          if (std::fabs(z) > 1e-10) {
            self->m_elevation = z;
            elevationSet = true;
          }
        } else {
          filer->readDouble();
        }
        break;
      case 20: filer->readDouble(); break;
      case 30:
        self->m_elevation = filer->readDouble();
        // Group 30 counts as set even when its value is 0.
        elevationSet = true;
        break;
      case 38:
        elevation38 = filer->readDouble();
        elevation38Seen = true;
        break;
      case 39: self->m_thickness = filer->readDouble(); break;
      case 40: self->m_startWidth = filer->readDouble(); break;
      case 41: self->m_endWidth = filer->readDouble(); break;
      case 70: self->m_flags = static_cast<OdUInt16>(filer->readInt16()); break;
      case 75: self->m_curveType = static_cast<OdUInt16>(filer->readInt16()); break;
      case 66:
      case 71:
      case 72:
      case 73:
      case 74: filer->readInt16(); break;
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  // With no normal read, the present one stays.
  if (normal.x != 0.0 || normal.y != 0.0 || normal.z != 0.0) self->m_normal = entfile::normalized(normal, filer, self);
  // Decided after the loop so that group order does not matter. Group 38 set to 4 gives elevation
  // 4 when group 30 is absent, but a group 30 of 0 keeps the elevation at 0.
  if (elevation38Seen && std::fabs(elevation38) > 1e-10 && !elevationSet) self->m_elevation = elevation38;
  return eOk;
}

void OdDb2dPolyline::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  const OdDb2dPolylineImpl* self = polyline2dImpl(this);
  const int version = entfile::versionOf(filer);
  filer->writeInt16(66, 1);
  if (version >= 12) filer->writePoint3d(10, OdGePoint3d(0.0, 0.0, self->m_elevation));
  // Thickness needs a later version than the elevation above does, so versions 12 and 13 get the
  // elevation without it.
  if (version >= 14 && self->m_thickness != 0.0) filer->writeDouble(39, self->m_thickness);
  filer->writeInt16UnlessDefault(70, static_cast<OdInt16>(self->m_flags), 0);
  filer->writeDoubleUnlessDefault(40, self->m_startWidth, 0.0);
  filer->writeDoubleUnlessDefault(41, self->m_endWidth, 0.0);
  // Earlier versions end after the widths and receive neither normal nor curve type.
  if (version < 12) return;
  for (int code = 71; code <= 74; ++code) filer->writeInt16UnlessDefault(code, 0, 0);
  // Unlike in writeDxfFields, a bag filer gets no special treatment: the default normal is written
  // only when the filer asks for defaults.
  entfile::writeNormalUnlessDefault(filer, 210, self->m_normal, false);
  filer->writeInt16UnlessDefault(75, static_cast<OdInt16>(self->m_curveType), 0);
}

void OdDb2dPolyline::auditObject(OdDbAuditInfo* auditInfo) {
  OdDbEntity::auditObject(auditInfo);
  if (!auditInfo) return;
  OdDb2dPolylineImpl* self = polyline2dImpl(this);
  // The vertices are audited before they are counted, so the count sees the list as that audit
  // leaves it.
  self->auditVertices(this, auditInfo);
  int count = 0;
  for (const OdDbObjectPtr& object : self->openVertices()) {
    (void)object;
    // Only "fewer than two" matters, so counting stops at 2; past the check below, count is 0 or
    // 1.
    if (++count == 2) break;
  }
  if (count >= 2) return;
  OdString value, validation, fix;
  value.printFormatted(OD_T("Has only %d vertices"), count);
  validation.printFormatted(OD_T("Not >= %d"), 2);
  fix.printFormatted(OD_T("%d vertices added"), 2 - count);
  // Counted and reported in a check-only run too; the repair further down has its own condition.
  auditInfo->countFoundErrors(1);
  auditInfo->reportObjectError(this, value, validation, fix);
  if (!auditInfo->isFixing() || !isOpenForWrite()) return;
  std::vector<OdDbObjectPtr> existing = self->openVertices();
  // A damaged file may hold something other than a vertex in the list.
  const OdDb2dVertexPtr first = existing.empty() ? OdDb2dVertexPtr() : OdDb2dVertexPtr::cast(existing[0].get());
  // Added vertices take the first one's position, so a single vertex at (3, 4) becomes a
  // zero-length segment there. An empty list, or one that starts with something else, gets the
  // origin.
  const OdGePoint3d position = first.isNull() ? OdGePoint3d() : first->fetchPosition();
  for (int i = count; i < 2; ++i) {
    OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
    vertex->assignPosition(position);
    self->addEntity(vertex.get());
  }
  // One error was counted as found, so one is counted as fixed, whether one or two vertices were
  // added.
  auditInfo->countFixedErrors(1);
}

// -------------------------------------------------------------------------------------------------
// Geometry.

OdResult OdDb2dPolyline::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  // The plane passes through the point at the elevation on the normal's axis, so it contains the
  // vertices and not merely a parallel plane through the origin.
  plane = OdGePlane(
      entfile::ocsToWorld(OdGePoint3d(0.0, 0.0, polyline2dImpl(this)->m_elevation), polyline2dImpl(this)->m_normal),
      polyline2dImpl(this)->m_normal);
  planarity = 1;
  return eOk;
}

void OdDb2dPolyline::entityCoordinateSystem(OdGeMatrix3d& xform) const {
  requireReadable();
  // The elevation is not included: the frame's origin stays at the world origin.
  xform = OdGeMatrix3d::normalFrameToWorld(polyline2dImpl(this)->m_normal);
}

OdResult OdDb2dPolyline::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  // Refused before anything is changed. A non-uniform scale would turn the circular arcs of bulged
  // segments into ellipses, which a bulge cannot express.
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  OdDb2dPolylineImpl* self = polyline2dImpl(this);
  const double scale = xform.largestAxisScale();
  self->m_startWidth *= scale;
  self->m_endWidth *= scale;
  // Must be taken before transformPlane replaces the normal, as the old frame is lost afterwards.
  OdGeMatrix3d frame = OdGeMatrix3d::normalFrameToWorld(self->m_normal);
  // The qualified call bypasses any override and updates only the normal and the thickness;
  // elevation, widths and vertices are handled in this method.
  const OdResult result = self->OdDb2dEntityImpl::transformPlane(xform);
  if (result != eOk) return result;
  // Read from right to left: old frame to world, the transform, then world to the new frame. The
  // result takes old local coordinates straight to new local ones.
  frame = OdGeMatrix3d::worldToNormalFrame(self->m_normal) * (xform * frame);
  OdGePoint3d base(0.0, 0.0, self->m_elevation);
  // The plane stays parallel to the new frame's XY plane, so one point gives the elevation for
  // all. With the default normal and elevation 2, a move by (0, 0, 3) gives 5 and a scale by 2
  // gives 4.
  self->m_elevation = base.transformBy(frame).z;
  // Mirroring reverses the turning sense of arcs in the plane, which scale alone cannot tell the
  // vertices.
  const bool mirrored = xform.determinantOf3x3() < 0.0;
  for (const OdDbObjectPtr& object : self->openVertices()) {
    OdDb2dVertexPtr vertex = OdDb2dVertexPtr::cast(object.get());
    if (vertex.isNull()) continue;
    object->upgradeToWrite();
    // The vertex lies in the normal's frame and takes the local matrix, while the extended data
    // points are passed the world transform.
    vertex->transformInFrame(frame, scale, mirrored);
    transformXDataPoints(vertex.get(), xform);
  }
  transformXDataPoints(this, xform);
  return eOk;
}

OdResult OdDb2dPolyline::explodeDefault(OdRxObjectPtrArray& entities) const {
  OdDbPolylinePtr lw = toLightweight();
  // A polyline without vertices is reported as degenerate, and the caller's array is left
  // untouched.
  if (lw->fetchVertexCount() == 0) return eDegenerateGeometry;
  return lw->explodeDefault(entities);
}

OdResult OdDb2dPolyline::geometricExtents(OdGeExtents3d& extents) const {
  OdDbPolylinePtr lw = toLightweight();
  return lw->geometricExtents(extents);
}

// Chain points are in local coordinates, so a copy is taken to world by the chain's own matrix. An
// empty chain has no first point and is reported as degenerate.
OdResult OdDb2dPolyline::fetchStartPoint(OdGePoint3d& point) const {
  requireReadable();
  const OdDbHeavyChain c = polyline2dImpl(this)->chain();
  if (c.points.empty()) return eDegenerateGeometry;
  point = OdGePoint3d(c.points.front()).transformBy(c.toWorld);
  return eOk;
}

OdResult OdDb2dPolyline::fetchEndPoint(OdGePoint3d& point) const {
  requireReadable();
  const OdDbHeavyChain c = polyline2dImpl(this)->chain();
  if (c.points.empty()) return eDegenerateGeometry;
  // A closed polyline ends where it starts: the square (0,0), (1,0), (1,1), (0,1) ends at (0,0),
  // not at (0,1).
  point = OdGePoint3d(c.closed ? c.points.front() : c.points.back()).transformBy(c.toWorld);
  return eOk;
}

OdResult OdDb2dPolyline::paramForPoint(const OdGePoint3d& point, double& param) const {
  requireReadable();
  return polyline2dImpl(this)->chain().paramForPoint(point, param);
}

OdResult OdDb2dPolyline::paramForDistance(double distance, double& param) const {
  requireReadable();
  return polyline2dImpl(this)->chain().paramForDistance(distance, true, param);
}

OdResult OdDb2dPolyline::firstDerivativeForParam(double param, OdGeVector3d& derivative) const {
  requireReadable();
  const OdDbHeavyChain c = polyline2dImpl(this)->chain();
  double end = 0.0;
  // From parameter 1 on, the chain must first be able to give an end parameter. Only the status
  // counts and the value is not used; for 0.5, say, the derivative call decides alone.
  if (param >= 1.0) {
    const OdResult result = c.endParam(end);
    if (result != eOk) return result;
  }
  return c.firstDerivative(param, derivative);
}

OdResult OdDb2dPolyline::secondDerivativeForParam(double param, OdGeVector3d& derivative) const {
  requireReadable();
  return polyline2dImpl(this)->chain().secondDerivative(param, derivative);
}

OdResult OdDb2dPolyline::fetchArea(double& area) const {
  requireReadable();
  return polyline2dImpl(this)->chain().area(area);
}

ODDB_HEAVY_POLYLINE_CHAIN_QUERIES(OdDb2dPolyline)
