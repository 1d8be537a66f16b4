#include "gi/metafile/OdGiMetafilerImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "geometry/math/OdGeMatrix3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/metafile/OdGiRasterAdjustment.h"
#include "gi/metafile/OdGiShellFaceList.h"
#include "gi/raster/OdGiRasterImageDesc.h"
#include "gi/raster/OdRasterConvertPE.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(OdGiMetafiler, OdGiConveyorNode, OD_T("OdGiMetafiler"), OdGiMetafilerImpl::pseudoConstructor, 0, 0,
                    0, OD_T(""), OD_T(""), 0)

void registerOdGiMetafiler() { OdGiMetafiler::rxInit(); }
void unregisterOdGiMetafiler() { OdGiMetafiler::rxUninit(); }
OdRxObjectPtr createOdGiMetafiler() { return OdGiMetafilerImpl::pseudoConstructor(); }

namespace {

bool sameOptional(const OptionalVector& held, const OdGeVector3d* given) {
  if (!held.present || !given) return held.present == (given != nullptr);
  return held.value.isEqualTo(*given, geDefaultTolerance);
}

// Growing a buffer array by half its capacity; a failed growth empties the buffer (OdError 9).
template <class T>
void reserveFor(std::vector<T>& array, std::size_t added) {
  const std::size_t needed = array.size() + added;
  if (needed <= array.capacity()) return;
  array.reserve(std::max(needed, array.capacity() + array.capacity() / 2));
}

template <class T>
T* placeArray(char*& cursor, const std::vector<T>& source) {
  if (source.empty()) return nullptr;
  T* place = reinterpret_cast<T*>(cursor);
  std::uninitialized_copy(source.begin(), source.end(), place);
  cursor += sizeof(T) * source.size();
  return place;
}

}  // namespace

OdGiRasterImagePtr adjustRasterImage(const OdGiRasterImage& image, double brightness, double contrast, double fade,
                                     OdUInt32 backgroundColor, const OdGiRasterImageDesc& target) {
  // A paletted image keeps its indices and has its palette adjusted; others are adjusted pixel by pixel.
  return convertThroughRasterProcessor(&image, false, brightness, contrast, fade, backgroundColor, false, false, false,
                                       &target, false);
}

OdUInt32 shellAttributeMask(const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) {
  OdUInt32 mask = 0;
  if (edges) {
    if (edges->colors || edges->trueColors) mask |= kGiRecColor;
    if (edges->layers) mask |= kGiRecLayer;
    if (edges->linetypes) mask |= kGiRecLinetype;
  }
  if (faces) {
    if (faces->colors || faces->trueColors) mask |= kGiRecColor;
    if (faces->layers) mask |= kGiRecLayer;
    if (faces->materials) mask |= kGiRecMaterial;
    if (faces->mappers) mask |= kGiRecMapper;
    if (faces->transparencies) mask |= kGiRecTransparency;
  }
  if (vertexData && vertexData->trueColors) mask |= kGiRecColor;
  return mask;
}

// ---------------------------------------------------------------------------------------------
// Buffers.

bool OdGiMetafilerImpl::CPlineBuf::append(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                          const OdGeVector3d* extrusion, OdInt32 marker) {
  if (!isEmpty()) {
    if (!sameOptional(m_normal, normal) || !sameOptional(m_extrusion, extrusion) || m_marker != marker) return false;
  } else {
    m_normal.assign(normal);
    m_extrusion.assign(extrusion);
    m_marker = marker;
  }
  try {
    reserveFor(m_points, static_cast<std::size_t>(count));
    reserveFor(m_counts, 1);
  } catch (const std::bad_alloc&) {
    clear();
    throw OdError(eOutOfMemory);
  }
  m_points.insert(m_points.end(), points, points + count);
  m_counts.push_back(count);
  return true;
}

void OdGiMetafilerImpl::CPlineBuf::clear() {
  m_points.clear();
  m_counts.clear();
  m_normal = OptionalVector();
  m_extrusion = OptionalVector();
  m_marker = -1;
}

bool OdGiMetafilerImpl::CShellBuf::append(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                          const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                          const OdGiVertexData* vertexData, const OdUInt8* bytes) {
  if (edges || vertexData) return false;
  if (faces && (faces->colors || faces->trueColors || faces->layers || faces->selectionMarkers || faces->visibilities ||
                faces->materials || faces->mappers || faces->transparencies))
    return false;
  const OdInt64 normalCount = (faces && faces->normals) ? countShellItems(faceListSize, faceList).faces : 0;
  const OdInt32 byteCount = (bytes && vertexCount != 0) ? vertexCount : 0;
  try {
    reserveFor(m_vertices, static_cast<std::size_t>(vertexCount));
    reserveFor(m_faceLists, static_cast<std::size_t>(faceListSize));
    reserveFor(m_normals, static_cast<std::size_t>(normalCount));
    reserveFor(m_bytes, static_cast<std::size_t>(byteCount));
    reserveFor(m_entries, 1);
  } catch (const std::bad_alloc&) {
    clear();
    throw OdError(eOutOfMemory);
  }
  m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
  m_faceLists.insert(m_faceLists.end(), faceList, faceList + faceListSize);
  if (normalCount > 0) m_normals.insert(m_normals.end(), faces->normals, faces->normals + normalCount);
  if (byteCount > 0) m_bytes.insert(m_bytes.end(), bytes, bytes + byteCount);
  m_entries.push_back({vertexCount, faceListSize, static_cast<OdInt32>(normalCount), byteCount});
  return true;
}

void OdGiMetafilerImpl::CShellBuf::clear() {
  m_vertices.clear();
  m_faceLists.clear();
  m_entries.clear();
  m_normals.clear();
  m_bytes.clear();
}

// ---------------------------------------------------------------------------------------------
// The node.

OdGiMetafilerImpl::OdGiMetafilerImpl()
    : m_subEntityRecorder(OdRxObjectImpl<OdGiTraitsRecorderForSubEntityTraits, OdGiTraitsRecorder>::createObject()),
      m_byBlockRecorder(OdRxObjectImpl<OdGiTraitsRecorderForByBlockTraits, OdGiTraitsRecorder>::createObject()) {}

OdGiMetafilerImpl::~OdGiMetafilerImpl() {
  m_shells.clear();
  m_polylines.clear();
  m_byBlockRecorder.releaseHeld();
  m_subEntityRecorder.releaseHeld();
  m_metafile.releaseHeld();
}

OdRxObjectPtr OdGiMetafilerImpl::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiMetafilerImpl, OdGiMetafiler>::createObject());
}

void OdGiMetafilerImpl::bindConveyorContext(OdGiConveyorContext* context) {
  NodeBase::bindConveyorContext(context);
  bindContext(context);
}

void OdGiMetafilerImpl::setMetafile(OdGiGeometryMetafile* metafile) {
  if (m_metafile) flushBuffers(false);
  m_last = nullptr;
  m_metafile = metafile;
  m_pendingTraits = m_pendingByBlock = nullptr;
  if (!metafile) return;
  // Records are appended after whatever the metafile holds already.
  for (OdGiGeometryMetafile::Record* r = metafile->firstRecord(); r; r = r->nextRecord()) m_last = r;
  m_subEntityRecorder->reset();
  m_byBlockRecorder->reset();
  m_byBlockRecorder->setEnabled(false);
}

void OdGiMetafilerImpl::appendRecord(OdGiGeometryMetafile::Record* record) {
  if (!record) return;
  if (!m_metafile) {
    delete record;
    return;
  }
  record->setNextRecord(nullptr);
  if (m_last)
    m_last->setNextRecord(record);
  else
    m_metafile->setFirstRecord(record);
  m_last = record;
}

void OdGiMetafilerImpl::takeContextTraits() {
  m_byBlockRecorder->setEnabled(false);
  if (OdGiConveyorContext* c = context()) setPendingTraits(&c->resolvedTraitsRecord(), nullptr);
}

void OdGiMetafilerImpl::takeContextTraitsWithByBlock(const OdGiEffectiveTraitsData* byBlockTraits) {
  if (OdGiConveyorContext* c = context()) setPendingTraits(&c->resolvedTraitsRecord(), byBlockTraits);
}

bool OdGiMetafilerImpl::setPendingTraits(const OdGiEffectiveTraitsData* traits,
                                         const OdGiEffectiveTraitsData* byBlockTraits) {
  if (traits && (traits->drawFlags & 0x2)) {
    OdGiConveyorContext* c = context();
    const OdGiSubEntityTraits* object = c ? &c->drawableTraits() : nullptr;
    // A traits call that changes nothing keeps an open polyline buffer open.
    if (!m_subEntityRecorder->hasRecorded() || m_subEntityRecorder->compareTraits(*traits, object) != 0)
      flush(kFlushPolylines | kFlushShells);
    else
      flush(kFlushShells);
  } else {
    flush(kFlushPolylines | kFlushShells);
  }
  if (!m_metafile) return false;
  m_pendingTraits = traits;
  m_pendingByBlock = byBlockTraits;
  return true;
}

bool OdGiMetafilerImpl::mustRecordTraits(const OdGiEffectiveTraitsData& traits) {
  if (!m_metafile) return false;
  if (m_pendingTraits || !m_subEntityRecorder->hasRecorded()) return true;
  OdGiConveyorContext* c = context();
  return m_subEntityRecorder->compareTraits(traits, c ? &c->drawableTraits() : nullptr) != 0;
}

void OdGiMetafilerImpl::flushBuffers(bool force) {
  if (!force && m_polylines.isEmpty() && m_shells.isEmpty()) return;
  flush(kFlushAll);
}

void OdGiMetafilerImpl::flush(OdUInt32 bits) {
  if ((bits & kFlushTraits) && m_pendingTraits) {
    const OdGiEffectiveTraitsData* traits = m_pendingTraits;
    const OdGiEffectiveTraitsData* byBlock = m_pendingByBlock;
    m_pendingTraits = m_pendingByBlock = nullptr;
    recordPendingTraits(*traits, byBlock);
  }
  if ((bits & kFlushPolylines) && !m_polylines.isEmpty()) {
    try {
      makeRecPolylineArray();
    } catch (...) {
      m_polylines.clear();
      throw;
    }
    m_polylines.clear();
  }
  if ((bits & kFlushShells) && !m_shells.isEmpty()) {
    try {
      makeRecShellArray();
    } catch (...) {
      m_shells.clear();
      throw;
    }
    m_shells.clear();
  }
}

void OdGiMetafilerImpl::recordPendingTraits(const OdGiEffectiveTraitsData& traits,
                                            const OdGiEffectiveTraitsData* byBlock) {
  if (!m_metafile) return;
  OdGiConveyorContext* c = context();
  m_subEntityRecorder->record(*this, traits, c ? &c->drawableTraits() : nullptr);
  if (m_byBlockRecorder->isEnabled()) {
    const OdGiEffectiveTraitsData defaults;
    m_byBlockRecorder->record(*this, byBlock ? *byBlock : defaults, nullptr);
  }
}

void OdGiMetafilerImpl::makeRecPolylineArray() {
  const std::vector<OdGePoint3d>& points = m_polylines.points();
  const std::vector<OdInt32>& counts = m_polylines.counts();
  const bool several = counts.size() > 1;
  const std::size_t extra = sizeof(OdGePoint3d) * points.size() + (several ? sizeof(OdInt32) * counts.size() : 0);
  RecPolylineArray* record = new (extra) RecPolylineArray;
  char* cursor = reinterpret_cast<char*>(record) + sizeof(RecPolylineArray);
  record->points = placeArray(cursor, points);
  if (several) {
    record->counts = placeArray(cursor, counts);
    record->count = static_cast<OdInt32>(counts.size());
  } else {
    record->count = counts.front();
  }
  record->normal = m_polylines.normal();
  record->extrusion = m_polylines.extrusion();
  record->selectionMarker = m_polylines.marker();
  appendRecord(record);
}

OdGeExtents3d OdGiMetafilerImpl::worldBoxOf(const std::vector<OdGePoint3d>& vertices) const {
  OdGeExtents3d box;
  for (const OdGePoint3d& p : vertices) box.includePoint(p);
  if (!box.isNonEmpty()) return box;
  OdGiConveyorContext* c = context();
  const OdGiViewport* viewport = c ? c->activeViewportInterface() : nullptr;
  switch (m_spaceKind) {
    case kGiSpaceModel:
      // Model to eye, then eye to world.
      if (viewport) box.reboxAfterTransform(viewport->eyeToWorldMatrix() * viewport->modelToEyeMatrix());
      break;
    case kGiSpaceEye:
      if (viewport) box.reboxAfterTransform(viewport->eyeToWorldMatrix());
      break;
    case kGiSpaceDevice: {
      OdGeMatrix3d worldToDevice;
      if (c && viewCombinedTransform(c->activeGsView(), worldToDevice))
        box.reboxAfterTransform(worldToDevice.inverse());
      break;
    }
    default: break;
  }
  return box;
}

void OdGiMetafilerImpl::makeRecShellArray() {
  const std::size_t extra = sizeof(OdGePoint3d) * m_shells.vertices().size() +
                            sizeof(OdGeVector3d) * m_shells.normals().size() +
                            sizeof(RecShellArray::Entry) * m_shells.entries().size() +
                            sizeof(OdInt32) * m_shells.faceLists().size() + m_shells.bytes().size();
  RecShellArray* record = new (extra) RecShellArray;
  char* cursor = reinterpret_cast<char*>(record) + sizeof(RecShellArray);
  record->vertices = placeArray(cursor, m_shells.vertices());
  record->normals = placeArray(cursor, m_shells.normals());
  record->entries = placeArray(cursor, m_shells.entries());
  record->entryCount = static_cast<OdInt32>(m_shells.entries().size());
  record->faceLists = placeArray(cursor, m_shells.faceLists());
  record->bytes = placeArray(cursor, m_shells.bytes());
  record->spaceKind = m_spaceKind;
  if (m_spaceKind != kGiSpaceNone) {
    try {
      record->extents = worldBoxOf(m_shells.vertices());
    } catch (...) {
      delete record;
      throw;
    }
  }
  appendRecord(record);
}

void OdGiMetafilerImpl::attributePrologue(const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                          const OdGiVertexData* vertexData) {
  const OdUInt32 mask = shellAttributeMask(edges, faces, vertexData);
  m_subEntityRecorder->setForcedMask(mask);
  if (mask == 0) return;
  m_subEntityRecorder->setForcedMask(0);
  m_byBlockRecorder->setEnabled(true);
  if (OdGiConveyorContext* c = context()) c->traitsChangedNotice();
  const bool stillOn = m_byBlockRecorder->isEnabled();
  flush(kFlushTraits);
  m_byBlockRecorder->setEnabled(false);
  // The traits the arrays carry are written again by the next recording.
  if (stillOn) m_subEntityRecorder->setForcedMask(mask);
}

// ---------------------------------------------------------------------------------------------
// Geometry.

void OdGiMetafilerImpl::receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                        const OdGeVector3d* extrusion, OdInt32 baseMarker) {
  if (count <= 0 || !points || !m_metafile) return;
  flush(kFlushTraits | kFlushShells);
  if (!m_polylines.append(count, points, normal, extrusion, baseMarker)) {
    flush(kFlushPolylines);
    m_polylines.append(count, points, normal, extrusion, baseMarker);
  }
}

void OdGiMetafilerImpl::receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                       const OdGeVector3d* extrusion) {
  if (count <= 0 || !points || !m_metafile) return;
  flush(kFlushAll);
  RecPolygon* record = new (sizeof(OdGePoint3d) * static_cast<std::size_t>(count)) RecPolygon;
  OdGePoint3d* place = reinterpret_cast<OdGePoint3d*>(reinterpret_cast<char*>(record) + sizeof(RecPolygon));
  std::uninitialized_copy(points, points + count, place);
  record->points = place;
  record->pointCount = count;
  record->normal.assign(normal);
  record->extrusion.assign(extrusion);
  appendRecord(record);
}

void OdGiMetafilerImpl::receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                      const OdGeVector3d* extrusion) {
  if (!m_metafile) return;
  flush(kFlushAll);
  RecCircle* record = new RecCircle;
  record->center = center;
  record->radius = radius;
  record->normal = normal;
  record->extrusion.assign(extrusion);
  appendRecord(record);
}

void OdGiMetafilerImpl::receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second,
                                               const OdGePoint3d& third, const OdGeVector3d* extrusion) {
  if (!m_metafile) return;
  flush(kFlushAll);
  RecCircle3pt* record = new RecCircle3pt;
  record->points[0] = first;
  record->points[1] = second;
  record->points[2] = third;
  record->extrusion.assign(extrusion);
  appendRecord(record);
}

void OdGiMetafilerImpl::receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                   const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind,
                                   const OdGeVector3d* extrusion) {
  if (!m_metafile) return;
  flush(kFlushAll);
  RecCircularArc* record = new RecCircularArc;
  record->center = center;
  record->radius = radius;
  record->normal = normal;
  record->startVector = startVector;
  record->sweepAngle = sweepAngle;
  record->arcKind = arcKind;
  record->extrusion.assign(extrusion);
  appendRecord(record);
}

void OdGiMetafilerImpl::receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end,
                                            OdInt32 arcKind, const OdGeVector3d* extrusion) {
  if (!m_metafile) return;
  flush(kFlushAll);
  RecCircularArc3pt* record = new RecCircularArc3pt;
  record->points[0] = start;
  record->points[1] = middle;
  record->points[2] = end;
  record->arcKind = arcKind;
  record->extrusion.assign(extrusion);
  appendRecord(record);
}

void OdGiMetafilerImpl::receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                                             const OdGeVector3d* extrusion) {
  if (!m_metafile) return;
  flush(kFlushAll);
  RecEllipArc* record = new RecEllipArc;
  try {
    record->arc = arc;
  } catch (...) {
    delete record;
    throw;
  }
  record->hasEndPoints = endPoints != nullptr;
  if (endPoints) {
    record->endPoints[0] = endPoints[0];
    record->endPoints[1] = endPoints[1];
  }
  record->arcKind = arcKind;
  record->extrusion.assign(extrusion);
  appendRecord(record);
}

void OdGiMetafilerImpl::receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                    const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                    const OdGiVertexData* vertexData) {
  if (!m_metafile) return;
  attributePrologue(edges, faces, vertexData);
  flush(kFlushAll);
  std::unique_ptr<RecMesh> record(new RecMesh);
  record->rows = rows;
  record->columns = columns;
  const std::size_t vertexCount = (rows > 0 && columns > 0) ? std::size_t(rows) * std::size_t(columns) : 0;
  record->vertices.assign(vertices, vertexCount);
  if ((record->hasEdgeData = edges != nullptr)) record->edgeData.assign(*edges, meshEdgeCount(rows, columns));
  if ((record->hasFaceData = faces != nullptr)) record->faceData.assign(*faces, meshFaceCount(rows, columns));
  if ((record->hasVertexData = vertexData != nullptr)) record->vertexData.assign(*vertexData, vertexCount);
  appendRecord(record.release());
}

void OdGiMetafilerImpl::recordShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                    const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                    const OdGiVertexData* vertexData) {
  std::unique_ptr<RecShell> record(new RecShell);
  record->vertexCount = vertexCount;
  record->faceListSize = faceListSize;
  record->vertices.assign(vertices, static_cast<std::size_t>(std::max(vertexCount, 0)));
  record->faceList.assign(faceList, static_cast<std::size_t>(std::max(faceListSize, 0)));
  const OdGiShellItemCounts counts = (edges || faces) ? countShellItems(faceListSize, faceList) : OdGiShellItemCounts();
  if ((record->hasEdgeData = edges != nullptr)) record->edgeData.assign(*edges, counts.edges);
  if ((record->hasFaceData = faces != nullptr)) record->faceData.assign(*faces, counts.faces);
  if ((record->hasVertexData = vertexData != nullptr))
    record->vertexData.assign(*vertexData, static_cast<std::size_t>(std::max(vertexCount, 0)));
  appendRecord(record.release());
}

void OdGiMetafilerImpl::receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                     const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                     const OdGiVertexData* vertexData) {
  if (!m_metafile) return;
  attributePrologue(edges, faces, vertexData);
  flush(kFlushTraits | kFlushPolylines);
  if (!m_shells.append(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData, nullptr)) {
    flush(kFlushShells);
    recordShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
  }
}

void OdGiMetafilerImpl::receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                         const OdInt32* faceList, const OdUInt8* pointKinds,
                                         const OdGiFaceData* faces) {
  if (!m_metafile) return;
  attributePrologue(nullptr, faces, nullptr);
  flush(kFlushTraits | kFlushPolylines);
  if (!m_shells.append(vertexCount, vertices, faceListSize, faceList, nullptr, faces, nullptr, pointKinds)) {
    flush(kFlushShells);
    recordShell(vertexCount, vertices, faceListSize, faceList, nullptr, faces, nullptr);
  }
}

void OdGiMetafilerImpl::receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                           const OdGiRasterImage* image, const OdGeFlatPoint* boundary,
                                           OdUInt32 boundaryCount, bool transparency, double brightness,
                                           double contrast, double fade) {
  if (!m_metafile) return;
  flush(kFlushAll);
  std::unique_ptr<RecRasterImage> record(new RecRasterImage);
  record->origin = origin;
  record->u = u;
  record->v = v;
  if (image) {
    const bool adjusted =
        std::fabs(brightness - 50.0) > 1e-10 || std::fabs(contrast - 50.0) > 1e-10 || std::fabs(fade) > 1e-10;
    if (adjusted && image->bitsPerPixel() != 1) {
      OdGiRasterImageDescPtr target = OdGiRasterImageDesc::createObject();
      target->m_bitsPerPixel = image->bitsPerPixel();
      image->pixelLayout(target->m_layout);
      target->m_width = image->widthInPixels();
      target->m_height = image->heightInPixels();
      target->m_rowAlignment = image->rowAlignment();
      OdGiConveyorContext* c = context();
      OdGiContext* drawing = c ? c->contextOfDrawing() : nullptr;
      record->image = adjustRasterImage(*image, brightness, contrast, fade,
                                        drawing ? drawing->paletteBackgroundColor() : 0u, *target);
    } else {
      OdRxObjectPtr copy = image->cloneObject();
      if (copy.isNull()) {
        // A class that cannot copy its images is held as given.
        record->image = const_cast<OdGiRasterImage*>(image);
      } else {
        record->image = OdGiRasterImagePtr::cast(copy);
        if (record->image.isNull()) throw OdError_NotThatKindOfClass(copy->classDescriptor(), OdGiRasterImage::desc());
      }
    }
  }
  // The clip boundary with room for four points: two points are opposite corners; none, and a lone
  // point that bounds nothing, mean the whole image.
  OdArray<OdGeFlatPoint>& outline = record->boundary;
  outline.reserve(std::max<OdUInt32>(boundaryCount, 4));
  if (boundaryCount > 2 && boundary) {
    for (OdUInt32 i = 0; i < boundaryCount; ++i) outline.append(boundary[i]);
  } else {
    double x0 = -0.5, y0 = -0.5, x1 = -0.5, y1 = -0.5;
    if (boundaryCount == 2 && boundary) {
      x0 = boundary[0].x, y0 = boundary[0].y, x1 = boundary[1].x, y1 = boundary[1].y;
    } else if (image) {
      x1 = image->widthInPixels() - 0.5;
      y1 = image->heightInPixels() - 0.5;
    }
    outline.append(OdGeFlatPoint(x0, y0));
    outline.append(OdGeFlatPoint(x0, y1));
    outline.append(OdGeFlatPoint(x1, y1));
    outline.append(OdGeFlatPoint(x1, y0));
  }
  record->transparency = transparency;
  appendRecord(record.release());
}

void OdGiMetafilerImpl::receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                        const OdGiMetafile* metafile, bool firstFlag, bool secondFlag) {
  if (!m_metafile) return;
  flush(kFlushAll);
  std::unique_ptr<RecMetafile> record(new RecMetafile);
  record->origin = origin;
  record->u = u;
  record->v = v;
  if (metafile) {
    OdRxObjectPtr copy = metafile->cloneObject();
    if (copy.isNull()) {
      record->metafile = const_cast<OdGiMetafile*>(metafile);
    } else {
      record->metafile = OdGiMetafilePtr::cast(copy);
      if (record->metafile.isNull()) throw OdError_NotThatKindOfClass(copy->classDescriptor(), OdGiMetafile::desc());
    }
  }
  record->firstFlag = firstFlag;
  record->secondFlag = secondFlag;
  appendRecord(record.release());
}
