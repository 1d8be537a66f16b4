// The metafile list, its allocators and the replay of its geometry records.

#include "gi/metafile/OdGiGeometryMetafile.h"

#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiConveyorGeometry.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/metafile/OdGiMetafileRecords.h"
#include "runtime/memory/IAllocator.h"
#include "runtime/memory/MtAllocatorBank.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_MEMBERS(OdGiGeometryMetafile, OdRxObject, OD_T("OdGiGeometryMetafile"),
                    OdGiGeometryMetafile::pseudoConstructor, 0, 0, 0, OD_T(""), OD_T(""), 0)

namespace {

// Null before createMetafileAllocators and after destroyMetafileAllocators; the allocation and
// release functions below test it on each call.
MtAllocatorBank* g_metafileAllocators = nullptr;
// While this is null, viewCombinedTransform answers false, so RecShellArray replays its shells in
// full whatever their size on the device.
OdGiViewTransformQuery g_viewTransformQuery = nullptr;

// A box seen through a matrix: the box around its eight transformed corners.
OdGeExtents3d reboxed(const OdGeExtents3d& box, const OdGeMatrix3d& matrix) {
  OdGeExtents3d result = box;
  result.reboxAfterTransform(matrix);
  return result;
}

}  // namespace

MtAllocatorBank* metafileAllocators() { return g_metafileAllocators; }

void createMetafileAllocators() {
  // A second call keeps the existing bank, since replacing it would strand the blocks already
  // handed out from it.
  if (!g_metafileAllocators) g_metafileAllocators = new MtAllocatorBank(2, 2);
}

void destroyMetafileAllocators() {
  delete g_metafileAllocators;
  // The reset matters as much as the delete: afterwards allocateMetafileBlock throws and
  // releaseMetafileBlock ignores its block, where a stale pointer would be dereferenced. A later
  // create can then build a new bank.
  g_metafileAllocators = nullptr;
}

void* allocateMetafileBlock(int slot, std::size_t bytes) {
  if (!g_metafileAllocators) throw OdError(eNotInitializedYet);
  void* block = g_metafileAllocators->allocatorAt(slot)->allocate(bytes);
  if (!block) throw OdError(eOutOfMemory);
  return block;
}

void releaseMetafileBlock(int slot, void* block) {
  // A null block is accepted, as delete accepts null. A block that outlives the bank is left
  // alone, because the allocator that issued it no longer exists. Otherwise the slot must be the
  // one the block was allocated from.
  if (!block || !g_metafileAllocators) return;
  g_metafileAllocators->allocatorAt(slot)->release(block);
}

void setViewTransformQuery(OdGiViewTransformQuery query) { g_viewTransformQuery = query; }

bool viewCombinedTransform(const OdGsView* view, OdGeMatrix3d& worldToDevice) {
  // The tests run left to right, so the query is not called without a view, and worldToDevice
  // keeps its incoming value when the view or the query is missing.
  return view && g_viewTransformQuery && g_viewTransformQuery(*view, worldToDevice);
}

// ---------------------------------------------------------------------------------------------
// The metafile.

OdGiGeometryMetafile::~OdGiGeometryMetafile() { clear(); }

void OdGiGeometryMetafile::play(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const {
  for (const Record* record = m_first; record;) {
    const Record* next = record->nextRecord();
    record->replay(geometry, context);
    record = next;
  }
}

void OdGiGeometryMetafile::clear() {
  Record* record = m_first;
  // The head is cleared before the first delete, so anything that looks at the metafile while its
  // records are being destroyed finds an empty list, and a nested clear has nothing to free twice.
  // The destructor runs this same code.
  m_first = nullptr;
  while (record) {
    Record* next = record->nextRecord();
    delete record;
    record = next;
  }
}

OdRxObjectPtr OdGiGeometryMetafile::pseudoConstructor() {
  // createObject returns a pointer that has adopted the object's initial count of 1, so no extra
  // reference is left over when the caller lets go.
  return OdRxObjectPtr(OdGiRxObjectReImpl<OdGiGeometryMetafile>::createObject());
}

void registerOdGiGeometryMetafile() { OdGiGeometryMetafile::rxInit(); }
void unregisterOdGiGeometryMetafile() { OdGiGeometryMetafile::rxUninit(); }
OdRxObjectPtr createOdGiGeometryMetafile() { return OdGiGeometryMetafile::pseudoConstructor(); }

// ---------------------------------------------------------------------------------------------
// Attribute copies.

void StoredEdgeData::assign(const OdGiEdgeData& data, std::size_t count) {
  colors.assign(data.colors, count);
  trueColors.assign(data.trueColors, count);
  layers.assign(data.layers, count);
  linetypes.assign(data.linetypes, count);
  selectionMarkers.assign(data.selectionMarkers, count);
  visibilities.assign(data.visibilities, count);
}

OdGiEdgeData StoredEdgeData::view() const {
  OdGiEdgeData data;
  // These pointers lead into the stored arrays, so the result is usable only while this object
  // lives and is not assigned again.
  data.colors = colors.data();
  data.trueColors = trueColors.data();
  data.layers = layers.data();
  data.linetypes = linetypes.data();
  data.selectionMarkers = selectionMarkers.data();
  data.visibilities = visibilities.data();
  return data;
}

void StoredFaceData::assign(const OdGiFaceData& data, std::size_t count) {
  colors.assign(data.colors, count);
  trueColors.assign(data.trueColors, count);
  layers.assign(data.layers, count);
  selectionMarkers.assign(data.selectionMarkers, count);
  visibilities.assign(data.visibilities, count);
  normals.assign(data.normals, count);
  materials.assign(data.materials, count);
  mappers.assign(data.mappers, count);
  transparencies.assign(data.transparencies, count);
}

OdGiFaceData StoredFaceData::view() const {
  OdGiFaceData data;
  data.colors = colors.data();
  data.trueColors = trueColors.data();
  data.layers = layers.data();
  data.selectionMarkers = selectionMarkers.data();
  data.visibilities = visibilities.data();
  data.normals = normals.data();
  data.materials = materials.data();
  data.mappers = mappers.data();
  data.transparencies = transparencies.data();
  return data;
}

void StoredVertexData::assign(const OdGiVertexData& data, std::size_t count) {
  normals.assign(data.normals, count);
  // One orientation serves the whole vertex set, so it is copied as a value and does not depend on
  // count.
  orientation = data.orientation;
  trueColors.assign(data.trueColors, count);
}

OdGiVertexData StoredVertexData::view() const {
  OdGiVertexData data;
  data.normals = normals.data();
  data.orientation = orientation;
  data.trueColors = trueColors.data();
  return data;
}

// ---------------------------------------------------------------------------------------------
// Replay of the geometry records.

void RecCircle::replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext*) const {
  geometry.receiveCircle(center, radius, normal, extrusion.get());
}

void RecCircle3pt::replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext*) const {
  geometry.receiveCircleBy3Points(points[0], points[1], points[2], extrusion.get());
}

void RecCircularArc::replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext*) const {
  geometry.receiveArc(center, radius, normal, startVector, sweepAngle, arcKind, extrusion.get());
}

void RecCircularArc3pt::replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext*) const {
  geometry.receiveArcBy3Points(points[0], points[1], points[2], arcKind, extrusion.get());
}

void RecPolylineArray::replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext*) const {
  // Without counts the record is a single polyline and count is its number of points. With counts,
  // count is the number of runs, and the points of the runs lie end to end: counts {3, 2} gives
  // points 0 to 2, then points 3 and 4. Every run gets the same selection marker.
  if (!counts) {
    geometry.receivePolyline(count, points, normal.get(), extrusion.get(), selectionMarker);
    return;
  }
  const OdGePoint3d* run = points;
  for (OdInt32 i = 0; i < count; ++i) {
    geometry.receivePolyline(counts[i], run, normal.get(), extrusion.get(), selectionMarker);
    run += counts[i];
  }
}

void RecPolygon::replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext*) const {
  geometry.receivePolygon(pointCount, points, normal.get(), extrusion.get());
}

void RecMesh::replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext*) const {
  // The three views are locals that must outlive the receiveMesh call, since their addresses are
  // passed. The has flags, not the arrays, decide between an address and null, so a block recorded
  // with empty arrays still arrives as a block.
  const OdGiEdgeData edges = edgeData.view();
  const OdGiFaceData faces = faceData.view();
  const OdGiVertexData perVertex = vertexData.view();
  geometry.receiveMesh(rows, columns, vertices.data(), hasEdgeData ? &edges : nullptr, hasFaceData ? &faces : nullptr,
                       hasVertexData ? &perVertex : nullptr);
}

void RecShell::replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext*) const {
  const OdGiEdgeData edges = edgeData.view();
  const OdGiFaceData faces = faceData.view();
  const OdGiVertexData perVertex = vertexData.view();
  geometry.receiveShell(vertexCount, vertices.data(), faceListSize, faceList.data(), hasEdgeData ? &edges : nullptr,
                        hasFaceData ? &faces : nullptr, hasVertexData ? &perVertex : nullptr);
}

void RecShellArray::replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const {
  OdGeMatrix3d worldToDevice;
  if (extents.isNonEmpty() && context && viewCombinedTransform(context->activeGsView(), worldToDevice)) {
    const OdGeExtents3d device = reboxed(extents, worldToDevice);
    const OdGeVector3d size = device.maxPoint() - device.minPoint();
    // One short side is enough: a box of 200 by 3 device units is replaced, one of 4 by 4 is
    // replayed in full.
    if (size.x < 4.0 || size.y < 4.0) {
      // Too small to show its shells: one quadrilateral over the box, in the recorded space.
      OdGeExtents3d box = extents;
      const OdGiViewport* viewport = context->activeViewportInterface();
      // The extents are in world coordinates, as the use of worldToDevice shows, while the
      // geometry call expects the space the shells were recorded in. Kind 1 goes through eye space
      // to model space, kind 3 stops in eye space, kind 4 reuses the device box, and other kinds
      // keep the extents. Without a viewport, kinds 1 and 3 keep them too.
      switch (spaceKind) {
        case 1:
          if (viewport) box = reboxed(extents, viewport->eyeToModelMatrix() * viewport->worldToEyeMatrix());
          break;
        case 3:
          if (viewport) box = reboxed(extents, viewport->worldToEyeMatrix());
          break;
        case 4: box = device; break;
        default: break;
      }
      const OdGePoint3d& lo = box.minPoint();
      const OdGePoint3d& hi = box.maxPoint();
      // The corners on the low x side take the low z and those on the high x side the high z, so
      // the quadrilateral runs diagonally through the box and stays planar.
      const OdGePoint3d quad[4] = {OdGePoint3d(lo.x, lo.y, lo.z), OdGePoint3d(lo.x, hi.y, lo.z),
                                   OdGePoint3d(hi.x, hi.y, hi.z), OdGePoint3d(hi.x, lo.y, hi.z)};
      // A face is a vertex count followed by that many indexes: 4, then corners 0 to 3, five
      // integers in total.
      const OdInt32 faceList[5] = {4, 0, 1, 2, 3};
      geometry.receiveShell(4, quad, 5, faceList, nullptr, nullptr, nullptr);
      return;
    }
  }
  const OdGePoint3d* vertex = vertices;
  const OdGeVector3d* normal = normals;
  const OdInt32* faceList = faceLists;
  const OdUInt8* byte = bytes;
  for (OdInt32 i = 0; i < entryCount; ++i) {
    const Entry& entry = entries[i];
    OdGiFaceData faces;
    faces.normals = normal;
    const OdGiFaceData* faceData = entry.normalCount > 0 ? &faces : nullptr;
    if (entry.byteCount > 0)
      geometry.receiveFaceShell(entry.vertexCount, vertex, entry.faceListSize, faceList, byte, faceData);
    else
      geometry.receiveShell(entry.vertexCount, vertex, entry.faceListSize, faceList, nullptr, faceData, nullptr);
    // Each cursor advances by its own count, because the arrays hold the data of the entries
    // packed end to end. With vertex counts 8 and 4 the second shell starts at vertices[8], and
    // its face list starts after the first entry's faceListSize integers.
    vertex += entry.vertexCount;
    normal += entry.normalCount;
    faceList += entry.faceListSize;
    byte += entry.byteCount;
  }
}

void RecEllipArc::replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext*) const {
  geometry.receiveEllipticalArc(arc, hasEndPoints ? endPoints : nullptr, arcKind, extrusion.get());
}

void RecRasterImage::replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext*) const {
  // Brightness 50, contrast 50 and fade 0 are fixed here rather than taken from the record.
  geometry.receiveRasterImage(origin, u, v, image.get(), boundary.getPtr(), boundary.size(), transparency, 50.0, 50.0,
                              0.0);
}

void RecMetafile::replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext*) const {
  geometry.receiveMetafile(origin, u, v, metafile.get(), firstFlag, secondFlag);
}
