// The context data of leaders and feature control frames: their per-scale placement and its filing.

#include "dimension/OdDbLeaderContextData.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbFcf.h"
#include "dimension/OdDbLeader.h"
#include "runtime/errors/OdError.h"

// Keeps the placement of an annotative leader or feature control frame for one annotation scale,
// apart from the entity itself. A record is filled from a live entity or another record through
// copyContentsFrom, or from a file by the DWG and DXF readers, and applyToEntity writes its values
// back into the entity's own data. Both classes extend the base record, so the base part is copied
// first and the class's own values after it. The DWG writers and readers must name the fields in
// the same order, while the DXF ones match them by group code. The classes must be registered
// before use and are unregistered in reverse order.
ODRX_DEFINE_MEMBERS(OdDbLeaderObjectContextData, OdDbAnnotScaleObjectContextData, OD_T("AcDbLeaderObjectContextData"),
                    odDbNewContextRecord<OdDbLeaderObjectContextData>, kContextRecordDwgVersion, 0,
                    kContextRecordProxyFlags, OD_T("ACDB_LEADEROBJECTCONTEXTDATA_CLASS"), OD_T("ObjectDBX Classes"),
                    kContextRecordCustomFlags)
ODRX_DEFINE_MEMBERS(OdDbFcfObjectContextData, OdDbAnnotScaleObjectContextData, OD_T("AcDbFcfObjectContextData"),
                    odDbNewContextRecord<OdDbFcfObjectContextData>, kContextRecordDwgVersion, 0,
                    kContextRecordProxyFlags, OD_T("ACDB_FCFOBJECTCONTEXTDATA_CLASS"), OD_T("ObjectDBX Classes"),
                    kContextRecordCustomFlags)

namespace {

// The record's values start as the leader data's own constructor leaves them.
OdDbLeaderData emptyLeaderData() {
  OdDbLeaderData data;
  data.m_horizontalDirection = OdGeVector3d();
  data.m_hookSideFlag = false;
  return data;
}

// Serves both directions, leader to record and record to leader. Just these five values are
// placement; the rest of the target, such as its scale ratio, stays as it was. Copying the whole
// structure here would overwrite that ratio.
void takePlacement(OdDbLeaderData& to, const OdDbLeaderData& from) {
  to.m_vertices = from.m_vertices;
  to.m_annotationOffset = from.m_annotationOffset;
  to.m_blockOffset = from.m_blockOffset;
  to.m_horizontalDirection = from.m_horizontalDirection;
  to.m_hookSideFlag = from.m_hookSideFlag;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Leader.

OdDbLeaderObjectContextDataPtr OdDbLeaderObjectContextData::createObject() {
  // The constructor alone would leave the leader data at its own defaults, so records are made
  // here, where the direction and hook side are reset.
  OdDbLeaderObjectContextDataPtr data(new OdDbLeaderObjectContextData(), kOdAdopt);
  data->m_data = emptyLeaderData();
  return data;
}

// Unlike the leader's addVertex, this neither projects the point onto a plane nor refuses one
// equal to the last vertex, so the result is true for every point.
bool OdDbLeaderObjectContextData::appendVertex(const OdGePoint3d& point) {
  m_data.m_vertices.append(point);
  return true;
}
OdGeVector3d OdDbLeaderObjectContextData::annotationOffsetOf() const { return m_data.m_annotationOffset; }
OdGeVector3d OdDbLeaderObjectContextData::blockOffsetOf() const { return m_data.m_blockOffset; }
void OdDbLeaderObjectContextData::clearVertices() { m_data.m_vertices.clear(); }

OdResult OdDbLeaderObjectContextData::lastVertexOf(OdGePoint3d& point) const {
  if (m_data.m_vertices.isEmpty()) return eInvalidInput;
  point = m_data.m_vertices.last();
  return eOk;
}

const OdGePoint3dArray& OdDbLeaderObjectContextData::verticesOf() const { return m_data.m_vertices; }

OdGePoint3d OdDbLeaderObjectContextData::vertexAt(OdInt32 index) const {
  if (index < 0 || static_cast<OdUInt32>(index) >= m_data.m_vertices.size()) throw OdError(eInvalidInput);
  return m_data.m_vertices[static_cast<OdUInt32>(index)];
}

bool OdDbLeaderObjectContextData::hookLineSameDirectionOf() const { return m_data.m_hookSideFlag; }
OdGeVector3d OdDbLeaderObjectContextData::horizontalDirectionOf() const { return m_data.m_horizontalDirection; }
OdInt32 OdDbLeaderObjectContextData::vertexCount() const { return static_cast<OdInt32>(m_data.m_vertices.size()); }

// Throws where lastVertexOf returns a code, so a caller that may meet an empty list checks
// vertexCount first.
void OdDbLeaderObjectContextData::removeLastVertex() {
  if (m_data.m_vertices.isEmpty()) throw OdError_InvalidIndex();
  m_data.m_vertices.removeAt(m_data.m_vertices.size() - 1);
}

OdResult OdDbLeaderObjectContextData::assignAnnotationOffset(const OdGeVector3d& offset) {
  m_data.m_annotationOffset = offset;
  return eOk;
}
OdResult OdDbLeaderObjectContextData::assignBlockOffset(const OdGeVector3d& offset) {
  m_data.m_blockOffset = offset;
  return eOk;
}
OdResult OdDbLeaderObjectContextData::assignVertices(const OdGePoint3dArray& vertices) {
  m_data.m_vertices = vertices;
  return eOk;
}
OdResult OdDbLeaderObjectContextData::assignHookLineSameDirection(bool value) {
  m_data.m_hookSideFlag = value;
  return eOk;
}
// Stored as given, without normalising. The leader's drawing multiplies the hook length by this
// vector, so a direction of length 2 would double the hook line.
OdResult OdDbLeaderObjectContextData::assignHorizontalDirection(const OdGeVector3d& direction) {
  m_data.m_horizontalDirection = direction;
  return eOk;
}

OdResult OdDbLeaderObjectContextData::assignVertexAt(OdInt32 index, const OdGePoint3d& point) {
  if (index < 0 || static_cast<OdUInt32>(index) >= m_data.m_vertices.size()) throw OdError(eInvalidInput);
  m_data.m_vertices[static_cast<OdUInt32>(index)] = point;
  return eOk;
}

// A null source changes nothing. The test for a record comes first and skips copying a record onto
// itself.
void OdDbLeaderObjectContextData::copyContentsFrom(const OdRxObject* source) {
  if (!source) return;
  if (const auto* other = dynamic_cast<const OdDbLeaderObjectContextData*>(source)) {
    if (other != this) copyRecordFrom(*other);
    return;
  }
  // Takes the values held in the leader's own data, not those of whichever scale is in force.
  if (const OdDbLeader* leader = odDbKindCast<OdDbLeader>(source))
    takePlacement(m_data, *OdDbLeaderImpl::getImpl(leader));
}

// Copies the whole leader data, scale ratio included, unlike takePlacement, which moves just the
// placement.
OdDbObjectContextDataPtr OdDbLeaderObjectContextData::duplicate() const {
  OdDbLeaderObjectContextDataPtr copy = createObject();
  copy->copyBaseFrom(*this);
  copy->m_data = m_data;
  return OdDbObjectContextDataPtr(copy.get());
}

// A source of another record class still passes on its base part; the leader data then stay
// unchanged.
void OdDbLeaderObjectContextData::copyRecordFrom(const OdDbObjectContextData& source) {
  OdDbObjectContextData::copyRecordFrom(source);
  if (const auto* other = dynamic_cast<const OdDbLeaderObjectContextData*>(&source)) m_data = other->m_data;
}

// An entity that is no leader, or a null one, is left alone.
void OdDbLeaderObjectContextData::applyToEntity(OdDbEntity* entity) const {
  if (OdDbLeader* leader = odDbKindCast<OdDbLeader>(entity)) takePlacement(*OdDbLeaderImpl::getImpl(leader), m_data);
}

// The fields carry no tags in DWG, so this order must stay that of writeDwgRecordFields.
void OdDbLeaderObjectContextData::readDwgRecordFields(OdDbDwgFiler* filer) {
  // A count of 16 bits; every point takes at least its three bit-double codes.
  const OdUInt32 count = filed::checkDwgItemCount(filer, static_cast<OdUInt16>(filer->readInt16()), 6);
  // The record may already hold vertices, and appending without this would join the two lists. The
  // reserve is capped so that a large count in the file does not by itself claim the memory.
  m_data.m_vertices.clear();
  m_data.m_vertices.reserve(filed::cappedReserve(count));
  for (OdUInt32 i = 0; i < count; ++i) m_data.m_vertices.append(filer->readPoint3d());
  m_data.m_horizontalDirection = filer->readVector3d();
  m_data.m_hookSideFlag = filer->readBool();
  m_data.m_blockOffset = filer->readVector3d();
  m_data.m_annotationOffset = filer->readVector3d();
}

void OdDbLeaderObjectContextData::writeDwgRecordFields(OdDbDwgFiler* filer) const {
  // The 16-bit count holds at most this many; a longer list is cut there.
  const OdUInt32 count = m_data.m_vertices.size() < 0x7FFFu ? m_data.m_vertices.size() : 0x7FFFu;
  // 0x7FFF is 32767, the largest value a signed 16-bit integer holds. The count and the loop below
  // share the same limit, or the fields after the points would be read from the wrong place.
  filer->writeInt16(static_cast<OdInt16>(count));
  for (OdUInt32 i = 0; i < count; ++i) filer->writePoint3d(m_data.m_vertices[i]);
  filer->writeVector3d(m_data.m_horizontalDirection);
  filer->writeBool(m_data.m_hookSideFlag);
  // The block offset goes before the annotation offset. Both are vectors, so a swap on one side
  // would raise no error and would silently exchange them.
  filer->writeVector3d(m_data.m_blockOffset);
  filer->writeVector3d(m_data.m_annotationOffset);
}

// Vertices are gathered as their groups arrive, whatever count the file gives. A group that is
// absent leaves its value as it was before the read; just the vertex list is emptied at the start.
void OdDbLeaderObjectContextData::readDxfRecordFields(OdDbDxfFiler* filer) {
  m_data.m_vertices.clear();
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 70: {
        // Only a hint of the list's length.
        const OdInt16 wanted = filer->readInt16();
        if (wanted > 0) m_data.m_vertices.reserve(filed::cappedReserve(static_cast<OdUInt64>(wanted)));
        break;
      }
      case 10: m_data.m_vertices.append(filer->readPoint3d()); break;
      case 11: m_data.m_horizontalDirection = filer->readVector3d(); break;
      case 290: m_data.m_hookSideFlag = filer->readBool(); break;
      case 12: m_data.m_blockOffset = filer->readVector3d(); break;
      case 13: m_data.m_annotationOffset = filer->readVector3d(); break;
      default: break;
    }
  }
}

void OdDbLeaderObjectContextData::writeDxfRecordFields(OdDbDxfFiler* filer) const {
  filer->writeInt16(70, static_cast<OdInt16>(m_data.m_vertices.size() < 0x7FFFu ? m_data.m_vertices.size() : 0x7FFFu));
  for (const OdGePoint3d& vertex : m_data.m_vertices) filer->writePoint3d(10, vertex);
  filer->writeVector3d(11, m_data.m_horizontalDirection);
  filer->writeBool(290, m_data.m_hookSideFlag);
  filer->writeVector3d(12, m_data.m_blockOffset);
  filer->writeVector3d(13, m_data.m_annotationOffset);
}

// ---------------------------------------------------------------------------------------------
// Feature control frame.

OdDbFcfObjectContextDataPtr OdDbFcfObjectContextData::createObject() {
  return OdDbFcfObjectContextDataPtr(new OdDbFcfObjectContextData(), kOdAdopt);
}

// The direction is not brought back to unit length: a scaling by 2 turns a direction of length 1
// into one of length 2.
void OdDbFcfObjectContextData::transformBy(const OdGeMatrix3d& xform) {
  m_location.transformBy(xform);
  m_xDirection.transformBy(xform);
}

void OdDbFcfObjectContextData::copyContentsFrom(const OdRxObject* source) {
  if (!source) return;
  if (const auto* other = dynamic_cast<const OdDbFcfObjectContextData*>(source)) {
    if (other != this) copyRecordFrom(*other);
    return;
  }
  // The frame's own location and direction are written straight into the two members.
  if (const OdDbFcf* frame = odDbKindCast<OdDbFcf>(source)) odDbFcfOwnPlacement(frame, m_location, m_xDirection);
}

OdDbObjectContextDataPtr OdDbFcfObjectContextData::duplicate() const {
  OdDbFcfObjectContextDataPtr copy = createObject();
  copy->copyBaseFrom(*this);
  copy->m_location = m_location;
  copy->m_xDirection = m_xDirection;
  return OdDbObjectContextDataPtr(copy.get());
}

// As for the leader's record, another class of source gives its base part and nothing else.
void OdDbFcfObjectContextData::copyRecordFrom(const OdDbObjectContextData& source) {
  OdDbObjectContextData::copyRecordFrom(source);
  if (const auto* other = dynamic_cast<const OdDbFcfObjectContextData*>(&source)) {
    m_location = other->m_location;
    m_xDirection = other->m_xDirection;
  }
}

// Entities other than feature control frames are left alone.
void OdDbFcfObjectContextData::applyToEntity(OdDbEntity* entity) const {
  if (OdDbFcf* frame = odDbKindCast<OdDbFcf>(entity)) odDbFcfAssignOwnPlacement(frame, m_location, m_xDirection);
}

// Location, then direction, untagged, as writeDwgRecordFields puts them.
void OdDbFcfObjectContextData::readDwgRecordFields(OdDbDwgFiler* filer) {
  m_location = filer->readPoint3d();
  m_xDirection = filer->readVector3d();
}

void OdDbFcfObjectContextData::writeDwgRecordFields(OdDbDwgFiler* filer) const {
  filer->writePoint3d(m_location);
  filer->writeVector3d(m_xDirection);
}

// Groups may come in either order; a missing one keeps the present value, and a repeated one
// overrides the earlier.
void OdDbFcfObjectContextData::readDxfRecordFields(OdDbDxfFiler* filer) {
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 10: m_location = filer->readPoint3d(); break;
      case 11: m_xDirection = filer->readVector3d(); break;
      default: break;
    }
  }
}

void OdDbFcfObjectContextData::writeDxfRecordFields(OdDbDxfFiler* filer) const {
  filer->writePoint3d(10, m_location);
  filer->writeVector3d(11, m_xDirection);
}

// ---------------------------------------------------------------------------------------------

void odDbRegisterLeaderContextDataClasses() {
  OdDbLeaderObjectContextData::rxInit();
  OdDbFcfObjectContextData::rxInit();
}

void odDbUnregisterLeaderContextDataClasses() {
  OdDbFcfObjectContextData::rxUninit();
  OdDbLeaderObjectContextData::rxUninit();
}
