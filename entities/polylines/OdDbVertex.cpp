/*
 * Holds the data of 2D and 3D polyline vertices and files it as DWG, DXF and the older R12 form of
 * DXF. The accessors check that the object is open for read or write and then work on its impl
 * object, reached through vertexImpl. In DXF, the base class finds or writes the subclass markers
 * and leaves the vertex's own groups to virtual methods of the impl. A 2D vertex written to DXF
 * asks its polyline for elevation and default widths, so it needs an owner. Its identifier is
 * filed directly after R2007 and travels in an xrecord for some earlier versions.
 */
#include "entities/polylines/OdDbVertex.h"
#include "entities/polylines/OdDbVertexImpl.h"

#include <cmath>

#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbObjectXData.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"

class OdDb2dVertexImpl : public OdDbVertexImpl {
 public:
  static OdDb2dVertexImpl* getImpl(const OdDb2dVertex* vertex) {
    return static_cast<OdDb2dVertexImpl*>(OdDbObjectImpl::getImpl(vertex));
  }
  void readKindGroups(OdDbDxfFiler* filer) override {
    // A negative width marks one that the file leaves out, so that it can be told from a real
    // width of 0. A bag filled by writeKindGroups carries both widths, so there the present values
    // simply stay until groups 40 and 41 replace them.
    if (!entfile::isBagFiler(filer)) m_startWidth = m_endWidth = -1.0;
    while (!filer->atDataSectionEnd()) {
      switch (filer->nextGroupCode()) {
        case 10: m_position = filer->readPoint3d(); break;
        case 40: m_startWidth = filer->readDouble(); break;
        case 41: m_endWidth = filer->readDouble(); break;
        case 42: m_bulge = filer->readDouble(); break;
        case 50: m_tangent = filer->readAngle(); break;
        // The cast keeps the low eight bits of the 16-bit value: 0x0120 becomes 0x20.
        case 70: m_flags = static_cast<OdUInt8>(filer->readInt16()); break;
        case 91: m_id = filer->readInt32(); break;
        default: break;
      }
    }
  }
  // The vertex lies at its polyline's elevation, and a width left out reads back as the
  // polyline's default width: so both are written as the polyline has them.
  void writeKindGroups(OdDbDxfFiler* filer) const override {
    // Fetched before anything is written, so a vertex without a polyline throws with none of its
    // own groups in the output.
    const OdDb2dPolylinePtr owner = owningPolyline();
    filer->writePoint3d(10, OdGePoint3d(m_position.x, m_position.y, owner->fetchElevation()));
    // Up to R2007 the identifier is left out here, and downgradeForSave parks it instead where it
    // can. An identifier of 0 counts as none.
    const bool identifier = entfile::versionOf(filer) > OdDb::kDwgVersionR2007 && m_id != 0;
    if (entfile::isBagFiler(filer)) {
      filer->writeDouble(40, m_startWidth);
      filer->writeDouble(41, m_endWidth);
      filer->writeDouble(42, m_bulge);
      if (identifier) filer->writeInt32(91, m_id);
      filer->writeInt16(70, m_flags);
      filer->writeAngle(50, m_tangent);
      return;
    }
    // A bag got all values above, but here a value equal to its default is left out: with a
    // default start width of 0.5 on the polyline, a vertex of 0.5 writes no group 40.
    filer->writeDoubleUnlessDefault(40, m_startWidth, owner->defaultStartWidth());
    filer->writeDoubleUnlessDefault(41, m_endWidth, owner->defaultEndWidth());
    filer->writeDoubleUnlessDefault(42, m_bulge, 0.0);
    if (identifier) filer->writeInt32(91, m_id);
    filer->writeInt16UnlessDefault(70, m_flags, 0);
    filer->writeAngleUnlessDefault(50, m_tangent, 0.0);
  }
  // The 2D polyline that owns the vertex, open for read: OdError 132 without one.
  OdDb2dPolylinePtr owningPolyline() const {
    // No owner, or one that cannot be fetched, throws eOwnerNotInDatabase; an owner that is
    // something other than a 2D polyline throws an error naming both classes.
    const OdDbObjectId ownerId = ownerIdFromStub();
    OdDbObjectPtr owner = ownerId.isNull() ? OdDbObjectPtr() : ownerId.fetchObject(OdDb::kForRead);
    if (owner.isNull()) throw OdError(eOwnerNotInDatabase);
    OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(owner.get());
    if (polyline.isNull()) throw OdError_NotThatKindOfClass(owner->classDescriptor(), OdDb2dPolyline::desc());
    return polyline;
  }

  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  double m_startWidth = 0.0;
  double m_endWidth = 0.0;
  double m_bulge = 0.0;
  double m_tangent = 0.0;
  OdInt32 m_id = 0;
};

ODRX_DEFINE_RTTI(OdDbVertex, OdDbEntity, OD_T("AcDbVertex"))
OdDbVertex::OdDbVertex(OdDbObjectImpl* impl) : OdDbEntity(impl) {}
ODDB_DEFINE_MEMBERS(OdDb2dVertex, OdDb2dVertexImpl, OdDbVertex, OdDbVertex)
ODDB_DEFINE_MEMBERS(OdDb3dPolylineVertex, OdDb3dPolylineVertexImpl, OdDbVertex, OdDbVertex)

// -------------------------------------------------------------------------------------------------
// Base.

OdResult OdDbVertex::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // The markers are made once: each vertex of a file asks for up to five of them.
  static constinit OdLiteralString kVertexMarker(OD_T("AcDbVertex"));
  // Nothing is kept from the groups under the base marker, but they have to be read past so that
  // the filer reaches the marker that follows.
  if (filer->isAtSubclassMarker(kVertexMarker))
    while (!filer->atDataSectionEnd()) filer->nextGroupCode();
  static constinit OdLiteralString k3dMarker(OD_T("AcDb3dPolylineVertex"));
  static constinit OdLiteralString kFaceMarker(OD_T("AcDbPolyFaceMeshVertex"));
  static constinit OdLiteralString kMeshMarker(OD_T("AcDbPolygonMeshVertex"));
  static constinit OdLiteralString k2dMarker(OD_T("AcDb2dVertex"));
  // The marker only tells that the vertex's own data comes next; how it is read is decided by the
  // virtual readKindGroups of this object's impl. With none of the four present, the data stays as
  // it was and the result is still eOk.
  for (const OdLiteralString* marker : {&k3dMarker, &kFaceMarker, &kMeshMarker, &k2dMarker}) {
    if (filer->isAtSubclassMarker(*marker)) {
      OdDbVertexImpl::getImpl(this)->readKindGroups(filer);
      break;
    }
  }
  return eOk;
}

void OdDbVertex::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  // Subclass markers came after R12. The second one is the class name of the actual object, so the
  // classes derived from this one can share the method.
  if (entfile::versionOf(filer) > OdDb::kDwgVersionR12) {
    filer->writeString(100, OdString(OD_T("AcDbVertex")));
    filer->writeString(100, classDescriptor()->className());
  }
  OdDbVertexImpl::getImpl(this)->writeKindGroups(filer);
}

// Leaves the argument untouched; a caller has to look at the result before using the extents.
OdResult OdDbVertex::geometricExtents(OdGeExtents3d&) const { return eInvalidExtents; }

// Draws nothing and reports the drawing as complete.
bool OdDbVertex::produceWorldGeometryImpl(OdGiWorldDraw*) const { return true; }

// -------------------------------------------------------------------------------------------------
// 2D vertex.

namespace {

OdDb2dVertexImpl* vertexImpl(const OdDb2dVertex* vertex) { return OdDb2dVertexImpl::getImpl(vertex); }
OdDb3dPolylineVertexImpl* vertexImpl(const OdDb3dPolylineVertex* vertex) {
  return OdDb3dPolylineVertexImpl::getImpl(vertex);
}

}  // namespace

OdDb2dVertexPtr OdDb2dVertex::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDb2dVertexPtr(allocatePairedObject(), kOdAdopt);
}

// Several bits can be set at once, so the order of the tests decides: 0x10 wins over 0x08, and
// that over 0x01. Flags of 0x19 give kControlVertex and 0x09 gives kSplineFitVertex; the tangent
// bit 0x02 plays no part.
int OdDb2dVertex::vertexType() const {
  requireReadable();
  const OdUInt8 flags = vertexImpl(this)->m_flags;
  if (flags & 0x10) return kControlVertex;
  if (flags & 0x08) return kSplineFitVertex;
  if (flags & 0x01) return kCurveFitVertex;
  return kVertex;
}

OdUInt8 OdDb2dVertex::fetchFlags() const {
  requireReadable();
  return vertexImpl(this)->m_flags;
}
void OdDb2dVertex::assignFlags(OdUInt8 flags) {
  requireWritable();
  vertexImpl(this)->m_flags = flags;
}
OdGePoint3d OdDb2dVertex::fetchPosition() const {
  requireReadable();
  return vertexImpl(this)->m_position;
}
void OdDb2dVertex::assignPosition(const OdGePoint3d& position) {
  requireWritable();
  vertexImpl(this)->m_position = position;
}
double OdDb2dVertex::fetchStartWidth() const {
  requireReadable();
  return vertexImpl(this)->m_startWidth;
}
double OdDb2dVertex::fetchEndWidth() const {
  requireReadable();
  return vertexImpl(this)->m_endWidth;
}
void OdDb2dVertex::assignStartWidth(double width) {
  requireWritable();
  vertexImpl(this)->m_startWidth = width;
}
void OdDb2dVertex::assignEndWidth(double width) {
  requireWritable();
  vertexImpl(this)->m_endWidth = width;
}
double OdDb2dVertex::fetchBulge() const {
  requireReadable();
  return vertexImpl(this)->m_bulge;
}
void OdDb2dVertex::assignBulge(double bulge) {
  requireWritable();
  vertexImpl(this)->m_bulge = bulge;
}
double OdDb2dVertex::fetchTangent() const {
  requireReadable();
  return vertexImpl(this)->m_tangent;
}
// Any angle marks the tangent as used, 0 included. Code that sets both tangent and flags therefore
// has to set the flags last, as OdDb2dPolylineCache::makeVertex does.
void OdDb2dVertex::assignTangent(double tangent) {
  requireWritable();
  vertexImpl(this)->m_tangent = tangent;
  vertexImpl(this)->m_flags |= 0x02;
}
// Takes off the mark alone and keeps the angle; transformInFrame then no longer turns it.
void OdDb2dVertex::clearTangentUsed() {
  requireWritable();
  vertexImpl(this)->m_flags &= static_cast<OdUInt8>(~0x02);
}
OdInt32 OdDb2dVertex::fetchVertexIdentifier() const {
  requireReadable();
  return vertexImpl(this)->m_id;
}
void OdDb2dVertex::assignVertexIdentifier(OdInt32 identifier) {
  requireWritable();
  vertexImpl(this)->m_id = identifier;
}

OdResult OdDb2dVertex::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  OdDb2dVertexImpl* self = vertexImpl(this);
  self->m_flags = filer->readUInt8();
  self->m_position = filer->readPoint3d();
  const double start = filer->readDouble();
  // The sign tells how many widths are stored: a negative first value stands for both, so -2.5
  // gives 2.5 / 2.5. Otherwise the second value has to be read as well, or all later fields would
  // shift.
  if (start < 0.0) {
    self->m_startWidth = self->m_endWidth = -start;
  } else {
    self->m_startWidth = start;
    self->m_endWidth = filer->readDouble();
  }
  self->m_bulge = filer->readDouble();
  // The identifier lies between bulge and tangent. This test has to agree with the one in
  // writeDwgFields, or the tangent would be read from the wrong place.
  if (entfile::versionOf(filer) > OdDb::kDwgVersionR2007) self->m_id = filer->readInt32();
  self->m_tangent = filer->readDouble();
  return eOk;
}

void OdDb2dVertex::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  const OdDb2dVertexImpl* self = vertexImpl(this);
  filer->writeUInt8(self->m_flags);
  filer->writePoint3d(self->m_position);
  const double start = std::fabs(self->m_startWidth);
  // Equal positive widths go to a file as one negated value. Zero cannot carry a minus sign as a
  // mark, so 0 / 0 takes two values, and so do unequal widths and filers that are not a file.
  if (self->m_startWidth == 0.0 || self->m_startWidth != self->m_endWidth || !entfile::isFileFiler(filer)) {
    filer->writeDouble(start);
    filer->writeDouble(self->m_endWidth);
  } else {
    filer->writeDouble(-start);
  }
  filer->writeDouble(self->m_bulge);
  if (entfile::versionOf(filer) > OdDb::kDwgVersionR2007) filer->writeInt32(self->m_id);
  filer->writeDouble(self->m_tangent);
}

OdResult OdDb2dVertex::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  OdDb2dVertexImpl* self = vertexImpl(this);
  if (!entfile::isBagFiler(filer)) self->m_startWidth = self->m_endWidth = -1.0;
  bool zRead = false;
  // There are no subclass markers to go by, so the loop takes all groups up to the next object or
  // the extended data. Groups not handled here are passed on to the general entity reader.
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    if (entfile::readR12Coordinate(filer, code, 10, self->m_position, zRead)) continue;
    switch (code) {
      case 40: self->m_startWidth = filer->readDouble(); break;
      case 41: self->m_endWidth = filer->readDouble(); break;
      case 42: self->m_bulge = filer->readDouble(); break;
      case 50: self->m_tangent = filer->readAngle(); break;
      // The value is read to move past it and to keep the group out of the default branch; nothing
      // is stored.
      case 67: filer->readInt16(); break;
      case 70: self->m_flags = static_cast<OdUInt8>(filer->readInt16()); break;
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  return eOk;
}

void OdDb2dVertex::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  const OdDb2dVertexImpl* self = vertexImpl(this);
  const OdDb2dPolylinePtr owner = self->owningPolyline();
  // The lowest versions get a point without height. From 12 on, the height is the polyline's
  // elevation and not the z stored in the vertex.
  if (entfile::versionOf(filer) < 12)
    filer->writePoint2d(10, OdGeFlatPoint(self->m_position.x, self->m_position.y));
  else
    filer->writePoint3d(10, OdGePoint3d(self->m_position.x, self->m_position.y, owner->fetchElevation()));
  filer->writeDoubleUnlessDefault(40, self->m_startWidth, owner->defaultStartWidth());
  filer->writeDoubleUnlessDefault(41, self->m_endWidth, owner->defaultEndWidth());
  filer->writeDoubleUnlessDefault(42, self->m_bulge, 0.0);
  filer->writeInt16UnlessDefault(70, self->m_flags, 0);
  filer->writeAngleUnlessDefault(50, self->m_tangent, 0.0);
}

OdResult OdDb2dVertex::transformedCopyDefault(const OdGeMatrix3d&, OdDbEntityPtr&) const { return eNotApplicable; }

// Widths are lengths and take the scale; a bulge is a ratio and changes only its sign, because a
// mirror turns arcs the other way. With x doubled and y multiplied by -2, a width of 0.5 becomes
// 1, a bulge of 0.3 becomes -0.3 and a used tangent of pi/2 becomes -pi/2. The caller has to pass
// a scale and mirror flag that fit the matrix.
void OdDb2dVertex::transformInFrame(const OdGeMatrix3d& frame, double scale, bool mirrored) {
  requireWritable();
  OdDb2dVertexImpl* self = vertexImpl(this);
  self->m_position.transformBy(frame);
  self->m_startWidth *= scale;
  self->m_endWidth *= scale;
  if (mirrored) self->m_bulge = -self->m_bulge;
  if (self->m_flags & 0x02) {
    // The angle goes through a direction vector, so rotation and mirroring are handled alike. The
    // vector's length does not matter to atan2, and the new angle lies between -pi and pi.
    OdGeVector3d tangent(std::cos(self->m_tangent), std::sin(self->m_tangent), 0.0);
    tangent.transformBy(frame);
    self->m_tangent = std::atan2(tangent.y, tangent.x);
  }
}

OdResult OdDb2dVertex::applyTransformDefault(const OdGeMatrix3d& xform) {
  // A bulge describes a circular arc, which a non-uniform scale would turn into an elliptical one,
  // so such a matrix is refused before anything changes. A negative determinant means that the
  // matrix mirrors.
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  transformInFrame(xform, xform.largestAxisScale(), xform.determinantOf3x3() < 0.0);
  transformXDataPoints(this, xform);
  return eOk;
}

// -------------------------------------------------------------------------------------------------
// 3D vertex.

OdDb3dPolylineVertexPtr OdDb3dPolylineVertex::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDb3dPolylineVertexPtr(allocatePairedObject(), kOdAdopt);
}

int OdDb3dPolylineVertex::vertexType() const {
  requireReadable();
  const OdUInt8 flags = vertexImpl(this)->m_flags;
  if (flags & 0x10) return kControlVertex;
  if (flags & 0x08) return kFitVertex;
  return kVertex;
}

void OdDb3dPolylineVertex::assignVertexType(int type) {
  requireWritable();
  if (type < 0 || type > 2) throw OdError(eInvalidInput);
  OdUInt8& flags = vertexImpl(this)->m_flags;
  // Both type bits are cleared first, so that an old type cannot remain beside the new one; other
  // bits stay. Flags of 0x28 become 0x30 for kControlVertex and 0x20 for kVertex.
  flags &= static_cast<OdUInt8>(~0x18);
  if (type == kControlVertex) flags |= 0x10;
  if (type == kFitVertex) flags |= 0x08;
}

OdUInt8 OdDb3dPolylineVertex::fetchFlags() const {
  requireReadable();
  return vertexImpl(this)->m_flags;
}
void OdDb3dPolylineVertex::assignFlags(OdUInt8 flags) {
  requireWritable();
  vertexImpl(this)->m_flags = flags;
}
OdGePoint3d OdDb3dPolylineVertex::fetchPosition() const {
  requireReadable();
  return vertexImpl(this)->m_position;
}
void OdDb3dPolylineVertex::assignPosition(const OdGePoint3d& position) {
  requireWritable();
  vertexImpl(this)->m_position = position;
}

OdResult OdDb3dPolylineVertex::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  return vertexImpl(this)->readDwgVertexFields(filer);
}

void OdDb3dPolylineVertex::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  vertexImpl(this)->writeDwgVertexFields(filer);
}

OdResult OdDb3dPolylineVertex::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  OdDb3dPolylineVertexImpl* self = vertexImpl(this);
  bool zRead = false;
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    if (entfile::readR12Coordinate(filer, code, 10, self->m_position, zRead)) continue;
    if (code == 70)
      self->m_flags = static_cast<OdUInt8>(filer->readInt16());
    else
      self->readDxfGroupImpl(filer, code, nullptr);
  }
  return eOk;
}

// Writes the vertex's own z and never opens the owner, unlike the 2D vertex, whose height comes
// from its polyline.
void OdDb3dPolylineVertex::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  filer->writePoint3d(10, vertexImpl(this)->m_position);
  if (vertexImpl(this)->m_flags != 0) filer->writeInt16(70, vertexImpl(this)->m_flags);
}

// Only a point has to be moved, so non-uniform scales, which the 2D vertex refuses, are accepted
// here.
OdResult OdDb3dPolylineVertex::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  vertexImpl(this)->m_position.transformBy(xform);
  transformXDataPoints(this, xform);
  return eOk;
}

// -------------------------------------------------------------------------------------------------
// Identifier round trip.

namespace {
const OdChar* const kVertexIdentifierKey = OD_T("VERTEXIDENTIFIER");
}  // namespace

// The record is a pair: group 102 with the key, then group 90 with the number.
// odDbRestoreVertexIdentifier looks for just this pair at the head of the chain, so the two
// functions have to change together.
void odDbParkVertexIdentifier(OdDb2dVertex* vertex) {
  OdResBufPtr chain = OdResBuf::newWithString(102, OdString(kVertexIdentifierKey));
  chain->linkNext(OdResBuf::newWithInt32(90, vertex->fetchVertexIdentifier()).get());
  OdDbXrecordPtr container = vertex->namedXrecordInExtensionDictionary(OdString(kOdDbRoundTripXrecordName), 1);
  container->replaceItems(chain.get(), vertex->residentDatabase());
}

void odDbRestoreVertexIdentifier(OdDb2dVertex* vertex) {
  // Parked data lies in the extension dictionary; without one there is nothing to take back, and
  // no reader is set up.
  if (vertex->extensionDictionaryId().isNull()) return;
  OdDbRoundTripReader reader(vertex);
  if (!reader.hasContainer()) {
    reader.finish();
    return;
  }
  OdResBufPtr first = reader.chain();
  // A chain that begins with another group or key, or lacks the number after it, leaves the
  // vertex's identifier as it is.
  if (!first.isNull() && first->typeCode() == 102 && first->stringValue() == OdString(kVertexIdentifierKey)) {
    OdResBufPtr value = first->next();
    if (!value.isNull() && value->typeCode() == 90) vertex->assignVertexIdentifier(value->int32Value());
  }
  reader.cutAfter(OdResBufPtr());
  reader.finish(true);
}

// Files after R2007 bring the identifier in the vertex's own data, so only earlier ones are
// searched for a parked one.
void OdDb2dVertexImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbVertexImpl::upgradeAfterLoad(object, format, version);
  if (version <= OdDb::kDwgVersionR2007) odDbRestoreVertexIdentifier(static_cast<OdDb2dVertex*>(object));
}

// Parks the identifier for versions from AC1010 to R2007, and only while round-trip saving is on.
// An identifier of 0 needs no record, because a vertex loaded without one has 0 anyway.
void OdDb2dVertexImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbVertexImpl::downgradeForSave(object, format, version);
  if (version < OdDb::kDwgVersionAC1010 || version > OdDb::kDwgVersionR2007 || m_id == 0 ||
      !odDbSaveRoundTripOn(object))
    return;
  odDbParkVertexIdentifier(static_cast<OdDb2dVertex*>(object));
}
