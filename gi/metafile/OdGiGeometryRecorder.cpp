/*
 * Turns conveyor geometry calls into a flat byte stream and turns that stream back into the same
 * kind of calls. A recorded call is a 32-bit opcode followed by its fields, with no stored record
 * length, so a writer and the matching case of playRecord must agree field by field. Edge, face
 * and vertex attributes go through paired write and read helpers, whose edge and face counts are
 * derived again on playing instead of being stored. Objects such as text styles, images and layers
 * are stored as bare addresses.
 */
#include "gi/metafile/OdGiGeometryRecorder.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeEllipArc3dImpl.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "gi/metafile/OdGiShellFaceList.h"
#include "runtime/errors/OdError.h"

// ---------------------------------------------------------------------------------------------
// Stream values.

void OdGiRecordingStream::writePoint(const OdGePoint3d& point) {
  // Three doubles are laid out by hand, so a point takes 24 bytes in x, y, z order whatever the
  // layout of OdGePoint3d; readPoint and the size checks rely on that figure.
  const double xyz[3] = {point.x, point.y, point.z};
  writeBytes(xyz, sizeof xyz);
}

void OdGiRecordingStream::writeVector(const OdGeVector3d& vector) {
  const double xyz[3] = {vector.x, vector.y, vector.z};
  writeBytes(xyz, sizeof xyz);
}

void OdGiRecordingStream::writeVectorOrZero(const OdGeVector3d* vector) {
  // A missing vector is stored as zeros to keep the field at a fixed 24 bytes without a presence
  // flag. The player turns a zero extrusion back into null through isZero.
  writeVector(vector ? *vector : OdGeVector3d());
}

void OdGiRecordingStream::writeAddress(const void* object) {
  // The address is widened to 64 bits, so it takes 8 bytes whatever the pointer size. Only the
  // number is stored and no reference is taken here, so a recording can be played only in the
  // process that made it and while the objects it names still exist.
  const OdUInt64 address = reinterpret_cast<std::uintptr_t>(object);
  writeBytes(&address, sizeof address);
}

OdInt16 OdGiRecordingStream::readInt16() {
  // The typed readers copy raw bytes into the value without swapping. They must be called in the
  // order and with the widths the recorder used, because nothing in the stream tags a field.
  OdInt16 value;
  readBytes(&value, sizeof value);
  return value;
}

OdInt32 OdGiRecordingStream::readInt32() {
  OdInt32 value;
  readBytes(&value, sizeof value);
  return value;
}

OdUInt32 OdGiRecordingStream::readUInt32() {
  OdUInt32 value;
  readBytes(&value, sizeof value);
  return value;
}

OdInt64 OdGiRecordingStream::readInt64() {
  OdInt64 value;
  readBytes(&value, sizeof value);
  return value;
}

double OdGiRecordingStream::readDouble() {
  double value;
  readBytes(&value, sizeof value);
  return value;
}

OdGePoint3d OdGiRecordingStream::readPoint() {
  double xyz[3];
  readBytes(xyz, sizeof xyz);
  return OdGePoint3d(xyz[0], xyz[1], xyz[2]);
}

OdGeVector3d OdGiRecordingStream::readVector() {
  double xyz[3];
  readBytes(xyz, sizeof xyz);
  return OdGeVector3d(xyz[0], xyz[1], xyz[2]);
}

const void* OdGiRecordingStream::readAddress() {
  OdUInt64 address;
  readBytes(&address, sizeof address);
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address));
}

void OdGiRecordingStream::checkRemaining(OdUInt64 count, OdUInt64 itemSize) {
  // Guards the counts read from the stream before memory is reserved for them. Dividing the
  // remaining bytes avoids the overflow that count * itemSize could produce: with 100 bytes left
  // and 24-byte points, 100 / 24 is 4, so 4 points pass and 5 throw. The subtraction is unsigned
  // and relies on the position not lying past the end.
  const OdUInt64 remaining = streamLength() - currentPosition();
  if (itemSize != 0 && count > remaining / itemSize) throw OdError(eUnexpectedEndOfFile);
}

namespace {

// Arrays of the attribute blocks: a byte (1 present) and, when present, the elements.
template <class T>
void writeArray(OdGiRecordingStream& s, const T* data, OdInt64 count) {
  // The presence byte is written even for a count of 0, so the reader keeps its place. Elements
  // are copied as they lie in memory, which ties the recording to the element layout of the build
  // that reads it.
  s.writeByte(data ? 1 : 0);
  if (data && count > 0) s.writeBytes(data, static_cast<OdUInt32>(sizeof(T) * count));
}

void writePoints(OdGiRecordingStream& s, const OdGePoint3d* points, OdInt64 count) {
  for (OdInt64 i = 0; i < count; ++i) s.writePoint(points[i]);
}

void writeAddresses(OdGiRecordingStream& s, OdDbIdStub* const* ids, OdInt64 count) {
  // Ids go one by one through writeAddress, not as a block, so that each takes 8 bytes independent
  // of the pointer size.
  s.writeByte(ids ? 1 : 0);
  if (ids)
    for (OdInt64 i = 0; i < count; ++i) s.writeAddress(ids[i]);
}

void writeVectors(OdGiRecordingStream& s, const OdGeVector3d* vectors, OdInt64 count) {
  s.writeByte(vectors ? 1 : 0);
  if (vectors)
    for (OdInt64 i = 0; i < count; ++i) s.writeVector(vectors[i]);
}

void writeMapper(OdGiRecordingStream& s, const OdGiMapper& mapper) {
  // Four 32-bit integers and sixteen doubles make 16 + 128 = 144 bytes, the item size
  // readFaceBlock checks against. The matrix is stored row by row.
  s.writeInt32(mapper.projection);
  s.writeInt32(mapper.uTiling);
  s.writeInt32(mapper.vTiling);
  s.writeInt32(mapper.autoTransform);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) s.writeDouble(mapper.transform(r, c));
}

void writeEdgeBlock(OdGiRecordingStream& s, const OdGiEdgeData* edges, OdInt64 count) {
  // Presence has two levels: one byte for the block, then one per array inside it. A missing block
  // costs a single byte, a block with no arrays 1 + 6 = 7 bytes. readEdgeBlock must read the
  // arrays in this same order.
  s.writeByte(edges ? 1 : 0);
  if (!edges) return;
  writeArray(s, edges->colors, count);
  writeArray(s, edges->trueColors, count);
  writeAddresses(s, edges->layers, count);
  writeAddresses(s, edges->linetypes, count);
  writeArray(s, edges->selectionMarkers, count);
  writeArray(s, edges->visibilities, count);
}

void writeFaceBlock(OdGiRecordingStream& s, const OdGiFaceData* faces, OdInt64 count) {
  s.writeByte(faces ? 1 : 0);
  if (!faces) return;
  writeArray(s, faces->colors, count);
  writeArray(s, faces->trueColors, count);
  writeAddresses(s, faces->layers, count);
  writeArray(s, faces->selectionMarkers, count);
  // Normals come before visibilities in the recording.
  writeVectors(s, faces->normals, count);
  writeArray(s, faces->visibilities, count);
  writeAddresses(s, faces->materials, count);
  s.writeByte(faces->mappers ? 1 : 0);
  if (faces->mappers)
    for (OdInt64 i = 0; i < count; ++i) writeMapper(s, faces->mappers[i]);
  writeArray(s, faces->transparencies, count);
}

void writeVertexBlock(OdGiRecordingStream& s, const OdGiVertexData* vertexData, OdInt64 count) {
  s.writeByte(vertexData ? 1 : 0);
  if (!vertexData) return;
  // Orientation is a single value for the whole vertex set and comes ahead of the arrays; 16 bits
  // of it are kept.
  s.writeInt16(static_cast<OdInt16>(vertexData->orientation));
  writeVectors(s, vertexData->normals, count);
  writeArray(s, vertexData->trueColors, count);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Recording.

void OdGiGeometryRecorder::receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                         const OdGeVector3d* extrusion) {
  // Fixed size: 4 bytes of opcode, 24 for the center, 8 for the radius and two vectors of 24 make
  // 84 bytes, whether or not there is an extrusion.
  m_stream.writeUInt32(kGiOpCircle);
  m_stream.writePoint(center);
  m_stream.writeDouble(radius);
  m_stream.writeVector(normal);
  m_stream.writeVectorOrZero(extrusion);
}

void OdGiGeometryRecorder::receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second,
                                                  const OdGePoint3d& third, const OdGeVector3d* extrusion) {
  m_stream.writeUInt32(kGiOpCircle3Points);
  m_stream.writePoint(first);
  m_stream.writePoint(second);
  m_stream.writePoint(third);
  m_stream.writeVectorOrZero(extrusion);
}

void OdGiGeometryRecorder::receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                      const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind,
                                      const OdGeVector3d* extrusion) {
  m_stream.writeUInt32(kGiOpArc);
  m_stream.writePoint(center);
  m_stream.writeDouble(radius);
  m_stream.writeVector(normal);
  m_stream.writeVector(startVector);
  m_stream.writeDouble(sweepAngle);
  // The arc kind is narrowed to 16 bits here and widened again after readInt16, so it has to lie
  // between -32768 and 32767 to survive the trip.
  m_stream.writeInt16(static_cast<OdInt16>(arcKind));
  m_stream.writeVectorOrZero(extrusion);
}

void OdGiGeometryRecorder::receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle,
                                               const OdGePoint3d& end, OdInt32 arcKind, const OdGeVector3d* extrusion) {
  m_stream.writeUInt32(kGiOpArc3Points);
  m_stream.writePoint(start);
  m_stream.writePoint(middle);
  m_stream.writePoint(end);
  m_stream.writeInt16(static_cast<OdInt16>(arcKind));
  m_stream.writeVectorOrZero(extrusion);
}

void OdGiGeometryRecorder::receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                           const OdGeVector3d* extrusion, OdInt32 baseMarker) {
  m_stream.writeUInt32(kGiOpPolyline);
  m_stream.writeInt32(count);
  if (points) writePoints(m_stream, points, count);
  // Polylines flag their optional fields instead of writing zeros, so a missing normal takes no
  // space. The bits are 1 for the normal, 2 for the extrusion and 4 for a marker: a polyline with
  // a normal and a marker stores 5, then the vector and the marker. A marker of -1 means none and
  // is not written.
  const OdUInt32 flags = (normal ? 0x1u : 0u) | (extrusion ? 0x2u : 0u) | (baseMarker != -1 ? 0x4u : 0u);
  m_stream.writeUInt32(flags);
  if (normal) m_stream.writeVector(*normal);
  if (extrusion) m_stream.writeVector(*extrusion);
  if (baseMarker != -1) m_stream.writeInt64(baseMarker);
}

void OdGiGeometryRecorder::receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                          const OdGeVector3d* extrusion) {
  m_stream.writeUInt32(kGiOpPolygon);
  m_stream.writeInt32(count);
  if (points) writePoints(m_stream, points, count);
  // There is no flag word here, in contrast to the polyline: both vectors are in the stream in
  // every case, zeros standing for a missing one.
  m_stream.writeVectorOrZero(normal);
  m_stream.writeVectorOrZero(extrusion);
}

void OdGiGeometryRecorder::receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                       const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                       const OdGiVertexData* vertexData) {
  m_stream.writeUInt32(kGiOpMesh);
  m_stream.writeInt32(rows);
  m_stream.writeInt32(columns);
  // Widened before the multiplication, because the product can pass the 32-bit range: 50000 by
  // 50000 is 2,500,000,000. A row or column count of 0 or less gives no vertices.
  const OdInt64 vertexCount = (rows > 0 && columns > 0) ? OdInt64(rows) * columns : 0;
  if (vertices) writePoints(m_stream, vertices, vertexCount);
  // The edge and face counts are not stored. The player calls the same two functions with the same
  // rows and columns, so a change to either function alters how existing recordings are read.
  writeEdgeBlock(m_stream, edges, meshEdgeCount(rows, columns));
  writeFaceBlock(m_stream, faces, meshFaceCount(rows, columns));
  writeVertexBlock(m_stream, vertexData, vertexCount);
}

void OdGiGeometryRecorder::receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                        const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                        const OdGiVertexData* vertexData) {
  // Edge and face counts are computed from the face list rather than passed in; they size the
  // attribute blocks. Without a face list the default counts are used.
  const OdGiShellItemCounts counts = faceList ? countShellItems(faceListSize, faceList) : OdGiShellItemCounts();
  m_stream.writeUInt32(kGiOpShell);
  m_stream.writeInt32(vertexCount);
  if (vertices) writePoints(m_stream, vertices, vertexCount);
  // The face list has to precede the attribute blocks, since the player counts edges and faces
  // from it before it can read them.
  m_stream.writeInt32(faceListSize);
  if (faceList && faceListSize > 0) m_stream.writeBytes(faceList, static_cast<OdUInt32>(4 * faceListSize));
  writeEdgeBlock(m_stream, edges, counts.edges);
  writeFaceBlock(m_stream, faces, counts.faces);
  writeVertexBlock(m_stream, vertexData, vertexCount);
}

void OdGiGeometryRecorder::receiveText(const OdGePoint3d& position, const OdGeVector3d& direction,
                                       const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count, bool raw,
                                       const OdGiTextStyle* style, const OdGeVector3d* extrusion) {
  m_stream.writeUInt32(kGiOpText);
  m_stream.writePoint(position);
  m_stream.writeVector(direction);
  m_stream.writeVector(upVector);
  // A negative count marks zero-terminated text. Its length is measured here so that the stream
  // gets a real count: the text AB with count -1 is stored as 2 and 4 bytes of characters, without
  // the terminator. A null text keeps its negative count, which the player takes as no characters.
  if (count < 0 && characters) {
    count = 0;
    while (characters[count]) ++count;
  }
  m_stream.writeInt32(count);
  if (characters && count > 0) m_stream.writeBytes(characters, static_cast<OdUInt32>(2 * count));
  m_stream.writeByte(raw ? 1 : 0);
  m_stream.writeAddress(style);
  m_stream.writeVectorOrZero(extrusion);
}

void OdGiGeometryRecorder::receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction,
                                        const OdGeVector3d& upVector, OdInt32 shapeNumber, const OdGiTextStyle* style,
                                        const OdGeVector3d* extrusion) {
  m_stream.writeUInt32(kGiOpShape);
  m_stream.writePoint(position);
  m_stream.writeVector(direction);
  m_stream.writeVector(upVector);
  m_stream.writeInt32(shapeNumber);
  m_stream.writeAddress(style);
  m_stream.writeVectorOrZero(extrusion);
}

void OdGiGeometryRecorder::receiveNurbsCurve(const OdGeNurbCurve3d& curve) {
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence knots(1e-9);
  OdGePoint3dArray controlPoints;
  OdGeDoubleArray weights;
  // The curve is taken apart before the opcode goes out, so an exception from this call leaves no
  // half-written record behind.
  curve.getDefinitionData(degree, rational, periodic, knots, controlPoints, weights);
  m_stream.writeUInt32(kGiOpNurbs);
  m_stream.writeInt32(degree);
  // Knots, control points and weights each have their own count, which lets the player check each
  // list before reading it. A curve that yields no weights stores a count of 0 there.
  m_stream.writeInt32(knots.length());
  for (int i = 0; i < knots.length(); ++i) m_stream.writeDouble(knots.knotAt(i));
  m_stream.writeInt32(static_cast<OdInt32>(controlPoints.size()));
  for (const OdGePoint3d& p : controlPoints) m_stream.writePoint(p);
  m_stream.writeInt32(static_cast<OdInt32>(weights.size()));
  for (double w : weights) m_stream.writeDouble(w);
}

void OdGiGeometryRecorder::receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints,
                                                OdInt32 arcKind, const OdGeVector3d* extrusion) {
  const OdGeEllipArc3dImpl* impl = arc.ellipImpl();
  m_stream.writeUInt32(kGiOpEllipticalArc);
  m_stream.writePoint(impl->center());
  // Each axis carries its radius as its length.
  m_stream.writeVector(impl->majorAxis() * impl->semiMajorLength());
  // The radii are not written separately: a unit axis (0, 1, 0) with a radius of 5 becomes (0, 5,
  // 0), and the player gets the 5 back with length().
  m_stream.writeVector(impl->minorAxis() * impl->semiMinorLength());
  m_stream.writeDouble(impl->angleAtStart());
  m_stream.writeDouble(impl->angleAtEnd());
  m_stream.writeInt16(static_cast<OdInt16>(arcKind));
  // Value 1 announces the extrusion, value 2 the two end points, and they follow in that order;
  // with both, the field is 3 and 24 + 48 bytes follow.
  m_stream.writeInt16(static_cast<OdInt16>((extrusion ? 0x1 : 0) | (endPoints ? 0x2 : 0)));
  if (extrusion) m_stream.writeVector(*extrusion);
  if (endPoints) {
    m_stream.writePoint(endPoints[0]);
    m_stream.writePoint(endPoints[1]);
  }
}

void OdGiGeometryRecorder::receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                              const OdGiRasterImage* image, const OdGeFlatPoint* boundary,
                                              OdUInt32 boundaryCount, bool transparency, double brightness,
                                              double contrast, double fade) {
  m_stream.writeUInt32(kGiOpRasterImage);
  m_stream.writePoint(origin);
  m_stream.writeVector(u);
  m_stream.writeVector(v);
  m_stream.writeAddress(image);
  // A missing boundary forces the count to 0, so the stream does not promise points that are not
  // there and the loop does not read through null.
  if (!boundary) boundaryCount = 0;
  m_stream.writeUInt32(boundaryCount);
  for (OdUInt32 i = 0; i < boundaryCount; ++i) {
    m_stream.writeDouble(boundary[i].x);
    m_stream.writeDouble(boundary[i].y);
  }
  m_stream.writeByte(transparency ? 1 : 0);
  m_stream.writeDouble(brightness);
  m_stream.writeDouble(contrast);
  m_stream.writeDouble(fade);
}

void OdGiGeometryRecorder::receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                           const OdGiMetafile* metafile, bool firstFlag, bool secondFlag) {
  m_stream.writeUInt32(kGiOpMetafile);
  m_stream.writePoint(origin);
  m_stream.writeVector(u);
  m_stream.writeVector(v);
  m_stream.writeAddress(metafile);
  m_stream.writeByte(firstFlag ? 1 : 0);
  m_stream.writeByte(secondFlag ? 1 : 0);
}

void OdGiGeometryRecorder::receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) {
  // An opcode and two points, 52 bytes; a ray has the same layout and differs only in its opcode.
  m_stream.writeUInt32(kGiOpInfiniteLine);
  m_stream.writePoint(first);
  m_stream.writePoint(second);
}

void OdGiGeometryRecorder::receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) {
  m_stream.writeUInt32(kGiOpRay);
  m_stream.writePoint(first);
  m_stream.writePoint(second);
}

// ---------------------------------------------------------------------------------------------
// Playing.

namespace {

// The comparison uses the default tolerance, so a vector that is almost zero also counts as
// missing, not just the exact zeros of writeVectorOrZero.
bool isZero(const OdGeVector3d& v) { return v.isEqualTo(OdGeVector3d(), geDefaultTolerance); }

// The arrays of one record, alive until the destination call returns.
struct RecordArrays {
  // Every attribute has a store of its own, because the data blocks below keep pointers into these
  // vectors; sharing one store between two attributes would overwrite or move the first one's
  // elements.
  std::vector<OdGePoint3d> points;
  std::vector<OdInt32> faceList;

  std::vector<OdUInt16> edgeColors, faceColors;
  std::vector<OdCmRawColor> edgeTrueColors, faceTrueColors, vertexTrueColors;
  std::vector<OdDbIdStub*> edgeLayers, edgeLinetypes, faceLayers, faceMaterials;
  std::vector<OdInt32> edgeMarkers, faceMarkers;
  std::vector<OdUInt8> edgeVisibility, faceVisibility;
  std::vector<OdGeVector3d> faceNormals, vertexNormals;
  std::vector<OdGiMapper> faceMappers;
  std::vector<OdUInt32> faceTransparencies;

  OdGiEdgeData edges;
  OdGiFaceData faces;
  OdGiVertexData vertexData;
};

void readPoints(OdGiRecordingStream& s, OdInt64 count, std::vector<OdGePoint3d>& points) {
  points.clear();
  if (count <= 0) return;
  // The check comes before reserve, so a damaged count ends in an error instead of a huge
  // allocation. 24 is the size of three doubles.
  s.checkRemaining(static_cast<OdUInt64>(count), 24);
  points.reserve(static_cast<std::size_t>(count));
  for (OdInt64 i = 0; i < count; ++i) points.push_back(s.readPoint());
}

// A present array of the block (byte 1) as the record's data, else null.
template <class T>
const T* readArray(OdGiRecordingStream& s, OdInt64 count, std::vector<T>& store) {
  // Null means the array was absent when recorded. A present array with a count of 0 gives data()
  // of an empty vector, which may be null too.
  if (s.readByte() == 0) return nullptr;
  store.clear();
  if (count > 0) {
    s.checkRemaining(static_cast<OdUInt64>(count), sizeof(T));
    store.resize(static_cast<std::size_t>(count));
    s.readBytes(store.data(), static_cast<OdUInt32>(sizeof(T) * count));
  }
  return store.data();
}

OdDbIdStub* const* readAddresses(OdGiRecordingStream& s, OdInt64 count, std::vector<OdDbIdStub*>& store) {
  if (s.readByte() == 0) return nullptr;
  store.clear();
  if (count > 0) {
    s.checkRemaining(static_cast<OdUInt64>(count), 8);
    for (OdInt64 i = 0; i < count; ++i)
      store.push_back(const_cast<OdDbIdStub*>(static_cast<const OdDbIdStub*>(s.readAddress())));
  }
  return store.data();
}

const OdGeVector3d* readVectors(OdGiRecordingStream& s, OdInt64 count, std::vector<OdGeVector3d>& store) {
  if (s.readByte() == 0) return nullptr;
  store.clear();
  if (count > 0) {
    s.checkRemaining(static_cast<OdUInt64>(count), 24);
    for (OdInt64 i = 0; i < count; ++i) store.push_back(s.readVector());
  }
  return store.data();
}

const OdGiEdgeData* readEdgeBlock(OdGiRecordingStream& s, OdInt64 count, RecordArrays& a) {
  if (s.readByte() == 0) return nullptr;
  a.edges = OdGiEdgeData();
  // The array order mirrors writeEdgeBlock; swapping two lines would read one attribute's bytes as
  // another's.
  a.edges.colors = readArray(s, count, a.edgeColors);
  a.edges.trueColors = readArray(s, count, a.edgeTrueColors);
  a.edges.layers = readAddresses(s, count, a.edgeLayers);
  a.edges.linetypes = readAddresses(s, count, a.edgeLinetypes);
  a.edges.selectionMarkers = readArray(s, count, a.edgeMarkers);
  a.edges.visibilities = readArray(s, count, a.edgeVisibility);
  return &a.edges;
}

const OdGiFaceData* readFaceBlock(OdGiRecordingStream& s, OdInt64 count, RecordArrays& a) {
  if (s.readByte() == 0) return nullptr;
  a.faces = OdGiFaceData();
  a.faces.colors = readArray(s, count, a.faceColors);
  a.faces.trueColors = readArray(s, count, a.faceTrueColors);
  a.faces.layers = readAddresses(s, count, a.faceLayers);
  a.faces.selectionMarkers = readArray(s, count, a.faceMarkers);
  a.faces.normals = readVectors(s, count, a.faceNormals);
  a.faces.visibilities = readArray(s, count, a.faceVisibility);
  a.faces.materials = readAddresses(s, count, a.faceMaterials);
  if (s.readByte() != 0) {
    a.faceMappers.clear();
    // One check covers the whole mapper list: at 144 bytes each, 10 faces need 1440 bytes.
    if (count > 0) s.checkRemaining(static_cast<OdUInt64>(count), 144);
    for (OdInt64 i = 0; i < count; ++i) {
      OdGiMapper mapper;  // projection, tilings and auto transform 1, identity transform
      mapper.projection = s.readInt32();
      mapper.uTiling = s.readInt32();
      mapper.vTiling = s.readInt32();
      mapper.autoTransform = s.readInt32();
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) mapper.transform(r, c) = s.readDouble();
      a.faceMappers.push_back(mapper);
    }
    a.faces.mappers = a.faceMappers.data();
  }
  a.faces.transparencies = readArray(s, count, a.faceTransparencies);
  return &a.faces;
}

const OdGiVertexData* readVertexBlock(OdGiRecordingStream& s, OdInt64 count, RecordArrays& a) {
  if (s.readByte() == 0) return nullptr;
  a.vertexData = OdGiVertexData();
  a.vertexData.orientation = s.readInt16();
  a.vertexData.normals = readVectors(s, count, a.vertexNormals);
  a.vertexData.trueColors = readArray(s, count, a.vertexTrueColors);
  return &a.vertexData;
}

}  // namespace

void RecordingPlayer::play(OdUInt64 endPosition) {
  // The position is compared only between records, so endPosition has to fall on a record
  // boundary; a record that begins before it is played to its end.
  while (m_stream.currentPosition() < endPosition) {
    const OdUInt32 opcode = m_stream.readUInt32();
    // An unknown opcode cannot be skipped, because records carry no length. The records before it
    // have already reached the destination by then.
    if (!playRecord(opcode)) throw OdError(eInvalidInput);
  }
}

bool RecordingPlayer::playRecord(OdUInt32 opcode) {
  OdGiRecordingStream& s = m_stream;
  OdGiConveyorGeometry& g = m_destination;
  // Each case reads its whole record before it calls the destination, so a read that throws means
  // the record is not delivered, and the stream already stands at the next opcode when the call is
  // made. Vectors and arrays are passed as pointers to locals of the case and hold only during the
  // call.
  switch (opcode) {
    case kGiOpCircle: {
      const OdGePoint3d center = s.readPoint();
      const double radius = s.readDouble();
      const OdGeVector3d normal = s.readVector();
      const OdGeVector3d extrusion = s.readVector();
      g.receiveCircle(center, radius, normal, isZero(extrusion) ? nullptr : &extrusion);
      return true;
    }
    case kGiOpCircle3Points: {
      // The declarators run in order, so the points are read first to last. Reading them as
      // arguments of the call would leave the order to the compiler.
      const OdGePoint3d a = s.readPoint(), b = s.readPoint(), c = s.readPoint();
      const OdGeVector3d extrusion = s.readVector();
      g.receiveCircleBy3Points(a, b, c, isZero(extrusion) ? nullptr : &extrusion);
      return true;
    }
    case kGiOpArc: {
      const OdGePoint3d center = s.readPoint();
      const double radius = s.readDouble();
      const OdGeVector3d normal = s.readVector();
      const OdGeVector3d start = s.readVector();
      const double sweep = s.readDouble();
      const OdInt32 kind = s.readInt16();
      const OdGeVector3d extrusion = s.readVector();
      g.receiveArc(center, radius, normal, start, sweep, kind, isZero(extrusion) ? nullptr : &extrusion);
      return true;
    }
    case kGiOpArc3Points: {
      const OdGePoint3d a = s.readPoint(), b = s.readPoint(), c = s.readPoint();
      const OdInt32 kind = s.readInt16();
      const OdGeVector3d extrusion = s.readVector();
      g.receiveArcBy3Points(a, b, c, kind, isZero(extrusion) ? nullptr : &extrusion);
      return true;
    }
    case kGiOpPolyline: {
      RecordArrays a;
      const OdInt32 count = s.readInt32();
      readPoints(s, count, a.points);
      const OdUInt8 flags = static_cast<OdUInt8>(s.readUInt32());
      OdGeVector3d normal, extrusion;
      if (flags & 0x1) normal = s.readVector();
      if (flags & 0x2) extrusion = s.readVector();
      // The marker is stored in 64 bits and narrowed to the 32 that receivePolyline takes; without
      // flag 4 it becomes -1, the value for no marker.
      const OdInt32 marker = (flags & 0x4) ? static_cast<OdInt32>(s.readInt64()) : -1;
      g.receivePolyline(count, count > 0 ? a.points.data() : nullptr, (flags & 0x1) ? &normal : nullptr,
                        (flags & 0x2) ? &extrusion : nullptr, marker);
      return true;
    }
    case kGiOpPolygon: {
      RecordArrays a;
      const OdInt32 count = s.readInt32();
      readPoints(s, count, a.points);
      const OdGeVector3d normal = s.readVector();
      const OdGeVector3d extrusion = s.readVector();
      if (isZero(extrusion))
        g.receivePolygon(count, a.points.data(), isZero(normal) ? nullptr : &normal, nullptr);
      else
        g.receivePolygon(count, a.points.data(), &normal, &extrusion);
      return true;
    }
    case kGiOpMesh: {
      RecordArrays a;
      const OdInt32 rows = s.readInt32();
      const OdInt32 columns = s.readInt32();
      const OdInt64 vertexCount = (rows > 0 && columns > 0) ? OdInt64(rows) * columns : 0;
      readPoints(s, vertexCount, a.points);
      const OdGiEdgeData* edges = readEdgeBlock(s, meshEdgeCount(rows, columns), a);
      const OdGiFaceData* faces = readFaceBlock(s, meshFaceCount(rows, columns), a);
      const OdGiVertexData* vertexData = readVertexBlock(s, vertexCount, a);
      g.receiveMesh(rows, columns, a.points.data(), edges, faces, vertexData);
      return true;
    }
    case kGiOpShell: {
      RecordArrays a;
      const OdInt32 vertexCount = s.readInt32();
      readPoints(s, vertexCount, a.points);
      const OdInt32 faceListSize = s.readInt32();
      if (faceListSize > 0) {
        // Face list entries are 4 bytes each. A size of 0 or less leaves the vector empty and
        // reads nothing.
        s.checkRemaining(static_cast<OdUInt64>(faceListSize), 4);
        a.faceList.resize(static_cast<std::size_t>(faceListSize));
        s.readBytes(a.faceList.data(), static_cast<OdUInt32>(4 * faceListSize));
      }
      const OdGiShellItemCounts counts = countShellItems(faceListSize, a.faceList.data());
      const OdGiEdgeData* edges = readEdgeBlock(s, counts.edges, a);
      const OdGiFaceData* faces = readFaceBlock(s, counts.faces, a);
      const OdGiVertexData* vertexData = readVertexBlock(s, vertexCount, a);
      g.receiveShell(vertexCount, a.points.data(), faceListSize, a.faceList.data(), edges, faces, vertexData);
      return true;
    }
    case kGiOpText: {
      const OdGePoint3d position = s.readPoint();
      const OdGeVector3d direction = s.readVector();
      const OdGeVector3d up = s.readVector();
      const OdInt32 count = s.readInt32();
      std::vector<OdChar> characters;
      if (count > 0) {
        s.checkRemaining(static_cast<OdUInt64>(count), 2);
        characters.resize(static_cast<std::size_t>(count));
        s.readBytes(characters.data(), static_cast<OdUInt32>(2 * count));
      }
      // The stored text has no terminator, so one is added here; count does not include it. It
      // also gives data() something to point at when there is no text.
      characters.push_back(0);
      const bool raw = s.readByte() != 0;
      const OdGiTextStyle* style = static_cast<const OdGiTextStyle*>(s.readAddress());
      const OdGeVector3d extrusion = s.readVector();
      g.receiveText(position, direction, up, characters.data(), count, raw, style,
                    isZero(extrusion) ? nullptr : &extrusion);
      return true;
    }
    case kGiOpShape: {
      const OdGePoint3d position = s.readPoint();
      const OdGeVector3d direction = s.readVector();
      const OdGeVector3d up = s.readVector();
      const OdInt32 number = s.readInt32();
      const OdGiTextStyle* style = static_cast<const OdGiTextStyle*>(s.readAddress());
      const OdGeVector3d extrusion = s.readVector();
      g.receiveShape(position, direction, up, number, style, isZero(extrusion) ? nullptr : &extrusion);
      return true;
    }
    case kGiOpNurbs: {
      const OdInt32 degree = s.readInt32();
      const OdInt32 knotCount = s.readInt32();
      // Tested before the conversion to unsigned, so a negative count is reported as invalid input
      // and not as an early end of file.
      if (knotCount < 0) throw OdError(eInvalidInput);
      s.checkRemaining(static_cast<OdUInt64>(knotCount), 8);
      OdGeKnotSequence knots(1e-9);
      for (OdInt32 i = 0; i < knotCount; ++i) knots.append(s.readDouble());
      const OdInt32 controlCount = s.readInt32();
      if (controlCount < 0) throw OdError(eInvalidInput);
      s.checkRemaining(static_cast<OdUInt64>(controlCount), 24);
      OdGePoint3dArray controlPoints;
      controlPoints.reserve(static_cast<OdUInt32>(controlCount));
      for (OdInt32 i = 0; i < controlCount; ++i) controlPoints.append(s.readPoint());
      const OdInt32 weightCount = s.readInt32();
      if (weightCount < 0) throw OdError(eInvalidInput);
      s.checkRemaining(static_cast<OdUInt64>(weightCount), 8);
      OdGeDoubleArray weights;
      for (OdInt32 i = 0; i < weightCount; ++i) weights.append(s.readDouble());
      const OdGeNurbCurve3d curve(degree, knots, controlPoints, weights, false);
      g.receiveNurbsCurve(curve);
      return true;
    }
    case kGiOpEllipticalArc: {
      const OdGePoint3d center = s.readPoint();
      const OdGeVector3d major = s.readVector();
      const OdGeVector3d minor = s.readVector();
      const double startAngle = s.readDouble();
      const double endAngle = s.readDouble();
      const OdInt32 kind = s.readInt16();
      const OdInt16 flags = s.readInt16();
      OdGeVector3d extrusion;
      OdGePoint3d ends[2];
      // The reads follow the order of writing: extrusion first, then both end points. Absent parts
      // must not be read at all, or the next opcode would be taken from the wrong place.
      if (flags & 0x1) extrusion = s.readVector();
      if (flags & 0x2) {
        ends[0] = s.readPoint();
        ends[1] = s.readPoint();
      }
      // Each vector serves twice: as the axis and, through its length, as the radius, so (0, 5, 0)
      // gives radius 5.
      const OdGeEllipArc3d arc(center, major, minor, major.length(), minor.length(), startAngle, endAngle);
      g.receiveEllipticalArc(arc, (flags & 0x2) ? ends : nullptr, kind, (flags & 0x1) ? &extrusion : nullptr);
      return true;
    }
    case kGiOpRasterImage: {
      const OdGePoint3d origin = s.readPoint();
      const OdGeVector3d u = s.readVector();
      const OdGeVector3d v = s.readVector();
      const OdGiRasterImage* image = static_cast<const OdGiRasterImage*>(s.readAddress());
      const OdUInt32 count = s.readUInt32();
      s.checkRemaining(count, 16);
      std::vector<OdGeFlatPoint> boundary;
      boundary.reserve(count);
      for (OdUInt32 i = 0; i < count; ++i) {
        // x and y are read into named values first, because the evaluation order of function
        // arguments is not fixed.
        const double x = s.readDouble();
        const double y = s.readDouble();
        boundary.emplace_back(x, y);
      }
      const bool transparency = s.readByte() != 0;
      const double brightness = s.readDouble();
      const double contrast = s.readDouble();
      const double fade = s.readDouble();
      g.receiveRasterImage(origin, u, v, image, count ? boundary.data() : nullptr, count, transparency, brightness,
                           contrast, fade);
      return true;
    }
    case kGiOpMetafile: {
      const OdGePoint3d origin = s.readPoint();
      const OdGeVector3d u = s.readVector();
      const OdGeVector3d v = s.readVector();
      // The address is turned straight back into a pointer, so the metafile has to be alive when
      // the recording is played.
      const OdGiMetafile* metafile = static_cast<const OdGiMetafile*>(s.readAddress());
      const bool first = s.readByte() != 0;
      const bool second = s.readByte() != 0;
      g.receiveMetafile(origin, u, v, metafile, first, second);
      return true;
    }
    case kGiOpInfiniteLine: {
      const OdGePoint3d a = s.readPoint(), b = s.readPoint();
      g.receiveInfiniteLine(a, b);
      return true;
    }
    case kGiOpRay: {
      const OdGePoint3d a = s.readPoint(), b = s.readPoint();
      g.receiveRay(a, b);
      return true;
    }
    default: return false;
  }
}
