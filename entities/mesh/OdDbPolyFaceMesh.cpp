/*
 * Keeps a mesh as one chain of sub-entities: vertices first, then face records whose four signed
 * indices name those vertices, counted from 1. A negative index hides the edge that starts at that
 * corner, and 0 means the corner is absent. Drawing, exploding and audit go through the chain in
 * order and rely on the vertices coming first. The mesh also stores both counts, which the append
 * methods and the members' erase hooks adjust, reading from DXF recounts and audit corrects. DWG,
 * DXF and R12 DXF each have their own pair of field methods for every class.
 */
#include "entities/mesh/OdDbPolyFaceMesh.h"

#include <cstdlib>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbLoadRepair.h"
#include "database/core/OdDbRepairReport.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbMaterialMapping.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/planar/OdDbFace.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "entities/mesh/OdDbMeshImpl.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbPolyFaceMeshVertex, OdDbPolyFaceMeshVertexImpl, OdDbVertex, OdDbVertex)
ODDB_DEFINE_MEMBERS(OdDbFaceRecord, OdDbFaceRecordImpl, OdDbEntity, OdDbEntity)
ODDB_DEFINE_MEMBERS(OdDbPolyFaceMesh, OdDbPolyFaceMeshImpl, OdDbEntity, OdDbEntity)

namespace {

// These overloads hand out a writable implementation even for a const object, so the callers must
// do the read or write check themselves.
OdDbPolyFaceMeshImpl* faceMeshImpl(const OdDbPolyFaceMesh* mesh) { return OdDbPolyFaceMeshImpl::getImpl(mesh); }
OdDbPolyFaceMeshVertexImpl* faceMeshImpl(const OdDbPolyFaceMeshVertex* vertex) {
  return static_cast<OdDbPolyFaceMeshVertexImpl*>(OdDbObjectImpl::getImpl(vertex));
}
OdDbFaceRecordImpl* faceMeshImpl(const OdDbFaceRecord* face) { return OdDbFaceRecordImpl::getImpl(face); }

// A mesh drawn without its faces that name a vertex it does not hold.
const OdDbRepairKind kFacesNamingNoVertex{
    "1 mesh whose faces name vertices it does not hold is drawn without those faces: ",
    " meshes whose faces name vertices they do not hold are drawn without those faces, the first ",
    OdDbRepairKind::Detail::kInParentheses, 35};

const OdChar* const kPolyFaceMeshSubclass = OD_T("AcDbPolyFaceMesh");
const OdChar* const kFaceSubclass = OD_T("AcDbFaceRecord");

// The owning mesh opened for write (erased too); null when the owner is none.
OdDbPolyFaceMeshPtr owningMesh(const OdDbEntity* member) {
  OdDbObjectPtr owner;
  // An owner that cannot be opened gives null, which the erase hooks take as "no counts to
  // update".
  if (member->recordedOwnerId().openObject(owner, OdDb::kForWrite, true) != eOk) return OdDbPolyFaceMeshPtr();
  return OdDbPolyFaceMeshPtr::cast(owner.get());
}

// Walks the container: vertices before the first face record, face records after.
template <class OnVertex, class OnFace>
void walk(const OdDbPolyFaceMeshImpl* self, OnVertex onVertex, OnFace onFace) {
  // The callbacks run in chain order, so a face sees only what the vertices before it have left
  // behind. Returning false from either one ends the walk, and objects of any other class are
  // passed over.
  for (const OdDbObjectPtr& object : self->openVertices()) {
    if (OdDbFaceRecordPtr face = OdDbFaceRecord::tryCast(object.get()); !face.isNull()) {
      if (!onFace(face.get())) return;
    } else if (OdDbPolyFaceMeshVertexPtr vertex = OdDbPolyFaceMeshVertex::tryCast(object.get()); !vertex.isNull()) {
      if (!onVertex(vertex.get())) return;
    }
  }
}

}  // namespace

bool OdDbPolyFaceMeshImpl::acceptsSubEntityClass(const OdRxClass* cls) const {
  // The classes are compared for identity, so a class derived from one of the two is refused, as
  // is null.
  return cls && (cls == OdDbPolyFaceMeshVertex::desc() || cls == OdDbFaceRecord::desc());
}

// -------------------------------------------------------------------------------------------------
// Vertex.

OdDbPolyFaceMeshVertexPtr OdDbPolyFaceMeshVertex::createObject() {
  // The descriptor is null until the class has been registered, and no object can be made before
  // that.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbPolyFaceMeshVertexPtr(allocatePairedObject(), kOdAdopt);
}

OdDbPolyFaceMeshVertexPtr OdDbPolyFaceMeshVertex::tryCast(OdRxObject* object) {
  if (!object || !desc()) return OdDbPolyFaceMeshVertexPtr();
  // A failed query gives null, which the cast keeps, so the caller gets an empty pointer and not
  // an exception.
  return OdDbPolyFaceMeshVertexPtr(static_cast<OdDbPolyFaceMeshVertex*>(object->queryInterface(desc())), kOdAdopt);
}

OdUInt8 OdDbPolyFaceMeshVertex::fetchFlags() const {
  requireReadable();
  return faceMeshImpl(this)->m_flags;
}

OdGePoint3d OdDbPolyFaceMeshVertex::fetchPosition() const {
  requireReadable();
  return faceMeshImpl(this)->m_position;
}

void OdDbPolyFaceMeshVertex::assignPosition(const OdGePoint3d& position) {
  requireWritable();
  faceMeshImpl(this)->m_position = position;
}

OdResult OdDbPolyFaceMeshVertex::readDwgFields(OdDbDwgFiler* filer) {
  // The base fields come first, as in writeDwgFields. DWG data carries no tags, so both methods
  // must keep the same order, and a failure here stops before any vertex data is consumed.
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  return faceMeshImpl(this)->readDwgVertexFields(filer);
}

void OdDbPolyFaceMeshVertex::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  faceMeshImpl(this)->writeDwgVertexFields(filer);
}

OdResult OdDbPolyFaceMeshVertex::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  return entmesh::readR12VertexGroups(faceMeshImpl(this), filer);
}

void OdDbPolyFaceMeshVertex::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  entmesh::writeR12VertexGroups(this, faceMeshImpl(this), filer);
}

OdResult OdDbPolyFaceMeshVertex::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  // Moves this one point; a transform of the whole mesh reaches it through the mesh's walk over
  // its vertices.
  faceMeshImpl(this)->m_position.transformBy(xform);
  transformXDataPoints(this, xform);
  return eOk;
}

OdResult OdDbPolyFaceMeshVertex::eraseRequestHook(bool erasing) {
  OdDbPolyFaceMeshPtr mesh = owningMesh(this);
  if (mesh.isNull()) return eOk;
  OdDbPolyFaceMeshImpl* m = faceMeshImpl(mesh.get());
  // Faces name vertices by position in the chain, so losing one would shift the rest: with vertex
  // 5 gone, index 5 would mean the former vertex 6. While the mesh counts any face, the erase is
  // therefore refused; the faces have to go first.
  if (erasing && m->m_faceCount != 0) return eObjectCanTBeErased;
  // The hook serves both directions: erasing takes one off the count and bringing the vertex back
  // adds one.
  m->m_vertexCount = static_cast<OdInt16>(m->m_vertexCount + (erasing ? -1 : 1));
  return eOk;
}

// -------------------------------------------------------------------------------------------------
// Face record.

OdDbFaceRecordPtr OdDbFaceRecord::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbFaceRecordPtr(allocatePairedObject(), kOdAdopt);
}

OdDbFaceRecordPtr OdDbFaceRecord::tryCast(OdRxObject* object) {
  if (!object || !desc()) return OdDbFaceRecordPtr();
  return OdDbFaceRecordPtr(static_cast<OdDbFaceRecord*>(object->queryInterface(desc())), kOdAdopt);
}

OdInt16 OdDbFaceRecord::vertexIndexAt(OdUInt16 i) const {
  requireReadable();
  // The argument is unsigned, so this one test covers every bad position; only 0 to 3 are valid.
  if (i > 3) throw OdError_InvalidIndex();
  return faceMeshImpl(this)->m_indices[i];
}

void OdDbFaceRecord::assignVertexIndexAt(OdUInt16 i, OdInt16 value) {
  requireWritable();
  if (i > 3) throw OdError_InvalidIndex();
  faceMeshImpl(this)->m_indices[i] = value;
}

void OdDbFaceRecord::makeEdgeInvisibleAt(OdUInt16 i) {
  requireWritable();
  if (i > 3) throw OdError_InvalidIndex();
  OdInt16& index = faceMeshImpl(this)->m_indices[i];
  // Only a positive index is negated, so 5 becomes -5, a second call leaves -5 hidden, and 0 stays
  // an absent corner.
  if (index > 0) index = static_cast<OdInt16>(-index);
}

OdResult OdDbFaceRecord::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  // All four indices are filed, zeros included, so a triangle takes the same four values as a
  // quadrilateral.
  for (OdInt16& index : faceMeshImpl(this)->m_indices) index = filer->readInt16();
  return eOk;
}

void OdDbFaceRecord::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  for (OdInt16 index : faceMeshImpl(this)->m_indices) filer->writeInt16(index);
}

OdResult OdDbFaceRecord::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // The record may be preceded by a vertex section; its groups are stepped over so that the face
  // section can be found behind it.
  if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbVertex"))))
    while (!filer->atDataSectionEnd()) filer->nextGroupCode();
  // Without the face section the indices keep what they had, which is four zeros in a new record,
  // and the read still succeeds.
  if (!filer->isAtSubclassMarker(OdLiteralString(kFaceSubclass))) return eOk;
  OdDbFaceRecordImpl* self = faceMeshImpl(this);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 71:
      case 72:
      case 73:
      // The group code gives the slot: 73 - 71 = 2, the third corner.
      case 74: self->m_indices[code - 71] = filer->readInt16(); break;
      // The record has no place to keep these values, so they are read and dropped here instead of
      // going to the general handler below.
      case 10: filer->readPoint3d(); break;
      case 40:
      case 41:
      case 42:
      case 50: filer->readDouble(); break;
      case 70: filer->readInt16(); break;
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  return eOk;
}

void OdDbFaceRecord::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbFaceRecordImpl* self = faceMeshImpl(this);
  const bool bag = entfile::isBagFiler(filer);
  filer->writeString(100, OdString(kFaceSubclass));
  // A face has no position of its own, so the origin is written; readDxfFields drops it again.
  entfile::writeR12Point(filer, 10, OdGePoint3d());
  // A bag filer receives the zero-valued groups too, while other filers get only what a reader
  // cannot assume.
  if (bag) {
    filer->writeDouble(40, 0.0);
    filer->writeDouble(41, 0.0);
    filer->writeDouble(42, 0.0);
  }
  filer->writeInt16(70, 128);
  if (bag) filer->writeDouble(50, 0.0);
  for (int i = 0; i < 3; ++i) filer->writeInt16(71 + i, self->m_indices[i]);
  // A missing fourth corner is left out: {1, 2, 3, 0} files 71 to 73 only, and on reading the
  // fourth slot of a new record is still 0.
  if (self->m_indices[3] != 0) filer->writeInt16(74, self->m_indices[3]);
}

OdResult OdDbFaceRecord::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  OdDbFaceRecordImpl* self = faceMeshImpl(this);
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    // Here the 10 and 70 groups that the writer emits have no branch of their own and go to the
    // general handler.
    if (code >= 71 && code <= 74)
      self->m_indices[code - 71] = filer->readInt16();
    else if (code == 67)
      filer->readInt16();
    else
      self->readDxfGroupImpl(filer, code, nullptr);
  }
  return eOk;
}

void OdDbFaceRecord::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  filer->writePoint3d(10, OdGePoint3d());
  filer->writeInt16(70, 128);
  // Any zero index is skipped, not just the fourth; a new record starts with zeros, so nothing is
  // lost on reading.
  for (int i = 0; i < 4; ++i)
    if (faceMeshImpl(this)->m_indices[i] != 0) filer->writeInt16(71 + i, faceMeshImpl(this)->m_indices[i]);
}

OdResult OdDbFaceRecord::eraseRequestHook(bool erasing) {
  OdDbPolyFaceMeshPtr mesh = owningMesh(this);
  if (mesh.isNull()) return eOk;
  OdDbPolyFaceMeshImpl* m = faceMeshImpl(mesh.get());
  // Nothing refers to a face by number, so it can be erased or brought back at any time and only
  // the count follows.
  m->m_faceCount = static_cast<OdInt16>(m->m_faceCount + (erasing ? -1 : 1));
  return eOk;
}

// A record holds indices and no points, so it cannot tell its extents; the mesh computes them from
// its vertices.
OdResult OdDbFaceRecord::geometricExtents(OdGeExtents3d&) const { return eInvalidExtents; }

// Draws nothing and reports success, because the mesh draws its faces together as one shell.
bool OdDbFaceRecord::produceWorldGeometryImpl(OdGiWorldDraw*) const { return true; }

void OdDbFaceRecordImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  // The colour is remembered because the base step may change it. It is put back only for a record
  // with extended data; without any, the base's result stands.
  const OdCmRawColor kept = m_color;
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  if (m_pXData != nullptr && m_color.rawValue() != kept.rawValue()) m_color = kept;
}

// -------------------------------------------------------------------------------------------------
// Mesh: data.

OdDbPolyFaceMeshPtr OdDbPolyFaceMesh::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbPolyFaceMeshPtr(allocatePairedObject(), kOdAdopt);
}

OdInt16 OdDbPolyFaceMesh::numVertices() const {
  // This and numFaces return the stored counts and do not walk the chain.
  requireReadable();
  return faceMeshImpl(this)->m_vertexCount;
}

OdInt16 OdDbPolyFaceMesh::numFaces() const {
  requireReadable();
  return faceMeshImpl(this)->m_faceCount;
}

OdUInt16 OdDbPolyFaceMesh::fetchFlags() const {
  requireReadable();
  return faceMeshImpl(this)->m_flags;
}

OdUInt16 OdDbPolyFaceMesh::surfaceType() const {
  requireReadable();
  return faceMeshImpl(this)->m_curveType;
}

OdDbObjectId OdDbPolyFaceMesh::appendPolyFaceVertex(OdDbPolyFaceMeshVertex* vertex) {
  requireWritable();
  OdDbPolyFaceMeshImpl* self = faceMeshImpl(this);
  // A vertex appended after a face would break the order the walks rely on, so the first face
  // closes the vertex list.
  if (self->m_faceCount != 0) throw OdError(ePolyfaceMeshVertexAfterFace);
  const OdDbObjectId id = self->addEntity(vertex);
  // Counted only after the vertex has been added, so an exception from addEntity leaves the count
  // as it was.
  ++self->m_vertexCount;
  return id;
}

OdDbObjectId OdDbPolyFaceMesh::appendFaceRecord(OdDbFaceRecord* face) {
  requireWritable();
  OdDbPolyFaceMeshImpl* self = faceMeshImpl(this);
  const OdDbObjectId id = self->addEntity(face);
  ++self->m_faceCount;
  return id;
}

OdDbObjectIteratorPtr OdDbPolyFaceMesh::makeVertexIterator() const {
  requireReadable();
  return faceMeshImpl(this)->createEntityIterator();
}

// -------------------------------------------------------------------------------------------------
// Drawing.

bool OdDbPolyFaceMesh::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  // With no geometry to draw into, or after an abort, the answer is still true and nothing is
  // output.
  if (!geometry || worldDraw->isAbortRequested()) return true;
  OdDbDatabase* db = entdraw::contextDatabase(worldDraw);
  const bool frame = db && db->getSPLFRAME();
  // During an interactive drag no selection markers are made; both marker arrays stay empty and
  // are not passed on.
  const bool markers = !worldDraw->isInteractiveDrag();
  OdGePoint3dArray vertices;
  OdArray<OdInt32> faceList, edgeMarkers, faceMarkers;
  OdArray<OdUInt8> edgeVisibility, faceVisibility;
  OdArray<OdUInt16> faceColors;
  OdArray<OdDbIdStub*> faceLayers;
  // Both run in steps of 4, edges 6, 10, 14 and faces 5, 9, 13, so an edge marker never equals a
  // face marker.
  OdInt32 edgeMarker = 6, faceMarker = 5;
  bool aborted = false;
  for (const OdDbObjectPtr& object : faceMeshImpl(this)->openVertices()) {
    if (worldDraw->isAbortRequested()) {
      aborted = true;
      break;
    }
    if (OdDbFaceRecordPtr face = OdDbFaceRecord::tryCast(object.get()); !face.isNull()) {
      const OdInt16* index = faceMeshImpl(face.get())->m_indices;
      // A record without a first corner is skipped before anything is appended, which keeps the
      // per-face arrays in step.
      if (index[0] == 0) continue;
      const OdUInt32 countSlot = faceList.length();
      // The slot for the corner count is reserved now and filled once the corners have been taken.
      faceList.push_back(0);
      // Decides which corners take part. Both {1, 2, 3, 0} and {1, 2, 3, 3} come out as triangles,
      // since a fourth index that is 0 or repeats the third adds no corner.
      const bool use[4] = {true, index[1] != 0, index[1] != 0 && index[2] != 0,
                           index[2] != 0 && index[3] != 0 && index[3] != index[2]};
      OdInt32 taken = 0;
      for (int k = 0; k < 4; ++k) {
        if (!use[k]) continue;
        // With SPLFRAME on the sign is dropped, so hidden edges are drawn as visible ones.
        const OdInt32 v = frame ? std::abs(index[k]) : index[k];
        edgeVisibility.push_back(v > 0 ? 1 : 0);
        // The shell counts vertices from 0. With SPLFRAME off, {1, -2, 3, 4} appends 4, 0, 1, 2, 3
        // to the list and 1, 0, 1, 1 to the edge visibilities.
        faceList.push_back(std::abs(v) - 1);
        if (markers) {
          edgeMarkers.push_back(edgeMarker);
          edgeMarker += 4;
        }
        ++taken;
      }
      faceList[countSlot] = taken;
      if (markers) {
        faceMarkers.push_back(faceMarker);
        faceMarker += 4;
      }
      faceColors.push_back(static_cast<OdUInt16>(face->fetchColorIndex()));
      faceLayers.push_back(face->fetchLayerId().stub());
      // The two scales run opposite ways: a visibility of 1 on the entity becomes 0 for the shell,
      // anything else becomes 1.
      faceVisibility.push_back(face->effectiveVisibility() == 1 ? 0 : 1);
    } else if (OdDbPolyFaceMeshVertexPtr vertex = OdDbPolyFaceMeshVertex::tryCast(object.get()); !vertex.isNull()) {
      vertices.push_back(faceMeshImpl(vertex.get())->m_position);
    }
  }
  // An aborted walk draws nothing instead of a partial mesh, and a shell needs at least three
  // vertices.
  if (aborted || vertices.length() <= 2 || faceList.isEmpty()) return true;
  // A face that names a vertex the mesh does not hold (the shell would read past the vertices) is
  // left out, its edges, markers, colour, layer and visibility with it; the mesh is named.
  const OdInt32 count = static_cast<OdInt32>(vertices.length());
  OdUInt32 leftOut = 0;
  OdInt64 firstNamed = 0;
  OdUInt32 kept = 0, keptEdges = 0, keptFaces = 0;
  // Compacts all the arrays in place. The kept counters are write positions that never pass the
  // read positions at, edge and f, so no unread entry is overwritten. With 4 vertices and the list
  // 3, 0, 1, 2, 3, 0, 1, 8, the first face stays and the second goes, leaving kept = 4, keptEdges
  // = 3, keptFaces = 1 and firstNamed = 9.
  for (OdUInt32 at = 0, edge = 0, f = 0; at < faceList.length(); ++f) {
    const OdInt32 n = faceList[at];
    OdInt32 past = 0;
    while (past < n && faceList[at + past + 1] >= 0 && faceList[at + past + 1] < count) ++past;
    if (past < n) {
      // The vertex as the face record numbers it, from 1.
      if (leftOut++ == 0) firstNamed = OdInt64(faceList[at + past + 1]) + 1;
    } else {
      // Runs to n inclusive, because the corner count in front of the indices moves with them.
      for (OdInt32 k = 0; k <= n; ++k) faceList[kept++] = faceList[at + k];
      for (OdInt32 k = 0; k < n; ++k, ++keptEdges) {
        edgeVisibility[keptEdges] = edgeVisibility[edge + k];
        if (markers) edgeMarkers[keptEdges] = edgeMarkers[edge + k];
      }
      if (markers) faceMarkers[keptFaces] = faceMarkers[f];
      faceColors[keptFaces] = faceColors[f];
      faceLayers[keptFaces] = faceLayers[f];
      faceVisibility[keptFaces] = faceVisibility[f];
      ++keptFaces;
    }
    // A face takes n + 1 entries in the list but only n in the edge arrays, so the two positions
    // advance differently.
    at += static_cast<OdUInt32>(n) + 1;
    edge += static_cast<OdUInt32>(n);
  }
  if (leftOut) {
    // Cuts off the stale tails left by the compaction; the shell is given the list's length, so it
    // must match what was kept.
    faceList.resize(kept);
    edgeVisibility.resize(keptEdges);
    if (markers) {
      edgeMarkers.resize(keptEdges);
      faceMarkers.resize(keptFaces);
    }
    faceColors.resize(keptFaces);
    faceLayers.resize(keptFaces);
    faceVisibility.resize(keptFaces);
    OdString detail;
    if (leftOut == 1)
      detail.printFormatted(OD_T("a face names vertex %lld of %d"), static_cast<long long>(firstNamed), int(count));
    else
      detail.printFormatted(OD_T("%u faces name vertices it does not hold, the first vertex %lld of %d"),
                            unsigned(leftOut), static_cast<long long>(firstNamed), int(count));
    odDbNoteObjectRepair(residentDatabase(), this, kFacesNamingNoVertex, detail);
    // If no face survives, the repair has been noted but there is nothing left to draw.
    if (faceList.isEmpty()) return true;
  }
  entmesh::drawContinuous(worldDraw, db);
  OdGiEdgeData edges;
  // The pointers are taken only now, after the last resize, as resizing may move the storage. They
  // point into local arrays and so serve only for the call below.
  edges.visibilities = edgeVisibility.getPtr();
  if (!edgeMarkers.isEmpty()) edges.selectionMarkers = edgeMarkers.getPtr();
  OdGiFaceData faces;
  faces.colors = faceColors.getPtr();
  faces.layers = faceLayers.getPtr();
  faces.visibilities = faceVisibility.getPtr();
  if (!faceMarkers.isEmpty()) faces.selectionMarkers = faceMarkers.getPtr();
  geometry->drawShellFaces(count, vertices.getPtr(), static_cast<OdInt32>(faceList.length()), faceList.getPtr(), &edges,
                           &faces, nullptr);
  return true;
}

// -------------------------------------------------------------------------------------------------
// Explode, transformation, extents, audit.

OdResult OdDbPolyFaceMesh::explodeGeometryToList(OdRxObjectPtrArray& entities) const {
  requireReadable();
  OdGePoint3dArray positions;
  // Faces are collected here first, so an index that throws halfway leaves the caller's list
  // untouched.
  OdRxObjectPtrArray made;
  walk(
      faceMeshImpl(this),
      [&](const OdDbPolyFaceMeshVertex* vertex) {
        positions.push_back(faceMeshImpl(vertex)->m_position);
        return true;
      },
      [&](const OdDbFaceRecord* record) {
        const OdInt16* index = faceMeshImpl(record)->m_indices;
        if (index[0] == 0) return true;
        OdDbFacePtr face = OdDbFace::createObject();
        // General properties come from the face record, whereas the material mapping comes from
        // the mesh.
        face->adoptPropertiesOf(record, true);
        face->setMaterialMapping(materialMapping().get(), true);
        OdUInt16 set = 0;
        // Stops at the first zero index; set then holds the number of corners named, at least 1
        // because of the test above.
        for (; set < 4 && index[set] != 0; ++set) {
          const OdInt32 k = std::abs(index[set]);
          // Only vertices met earlier in the chain can be named. One index beyond them fails the
          // whole explode, where drawing just leaves that face out.
          if (k > static_cast<OdInt32>(positions.length())) throw OdError_InvalidIndex();
          face->assignVertexAt(set, positions[static_cast<OdUInt32>(k - 1)]);
          if (index[set] < 0)
            face->makeEdgeInvisibleAt(set);
          else
            face->makeEdgeVisibleAt(set);
        }
        // The remaining corners repeat the last one named, with its edge visibility. For {1, 2,
        // -3, 0}, set is 3 and the fourth corner lands on vertex 3 with its edge hidden.
        for (OdUInt16 k = set; k < 4; ++k) {
          face->assignVertexAt(k, positions[static_cast<OdUInt32>(std::abs(index[set - 1]) - 1)]);
          if (index[set - 1] < 0)
            face->makeEdgeInvisibleAt(k);
          else
            face->makeEdgeVisibleAt(k);
        }
        made.push_back(OdRxObjectPtr(face.get()));
        return true;
      });
  for (const OdRxObjectPtr& piece : made) entities.push_back(piece);
  return eOk;
}

OdResult OdDbPolyFaceMesh::explodeDefault(OdRxObjectPtrArray& entities) const {
  const OdUInt32 before = entities.length();
  const OdResult result = explodeGeometryToList(entities);
  if (result != eOk) return result;
  // Starts behind what the list already held, so only the new faces get the mesh's properties,
  // which replace those taken from the face records. The cast holds because explodeGeometryToList
  // adds nothing but faces.
  for (OdUInt32 i = before; i < entities.length(); ++i) {
    OdDbEntity* face = static_cast<OdDbEntity*>(entities[i].get());
    face->adoptPropertiesOf(this, true);
    face->setMaterialMapping(materialMapping().get(), true);
  }
  return eOk;
}

OdResult OdDbPolyFaceMesh::applyTransformDefault(const OdGeMatrix3d& xform) {
  // The last argument leaves the face records out, since their indices stay right wherever the
  // vertices move.
  return entmesh::transformVertices(this, faceMeshImpl(this), xform, true);
}

OdResult OdDbPolyFaceMesh::geometricExtents(OdGeExtents3d& extents) const {
  requireReadable();
  // Starts from fresh extents, so nothing the caller passed in survives. Vertices that no face
  // uses are included as well.
  extents = OdGeExtents3d();
  walk(
      faceMeshImpl(this),
      [&](const OdDbPolyFaceMeshVertex* vertex) {
        extents.includePoint(faceMeshImpl(vertex)->m_position);
        return true;
      },
      [](const OdDbFaceRecord*) { return true; });
  return eOk;
}

OdResult OdDbPolyFaceMesh::planeOf(OdGePlane&, OdInt32& planarity) const {
  requireReadable();
  // No plane is looked for, even if all vertices happen to lie in one.
  planarity = 0;
  return eNonCoplanarGeometry;
}

void OdDbPolyFaceMesh::beforeCloseHook() {
  // The base hook runs first, then the vertex list is closed with its sequence end.
  OdDbEntity::beforeCloseHook();
  entmesh::bindSequenceEnd(this, faceMeshImpl(this));
}

void OdDbPolyFaceMesh::auditObject(OdDbAuditInfo* auditInfo) {
  OdDbEntity::auditObject(auditInfo);
  if (!auditInfo) return;
  OdDbPolyFaceMeshImpl* self = faceMeshImpl(this);
  self->auditSubEntities(auditInfo);
  // Changes need both the fixing mode and a mesh open for write; otherwise errors are reported and
  // counted but nothing is altered.
  const bool fixing = auditInfo->isFixing() && isOpenForWrite();
  int found = 0, fixed = 0;
  auto report = [&](const OdDbObject* object, const OdString& value, const OdChar* validation, const OdChar* fix) {
    ++found;
    auditInfo->reportObjectError(object, value, OdString(validation), OdString(fix));
  };
  auto entry = [](const OdDbObject* object) {
    OdString text;
    text.printFormatted(OD_T("Entry object %ls"), describeObject(object).c_str());
    return text;
  };
  // These count only the members found valid and are later compared with the stored counts.
  OdInt32 vertices = 0, faces = 0;
  bool faceSeen = false;
  OdDbObjectIteratorPtr it = self->createEntityIterator(true, true);
  for (; !it->isAtEnd(); it->stepOnce(true, true)) {
    OdDbObjectPtr object = it->openCurrent(fixing ? OdDb::kForWrite : OdDb::kForRead);
    if (object.isNull()) continue;
    if (OdDbFaceRecordPtr face = OdDbFaceRecord::tryCast(object.get()); !face.isNull()) {
      bool valid = true;
      // Compared with the vertices counted so far: after 4 vertices, {1, 2, 3, -5} is invalid
      // because 5 > 4. Zero passes, being an absent corner.
      for (OdInt16 index : faceMeshImpl(face.get())->m_indices)
        if (std::abs(index) > vertices) valid = false;
      if (valid) {
        ++faces;
        // Set by a valid face only, so a vertex that follows nothing but rejected faces is still
        // accepted and counted.
        faceSeen = true;
        continue;
      }
      report(face.get(), entry(face.get()), OD_T("Invalid vertex index"), OD_T("Removed"));
      // Counted as fixed only if the erase succeeded, so the two totals may differ even when
      // fixing.
      if (fixing && face->setErasedState(true) == eOk) ++fixed;
    } else if (!OdDbPolyFaceMeshVertex::tryCast(object.get()).isNull()) {
      if (!faceSeen) {
        ++vertices;
        continue;
      }
      report(object.get(), entry(object.get()), OD_T("Polyface Mesh vertex after face"), OD_T("Removed"));
      if (fixing && object->setErasedState(true) == eOk) ++fixed;
    }
  }
  // The stored counts are checked after the walk, when the removals are done and the valid members
  // are known.
  if (self->m_vertexCount != vertices) {
    report(this, OdString(OD_T("Polyface Mesh vertex's number")), OD_T("Invalid"), OD_T("Updated"));
    if (fixing) {
      self->m_vertexCount = static_cast<OdInt16>(vertices);
      ++fixed;
    }
  }
  if (self->m_faceCount != faces) {
    report(this, OdString(OD_T("Polyface Mesh face's number")), OD_T("Invalid"), OD_T("Updated"));
    if (fixing) {
      self->m_faceCount = static_cast<OdInt16>(faces);
      ++fixed;
    }
  }
  // Erasing is put off to the very end, so the totals reach the audit before the mesh is erased.
  bool eraseMesh = false;
  if (faces == 0) {
    report(this, OdString(OD_T("Polyface Mesh has no valid faces")), OD_T("Invalid"), OD_T("Removed"));
    if (fixing) {
      eraseMesh = true;
      ++fixed;
    }
  }
  auditInfo->countFoundErrors(found);
  if (fixing) auditInfo->countFixedErrors(fixed);
  if (eraseMesh) setErasedState(true);
}

// -------------------------------------------------------------------------------------------------
// Filing.

OdResult OdDbPolyFaceMesh::readDxf(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxf(filer);
  if (result != eOk) return result;
  OdDbPolyFaceMeshImpl* self = faceMeshImpl(this);
  // The vertices and faces follow the mesh as separate records, so they are read after its own
  // groups.
  const OdResult followers = self->readFollowingRecords(this, filer);
  OdInt32 vertices = 0, faces = 0;
  OdDbObjectIteratorPtr it = self->createEntityIterator(true, true);
  for (; !it->isAtEnd(); it->stepOnce(true, true)) {
    OdDbObjectPtr object = it->openCurrent(OdDb::kForRead);
    if (!OdDbFaceRecord::tryCast(object.get()).isNull())
      ++faces;
    else if (!OdDbPolyFaceMeshVertex::tryCast(object.get()).isNull())
      ++vertices;
  }
  // The recount stands in for groups 71 and 72, which are dropped on reading. It runs before the
  // followers' result is returned, so the counts match what was loaded even if that reading
  // failed.
  self->m_vertexCount = static_cast<OdInt16>(vertices);
  self->m_faceCount = static_cast<OdInt16>(faces);
  return followers;
}

void OdDbPolyFaceMesh::writeDxf(OdDbDxfFiler* filer) const {
  entmesh::writeWithVertices(this, faceMeshImpl(this), filer);
}

OdResult OdDbPolyFaceMesh::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbPolyFaceMeshImpl* self = faceMeshImpl(this);
  // Unlike in DXF, the counts are taken from the file as they stand. The order of counts and ids
  // must match writeDwgFields.
  self->m_vertexCount = filer->readInt16();
  self->m_faceCount = filer->readInt16();
  self->readDwgIds(filer);
  return eOk;
}

void OdDbPolyFaceMesh::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  OdDbPolyFaceMeshImpl* self = faceMeshImpl(this);
  filer->writeInt16(self->m_vertexCount);
  filer->writeInt16(self->m_faceCount);
  self->writeDwgIds(filer);
}

namespace {

// 70 flags and 75 surface type kept; the counts come from the recount.
bool readPolyFaceGroup(OdDbPolyFaceMeshImpl* self, OdDbDxfFiler* filer, int code) {
  // False means the group was not consumed, and the caller must then deal with its value.
  switch (code) {
    case 70: self->m_flags = static_cast<OdUInt16>(filer->readInt16()); return true;
    case 75: self->m_curveType = static_cast<OdUInt16>(filer->readInt16()); return true;
    case 40:
    case 41: filer->readDouble(); return true;
    case 66:
    case 71:
    case 72:
    case 73:
    case 74: filer->readInt16(); return true;
    default: return false;
  }
}

}  // namespace

OdResult OdDbPolyFaceMesh::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // A different section leaves the mesh's fields alone and is no error.
  if (!filer->isAtSubclassMarker(OdLiteralString(kPolyFaceMeshSubclass))) return eOk;
  OdDbPolyFaceMeshImpl* self = faceMeshImpl(this);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (readPolyFaceGroup(self, filer, code)) continue;
    // Groups 10 and 210 are read here as whole points, whereas readDxfFieldsR12 takes each
    // coordinate as a number of its own.
    if (code == 10 || code == 210)
      filer->readPoint3d();
    else if (code == 20 || code == 30)
      filer->readDouble();
    else
      self->readDxfGroupImpl(filer, code, nullptr);
  }
  return eOk;
}

OdResult OdDbPolyFaceMesh::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  OdDbPolyFaceMeshImpl* self = faceMeshImpl(this);
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    if (readPolyFaceGroup(self, filer, code)) continue;
    if (code == 10 || code == 20 || code == 30 || code == 210 || code == 220 || code == 230)
      filer->readDouble();
    else
      self->readDxfGroupImpl(filer, code, nullptr);
  }
  return eOk;
}

void OdDbPolyFaceMesh::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbPolyFaceMeshImpl* self = faceMeshImpl(this);
  const bool flat = entfile::writesR12FlatPoints(filer);
  filer->writeString(100, OdString(kPolyFaceMeshSubclass));
  filer->writeInt16(66, 1);
  if (!flat) filer->writePoint3d(10, OdGePoint3d());
  // Bit 0x40 is added to the output only, so stored flags of 1 are written as 65 and m_flags stays
  // 1.
  filer->writeInt16(70, static_cast<OdInt16>(self->m_flags | 0x40));
  // A bag filer gets the full set of groups, zeros included, and is finished here.
  if (entfile::isBagFiler(filer)) {
    filer->writeDouble(40, 0.0);
    filer->writeDouble(41, 0.0);
    filer->writeVector3d(210, OdGeVector3d(0.0, 0.0, 1.0));
    filer->writeInt16(71, self->m_vertexCount);
    filer->writeInt16(72, self->m_faceCount);
    filer->writeInt16(73, 0);
    filer->writeInt16(74, 0);
    filer->writeInt16(75, static_cast<OdInt16>(self->m_curveType));
    return;
  }
  // For the flat form the section ends after the flags, without counts or surface type.
  if (flat) return;
  // Zero values are left out. Since reading recounts the members, a missing 71 or 72 does not
  // change the loaded mesh.
  if (self->m_vertexCount != 0) filer->writeInt16(71, self->m_vertexCount);
  if (self->m_faceCount != 0) filer->writeInt16(72, self->m_faceCount);
  if (self->m_curveType != 0) filer->writeInt16(75, static_cast<OdInt16>(self->m_curveType));
}

void OdDbPolyFaceMesh::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  const OdDbPolyFaceMeshImpl* self = faceMeshImpl(this);
  filer->writeInt16(66, 1);
  if (!entfile::writesR12FlatPoints(filer)) filer->writePoint3d(10, OdGePoint3d());
  // The same added bit as in writeDxfFields, again without touching the stored flags.
  filer->writeInt16(70, static_cast<OdInt16>(self->m_flags | 0x40));
  if (self->m_vertexCount != 0) filer->writeInt16(71, self->m_vertexCount);
  if (self->m_faceCount != 0) filer->writeInt16(72, self->m_faceCount);
}
