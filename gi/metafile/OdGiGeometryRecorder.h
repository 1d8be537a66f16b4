#pragma once
// A conveyor geometry that writes every call it receives as a 32-bit opcode and its operands into a
// paged memory stream, and the player that makes the same calls on another geometry. A stage lets
// geometry be produced into the recorder, decides whether to pass it on, and plays it.
//
// The owner rewinds the stream before recording, takes the position after recording as the end,
// rewinds again and plays up to that end; the stream is reused and bytes beyond the end that an
// earlier, longer recording left are never read. Objects the calls refer to (text styles, images,
// metafiles) are written as their addresses, eight bytes wide: a recording is valid only while the
// call's objects live, and is played within the same drawing call.

#include "gi/conveyor/OdGiConveyorGeometry.h"
#include "runtime/streams/OdMemoryStreamImpl.h"

// Opcodes of the recording.
enum OdGiRecordedCall : OdUInt32 {
  kGiOpCircle = 1,
  kGiOpCircle3Points = 2,
  kGiOpArc = 3,
  kGiOpArc3Points = 4,
  kGiOpPolyline = 5,
  kGiOpLwPolyline = 6,  // written by the recorders that keep polylines as data
  kGiOpPolygon = 7,
  kGiOpMesh = 8,
  kGiOpShell = 9,
  kGiOpText = 11,
  kGiOpShape = 12,
  kGiOpNurbs = 13,
  kGiOpEllipticalArc = 14,
  kGiOpRasterImage = 15,
  kGiOpMetafile = 16,
  kGiOpInfiniteLine = 17,
  kGiOpRay = 18,
  kGiOpTraitChange = 19  // written by the recorders that keep trait changes
};

// The paged stream of a recorder: pages of 4096 bytes, never moved, reused from recording to
// recording.
class OdGiRecordingStream : public OdMemoryStreamImpl<OdMemoryStreamDummyBase> {
 public:
  OdGiRecordingStream() { setPageSize(4096); }
  ~OdGiRecordingStream() = default;

  void writeInt16(OdInt16 value) { writeBytes(&value, sizeof value); }
  void writeInt32(OdInt32 value) { writeBytes(&value, sizeof value); }
  void writeUInt32(OdUInt32 value) { writeBytes(&value, sizeof value); }
  void writeInt64(OdInt64 value) { writeBytes(&value, sizeof value); }
  void writeDouble(double value) { writeBytes(&value, sizeof value); }
  void writeByte(OdUInt8 value) { writeOneByte(value); }
  void writePoint(const OdGePoint3d& point);
  void writeVector(const OdGeVector3d& vector);
  // Three zero doubles for none.
  void writeVectorOrZero(const OdGeVector3d* vector);
  void writeAddress(const void* object);

  OdInt16 readInt16();
  OdInt32 readInt32();
  OdUInt32 readUInt32();
  OdInt64 readInt64();
  double readDouble();
  OdUInt8 readByte() { return readOneByte(); }
  OdGePoint3d readPoint();
  OdGeVector3d readVector();
  const void* readAddress();
  // OdError 46 when count items of the size do not fit in what remains.
  void checkRemaining(OdUInt64 count, OdUInt64 itemSize);
};

class OdGiGeometryRecorder : public OdGiConveyorGeometry {
 public:
  OdGiGeometryRecorder() = default;
  ~OdGiGeometryRecorder() override = default;
  OdGiGeometryRecorder(const OdGiGeometryRecorder&) = delete;
  OdGiGeometryRecorder& operator=(const OdGiGeometryRecorder&) = delete;

  OdGiRecordingStream& stream() { return m_stream; }
  // Rewinds to position 0 (constant time; the pages stay).
  void rewind() { m_stream.rewind(); }
  OdUInt64 position() { return m_stream.currentPosition(); }

  // Not written: lightweight polylines are ignored here.
  void receiveLwPolyline(const OdGiPolyline&, const OdGeMatrix3d*, OdUInt32, OdUInt32) override {}
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override;
  void receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                              const OdGeVector3d* extrusion) override;
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d* extrusion) override;
  void receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end, OdInt32 arcKind,
                           const OdGeVector3d* extrusion) override;
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& startVector,
                  double sweepAngle, OdInt32 arcKind, const OdGeVector3d* extrusion) override;
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                            const OdGeVector3d* extrusion) override;
  void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override;
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override;
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                    OdInt32 shapeNumber, const OdGiTextStyle* style, const OdGeVector3d* extrusion) override;
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override;
  void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                       const OdGiMetafile* metafile, bool firstFlag, bool secondFlag) override;

 private:
  OdGiRecordingStream m_stream;
};

// Plays a recording from the stream's position up to an end position into a geometry. Built on
// the stack for one playback; the arrays it reads live until the destination call returns.
class RecordingPlayer {
 public:
  RecordingPlayer(OdGiRecordingStream& stream, OdGiConveyorGeometry& destination)
      : m_stream(stream), m_destination(destination) {}

  // OdError 5 for an opcode this player does not know, 46 for a record cut short; what was played
  // before stays played.
  void play(OdUInt64 endPosition);
  // Plays the record of the opcode just read; false for an opcode it does not know (nothing read).
  bool playRecord(OdUInt32 opcode);

 private:
  OdGiRecordingStream& m_stream;
  OdGiConveyorGeometry& m_destination;
};
