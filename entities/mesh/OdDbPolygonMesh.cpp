/*
 * Stores an M by N mesh as a header of flags, counts and surface type plus a sequence of separate
 * vertex entities, and turns the two into a grid of points. Drawing and exploding both go through
 * collectForDrawing and odDbCollectMeshGrid, which pick vertices by their type bits, so the order
 * of the vertices and the header's counts together decide the shape. Extents and transformation
 * work on the vertices themselves. The DWG and DXF methods file the header here and leave the
 * vertices to helpers, which use the id list in DWG and the records following the mesh in DXF.
 */
#include "entities/mesh/OdDbPolygonMesh.h"

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbMaterialMapping.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/planar/OdDbFace.h"
#include "entities/mesh/OdDbMeshImpl.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbPolygonMeshVertex, OdDbPolygonMeshVertexImpl, OdDbVertex, OdDbVertex)
ODDB_DEFINE_MEMBERS(OdDbPolygonMesh, OdDbPolygonMeshImpl, OdDbEntity, OdDbEntity)

namespace {

OdDbPolygonMeshImpl* polygonMeshImpl(const OdDbPolygonMesh* mesh) { return OdDbPolygonMeshImpl::getImpl(mesh); }
// Both overloads take a pointer to const and return a mutable impl, so the compiler does not guard
// against writes. A caller that changes fields has to call requireWritable first.
OdDbPolygonMeshVertexImpl* polygonMeshImpl(const OdDbPolygonMeshVertex* vertex) {
  return static_cast<OdDbPolygonMeshVertexImpl*>(OdDbObjectImpl::getImpl(vertex));
}

const OdChar* const kPolygonMeshSubclass = OD_T("AcDbPolygonMesh");

// Bit 0x10 is tested before 0x08, so a vertex read with both set (0x18) counts as a control
// vertex. With neither set it is a plain vertex, whatever the other bits hold.
int typeOfFlags(OdUInt8 flags) {
  if (flags & 0x10) return OdDbPolygonMeshVertex::kControlVertex;
  if (flags & 0x08) return OdDbPolygonMeshVertex::kSurfaceVertex;
  return OdDbPolygonMeshVertex::kVertex;
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// Vertex.

OdDbPolygonMeshVertexPtr OdDbPolygonMeshVertex::createObject() {
  // A null descriptor means the class is not registered yet, so no object is made.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbPolygonMeshVertexPtr(allocatePairedObject(), kOdAdopt);
}

void OdDbPolygonMeshVertex::assignVertexType(int type) {
  requireWritable();
  // The range is checked before any bit changes, so a rejected type leaves the flags as they were.
  if (type < kVertex || type > kSurfaceVertex) throw OdError(eInvalidInput);
  OdUInt8& flags = polygonMeshImpl(this)->m_flags;
  // Both type bits are cleared first because typeOfFlags ranks them: going from control (0x10) to
  // surface by adding 0x08 alone would give 0x18, which still reads as control. The remaining bits
  // are kept, and kVertex sets nothing.
  flags &= static_cast<OdUInt8>(~0x18);
  if (type == kControlVertex) flags |= 0x10;
  if (type == kSurfaceVertex) flags |= 0x08;
}

OdUInt8 OdDbPolygonMeshVertex::fetchFlags() const {
  requireReadable();
  return polygonMeshImpl(this)->m_flags;
}

OdGePoint3d OdDbPolygonMeshVertex::fetchPosition() const {
  requireReadable();
  return polygonMeshImpl(this)->m_position;
}

void OdDbPolygonMeshVertex::assignPosition(const OdGePoint3d& position) {
  requireWritable();
  polygonMeshImpl(this)->m_position = position;
}

OdResult OdDbPolygonMeshVertex::readDwgFields(OdDbDwgFiler* filer) {
  // Calls the OdDbEntity version directly, passing over the immediate base OdDbVertex. The
  // vertex's own data then comes from readDwgVertexFields, and writeDwgFields has to keep the same
  // two steps in the same order.
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  return polygonMeshImpl(this)->readDwgVertexFields(filer);
}

void OdDbPolygonMeshVertex::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  polygonMeshImpl(this)->writeDwgVertexFields(filer);
}

OdResult OdDbPolygonMeshVertex::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  return entmesh::readR12VertexGroups(polygonMeshImpl(this), filer);
}

void OdDbPolygonMeshVertex::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  entmesh::writeR12VertexGroups(this, polygonMeshImpl(this), filer);
}

OdResult OdDbPolygonMeshVertex::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  polygonMeshImpl(this)->m_position.transformBy(xform);
  // Points held in the extended data move with the vertex; otherwise they would stay at the old
  // place.
  transformXDataPoints(this, xform);
  return eOk;
}

// Refuses both erasing and un-erasing, since the argument is ignored. Taking one vertex out of the
// sequence would shift the later ones to other grid cells.
OdResult OdDbPolygonMeshVertex::eraseRequestHook(bool) { return eObjectCanTBeErased; }

// -------------------------------------------------------------------------------------------------
// Mesh: data.

OdDbPolygonMeshPtr OdDbPolygonMesh::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbPolygonMeshPtr(allocatePairedObject(), kOdAdopt);
}

// clang-format off
#define ODDB_MESH_COUNT(Getter, Setter, Field) \
  OdInt16 OdDbPolygonMesh::Getter() const {    \
    requireReadable();                         \
    return polygonMeshImpl(this)->Field;                  \
  }                                            \
  void OdDbPolygonMesh::Setter(OdInt16 count) { \
    requireWritable();                         \
    polygonMeshImpl(this)->Field = count;                 \
  }
// clang-format on
ODDB_MESH_COUNT(mVertexCount, assignMVertexCount, m_mCount)
ODDB_MESH_COUNT(nVertexCount, assignNVertexCount, m_nCount)
ODDB_MESH_COUNT(mSurfaceDensity, assignMSurfaceDensity, m_mDensity)
ODDB_MESH_COUNT(nSurfaceDensity, assignNSurfaceDensity, m_nDensity)
#undef ODDB_MESH_COUNT

OdUInt16 OdDbPolygonMesh::fetchFlags() const {
  requireReadable();
  return polygonMeshImpl(this)->m_flags;
}

// Replaces the whole word, including the closure bits 0x01 and 0x20 and the 0x04 that
// appendMeshVertex sets, so a caller changing one bit should start from fetchFlags. Bit 0x10 need
// not be given for DXF, whose writers add it.
void OdDbPolygonMesh::assignFlags(OdUInt16 flags) {
  requireWritable();
  polygonMeshImpl(this)->m_flags = flags;
}

OdUInt16 OdDbPolygonMesh::surfaceType() const {
  requireReadable();
  return polygonMeshImpl(this)->m_curveType;
}

// Zero means the plain M by N vertices are drawn. Another value makes the grid collection look for
// surface or control vertices instead.
void OdDbPolygonMesh::assignSurfaceType(OdUInt16 type) {
  requireWritable();
  polygonMeshImpl(this)->m_curveType = type;
}

bool OdDbPolygonMesh::isClosedInM() const {
  requireReadable();
  return (polygonMeshImpl(this)->m_flags & 0x01) != 0;
}

bool OdDbPolygonMesh::isClosedInN() const {
  requireReadable();
  return (polygonMeshImpl(this)->m_flags & 0x20) != 0;
}

// Vertices are expected row by row, N running fastest, as the grid is filled in sequence order.
// The M and N counts are not adjusted here, so the caller sets them to match.
OdDbObjectId OdDbPolygonMesh::appendMeshVertex(OdDbPolygonMeshVertex* vertex, int type) {
  requireWritable();
  if (!vertex) throw OdError(eNullObjectPointer);
  // Done before the vertex is added, so a bad type throws while the mesh is still unchanged.
  vertex->assignVertexType(type);
  if (type == OdDbPolygonMeshVertex::kSurfaceVertex) polygonMeshImpl(this)->m_flags |= 0x04;
  return polygonMeshImpl(this)->addEntity(vertex);
}

OdDbPolygonMeshVertexPtr OdDbPolygonMesh::openVertex(const OdDbObjectId& id, OdDb::OpenMode mode) const {
  requireReadable();
  OdDbObjectPtr object;
  // An id that cannot be opened gives a null pointer, while an object of another class throws
  // below. Callers have to allow for both.
  if (id.openObject(object, mode) != eOk || object.isNull()) return OdDbPolygonMeshVertexPtr();
  OdDbPolygonMeshVertexPtr vertex = OdDbPolygonMeshVertexPtr::cast(object.get());
  if (vertex.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbPolygonMeshVertex::desc());
  return vertex;
}

OdDbObjectIteratorPtr OdDbPolygonMesh::makeVertexIterator() const {
  requireReadable();
  return polygonMeshImpl(this)->createEntityIterator();
}

// -------------------------------------------------------------------------------------------------
// The grid.

OdResult odDbCollectMeshGrid(const OdDbPolygonMesh* mesh, OdUInt16 surfaceType, OdDbPolygonMeshGrid& grid) {
  const OdDbPolygonMeshImpl* self = polygonMeshImpl(mesh);
  // The reset matters for collectForDrawing, which may pass in a grid half filled by a failed
  // first attempt.
  grid = OdDbPolygonMeshGrid();
  OdInt32 rows = self->m_mCount, columns = self->m_nCount;
  int wanted = OdDbPolygonMeshVertex::kVertex;
  if (surfaceType != 0) {
    OdDbDatabase* db = mesh->residentDatabase();
    // With SPLFRAME on, the control vertices are shown, and they use the M and N counts. Otherwise
    // the surface vertices are wanted, and those are laid out by the densities. A mesh outside a
    // database takes the second path.
    if (db && db->getSPLFRAME()) {
      wanted = OdDbPolygonMeshVertex::kControlVertex;
    } else {
      rows = self->m_mDensity;
      columns = self->m_nDensity;
      wanted = OdDbPolygonMeshVertex::kSurfaceVertex;
    }
  }
  if (rows < 2 || columns < 2) return eDegenerateGeometry;
  const bool closedInN = (self->m_flags & 0x20) != 0;
  // The extra column holds a copy of the row's first point, so a 3 by 4 mesh closed in N gives 3
  // rows of 5 points.
  if (closedInN) ++columns;
  OdInt64 remaining = OdInt64(rows) * columns;
  // The counts are stored values that may far exceed the vertices present: 32767 by 32767 would
  // reserve over a billion points up front. Beyond 4096 the array grows as points arrive.
  grid.points.reserve(static_cast<OdUInt32>(remaining < 4096 ? remaining : 4096));
  OdInt32 inRow = 0;
  OdGePoint3d rowStart;
  for (const OdDbObjectPtr& object : self->openVertices()) {
    // Vertices beyond what the counts call for are ignored.
    if (remaining <= 0) break;
    const OdDbPolygonMeshVertex* vertex = static_cast<const OdDbPolygonMeshVertex*>(object.get());
    const OdDbPolygonMeshVertexImpl* v = polygonMeshImpl(vertex);
    if (typeOfFlags(v->m_flags) != wanted) continue;
    grid.points.push_back(v->m_position);
    --remaining;
    if (inRow == 0) rowStart = v->m_position;
    ++inRow;
    // The row is one point short of its width here, so the closing copy is added and counted
    // against remaining too. An unfinished last row gets no copy and is padded below.
    if (closedInN && inRow == columns - 1 && remaining > 0) {
      grid.points.push_back(rowStart);
      --remaining;
      inRow = 0;
    } else if (inRow == columns) {
      inRow = 0;
    }
  }
  // Rows with no vertex at all are dropped and a partly filled one is kept. For 4 by 5 with 13
  // vertices, 7 points are missing: 7 / 5 drops one row, leaving 3, and 7 % 5 gives a pad of 2, so
  // 13 + 2 fills 3 by 5.
  rows -= static_cast<OdInt32>(remaining / columns);
  if (rows < 2) return eDegenerateGeometry;
  grid.pad = static_cast<OdInt32>(remaining % columns);
  for (OdInt32 i = 0; i < grid.pad; ++i) grid.points.push_back(OdGePoint3d());
  // Closing in M repeats the first row, and has to come after the padding so that the copy starts
  // on a row boundary. The padded row is then the last but one, which both users of pad allow for.
  if (self->m_flags & 0x01) {
    for (OdInt32 i = 0; i < columns; ++i) grid.points.push_back(grid.points[static_cast<OdUInt32>(i)]);
    ++rows;
  }
  grid.rows = rows;
  grid.columns = columns;
  return eOk;
}

namespace {

// Collection with the mesh's surface type, else with the plain vertices.
OdResult collectForDrawing(const OdDbPolygonMesh* mesh, OdDbPolygonMeshGrid& grid) {
  const OdUInt16 type = polygonMeshImpl(mesh)->m_curveType;
  OdResult result = odDbCollectMeshGrid(mesh, type, grid);
  // A smoothed mesh without enough surface or control vertices is tried again as an unsmoothed
  // one.
  if (result != eOk && type != 0) result = odDbCollectMeshGrid(mesh, 0, grid);
  return result;
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// Drawing, explode, transformation.

bool OdDbPolygonMesh::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  if (!geometry) return true;
  OdDbPolygonMeshGrid grid;
  // Returns true even when nothing can be drawn, so a degenerate mesh is simply not shown.
  if (collectForDrawing(this, grid) != eOk) return true;
  entmesh::drawContinuous(worldDraw, entdraw::contextDatabase(worldDraw));
  const OdInt32 m = grid.rows, n = grid.columns;
  const OdInt64 faces = OdInt64(m - 1) * (n - 1);
  const OdInt64 edges = OdInt64(m) * (n - 1) + OdInt64(n) * (m - 1);
  OdArray<OdUInt8> visibility;
  // Faces are numbered row by row, and p padded points at the end of a row touch the last p faces
  // of a face row. Without closure in M that is the final face row alone.
  if (grid.pad > 0 && faces > 0) {
    const OdInt64 p = grid.pad;
    visibility.reserve(static_cast<OdUInt32>(faces));
    auto run = [&](OdInt64 count, OdUInt8 value) {
      for (OdInt64 i = 0; i < count; ++i) visibility.push_back(value);
    };
    // Closed in M, the padded row lies between the last two face rows, so both lose their last p
    // faces. With m = 4, n = 5, p = 2 there are 12 faces, and the runs are 6 shown, 2 hidden, 2
    // shown, 2 hidden.
    if (polygonMeshImpl(this)->m_flags & 0x01) {
      run(faces - n - p + 1, 1);
      run(p, 0);
      run(n - p - 1, 1);
      run(p, 0);
    } else {
      run(faces - p, 1);
      run(p, 0);
    }
    // The list needs one entry for each face; one of another length is dropped and the faces are
    // drawn without visibilities.
    if (visibility.length() != faces) visibility.clear();
  }
  OdArray<OdInt32> faceMarkers, edgeMarkers;
  faceMarkers.reserve(static_cast<OdUInt32>(faces));
  edgeMarkers.reserve(static_cast<OdUInt32>(edges));
  // Faces get 5, 9, 13 and so on, edges 6, 10, 14, so the remainder by 4 tells the two kinds apart
  // and no marker is shared.
  for (OdInt64 f = 1; f <= faces; ++f) faceMarkers.push_back(static_cast<OdInt32>(4 * f + 1));
  for (OdInt64 e = 1; e <= edges; ++e) edgeMarkers.push_back(static_cast<OdInt32>(4 * e + 2));
  OdGiEdgeData edgeData;
  OdGiFaceData faceData;
  // The data structures borrow the arrays' storage, so the arrays must stay alive and must not
  // grow until drawMeshGrid returns.
  if (!edgeMarkers.isEmpty()) edgeData.selectionMarkers = edgeMarkers.getPtr();
  if (!faceMarkers.isEmpty()) faceData.selectionMarkers = faceMarkers.getPtr();
  if (!visibility.isEmpty()) faceData.visibilities = visibility.getPtr();
  geometry->drawMeshGrid(m, n, grid.points.getPtr(), edgeMarkers.isEmpty() ? nullptr : &edgeData,
                         faceMarkers.isEmpty() ? nullptr : &faceData, nullptr);
  return true;
}

OdResult OdDbPolygonMesh::explodeGeometryToList(OdRxObjectPtrArray& entities) const {
  requireReadable();
  OdDbPolygonMeshGrid grid;
  const OdResult result = collectForDrawing(this, grid);
  if (result != eOk) return result;
  const OdInt32 m = grid.rows, n = grid.columns, p = grid.pad;
  // The padded row borders two face rows when the mesh is closed in M, one otherwise, matching the
  // runs used for drawing.
  const OdInt32 paddedRows = (polygonMeshImpl(this)->m_flags & 0x01) ? 2 : 1;
  auto at = [&](OdInt32 i, OdInt32 j) { return grid.points[static_cast<OdUInt32>(OdInt64(i) * n + j)]; };
  for (OdInt32 i = 0; i + 1 < m; ++i) {
    for (OdInt32 j = 0; j + 1 < n; ++j) {
      // Skips faces with a padded corner, which would stretch to the origin. With n = 5 and p = 2,
      // columns 3 and 4 are padded, so j = 2 and j = 3 are left out in the affected rows.
      if (p > 0 && j + 1 + p > n - 1 && i >= m - 1 - paddedRows) continue;
      OdDbFacePtr face = OdDbFace::createObject();
      face->adoptPropertiesOf(this, true);
      // The corners go around the cell; taking them row by row would cross the face over itself.
      face->assignVertexAt(0, at(i, j));
      face->assignVertexAt(1, at(i, j + 1));
      face->assignVertexAt(2, at(i + 1, j + 1));
      face->assignVertexAt(3, at(i + 1, j));
      entities.push_back(OdRxObjectPtr(face.get()));
    }
  }
  return eOk;
}

OdResult OdDbPolygonMesh::explodeDefault(OdRxObjectPtrArray& entities) const { return explodeGeometryToList(entities); }

OdResult OdDbPolygonMesh::applyTransformDefault(const OdGeMatrix3d& xform) {
  return entmesh::transformVertices(this, polygonMeshImpl(this), xform, false);
}

// Covers vertices of all types, shown or not, and never the padding points, since the grid is not
// used. Without vertices the extents stay as constructed and the result is still eOk.
OdResult OdDbPolygonMesh::geometricExtents(OdGeExtents3d& extents) const {
  requireReadable();
  extents = OdGeExtents3d();
  for (const OdDbObjectPtr& object : polygonMeshImpl(this)->openVertices())
    extents.includePoint(polygonMeshImpl(static_cast<const OdDbPolygonMeshVertex*>(object.get()))->m_position);
  return eOk;
}

// The mesh is never reported as planar, even when its vertices lie in one plane, and the plane
// argument is left untouched.
OdResult OdDbPolygonMesh::planeOf(OdGePlane&, OdInt32& planarity) const {
  requireReadable();
  planarity = 0;
  return eNonCoplanarGeometry;
}

void OdDbPolygonMesh::beforeCloseHook() {
  OdDbEntity::beforeCloseHook();
  entmesh::bindSequenceEnd(this, polygonMeshImpl(this));
}

void OdDbPolygonMesh::auditObject(OdDbAuditInfo* auditInfo) {
  OdDbEntity::auditObject(auditInfo);
  if (auditInfo) polygonMeshImpl(this)->auditVertices(this, auditInfo);
}

// -------------------------------------------------------------------------------------------------
// Filing.

OdResult OdDbPolygonMesh::readDxf(OdDbDxfFiler* filer) {
  // The header groups come first in the stream, so they have to be consumed before the records
  // that follow the mesh.
  const OdResult result = OdDbEntity::readDxf(filer);
  if (result != eOk) return result;
  return polygonMeshImpl(this)->readFollowingRecords(this, filer);
}

void OdDbPolygonMesh::writeDxf(OdDbDxfFiler* filer) const {
  entmesh::writeWithVertices(this, polygonMeshImpl(this), filer);
}

OdResult OdDbPolygonMesh::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbPolygonMeshImpl* self = polygonMeshImpl(this);
  // The fields have no tags in DWG, so this order has to match writeDwgFields exactly. The casts
  // keep the 16 bits as they are.
  self->m_flags = static_cast<OdUInt16>(filer->readInt16());
  self->m_curveType = static_cast<OdUInt16>(filer->readInt16());
  self->m_mCount = filer->readInt16();
  self->m_nCount = filer->readInt16();
  self->m_mDensity = filer->readInt16();
  self->m_nDensity = filer->readInt16();
  self->readDwgIds(filer);
  return eOk;
}

void OdDbPolygonMesh::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  OdDbPolygonMeshImpl* self = polygonMeshImpl(this);
  filer->writeInt16(static_cast<OdInt16>(self->m_flags));
  filer->writeInt16(static_cast<OdInt16>(self->m_curveType));
  filer->writeInt16(self->m_mCount);
  filer->writeInt16(self->m_nCount);
  filer->writeInt16(self->m_mDensity);
  filer->writeInt16(self->m_nDensity);
  self->writeDwgIds(filer);
}

namespace {

// 70 to 75 kept; 10, 40, 41 and 210 read and dropped.
bool readMeshGroup(OdDbPolygonMeshImpl* self, OdDbDxfFiler* filer, int code) {
  switch (code) {
    case 70: self->m_flags = static_cast<OdUInt16>(filer->readInt16()); return true;
    case 71: self->m_mCount = filer->readInt16(); return true;
    case 72: self->m_nCount = filer->readInt16(); return true;
    case 73: self->m_mDensity = filer->readInt16(); return true;
    case 74: self->m_nDensity = filer->readInt16(); return true;
    case 75: self->m_curveType = static_cast<OdUInt16>(filer->readInt16()); return true;
    case 40:
    case 41: filer->readDouble(); return true;
    default: return false;
  }
}

}  // namespace

OdResult OdDbPolygonMesh::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the subclass marker the mesh fields keep their values and the result is still eOk.
  if (!filer->isAtSubclassMarker(OdLiteralString(kPolygonMeshSubclass))) return eOk;
  OdDbPolygonMeshImpl* self = polygonMeshImpl(this);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (readMeshGroup(self, filer, code)) continue;
    if (code == 10 || code == 210) filer->readPoint3d();
  }
  return eOk;
}

OdResult OdDbPolygonMesh::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  OdDbPolygonMeshImpl* self = polygonMeshImpl(this);
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    if (readMeshGroup(self, filer, code)) continue;
    // The normal's parts are consumed here as one double per group, unlike the single point read
    // in readDxfFields. Other groups go to the general entity reader.
    if (code == 210 || code == 220 || code == 230)
      filer->readDouble();
    else
      self->readDxfGroupImpl(filer, code, nullptr);
  }
  return eOk;
}

void OdDbPolygonMesh::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbPolygonMeshImpl* self = polygonMeshImpl(this);
  const bool bag = entfile::isBagFiler(filer);
  filer->writeString(100, OdString(kPolygonMeshSubclass));
  filer->writeInt16(66, 1);
  filer->writePoint3d(10, OdGePoint3d());
  // Bit 0x10 marks a POLYLINE as a polygon mesh in DXF. It is added on writing only, so the stored
  // flags do not change.
  filer->writeInt16(70, static_cast<OdInt16>(self->m_flags | 0x10));
  if (bag) {
    filer->writeDouble(40, 0.0);
    filer->writeDouble(41, 0.0);
    filer->writeVector3d(210, OdGeVector3d(0.0, 0.0, 1.0));
  }
  // The position in the array gives the group code, 71 + i, so the order has to agree with
  // readMeshGroup. Outside a bag filer zeros are left out: a 3 by 4 unsmoothed mesh with zero
  // densities writes just 71 and 72.
  const OdInt16 values[5] = {self->m_mCount, self->m_nCount, self->m_mDensity, self->m_nDensity,
                             static_cast<OdInt16>(self->m_curveType)};
  for (int i = 0; i < 5; ++i)
    if (bag || values[i] != 0) filer->writeInt16(71 + i, values[i]);
}

void OdDbPolygonMesh::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  const OdDbPolygonMeshImpl* self = polygonMeshImpl(this);
  filer->writeInt16(66, 1);
  if (!entfile::writesR12FlatPoints(filer)) filer->writePoint3d(10, OdGePoint3d());
  // Flags come first here, so the codes run from 70 to 75. Group 70 is always written, as 0x10
  // keeps it from being zero.
  const OdInt16 values[6] = {
      static_cast<OdInt16>(self->m_flags | 0x10), self->m_mCount, self->m_nCount, self->m_mDensity, self->m_nDensity,
      static_cast<OdInt16>(self->m_curveType)};
  for (int i = 0; i < 6; ++i)
    if (values[i] != 0) filer->writeInt16(70 + i, values[i]);
}
